#include "tests/graph_series/SeriesFixture.h"

#include "graph/series/KvSeriesClasses.h"

namespace tyrne::test {

SeriesTest::SeriesTest() : form(std::make_unique<TComponent>()) {
  RegisterSeriesClasses();
  form->SetName(QStringLiteral("F1"));
  RegisterTopLevelComponent(form.get());
  undo = new TKvUndoStack(form.get());
  undo->SetName(QStringLiteral("U1"));
  undo->SetLimit(0);
  graph = new TStubGraph(form.get());
  graph->SetName(QStringLiteral("G1"));
  graph->undo = undo;
  xAxis = new TKvAxis(graph);
  xAxis->SetName(QStringLiteral("XA"));
  xAxis->SetParentControl(graph);
  yAxis = new TKvAxis(graph);
  yAxis->SetName(QStringLiteral("YA"));
  yAxis->SetPosition(TKvAxisPosition::Left);
  yAxis->SetParentControl(graph);
  graph->primaryX = xAxis;
  graph->primaryY = yAxis;
  vx = new TKvDoubleVector(graph);
  vx->SetName(QStringLiteral("VX"));
  vy = new TKvDoubleVector(graph);
  vy->SetName(QStringLiteral("VY"));
}

SeriesTest::~SeriesTest() {
  UnregisterTopLevelComponent(form.get());
}

}  // namespace tyrne::test
