/*
 * Takes a calculated curve from its data vectors to pixel points. Most setters only record the
 * change and mark a run as due through Recalculate; Calculate then compares lastCount_ with the
 * data, stores the X range and calls RunCalculation, which settles the limits, fills the
 * calculation object, runs it and samples GetY for the Y range. CalculatePoints samples GetY a
 * second time, over the visible part of the display range, into points_, which painting and hit
 * testing work from. The order matters: limits come from the stored X range, the calculation takes
 * its range from the limits, and the samples need a finished run.
 */
#include "graph/series/KvFunctionSeries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

TKvFunctionSeries::TKvFunctionSeries(TComponent* owner, std::unique_ptr<TKvCalculation> calculation)
    : TKvLineSeries(owner), calculation_(std::move(calculation)) {
  // With fewer than two counted points Calculate drops the curve and CalculatePoints draws none.
  minCount_ = 2;
  // Inside the constructor the call reaches this class's version, even if a descendant overrides
  // it. The pure virtual GetFormula is wrapped in a lambda there, which must not run before the
  // concrete object is built.
  RegisterVariables();
}

TKvFunctionSeries::~TKvFunctionSeries() = default;

// ---- setters

// Switching an automatic end off records the flag; switching it on records the value it replaces too,
// and only then is a run due.
void TKvFunctionSeries::SetAutoFlag(bool& field, bool value, const char* property, const char* rangeProperty,
                                    const char* comment) {
  if (field == value) return;
  const QString text = QString::fromLatin1(comment);
  // Recorded before the field changes, since PushProperty is given the property's name and no old
  // value. The range value goes along when switching on because the next SetLimits overwrites it.
  if (TKvUndoStack* undo = UndoStack()) {
    if (value) {
      undo->StartGroup(text);
      undo->PushProperty(this, text, QString::fromLatin1(rangeProperty));
      undo->PushProperty(this, text, QString::fromLatin1(property));
      undo->StopGroup();
    } else {
      undo->PushProperty(this, text, QString::fromLatin1(property));
    }
  }
  field = value;
  // Switching off needs no run: the end keeps the value the last SetLimits gave it, so an
  // automatic start of 0 simply becomes a fixed 0.
  if (value) Recalculate();
  Invalidate();
}

void TKvFunctionSeries::SetAutoStart(bool value) {
  SetAutoFlag(autoStart_, value, "AutoStart", "CalculationStart", "Function series calculation start auto");
}

void TKvFunctionSeries::SetAutoStop(bool value) {
  SetAutoFlag(autoStop_, value, "AutoStop", "CalculationStop", "Function series calculation stop auto");
}

void TKvFunctionSeries::SetDisplayAutoStart(bool value) {
  SetAutoFlag(displayAutoStart_, value, "DisplayAutoStart", "DisplayStart", "Function series display start auto");
}

void TKvFunctionSeries::SetDisplayAutoStop(bool value) {
  SetAutoFlag(displayAutoStop_, value, "DisplayAutoStop", "DisplayStop", "Function series display stop auto");
}

void TKvFunctionSeries::SetCoupleCalculationAndDisplay(bool value) {
  if (couple_ == value) return;
  const QString text = QStringLiteral("Function series couple calculation and display");
  if (TKvUndoStack* undo = UndoStack()) {
    // Coupling makes SetLimits copy the calculation range over both display ends, so their present
    // values are recorded with the flag.
    if (value) {
      undo->StartGroup(text);
      undo->PushProperty(this, text, QStringLiteral("DisplayStop"));
      undo->PushProperty(this, text, QStringLiteral("DisplayStart"));
      undo->PushProperty(this, text, QStringLiteral("CoupleCalculationAndDisplay"));
      undo->StopGroup();
    } else {
      undo->PushProperty(this, text, QStringLiteral("CoupleCalculationAndDisplay"));
    }
  }
  couple_ = value;
  // A run is due in both directions, as uncoupling can move the display ends too: automatic ones
  // go back from the calculation range to the X range.
  Recalculate();
  Invalidate();
}

// Needs a run and not just a repaint, because RunCalculation decides by this flag whether the
// curve reports a Y range.
void TKvFunctionSeries::SetClipYValues(bool value) {
  KvSetProperty(UndoStack(), this, "ClipYValues", clipYValues_, value, [this] { Recalculate(), Invalidate(); },
                QStringLiteral("Function series clip Y-values"));
}

// The value lasts only while AutoStart is off; otherwise the next SetLimits replaces it with
// xStart_.
void TKvFunctionSeries::SetCalculationStart(double value) {
  KvSetProperty(UndoStack(), this, "CalculationStart", calcStart_, value, [this] { Recalculate(), Invalidate(); },
                QStringLiteral("Function series calculation start"));
}

void TKvFunctionSeries::SetCalculationStop(double value) {
  KvSetProperty(UndoStack(), this, "CalculationStop", calcStop_, value, [this] { Recalculate(), Invalidate(); },
                QStringLiteral("Function series calculation stop"));
}

// A display end beyond the data's X range widens the range the series reports: a run is due; inside it
// only the drawn points are resampled.
void TKvFunctionSeries::SetDisplayEnd(double& field, double value, const char* property, const char* comment,
                                      bool recalc) {
  KvSetProperty(UndoStack(), this, property, field, value, [this, recalc] {
    if (recalc) {
      Recalculate();
      Invalidate();
    } else {
      PointsModified();
    }
  }, QString::fromLatin1(comment));
}

// The comparison uses the X range of the last run. With xStart_ at 0, a new start of -5 asks for a
// run, while 3 only resamples the points.
void TKvFunctionSeries::SetDisplayStart(double value) {
  SetDisplayEnd(displayStart_, value, "DisplayStart", "Function series display start", value < xStart_);
}

void TKvFunctionSeries::SetDisplayStop(double value) {
  SetDisplayEnd(displayStop_, value, "DisplayStop", "Function series display stop", value > xStop_);
}

// The series hears of the weights' changes as of its data's: a changed or newly written weight is a run.
void TKvFunctionSeries::SetWeight(TKvCustomDoubleVector* value) {
  if (weight_.data() == value) return;
  ChangeVector(weight_, value, "Weight", "Function series weight");
  Recalculate();
  Invalidate();
}

// Kept in the calculation object itself, so HandOver copies the X and Y transformations but not
// this one.
const TKvValueTransformation& TKvFunctionSeries::WeightValueTransformation() const {
  return calculation_->mWeightValueTransformation;
}

void TKvFunctionSeries::SetWeightValueTransformation(TKvValueTransformation value) {
  calculation_->mWeightValueTransformation = std::move(value);
  RangesModified();
}

// ---- partners

void TKvFunctionSeries::Notification(TComponent* component, TOperation operation) {
  TKvLineSeries::Notification(component, operation);
  if (operation != TOperation::opRemove || Destroying() || !component) return;
  if (Holds(weight_, component)) {
    weight_ = nullptr;
    // HandOver refreshes this pointer only at the next run, so it is cleared here together with
    // weight_.
    calculation_->Weight = nullptr;
    Recalculate();
  }
}

bool TKvFunctionSeries::UsesVector(const TKvCustomDoubleVector* vector) const {
  // Without the null test a null argument would match a series that has no weight.
  return TKvLineSeries::UsesVector(vector) || (vector && vector == weight_.data());
}

QList<TKvDoubleVector*> TKvFunctionSeries::DataVectors() const {
  QList<TKvDoubleVector*> list = TKvLineSeries::DataVectors();
  // One vector may serve as data and as weight; it is listed once. A weight of another vector
  // class fails the cast and is left out.
  if (auto* w = qobject_cast<TKvDoubleVector*>(weight_.data()); w && !list.contains(w)) list.append(w);
  return list;
}

// A changed value anywhere in the data changes the whole curve.
void TKvFunctionSeries::VectorValuesChanged(TKvCustomDoubleVector*) { SetLastCount(0); }

bool TKvFunctionSeries::AnyOtherSeries() const {
  const TKvAxis* y = YAxis();
  if (!y) return false;
  for (TComponent* c : y->RelatedSeries()) {
    if (qobject_cast<TKvFunctionSeries*>(c)) continue;
    // A related component that is no axis series fails the cast and does not count; neither does a
    // hidden series.
    if (const auto* s = dynamic_cast<const IKvAxisSeries*>(c); s && s->SeriesVisible()) return true;
  }
  return false;
}

// The Y pair can come back reversed, as DBL_MAX and -DBL_MAX. That marks an empty range, for which
// HasYRange is false.
void TKvFunctionSeries::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

// ---- calculation

int TKvFunctionSeries::ValidPointCount() { return PointCount(); }

// The calculation ends are settled first because a coupled display copies them. With an X range of
// 0 to 10, a fixed CalculationStart of 2 and an automatic stop, the calculation covers 2 to 10; a
// coupled display does too, while an uncoupled automatic one covers 0 to 10.
void TKvFunctionSeries::SetLimits() {
  if (autoStart_) calcStart_ = xStart_;
  if (autoStop_) calcStop_ = xStop_;
  if (couple_) {
    displayStart_ = calcStart_;
    displayStop_ = calcStop_;
    return;
  }
  if (displayAutoStart_) displayStart_ = xStart_;
  if (displayAutoStop_) displayStop_ = xStop_;
}

// Must follow SetLimits, which settles calcStart_ and calcStop_. Refilling at each run lets the
// range and weight setters leave the calculation object alone.
void TKvFunctionSeries::HandOver() {
  TKvCalculation& c = *calculation_;
  c.OutliersVisible = OutliersVisible();
  c.XData = XData();
  c.YData = YData();
  c.Weight = weight_.data();
  c.Start = calcStart_;
  c.Stop = calcStop_;
  c.mXValueTransformation = XValueTransformation();
  c.mYValueTransformation = YValueTransformation();
}

void TKvFunctionSeries::SampleColumns(double start, double stop, const std::function<void(double)>& sample) const {
  if (!std::isfinite(start) || !std::isfinite(stop) || stop < start) return;
  // At least one column: an axis not laid out yet still gets the curve's ends.
  const double width = std::max(1.0, std::floor(XAxis() ? double(XAxis()->AxLength()) : 1.0));
  // On a logarithmic axis the columns lie in equal steps of the logarithm: equal steps of X would put
  // nearly every sample into the last decade and draw the lower ones as a few straight chords.
  const bool log = XAxis() && XAxis()->HasLogScaling() && start > 0;
  // From 1 to 1000 over 300 pixels the logarithms run from 0 to 3 in steps of 0.01, so column 100
  // samples X = 10 and column 200 X = 100. Testing start alone is enough for the logarithm, since
  // stop is not below it.
  const double from = log ? std::log10(start) : start, to = log ? std::log10(stop) : stop;
  const double step = (to - from) / width;
  // X from the column index, so a step lost against a huge start still ends after width + 1 samples.
  const int columns = int(width);
  for (int k = 0; k <= columns; ++k) {
    const double at = k == columns ? to : from + k * step;
    if (at > to) break;
    // The ends are passed as given: taking a logarithm and raising 10 to it again can miss them by
    // a rounding error.
    sample(k == 0 ? start : k == columns ? stop : log ? std::pow(10.0, at) : at);
    if (!(step > 0)) break;  // an empty range: one sample
  }
}

void TKvFunctionSeries::RunCalculation() {
  // The method is public and virtual, so the minimum is tested here as well as in Calculate.
  if (count_ < minCount_) return;
  SetLimits();
  HandOver();
  calculation_->Calculate();
  // Starting reversed leaves the range empty when no sample is finite.
  double lo = DBL_MAX, hi = -DBL_MAX;
  SampleColumns(displayStart_, displayStop_, [&](double x) {
    const double y = GetY(x);
    if (!std::isfinite(y)) return;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  });
  // Beside another visible series a clipped curve reports an empty range. A fit that climbs to 400
  // then does not ask the Y axis for that height when the data points lie between 0 and 5; PaintGr
  // cuts off what sticks out.
  if (AnyOtherSeries() && clipYValues_) {
    yStart_ = DBL_MAX;
    yStop_ = -DBL_MAX;
  } else {
    yStart_ = lo;
    yStop_ = hi;
  }
  // Under Calculate the handler runs before failed_, hasCurve_ and lastCount_ are updated, and a
  // std::exception leaving it counts as a failed run.
  if (OnCalculated) OnCalculated(this);
}

void TKvFunctionSeries::Calculate() {
  const TKvCustomDoubleVector* x = XData();
  const TKvCustomDoubleVector* y = YData();
  if (!x || !y) return;
  // A cheap way out before the points are counted. lastCount_ holds valid points, which can be
  // fewer than the vectors' entries, so the second test below is still needed.
  if (lastCount_ >= x->Count() && lastCount_ >= y->Count()) return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_) return;
  // lastCount_ stays as it was, so the next call looks at the data again.
  if (count_ < minCount_) {
    DropCurve();
    return;
  }
  double lo = 0, hi = 0;
  AxisRange(true, lo, hi);
  // A fixed display end outside the data widens the range: with data from 0 to 10 and a
  // DisplayStop of 15, hi becomes 15. Coupled, the display ends are only copies and must not
  // count.
  if (!couple_) {
    if (!displayAutoStart_ && displayStart_ < lo) lo = displayStart_;
    if (!displayAutoStop_ && displayStop_ > hi) hi = displayStop_;
  }
  // Comes before the run because SetLimits reads xStart_ and xStop_.
  StoreRange(xStart_, xStop_, lo, hi, XAxis());
  try {
    RunCalculation();
    failed_ = false;
    hasCurve_ = true;
    if (ObjectsToUpdate().Count() > 0) UpdateCaptions(ObjectsToUpdate());
    if (TKvAxis* axis = YAxis()) axis->RangeModified();
    points_.RecalculatePoints = true;
  } catch (const std::exception& e) {
    failed_ = true;
    points_.LastPointsCount = count_;
    ClearCurvePoints();
    // Rethrowing skips the update of lastCount_, so the next Calculate tries again. With a handler
    // the count is recorded, and the same data is not run again until something changes.
    if (!OnCalculationError) throw;
    OnCalculationError(this, e);
  }
  lastCount_ = count_;
  Invalidate();
}

// Fewer points than a setting now asks for: the curve of the last run is drawn no more and its Y range
// leaves the Y axis. Once only, so that the axis' restart of a clipped curve asks nothing more.
void TKvFunctionSeries::DropCurve() {
  if (!hasCurve_) return;
  // Lowered before RangeModified, so that a call coming back through the axis returns at once.
  hasCurve_ = false;
  ClearCurvePoints();
  points_.RecalculatePoints = true;
  yStart_ = DBL_MAX;
  yStop_ = -DBL_MAX;
  if (TKvAxis* axis = YAxis()) axis->RangeModified();
  Invalidate();
}

// ---- points and painting

void TKvFunctionSeries::ClearCurvePoints() {
  points_.Points.clear();
  points_.PointIndex.clear();
  points_.Breaks.clear();
  points_.PointCount = 0;
  points_.AreaPointCount = 0;
  points_.XAscending = false;
  // A gap left pending from the old curve would otherwise put a break into the new one.
  pendingBreak_ = false;
}

// A break is the index of the first point after a gap. Samples 1, 2, NaN, NaN, 5 store three
// points and the single break 2; gaps before the first or after the last point store none. Both
// axes must exist, which StartCurvePoints checks.
void TKvFunctionSeries::AppendCurvePoint(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    pendingBreak_ = points_.PointCount > 0;
    return;
  }
  if (pendingBreak_) points_.Breaks.push_back(points_.PointCount);
  pendingBreak_ = false;
  points_.Points.push_back(TGPPointF{XAxis()->NumberToWorld(x), YAxis()->NumberToWorld(y)});
  points_.PointIndex.push_back(0);
  ++points_.PointCount;
}

// Called for an empty curve too, so that it is also marked current and not computed again.
void TKvFunctionSeries::FinishCurvePoints() {
  MarkXAscending(points_);
  if (points_.PointCount > 0) CloseAreaPolygon(points_, pointsAxes_, nullptr);
  points_.LastPointsCount = count_;
  points_.RecalculatePoints = false;
}

bool TKvFunctionSeries::StartCurvePoints() {
  ClearCurvePoints();
  if (!XAxis() || !YAxis()) return false;
  // The mapping is kept because FinishCurvePoints closes the area polygon with it.
  pointsAxes_ = TKvSeriesAxes::From(*XAxis(), *YAxis());
  pointsSymbols_ = PointSymbol()->Visible();
  return true;
}

void TKvFunctionSeries::CalculatePoints() {
  if (!StartCurvePoints()) return;
  const TKvAxis* xAxis = XAxis();
  // A display end that is not finite (a stored NaN) gives no curve, as it gives no Y range.
  if (count_ >= minCount_ && !failed_ && std::isfinite(displayStart_) && std::isfinite(displayStop_)) {
    ++conversions_;
    // Only the overlap of axis and display range is sampled, still with one sample per column. A
    // display of 0 to 10 on an axis of 4 to 20 gives 4 to 10; on an axis of 20 to 30 the range
    // runs backwards and yields no points.
    SampleColumns(std::max(xAxis->Start(), displayStart_), std::min(xAxis->Stop(), displayStop_),
                  [this](double x) { AppendCurvePoint(x, GetY(x)); });
  }
  FinishCurvePoints();
}

namespace {

// Restores the clip on every path out of the paint.
class TClipScope {
 public:
  explicit TClipScope(TKvGraphics& g) : g_(g), state_(g.Save()) {}
  ~TClipScope() { g_.Restore(state_); }
  // A copy would restore the same saved state twice.
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TKvGraphics& g_;
  TKvGraphicsState state_;
};

}  // namespace

void TKvFunctionSeries::PaintGr(TKvGraphics& graphics) {
  if (!SeriesVisible()) return;
  const IKvSeriesGraph* g = ReferenceGraph();
  if (!clipYValues_ || !g) {
    TKvLineSeries::PaintGr(graphics);
    return;
  }
  // Built before SetClip so that the saved state does not contain the new clip; it must live until
  // the base class has painted.
  TClipScope scope(graphics);
  graphics.SetClip(g->DrawingArea());
  TKvLineSeries::PaintGr(graphics);
}

TKvPointValues TKvFunctionSeries::PointValues() {
  if (!XAxis()) return TKvLineSeries::PointValues();
  return FunctionPointValues(points_, *XAxis(), [this](double x) { return GetY(x); });
}

int TKvFunctionSeries::FindPoint(int x, int y, float delta) {
  if (points_.RecalculatePoints) return -1;
  // The qualification is needed because the member functions of the same name hide the free one.
  return tyrne::FindPoint(points_, x, y, delta) >= 0 ? 0 : -1;
}

int TKvFunctionSeries::FindPoint(int x, int y) {
  return FindPoint(x, y, PointSymbol()->Visible() ? PointSymbol()->Size() : 1.f);
}

// The lambdas read the fields when asked, so a caption shows the limits of the latest run;
// Calculate updates the captions after each successful one.
void TKvFunctionSeries::RegisterVariables() {
  TKvLineSeries::RegisterVariables();
  RegisterStringVariable(QStringLiteral("Formula"), QStringLiteral("Formula used for calculation"), this,
                         [this] { return GetFormula(); });
  RegisterDoubleVariable(QStringLiteral("CalculationStart"), QStringLiteral("Start value of range used for calculation"),
                         this, [this] { return calcStart_; });
  RegisterDoubleVariable(QStringLiteral("CalculationStop"), QStringLiteral("Stop value of range used for calculation"),
                         this, [this] { return calcStop_; });
  RegisterDoubleVariable(QStringLiteral("DisplayStart"), QStringLiteral("Start value of range used for display of line"),
                         this, [this] { return displayStart_; });
  RegisterDoubleVariable(QStringLiteral("DisplayStop"), QStringLiteral("Stop value of range used for display of line"),
                         this, [this] { return displayStop_; });
}

}  // namespace tyrne
