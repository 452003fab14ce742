// The regression twin of a measurement's point series: its range and caption after every point, the
// ".LRA" ... ".LRK" variables that read its results, and a measurement file holding a series and its twin
// run for three passes.
#include <cmath>
#include <functional>
#include <string>

#include "base/FormatSettings.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/GraphStore.h"
#include "core/model/SeriesVariables.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/series_update/MeasurementSeries.h"
#include "tests/series_update/SeriesUpdateFixture.h"

namespace tyrne::test {
namespace {

class RegressionTwinTest : public SeriesUpdateTest {
 protected:
  static TKvLinearRegression* AddTwin(TKvPointSeries* s) { return NewRegressionTwin(*s); }
  static void Fill(TKvPointSeries* s, std::initializer_list<double> x, std::initializer_list<double> y) {
    for (double v : x) s->XData()->Add(v);
    for (double v : y) s->YData()->Add(v);
  }
  QString At(int index, const QString& text) { return SubstituteVariables(*m, index, text, clock); }
  // What the graph's polling timer does between passes.
  static void Tick(TKvGraph2D* g) {
    g->Calculate();
    g->PollingTick();
  }
};

struct TRangeRow {
  const char* name;
  int coefRange;
  std::vector<double> x;
  bool autoStart;
  double start;  // CalculationStart when AutoStart is off
};

class RegressionRange : public RegressionTwinTest, public ::testing::WithParamInterface<TRangeRow> {};

TEST_P(RegressionRange, CoversTheNewestCoefRangePoints) {
  const TRangeRow& row = GetParam();
  TKvPointSeries* s = AddSeries("$I", "$I");
  for (double v : row.x) {
    s->XData()->Add(v);
    s->YData()->Add(v);
  }
  s->SetCoefRange(row.coefRange);
  TKvLinearRegression* r = AddTwin(s);
  RegressionCaption(r, *s);
  EXPECT_EQ(r->AutoStart(), row.autoStart);
  EXPECT_TRUE(r->AutoStop());
  if (!row.autoStart) {
    EXPECT_EQ(r->CalculationStart(), row.start);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionRange,
    ::testing::Values(TRangeRow{"NoRange", 0, {1, 2, 3}, true, 0},
                      TRangeRow{"LastTwo", 2, {5, 1, 7, 9}, false, 7},
                      TRangeRow{"OneIsTheSmallestX", 1, {5, 1, 7, 9}, false, 1},
                      TRangeRow{"AsManyAsThePoints", 4, {5, 1, 7, 9}, false, 1},
                      // A failed evaluation left NaN where the range starts: the next finite X.
                      TRangeRow{"NaNStart", 3, {5, 1, NAN, 9, 11}, false, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegressionTwinTest, ExtrapolationUncouplesTheDisplayAndDropsTheClip) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  TKvLinearRegression* r = AddTwin(s);
  for (bool extrapolate : {true, false}) {
    s->SetCoefExtrapolate(extrapolate);
    RegressionCaption(r, *s);
    EXPECT_EQ(r->CoupleCalculationAndDisplay(), !extrapolate);
    EXPECT_TRUE(r->DisplayAutoStart());
    EXPECT_EQ(r->ClipYValues(), !extrapolate);
  }
}

TEST_F(RegressionTwinTest, TheCaptionShowsOffsetAndSlopeWithTheLocalesSeparator) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  Fill(s, {0, 1, 2}, {1.25, 1.75, 2.25});
  TKvLinearRegression* r = AddTwin(s);
  r->Calculate();
  for (const auto& [sep, text] : {std::pair{QChar('.'), "LR: Series 1 (.LRA=1.25 .LRB=0.5)"},
                                  std::pair{QChar(','), "LR: Series 1 (.LRA=1,25 .LRB=0,5)"}}) {
    TScopedFormatSettings fs(sep);
    RegressionCaption(r, *s);
    EXPECT_EQ(r->Caption(), QString::fromUtf8(text));
  }
}

TEST_F(RegressionTwinTest, TheCaptionAndRangeRecordNoUndo) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  s->SetCoefRange(2);
  Fill(s, {0, 1, 2}, {0, 1, 2});
  TKvLinearRegression* r = AddTwin(s);
  ASSERT_EQ(r->UndoStack(), undo);
  undo->Clear();
  RegressionCaption(r, *s);
  EXPECT_EQ(undo->UndoCount(), 0);
  EXPECT_TRUE(undo->Enabled());
}

TEST_F(RegressionTwinTest, NothingHappensWithoutATwin) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  auto* line = new TKvLineSeries(s);  // an "S1R" of another class is no twin
  line->SetName("S1R");
  const QString caption = line->Caption();
  EXPECT_NO_THROW(RegressionCaption(nullptr, *s));
  RegressionCaption(line, *s);
  EXPECT_EQ(line->Caption(), caption);
  EXPECT_EQ(RegressionOf(*s), nullptr);
  EXPECT_EQ(At(0, "$S1.LRB"), "(NAN)");
}

TEST_F(RegressionTwinTest, TheRegressionSuffixesReadTheTwinsResults) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  Fill(s, {1, 2, 3, 4}, {3, 5, 8, 9});
  TKvLinearRegression* r = AddTwin(s);
  EXPECT_EQ(RegressionOf(*s), r);
  EXPECT_EQ(At(0, "$S1.LRA $S1.LRB"), "(1) (1)");  // before the first run
  r->Calculate();
  const struct {
    const char* suffix;
    double value;
  } cases[] = {{".LRA", r->Offset()},        {".LRB", r->Slope()},        {".LRC", r->DeltaOffset()},
               {".LRD", r->DeltaSlope()},    {".LRE", r->AverageX()},     {".LRF", r->AverageY()},
               {".LRG", r->VarianceX()},     {".LRH", r->VarianceY()},    {".LRI", r->Probability()},
               {".LRJ", r->Correlation()},   {".LRK", r->SumOfResiduals()}};
  for (const auto& c : cases) {
    double value = 0;
    QString message;
    ASSERT_TRUE(EvaluateExpression(*m, 0, QString("$S1") + c.suffix, message, value, clock)) << c.suffix;
    EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.suffix;
  }
  EXPECT_DOUBLE_EQ(r->Slope(), 2.1);
  // ".LRMI" and ".LRMA" are no regression results and come before their prefix ".LR" is taken.
  s->SetCoefRange(1);
  EXPECT_EQ(At(3, "$S1.LRMI $S1.LRMA $S1.LRR"), "(8) (9) (1)");
}

// A twin starts hidden, which the graph's timer does not calculate: after each pass its caption and the
// ".LR" variables still give the regression of the points so far.
TEST_F(RegressionTwinTest, AHiddenTwinGivesTheRegressionOfThePointsSoFar) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  TKvLinearRegression* r = AddTwin(s);
  r->SetVisible(false);
  const struct {
    double value;
    const char* caption;
    const char* variables;
  } passes[] = {{3, "LR: Series 1 (.LRA=1 .LRB=1)", "(1) (1)"},  // one point: no regression yet
                {5, "LR: Series 1 (.LRA=3 .LRB=2)", "(3) (2)"},
                {7, "LR: Series 1 (.LRA=3 .LRB=2)", "(3) (2)"},
                {6, "LR: Series 1 (.LRA=3.6 .LRB=1.1)", "(3.6) (1.1)"}};
  for (const auto& pass : passes) {
    AddPoint(n1, pass.value);
    UpdateSeries(*m, &host, clock);
    EXPECT_EQ(r->Caption(), QString::fromUtf8(pass.caption)) << pass.value;
    EXPECT_EQ(At(0, "$S1.LRA $S1.LRB"), pass.variables) << pass.value;
  }
}

// Emptied points take their fit with them: a fit needs two points, and until the new points make one the
// caption and the ".LR" variables read as for a series that never had points, not as the old fit.
TEST_F(RegressionTwinTest, EmptiedPointsLeaveNoOldFit) {
  const auto everySeries = [](const QString&, const QString&) { return true; };
  const struct {
    const char* what;
    std::function<void(TKvPointSeries*)> empty;
  } cases[] = {
      {"measurement reset", [this](TKvPointSeries*) { GraphStore().ResetPointSeries(graph); }},
      {"sweep reset", [&](TKvPointSeries*) { GraphStore().ClearPointSeries(graph, everySeries); }},
      {"new expressions", [](TKvPointSeries* s) { s->SetYExpression("$N1.V1*1"); }},
  };
  TMeasurementNode* n1 = AddNode("N1", "M2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    n1->ClearData();
    TKvPointSeries* s = AddSeries("$I", "$N1.V1");
    TKvLinearRegression* r = AddTwin(s);
    const QString variables = s->ExpressionVariable() + ".LRA " + s->ExpressionVariable() + ".LRB";
    for (double v : {3.0, 5.0, 7.0, 6.0}) {
      AddPoint(n1, v);
      UpdateSeries(*m, &host, clock);
    }
    ASSERT_EQ(At(0, variables).toStdString(), "(3.6) (1.1)");
    n1->ClearData();
    c.empty(s);
    AddPoint(n1, 10);
    UpdateSeries(*m, &host, clock);
    ASSERT_EQ(Ys(s), std::vector<double>{10});
    EXPECT_EQ(r->Caption().toStdString(), ("LR: " + s->Caption() + " (.LRA=1 .LRB=1)").toStdString());
    EXPECT_EQ(At(0, variables).toStdString(), "(1) (1)");
    AddPoint(n1, 14);
    UpdateSeries(*m, &host, clock);
    EXPECT_EQ(At(0, variables).toStdString(), "(10) (4)");
    delete s;
  }
}

// A fixed offset is the user's, not a result: emptied points leave it.
TEST_F(RegressionTwinTest, EmptiedPointsKeepAFixedOffset) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  TKvLinearRegression* r = AddTwin(s);
  r->SetFixedOffset(true);
  r->SetOffset(2);
  for (double v : {3.0, 5.0, 7.0}) {
    AddPoint(n1, v);
    UpdateSeries(*m, &host, clock);
  }
  GraphStore().ResetPointSeries(graph);
  EXPECT_EQ(At(0, "$S1.LRA $S1.LRB").toStdString(), "(2) (1)");
}

// A failed evaluation appends NaN to both vectors; the regression leaves those pairs out.
TEST_F(RegressionTwinTest, PointsThatFailedLeaveTheResultsFinite) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "10/($N1.V1-3)+$N1.V1");
  TKvLinearRegression* r = AddTwin(s);
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    AddPoint(n1, v);
    UpdateSeries(*m, &host, clock);
  }
  ASSERT_TRUE(std::isnan(s->YData()->Value(2)));
  r->Calculate();
  for (const char* suffix : {".LRA", ".LRB", ".LRE", ".LRF", ".LRJ", ".LRK"}) {
    double value = 0;
    QString message;
    ASSERT_TRUE(EvaluateExpression(*m, 0, QString("$S1") + suffix, message, value, clock)) << suffix;
    EXPECT_TRUE(std::isfinite(value)) << suffix;
  }
  EXPECT_DOUBLE_EQ(r->AverageX(), 2);  // (0 + 1 + 3 + 4) / 4
}

// A run of many points into one series (a redraw, a rebuild after points were deleted, a sweep series
// taking a whole sweep) calculates its twin once, not after each point: over all points each time, that
// made a long measurement's redraw take minutes. The twin ends as the last point would have left it.
struct TRunRow {
  const char* name;
  std::function<void(RegressionTwinTest&, TMeasurement&, TKvPointSeries&, TVirtualClock&)> run;
};

class RegressionTwinRun : public RegressionTwinTest, public ::testing::WithParamInterface<TRunRow> {};

TEST_P(RegressionTwinRun, CalculatesTheTwinOnceAfterTheRun) {
  constexpr int kPoints = 300;
  const bool sweep = std::string(GetParam().name) == "Sweep";
  TMeasurementNode* n1 = AddNode("N1", sweep ? "IS" : "M2");
  for (int i = 0; i < kPoints; ++i) AddPoint(n1, 1 + 2.0 * i, 0, i);  // a sweep's frequency is its index
  TKvPointSeries* s = sweep ? AddSeries("$N1.F", "$N1.RS") : AddSeries("$I", "$N1.V1");
  s->SetExpressionsChanged(true);
  TKvLinearRegression* r = AddTwin(s);
  int runs = 0;
  r->OnCalculated = [&](QObject*) { ++runs; };
  GetParam().run(*this, *m, *s, clock);
  ASSERT_EQ(s->XData()->Count(), kPoints);
  EXPECT_EQ(runs, 1);
  EXPECT_DOUBLE_EQ(r->Slope(), 2);
  EXPECT_DOUBLE_EQ(r->Offset(), 1);
  EXPECT_EQ(r->Caption(), "LR: Series 1 (.LRA=1 .LRB=2)");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionTwinRun,
    ::testing::Values(
        TRunRow{"Redraw", [](RegressionTwinTest&, TMeasurement& m, TKvPointSeries& s,
                             TVirtualClock& clock) { ASSERT_TRUE(DrawSerie(m, s, clock)); }},
        TRunRow{"Rebuild", [](RegressionTwinTest&, TMeasurement& m, TKvPointSeries&,
                              TVirtualClock& clock) { RebuildPointSeries(m, clock); }},
        TRunRow{"Sweep", [](RegressionTwinTest&, TMeasurement& m, TKvPointSeries&,
                            TVirtualClock& clock) { UpdateSeries(m, nullptr, clock); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An expression that reads its series' regression during a run reads it point by point: each Y is the
// node's value plus the slope over the points before it (1, the twin's start value, below two points).
TEST_F(RegressionTwinTest, ARunThatReadsTheTwinReadsItAtEveryPoint) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  for (double v : {4.0, 1.0, 9.0, 16.0, 2.0, 36.0}) AddPoint(n1, v);
  TKvPointSeries* s = AddSeries("$I", "$N1.V1+$S1.LRB");
  AddTwin(s);
  ASSERT_TRUE(DrawSerie(*m, *s, clock));
  // 4 + 1, 1 + 1, 9 - 3, 16 + 0.5, 2 + 3.85, 36 + 1.62 (least squares over (0, 5), (1, 2), ...).
  const double expected[] = {5, 2, 6, 16.5, 5.85, 37.62};
  const std::vector<double> ys = Ys(s);
  ASSERT_EQ(ys.size(), std::size(expected));
  for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], expected[i], 1e-12) << i;
}

// ---- a measurement file

struct TFileRow {
  const char* name;
  QChar separator;
  int coefRange;
  double slope;  // of the points the range covers
  const char* caption;
};

class RegressionTwinFile : public RegressionTwinTest, public ::testing::WithParamInterface<TFileRow> {};

TEST_P(RegressionTwinFile, ThreePassesFitTheRangeAndCaptionTheTwin) {
  const TFileRow& row = GetParam();
  TScopedFormatSettings fs(row.separator);
  AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  s->SetCoefRange(row.coefRange);
  AddTwin(s)->Line()->SetColor(0xFFFF0000);
  TempFolder folder;
  const QString path = folder.file("twin.mea");
  ASSERT_TRUE(m->Save(path, &host));

  auto loaded = LoadMeasurementFile(path, &host);
  ASSERT_TRUE(loaded) << host.Messages.join("\n").toStdString();
  auto* g = qobject_cast<TKvGraph2D*>(loaded->Graphs()->Items(0));
  ASSERT_NE(g, nullptr);
  auto* series = qobject_cast<TKvPointSeries*>(g->FindComponent("S1"));
  ASSERT_NE(series, nullptr);
  auto* twin = qobject_cast<TKvLinearRegression*>(RegressionOf(*series));
  ASSERT_NE(twin, nullptr);
  TMeasurementNode* n1 = loaded->Node(0);
  for (double v : {1.0, 1.5, 3.5}) {  // y = 1 + 0.5 x, then a step up
    n1->AddData(TMeasurementResult{clock.Now(), v, 0, 0});
    UpdateSeries(*loaded, &host, clock);
    Tick(g);
  }
  double slope = 0;
  QString message;
  ASSERT_TRUE(EvaluateExpression(*loaded, 2, "$S1.LRB", message, slope, clock)) << message.toStdString();
  EXPECT_DOUBLE_EQ(slope, row.slope);
  // The caption shows the regression of the newest pass.
  EXPECT_EQ(twin->Caption(), QString::fromUtf8(row.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionTwinFile,
    ::testing::Values(TFileRow{"AllPoints", '.', 0, 1.25, "LR: Series 1 (.LRA=0.75 .LRB=1.25)"},
                      TFileRow{"AllPointsComma", ',', 0, 1.25, "LR: Series 1 (.LRA=0,75 .LRB=1,25)"},
                      TFileRow{"LastTwo", '.', 2, 2, "LR: Series 1 (.LRA=-0.5 .LRB=2)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
