/*
 * Sets up one measurement with a graph and an undo stack, to which tests then add series, nodes
 * and points. The helpers build on whatever m points to at the call, so a test can aim it at a
 * second measurement. All points take their time from one shared clock.
 */
#include "tests/series_update/SeriesUpdateFixture.h"

#include "core/model/MeasurementNode.h"
#include "tests/series_update/MeasurementSeries.h"

namespace tyrne::test {

SeriesUpdateTest::SeriesUpdateTest() {
  window.SetName("FormMain");
  m = new TMeasurement(&window);
  m->SetName("MEASUREMENTNAMEAAAAA");
  m->Caption = "Run";
  m->Active = true;
  // Has to exist before AddGraph below, which hands it to the graph.
  undo = new TKvUndoStack(&window);
  undo->SetName("Undo");
  undo->SetLimit(0);
  graph = AddGraph("G1");
}

SeriesUpdateTest::~SeriesUpdateTest() = default;

TKvGraph2D* SeriesUpdateTest::AddGraph(const QString& name) {
  auto* g = new TKvGraph2D(m->Graphs());
  g->SetName(name);
  g->SetCaption("Graph " + name);
  g->SetBounds(0, 0, 600, 400);
  g->TestPrimaryAxis();
  g->SetUndoStack(undo);
  return g;
}

TKvPointSeries* SeriesUpdateTest::AddSeries(const QString& x, const QString& y, TKvGraph2D* on) {
  TKvGraph2D* g = on ? on : graph;
  // The caption reads the counter before the call raises it, hence the + 1: at 0 it gives "Series
  // 1" for S1.
  auto* s = NewMeasurementSeries(*m, *g, "Series " + QString::number(m->SerieIDCounter + 1), x, y);
  // A fresh series has nothing to clear: its first update adds the first point.
  s->SetExpressionsChanged(false);
  // Drops anything recorded while the series was set up, so a test counts its own steps only.
  undo->Clear();
  return s;
}

TMeasurementNode* SeriesUpdateTest::AddNode(const QString& name, const QString& type,
                                            std::initializer_list<TMeasurementResult> points) {
  auto* node = new TMeasurementNode(m->Nodes());
  node->SetName(name);
  node->Caption = name;
  node->NodeType = type;
  node->Active = true;
  node->SetMeasurement(m);
  for (const TMeasurementResult& p : points) node->AddData(p);
  return node;
}

void SeriesUpdateTest::AddPoint(TMeasurementNode* node, double v1, double v2, double v3) {
  // Advancing first gives every point added here a later time than the one before.
  clock.Advance(60000);
  node->AddData(clock.Now(), v1, v2, v3);
}

std::vector<double> SeriesUpdateTest::Values(const TKvCustomDoubleVector* v) {
  std::vector<double> out;
  // A null vector ends the loop at once and gives an empty list.
  for (int i = 0; v && i < v->Count(); ++i) out.push_back(v->Value(i));
  return out;
}

}  // namespace tyrne::test
