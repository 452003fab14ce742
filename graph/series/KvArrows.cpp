// The arrow series: the delta vectors, ranges widened by the tips, tails and tips in pixels, painting
// (with the pen event, plain, or with a linear gradient along each arrow) and the hit test on the tails.
// The persistence forms are in KvArrowsForms.cpp.
#include "graph/series/KvArrows.h"

#include <cfloat>
#include <cmath>

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/series/KvSeriesVectors.h"

namespace tyrne {
namespace {

// Indexed like deltas_ and transforms_: 0 for X, 1 for Y.
const char* const kArrowDeltaComments[2] = {"Arrows X-delta reference", "Arrows Y-delta reference"};

}  // namespace

// Degrees from the arctangent, so between -90 and 90, except that dx = 0 gives 270 whatever the
// sign of dy. For (10, 10) the result is -45.
double DirectionAngle(double dx, double dy) {
  if (dx == 0) return 270;
  return std::atan(-dy / dx) * 57.29577951308232;
}

// Angle in degrees from tail to tip, growing clockwise because screen Y points down. The
// arctangent covers half a circle, so tails to the right of the tip are turned by 180. From (0,
// 10) to (10, 0) it gives -45; from (10, 0) to (0, 10) it gives -45 - 180 = -225, the same
// direction as 135. Straight down gives 270 - 180 = 90.
double ArrowGradientAngle(TGPPointF tail, TGPPointF tip) {
  const double w = std::fabs(double(tip.X) - tail.X), h = std::fabs(double(tip.Y) - tail.Y);
  const bool leftOfTip = tail.X < tip.X;
  if (tip.Y == tail.Y) return leftOfTip ? 0 : 180;
  if (tip.Y < tail.Y) {  // the tip is higher on screen
    if (leftOfTip) return DirectionAngle(w, h);
    return w < 0.0001 ? 270 : DirectionAngle(-w, h) - 180;
  }
  return leftOfTip ? DirectionAngle(-w, h) : DirectionAngle(w, h) - 180;
}

TKvArrows::TKvArrows(TComponent* owner) : TKvCustomSeries(owner) {
  // Arrow() casts Line() without a check, so the line settings must be of this type from
  // construction on.
  ReplaceLineSettings(std::make_unique<TKvArrowSettings>([this] { TestVisbleChanged(); }));
  InitDefaultCaption();
}

TKvArrows::~TKvArrows() {
  // The weak pointers are null for vectors freed before the series, and those need no unlinking.
  for (QPointer<TKvCustomDoubleVector>& d : deltas_)
    if (d && !UsesVector(d)) d->RemoveRelated(this);
}

TKvArrowSettings* TKvArrows::Arrow() const { return static_cast<TKvArrowSettings*>(Line()); }

void TKvArrows::SetArrow(const TKvArrowSettings* value) { Arrow()->Assign(value); }

void TKvArrows::SetDelta(int k, TKvCustomDoubleVector* value) {
  if (deltas_[k].data() == value) return;
  // The attachment test has to follow the change, since clearing a delta must detach the series
  // and setting the last missing one may attach it.
  ChangeVector(deltas_[k], value, kArrowDeltaNames[k], kArrowDeltaComments[k]);
  TestAllAssigned();
}

void TKvArrows::SetXDeltaTransformation(TKvValueTransformation value) {
  transforms_[0] = std::move(value);
  // A transformed delta moves the tips, and the tips count in the ranges.
  RangesModified();
}

void TKvArrows::SetYDeltaTransformation(TKvValueTransformation value) {
  transforms_[1] = std::move(value);
  RangesModified();
}

double TKvArrows::DeltaValue(int k, int index) const {
  const TKvCustomDoubleVector* v = deltas_[k];
  // NaN marks a missing delta. It spreads into the tip coordinate, which Calculate then ignores
  // and CalculatePoints takes as a reason to drop the arrow.
  if (!v || index < 0 || index >= v->Count()) return std::nan("");
  const double raw = v->Value(index);
  return transforms_[k] ? transforms_[k](const_cast<TKvArrows*>(this), TKvTransformEventArgs{raw, index}) : raw;
}

// ---- counts, vectors, attachment

int TKvArrows::ValidPointCount() {
  if (!XData() || !YData() || !deltas_[0] || !deltas_[1]) return 0;
  // An arrow needs all four values, so the shortest vector decides: counts of 10, 10, 8 and 9 give
  // 8 arrows.
  return std::min({XData()->Count(), YData()->Count(), deltas_[0]->Count(), deltas_[1]->Count()});
}

bool TKvArrows::SeriesVisible() const { return Visible() && Arrow()->Visible(); }

void TKvArrows::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

void TKvArrows::TestAllAssigned() {
  // One of the two data vectors is enough to pass here, although ValidPointCount stays 0 until
  // both are set.
  if (!XAxis() || !YAxis() || (!XData() && !YData()) || !deltas_[0] || !deltas_[1]) {
    DetachFromGraph();
    return;
  }
  TKvCustomSeries::TestAllAssigned();
}

// ---- ranges and points

void TKvArrows::Calculate() {
  if (!Arrow()->Visible() || !XData() || !YData()) return;
  int longest = std::max(XData()->Count(), YData()->Count());
  for (const QPointer<TKvCustomDoubleVector>& d : deltas_)
    if (d) longest = std::max(longest, d->Count());
  // Nothing can be new when even the longest vector is no longer than what was handled before.
  if (lastCount_ >= longest) return;
  count_ = ValidPointCount();
  // Vectors may grow one after the other: with lastCount_ 100 and counts of 120, 120, 120 and 100
  // there is still no further complete arrow.
  if (lastCount_ >= count_ || count_ < minCount_) return;
  // The bounds start reversed so that the first finite value sets both. They reach StoreRanges
  // still reversed if no value is finite.
  double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
  auto widen = [](double v, double& lo, double& hi) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  for (int i = 0; i < count_; ++i) {
    if (!HasValuesAt(i)) continue;
    const double x = TransformX(XData()->Value(i), i), y = TransformY(YData()->Value(i), i);
    widen(x, x0, x1);
    widen(y, y0, y1);
    // The tip widens the range as well: a tail at 2 with a delta of 3 covers 2 to 5. A NaN delta
    // leaves the tail's own contribution intact.
    widen(x + DeltaXValue(i), x0, x1);
    widen(y + DeltaYValue(i), y0, y1);
  }
  StoreRanges(x0, x1, y0, y1);
}

void TKvArrows::CalculatePoints() {
  bool restart = false;
  const bool any = XData() && YData() && StartConversion(restart);
  // tips_ is paired by position with points_.Points, so it has to be emptied when the conversion
  // starts over.
  if (restart) tips_.Clear();
  if (!any) {
    points_.RecalculatePoints = false;
    return;
  }
  tips_.SetCapacity(count_);  // grown once, not in steps
  const TKvSeriesData& data = SeriesData();
  int first = 0, last = 0;
  // An arrow reaches from its tail to its tip: every index is converted, also where the X value lies out of view
  // (the data area clips what lies beyond).
  if (GetDrawRange(data, -DBL_MAX, DBL_MAX, first, last, points_.LastPointsCount)) {
    const TKvAxisMapping& mx = pointsAxes_.X;
    const TKvAxisMapping& my = pointsAxes_.Y;
    for (int i = first; i <= last; ++i) {
      if (!HasValuesAt(i)) continue;
      const double x = TransformX(XData()->Value(i), i), y = TransformY(YData()->Value(i), i);
      const double tx = x + DeltaXValue(i), ty = y + DeltaYValue(i);
      // Skipped arrows make positions in the point list differ from value indexes, which is why
      // PointIndex is kept beside the points.
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(tx) || !std::isfinite(ty)) continue;
      // Zoomed in far, an arrow is cut where the mapping would hold its ends, so that it keeps its course
      // through the view; one that lies wholly beyond is left out.
      double t0 = 0, t1 = 1;
      // Both axes work on the same t0 and t1, the fractions of the arrow where drawing begins and
      // ends; 0 and 1 mean the whole arrow.
      if (!mx.HeldStretch(x, tx, t0, t1) || !my.HeldStretch(y, ty, t0, t1)) continue;
      // Uncut ends return the original value exactly, free of rounding from the interpolation.
      // With a = 0, b = 8 and t = 0.25 the cut lies at 2.
      const auto at = [](double a, double b, double t) { return t == 0 ? a : t == 1 ? b : a + (b - a) * t; };
      // Tail, value index and tip must be added together, since painting and the hit test read
      // them by one common position.
      points_.Points.push_back(TGPPointF{mx.Map(at(x, tx, t0)), my.Map(at(y, ty, t0))});
      points_.PointIndex.push_back(i);
      tips_.Add(TKvSinglePoint{mx.Map(at(x, tx, t1)), my.Map(at(y, ty, t1))});
    }
  }
  FinishConversion();
}

// ---- painting and hit test

void TKvArrows::PaintGr(TKvGraphics& graphics) {
  if (!XAxis() || !YAxis() || !ReferenceGraph() || !SeriesVisible()) return;
  // Conversion is put off until painting needs it, so FindPoint has no answer between a change and
  // the next paint.
  if (PointsDue()) CalculatePoints();
  if (count_ < 1) return;
  const TKvArrowSettings& arrow = *Arrow();
  const bool gradient = arrow.Gradient()->Visible() && arrow.Gradient()->Style() == TKvGradientStyle::Linear;
  // Set up once for the loop: what a pen handler changes in it carries over to the following
  // arrows until the handler sets it again.
  TKvPenEventArgs e;
  e.Pen = LinePen();
  e.Visible = arrow.Visible();
  const float penWidth = LinePen().GetWidth();
  for (int i = 0; i < ArrowCount(); ++i) {
    const TGPPointF tail = points_.Points[size_t(i)];
    const TKvSinglePoint t = tips_.Value(i);
    const TGPPointF tip{t.X, t.Y};
    if (tail.X == tip.X && tail.Y == tip.Y) continue;  // no direction: no line, no head
    // A pen handler takes precedence over the gradient.
    if (OnGetPen) {
      // The handler gets the index in the data vectors, not the arrow's position in the point
      // list.
      e.Index = points_.PointIndex[size_t(i)];
      e.X = TransformX(XData()->Value(e.Index), e.Index);
      e.Y = TransformY(YData()->Value(e.Index), e.Index);
      OnGetPen(this, e);
      if (e.Visible) graphics.DrawLine(e.Pen, tail, tip);
    } else if (!gradient) {
      graphics.DrawLine(LinePen(), tail, tip);
    } else {
      TGPRectF rect = GPRectFFromCorners(tail.X, tail.Y, tip.X, tip.Y);
      // A level or upright arrow has a rectangle without height or width, so the gradient area is
      // given at least the pen's width. From (10, 50) to (90, 50) with a pen of 2 it becomes 80 by
      // 2.
      if (rect.Height <= penWidth) rect.Height = penWidth;
      if (rect.Width <= penWidth) rect.Width = penWidth;
      graphics.DrawLine(arrow.GetPen(rect, float(ArrowGradientAngle(tail, tip))), tail, tip);
    }
  }
}

// Returns the value index of the first arrow whose tail lies within a square around the mouse, or
// -1. The reach is 3 pixels for thin pens and the pen width for thicker ones, so a pen of 8
// reaches 8. While points await recalculation the old positions are not used.
int TKvArrows::FindPoint(int x, int y) {
  if (points_.RecalculatePoints) return -1;
  const float reach = std::max(3.f, LinePen().GetWidth());
  for (int i = 0; i < ArrowCount(); ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    if (std::fabs(p.X - x) <= reach && std::fabs(p.Y - y) <= reach) return points_.PointIndex[size_t(i)];
  }
  return -1;
}

}  // namespace tyrne
