/*
 * Builds the tree from the top down, so that the form is registered and the graph has its axes
 * before a legend or series is tied to them. Attach gives a series its data and axes, and Paint
 * draws the graph into an image without needing a window. The destructor unregisters the form
 * while it is still whole, since members are destroyed after its body has run.
 */
#include "tests/graph_legend/LegendFixture.h"

#include <QPainter>

#include "graph/control/KvAxis.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {

LegendFixture::LegendFixture() {
  RegisterSeriesClasses();
  owner.SetName(QStringLiteral("F1"));
  RegisterTopLevelComponent(&owner);
  undo = new TKvUndoStack(&owner);
  undo->SetName(QStringLiteral("U1"));
  graph = new TKvGraph2D(&owner);
  graph->SetName(QStringLiteral("G1"));
  graph->SetBounds(0, 0, 500, 300);
  graph->SetBackColor(0xFFFFFFFF);
  graph->TestPrimaryAxis();
  for (TKvAxis* a : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStartStop(0, 10);
  }
  legend = new TKvLegend(graph);
  legend->SetName(QStringLiteral("L1"));
  legend->SetParentGraph(graph);
  legend->SetGraph(graph);
}

LegendFixture::~LegendFixture() { UnregisterTopLevelComponent(&owner); }

// The vectors belong to the form, not to the series. Both hold 2 and 8, so the points (2, 2) and
// (8, 8) lie well inside the axes.
void LegendFixture::Attach(TKvCustomSeries* s, const QString& name, TKvGraph2D* g) {
  s->SetName(name);
  auto* x = new TKvDoubleVector(&owner);
  x->SetName(QStringLiteral("X") + name);
  auto* y = new TKvDoubleVector(&owner);
  y->SetName(QStringLiteral("Y") + name);
  for (double v : {2.0, 8.0}) x->Add(v), y->Add(v);
  s->SetXAxis(g->PrimaryXAxis());
  s->SetYAxis(g->PrimaryYAxis());
  s->SetXData(x);
  s->SetYData(y);
  s->SetCaption(QStringLiteral("Series ") + name);
  s->Calculate();
}

QImage LegendFixture::Paint(const QString& name) {
  QImage img(graph->Width(), graph->Height(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved or returned.
    QPainter p(&img);
    TKvPainterGraphics g(p);
    graph->PaintGr(g);
  }
  if (!name.isEmpty()) SaveForInspection(img, name);
  return img;
}

}  // namespace tyrne::test
