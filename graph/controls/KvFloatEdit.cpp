/*
 * Turns a double into edit text and back, in one of three modes: number, date-time or time span.
 * SetValue takes values from code, and Change takes typed text as soon as it reads as a value in
 * the range. CommitText settles what is left on Enter or loss of focus, and FillDisplay produces
 * the possibly shortened text of an unfocused edit. They share value_ and lastValid_, the full
 * text that goes back into the edit on focus. TKvNumericUpDn adds stepping, which also runs
 * through SetValue.
 */
#include "graph/controls/KvFloatEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/DateTimeText.h"
#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "graph/controls/KvBeep.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

TKvCustomDoubleEdit::TKvCustomDoubleEdit(QWidget* parent) : TKvNumberEditBase(parent) { CreateLinks(); }

// The range counts only while min_ is below max_, so the initial 0 and 0 mean no limit. The date
// limits come second and hold even without a range.
double TKvCustomDoubleEdit::ClampValue(double v) const {
  if (min_ < max_) v = std::clamp(v, min_, max_);
  if (asDateTime_) v = std::clamp(v, kMinDateTime, kMaxDateTime);
  return v;
}

void TKvCustomDoubleEdit::LimitDateRange() {
  min_ = std::clamp(min_, kMinDateTime, kMaxDateTime);
  max_ = std::clamp(max_, kMinDateTime, kMaxDateTime);
}

QString TKvCustomDoubleEdit::ValueToText(double v) const {
  // A format pattern takes precedence over the decimal places; a negative digits_ selects the free
  // form.
  if (!format_.isEmpty()) return FormatFloat(format_, v);
  if (digits_ < 0) return FloatToStr(v);
  return FloatToStrF(v, TFloatFormat::Fixed, 18, digits_);
}

QString TKvCustomDoubleEdit::ModeText(double v) const {
  if (asDateTime_) return DateTimeToStr(v);
  if (asTimeSpan_) return TimeSpanToText(v);  // raises for a negative span
  return ValueToText(v);
}

int TKvCustomDoubleEdit::UsableWidth() const { return TKvNumberEditBase::UsableWidth() - 5; }

// Returns false for blank, unreadable or non-finite numbers and for negative time spans, which
// callers treat as "keep the current value".
bool TKvCustomDoubleEdit::Parse(const QString& text, double& v) const {
  if (text.trimmed().isEmpty()) return false;
  if (asDateTime_) return TryStrToDateTime(text, v);
  if (asTimeSpan_) {
    try {
      const double d = TextToTimeSpan(text);
      if (!std::isfinite(d) || d < 0) return false;
      v = d;
      return true;
    } catch (const EKvError&) {
      return false;
    }
  }
  double d = 0;
  // The key filter lets "." through whatever the separator is, so it reads in a comma locale too.
  const bool ok = TryStrToFloat(text, d) || (text.contains('.') && TryStrToFloat(text, d, QChar('.')));
  if (!ok || !std::isfinite(d)) return false;
  v = d;
  return true;
}

void TKvCustomDoubleEdit::SetValue(double value) {
  // ModeText can raise after value_ is already assigned; Guarded then shows "Error", and neither
  // the signal nor the link write happens.
  Guarded("value", [&] {
    value_ = ClampValue(value);
    // Keeps TextChanged from passing this text to Change, which would read a rounded text back:
    // 2.4 shown with 0 decimals would become 2.
    setting_ = true;
    lastValid_ = ModeText(value_);
    // The text is written once: the display when not focused, else the full text.
    if (!hasFocus() && parentWidget()) UpdateDisplay();
    else setText(lastValid_);
    // The next focus-in then selects the whole new text instead of leaving only the old cursor
    // position restored.
    if (!hasFocus()) needSelectAll_ = true;
    setting_ = false;
    emit ValueChanged();
    link_->SetLink(value_);
  });
}

// Setting the value again applies the new range at once. With value 5 and both limits 0, a minimum
// of 10 changes nothing yet; a maximum of 100 then makes the range valid and lifts the value to
// 10.
void TKvCustomDoubleEdit::SetMinValue(double value) {
  if (value == min_) return;
  min_ = value;
  if (asDateTime_) LimitDateRange();
  SetValue(value_);
}

void TKvCustomDoubleEdit::SetMaxValue(double value) {
  if (value == max_) return;
  max_ = value;
  if (asDateTime_) LimitDateRange();
  SetValue(value_);
}

void TKvCustomDoubleEdit::RefreshUnfocused() {
  // A focused edit keeps its editable text; the new display settings show when the focus leaves.
  if (!hasFocus()) Guarded("display", [this] { UpdateDisplay(); });
}

void TKvCustomDoubleEdit::SetAsDateTime(bool value) {
  if (value == asDateTime_) return;
  asDateTime_ = value;
  if (value) {
    // The two modes exclude each other, and the flag must be cleared before SetValue formats the
    // text.
    asTimeSpan_ = false;
    LimitDateRange();
  }
  SetValue(value_);
  RefreshUnfocused();
}

void TKvCustomDoubleEdit::SetAsTimeSpan(bool value) {
  if (value == asTimeSpan_) return;
  asTimeSpan_ = value;
  if (value) asDateTime_ = false;
  SetValue(value_);
  RefreshUnfocused();
}

void TKvCustomDoubleEdit::SetDoHashes(bool value) {
  if (value == doHashes_) return;
  doHashes_ = value;
  RefreshUnfocused();
}

void TKvCustomDoubleEdit::SetFormat(const QString& value) {
  if (value == format_) return;
  format_ = value;
  RefreshUnfocused();
}

void TKvCustomDoubleEdit::SetDecimalPlaces(int value) {
  if (value == digits_) return;
  digits_ = std::clamp(value, 0, 18);
  RefreshUnfocused();
}

void TKvCustomDoubleEdit::Change() {
  double v = 0;
  // Unfinished or out-of-range text is left alone so that typing can go on: in a range of 10 to
  // 100 the "5" of "50" is ignored, then 50 is taken.
  if (!Parse(text(), v) || ClampValue(v) != v) return;
  lastValid_ = text();
  value_ = v;
  emit ValueChanged();
  link_->SetLink(value_);
}

void TKvCustomDoubleEdit::CommitText() {
  // Leaving without typing changes nothing: the shown text may be rounded (15 digits, a date-time to
  // the second), and reading it back would move the value.
  if (text() == lastValid_) return;
  double v = 0;
  if (!Parse(text(), v)) return;
  // In a range of 10 to 100 with value 20, a typed "5" never reached value_; here it becomes 10,
  // is written back and signalled.
  v = ClampValue(v);
  if (v == value_) return;
  SetOwnText(ModeText(v));
  lastValid_ = text();
  value_ = v;
  KvBeep();
  emit ValueChanged();
  // The links keep the last value typed into the range; at the next idle the control takes the master's
  // value again, so that the control and its properties never stay apart.
  link_->Modified();
}

void TKvCustomDoubleEdit::FillDisplay() {
  const int width = UsableWidth();
  if (asDateTime_ || asTimeSpan_) {
    // Dates and spans have no shortened form, so a text that is too wide becomes hashes or is left
    // to be cut off.
    const QString t = ModeText(value_);
    setText(doHashes_ && !Fits(t, width) ? Hashes() : t);
    return;
  }
  QString t = ValueToText(value_);
  if (!Fits(t, width + 2)) {
    // The longest of the texts of at most 18 .. 2 characters that fits; shorter limits give narrower
    // texts, so it is found by halving.
    QString fit;
    int lo = 2, hi = 18;
    // Takes at most five measurements for the 17 limits. If 12 is the longest that fits, it tries
    // 10, 14, 12 and 13 and keeps the text for 12. These texts ignore the format pattern and
    // decimal places.
    while (lo <= hi) {
      const int len = (lo + hi) / 2;
      const QString candidate = FloatToStrFit(len, value_);
      if (Fits(candidate, width + 2)) {
        fit = candidate;
        lo = len + 1;
      } else {
        hi = len - 1;
      }
    }
    t = !fit.isEmpty() ? fit : doHashes_ ? Hashes() : FloatToStrFit(2, value_);
  }
  setText(t);
}

bool TKvCustomDoubleEdit::AcceptsChar(QChar c) const {
  if (TKvNumberEditBase::AcceptsChar(c)) return true;
  const TFormatSettings& fs = FormatSettings();
  if (c == '+' || c == 'E' || c == 'e' || c == '.' || c == fs.DecimalSeparator) return true;
  if (!asDateTime_ && !asTimeSpan_) return false;
  // The letters of the AM and PM texts pass one by one; whether they form a valid time is left to
  // Parse.
  return c == ' ' || c == fs.DateSeparator || c == fs.TimeSeparator || fs.TimeAMString.contains(c) ||
         fs.TimePMString.contains(c);
}

TKvNumericUpDn::TKvNumericUpDn(QWidget* parent) : TKvCustomDoubleEdit(parent) {
  doHashes_ = false;
  digits_ = 0;
  upDn_ = new QWidget(this);
  upDn_->setObjectName(QStringLiteral("UpDn"));
  auto* layout = new QVBoxLayout(upDn_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto button = [this, layout](Qt::ArrowType arrow, double sign) {
    auto* b = new QToolButton(upDn_);
    b->setArrowType(arrow);
    // Without this a click would take the focus from the edit and commit its text before the step.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, sign] { Step(sign); });
    return b;
  };
  up_ = button(Qt::UpArrow, 1);
  down_ = button(Qt::DownArrow, -1);
  PlaceButtons();
}

// SetValue clamps the result: 9 with increment 2 in a range of 0 to 10 stops at 10.
void TKvNumericUpDn::Step(double sign) { SetValue(value_ + sign * increment_); }

int TKvNumericUpDn::AsInteger() const { return ClampToInt32(RoundHalfEven(value_)); }

// Calls the base of the parent class directly, so the 5 pixels come off once: 100 with buttons of
// 15 leaves 80.
int TKvNumericUpDn::UsableWidth() const { return TKvNumberEditBase::UsableWidth() - btnWidth_ - 5; }

void TKvNumericUpDn::SetBtnWidth(int value) {
  btnWidth_ = std::max(0, value);
  PlaceButtons();
  // The button width changes the room for the text, so the fit must be measured again.
  Guarded("display", [this] { UpdateDisplay(); });
}

void TKvNumericUpDn::PlaceButtons() {
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  // With width 100, frame 2 and buttons of 15 the panel starts at 83 and ends at the inner edge of
  // the frame.
  upDn_->setGeometry(width() - frame - btnWidth_, frame, btnWidth_, std::max(0, height() - 2 * frame));
  // The text never runs under the buttons.
  setTextMargins(0, 0, btnWidth_ + 2, 0);
}

void TKvNumericUpDn::keyPressEvent(QKeyEvent* event) {
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (arrow) Step(event->key() == Qt::Key_Up ? 1 : -1);
  TKvCustomDoubleEdit::keyPressEvent(event);
  // The line edit leaves the arrows unused; the step took them, so an enclosing scroll area must not.
  if (arrow) event->accept();
}

void TKvNumericUpDn::resizeEvent(QResizeEvent* event) {
  PlaceButtons();
  TKvCustomDoubleEdit::resizeEvent(event);
}

void TKvNumericUpDn::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) upDn_->setEnabled(isEnabled());
  TKvCustomDoubleEdit::changeEvent(event);
}

}  // namespace tyrne
