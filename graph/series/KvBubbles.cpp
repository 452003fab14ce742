// The bubble series: the radius vector, ranges widened by the radii, corners and sizes in pixels,
// painting with the brush and pen events, the hit test on the bounding boxes and the legend item. The
// persistence forms are in KvBubblesForms.cpp.
#include "graph/series/KvBubbles.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

TKvBubbles::TKvBubbles(TComponent* owner) : TKvCustomSeries(owner) {
  Area()->SetVisible(false);
  InitDefaultCaption();
}

// While the graph lives the series leaves it through the setters, without undo records (its stack must
// not keep a series that is going). Every call reaches this class's own overrides, its members still alive.
TKvBubbles::~TKvBubbles() {
  IKvSeriesGraph* g = ReferenceGraph();
  if (g && !g->GraphDestroying()) {
    SetUndoStack(nullptr);
    SetXAxis(nullptr);
    SetYAxis(nullptr);
    SetXData(nullptr);
    SetYData(nullptr);
  }
  if (radius_[0] && !UsesVector(radius_[0])) radius_[0]->RemoveRelated(this);
  radius_[0] = nullptr;
}

void TKvBubbles::SetRadiusData(TKvCustomDoubleVector* value) {
  if (radius_[0].data() == value) return;
  ChangeVector(radius_[0], value, "RadiusData", "Bubbles radius reference");
  TestAllAssigned();
}

void TKvBubbles::SetElliptical(bool value) {
  KvSetProperty(UndoStack(), this, "Elliptical", elliptical_, value, [this] {
    if (lastCount_ > 0 && XAxis()) RangesModified();
  }, QStringLiteral("Elliptical bubbles"));
}

void TKvBubbles::SetRadiusTransformation(TKvValueTransformation value) {
  transform_ = std::move(value);
  RangesModified();
}

double TKvBubbles::RadiusValue(int index) const {
  const TKvCustomDoubleVector* v = radius_[0];
  if (!v || index < 0 || index >= v->Count()) return std::nan("");
  const double raw = v->Value(index);
  return std::fabs(transform_ ? transform_(const_cast<TKvBubbles*>(this), TKvTransformEventArgs{raw, index}) : raw);
}

double TKvBubbles::UnitRatio() const {
  if (elliptical_ || !XAxis() || !YAxis()) return 1;
  const double q = XAxis()->NormalizeConst() / YAxis()->NormalizeConst();
  return std::isfinite(q) && q > 0 ? q : 1;
}

int TKvBubbles::ValidPointCount() {
  if (!XData() || !YData() || !radius_[0]) return 0;
  return std::min({XData()->Count(), YData()->Count(), radius_[0]->Count()});
}

void TKvBubbles::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

void TKvBubbles::TestAllAssigned() {
  if (!XAxis() || !YAxis() || !radius_[0] || (!XData() && !YData())) {
    DetachFromGraph();
    return;
  }
  TKvCustomSeries::TestAllAssigned();
}

// ---- ranges

void TKvBubbles::Calculate() {
  if (!XData() || !YData()) return;
  if (lastCount_ >= XData()->Count() && lastCount_ >= YData()->Count() &&
      (!radius_[0] || lastCount_ >= radius_[0]->Count()))
    return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_ || count_ < minCount_) return;
  // A bubble whose edge lies beyond the largest double has no size in pixels and is not drawn.
  const auto drawn = [this](int i, double& y, double& r) {
    if (!HasValuesAt(i)) return false;
    y = TransformY(YData()->Value(i), i);
    r = RadiusValue(i);
    return std::isfinite(y - r) && std::isfinite(y + r);
  };
  double y0 = DBL_MAX, y1 = -DBL_MAX;
  for (int i = 0; i < count_; ++i) {
    double y = 0, r = 0;
    if (!drawn(i, y, r)) continue;
    y0 = std::min(y0, y - r);
    y1 = std::max(y1, y + r);
  }
  // The X range starts from the X data's own extent, as a plain series' does (from the points where the
  // radius data is shorter, so that it reaches no further than the bubbles).
  double x0 = 0, x1 = 0;
  AxisRange(true, x0, x1, radius_[0]->Count() < XData()->Count());
  // The X axis' units per pixel over the Y axis', estimated from the data ranges and the axes' current
  // lengths; without a Y extent or an axis length the ratio is undefined and taken as 1.
  double f = 1;
  if (!elliptical_ && XAxis() && YAxis()) {
    const double xLength = XAxis()->Mapping().Length, yLength = YAxis()->Mapping().Length;
    const double ratio = (x1 - x0) * yLength / ((y1 - y0) * xLength);
    if (y1 > y0 && xLength > 0 && yLength > 0 && std::isfinite(ratio)) f = ratio;
  }
  for (int i = 0; i < count_; ++i) {
    double y = 0, r = 0;
    if (!drawn(i, y, r)) continue;
    const double x = TransformX(XData()->Value(i), i), rx = r * f;
    if (!std::isfinite(x - rx) || !std::isfinite(x + rx)) continue;
    x0 = std::min(x0, x - rx);
    x1 = std::max(x1, x + rx);
  }
  StoreRanges(x0, x1, y0, y1);
}

// ---- pixels

namespace {

// The near corner of a box of `size` pixels around `value` when the mapped corner was held at the pixel
// limit and the centre was not; otherwise the mapped corner. Linear and date axes only: a logarithmic
// one does not map the box's ends symmetrically about its centre.
float UnclampedCorner(const TKvAxisMapping& m, double value, float corner, float size) {
  if (m.Kind == TKvAxisMapping::TKind::Log || std::fabs(double(corner) - m.Origin) < TKvAxisMapping::kLimit)
    return corner;
  const float centre = m.Map(value);
  if (std::fabs(double(centre) - m.Origin) >= TKvAxisMapping::kLimit) return corner;
  return centre - size / 2;
}

}  // namespace

void TKvBubbles::CalculatePoints() {
  bool restart = false;
  const bool any = XData() && YData() && radius_[0] && StartConversion(restart);
  if (restart) sizes_.Clear();
  if (!any) {
    points_.RecalculatePoints = false;
    return;
  }
  sizes_.SetCapacity(count_);  // grown once, not in steps
  const double q = UnitRatio();
  const double ux = XAxis()->NormalizeConst(), uy = YAxis()->NormalizeConst();
  const TKvSeriesData& data = SeriesData();
  int first = 0, last = 0;
  // A bubble reaches its radius beyond its centre: every index is converted, also where the X value lies out of view
  // (the data area clips what lies beyond).
  if (GetDrawRange(data, -DBL_MAX, DBL_MAX, first, last, points_.LastPointsCount)) {
    for (int i = first; i <= last; ++i) {
      if (!HasValuesAt(i)) continue;
      const double r = RadiusValue(i), rx = q * r;
      const double x = TransformX(XData()->Value(i), i), y = TransformY(YData()->Value(i), i);
      // The box's upper left corner on screen, on twisted axes too (where x - rx lies to the right).
      const TKvAxisMapping& mx = pointsAxes_.X;
      const TKvAxisMapping& my = pointsAxes_.Y;
      TGPPointF corner{std::min(mx.Map(x - rx), mx.Map(x + rx)), std::min(my.Map(y + r), my.Map(y - r))};
      const float w = float(2 * rx / ux), h = float(2 * r / uy);
      // Zoomed in far, the box's edges lie beyond the pixel limit the mapping holds them to: the box is
      // then laid around its centre, which would otherwise move by the part of the box cut off.
      corner.X = UnclampedCorner(mx, x, corner.X, w);
      corner.Y = UnclampedCorner(my, y, corner.Y, h);
      if (!std::isfinite(corner.X) || !std::isfinite(corner.Y) || !std::isfinite(w) || !std::isfinite(h)) continue;
      points_.Points.push_back(corner);
      points_.PointIndex.push_back(i);
      sizes_.Add(TKvSinglePoint{std::fabs(w), std::fabs(h)});
    }
  }
  FinishConversion();
}

namespace {

void PaintBubble(TKvGraphics& g, const TKvBrush* brush, const TKvPen* pen, TGPRectF rect) {
  if (brush && pen) g.FillDrawEllipse(*brush, *pen, rect);
  else if (brush) g.FillEllipse(*brush, rect);
  else if (pen) g.DrawEllipse(*pen, rect);
}

}  // namespace

void TKvBubbles::PaintGr(TKvGraphics& graphics) {
  if (!XAxis() || !YAxis() || !ReferenceGraph() || !SeriesVisible()) return;
  if (PointsDue()) CalculatePoints();
  if (count_ <= 0) return;
  TKvBrushEventArgs brush;
  brush.Visible = Area()->Visible();
  // A gradient is laid over each bubble, unless an outside brush was given to the series.
  const bool gradient = Area()->Gradient()->Visible() && OwnsAreaBrush();
  TKvPenEventArgs pen;
  pen.Pen = LinePen();
  pen.Visible = Line()->Visible();
  if (!gradient && !OnGetBrush && !OnGetPen) {
    PaintPlain(graphics, brush.Visible ? &AreaBrush() : nullptr, pen.Visible ? &pen.Pen : nullptr);
    return;
  }
  for (int i = 0; i < BubbleCount(); ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    const TKvSinglePoint size = sizes_.Value(i);
    const TGPRectF rect{p.X, p.Y, size.X, size.Y};
    const int index = points_.PointIndex[size_t(i)];
    brush.Brush = gradient ? Area()->GetBrush(rect) : AreaBrush();
    if (OnGetBrush) {
      brush.Index = index;
      brush.X = TransformX(XData()->Value(index), index);
      brush.Y = TransformY(YData()->Value(index), index);
      OnGetBrush(this, brush);
    }
    if (OnGetPen) {
      pen.Index = index;
      pen.X = TransformX(XData()->Value(index), index);
      pen.Y = TransformY(YData()->Value(index), index);
      OnGetPen(this, pen);
    }
    PaintBubble(graphics, brush.Visible ? &brush.Brush : nullptr, pen.Visible ? &pen.Pen : nullptr, rect);
  }
}

// Without events or a gradient every bubble has the series' brush and pen: a run of bubbles of one size
// is drawn from stamps where the backend takes them, the rest as shapes, all in order.
void TKvBubbles::PaintPlain(TKvGraphics& graphics, const TKvBrush* brush, const TKvPen* pen) {
  if (!brush && !pen) return;
  const TKvBrush& stampBrush = brush ? *brush : TKvBrush::Solid(0);
  const TKvPen& stampPen = pen ? *pen : TKvPen();
  // The stamps of the last few sizes, kept while the runs alternate between them.
  struct TSizeStamps {
    TKvSinglePoint Size{-1, -1};
    std::vector<QImage> Images;
  };
  std::array<TSizeStamps, 4> kept;
  size_t next = 0;
  const auto stampsOf = [&](TKvSinglePoint size) -> std::vector<QImage>& {
    for (TSizeStamps& k : kept)
      if (k.Size.X == size.X && k.Size.Y == size.Y) return k.Images;
    TSizeStamps& k = kept[next++ % kept.size()];
    k.Size = size;
    k.Images.clear();
    return k.Images;
  };
  const int n = BubbleCount();
  for (int i = 0; i < n;) {
    const TKvSinglePoint size = sizes_.Value(i);
    int end = i + 1;
    while (end < n && sizes_.Value(end).X == size.X && sizes_.Value(end).Y == size.Y) ++end;
    if (CanDrawStamped(graphics, stampPen, stampBrush, size_t(end - i), size.X, size.Y)) {
      // The margin takes the pen and the smoothed edge.
      const int m = int(std::ceil((pen ? std::max(pen->GetWidth(), 1.0f) : 1.0f) / 2)) + 2;
      const TStampFrame frame{m, m, int(std::ceil(size.X)) + 2 * m + 1, int(std::ceil(size.Y)) + 2 * m + 1};
      const auto paint = [&](TKvGraphics& g, TGPPointF o) {
        PaintBubble(g, brush, pen, TGPRectF{o.X, o.Y, size.X, size.Y});
      };
      DrawStamped(graphics, std::span<const TGPPointF>(points_.Points.data() + i, size_t(end - i)), frame,
                  TStampPaint::Of(paint), &stampsOf(size));
    } else {
      for (int k = i; k < end; ++k) {
        const TGPPointF p = points_.Points[size_t(k)];
        PaintBubble(graphics, brush, pen, TGPRectF{p.X, p.Y, size.X, size.Y});
      }
    }
    i = end;
  }
}

int TKvBubbles::FindPoint(int x, int y) {
  if (points_.RecalculatePoints) return -1;
  for (int i = 0; i < BubbleCount(); ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    const TKvSinglePoint size = sizes_.Value(i);
    if (p.X <= x && x <= p.X + size.X && p.Y <= y && y <= p.Y + size.Y) return points_.PointIndex[size_t(i)];
  }
  return -1;
}

void TKvBubbles::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle) {
  if (!e.Graphics) return;
  const TGPRect& r = e.Rect;
  const float w = std::max(LinePen().GetWidth(), 1.f);
  TGPRectF rect{r.X + w, r.Y + w, r.Width - 2 * w, r.Height - 2 * w};
  if (!elliptical_) {
    rect.X += (rect.Width - rect.Height) / 2;
    rect.Width = rect.Height;
  }
  if (Area()->Visible()) e.Graphics->FillEllipse(Area()->GetBrush(rect), rect);
  if (Line()->Visible()) e.Graphics->DrawEllipse(Line()->GetPen(r, 0), rect);
}

}  // namespace tyrne
