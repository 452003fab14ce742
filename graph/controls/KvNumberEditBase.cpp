/*
 * Runs the life of a number edit around hooks that derived classes fill in: key filter, typing,
 * commit and display. On focus-in the full last valid text replaces the display; on focus-out the
 * text is committed and the display rebuilt. The flag setting_ marks texts written by the control,
 * so that only user edits reach Change, and typed_ remembers whether Committed is due. Work that
 * may raise runs inside Guarded, which turns an exception into an "Error" text and a log entry.
 */
#include "graph/controls/KvNumberEditBase.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <exception>

#include "base/Logging.h"
#include "graph/controls/KvBeep.h"
#include "graph/controls/KvPropertyLinks.h"

namespace tyrne {

TKvNumberEditBase::TKvNumberEditBase(QWidget* parent) : QLineEdit(parent) {
  setting_ = true;
  setText(QStringLiteral("0"));
  setting_ = false;
  connect(this, &QLineEdit::textChanged, this, &TKvNumberEditBase::TextChanged);
}

TKvNumberEditBase::~TKvNumberEditBase() { delete link_; }

// Derived constructors must call this, since Loaded uses link_ without checking it.
void TKvNumberEditBase::CreateLinks() { link_ = new TKvPropertyLinks(this, QStringLiteral("Value")); }

void TKvNumberEditBase::Loaded() {
  link_->Modified();
  link_->CheckLink();
}

QString TKvNumberEditBase::Hashes() { return QString(45, QLatin1Char('#')); }

int TKvNumberEditBase::UsableWidth() const {
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).width();
}

bool TKvNumberEditBase::Fits(const QString& text, int width) const {
  return fontMetrics().horizontalAdvance(text) <= width;
}

void TKvNumberEditBase::SetOwnText(const QString& text) {
  // Restoring the earlier state instead of false lets this be called while a caller already holds
  // the flag.
  const bool was = setting_;
  setting_ = true;
  setText(text);
  setting_ = was;
}

void TKvNumberEditBase::Guarded(const char* where, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // The function may have raised with the flag still set. SetOwnText would then restore it to
    // true, and later typing would be ignored.
    setting_ = false;
    SetOwnText(QStringLiteral("Error"));
    CommonLog(QStringLiteral("%1 %2: %3").arg(objectName(), QLatin1String(where), QString::fromUtf8(e.what())));
  } catch (...) {
    setting_ = false;
    SetOwnText(QStringLiteral("Error"));
    CommonLog(QStringLiteral("%1 %2 failed").arg(objectName(), QLatin1String(where)));
  }
}

void TKvNumberEditBase::UpdateDisplay() {
  if (!parentWidget()) return;
  const bool was = setting_;
  setting_ = true;
  try {
    FillDisplay();
  } catch (...) {
    // The flag must be put back before the exception goes on to the surrounding Guarded.
    setting_ = was;
    throw;
  }
  setting_ = was;
}

void TKvNumberEditBase::TextChanged() {
  typed_ = !setting_;  // a text set by the control drops what was typed before it
  if (setting_) return;
  Guarded("change", [this] { Change(); });
}

// `typed` is taken before the commit, whose own text would clear it.
void TKvNumberEditBase::EndEdit(bool typed) {
  typed_ = false;
  if (typed) emit Committed();
}

bool TKvNumberEditBase::AcceptsChar(QChar c) const {
  const ushort u = c.unicode();
  // 8 is the Backspace character.
  return (c >= '0' && c <= '9') || c == '-' || u == 8 || u == 1 || u == 3 || u == 22 || u == 24 || u == 26;
}

void TKvNumberEditBase::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter clears typed_ through EndEdit, so leaving the edit afterwards without more typing does
    // not emit Committed again.
    const bool typed = typed_;
    Guarded("enter", [this] { CommitText(); });
    EndEdit(typed);
    emit DoubleClicked();
    KvBeep();
    event->accept();
    return;
  }
  // Keys without a character (arrows, Home, Delete) and the edit's own commands go to the edit; so do
  // Ctrl+A, C, V, X and Z (characters 1, 3, 22, 24, 26), whichever text the platform gives them.
  const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier &&
                       (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z);
  if (text.isEmpty() || command || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Escape ||
      key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // One refused character rejects the whole key text. The filter ignores position, so "3-4" can be
  // typed and is left for the derived class to refuse.
  for (QChar c : text)
    if (!AcceptsChar(c)) {
      KvBeep();
      event->accept();
      return;
    }
  lastCursorPos_ = cursorPosition();
  QLineEdit::keyPressEvent(event);
}

void TKvNumberEditBase::focusInEvent(QFocusEvent* event) {
  // When a popup such as the context menu closes, the text and selection must stay as they were.
  if (event->reason() != Qt::PopupFocusReason) {
    SetOwnText(lastValid_);
    QLineEdit::focusInEvent(event);
    // Restored after the base handler, which may set a selection of its own on focus.
    if (lastCursorPos_ > 0) setCursorPosition(lastCursorPos_);
    if (lastSelLength_ > 0) setSelection(cursorPosition(), lastSelLength_);
    if (needSelectAll_) {
      selectAll();
      needSelectAll_ = false;
    }
    return;
  }
  QLineEdit::focusInEvent(event);
}

void TKvNumberEditBase::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) {
    // Saved before the commit, because setting a text moves the cursor and drops the selection.
    lastCursorPos_ = cursorPosition();
    lastSelLength_ = int(selectedText().size());
    const bool typed = typed_;
    Guarded("exit", [this] {
      CommitText();
      // Runs even when the commit refused the text, so a lone "-" is replaced by the current
      // value.
      UpdateDisplay();
    });
    // Scrolls back so that the start of the number is visible.
    setCursorPosition(0);
    EndEdit(typed);
  }
  QLineEdit::focusOutEvent(event);
}

void TKvNumberEditBase::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // Follows the base handler, so the fit is measured at the new size.
  if (RefreshOnResize()) Guarded("resize", [this] { UpdateDisplay(); });
}

// The fitted text was measured in the old font.
void TKvNumberEditBase::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange && RefreshOnResize()) Guarded("font", [this] { UpdateDisplay(); });
}

void TKvNumberEditBase::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  // Enter emits the same signal, so receivers cannot tell the two apart.
  emit DoubleClicked();
}

}  // namespace tyrne
