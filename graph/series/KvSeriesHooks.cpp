// The drawing operations of the series base: the series' data, axes, settings and events handed to the
// point conversion and painting functions (KvSeriesPoints, KvSeriesPaint). The pixel points are kept
// between paints and converted again only when due, so a repaint without a change converts nothing.
#include <algorithm>
#include <cfloat>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvColumnLine.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvSeriesPaint.h"

namespace tyrne {

namespace {

// Compares exactly, without a tolerance, so even the smallest shift of an axis counts as a change.
// A field added to the mapping that affects pixel positions must be compared here too, or paints
// would go on using stale points.
bool SameMapping(const TKvAxisMapping& a, const TKvAxisMapping& b) {
  return a.Kind == b.Kind && a.Origin == b.Origin && a.Length == b.Length && a.Reversed == b.Reversed &&
         a.Start == b.Start && a.Normalize == b.Normalize;
}

// Decides whether pixel points made for one state of the axes still hold for another. Both the
// point cache and the column line cache depend on it.
bool SameAxes(const TKvSeriesAxes& a, const TKvSeriesAxes& b) {
  return SameMapping(a.X, b.X) && SameMapping(a.Y, b.Y) && a.XStart == b.XStart && a.XStop == b.XStop &&
         a.YStart == b.YStart;
}

// The answer when there is no graph: the largest float as distance, so that any real point
// compares as nearer.
TKvNearestPointResult NoPoint() {
  TKvNearestPointResult r;
  r.Distance = FLT_MAX;
  return r;
}

// The stored values of a vector, or none for an indexer (whose value i is i).
const double* Values(const TKvCustomDoubleVector* v) {
  return v && !qobject_cast<const TKvIndexer*>(v) ? v->Data() : nullptr;
}

}  // namespace

// ---- data and style as the conversion and painting read them

bool TKvCustomSeries::HidesValues() const {
  // True only when outliers are switched off and at least one vector, the extra ones included,
  // really marks some. Otherwise SeriesData installs no HasValuesAt callback, and no point has to
  // be asked.
  return !outliersVisible_ && ((xData_ && xData_->AnyOutliers()) || (yData_ && yData_->AnyOutliers()) ||
                               AnyMarksOutliers(ExtraVectors()));
}

// Refreshed before every use: a vector's storage moves when it grows.
const TKvSeriesData& TKvCustomSeries::SeriesData() {
  TKvSeriesData& d = data_;
  const TKvCustomDoubleVector* x = xData_;
  // The count is limited to what the vectors can supply: with count_ 500 and 300 points it becomes
  // 300, and a negative count becomes 0. std::clamp needs PointCount() to be at least 0.
  d.Count = std::clamp(count_, 0, PointCount());
  d.X = Values(x);
  d.Y = Values(yData_);
  d.XAscending = x && x->OnlyAscending();
  d.XOutliers = x && x->AnyOutliers();
  // The callbacks only forward to the series; set once, they stay.
  if (!xTransform_) d.TransformX = nullptr;
  else if (!d.TransformX) d.TransformX = [this](double v, int i) { return TransformX(v, i); };
  if (!yTransform_) d.TransformY = nullptr;
  else if (!d.TransformY) d.TransformY = [this](double v, int i) { return TransformY(v, i); };
  if (!HidesValues()) d.HasValuesAt = nullptr;
  else if (!d.HasValuesAt) d.HasValuesAt = [this](int i) { return HasValuesAt(i); };
  // The result refers to the member data_, so the next call rewrites it. The callbacks inside
  // capture this series, which ties the structure to the series' lifetime.
  return d;
}

// Bundles the settings for the free painting functions. Line, area and symbol are borrowed
// pointers to objects the series owns, so the style is built anew for each call and must not
// outlive the series.
TKvSeriesStyle TKvCustomSeries::SeriesStyle() const {
  TKvSeriesStyle s;
  s.Line = line_.get();
  s.Area = area_.get();
  s.Symbol = pointSymbol_.get();
  s.LinePen = linePen_;
  s.AreaBrush = areaBrush_;
  s.SymbolPen = symbolPen_;
  s.SymbolBrush = symbolBrush_;
  s.OnGetPen = OnGetPen;
  s.OnGetBrush = OnGetBrush;
  s.OnGetPointSymbol = OnGetPointSymbol;
  // The event handlers take a non-const sender, while this method is const; the cast only lets
  // them receive the series itself.
  s.Sender = const_cast<TKvCustomSeries*>(this);
  return s;
}

TKvPaintView TKvCustomSeries::GraphView() const {
  TKvPaintView v;
  // Without a graph the default view is returned. CanDoCanvasDraw tests for the graph separately,
  // so that view does not lead to the plain line path.
  const IKvSeriesGraph* g = ReferenceGraph();
  if (!g) return v;
  v.DrawingArea = g->DrawingArea();
  if (const auto* graph = qobject_cast<const TKvCustomGraph*>(graphComponent_.data())) {
    v.DrawingIntoImage = graph->DoingImage();
    // Every mode other than None is treated as antialiasing, because the painting functions only
    // ask whether smoothing is off.
    v.Smoothing = graph->SmoothingMode() == KvGraphEnums::TKvSmoothingMode::None ? TKvSmoothingMode::None
                                                                                 : TKvSmoothingMode::AntiAlias;
  }
  if (const auto* graph = qobject_cast<const TKvGraph2D*>(graphComponent_.data()))
    v.DrawingIntoImage = v.DrawingIntoImage || graph->DoingMetafile();
  return v;
}

TKvPointValues TKvCustomSeries::PointValues() { return DataPointValues(SeriesData(), points_); }

// ---- points

bool TKvCustomSeries::PointsDue() const {
  // Symbol visibility counts because it is an input of the conversion. Both axes must be set
  // before the call, as AxesMoved dereferences them; the callers in this class test them first.
  return points_.RecalculatePoints || pointSymbol_->Visible() != pointsSymbols_ || AxesMoved();
}

bool TKvCustomSeries::AxesMoved() const { return !SameAxes(TKvSeriesAxes::From(*xAxis_, *yAxis_), pointsAxes_); }

void TKvCustomSeries::CalculatePoints() {
  // The Converting test breaks the circle of two series that use each other as band: A converts
  // and asks for B's points, B converts and asks for A's, and A must not start again.
  if (!xAxis_ || !yAxis_ || !xData_ || !yData_ || points_.Converting) return;
  // Axes and symbol visibility are recorded as the state these points belong to; PointsDue
  // compares against them at the next paint.
  pointsAxes_ = TKvSeriesAxes::From(*xAxis_, *yAxis_);
  pointsSymbols_ = pointSymbol_->Visible();
  const TKvSeriesData& data = SeriesData();
  if (data.Count > 0) ++conversions_;
  // The band's points are passed as a callback, not as a value, so the band series is converted
  // only if the conversion asks for them. The tyrne:: prefix is needed because the member of the
  // same name hides the free function.
  tyrne::CalculatePoints(points_, data, pointsAxes_, pointsSymbols_, [this] { return BandPoints(); });
}

// First half of an incremental conversion; FinishConversion is the second. True means there are
// points to convert. With 100 points done and count_ now 120, restart stays false and only the
// last 20 are due; if the axes moved as well, the lists are emptied and restart tells the caller
// to begin at 0.
bool TKvCustomSeries::StartConversion(bool& restart) {
  restart = false;
  if (!xAxis_ || !yAxis_) {
    points_.RecalculatePoints = false;
    return false;
  }
  if (AxesMoved()) points_.LastPointsCount = 0;  // every pixel moves
  pointsAxes_ = TKvSeriesAxes::From(*xAxis_, *yAxis_);
  pointsSymbols_ = pointSymbol_->Visible();
  // A count below the number already converted means that points were removed, so the kept pixels
  // can no longer be extended and all are dropped.
  if (points_.LastPointsCount == 0 || points_.LastPointsCount > count_) {
    points_.Points.clear();
    points_.PointIndex.clear();
    points_.LastPointsCount = 0;
    restart = true;
  }
  points_.PointCount = 0;
  points_.XAscending = false;
  if (count_ == 0 || points_.LastPointsCount >= count_) {  // nothing, or nothing new
    points_.RecalculatePoints = false;
    return false;
  }
  ++conversions_;
  return true;
}

// To be called once the points are converted: it stores how far the conversion got, which the next
// StartConversion takes as its starting point.
void TKvCustomSeries::FinishConversion() {
  points_.LastPointsCount = count_;
  points_.RecalculatePoints = false;
}

// The points of the band series, converted first when due; while that series is itself converting (two
// bands naming each other) its points are taken as they are.
const TKvSeriesPoints* TKvCustomSeries::BandPoints() {
  TKvCustomSeries* band = drawBandTo_;
  if (!band || band == this || band->count_ <= 0 || !band->xAxis_ || !band->yAxis_) return nullptr;
  // Converting the band here brings its pixels up to date with its own axes, whichever of the two
  // series is painted first.
  if (!band->points_.Converting && band->PointsDue()) band->CalculatePoints();
  // If the band is still due after the attempt, for instance because it lacks a data vector and
  // CalculatePoints returned early, its points are stale and null is returned instead.
  return band->points_.RecalculatePoints && !band->points_.Converting ? nullptr : &band->points_;
}

bool TKvCustomSeries::PreparePaint() {
  if (!xAxis_ || !yAxis_ || !ReferenceGraph() || !SeriesVisible()) return false;
  // Even when this series' own points are current, the band series may have changed since, so the
  // area polygon is closed again along the band's present points.
  if (PointsDue()) CalculatePoints();
  else if (drawBandTo_ && points_.PointCount > 0) CloseAreaPolygon(points_, pointsAxes_, BandPoints());
  return true;
}

// The points of the last paint when it drew the column line: made now, as that paint would have made them
// (no change since, the same axes), for the hit tests.
void TKvCustomSeries::TakeDeferredPoints() {
  // When the columns are marked for recalculation there is no valid column line to match, and the
  // hit tests work with the points already there.
  if (columns_.RecalculatePoints || !xAxis_ || !yAxis_ || !PointsDue()) return;
  // If the axes have moved since that paint, converting now would give positions that are not on
  // the screen yet, so the points are left for the next paint.
  if (SameAxes(TKvSeriesAxes::From(*xAxis_, *yAxis_), columnsAxes_)) CalculatePoints();
}

// ---- painting

// A thin solid opaque line alone (no area, band, symbols or events) on a long series.
bool TKvCustomSeries::ColumnLineStyle() const {
  const TKvPen& pen = linePen_;
  // Any of the three event handlers rules the column line out: handlers are called per segment or
  // symbol with the data of a point, and PaintColumnLine hands over no point values. Width, dash
  // style and colour are tested on the pen itself as well, since it is the pen that draws.
  return ColumnLineAllowed() && line_->Visible() && !area_->Visible() && !drawBandTo_ && !pointSymbol_->Visible() &&
         !OnGetPen && !OnGetBrush && !OnGetPointSymbol && line_->Width() <= 1 &&
         line_->DashStyle() == TKvDashStyle::Solid && pen.GetWidth() <= 1 && pen.GetDashStyle() == TKvDashStyle::Solid &&
         pen.Brush().Kind() == TKvBrushKind::Solid && GetARGBAlpha(pen.GetColor()) == 255 &&
         pen.GetCustomEndCap().Fill.empty();
}

// Tries the short way for long series; false sends PaintGr to the ordinary points. The columns are
// kept like the points and made again only when marked or when the axes changed. It leaves points_
// alone, which is why the hit tests first call TakeDeferredPoints.
bool TKvCustomSeries::PaintColumnLine(TKvGraphics& graphics) {
  if (!xAxis_ || !yAxis_ || !xData_ || !yData_ || !ReferenceGraph() || !SeriesVisible() || !ColumnLineStyle())
    return false;
  const TKvSeriesAxes axes = TKvSeriesAxes::From(*xAxis_, *yAxis_);
  if (columns_.RecalculatePoints || !SameAxes(axes, columnsAxes_)) {
    columnsAxes_ = axes;
    if (!CalculateColumnLine(columns_, SeriesData(), axes)) {
      // Keeps the failed result from being used: the next paint tries again, and
      // TakeDeferredPoints does not take these columns for something that was painted.
      columns_.RecalculatePoints = true;
      return false;
    }
    ++conversions_;
  }
  tyrne::PaintGr(graphics, columns_, SeriesStyle(), axes, GraphView(), {}, CanDoCanvasDraw(),
                 [this](TKvGraphics& g) { PaintOverLine(g); });
  return true;
}

void TKvCustomSeries::PaintGr(TKvGraphics& graphics) {
  // Must come first, because PreparePaint would convert all the points that the column line avoids
  // converting.
  if (PaintColumnLine(graphics)) return;
  if (!PreparePaint() || points_.PointCount == 0) return;
  tyrne::PaintGr(graphics, points_, SeriesStyle(), pointsAxes_, GraphView(), PointValues(), CanDoCanvasDraw(),
                 [this](TKvGraphics& g) { PaintOverLine(g); });
}

// Called from both ways of painting after area and line are drawn, while the symbols are still cut
// out of the clip if they were. Empty here.
void TKvCustomSeries::PaintOverLine(TKvGraphics&) {}

void TKvCustomSeries::DrawSymbols(TKvGraphics& graphics) {
  // Leaving before PreparePaint saves a conversion when no symbol can appear. A handler alone is
  // enough to go on, since it may show symbols that the settings hide.
  if (!pointSymbol_->Visible() && !OnGetPointSymbol) return;  // nothing to draw
  if (!PreparePaint() || points_.PointCount == 0) return;
  tyrne::DrawSymbols(graphics, points_, SeriesStyle(), PointValues());
}

bool TKvCustomSeries::CanDoCanvasDraw() const {
  const bool hasGraph = ReferenceGraph() != nullptr;
  return tyrne::CanDoCanvasDraw(hasGraph, GraphView(), count_, *line_);
}

bool TKvCustomSeries::AreaHatched() const { return visible_ && area_->Visible() && !area_->Solid(); }

// ---- legend items

float TKvCustomSeries::GetItemHeight() const { return float(tyrne::GetItemHeight(SeriesStyle())); }

void TKvCustomSeries::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) {
  tyrne::DrawListItem(e, style, SeriesStyle());
}

void TKvCustomSeries::DrawListItem(TKvLegendItemDrawArgs& e) { DrawListItem(e, DefaultItemStyle(SeriesStyle())); }

void TKvCustomSeries::DrawMergedItems(TKvLegendItemDrawArgs& e) {
  auto* graph = qobject_cast<TKvGraph2D*>(graphComponent_.data());
  if (!graph || !ReferenceGraph()) return;
  std::vector<TKvMergedEntry> entries;
  std::vector<TKvCustomSeries*> series;
  for (IKvGraphSeries* gs : graph->RelatedSeries()) {
    auto* s = qobject_cast<TKvCustomSeries*>(gs->SeriesComponent());
    // A series of another class still gets an entry and a null in the second list, so that the
    // index in a TKvMergedDraw fits both lists.
    TKvMergedEntry entry;
    if (s) {
      entry.Member = s == this || s == mergeWith_.data();
      entry.Visible = s->Visible();
      entry.ShowsLine = s->Line()->Visible();
      entry.ShowsArea = s->Area()->Visible();
    }
    entries.push_back(entry);
    series.push_back(s);
  }
  for (const TKvMergedDraw& d : MergedItemDraws(entries)) {
    TKvCustomSeries* s = series[size_t(d.Entry)];
    if (d.Default) s->DrawListItem(e);
    else s->DrawListItem(e, d.Style);
  }
}

// ---- hit tests and sizes

int TKvCustomSeries::FindPoint(int x, int y) {
  // After a column line paint points_ may be out of date, so each of the hit tests brings it up to
  // what was painted before searching.
  TakeDeferredPoints();
  return tyrne::FindPoint(points_, x, y, pointSymbol_->Visible(), pointSymbol_->Size());
}

TKvNearestPointResult TKvCustomSeries::NearestPoint(TPoint fromPosition) {
  TakeDeferredPoints();
  const IKvSeriesGraph* g = ReferenceGraph();
  return g ? tyrne::NearestPoint(points_, fromPosition, g->DrawingArea(), PointValues()) : NoPoint();
}

TKvNearestPointResult TKvCustomSeries::NearestX(int fromX) {
  TakeDeferredPoints();
  const IKvSeriesGraph* g = ReferenceGraph();
  return g ? tyrne::NearestX(points_, fromX, g->DrawingArea(), PointValues()) : NoPoint();
}

TKvNearestPointResult TKvCustomSeries::NearestY(int fromY) {
  TakeDeferredPoints();
  const IKvSeriesGraph* g = ReferenceGraph();
  return g ? tyrne::NearestY(points_, fromY, g->DrawingArea(), PointValues()) : NoPoint();
}

// Works on the data vectors, not on pixels, so it needs neither axes nor converted points.
double TKvCustomSeries::GetY(double atX) { return tyrne::GetY(SeriesData(), atX); }

float TKvCustomSeries::ExtraSpaceAt(TKvAxisPosition) {
  // The axis position makes no difference. Without X data the count passed is 0, for which no
  // extra space is asked.
  return tyrne::ExtraSpaceAt(SeriesVisible(), *pointSymbol_, xData_ ? xData_->Count() : 0);
}

}  // namespace tyrne
