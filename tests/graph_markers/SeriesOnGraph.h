#pragma once
// A series of class T on the graph over new vectors of `vectorsOwner` holding (x, y), calculated, with the
// graph laid out again.
#include <initializer_list>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"

namespace tyrne::test {

template <class T>
T* MakeSeriesOn(TKvGraph2D* graph, TComponent* vectorsOwner, std::initializer_list<double> x,
                std::initializer_list<double> y, const QString& name) {
  auto* s = new T(graph);
  s->SetName(name);
  auto* vx = new TKvDoubleVector(vectorsOwner);
  auto* vy = new TKvDoubleVector(vectorsOwner);
  s->SetXAxis(graph->PrimaryXAxis());
  s->SetYAxis(graph->PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  for (double v : x) vx->Add(v);
  for (double v : y) vy->Add(v);
  s->Calculate();
  graph->Calculate();
  return s;
}

}  // namespace tyrne::test
