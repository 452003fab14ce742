// A regression on a real graph: drawn in an offscreen image and clipped to the data area, polled with
// its point series, a failing run logged once while the rest of the graph goes on.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_calc/GraphRender.h"
#include "tests/graph_graph/GraphFixture.h"

namespace tyrne::test {
namespace {

// Runs a regression inside a complete graph that is rendered to an image, and checks pixels, axis
// ranges, logging and point search. The fixture puts a blue point series and its red regression on
// the same axes and vectors, so a test only adds values and renders. Rendering makes the graph
// calculate its series, and most results are read after it. The last test builds its own graph and
// saves a picture of scattered points with the fitted line.
constexpr TKvColor kRed = 0xFFFF0000;
constexpr TKvColor kBlue = 0xFF0000FF;

// Leaves room for smoothed edges but not for the other colours: white fails on green and blue, the
// points' blue on red. Red blended half with white, about (255, 128, 128), no longer counts.
bool Reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; }

// A 600 x 400 graph with a point series "P1" and its regression "P1R" over the same vectors.
class RegressionOnGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    g = MakeWhiteGraph(owner);
    x = g->PrimaryXAxis();
    y = g->PrimaryYAxis();
    vx = new TKvDoubleVector(g);
    vx->SetName(QStringLiteral("VX"));
    vy = new TKvDoubleVector(g);
    vy->SetName(QStringLiteral("VY"));
    points = new TKvPointSeries(g);
    points->SetName(QStringLiteral("P1"));
    points->PointSymbol()->SetFillColor(kBlue);
    // The regression is owned by the point series and not by the graph, the same arrangement as a
    // twin in a stored graph.
    regression = new TKvLinearRegression(points);
    regression->SetName(QStringLiteral("P1R"));
    regression->Line()->SetColor(kRed);
    regression->Line()->SetWidth(3);
    for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(points), static_cast<TKvCustomSeries*>(regression)}) {
      s->SetXAxis(x);
      s->SetYAxis(y);
      s->SetXData(vx);
      s->SetYData(vy);
    }
  }
  void FixAxes(double start, double stop) {
    for (TKvAxis* a : {x, y}) FixAxisRange(a, start, stop);
  }
  // The qualified name is needed because this member hides the free function of the same name.
  QImage Render() { return tyrne::test::Render(*g); }
  // Converts data coordinates to the nearest pixel. The parameters hide the fixture's vectors vx
  // and vy inside this method.
  QPoint Pixel(double vx, double vy) const {
    return QPoint(int(std::lround(x->NumberToWorld(vx))), int(std::lround(y->NumberToWorld(vy))));
  }

  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvAxis* x = nullptr;
  TKvAxis* y = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
  TKvPointSeries* points = nullptr;
  TKvLinearRegression* regression = nullptr;
};

TEST_F(RegressionOnGraph, AClippedLineStopsAtTheDataAreaEdge) {
  FixAxes(0, 10);
  // y = 2x - 4 leaves the data area at the top (x = 7) and at the bottom (x = 2).
  for (double v : {1.0, 3.0, 5.0, 8.0, 9.0}) {
    vx->Add(v);
    vy->Add(2 * v - 4);
  }
  // The display range is uncoupled and fixed at -10 to 20, where the line runs from y = -24 to 36.
  // Without clipping it would go far outside the axes' 0 to 10.
  regression->SetCoupleCalculationAndDisplay(false);
  regression->SetDisplayAutoStart(false);
  regression->SetDisplayStart(-10);
  regression->SetDisplayAutoStop(false);
  regression->SetDisplayStop(20);
  const QImage image = Render();
  image.save(QDir::temp().filePath(QStringLiteral("tyrne-regression-clipped.png")));
  EXPECT_DOUBLE_EQ(regression->Slope(), 2);
  EXPECT_TRUE(Reddish(image.pixel(Pixel(4, 4))));
  // At x = 6.5 the line is at y = 9, just below the top edge, so clipping must not take away too
  // much either.
  EXPECT_TRUE(Reddish(image.pixel(Pixel(6.5, 9))));
  const TGPRectF a = g->DrawingArea();
  int beyond = 0;
  for (int px = 0; px < 600; ++px)
    for (int py = 0; py < 400; ++py) {
      // One pixel of slack is allowed at the left and top edges. The points are blue, so any red
      // pixel outside comes from the line.
      const bool inside = px >= a.X - 1 && px <= a.X + a.Width && py >= a.Y - 1 && py <= a.Y + a.Height;
      if (!inside) beyond += Reddish(image.pixel(px, py));
    }
  EXPECT_EQ(beyond, 0);
}

TEST_F(RegressionOnGraph, TheYAxisTakesItsRangeFromThePointsAndTheLineOnlyWithoutThem) {
  for (double v : {1.0, 2.0, 3.0, 4.0}) {
    vx->Add(v);
    vy->Add(10 * v);
  }
  regression->SetClipYValues(true);
  Render();
  EXPECT_FALSE(regression->HasYRange());  // the point series gives the axis its range
  EXPECT_LE(y->Start(), 10);
  EXPECT_GE(y->Stop(), 40);
  points->SetVisible(false);
  // Asks the axis to determine its range again now that the points are hidden. The fitted line y =
  // 10x over x from 1 to 4 then supplies 10 to 40.
  y->RangeModified();
  Render();
  EXPECT_TRUE(regression->HasYRange());
  EXPECT_DOUBLE_EQ(regression->YStart(), 10);
  EXPECT_DOUBLE_EQ(regression->YStop(), 40);
}

TEST_F(RegressionOnGraph, AFailingRunIsLoggedOnceAndTheGraphGoesOn) {
  // Must exist before the first Render, as that is where the failing run is logged.
  TLogCapture log;
  y->SetScaling(TKvAxisScaling::Log);
  for (double v : {1.0, 2.0, 3.0}) {
    vx->Add(v);
    vy->Add(v - 2);  // -1 and 0 have no logarithm
  }
  auto* other = new TKvLineSeries(g);
  other->SetName(QStringLiteral("L1"));
  auto* ox = new TKvDoubleVector(g);
  auto* oy = new TKvDoubleVector(g);
  other->SetXAxis(x);
  other->SetYAxis(y);
  other->SetXData(ox);
  other->SetYData(oy);
  ox->Add(5);
  oy->Add(7);
  ox->Add(6);
  oy->Add(8);
  EXPECT_NO_THROW(Render());
  // The polling tick gives the graph another chance to run the failing series; the count below
  // must still be 1.
  EXPECT_NO_THROW(g->PollingTick());
  EXPECT_EQ(log.Count(QStringLiteral("Invalid floating point operation")), 1);
  EXPECT_EQ(other->XStop(), 6);  // the series after it still calculated
  EXPECT_TRUE(regression->CalculationFailed());
  EXPECT_THROW(regression->Calculate(), EMathError);  // the caller of Calculate still hears of it
}

TEST_F(RegressionOnGraph, APointSearchAtTheLinesEndGivesTheLinesValue) {
  FixAxes(0, 10);
  for (double v : {0.0, 10.0}) {
    vx->Add(v);
    vy->Add(v / 2);
  }
  // With the points hidden, a hit can only come from the regression.
  points->SetVisible(false);
  Render();
  // The line's computed points are its two ends.
  ASSERT_EQ(regression->PixelPointCount(), 2);
  const TGPPointF end = regression->Points().Points[1];
  const TKvFindSeriesPointResult r = g->FindSeriesPoint(int(end.X), int(end.Y));
  ASSERT_TRUE(r.Found);
  EXPECT_EQ(r.InSeries, regression);
  // -1 because the hit is a place on the line and not a stored data point.
  EXPECT_EQ(r.Index, -1);
  // Y has to be the line's value at the X found, hence the tight 1e-9. X itself comes from a pixel
  // cut to whole numbers, so it gets 0.1.
  EXPECT_NEAR(r.Y, r.X / 2, 1e-9);
  EXPECT_NEAR(r.X, 10, 0.1);
}

TEST(RegressionPicture, ARegressionThroughItsPointsIsDrawnOffscreen) {
  RegisterSeriesClasses();
  TComponent owner;
  QWidget host;
  TKvGraph2D* g = MakePictureGraph(owner, host, QStringLiteral("Regression"), QStringLiteral("X"), QStringLiteral("Y"),
                                   0xFFF4F4F4);
  auto* vx = new TKvDoubleVector(g);
  auto* vy = new TKvDoubleVector(g);
  auto* points = new TKvPointSeries(g);
  points->SetName(QStringLiteral("P1"));
  auto* r = new TKvLinearRegression(points);
  r->SetName(QStringLiteral("P1R"));
  r->Line()->SetColor(kRed);
  r->Line()->SetWidth(2);
  for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(points), static_cast<TKvCustomSeries*>(r)}) {
    s->SetXAxis(g->PrimaryXAxis());
    s->SetYAxis(g->PrimaryYAxis());
    s->SetXData(vx);
    s->SetYData(vy);
  }
  for (int i = 0; i < 20; ++i) {
    vx->Add(i);
    // The scatter repeats every five points as -2, 0, 2, -1, 1 times 0.6 and sums to zero, so the
    // picture is the same on every run. For i = 2 it gives 3 + 1 + 1.2 = 5.2.
    vy->Add(3 + 0.5 * i + ((i * 7) % 5 - 2) * 0.6);
  }
  const QImage image = Render(*g);
  ASSERT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("tyrne-regression-picture.png"))));
  int red = 0;
  for (int px = 0; px < 600; ++px)
    for (int py = 0; py < 400; ++py) red += Reddish(image.pixel(px, py));
  // A rough lower bound that shows the line was really drawn, without depending on exact
  // smoothing.
  EXPECT_GT(red, 300);
}

}  // namespace
}  // namespace tyrne::test
