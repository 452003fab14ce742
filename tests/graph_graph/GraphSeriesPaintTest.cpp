// A real line series painted by the graph: its line inside the data area, cut by the clip where a clipped
// axis has data beyond its range.
#include <QDir>
#include <QImage>
#include <QPainter>

#include "GraphFixture.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLineSeries.h"

namespace tyrne::test {
namespace {

constexpr QRgb kRed = 0xFFFF0000;

bool Reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; }

struct TSeriesPaintRow {
  const char* name;
  double stop;  // X data run from 0 to here, Y data rise from 5 to here; both axes show 0 ... 10
};

class GraphLineSeriesPaint : public ::testing::TestWithParam<TSeriesPaintRow> {};

TEST_P(GraphLineSeriesPaint, TheLineRunsThroughTheDataAndStopsAtAClippedSide) {
  const TSeriesPaintRow& row = GetParam();
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  g->SetBackColor(0xFFFFFFFF);
  g->SetDistanceBorderAxisRight(60);  // room right of the data area
  TKvAxis* x = g->PrimaryXAxis();
  TKvAxis* y = g->PrimaryYAxis();
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
    a->SetStartStop(0, 10);
  }
  auto* vx = new TKvDoubleVector(g);
  auto* vy = new TKvDoubleVector(g);
  for (int i = 0; i <= 100; ++i) {
    vx->Add(row.stop * i / 100.0);
    vy->Add(5 + (row.stop - 5) * i / 100.0);
  }
  auto* s = new TKvLineSeries(g);
  s->Line()->SetColor(kRed);
  s->Line()->SetWidth(3);
  s->SetXAxis(x);
  s->SetYAxis(y);
  s->SetXData(vx);
  s->SetYData(vy);
  QImage image(600, 400, QImage::Format_ARGB32);
  for (int pass = 0; pass < 2; ++pass) {  // the first takes up the data ranges
    image.fill(Qt::white);
    QPainter painter(&image);
    TKvPainterGraphics pg(painter);
    g->Paint(QRect(0, 0, 600, 400), pg);
  }
  image.save(QDir::temp().filePath(QStringLiteral("tyrne-graph-line-%1.png").arg(QString::fromLatin1(row.name))));
  const TGPRectF a = g->DrawingArea();
  // Inside the data area the line is drawn where the data are; beyond the clipped sides nothing.
  for (int i : {10, 20}) {  // points inside both ranges
    const QPoint p(int(std::lround(x->NumberToWorld(vx->Value(i)))), int(std::lround(y->NumberToWorld(vy->Value(i)))));
    EXPECT_TRUE(Reddish(image.pixel(p))) << i;
  }
  int beyond = 0;
  for (int px = int(a.X + a.Width + 2); px < 600; ++px)
    for (int py = 0; py < 400; ++py) beyond += Reddish(image.pixel(px, py));
  for (int px = 0; px < 600; ++px)
    for (int py = 0; py < int(a.Y) - 2; ++py) beyond += Reddish(image.pixel(px, py));
  EXPECT_EQ(beyond, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, GraphLineSeriesPaint,
                         ::testing::Values(TSeriesPaintRow{"InsideTheRange", 10},
                                           TSeriesPaintRow{"BeyondBothClippedAxes", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
