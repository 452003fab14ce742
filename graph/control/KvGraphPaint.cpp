// The graph's paint pass: the first-paint set-up, the layout when pending, background, data area and frame,
// the title and the axes, then the scroll bars the layout decided on.
#include <QScrollBar>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {
namespace {

void DrawAxisCaption(TKvGraphics& g, const TKvAxisCaptionRec& rec, TKvFont& font, TKvColor color, float dx, float dy) {
  if (rec.Text.isEmpty()) return;
  TKvRichCaptionRec r;
  r.Caption = rec.Text;
  r.Angle = rec.Angle;
  r.X = rec.X + dx;
  r.Y = rec.Y + dy;
  r.Alignment = TKvContentAlignment(std::clamp(rec.Anchor, 0, 8));
  r.Font = &font;
  r.Color = color;
  DrawRichCaption(r, g);
}

void TakeFont(TKvFont& font, const QFont& q) {
  font.SetName(q.family());
  font.SetSize(float(q.pointSizeF()));
  font.SetStyle(TKvFontStyles((q.bold() ? 1 : 0) | (q.italic() ? 2 : 0)));
}

}  // namespace

// A plain drawing of an axis: line, ticks pointing away from the data (or into it), labels, caption.
void TKvGraph2D::PaintAxis(TKvGraphics& g, const TKvAxis& axis) const {
  if (!axis.Visible()) return;
  const float ox = float(axis.Left()), oy = float(axis.Top());
  const bool h = axis.Horizontal();
  const TKvAxisPosition pos = axis.Position();
  // Direction across the axis away from the data area.
  float away = (pos == TKvAxisPosition::Bottom || pos == TKvAxisPosition::Right) ? 1.f : -1.f;
  if (axis.TicksPointToData()) away = -away;
  const float l = axis.AxLeft() + ox, t = axis.AxTop() + oy, len = axis.AxLength();
  const TKvPen line(axis.ForeColor(), axis.AxisThicknes());
  if (h) g.DrawLine(line, {l, t}, {l + len, t});
  else g.DrawLine(line, {l, t}, {l, t + len});
  const TKvPen major(axis.MajorTickColor(), axis.MajorTickThicknes());
  const TKvPen minor(axis.TickColor(), axis.TickThicknes());
  const TKvSingleVector& ticks = axis.Ticks();
  for (int i = 0; i < ticks.Count(); ++i) {
    const bool isMajor = axis.MajorTicks().Value(i);
    const float d = away * (isMajor ? axis.MajorTickLength() : axis.TickLength());
    const float p = ticks.Value(i);
    if (h) g.DrawLine(isMajor ? major : minor, {ox + p, t}, {ox + p, t + d});
    else g.DrawLine(isMajor ? major : minor, {l, oy + p}, {l + d, oy + p});
  }
  TKvFont labelFont;
  TakeFont(labelFont, axis.LabelFont());
  for (const TKvAxisCaptionRec& rec : axis.Labels()) DrawAxisCaption(g, rec, labelFont, axis.NumbersColor(), ox, oy);
  if (axis.HasExtraExponentLabel()) DrawAxisCaption(g, axis.ExtraExponentLabel(), labelFont, axis.NumbersColor(), ox, oy);
  if (axis.CaptionVisible()) {
    TKvFont captionFont;
    TakeFont(captionFont, axis.CaptionFontValue());
    DrawAxisCaption(g, axis.CaptionRec(), captionFont, axis.CaptionColor(), ox, oy);
  }
}

void TKvGraph2D::PaintGr(TKvGraphics& g) {
  if (once_ || !primaryX_ || !primaryY_) {
    // A primary axis that was freed comes back: another child axis of its direction, else a new one.
    for (TKvAxis* a : ChildAxes()) {
      if (!primaryX_ && a->Horizontal() && a != primaryY_) primaryX_ = a;
      if (!primaryY_ && !a->Horizontal() && a != primaryX_) primaryY_ = a;
    }
    TestPrimaryAxis();
    once_ = false;
    recalculate_ = true;
  }
  if (recalculate_) Calculate();
  const TGPRectF client{0, 0, float(Width()), float(Height())};
  g.FillRectangle(TKvBrush::Solid(BackColor()), client);
  if (BackgroundGradient()->Visible()) g.FillRectangle(BackgroundGradient()->GetBrush(client), client);
  const TGPRectF area = drawingArea_;
  if (GetARGBAlpha(dataAreaColor_) > 0) g.FillRectangle(TKvBrush::Solid(dataAreaColor_), area);
  if (dataAreaGradient_->Visible()) g.FillRectangle(dataAreaGradient_->GetBrush(area), area);
  if (CaptionVisible() && !Caption().isEmpty()) DrawRichCaption(TitleRec(), g);
  for (TKvAxis* a : ChildAxes()) PaintAxis(g, *a);
  if (dataAreaFrame_->Visible()) g.DrawRectangle(dataAreaFrame_->GetPen(area), area);
  ApplyScrollBars();
}

void TKvGraph2D::ApplyScrollBars() {
  if (hScroll_->isHidden() == doHScroll_) hScroll_->setVisible(doHScroll_);
  if (vScroll_->isHidden() == doVScroll_) vScroll_->setVisible(doVScroll_);
}

}  // namespace tyrne
