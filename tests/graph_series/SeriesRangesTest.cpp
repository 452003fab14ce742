// Ranges, counts, the reactions to vector changes, snapped markers and the sweep node.
#include <cfloat>
#include <cmath>

#include "graph/foundations/KvPointSymbolSettings.h"
#include "tests/common/NotANumber.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

using Ranges = SeriesTest;

// The extremes sit between the ends of both vectors: X begins with 2 and ends with 3, yet the
// range is 1 to 4. A series that took the first and last value as its range would fail here.
TEST_F(Ranges, PlainRangesComeFromTheVectors) {
  TKvLineSeries* s = Calculated({2, 4, 1, 3}, {-1, 7, 0.5, 2});
  EXPECT_EQ(s->Count(), 4);
  EXPECT_DOUBLE_EQ(s->XStart(), 1);
  EXPECT_DOUBLE_EQ(s->XStop(), 4);
  EXPECT_DOUBLE_EQ(s->YStart(), -1);
  EXPECT_DOUBLE_EQ(s->YStop(), 7);
}

// Count is the length of the shorter vector, here min(4, 3) = 3. The NaN at index 1 still counts
// as a position but adds nothing to the Y range.
TEST_F(Ranges, ShorterVectorLimitsTheScan) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {1, 2, 3, 100});
  Fill(vy, {5, kNaN, 6});
  s->Calculate();
  EXPECT_EQ(s->Count(), 3);
  EXPECT_DOUBLE_EQ(s->XStop(), 3);  // the fourth X has no point
  EXPECT_DOUBLE_EQ(s->YStart(), 5);
  EXPECT_DOUBLE_EQ(s->YStop(), 6);
}

TEST_F(Ranges, TransformationsShapeTheRanges) {
  struct Case {
    const char* name;
    TKvValueTransformation transform;
    double start, stop;
  };
  // With X = 1..5 the negation gives -1..-5. The square gives 4, 1, 0, 1, 4, while transforming
  // just the ends 1 and 5 would give 4 twice and miss the 0. By index, the ends are 1*10+0 = 10
  // and 5*10+4 = 54.
  const Case cases[] = {
      {"negation swaps the ends", [](QObject*, const TKvTransformEventArgs& e) { return -e.Value; }, -5, -1},
      // A fold: the transformed extremes are not the transforms of the vector's extremes.
      {"square folds", [](QObject*, const TKvTransformEventArgs& e) { return (e.Value - 3) * (e.Value - 3); }, 0, 4},
      {"by index", [](QObject*, const TKvTransformEventArgs& e) { return e.Value * 10 + e.Index; }, 10, 54},
  };
  for (const Case& c : cases) {
    auto* s = Make<TKvLineSeries>(QStringLiteral("T%1").arg(&c - cases));
    Attach(*s);
    // The vectors are filled only while empty, so later rounds work on the same values with a new
    // series.
    if (vx->Count() == 0) Fill(vx, {1, 2, 3, 4, 5});
    if (vy->Count() == 0) Fill(vy, {1, 1, 1, 1, 1});
    s->SetXValueTransformation(c.transform);
    s->Calculate();
    EXPECT_DOUBLE_EQ(s->XStart(), c.start) << c.name;
    EXPECT_DOUBLE_EQ(s->XStop(), c.stop) << c.name;
    delete s;
  }
}

TEST_F(Ranges, LogAxisReplacesANegativeMinimum) {
  yAxis->SetScaling(TKvAxisScaling::Log);
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {1, 2, 3, 4});
  Fill(vy, {-1, 0, 2, 5});
  s->Calculate();
  // Neither -1 nor 0 has a logarithm, so the range starts at the smallest positive value. Only the
  // Y axis is logarithmic; X keeps its plain minimum.
  EXPECT_DOUBLE_EQ(s->YStart(), 2);
  EXPECT_DOUBLE_EQ(s->YStop(), 5);
  EXPECT_DOUBLE_EQ(s->XStart(), 1);
}

TEST_F(Ranges, OutliersLeaveTheRangeUnlessShown) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, 50, 2});
  // The argument is an index, not a value: it marks the 50, which leaves 2 as the highest Y.
  vy->AddOutlier(1);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStop(), 2);
  EXPECT_FALSE(s->HasValuesAt(1));
  s->SetOutliersVisible(true);
  // No value was added since the last Calculate, so this call finds the 50 only if switching the
  // outliers on discards the earlier result.
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStop(), 50);
  EXPECT_TRUE(s->HasValuesAt(1));
}

TEST_F(Ranges, CalculateReturnsAtOnceWithoutNewValues) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  int calls = 0;
  // The transformation serves as a probe: it passes values through unchanged and counts how often
  // the series reads them.
  s->SetXValueTransformation([&calls](QObject*, const TKvTransformEventArgs& e) {
    ++calls;
    return e.Value;
  });
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, 2, 3});
  EXPECT_EQ(s->PointCount(), 3);
  s->Calculate();
  EXPECT_EQ(s->LastCount(), s->PointCount());
  // How many calls one scan makes is left open. The test needs only that there were some, and that
  // the second Calculate adds none.
  const int first = calls;
  EXPECT_GT(first, 0);
  s->Calculate();
  EXPECT_EQ(calls, first);
  vx->Add(9);
  vy->Add(9);
  EXPECT_EQ(s->PointCount(), 4);  // new data for the graph's polling
  EXPECT_EQ(s->LastCount(), 3);
  s->Calculate();
  EXPECT_GT(calls, first);
  EXPECT_DOUBLE_EQ(s->XStop(), 9);
}

TEST_F(Ranges, MinimumCountFollowsTheSymbols) {
  auto* line = Make<TKvLineSeries>();
  Attach(*line);
  Fill(vx, {4});
  Fill(vy, {5});
  line->Calculate();
  EXPECT_EQ(line->MinCount(), 2);
  EXPECT_EQ(line->LastCount(), 0);  // one point is no line
  // This series shares the vectors that already hold the single point (4, 5), so the different
  // outcome comes from the series type alone.
  auto* point = Make<TKvPointSeries>(QStringLiteral("S2"));
  Attach(*point);
  point->Calculate();
  EXPECT_EQ(point->LastCount(), 1);
  EXPECT_DOUBLE_EQ(point->XStart(), 4);
}

TEST_F(Ranges, RangesModifiedEmptiesTheRanges) {
  TKvLineSeries* s = Calculated({1, 2}, {1, 2});
  s->RangesModified();
  // An empty range has its start above its stop, so the first value compared with it replaces both
  // ends.
  EXPECT_EQ(s->XStart(), DBL_MAX);
  EXPECT_EQ(s->XStop(), -DBL_MAX);
  EXPECT_EQ(s->Count(), 0);
  EXPECT_EQ(s->LastCount(), 0);
  EXPECT_TRUE(s->RecalculatePoints());
}

TEST_F(Ranges, VectorChangesReachTheSeries) {
  TKvLineSeries* s = Calculated({1, 2, 3}, {1, 2, 3});
  ASSERT_EQ(s->LastCount(), 3);
  vy->SetValue(0, -4);  // a new extreme restarts the series
  EXPECT_EQ(s->LastCount(), 0);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStart(), -4);
  // Clearing takes effect without a Calculate: the checks below read the series directly after the
  // change.
  vy->Clear();
  EXPECT_EQ(s->Count(), 0);
  EXPECT_EQ(s->YStart(), DBL_MAX);
}

TEST_F(Ranges, HiddenSeriesTellItsAxes) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  const int before = graph->invalidates;
  s->SetVisible(false);
  EXPECT_FALSE(s->SeriesVisible());
  EXPECT_GT(graph->invalidates, before);
  s->SetVisible(true);
  // The series' own switch is on again, but that is not enough: with the line hidden and no
  // symbols shown there is nothing to draw. Showing the symbols alone makes it visible again.
  s->Line()->SetVisible(false);
  EXPECT_FALSE(s->SeriesVisible());
  s->PointSymbol()->SetVisible(true);
  EXPECT_TRUE(s->SeriesVisible());
}

TEST_F(Ranges, SnappedMarkersFollowTheirPoints) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {10, 20, 30});
  Fill(vy, {1, 2, 3});
  // The last argument is the index of the point to snap to, so this marker belongs at (20, 2). A
  // coordinate that the series leaves alone reads -1, as X of the horizontal marker, Y of the
  // vertical one and the marker without a series show.
  auto* cross = new TStubMarker(graph, TKvMarkerKind::CrossHair, s, 1);
  auto* horizontal = new TStubMarker(graph, TKvMarkerKind::Horizontal, s, 2);
  auto* vertical = new TStubMarker(graph, TKvMarkerKind::Vertical, s, 0);
  auto* beyond = new TStubMarker(graph, TKvMarkerKind::LabelWithArrow, s, 5);
  auto* elsewhere = new TStubMarker(graph, TKvMarkerKind::CrossHair, nullptr, 0);
  graph->markers = {cross, horizontal, vertical, beyond, elsewhere};
  s->Calculate();
  EXPECT_TRUE(cross->Visible);
  EXPECT_EQ(cross->X, 20);
  EXPECT_EQ(cross->Y, 2);
  EXPECT_EQ(horizontal->X, -1);
  EXPECT_EQ(horizontal->Y, 3);
  EXPECT_EQ(vertical->X, 10);
  EXPECT_EQ(vertical->Y, -1);
  // Index 5 lies past the three points, so the marker is hidden rather than moved to the nearest
  // one.
  EXPECT_FALSE(beyond->Visible);
  EXPECT_EQ(elsewhere->X, -1);

  // The snapped indices become cross 2, horizontal 3 and vertical 1.
  vy->Insert(0, 0.5);  // every index from 0 moves up
  EXPECT_EQ(cross->SnappedIdx(), 2);
  EXPECT_EQ(vertical->SnappedIdx(), 1);
  // QPointer turns null when its object is destroyed. The raw pointer cross must not be used after
  // the deletion below.
  QPointer<TComponent> gone = cross;
  vy->Delete(2, true);  // the marker on the deleted point goes
  EXPECT_TRUE(gone.isNull());
  // Deleting index 2 moves the higher indices down, so this marker goes from 3 back to 2.
  EXPECT_EQ(horizontal->SnappedIdx(), 2);
  vy->Clear(true);  // every snapped marker goes
  EXPECT_TRUE(graph->Markers().size() == 1);
  EXPECT_EQ(graph->Markers().value(0), elsewhere);
}

TEST(SweepNode, FromTheNodeVariablesOfTheExpressions) {
  struct Case {
    const char* x;
    const char* y;
    int node;
  };
  // The $ is optional and the letter may be lower case. Where both expressions name a node, the
  // smaller number is expected: 4 from Y in one row, 10 from X in another. In the row with $N1.V1
  // the search passes over that name and goes on to $N8.Z. A result of 0 stands both for node 0
  // and for no node.
  const Case cases[] = {
      {"N3.RS", "", 3},
      {"n12.z*2", "", 12},
      {"$N123.X", "", 123},  // the whole number
      {"$N7.T", "$N4.CP", 4},
      {"N0.Z", "", 0},
      {"$N2.FAM", "", 0},        // ".F" only as a whole suffix
      {"$N5.PV+1", "", 0},       // ".P" likewise
      {"$S2.XMA", "$S1.Y", 0},   // series variables are no nodes
      {"$N1.V1/$N8.Z", "", 8},
      {"LOG($N10.F)", "$N11.Z", 10},
      {"$N99999999999.Z", "", 0},  // beyond an integer: no node, no error
      {"2*AN5.Z", "", 0},         // part of another name
      {"", "", 0},
  };
  for (const Case& c : cases) {
    TKvPointSeries s;
    s.SetXExpression(QLatin1String(c.x));
    s.SetYExpression(QLatin1String(c.y));
    EXPECT_EQ(s.SweepNode(), c.node) << c.x << " / " << c.y;
  }
}

// What the axes take up from a series equals the value-by-value scan of its axis values, whether it
// comes from the vector's kept extremes or from that scan.
TEST_F(Ranges, AxisDataRangeAsScannedValueByValue) {
  const double inf = HUGE_VAL;
  const struct {
    const char* name;
    std::initializer_list<double> x, y;
    bool transformed = false;
  } cases[] = {
      {"plain", {3, 1, 2}, {-5, 7, 0.5}},
      {"gaps", {kNaN, 1, 2, kNaN}, {kNaN, -3, kNaN, 2}},
      {"only gaps", {kNaN, kNaN}, {kNaN, kNaN}},
      {"infinities", {1, inf, 2}, {-inf, 4, 3}},
      {"longer X", {1, 2, 3, 100}, {5, 6, 7}},
      {"negative zero first", {-0.0, 0.0}, {0.0, -0.0}},
      {"transformed", {1, 2, 3}, {4, -5, 6}, true},
  };
  for (const auto& c : cases) {
    // Both vectors are emptied because the cases differ in length; leftover values would change
    // the count and the extremes.
    vx->Clear();
    vy->Clear();
    auto* s = Make<TKvLineSeries>();
    Attach(*s);
    Fill(vx, c.x);
    Fill(vy, c.y);
    // The factor is negative, so the order turns round: 4, -5, 6 become -8, 10, -12, and the range
    // is -12 to 10.
    if (c.transformed) s->SetYValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return -2 * e.Value; });
    s->Calculate();
    for (const bool horizontal : {true, false}) {
      double start = 0, stop = 0, wantStart = 0, wantStop = 0;
      s->DataRange(horizontal, start, stop);
      // The qualified name bypasses the virtual override and runs the base class's own version,
      // which gives the reference result.
      s->IKvAxisSeries::DataRange(horizontal, wantStart, wantStop);
      EXPECT_EQ(start, wantStart) << c.name << (horizontal ? " X" : " Y");
      EXPECT_EQ(stop, wantStop) << c.name << (horizontal ? " X" : " Y");
      // -0.0 and 0.0 compare equal, so the checks above cannot tell them apart; the sign bit can.
      EXPECT_EQ(std::signbit(start), std::signbit(wantStart)) << c.name << (horizontal ? " X" : " Y");
    }
    delete s;
  }
}

TEST_F(Ranges, AxisDataRangeFollowsAValueChangedInPlace) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {1, 2, 3});
  Fill(vy, {4, 9, 6});
  s->Calculate();
  double start = 0, stop = 0;
  s->DataRange(false, start, stop);
  EXPECT_EQ(stop, 9);
  // Lowering the maximum from 9 to 5 cannot be handled by comparing the new value with the old
  // extremes. The new maximum is the 6 at another index, so the values must be searched again.
  vy->SetValue(1, 5);  // the highest value lowered
  s->Calculate();
  s->DataRange(false, start, stop);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(stop, 6);
}

TEST_F(Ranges, AxisSeriesViewTransformsAndSkipsGaps) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  Fill(vx, {1, kNaN, 3});
  Fill(vy, {4, 5, 6});
  s->SetYValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return e.Value * 2; });
  s->Calculate();
  double v = 0;
  // The first argument picks the axis, true for X and false for Y. Index 2 holds 6, which the
  // transformation doubles to 12.
  EXPECT_TRUE(s->AxisValue(false, 2, v));
  EXPECT_DOUBLE_EQ(v, 12);
  // A NaN and an index past the end are both reported through the return value, so callers must
  // check it before using v.
  EXPECT_FALSE(s->AxisValue(true, 1, v));
  EXPECT_FALSE(s->AxisValue(true, 7, v));
  EXPECT_EQ(s->SpreadVectors(), QList<TKvDoubleVector*>{vy});
}

}  // namespace
}  // namespace tyrne::test
