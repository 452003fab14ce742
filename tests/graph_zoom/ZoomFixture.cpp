#include "tests/graph_zoom/ZoomFixture.h"

#include <QPainter>

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_markers/SeriesOnGraph.h"

namespace tyrne::test {

namespace {
void FixAxes(std::initializer_list<TKvAxis*> axes) {
  for (TKvAxis* a : axes) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStartStop(0, 10);
  }
}
}  // namespace

ZoomTest::ZoomTest() {
  RegisterSeriesClasses();
  form = std::make_unique<TComponent>();
  form->SetName(QStringLiteral("F1"));
  undo = new TKvUndoStack(form.get());
  undo->SetName(QStringLiteral("Undo"));
  undo->SetToMemoryStream(true);
  graph = new TKvGraph2D(form.get());
  graph->SetName(QStringLiteral("G1"));
  graph->SetBounds(0, 0, 600, 400);
  graph->SetBackColor(0xFFFFFFFF);
  graph->TestPrimaryAxis();
  FixAxes({X(), Y()});
  graph->Calculate();
  graph->SetUndoStack(undo);
  View()->show();
  Settle();
}

ZoomTest::~ZoomTest() { form.reset(); }

TKvGraph2D* ZoomTest::AddCoupledGraph() {
  auto* g = new TKvGraph2D(form.get());
  g->SetName(QStringLiteral("G2"));
  g->SetBounds(0, 400, 600, 400);
  g->SetPrimaryXAxis(X());
  g->TestPrimaryAxis();
  FixAxes({g->PrimaryYAxis()});
  g->Calculate();
  graph->Calculate();
  g->Widget()->show();
  return g;
}

void ZoomTest::AddSeries(std::initializer_list<double> x, std::initializer_list<double> y) {
  MakeSeriesOn<TKvPointSeries>(graph, form.get(), x, y, QStringLiteral("S1"));
  Settle();
}

void ZoomTest::Settle() {
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TKvPainterGraphics g(p);
  graph->PaintGr(g);
}

void ZoomTest::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
  QTest::mousePress(View(), Qt::LeftButton, mods, from);
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(View(), from + (to - from) * i / 4);
  QTest::mouseRelease(View(), Qt::LeftButton, mods, to);
}

void ZoomTest::Click(QPoint at) {
  QTest::mousePress(View(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(View(), Qt::LeftButton, {}, at);
}

}  // namespace tyrne::test
