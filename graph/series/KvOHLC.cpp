// The four-value series: settings, the extra vectors, ranges from the low and high values, the pixel rows
// of the computed points and the hit test.
#include "graph/series/KvOHLC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/series/KvSeriesVectors.h"

namespace tyrne {
namespace {

// Both tables are indexed by TPart, so their entries must stay in the enum's order Low, Open,
// High. SetData hands the matching pair to ChangeVector.
const char* const kPartNames[3] = {"LowData", "OpenData", "HighData"};
const char* const kPartComments[3] = {"OHLC/candles low data", "OHLC/candles open data", "OHLC/candles high data"};

}  // namespace

TKvCustomOHLC::TKvCustomOHLC(TComponent* owner) : TKvCustomSeries(owner) {}

// Takes the series off the extra vectors' lists of related objects. A QPointer turns null when its
// vector is destroyed first, so such an entry is simply passed over.
TKvCustomOHLC::~TKvCustomOHLC() {
  for (QPointer<TKvCustomDoubleVector>& d : data_)
    if (d && !UsesVector(d)) d->RemoveRelated(this);
}

bool TKvCustomOHLC::AllData() const { return XData() && YData() && data_[Low] && data_[Open] && data_[High]; }

// NaN and infinity leave the width as it was. Zero and negative values become 1, so -3 is stored
// as 1.
void TKvCustomOHLC::SetBarWidth(float value) {
  if (!std::isfinite(value)) return;
  KvSetProperty(UndoStack(), this, "BarWidth", barWidth_, value <= 0 ? 1.f : value, [this] {
    Invalidate();
    if (IKvSeriesGraph* g = ReferenceGraph()) g->LegendsModified();
  }, QStringLiteral("OHLC/candles bar width"));
}

// The parts share this one setter. Assigning the present vector again does nothing; a real change
// ends in TestAllAssigned, so clearing a single part takes the series off its graph.
void TKvCustomOHLC::SetData(TPart part, TKvCustomDoubleVector* value) {
  if (data_[part].data() == value) return;
  ChangeVector(data_[part], value, kPartNames[part], kPartComments[part]);
  TestAllAssigned();
}

// The close values are the Y data, so the base setter does the work. The group makes whatever it
// records one undo step; without an undo stack the setter runs alone.
void TKvCustomOHLC::SetCloseData(TKvCustomDoubleVector* value) {
  TKvUndoStack* undo = UndoStack();
  if (undo) undo->StartGroup(QStringLiteral("OHLC/candles close data"));
  SetYData(value);
  if (undo) undo->StopGroup();
}

// The ranges are reported as changed because Calculate reads the low and high values through these
// functions.
void TKvCustomOHLC::SetTransformation(TPart part, TKvValueTransformation value) {
  transforms_[part] = std::move(value);
  RangesModified();
}

// NaN stands for "no value", which lets callers sort out missing vectors and bad indexes with
// isfinite alone. The cast is needed because the transformation takes a non-const sender.
double TKvCustomOHLC::Value(TPart part, int index) const {
  const TKvCustomDoubleVector* v = data_[part];
  if (!v || index < 0 || index >= v->Count()) return std::nan("");
  const double raw = v->Value(index);
  if (!transforms_[part]) return raw;
  return transforms_[part](const_cast<TKvCustomOHLC*>(this), TKvTransformEventArgs{raw, index});
}

// Makes no checks: both vectors must be assigned and the index must lie within them, as the
// entries of PointIndex do while painting.
void TKvCustomOHLC::EventValues(int index, double& x, double& y) const {
  x = TransformX(XData()->Value(index), index);
  y = TransformY(YData()->Value(index), index);
}

// ---- counts and vectors

int TKvCustomOHLC::ValidPointCount() {
  // A bar needs all five values, so the shortest vector decides: counts of 10, 10, 8, 9 and 10
  // give 8 points.
  if (!AllData()) return 0;
  int n = std::min(XData()->Count(), YData()->Count());
  for (const QPointer<TKvCustomDoubleVector>& d : data_) n = std::min(n, d->Count());
  return n;
}

QList<TKvDoubleVector*> TKvCustomOHLC::SpreadVectors() const {
  QList<TKvDoubleVector*> list = TKvCustomSeries::SpreadVectors();
  const QPointer<TKvCustomDoubleVector> spread[] = {data_[High], data_[Low], data_[Open]};
  AppendDataVectors(list, spread);
  return list;
}

// Hands out the stored ranges without calculating them.
void TKvCustomOHLC::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

// The base class gets its turn only when both axes and the four value vectors are there; otherwise
// the series leaves the graph.
void TKvCustomOHLC::TestAllAssigned() {
  if (!XAxis() || !YAxis() || !YData() || !data_[Low] || !data_[Open] || !data_[High]) {
    DetachFromGraph();
    return;
  }
  TKvCustomSeries::TestAllAssigned();
}

// ---- ranges

void TKvCustomOHLC::Calculate() {
  // The first count test uses the longest vector, the second the shortest. With lastCount_ at 100
  // and only the close data grown to 101, the first lets the run go on and the second stops it,
  // since no bar is complete yet. count_ is set in between, so PreparePoints sees it even when no
  // range is stored.
  if (!AllData()) return;
  int longest = std::max(XData()->Count(), YData()->Count());
  for (const QPointer<TKvCustomDoubleVector>& d : data_) longest = std::max(longest, d->Count());
  if (lastCount_ >= longest) return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_ || count_ < minCount_) return;
  // The limits start inverted, so the first finite value replaces them.
  double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
  for (int i = 0; i < count_; ++i) {
    if (!HasValuesAt(i)) continue;
    const double x = TransformX(XData()->Value(i), i), lo = LowValue(i), hi = HighValue(i);
    if (std::isfinite(x)) x0 = std::min(x0, x), x1 = std::max(x1, x);
    // A bar spans its low and high values, also when the high one is the smaller (swapped columns).
    const bool both = std::isfinite(lo) && std::isfinite(hi);
    // Low 12 and high 9 give bottom 9 and top 12. With only one of them finite, that one still
    // widens its own end of the range.
    const double bottom = both ? std::min(lo, hi) : lo, top = both ? std::max(lo, hi) : hi;
    if (std::isfinite(bottom)) y0 = std::min(y0, bottom);
    if (std::isfinite(top)) y1 = std::max(y1, top);
  }
  StoreRanges(x0, x1, y0, y1);
}

// ---- pixel points

void TKvCustomOHLC::CalculatePoints() {
  if (TKvGradientSettings* gradient = Area()->Gradient(); gradient->Visible()) gradient->SetVisible(false);
  bool restart = false;
  const bool any = AllData() && StartConversion(restart);
  // The pixel rows must be emptied whenever the conversion starts over, or row i would no longer
  // belong to Points[i]. This comes before the early return so that it also happens without data.
  if (restart)
    for (TKvSingleVector& r : rows_) r.Clear();
  if (!any) {
    points_.RecalculatePoints = false;
    return;
  }
  for (TKvSingleVector& r : rows_) r.SetCapacity(count_);  // grown once, not in steps
  const TKvSeriesData& data = SeriesData();
  int first = 0, last = 0;
  if (GetDrawRange(data, pointsAxes_.XStart, pointsAxes_.XStop, first, last, points_.LastPointsCount)) {
    const TKvAxisMapping& mx = pointsAxes_.X;
    const TKvAxisMapping& my = pointsAxes_.Y;
    // Each value through its transformation once; a bar is drawn only when all five are finite.
    for (int i = first; i <= last; ++i) {
      if (!HasValuesAt(i)) continue;
      const double x = TransformX(XData()->Value(i), i), y = TransformY(YData()->Value(i), i);
      const double v[3] = {Value(Low, i), Value(Open, i), Value(High, i)};
      // The test stands before the first append, so a skipped bar adds to none of the parallel
      // lists.
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(v[Low]) || !std::isfinite(v[Open]) ||
          !std::isfinite(v[High]))
        continue;
      points_.Points.push_back(TGPPointF{mx.Map(x), my.Map(y)});
      // Skipped bars make positions and data indexes differ: if bar 2 of 0 to 3 is invalid,
      // position 2 holds index 3.
      points_.PointIndex.push_back(i);
      for (TPart part : {Low, Open, High}) rows_[part].Add(my.Map(v[part]));
    }
  }
  FinishConversion();
}

// Brings due points up to date before a paint. True only says that there is data; the computed
// list may still be empty, and the paint loops then do nothing.
bool TKvCustomOHLC::PreparePoints() {
  if (!XAxis() || !YAxis() || !ReferenceGraph() || !Visible()) return false;
  if (PointsDue()) CalculatePoints();
  return count_ > 0;
}

// Returns the data index of the first bar hit, not its position in the list, and -1 while the
// points are out of date. With bar width 4 and ticks of 5 the reach is 2.5 + 5 = 7.5 pixels to
// each side.
int TKvCustomOHLC::FindPoint(int x, int y) {
  if (points_.RecalculatePoints) return -1;
  const float h = (barWidth_ + 1) / 2 + TickLength();
  for (int i = 0; i < ComputedCount(); ++i) {
    const float px = points_.Points[size_t(i)].X;
    // The span as drawn: the high row lies below the low row on a twisted Y axis.
    const float high = rows_[High].Value(i), low = rows_[Low].Value(i);
    if (px - h <= x && x <= px + h && std::min(high, low) <= y && y <= std::max(high, low))
      return points_.PointIndex[size_t(i)];
  }
  return -1;
}

// ---- the two kinds

TKvOHLC::TKvOHLC(TComponent* owner) : TKvCustomOHLC(owner) {
  Line()->SetColor(StringToARGB(QStringLiteral("DarkBlue")));
  // Copies the line colour, so it has to follow the line above.
  Area()->SetForeColor(Line()->Color());
  Area()->SetVisible(true);
  InitDefaultCaption();
}

void TKvOHLC::SetIndicatorLength(float value) {
  if (!std::isfinite(value)) return;
  KvSetProperty(UndoStack(), this, "IndicatorLength", indicatorLength_, value < 0 ? 1.f : value, [this] {
    Invalidate();
    // The legend has to follow because the tick length enters GetItemHeight and DrawListItem.
    if (IKvSeriesGraph* g = ReferenceGraph()) g->LegendsModified();
  }, QStringLiteral("OHLC indicators length"));
}

TKvCandleSticks::TKvCandleSticks(TComponent* owner)
    : TKvCustomOHLC(owner),
      bullColor_(StringToARGB(QStringLiteral("Green"))),
      bearColor_(StringToARGB(QStringLiteral("Red"))) {
  Line()->SetColor(StringToARGB(QStringLiteral("Black")));
  // Replaces the inherited 4 and agrees with the default.BarWidth class info of this class; change
  // both together.
  SetBarWidth(6);
  InitDefaultCaption();
}

void TKvCandleSticks::SetBullColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "BullColor", bullColor_, value, [this] { Invalidate(); },
                QStringLiteral("Candles bull color"));
}

void TKvCandleSticks::SetBearColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "BearColor", bearColor_, value, [this] { Invalidate(); },
                QStringLiteral("Candles bear color"));
}

void TKvCandleSticks::SetShadowsSameColorAsFill(bool value) {
  KvSetProperty(UndoStack(), this, "ShadowsSameColorAsFill", shadowsSameColor_, value, [this] { Invalidate(); },
                QStringLiteral("Candles shadows have same color as fill"));
}

// Close 12 over open 10 gives the bull colour. Equal values, and a NaN on either side, fail both
// comparisons and give opaque black. Both vectors must be assigned and hold the index.
TKvColor TKvCandleSticks::CandleColor(int index) const {
  const double close = YData()->Value(index), open = OpenData()->Value(index);
  if (close > open) return bullColor_;
  if (close < open) return bearColor_;
  return 0xFF000000;
}

}  // namespace tyrne
