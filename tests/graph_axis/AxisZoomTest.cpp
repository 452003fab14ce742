/*
 * Checks how a TKvAxis chooses the range it shows, from its zoom history and from the data of its
 * related series. A series reports its span through DataRange; RangeModified marks an update as
 * pending and GetNewRanges carries it out according to the end modes, clearing the mark. Zooming
 * takes precedence: at a later zoom stage, data changes leave the range alone. The tests use small
 * stand-alone series classes with fixed answers, and where loading or layout matters, a recording
 * parent whose flags they switch. End rounding is turned off where computed ends are compared, so
 * that the ends are the unrounded ones.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graph/foundations/KvDoubleVector.h"
#include "tests/graph_axis/AxisFixture.h"

namespace tyrne::test {
namespace {

using TRanges = std::vector<std::pair<double, double>>;

// Joins the two parallel vectors of starts and stops into pairs, oldest stage first, so that a
// whole history can be compared at once.
TRanges History(const TKvAxis& axis) {
  TRanges h;
  for (int i = 0; i < axis.ZoomBufferSize(); ++i) h.emplace_back(axis.ZoomStarts().Value(i), axis.ZoomStops().Value(i));
  return h;
}

// A series with a fixed data range along its axis.
class TRangeSeries : public TComponent, public IKvAxisSeries {
 public:
  TRangeSeries(double lo, double hi, bool visible = true) : lo_(lo), hi_(hi), visible_(visible) {}
  // The series offers no single values, so the axis can learn its extent only from DataRange.
  int AxisValueCount(bool) const override { return 0; }
  bool AxisValue(bool, int, double&) const override { return false; }
  QList<TKvDoubleVector*> SpreadVectors() const override { return {}; }
  bool SeriesVisible() const override { return visible_; }
  // Returns the ends as given: a start above the stop, as in (1, 0), stands for a series without
  // data, and either end may be NaN or infinite.
  void DataRange(bool, double& start, double& stop) const override { start = lo_, stop = hi_; }
  // Changes the data without telling the axis; the new span counts only after RangeModified and
  // GetNewRanges.
  void Set(double lo, double hi) { lo_ = lo, hi_ = hi; }

 private:
  double lo_, hi_;
  bool visible_;
};

TEST(AxisZoom, HistoryStepsBackAndForthWithWrapAround) {
  TKvAxis axis;
  // With an empty history both calls must leave the stage and the range as they are.
  axis.ZoomBack();
  axis.RedoZoom();
  EXPECT_EQ(axis.ZoomStage(), 0);
  EXPECT_FALSE(axis.CanZoomBack());
  EXPECT_EQ(axis.ScrollStop(), 10);

  axis.ZoomIn(2, 5);
  // The first zoom records two stages, the range being left and the new one, so that going back
  // has somewhere to return to.
  EXPECT_EQ(History(axis), TRanges({{0, 10}, {2, 5}}));
  EXPECT_EQ(axis.ZoomStage(), 1);
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(2.0, 5.0));
  EXPECT_EQ(std::pair(axis.LastStart(), axis.LastStop()), std::pair(2.0, 5.0));
  // The scroll range stays at the first stage, 0 to 10, while the axis shows 2 to 5.
  EXPECT_EQ(std::pair(axis.ScrollStart(), axis.ScrollStop()), std::pair(0.0, 10.0));
  struct Step {
    bool back;
    int stage;
    double start, stop;
  };
  // With two stages each direction wraps: back from stage 0 lands on 1, and redo from stage 1
  // lands on 0.
  const Step steps[] = {{true, 0, 0, 10}, {true, 1, 2, 5}, {false, 0, 0, 10}, {false, 1, 2, 5}};
  for (const Step& s : steps) {
    s.back ? axis.ZoomBack() : axis.RedoZoom();
    EXPECT_EQ(axis.ZoomStage(), s.stage);
    EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(s.start, s.stop));
    EXPECT_EQ(std::pair(axis.LastStart(), axis.LastStop()), std::pair(s.start, s.stop));
  }
}

TEST(AxisZoom, ZoomingFromAnEarlierStageDropsTheStagesAhead) {
  TKvAxis axis;
  axis.ZoomIn(2, 5);
  axis.ZoomIn(2.5, 4);
  axis.ZoomToStage(0);
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(0.0, 10.0));
  axis.ZoomIn(3, 4);
  // Both 2..5 and 2.5..4 lay ahead of stage 0, so both are gone and the new zoom takes stage 1.
  EXPECT_EQ(History(axis), TRanges({{0, 10}, {3, 4}}));
  EXPECT_EQ(axis.ZoomStarts().Count(), axis.ZoomStops().Count());
  EXPECT_EQ(axis.ZoomStage(), 1);

  for (int stage : {2, -1, 100}) {  // beyond the history, or negative: nothing
    axis.ZoomToStage(stage);
    EXPECT_EQ(axis.ZoomStage(), 1);
    EXPECT_EQ(axis.Start(), 3);
  }
  // Clearing forgets the stages but does not return to the first one: the axis keeps showing 3 to
  // 4, which now also bounds scrolling.
  axis.ZoomClearBuffer();
  EXPECT_EQ(axis.ZoomBufferSize(), 0);
  EXPECT_EQ(axis.ZoomStage(), 0);
  EXPECT_EQ(axis.ScrollStart(), 3);  // the range shown
}

// The data range taken up by the end modes (ends not rounded).
TEST(AxisRanges, EndModesTakeTheDataRange) {
  using E = TKvAxisEnd;
  struct Case {
    E startEnd, stopEnd;
    double start, stop;  // set before
    double lo, hi;       // data
    double wantStart, wantStop;
  };
  // AutoRange takes the data end, Fixed keeps the set one, and FirstSet keeps the set one unless
  // the data go beyond it. A FirstSet start of -1 stays for data from 2 but becomes -3 for data
  // from -3.
  const Case cases[] = {
      {E::AutoRange, E::AutoRange, 0, 10, 2, 7, 2, 7},
      {E::FirstSet, E::AutoRange, -1, 10, 2, 7, -1, 7},
      {E::FirstSet, E::AutoRange, -1, 10, -3, 7, -3, 7},
      {E::Fixed, E::FirstSet, 1, 10, -3, 7, 1, 10},
      {E::Fixed, E::FirstSet, 1, 10, -3, 17, 1, 17},
      {E::AutoRange, E::Fixed, 1, 10, -3, 17, -3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.startEnd) << int(c.stopEnd) << " " << c.lo << ".." << c.hi);
    TKvAxis axis;
    axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
    axis.SetStartEnd(c.startEnd);
    axis.SetStopEnd(c.stopEnd);
    axis.SetStart(c.start);
    axis.SetStop(c.stop);
    TRangeSeries s(c.lo, c.hi);
    axis.AddRelatedSeries(&s);
    axis.RangeModified();
    EXPECT_TRUE(axis.RedoRange());
    axis.GetNewRanges();
    EXPECT_FALSE(axis.RedoRange());
    EXPECT_DOUBLE_EQ(axis.Start(), c.wantStart);
    EXPECT_DOUBLE_EQ(axis.Stop(), c.wantStop);
    EXPECT_DOUBLE_EQ(axis.LastStop(), c.wantStop);
    // The data range is recorded whole, even where an end mode keeps it from being used.
    EXPECT_EQ(std::pair(axis.ValuesStart(), axis.ValuesStop()), std::pair(c.lo, c.hi));
  }
}

TEST(AxisRanges, SeriesWithoutDataNonFiniteEndsAndHiddenSeries) {
  TKvAxis axis;
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  axis.SetStart(-2);
  axis.SetStop(3);
  // SetStart and SetStop define the initial range, while this changes only the current one;
  // without the difference the check below could not tell which of them is restored.
  axis.SetStartStop(0, 1);  // not the initial range
  TRangeSeries empty(1, 0), hidden(-100, 100, false);
  axis.AddRelatedSeries(&empty);
  axis.AddRelatedSeries(&hidden);
  axis.RangeModified();
  axis.GetNewRanges();
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(-2.0, 3.0));  // the initial range

  TRangeSeries nanStart(kNaN, 5), infStop(1, kInf);
  axis.AddRelatedSeries(&nanStart);
  axis.AddRelatedSeries(&infStop);
  axis.RangeModified();
  axis.GetNewRanges();
  // Each end is judged by itself: (NaN, 5) still supplies the stop and (1, infinity) the start.
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(1.0, 5.0));

  // Nothing happens without a pending update.
  nanStart.Set(-50, 50);
  axis.GetNewRanges();
  EXPECT_EQ(axis.Start(), 1);
}

TEST(AxisRanges, MovingSlitAdvancesByWholeIncrements) {
  struct Case {
    double width, increment;
    double lo, hi;
    double wantStart, wantStop;
  };
  // The window starts at the default range 0 to 10 and moves in whole steps until it covers the
  // data. For data up to 23 the stop goes 10, 15, 20, 25, giving 15 to 25. For data from 25 to 30
  // the window would be 20 to 30, but the data begin inside it, so the start falls back to 0.
  const Case cases[] = {
      {10, 5, 0, 23, 15, 25},
      {10, 5, 0, 9, 0, 10},
      {10, 5, 0, 25, 15, 25},      // exactly on a step
      {10, 5, 12, 30, 20, 30},
      {10, 5, 25, 30, 0, 30},  // data start inside the window: the initial start
      {10, 0, 0, 11, 10.0 / 3, 10 + 10.0 / 3},   // no increment: a third of the width
      {10, 20, 0, 11, 10.0 / 3, 10 + 10.0 / 3},  // wider than the window: a third of the width
      {0, 0, 0, 11, 10.0 / 3, 10 + 10.0 / 3},    // no width: the initial range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "/" << c.increment << " to " << c.hi);
    TKvAxis axis;
    axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
    axis.SetStopEnd(TKvAxisEnd::MovingSlit);
    // Choosing the moving window for the stop also sets the start mode to Fixed, without a call of
    // its own.
    EXPECT_EQ(axis.StartEnd(), TKvAxisEnd::Fixed);
    axis.SetMovingSlitWidth(c.width);
    axis.SetMovingSlitIncrement(c.increment);
    TRangeSeries s(c.lo, c.hi);
    axis.AddRelatedSeries(&s);
    axis.RangeModified();
    axis.GetNewRanges();
    EXPECT_NEAR(axis.Start(), c.wantStart, 1e-12);
    EXPECT_NEAR(axis.Stop(), c.wantStop, 1e-12);
  }
}

// A one-second window over data years ahead is found at once, on the step grid.
TEST(AxisRanges, MovingSlitFarAheadTakesOneStep) {
  TKvAxis axis;
  axis.SetScaling(TKvAxisScaling::DateTime);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  axis.SetStart(45000);
  axis.SetStop(45000 + 1.0 / 86400);
  axis.SetStopEnd(TKvAxisEnd::MovingSlit);
  axis.SetMovingSlitWidth(1.0 / 86400);
  // The step is a tenth of a second and the data end about 1000 days ahead, some 864 million
  // steps, so the shift has to be computed rather than walked.
  axis.SetMovingSlitIncrement(1.0 / 864000);
  TRangeSeries s(45000, 46000.123);
  axis.AddRelatedSeries(&s);
  axis.RangeModified();
  axis.GetNewRanges();
  EXPECT_GE(axis.Stop(), 46000.123 - 1e-9);
  // Together with the check above this places the stop less than one step beyond the data end.
  EXPECT_LT(axis.Stop() - 1.0 / 864000, 46000.123);
  EXPECT_NEAR(axis.Stop() - axis.Start(), 1.0 / 86400, 1e-9);
}

TEST(AxisRanges, DataChangesIgnoredWhileZoomedLoadingOrAlone) {
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  TRangeSeries s(2, 7);
  axis.AddRelatedSeries(&s);
  axis.ZoomIn(1, 2);
  axis.RangeModified();
  // While zoomed in, the change is not even marked as pending, so GetNewRanges has nothing to do
  // and the history survives.
  EXPECT_FALSE(axis.RedoRange());
  axis.GetNewRanges();
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(1.0, 2.0));
  EXPECT_EQ(axis.ZoomBufferSize(), 2);

  axis.ZoomToStage(0);
  // Stage 0 counts as not zoomed although the history still holds two stages.
  axis.RangeModified();  // takes effect now, and restarts the scroll range
  EXPECT_EQ(axis.ZoomBufferSize(), 0);
  axis.GetNewRanges();
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(2.0, 7.0));

  parent.loading = true;
  s.Set(-5, 5);
  axis.RangeModified();
  EXPECT_FALSE(axis.RedoRange());

  TKvAxis alone;
  // Cleared first so that the flag read at the end can only come from RangeModified.
  alone.SetNeedsRecalculate(false);
  alone.RangeModified();  // no related series: only laid out again
  EXPECT_FALSE(alone.RedoRange());
  EXPECT_TRUE(alone.NeedsRecalculate());
}

// A function series whose answers are fixed by three flags; resets counts how often the axis
// restarted its statistics.
class TFunctionSeries : public TRangeSeries {
 public:
  TFunctionSeries(bool clips, bool hasY, bool others) : TRangeSeries(0, 1), clips_(clips), hasY_(hasY), others_(others) {}
  bool IsFunctionSeries() const override { return true; }
  bool ClipsYValues() const override { return clips_; }
  bool HasYRange() const override { return hasY_; }
  bool AnyOtherSeries() const override { return others_; }
  void ResetStatistics() override { ++resets; }
  int resets = 0;

 private:
  bool clips_, hasY_, others_;
};

// The first function series that clips to an empty Y range of its own starts its statistics again; the
// look stops at a series that does not clip or has its range.
TEST(AxisRanges, FunctionSeriesStatisticsRestart) {
  TKvAxis axis;
  // The first series qualifies except that other series share the axis, so it is passed over
  // without ending the search. The second is reset, and the third, though equal to it, is left
  // alone.
  TFunctionSeries shared(true, false, true), own(true, false, false), after(true, false, false);
  axis.AddRelatedSeries(&shared);
  axis.AddRelatedSeries(&own);
  axis.AddRelatedSeries(&after);
  axis.RangeModified();
  EXPECT_EQ(shared.resets, 0);
  EXPECT_EQ(own.resets, 1);
  EXPECT_EQ(after.resets, 0);

  TKvAxis other;
  // The first series does not clip, which ends the search before the second, although that one
  // would qualify.
  TFunctionSeries plain(false, false, false), later(true, false, false);
  other.AddRelatedSeries(&plain);
  other.AddRelatedSeries(&later);
  other.RangeModified();
  EXPECT_EQ(later.resets, 0);
}

// A resize lays the axis out again, unless the graph is laying itself out.
TEST(AxisRanges, CheckResizeWaitsForTheLayout) {
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetStartStop(2, 8);
  axis.SetNeedsRecalculate(false);
  // During the parent's layout CheckResize must do nothing; once the flag is off, the same call
  // requests a new layout and keeps the range 2 to 8.
  parent.layout = true;
  axis.CheckResize();
  EXPECT_FALSE(axis.NeedsRecalculate());
  parent.layout = false;
  axis.CheckResize();
  EXPECT_EQ(std::pair(axis.Start(), axis.Stop()), std::pair(2.0, 8.0));
  EXPECT_TRUE(axis.NeedsRecalculate());
  axis.SetNeedsRecalculate(false);
  // The size change alone must lead to the request, with no explicit CheckResize.
  axis.SetBounds(0, 0, 300, 20);  // a resize
  EXPECT_TRUE(axis.NeedsRecalculate());
}

}  // namespace
}  // namespace tyrne::test
