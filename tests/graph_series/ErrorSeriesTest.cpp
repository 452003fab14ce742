// The error-bar series: ranges with bars, bar ends, bars and legend items.
#include <cfloat>

#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

// An error series whose points are every data point, unreduced, as the point conversion would give them
// for well spread data.
class TBarSeries : public TKvPointWithErrorSeries {
 public:
  using TKvPointWithErrorSeries::TKvPointWithErrorSeries;
  void ConvertAll() {
    points_.Points.clear();
    points_.PointIndex.clear();
    points_.Breaks.clear();
    for (int i = 0; i < Count(); ++i) {
      points_.Points.push_back({XAxis()->NumberToWorld(TransformX(XData()->Value(i), i)),
                                YAxis()->NumberToWorld(TransformY(YData()->Value(i), i))});
      points_.PointIndex.push_back(i);
    }
    points_.PointCount = Count();
    points_.RecalculatePoints = false;
    CalculateBarEnds();
  }
};

class ErrorBars : public SeriesTest {
 protected:
  TBarSeries* s = nullptr;
  TKvDoubleVector* delta = nullptr;
  void SetUp() override {
    s = new TBarSeries(graph);
    s->SetName(QStringLiteral("E1"));
    Attach(*s);
    delta = new TKvDoubleVector(graph);
    delta->SetName(QStringLiteral("D"));
  }
  // The lines drawn with the bar pen (a legend item also holds the base item's drawing).
  static std::vector<TKvDrawCall> BarLines(const TKvRecordingGraphics& g) {
    std::vector<TKvDrawCall> bars;
    for (const TKvDrawCall& c : g.Calls())
      if (c.Op == TKvDrawOp::DrawLine && c.Pen && c.Pen->GetColor() == 0xFF808080u) bars.push_back(c);
    return bars;
  }
  int Lines(const TKvRecordingGraphics& g) const {
    int n = 0;
    for (const TKvDrawCall& c : g.Calls()) n += c.Op == TKvDrawOp::DrawLine;
    return n;
  }
};

TEST_F(ErrorBars, RangesReachTheBarEnds) {
  Fill(vx, {1, 2, 3});
  Fill(vy, {10, 20, 30});
  Fill(delta, {0.5, 0.5, 0.5});
  s->SetDeltaXPlus(delta);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->XStart(), 1);
  EXPECT_DOUBLE_EQ(s->XStop(), 3.5);
  EXPECT_DOUBLE_EQ(s->YStart(), 10);
  EXPECT_DOUBLE_EQ(s->YStop(), 30);
}

TEST_F(ErrorBars, SignOfADeltaIsIgnored) {
  Fill(vx, {1, 2});
  Fill(vy, {5, 6});
  Fill(delta, {-2, 2});
  s->SetDeltaYMinus(delta);
  s->SetDeltaYPlus(delta);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->GetDyMinus(0), 2);
  EXPECT_DOUBLE_EQ(s->YStart(), 3);
  EXPECT_DOUBLE_EQ(s->YStop(), 8);
  s->ConvertAll();
  const float y = s->Points().Points[0].Y;
  EXPECT_FLOAT_EQ(s->BarEnds(TKvPointWithErrorSeries::YPlus).Value(0) - y,
                  y - s->BarEnds(TKvPointWithErrorSeries::YMinus).Value(0));
}

TEST_F(ErrorBars, DeltaTransformationGivesTheAmount) {
  Fill(vx, {1, 2});
  Fill(vy, {5, 6});
  Fill(delta, {1, 1});
  s->SetDeltaYPlus(delta);
  s->SetDeltaTransformation(TKvPointWithErrorSeries::YPlus,
                            [](QObject*, const TKvTransformEventArgs& e) { return -(e.Value + e.Index); });
  EXPECT_DOUBLE_EQ(s->GetDyPlus(1), 2);
  EXPECT_DOUBLE_EQ(s->GetDyMinus(1), 0);  // no vector: no bar
}

// A delta that is not a number (or a transformation that gives none) is a gap: that point has no bar
// on that side, as it takes no part in the range, while its other bars stay.
TEST_F(ErrorBars, AMissingDeltaDrawsNoBar) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<double> plus;
    bool transformed;
  } cases[] = {
      {"a missing value", {1, nan, 1}, false},
      {"a transformation without a number", {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vx->SetInternalArray({2, 5, 8});
    vy->SetInternalArray({5, 5, 5});
    delta->SetInternalArray(c.plus);
    auto* minus = new TKvDoubleVector(graph);
    minus->SetName(QStringLiteral("M"));
    Fill(minus, {1, 1, 1});
    s->SetDeltaYPlus(delta);
    s->SetDeltaYMinus(minus);
    if (c.transformed)
      s->SetDeltaTransformation(TKvPointWithErrorSeries::YPlus, [nan](QObject*, const TKvTransformEventArgs& e) {
        return e.Index == 1 ? nan : e.Value;
      });
    s->Calculate();
    EXPECT_DOUBLE_EQ(6, s->YStop());
    s->ConvertAll();
    TKvRecordingGraphics g;
    s->DrawErrorBars(g);
    EXPECT_EQ(Lines(g), 10) << "bar and cap on both sides of points 0 and 2, below point 1";
    for (const TKvDrawCall& call : g.Calls())
      for (const TGPPointF& p : call.Points) EXPECT_TRUE(std::isfinite(p.Y) && std::fabs(p.Y) < 10000) << p.Y;
    s->SetDeltaTransformation(TKvPointWithErrorSeries::YPlus, nullptr);
    s->SetDeltaYMinus(nullptr);
    delete minus;
  }
}

// A missing delta draws no bar, but its point keeps its place in the range; no end reaches to the
// largest double.
TEST_F(ErrorBars, MissingDeltasLeaveThePointsInTheRange) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* what;
    std::vector<double> plus, minus;
    double start, stop;
  } cases[] = {
      {"the last plus delta missing", {0.5, 0.5, nan}, {}, 1, 3},
      {"every delta missing", {nan, nan, nan}, {nan, nan, nan}, 1, 3},
      {"an infinite delta", {inf, 0.5, 0.5}, {1, 1, -inf}, 0, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vx->SetInternalArray({1, 2, 3});
    vy->SetInternalArray({5, 5, 5});
    auto* plus = new TKvDoubleVector(graph);
    auto* minus = new TKvDoubleVector(graph);
    plus->SetInternalArray(c.plus);
    minus->SetInternalArray(c.minus);
    s->SetDeltaXPlus(plus);
    s->SetDeltaXMinus(c.minus.empty() ? nullptr : minus);
    s->Calculate();
    EXPECT_DOUBLE_EQ(s->XStart(), c.start);
    EXPECT_DOUBLE_EQ(s->XStop(), c.stop);
    s->SetDeltaXPlus(nullptr);
    s->SetDeltaXMinus(nullptr);
    delete plus;
    delete minus;
  }
  // On a logarithmic axis no lower end above 0: the point's own Y, and no range up to the largest double.
  yAxis->SetScaling(TKvAxisScaling::Log);
  vx->SetInternalArray({1});
  vy->SetInternalArray({1});
  delta->SetInternalArray({2});
  s->SetDeltaYMinus(delta);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStart(), 1);
  EXPECT_DOUBLE_EQ(s->YStop(), 1);
  EXPECT_DOUBLE_EQ(s->XStop(), 1);
}

// Bars given to a series that holds its data already reach the ranges at the next calculation.
TEST_F(ErrorBars, DeltasSetAfterTheDataWidenTheRanges) {
  Fill(vx, {1, 2, 3});
  Fill(vy, {10, 20, 30});
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStop(), 30);
  Fill(delta, {1, 1, 4});
  s->SetDeltaYPlus(delta);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStop(), 34);
}

TEST_F(ErrorBars, AShortDeltaVectorGivesBarsOnlyWhereItHasValues) {
  Fill(vx, {1, 2, 3, 4, 5});
  Fill(vy, {1, 2, 3, 4, 5});
  Fill(delta, {1, 1});
  s->SetDeltaYPlus(delta);
  s->Calculate();
  s->ConvertAll();
  EXPECT_EQ(s->BarEnds(TKvPointWithErrorSeries::YPlus).Count(), 2);
  EXPECT_EQ(s->BarEnds(TKvPointWithErrorSeries::XPlus).Count(), 0);
  TKvRecordingGraphics g;
  s->DrawErrorBars(g);
  EXPECT_EQ(Lines(g), 4);  // bar and cap on points 0 and 1
  const TKvDrawCall& bar = g.Calls()[0];
  EXPECT_EQ(bar.Points[0].X, s->Points().Points[0].X);
  EXPECT_EQ(bar.Points[1].Y, s->BarEnds(TKvPointWithErrorSeries::YPlus).Value(0));
  const TKvDrawCall& cap = g.Calls()[1];
  const float h = (s->PointSymbol()->Size() - 1) / 2;
  EXPECT_FLOAT_EQ(cap.Points[1].X - cap.Points[0].X, 2 * h);
  EXPECT_EQ(bar.Pen->GetColor(), 0xFF808080u);
}

TEST_F(ErrorBars, HiddenIndicatorGivesThePlainSeries) {
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, 2, 3});
  Fill(delta, {5, 5, 5});
  s->SetDeltaXPlus(delta);
  s->ErrorIndicator()->SetVisible(false);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->XStop(), 3);
  s->ConvertAll();
  TKvRecordingGraphics g;
  s->DrawErrorBars(g);
  EXPECT_EQ(Lines(g), 0);
  s->ErrorIndicator()->SetVisible(true);  // ranges recalculated with the bars
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->XStop(), 8);
}

TEST_F(ErrorBars, LogAxisKeepsTheLowerEndPositive) {
  yAxis->SetScaling(TKvAxisScaling::Log);
  Fill(vx, {1, 2});
  Fill(vy, {1, 4});
  Fill(delta, {2, 1});
  s->SetDeltaYMinus(delta);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStart(), 3);  // 1 - 2 is below 0 and takes no part
  EXPECT_DOUBLE_EQ(s->YStop(), 4);
}

// Bars longer than their values on a logarithmic axis (a large uncertainty): when no lower end is
// above 0 the range starts at the smallest positive point, so that the axis still shows the points.
TEST_F(ErrorBars, LogAxisWithoutAPositiveLowerEndStartsAtThePoints) {
  const struct {
    const char* name;
    bool logX;
    std::initializer_list<double> x, y, d;
    double xStart, xStop, yStart, yStop;
  } cases[] = {
      {"Y", false, {1, 2, 3}, {1, 10, 100}, {2, 20, 200}, 1, 3, 1, 300},
      {"X", true, {1, 10, 100}, {1, 2, 3}, {2, 20, 200}, 1, 300, 1, 3},
      {"Y with a point at or below 0", false, {1, 2, 3}, {-5, 0, 10}, {20, 20, 20}, 1, 3, 10, 30},
  };
  for (const auto& c : cases) {
    (c.logX ? xAxis : yAxis)->SetScaling(TKvAxisScaling::Log);
    (c.logX ? yAxis : xAxis)->SetScaling(TKvAxisScaling::Normal);
    vx->Clear();
    vy->Clear();
    delta->Clear();
    Fill(vx, c.x);
    Fill(vy, c.y);
    Fill(delta, c.d);
    s->SetDeltaXPlus(c.logX ? delta : nullptr);
    s->SetDeltaXMinus(c.logX ? delta : nullptr);
    s->SetDeltaYPlus(c.logX ? nullptr : delta);
    s->SetDeltaYMinus(c.logX ? nullptr : delta);
    s->SetLastCount(0);
    s->Calculate();
    EXPECT_DOUBLE_EQ(s->XStart(), c.xStart) << c.name;
    EXPECT_DOUBLE_EQ(s->XStop(), c.xStop) << c.name;
    EXPECT_DOUBLE_EQ(s->YStart(), c.yStart) << c.name;
    EXPECT_DOUBLE_EQ(s->YStop(), c.yStop) << c.name;
  }
  // Without any positive point the range stays empty, for the axis to pass over.
  vx->Clear();
  vy->Clear();
  delta->Clear();
  Fill(vx, {1, 2});
  Fill(vy, {-1, -2});
  Fill(delta, {1, 1});
  s->SetLastCount(0);
  s->Calculate();
  EXPECT_GT(s->YStart(), s->YStop());
}

TEST_F(ErrorBars, OutliersOfADeltaHideThePoint) {
  Fill(vx, {1, 2, 3, 4, 5});
  Fill(vy, {1, 2, 3, 4, 5});
  Fill(delta, {1, 1, 1, 9, 1});
  delta->AddOutlier(3);
  s->SetDeltaXPlus(delta);
  EXPECT_FALSE(s->HasValuesAt(3));
  EXPECT_TRUE(s->HasValuesAt(2));
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->XStop(), 6);  // point 5 with its bar; point 3's bar of 9 left out
  s->SetOutliersVisible(true);
  EXPECT_TRUE(s->HasValuesAt(3));
}

TEST_F(ErrorBars, OneOutlierRuleForBothYEnds) {
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, -50, 3});
  vy->AddOutlier(1);
  Fill(delta, {0, 0, 0});
  s->SetDeltaYPlus(delta);
  s->SetOutliersVisible(true);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStart(), -50);  // shown outliers count at both ends
  s->SetOutliersVisible(false);
  s->Calculate();
  EXPECT_DOUBLE_EQ(s->YStart(), 1);
  EXPECT_DOUBLE_EQ(s->YStop(), 3);
}

TEST_F(ErrorBars, PenHandlerDecidesPerPoint) {
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, 2, 3});
  Fill(delta, {1, 1, 1});
  s->SetDeltaXPlus(delta);
  s->Calculate();
  s->ConvertAll();
  QList<int> asked;
  s->OnGetIndicatorsPen = [&](QObject*, TKvPenEventArgs& e) {
    asked << e.Index;
    e.Visible = e.Index != 1;
    e.Pen.SetColor(0xFF000000 + e.Index);
  };
  TKvRecordingGraphics g;
  s->DrawErrorBars(g);
  EXPECT_EQ(asked, (QList<int>{0, 1, 2}));
  ASSERT_EQ(Lines(g), 4);
  EXPECT_EQ(g.Calls()[2].Pen->GetColor(), 0xFF000002u);
}

TEST_F(ErrorBars, ItemHeightGrowsWithVerticalBars) {
  const float plain = s->GetItemHeight();
  s->SetDeltaXMinus(delta);
  EXPECT_EQ(s->GetItemHeight(), plain);
  s->SetDeltaYMinus(delta);
  EXPECT_EQ(s->GetItemHeight(), plain + 8);
  s->ErrorIndicator()->SetVisible(false);
  EXPECT_EQ(s->GetItemHeight(), plain);
}

TEST_F(ErrorBars, LegendItemShowsTheBarsThatAreSet) {
  s->SetDeltaXPlus(delta);
  s->SetDeltaYMinus(delta);
  TKvRecordingGraphics g;
  TKvLegendItemDrawArgs e{&g, TGPRect{10, 20, 40, 20}, 0};
  s->DrawListItem(e);
  const std::vector<TKvDrawCall> bars = BarLines(g);
  ASSERT_EQ(bars.size(), 4u);
  const float h = (s->PointSymbol()->Size() - 1) / 2;
  // X(+): from beside the symbol to a quarter of the width (less the line widths) right of the centre.
  EXPECT_FLOAT_EQ(bars[0].Points[0].X, 30 + h + 1);
  EXPECT_FLOAT_EQ(bars[0].Points[1].X, 30 + (40 - 2) / 4.f);
  EXPECT_FLOAT_EQ(bars[0].Points[0].Y, 30);
  // Y(-): downwards to half the height less the line widths.
  EXPECT_FLOAT_EQ(bars[2].Points[0].Y, 30 + h + 1);
  EXPECT_FLOAT_EQ(bars[2].Points[1].Y, 30 + (20 - 2) / 2.f);
}

TEST_F(ErrorBars, DeltaSettersRecordAndTellTheGraph) {
  const int records = undo->UndoCount(), modified = graph->seriesModified;
  s->SetDeltaXPlus(delta);
  EXPECT_EQ(undo->UndoList().value(0), "Error bars X(+)-delta reference");
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_GT(graph->seriesModified, modified);
  EXPECT_EQ(delta->RelatedCount(), 1);
  undo->Undo();
  EXPECT_EQ(s->DeltaXPlus(), nullptr);
  EXPECT_EQ(delta->RelatedCount(), 0);
  s->SetDeltaYPlus(delta);
  delete delta;
  EXPECT_EQ(s->DeltaYPlus(), nullptr);
  s->Calculate();
}

TEST_F(ErrorBars, VisibleWithBarsAlone) {
  s->Line()->SetVisible(false);
  s->PointSymbol()->SetVisible(false);
  EXPECT_FALSE(s->SeriesVisible());
  s->SetDeltaYPlus(delta);
  EXPECT_TRUE(s->SeriesVisible());
}

}  // namespace
}  // namespace tyrne::test
