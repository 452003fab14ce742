// The function series mechanics through the regression series on a stand-in graph: when a run is due,
// the calculation and display ranges, the Y range given to the axis, failures, the setters' undo records,
// the weight vector's lifetime and the sampling of curves.
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMessageHook.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

// Attaches a linear regression, or a small parabola curve, to the fixture's axes and vectors and
// steps it by hand. Data goes into vx and vy, settings go through the setters, and Calculate then
// decides from what changed since the last run whether to run again. OnCalculated raises the runs
// counter, which is how the tests tell a run from a skipped call. CalculatePoints follows
// Calculate, since it turns the finished results into pixel points. The table-driven suites derive
// from this class, so each row starts with a fresh fixture object and a counter of 0.
class FunctionSeries : public SeriesTest {
 protected:
  // A regression "R1" over VX and VY holding these points, counting its runs.
  TKvLinearRegression* Regression(std::initializer_list<double> x, std::initializer_list<double> y) {
    auto* r = Make<TKvLinearRegression>(QStringLiteral("R1"));
    Attach(*r);
    Fill(vx, x);
    Fill(vy, y);
    // Raised by a run that finishes: a run ended by an exception leaves the counter alone, which
    // the test of a failure without a handler relies on.
    r->OnCalculated = [this](QObject*) { ++runs; };
    return r;
  }
  // Tests whose setup already needs a run save this value first and compare the difference.
  int runs = 0;
};

TEST_F(FunctionSeries, BelowItsMinimumNothingRunsAndTheRangesStay) {
  TKvLinearRegression* r = Regression({1}, {2});
  EXPECT_EQ(r->MinCount(), 2);
  const double x0 = r->XStart(), x1 = r->XStop(), y0 = r->YStart(), y1 = r->YStop();
  r->Calculate();
  EXPECT_EQ(runs, 0);
  // 1.0 is the value a result holds before any run. The calculation itself would reset the slope
  // to 0 for a single point, so 1.0 shows that it was not entered at all.
  EXPECT_EQ(r->Slope(), 1.0);
  EXPECT_EQ(r->XStart(), x0);
  EXPECT_EQ(r->XStop(), x1);
  EXPECT_EQ(r->YStart(), y0);
  EXPECT_EQ(r->YStop(), y1);
}

TEST_F(FunctionSeries, ValidPointCountKeepsTheClassMinimum) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 3});
  r->PointSymbol()->SetVisible(true);  // a plain series would take 1 as its minimum now
  // The count is asked for before the minimum is read, so that an effect of the first call on the
  // second would show.
  EXPECT_EQ(r->ValidPointCount(), 3);
  EXPECT_EQ(r->MinCount(), 2);
}

TEST_F(FunctionSeries, RunsOnceForTheSamePointsAndAgainForNewOnesOrChangedValues) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {2, 4, 6});
  r->Calculate();
  r->Calculate();
  EXPECT_EQ(runs, 1);
  EXPECT_DOUBLE_EQ(r->Slope(), 2);
  // With (4, 9) the slope becomes 2.3. Setting that Y to 8 puts all four points back on y = 2x, so
  // the slope of 2 expected below can come only from a run that read the changed value.
  vx->Add(4);
  vy->Add(9);
  r->Calculate();
  EXPECT_EQ(runs, 2);
  vy->SetValue(3, 8);  // a changed value recomputes from the first point
  r->Calculate();
  EXPECT_EQ(runs, 3);
  EXPECT_DOUBLE_EQ(r->Slope(), 2);
  r->SetClipYValues(false);  // a changed setting too
  r->Calculate();
  EXPECT_EQ(runs, 4);
}

TEST_F(FunctionSeries, CalculationStartHoldsOnlyWhileAutoStartIsOff) {
  TKvLinearRegression* r = Regression({1, 2, 3, 4}, {1, 2, 30, 40});
  r->SetCalculationStart(3);
  r->Calculate();
  EXPECT_EQ(r->CalculationStart(), 1);  // the data's X start again
  // The run has replaced the 3 by 1, and switching the flag off keeps that 1, so the start has to
  // be set again. All four points together would give a slope of 14.5.
  r->SetAutoStart(false);
  r->SetCalculationStart(3);
  r->Calculate();
  EXPECT_EQ(r->CalculationStart(), 3);
  EXPECT_DOUBLE_EQ(r->Slope(), 10);  // only (3, 30) and (4, 40)
}

TEST_F(FunctionSeries, CoupledDisplayEqualsTheCalculationRange) {
  TKvLinearRegression* r = Regression({1, 2, 3, 4}, {1, 2, 3, 4});
  // While the display is coupled these two ends have no effect: the run overwrites them with the
  // calculation range, here 1 to 3.
  r->SetDisplayStart(-5);
  r->SetDisplayStop(50);
  r->SetAutoStop(false);
  r->SetCalculationStop(3);
  r->Calculate();
  EXPECT_EQ(r->DisplayStart(), 1);
  EXPECT_EQ(r->DisplayStop(), 3);
  // Uncoupled with fixed display ends, the X range widens to them.
  r->SetCoupleCalculationAndDisplay(false);
  r->SetDisplayAutoStart(false);
  r->SetDisplayAutoStop(false);
  // Set once more because the coupled run left 1 and 3 in the display ends.
  r->SetDisplayStart(-5);
  r->SetDisplayStop(50);
  r->Calculate();
  EXPECT_EQ(r->XStart(), -5);
  EXPECT_EQ(r->XStop(), 50);
  EXPECT_EQ(r->CalculationStop(), 3);
  // The line fitted over X = 1 to 3 is y = x. It is extended to the display ends, so the Y range
  // becomes -5 to 50 although the data reach only from 1 to 4.
  EXPECT_DOUBLE_EQ(r->YStart(), -5);
  EXPECT_DOUBLE_EQ(r->YStop(), 50);
}

TEST_F(FunctionSeries, OnALogarithmicXAxisTheRangeStartsAtTheSmallestPositiveX) {
  xAxis->SetScaling(TKvAxisScaling::Log);
  // The positive X values have the logarithms 0, 1 and 2 against Y = 1, 2 and 3, hence the slope
  // of 1. Were -3 let into the fit, its logarithm would raise an error instead.
  TKvLinearRegression* r = Regression({-3, 1, 10, 100}, {5, 1, 2, 3});
  r->Calculate();
  EXPECT_EQ(r->XStart(), 1);
  EXPECT_EQ(r->CalculationStart(), 1);
  EXPECT_DOUBLE_EQ(r->Slope(), 1);  // -3 lies outside the calculation range
}

TEST_F(FunctionSeries, OnALogarithmicXAxisAZeroXStaysTheStartAndItsLogarithmFails) {
  xAxis->SetScaling(TKvAxisScaling::Log);
  TKvLinearRegression* r = Regression({0, 1, 10}, {5, 1, 2});
  QStringList errors;
  r->OnCalculationError = [&](QObject* sender, const std::exception& e) {
    EXPECT_EQ(sender, r);
    errors << QString::fromUtf8(e.what());
  };
  r->Calculate();
  // Zero is not passed over the way a negative X is. The point at 0 therefore lies inside the
  // range, and the fit fails on lg(0).
  EXPECT_EQ(r->XStart(), 0);
  EXPECT_EQ(errors, QStringList{QStringLiteral("Invalid floating point operation")});
}

TEST_F(FunctionSeries, VisibleOutliersTakePartOutsideTheCalculationRange) {
  TKvLinearRegression* r = Regression({1, 2, 3, 4}, {1, 2, 13, 14});
  r->SetAutoStart(false);
  r->SetCalculationStart(3);
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), 1);
  // No point is marked as an outlier here; the flag alone lets in the points below the start. (3,
  // 13) and (4, 14) give a slope of 1, all four points give 25 / 5 = 5.
  r->SetOutliersVisible(true);
  r->Calculate();
  EXPECT_GT(r->Slope(), 4);
}

TEST_F(FunctionSeries, WithAVisibleOtherSeriesAClippedCurveLeavesTheYRangeToIt) {
  TKvLinearRegression* r = Regression({0, 10}, {0, 20});
  r->Calculate();
  EXPECT_FALSE(r->AnyOtherSeries());
  EXPECT_DOUBLE_EQ(r->YStart(), 0);
  EXPECT_DOUBLE_EQ(r->YStop(), 20);
  auto* points = Make<TKvPointSeries>(QStringLiteral("P1"));
  Attach(*points);
  EXPECT_TRUE(r->AnyOtherSeries());
  // Switching the clipping off and on ends with the setting it had, but each change makes a run
  // due. The data have not changed, so this is what gets the Y range worked out anew beside the
  // second series.
  r->SetClipYValues(false);
  r->SetClipYValues(true);
  r->Calculate();
  // The start above the stop marks an empty range. HasYRange and DataRange have to report it as
  // such, or the axis would be stretched to the largest double.
  EXPECT_EQ(r->YStart(), DBL_MAX);
  EXPECT_EQ(r->YStop(), -DBL_MAX);
  EXPECT_FALSE(r->HasYRange());
  // Both start equal, so the comparison below holds only if DataRange writes its inverted pair
  // into them.
  double lo = 0, hi = 0;
  r->DataRange(false, lo, hi);
  EXPECT_LT(hi, lo);  // the axis skips it
  points->SetVisible(false);
  EXPECT_FALSE(r->AnyOtherSeries());
  auto* twin = Make<TKvLinearRegression>(QStringLiteral("R2"));
  Attach(*twin);
  EXPECT_FALSE(r->AnyOtherSeries());  // function series do not count
}

TEST_F(FunctionSeries, AFailureGoesToItsHandlerOnceAndIsTriedAgainOnlyAfterAChange) {
  xAxis->SetScaling(TKvAxisScaling::Log);
  TKvLinearRegression* r = Regression({0, 1, 2}, {1, 2, 3});
  int failures = 0;
  r->OnCalculationError = [&](QObject*, const std::exception&) { ++failures; };
  r->Calculate();
  // The failed state is remembered: with nothing changed this call neither runs nor reports, so a
  // repaint does not repeat the message.
  r->Calculate();
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(r->CalculationFailed());
  // After a failure there is no curve to draw, so no pixel points may remain.
  r->CalculatePoints();
  EXPECT_EQ(r->PixelPointCount(), 0);
  vx->Add(3);
  vy->Add(4);
  r->Calculate();
  EXPECT_EQ(failures, 2);
  // The automatic start has to go first, otherwise the run would move the start back to the 0 that
  // makes the logarithm fail.
  r->SetAutoStart(false);
  r->SetCalculationStart(1);  // leaves the 0 out: the run succeeds
  r->Calculate();
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(r->CalculationFailed());
  r->CalculatePoints();
  // A regression line needs just its two ends, also on a logarithmic X axis, where the fitted line
  // is straight.
  EXPECT_EQ(r->PixelPointCount(), 2);
}

TEST_F(FunctionSeries, AFailureWithoutAHandlerReachesTheCallerEveryTime) {
  yAxis->SetScaling(TKvAxisScaling::Log);
  TKvLinearRegression* r = Regression({1, 2, 3}, {-1, 2, 3});
  // lg(-1) raises the error. With no handler to take it, Calculate passes it on and the run stays
  // due, so the second call fails in the same way.
  EXPECT_THROW(r->Calculate(), EMathError);
  EXPECT_THROW(r->Calculate(), EMathError);  // not counted as done
  EXPECT_EQ(runs, 0);
}

TEST_F(FunctionSeries, WithoutYDataTheRegressionRunsOverTheIndexer) {
  auto* r = Make<TKvLinearRegression>(QStringLiteral("R1"));
  Attach(*r, false);  // X from the built-in indexer
  Fill(vy, {3, 5, 7});
  // The indexer counts from 0, so the points are (0, 3), (1, 5) and (2, 7), which is y = 3 + 2x.
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), 2);
  EXPECT_DOUBLE_EQ(r->Offset(), 3);
}

// ---- setters

struct TSetterRow {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Must change something from the state the test body sets up, where all automatic ends and the
  // coupling are off; a call that changes nothing makes no undo entry.
  std::function<void(TKvLinearRegression&)> set;
  QStringList comments;  // newest first
  // Whether the next Calculate has to run, given a series that was up to date before the setter.
  bool recalculates;
};

class FunctionSeriesSetters : public FunctionSeries, public ::testing::WithParamInterface<TSetterRow> {};

TEST_P(FunctionSeriesSetters, RecordOneUndoEntryAndForceARunAsDocumented) {
  const TSetterRow& row = GetParam();
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 3});
  r->SetAutoStart(false);  // so that switching it on is a change
  r->SetAutoStop(false);
  r->SetDisplayAutoStart(false);
  r->SetDisplayAutoStop(false);
  r->SetCoupleCalculationAndDisplay(false);
  // Uses up the run that the setup made due, so the difference taken below belongs to the row's
  // setter alone. It also leaves the X range at 1 to 3, against which the display rows are chosen.
  r->Calculate();
  const int before = runs;
  const int records = undo->UndoCount();
  row.set(*r);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_EQ(undo->UndoList().value(0), row.comments.value(0));
  r->Calculate();
  EXPECT_EQ(runs - before, row.recalculates ? 1 : 0);
  // With the automatic ends off, the run in between has not overwritten the value. The setter
  // therefore meets an equal one and must not add a second entry.
  row.set(*r);  // the same value again
  EXPECT_EQ(undo->UndoCount(), records + 1);
  undo->Undo();
  EXPECT_TRUE(undo->CanRedo());
}

// The display rows depend on the range of the run before, X = 1 to 3. An end at 2 lies inside and
// needs no new run; -2 and 9 lie outside, so the range has to widen and a run is due.
const TSetterRow kSetterRows[] = {
    {"AutoStartOn", [](TKvLinearRegression& r) { r.SetAutoStart(true); }, {"Function series calculation start auto"}, true},
    {"AutoStopOn", [](TKvLinearRegression& r) { r.SetAutoStop(true); }, {"Function series calculation stop auto"}, true},
    {"DisplayAutoStartOn", [](TKvLinearRegression& r) { r.SetDisplayAutoStart(true); },
     {"Function series display start auto"}, true},
    {"DisplayAutoStopOn", [](TKvLinearRegression& r) { r.SetDisplayAutoStop(true); },
     {"Function series display stop auto"}, true},
    {"Couple", [](TKvLinearRegression& r) { r.SetCoupleCalculationAndDisplay(true); },
     {"Function series couple calculation and display"}, true},
    {"Clip", [](TKvLinearRegression& r) { r.SetClipYValues(false); }, {"Function series clip Y-values"}, true},
    {"CalculationStart", [](TKvLinearRegression& r) { r.SetCalculationStart(0.5); }, {"Function series calculation start"}, true},
    {"CalculationStop", [](TKvLinearRegression& r) { r.SetCalculationStop(2.5); }, {"Function series calculation stop"}, true},
    {"DisplayStartInside", [](TKvLinearRegression& r) { r.SetDisplayStart(2); }, {"Function series display start"}, false},
    {"DisplayStartBelow", [](TKvLinearRegression& r) { r.SetDisplayStart(-2); }, {"Function series display start"}, true},
    {"DisplayStopInside", [](TKvLinearRegression& r) { r.SetDisplayStop(2); }, {"Function series display stop"}, false},
    {"DisplayStopAbove", [](TKvLinearRegression& r) { r.SetDisplayStop(9); }, {"Function series display stop"}, true},
    {"FixedOffset", [](TKvLinearRegression& r) { r.SetFixedOffset(true); }, {"Linear regression fixed offset"}, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, FunctionSeriesSetters, ::testing::ValuesIn(kSetterRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FunctionSeries, SwitchingAnAutomaticEndOnIsUndoneWithTheValueItReplaced) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 3});
  r->SetAutoStart(false);
  r->SetCalculationStart(2.5);
  // The run after this overwrites 2.5 with the data's start, 1. The old number then survives only
  // in the undo record, which must hold it together with the flag; a record of the flag alone
  // would bring back a start of 1.
  r->SetAutoStart(true);
  r->Calculate();
  EXPECT_EQ(r->CalculationStart(), 1);
  undo->Undo();
  EXPECT_FALSE(r->AutoStart());
  EXPECT_EQ(r->CalculationStart(), 2.5);
  // Switching it off records the flag alone and asks for no run.
  r->SetAutoStart(true);
  // Spends the run made due by switching the flag on, so that the count taken next shows what
  // switching it off does.
  r->Calculate();
  const int before = runs, records = undo->UndoCount();
  r->SetAutoStart(false);
  r->Calculate();
  EXPECT_EQ(runs, before);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_EQ(r->CalculationStart(), 1);
}

TEST_F(FunctionSeries, TheOffsetIsRecordedOnlyWhileItIsFixed) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {3, 4, 5});
  const int records = undo->UndoCount();
  r->SetOffset(2);
  EXPECT_EQ(undo->UndoCount(), records);
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Offset(), 2);  // the fit, not the value set
  r->SetFixedOffset(true);
  // Fixing the offset makes an undo entry of its own, so the newest one is checked to be that of
  // the offset.
  r->SetOffset(1);
  EXPECT_EQ(undo->UndoList().value(0), QStringLiteral("Linear regression offset"));
  // Only the slope is fitted now: the sum of x(y - 1) over the sum of x squared, 20 / 14. The
  // offset is not computed, so it is compared exactly and its error is 0.
  r->Calculate();
  EXPECT_EQ(r->Offset(), 1);
  EXPECT_EQ(r->DeltaOffset(), 0);
}

// ---- weight

TEST_F(FunctionSeries, AWeightVectorWeighsAndIsDroppedWhenFreed) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 10});
  // Made with new because the test frees it while the series still refers to it.
  auto* w = new TKvDoubleVector(graph);
  w->SetName(QStringLiteral("VW"));
  Fill(w, {1, 1, 0});  // the last point weighs nothing
  r->SetWeight(w);
  EXPECT_EQ(undo->UndoList().value(0), QStringLiteral("Function series weight"));
  EXPECT_TRUE(r->DataVectors().contains(w));
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), 1);
  delete w;
  EXPECT_EQ(r->Weight(), nullptr);
  // The calculation holds a pointer of its own. Clearing the series' pointer alone would let the
  // next run read freed memory.
  EXPECT_EQ(r->Calculation().Weight, nullptr);
  r->Calculate();  // the freed vector forced a run, without it
  EXPECT_GT(r->Slope(), 4);
}

// The weights change after a run, the points staying (1, 1), (2, 2), (3, 10): the line follows them
// as it follows changed data.
struct TWeightChangeRow {
  const char* name;
  // May be shorter than the three points; a point without a weight takes no part.
  std::vector<double> weights;
  double slopeBefore;
  std::function<void(TKvDoubleVector&)> change;
  double slopeAfter;
};

// GoogleTest finds this through the row's namespace and prints the name in a failure, instead of
// the bytes of the struct.
void PrintTo(const TWeightChangeRow& row, std::ostream* os) { *os << row.name; }

class FunctionSeriesWeightChange : public FunctionSeries, public ::testing::WithParamInterface<TWeightChangeRow> {};

TEST_P(FunctionSeriesWeightChange, RunsAgainOverTheNewWeights) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 10});
  auto* w = new TKvDoubleVector(graph);
  for (double v : GetParam().weights) w->Add(v);
  r->SetWeight(w);
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), GetParam().slopeBefore);
  // X and Y stay untouched here, so a run can become due only through the weight vector's own
  // change.
  GetParam().change(*w);
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), GetParam().slopeAfter);
}

// The rows move between two slopes. With all three points weighing 1 it is 9 / 2 = 4.5; without
// (3, 10), whether its weight is 0 or not yet written, it is 2 - 1 = 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionSeriesWeightChange,
    ::testing::Values(TWeightChangeRow{"AWeightSetToZero", {1, 1, 1}, 4.5, [](TKvDoubleVector& w) { w.SetValue(2, 0); }, 1},
                      // The newest point waits for its weight, written after its X and Y.
                      TWeightChangeRow{"TheLastWeightWrittenLast", {1, 1}, 1, [](TKvDoubleVector& w) { w.Add(1); }, 4.5},
                      TWeightChangeRow{"AllWeightsReplaced", {1, 1, 1}, 4.5,
                                       [](TKvDoubleVector& w) { w.SetInternalArray({1, 1, 0}); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FunctionSeries, AWeightVectorReplacedIsHeardNoMore) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 10});
  auto* first = new TKvDoubleVector(graph);
  auto* second = new TKvDoubleVector(graph);
  Fill(first, {1, 1, 1});
  Fill(second, {1, 1, 0});
  r->SetWeight(first);
  r->SetWeight(second);
  r->Calculate();
  EXPECT_EQ(runs, 1);
  // The slope would be 1 after a needless run as well, so it is the run count that shows whether
  // the series still listens to the first vector.
  first->SetValue(2, 5);
  r->Calculate();
  EXPECT_EQ(runs, 1);
  EXPECT_DOUBLE_EQ(r->Slope(), 1);
}

TEST_F(FunctionSeries, AWeightTransformationLivesInTheCalculation) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {1, 2, 10});
  auto* w = new TKvDoubleVector(graph);
  Fill(w, {1, 1, 1});
  r->SetWeight(w);
  // Index 2 is the point (3, 10). Weighing it 0 brings the slope from 4.5 to 1, which shows that
  // the run reads its weights through this function.
  r->SetWeightValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return e.Index == 2 ? 0.0 : e.Value; });
  EXPECT_TRUE(bool(r->Calculation().mWeightValueTransformation));
  r->Calculate();
  EXPECT_DOUBLE_EQ(r->Slope(), 1);
}

// ---- the curve

TEST_F(FunctionSeries, AnAxisRangeModificationRestartsAClippedCurveWithoutOtherSeries) {
  TKvLinearRegression* r = Regression({0, 10}, {0, 20});
  auto* points = Make<TKvPointSeries>(QStringLiteral("P1"));
  Attach(*points);
  r->Calculate();
  EXPECT_FALSE(r->HasYRange());
  points->SetVisible(false);  // the point series leaves the axis alone with the curve
  const int before = runs;
  // Tells the curve that the axis range has changed. Now that it is alone on the axis, it has to
  // run again to supply the Y range that it left to the points before.
  yAxis->RangeModified();
  r->Calculate();
  EXPECT_EQ(runs, before + 1);
  EXPECT_TRUE(r->HasYRange());
}

// A curve of the base's sampling: y = x^2 over a plain calculation, counting its evaluations.
class TParabola : public TKvFunctionSeries {
 public:
  explicit TParabola(TComponent* owner) : TKvFunctionSeries(owner, std::make_unique<TKvCalculation>()) {}
  QString GetFormula() const override { return QStringLiteral("Y=X^2"); }
  double GetY(double x) override {
    // Counted before the hole is tested, so a sample that gives NaN counts as well. Both Calculate
    // and CalculatePoints may evaluate, which is why the sampling test reads the counter between
    // the two.
    ++evaluations;
    return x == 3 ? NAN : x * x;  // one hole
  }
  int evaluations = 0;
};

struct TSamplingRow {
  const char* name;
  // Used as fixed display ends; NaN and a start above the stop are allowed on purpose.
  double start, stop;
  float axisLength;
  int points;  // one per pixel column and one more, within the range
};

class FunctionSeriesSampling : public FunctionSeries, public ::testing::WithParamInterface<TSamplingRow> {};

TEST_P(FunctionSeriesSampling, TakesOneValuePerColumnAndEndsForEveryRange) {
  const TSamplingRow& row = GetParam();
  auto* c = Make<TParabola>(QStringLiteral("C1"));
  Attach(*c);
  Fill(vx, {1, 2});
  Fill(vy, {1, 2});
  xAxis->SetAxGeometry(0, 0, row.axisLength);
  // The comparison is false for NaN and for a backwards range, so the axis keeps its own range
  // there. One unit of margin on each side gives the axis a width even when start and stop are
  // equal.
  if (row.start <= row.stop) xAxis->SetStartStop(row.start - 1, row.stop + 1);
  c->SetCoupleCalculationAndDisplay(false);
  c->SetDisplayAutoStart(false);
  c->SetDisplayAutoStop(false);
  c->SetDisplayStart(row.start);
  c->SetDisplayStop(row.stop);
  c->Calculate();  // the Y range runs over the same samples
  EXPECT_EQ(c->evaluations, row.points);
  c->CalculatePoints();
  EXPECT_EQ(c->PixelPointCount(), row.points);
  for (int k = 0; k < c->PixelPointCount(); ++k) {
    EXPECT_TRUE(std::isfinite(c->Points().Points[size_t(k)].X));
    EXPECT_TRUE(std::isfinite(c->Points().Points[size_t(k)].Y));
  }
}

// Four pixels over 0 to 2 take 5 samples, 0.5 apart. At 1e15 neighbouring doubles lie 0.125 apart
// while the step is 2 / 400 = 0.005; adding it to X would change nothing and a loop waiting for
// the stop would not end. The samples have to be counted instead, which gives 401.
INSTANTIATE_TEST_SUITE_P(
    Rows, FunctionSeriesSampling,
    ::testing::Values(TSamplingRow{"NaNStart", NAN, 2, 400, 0}, TSamplingRow{"Backwards", 5, 1, 400, 0},
                      TSamplingRow{"ZeroWidthAxis", 0, 2, 0, 2}, TSamplingRow{"EmptyRange", 1, 1, 400, 1},
                      TSamplingRow{"StepLostAtHugeX", 1e15, 1e15 + 2, 400, 401},
                      TSamplingRow{"Plain", 0, 2, 4, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FunctionSeries, AValueThatIsNotFiniteIsAGapInTheCurve) {
  auto* c = Make<TParabola>(QStringLiteral("C1"));
  Attach(*c);
  Fill(vx, {0, 6});
  Fill(vy, {1, 2});
  // Six pixels over 0 to 6 make the step exactly 1, so a sample falls on x = 3, where the curve
  // has its hole.
  xAxis->SetAxGeometry(0, 0, 6);
  xAxis->SetStartStop(0, 6);
  c->Calculate();
  EXPECT_EQ(c->YStart(), 0);
  // The Y range is that of the curve, 0 to 6 squared, and not that of vy; the NaN at 3 must not
  // spoil it.
  EXPECT_EQ(c->YStop(), 36);
  c->CalculatePoints();
  ASSERT_EQ(c->PixelPointCount(), 6);  // 0, 1, 2, 4, 5, 6: no point at 3
  // A break is the index of the first point after the gap: index 3 is x = 4. The points at 2 and 4
  // are thus not joined, those at 4 and 5 are.
  EXPECT_EQ(c->Points().Breaks, std::vector<int>{3});
  EXPECT_FALSE(c->Points().JoinsNext(2));
  EXPECT_TRUE(c->Points().JoinsNext(3));
}

TEST_F(FunctionSeries, AllXEqualDrawsNothingAndGivesNoYRange) {
  TKvLinearRegression* r = Regression({2, 2, 2}, {1, 2, 3});
  r->Calculate();
  // The largest double stands for a vertical line. The run ends normally, so everything that draws
  // or scales has to ask HasLine before using the slope.
  EXPECT_EQ(r->Slope(), DBL_MAX);
  EXPECT_FALSE(r->HasLine());
  EXPECT_FALSE(r->HasYRange());
  r->CalculatePoints();
  EXPECT_EQ(r->PixelPointCount(), 0);
}

TEST_F(FunctionSeries, AHitOnTheLineGivesNoDataIndex) {
  xAxis->SetStartStop(0, 10);
  yAxis->SetStartStop(0, 10);
  TKvLinearRegression* r = Regression({0, 10}, {0, 10});
  EXPECT_EQ(r->FindPoint(0, 0, 3), -1);  // the points are stale
  r->Calculate();
  r->CalculatePoints();
  // Ends the test here if the line has no points, since the next line reads the first of them.
  ASSERT_EQ(r->PixelPointCount(), 2);
  const TGPPointF p = r->Points().Points[0];
  // Two pixels off in both directions is within the tolerance of 3 and answers 0; twenty pixels to
  // the side at the same height is off the rising line and answers -1.
  EXPECT_EQ(r->FindPoint(int(p.X) + 2, int(p.Y) - 2, 3), 0);
  EXPECT_EQ(r->FindPoint(int(p.X) + 20, int(p.Y), 3), -1);
  EXPECT_TRUE(r->IsFunctionSeries());
}

// ---- logarithmic axes

struct TLogRow {
  const char* name;
  bool xLog, yLog;
  const char* formula;
};

class RegressionOnLogAxes : public FunctionSeries, public ::testing::WithParamInterface<TLogRow> {};

TEST_P(RegressionOnLogAxes, FitsTheLineInTheLogarithmicPlane) {
  const TLogRow& row = GetParam();
  if (row.xLog) xAxis->SetScaling(TKvAxisScaling::Log);
  if (row.yLog) yAxis->SetScaling(TKvAxisScaling::Log);
  // y = 10 x^2, which is lg y = 1 + 2 lg x.
  TKvLinearRegression* r = Regression({1, 2, 5, 10}, {10, 40, 250, 1000});
  r->Calculate();
  EXPECT_EQ(r->GetFormula(), QLatin1String(row.formula));
  // Only with both axes logarithmic do these points lie on a line, so only there are exact results
  // known. GetY has to turn the fitted logarithm back: at X = 3 it is 10 * 9 = 90.
  if (row.xLog && row.yLog) {
    EXPECT_NEAR(r->Slope(), 2, 1e-12);
    EXPECT_NEAR(r->Offset(), 1, 1e-12);
    EXPECT_NEAR(r->GetY(3), 90, 1e-9);
  }
  if (row.xLog) {
    EXPECT_THROW(r->GetY(0), EMathError);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RegressionOnLogAxes,
                         ::testing::Values(TLogRow{"Linear", false, false, "Y=a+b(X)"},
                                           TLogRow{"LogX", true, false, "Y=a+b(lg(X))"},
                                           TLogRow{"LogY", false, true, "lg(Y)=a+b(X)"},
                                           TLogRow{"LogLog", true, true, "lg(Y)=a+b(lg(X))"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FunctionSeries, ALogYAxisThatTurnsLinearIsSetBackWithOneMessageAndTheXAxisSilently) {
  QStringList messages;
  const TKvMessageHandler old = SetKvMessageHandler([&](const QString& text) { messages << text; });
  xAxis->SetScaling(TKvAxisScaling::Log);
  yAxis->SetScaling(TKvAxisScaling::LogEE);
  xAxis->SetLogToNormalScalingLevel(3);
  yAxis->SetLogToNormalScalingLevel(3);
  TKvLinearRegression* r = Regression({1, 2, 5, 10}, {10, 40, 250, 1000});
  r->Calculate();
  // A new point makes a second run due. The first has already set both levels to 0, so no further
  // message may come.
  vx->Add(20);
  vy->Add(4000);
  r->Calculate();
  // Put back before the checks: the handler writes into a local list and must not outlive this
  // test.
  SetKvMessageHandler(old);
  EXPECT_EQ(messages, QStringList{QStringLiteral(
                          "Log Y-Axis with regression and LogToNormalScalingLevel>0 not possible\rSetting to 0")});
  EXPECT_EQ(xAxis->LogToNormalScalingLevel(), 0);
  EXPECT_EQ(yAxis->LogToNormalScalingLevel(), 0);
}

TEST(KvMessageHook, WithoutAHandlerTheMessageIsLogged) {
  TLogCapture log;
  // The carriage return that separates lines in a message becomes a space, so the log entry stays
  // on one line.
  KvShowMessage(QStringLiteral("first line\rsecond line"));
  EXPECT_EQ(log.Count(QStringLiteral("Graph message: first line second line")), 1);
}

// ---- variables

TEST_F(FunctionSeries, TheSeriesRegistersItsFormulaRangesAndResults) {
  TKvLinearRegression* r = Regression({1, 2, 3}, {3, 5, 7});
  r->Calculate();
  // The name is built from the form, the graph, the series and the quantity, joined by dots.
  const TKvStringGetterRec* formula = FindStringVariable(GlobalStringVariables(), QStringLiteral("F1.G1.R1.Formula"));
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->AGetter(), QStringLiteral("Y=a+b(X)"));
  for (const char* name : {"CalculationStart", "CalculationStop", "DisplayStart", "DisplayStop", "Offset", "Slope",
                           "DeltaSlope", "DeltaOffset", "AverageX", "AverageY", "VarianceX", "VarianceY",
                           "Probability", "Correlation", "SumOfResiduals"})
    EXPECT_NE(FindDoubleVariable(GlobalDoubleVariables(), "F1.G1.R1." + QLatin1String(name)), nullptr) << name;
  // The getter gives the current result: Y = 3, 5, 7 over X = 1, 2, 3 rises by 2 per step.
  EXPECT_EQ(FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.R1.Slope"))->AGetter(), 2);
  EXPECT_EQ(FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.R1.CalculationStop"))->AGetter(), 3);
}

}  // namespace
}  // namespace tyrne::test
