#pragma once
// A measurement's point series for the series benchmarks: series s of the graph, named "S" + s and read
// as "$S" + s, on the graph's primary axes, with its expressions set and taken as unchanged.
#include <QString>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne::bench {

inline TKvPointSeries* AddPointSeries(TKvGraph2D& graph, int s, const QString& x, const QString& y) {
  auto* series = new TKvPointSeries(&graph);
  series->SetName("S" + QString::number(s));
  // Named, as the Graphs tab names them: the graph text then holds their values.
  for (const char* side : {"X", "Y"}) {
    auto* vector = new TKvDoubleVector(&graph);
    vector->SetName(side + QString::number(s));
    side[0] == 'X' ? series->SetXData(vector) : series->SetYData(vector);
  }
  series->SetXAxis(graph.PrimaryXAxis());
  series->SetYAxis(graph.PrimaryYAxis());
  series->SetXExpression(x);
  series->SetYExpression(y);
  series->SetExpressionVariable("$S" + QString::number(s));
  series->SetExpressionsChanged(false);
  return series;
}

}  // namespace tyrne::bench
