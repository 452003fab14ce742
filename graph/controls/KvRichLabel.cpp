/*
 * Paints a caption at an angle on a filled background. Setters change rec_ and then call
 * AdjustBounds, which measures the caption, resizes the label if autoSize_ is set and stores the
 * offsets that PaintGr later uses as the drawing position. Measuring waits for a parent and for
 * the first polish or paint, tracked by once_. Changes inside the font come back through its two
 * callbacks, and setting_ marks those the label makes itself, so that they do not end the
 * following of the parent's font.
 */
#include "graph/controls/KvRichLabel.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "base/Rounding.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {
namespace {

constexpr int kControlTextIndex = 18;  // the system colour of button and control texts

// Also removes trailing tabs, line breaks and other characters below the space; a text of nothing
// but these becomes empty.
QString TrimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] <= QLatin1Char(' ')) --n;
  return s.left(n);
}

}  // namespace

TKvRichLabel::TKvRichLabel(QWidget* parent) : QWidget(parent), font_(new TKvFont({}, this)) {
  font_->OnNeedsInvalidate = [this] {
    FontChanged();
    Invalidate();
  };
  font_->OnNeedsResize = [this] {
    FontChanged();
    AdjustBounds();
    Invalidate();
  };
  setting_ = true;
  font_->SetFillColor(SysColorToARGB(kControlTextIndex));
  TakeParentFont();
  setting_ = false;
  rec_.Font = font_;
}

TKvRichLabel::~TKvRichLabel() {
  // The callbacks capture this, so they are removed before the label's members go.
  font_->OnNeedsInvalidate = {};
  font_->OnNeedsResize = {};
}

void TKvRichLabel::Invalidate() {
  ++repaints_;
  update();
}

void TKvRichLabel::FontChanged() {
  if (!setting_) parentFont_ = false;
}

void TKvRichLabel::TakeParentFont() {
  if (!parentFont_ || !parentWidget()) return;
  const QFont qf = parentWidget()->font();
  TFont f;
  f.Name = qf.family();
  // pointSize() is not positive for a font set in pixels; at 96 dots per inch 16 pixels become 12
  // points.
  f.Size = qf.pointSize() > 0 ? qf.pointSize() : int(RoundHalfEven(qf.pixelSize() * 72.0 / 96.0));
  f.Style = TKvFontStyles((qf.bold() ? 1 : 0) | (qf.italic() ? 2 : 0) | (qf.underline() ? 4 : 0) | (qf.strikeOut() ? 8 : 0));
  f.Charset = font_->Charset();
  f.Color = font_->GetColor();
  // Saved and restored, not simply cleared, because the constructor calls this while setting_ is
  // already true.
  const bool wasSetting = setting_;
  setting_ = true;
  font_->Assign(f);
  setting_ = wasSetting;
}

void TKvRichLabel::SetAngle(float value) {
  rec_.Angle = float(NormalizeAngle(value));
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::SetBackColor(TKvColor value) {
  backColor_ = value;
  Invalidate();
}

TKvColor TKvRichLabel::ForeColor() const { return font_->FillColor(); }

void TKvRichLabel::SetForeColor(TKvColor value) {
  if (value == font_->FillColor()) return;
  const bool wasSetting = setting_;
  setting_ = true;  // the label's own colour, not a font change of its own
  font_->SetColor(ARGBToColor(value));
  setting_ = wasSetting;
  Invalidate();
}

void TKvRichLabel::SetCaption(const QString& value) {
  if (value == rec_.Caption) return;
  rec_.Caption = TrimRight(value);
  captionSet_ = true;
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::SetTextAlign(TKvContentAlignment value) {
  rec_.Alignment = value;
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::SetFont(const TKvFont& value) { font_->Assign(value); }

void TKvRichLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::SetParentFont(bool value) {
  parentFont_ = value;
  if (value) TakeParentFont();
}

void TKvRichLabel::AdjustBounds() {
  // resize() below can lead back here through resizeEvent; adjusting_ stops that recursion.
  if (!parentWidget() || once_ || adjusting_) return;
  adjusting_ = true;
  MeasureRichCaption(rec_, nullptr, this);
  const double rad = rec_.Angle * 3.14159265358979323846 / 180;
  const double a = std::fabs(std::sin(rad)), b = std::fabs(std::cos(rad));
  const double w = rec_.Width, h = rec_.Height;
  // The size of the rotated box, with 0.5 added before rounding: at angle 0 a width of 100.2
  // becomes 100.7 and then 101.
  if (autoSize_)
    resize(int(RoundHalfEven(b * w + a * h + 0.5)), int(RoundHalfEven(b * h + a * w + 0.5)));
  // The caption's box as DrawRichCaption places it about an anchor at 0, rotated by the angle.
  const int column = int(rec_.Alignment) % 3, row = int(rec_.Alignment) / 3;
  // The caption is first shifted by its alignment and then rotated. An alignment of 5 means column
  // 2 and row 1, so it moves left by its whole width and up by half its height.
  const QTransform t = QTransform::fromTranslate(-w * column / 2, -h * row / 2) * QTransform().rotate(-rec_.Angle);
  const QRectF box = t.mapRect(QRectF(0, 0, w, h));
  const double free[] = {width() - box.width(), height() - box.height()};
  // In a label 100 wide, an unrotated caption of 60 in column 1 has 40 free and its left edge at
  // -30, so the offset is 20 + 30 = 50, the middle.
  xOffs_ = float(free[0] * column / 2 - box.left());
  yOffs_ = float(free[1] * row / 2 - box.top());
  adjusting_ = false;
}

void TKvRichLabel::UpdateCaption() {
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::PaintGr(TKvGraphics& g) {
  g.FillRectangle(TKvBrush::Solid(backColor_), TGPRectF{0, 0, float(width()), float(height())});
  rec_.X = xOffs_;
  rec_.Y = yOffs_;
  DrawRichCaption(rec_, g);
}

bool TKvRichLabel::event(QEvent* event) {
  // Polishing comes before the first show, so the label can take its size before it is seen;
  // paintEvent covers a paint that comes earlier.
  if (event->type() == QEvent::Polish && once_) {
    once_ = false;
    AdjustBounds();
  }
  return QWidget::event(event);
}

void TKvRichLabel::paintEvent(QPaintEvent*) {
  if (once_) {
    once_ = false;
    AdjustBounds();
  }
  QPainter painter(this);
  TKvPainterGraphics g(painter);
  PaintGr(g);
}

void TKvRichLabel::resizeEvent(QResizeEvent*) {
  // The free space around the caption has changed, so the offsets must be computed again.
  AdjustBounds();
  Invalidate();
}

void TKvRichLabel::changeEvent(QEvent* event) {
  // Has no effect once the label has a font of its own, because TakeParentFont checks parentFont_.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) TakeParentFont();
  QWidget::changeEvent(event);
}

}  // namespace tyrne
