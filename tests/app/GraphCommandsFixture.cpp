/*
 * Builds what the graph command tests work on: a registered component named FormMain that owns the
 * measurements, and a plain widget that shows their graphs. The constructor makes one measurement
 * and one graph, to which tests add series and nodes. A series goes to the measurement its graph
 * has as context, a node to the first measurement.
 */
#include "tests/app/GraphCommandsFixture.h"

#include "base/ComponentObjectList.h"
#include "graph/control/KvAxis.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "tests/series_update/MeasurementSeries.h"

namespace tyrne::test {

GraphCommandsFixture::GraphCommandsFixture() : window(std::make_unique<TComponent>()), pane(std::make_unique<QWidget>()) {
  window->SetName("FormMain");
  RegisterTopLevelComponent(window.get());
  pane->resize(1000, 600);
  m = AddMeasurement("MEASUREMENTNAMEAAAAA", "Run");
  graph = AddGraph("G1", "Graph 1");
}

GraphCommandsFixture::~GraphCommandsFixture() {
  UnregisterTopLevelComponent(window.get());
  window.reset();  // the graphs go with their measurements, before the pane
}

TMeasurement* GraphCommandsFixture::AddMeasurement(const QString& name, const QString& caption) {
  auto* me = new TMeasurement(window.get());
  me->SetName(name);
  me->Caption = caption;
  me->Active = true;
  return me;
}

// Without a measurement given, the graph goes to the first one.
TKvGraph2D* GraphCommandsFixture::AddGraph(const QString& name, const QString& caption, TMeasurement* on) {
  TMeasurement* me = on ? on : m;
  auto* g = new TKvGraph2D(me->Graphs());
  g->SetName(name);
  g->SetParent(pane.get());
  g->SetContext(me);
  g->SetCaption(caption);
  g->SetBounds(0, 0, 600, 400);
  g->TestPrimaryAxis();
  return g;
}

TKvPointSeries* GraphCommandsFixture::AddSeries(TKvGraph2D* g, const QString& caption, const QString& x,
                                                const QString& y, std::initializer_list<double> xs,
                                                std::initializer_list<double> ys) {
  // Needs a graph whose context is a measurement, as AddGraph sets it; the result is dereferenced
  // unchecked.
  TMeasurement* me = qobject_cast<TMeasurement*>(g->Context());
  TKvPointSeries* s = NewMeasurementSeries(*me, *g, caption, x, y);
  for (double v : xs) s->XData()->Add(v);
  for (double v : ys) s->YData()->Add(v);
  return s;
}

TMeasurementNode* GraphCommandsFixture::AddNode(const QString& type, int points) {
  auto* node = new TMeasurementNode(m->Nodes());
  const QString n = QString::number(++m->NodeIDCounter);
  node->SetName("N" + n);
  node->Caption = "Node " + n;
  node->NodeType = type;
  node->Active = true;
  node->SetMeasurement(m);
  // Point 2, for example, gets 45002, 2, 4 and 6.
  for (int i = 0; i < points; ++i) node->AddData(45000.0 + i, i, 2.0 * i, 3.0 * i);
  return node;
}

}  // namespace tyrne::test
