// Painting of the bar series (the first visible one paints all of a graph, class by class), the hit test,
// the legend item and the room the axis layout leaves for depth and labels.
#include <algorithm>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvBars.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/series/KvBarSeries.h"

namespace tyrne {

// Paints one bar of a series with its events, body and label.
class TKvBarsPainter {
 public:
  // i is the position in bars_ and labels_, and the caller keeps it below bars_.size(). The event
  // handlers get bar.Index instead, the index into the data.
  static void PaintBar(TKvBars& r, int i, TKvGraphics& g, TGPRectF area) {
    const TKvBarRect& bar = r.bars_[size_t(i)];
    const float x1 = bar.TopLeft.X, y1 = bar.TopLeft.Y, x2 = bar.BottomRight.X, y2 = bar.BottomRight.Y;
    TGPRectF rect = GPRectFFromCorners(x1, y1, x2, y2);
    // Cuboids and cylinders are drawn from these two colours instead of the pen and brush.
    // kKvNoFrameColor marks a hidden part, for the fill as well as the frame.
    TKvBarColors colors{r.Line()->Visible() ? r.Line()->Color() : kKvNoFrameColor, r.Area()->ForeColor()};
    const bool flat = r.barStyle_ == TKvBarStyle::Flat;
    TKvPenEventArgs pen;
    // A gradient pen depends on the rectangle it spans, so a flat bar with a visible line gradient
    // gets its own; otherwise the series' common pen serves.
    pen.Pen = flat && r.Line()->Gradient()->Visible() ? r.Line()->GetPen(rect, 0) : r.LinePen();
    pen.Visible = r.Line()->Visible();
    TKvBrushEventArgs brush;
    // A brush of the area settings for this bar, unless an outside brush was given to the series.
    brush.Brush = r.OwnsAreaBrush() ? r.Area()->GetBrush(rect) : r.AreaBrush();
    brush.Visible = r.Area()->Visible();
    if (!r.Area()->Visible()) colors.Fill = kKvNoFrameColor;
    if (!r.Line()->Visible()) pen.Pen.SetColor(kKvNoFrameColor);
    const int index = bar.Index;
    const double x = r.XData() ? r.TransformX(r.XData()->Value(index), index) : 0;
    const double y = r.YData() ? r.TransformY(r.YData()->Value(index), index) : 0;
    if (r.OnGetBrush) {
      brush.Index = index;
      brush.X = x;
      brush.Y = y;
      r.OnGetBrush(&r, brush);
      if (!brush.Visible) colors.Fill = kKvNoFrameColor;
    }
    if (r.OnGetPen) {
      pen.Index = index;
      pen.X = x;
      pen.Y = y;
      r.OnGetPen(&r, pen);
      if (!pen.Visible) pen.Pen.SetColor(kKvNoFrameColor);
    }
    // A solid body is skipped only when both parts are hidden. If just one is, the body is drawn
    // with kKvNoFrameColor for that part.
    const bool any = brush.Visible || pen.Visible;
    switch (r.barStyle_) {
      case TKvBarStyle::Flat: {
        // A bar not wider and higher than the pen is not drawn.
        const float w = pen.Pen.GetWidth();
        if (!(w < rect.Width && w < rect.Height)) break;
        // Moves the outline inwards by half the pen so that its outer edge falls on the bar's
        // corners: X 10, width 20 and a pen of 2 give X 11, width 18, and the stroke covers 10 to
        // 30.
        rect = TGPRectF{rect.X + w / 2, rect.Y + w / 2, rect.Width - w, rect.Height - w};
        if (brush.Visible) g.FillRectangle(brush.Brush, rect);
        if (pen.Visible) g.DrawRectangle(pen.Pen, rect);
        break;
      }
      case TKvBarStyle::Cuboid:
        if (!any) break;
        if (r.barsHorizontal_) DrawCuboid(g, colors, x1, y1, x2, y2, r.depthX_, r.depthY_, area.X, area.Width);
        else DrawCuboidBar(g, colors, x1, y1, x2, y2, r.depthX_, r.depthY_);
        break;
      case TKvBarStyle::Cylinder:
        if (!any) break;
        if (r.barsHorizontal_) DrawHorizontalCylinderBar(g, colors, x1, y1, x2, y2, r.depthX_, r.zylShift_);
        else DrawCylinderBar(g, colors, x1, y1, x2, y2, r.zylShift_, r.depthY_);
        break;
    }
    // The label is painted right after its own body, so bars painted later can cover it.
    if (r.labelPosition_ != TKvBarLabelPosition::Invisible && i < r.labels_.Count()) DrawRichCaption(r.labels_[i], g);
  }
};

// Only the first series in the painted list gets past the test on painted.first(); the others
// return there, as their bars are painted by that one.
void TKvBars::PaintGr(TKvGraphics& graphics) {
  IKvSeriesGraph* graph = ReferenceGraph();
  if (!XAxis() || !YAxis() || !graph || !SeriesVisible()) return;
  if (points_.RecalculatePoints) CalculatePoints();
  if (count_ <= 0) return;
  QList<TKvBars*> painted;
  for (TKvBars* b : GraphBars())
    if (b->XAxis() && b->YAxis() && b->ReferenceGraph() && b->SeriesVisible()) painted << b;
  if (painted.isEmpty() || painted.first() != this) return;
  // Series can have different numbers of bars. With 3 and 5, most is 5 and the last two rounds
  // paint the second series only. Due computations run first, because they can change bars_.
  size_t most = 0;
  for (TKvBars* b : painted) {
    if (b->points_.RecalculatePoints) b->CalculatePoints();
    most = std::max(most, b->bars_.size());
  }
  const TGPRectF area = graph->DrawingArea();
  // The class is the outer loop: two series A and B are painted A0, B0, A1, B1, so a bar can be
  // covered by its neighbour of the same class and by later classes.
  for (size_t i = 0; i < most; ++i)
    for (TKvBars* b : painted)
      if (i < b->bars_.size()) TKvBarsPainter::PaintBar(*b, int(i), graphics, area);
}

// Returns the data index of the first bar in bars_ that contains the point, or -1. While a
// computation is due the corners are stale, so nothing is hit.
int TKvBars::FindPoint(int x, int y) {
  if (points_.RecalculatePoints) return -1;
  // The corners as the bar is drawn: a negative bar's value corner lies below or left of its base.
  for (const TKvBarRect& bar : bars_) {
    const float left = std::min(bar.TopLeft.X, bar.BottomRight.X), right = std::max(bar.TopLeft.X, bar.BottomRight.X);
    const float top = std::min(bar.TopLeft.Y, bar.BottomRight.Y), bottom = std::max(bar.TopLeft.Y, bar.BottomRight.Y);
    // The depth widens the box to the right and upwards: a bar from 10 to 30 with depthX_ 5 is hit
    // up to 35. The whole box counts, including the corners beside slanted faces.
    if (left <= x && x <= right + depthX_ && top - depthY_ <= y && y <= bottom) return bar.Index;
  }
  return -1;
}

void TKvBars::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle) {
  if (!e.Graphics) return;
  TKvGraphics& g = *e.Graphics;
  const TGPRect& R = e.Rect;
  TKvPen pen = Line()->GetPen(R, 0);
  const TKvColor frame = Line()->Visible() ? Line()->Color() : kKvNoFrameColor;
  if (!Line()->Visible()) pen.SetColor(kKvNoFrameColor);
  const TKvBarColors colors{frame, Area()->ForeColor()};
  // A quarter of the item's height serves as the depth of the solid samples: at height 16 the body
  // starts 4 pixels down and ends 4 pixels before the right edge.
  const float a = R.Height / 4.f;
  switch (barStyle_) {
    case TKvBarStyle::Flat: {
      const float w = std::max(pen.GetWidth(), 1.f);
      const TGPRectF inner{R.X + w, R.Y + w, R.Width - 2 * w, R.Height - 2 * w};
      if (Area()->Visible()) g.FillRectangle(Area()->GetBrush(R), inner);
      if (Line()->Visible()) g.DrawRectangle(pen, inner);
      break;
    }
    case TKvBarStyle::Cuboid:
      if (Area()->Visible() || Line()->Visible())
        DrawCuboid(g, colors, R.X, R.Y + a, R.X + R.Width - a, R.Y + R.Height - 1, a, a, R.X, R.Width - a);
      break;
    case TKvBarStyle::Cylinder:
      if (Area()->Visible() || Line()->Visible())
        DrawHorizontalCylinderBar(g, colors, R.X, R.Y + a, R.X + R.Width - a - 1, R.Y + R.Height - 1, a, 0);
      break;
  }
}

float TKvBars::ExtraSpaceAt(TKvAxisPosition side) {
  if (count_ <= 0 || !ReferenceGraph() || side == TKvAxisPosition::Bottom || side == TKvAxisPosition::Left) return 0;
  TKvAxis* category = CategoryAxis();
  TKvAxis* xAxis = XAxis();
  TKvAxis* yAxis = YAxis();
  if (!category || !xAxis || !yAxis) return 0;
  // Used as a divisor below, so a zero, negative or non-finite value ends the call with no extra
  // room.
  const double e = category->NormalizeConst();
  if (!(e > 0) || !std::isfinite(e)) return 0;
  // Average width of a class in axis units: an axis from 0 to 10 with 5 points gives 2.
  const double c = (category->Stop() - category->Start()) / count_;
  const bool top = side == TKvAxisPosition::Top;
  double room = 0;
  if (barStyle_ != TKvBarStyle::Flat) {
    TKvAxis* axis = top ? yAxis : xAxis;
    const double units = axis->NormalizeConst();
    const double stop = top ? yStop_ : xStop_, start = top ? yStart_ : xStart_;
    // The gap between the end of the data and the end of the axis already offers room and is taken
    // off: an axis to 120, data to 100 and units of 200 give 0.1, so room starts at -0.1. A
    // twisted axis has this gap at its start.
    const double free = units > 0 ? (axis->Twisted() ? start - axis->Start() : axis->Stop() - stop) / units : 0;
    room = -free;
    // True at the end of the category axis: the right side for vertical bars, the top for
    // horizontal ones. The distance between classes already leaves some space there.
    if (barsHorizontal_ == top) room -= classesDistance_ * (c / e) * 0.005;
    room += depth3D_ * (c - classesDistance_ * 0.01) * (top ? 0.0026 : 0.0043) / e;
  }
  // Labels need room only where the values end, which is the top for vertical bars and the right
  // for horizontal ones. In a stack only the topmost series counts.
  const bool labels = labelPosition_ != TKvBarLabelPosition::Invisible &&
                      (overlayStyle_ == TKvBarsOverlayStyle::Shift || topMost_) && barsHorizontal_ != top;
  if (labels) {
    if (points_.RecalculatePoints) CalculatePoints();
    const float step = float(labelSize_ * 0.013 * c / e);
    // The label reaching farthest out decides: the smallest t at the top, since pixel Y grows
    // downwards, and the largest on the right.
    const TKvRichCaptionRec* decides = nullptr;
    float best = 0;
    for (int j = 0; j < labels_.Count() && j < int(bars_.size()); ++j) {
      const TKvRichCaptionRec& rec = labels_.Values()[size_t(j)];
      const TKvBarRect& bar = bars_[size_t(j)];
      if (top) {
        const float f = yAxis->NumberToWorld(yAxis->Twisted() ? yStart_ : yStop_);
        float t;
        // A vertical label is turned, so its Width runs along Y: centre 50 and Width 40 put its
        // upper end at 30.
        if (labelVertical_) t = rec.Y - rec.Width / 2;
        else if (rec.Y < bar.TopLeft.Y) t = rec.Y - rec.Height / 2;
        else continue;
        if (t < bar.TopLeft.Y && t <= f && (!decides || t < best)) {
          decides = &rec;
          best = t;
        }
      } else {
        const float f = xAxis->NumberToWorld(xAxis->Twisted() ? xStart_ : xStop_);
        const float t = labelVertical_ ? rec.X + rec.Height / 2 : rec.X + rec.Width / 2 + rec.Height / 4;
        if (t > bar.TopLeft.X && t >= f && t > std::max(best, 0.f)) {
          decides = &rec;
          best = t;
        }
      }
    }
    // The test on Height guards the division. A label 60 wide and 20 high has ratio 3, so at the
    // top it adds three steps when vertical and one step otherwise.
    if (decides && decides->Height > 0) {
      const float ratio = decides->Width / decides->Height;
      if (top) room += labelVertical_ ? ratio * step : step;
      else room += labelVertical_ ? step : (ratio + 0.25f) * step;
    }
  }
  // The result can be negative when the free gap exceeds what the depth and labels need.
  return std::isfinite(room) ? float(room) : 0.f;
}

}  // namespace tyrne
