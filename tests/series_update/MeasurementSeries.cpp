/*
 * Wires a point series to a graph's primary axes and to two new vectors, and builds a regression
 * that reads the same axes and vectors, so points added to the series are the regression's input
 * too.
 */
#include "tests/series_update/MeasurementSeries.h"

#include "core/model/Measurement.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne::test {

TKvPointSeries* NewMeasurementSeries(TMeasurement& m, TKvGraph2D& graph, const QString& caption, const QString& x,
                                     const QString& y) {
  // The counter goes up before it is read: from 0 the names become S1, VX1, VY1 and the variable
  // $S1.
  const QString n = QString::number(++m.SerieIDCounter);
  auto* s = new TKvPointSeries(&graph);
  s->SetName("S" + n);
  s->SetCaption(caption);
  auto* vx = new TKvDoubleVector(&graph);
  vx->SetName("VX" + n);
  auto* vy = new TKvDoubleVector(&graph);
  vy->SetName("VY" + n);
  s->SetXAxis(graph.PrimaryXAxis());
  s->SetYAxis(graph.PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  s->SetXExpression(x);
  s->SetYExpression(y);
  s->SetExpressionVariable("$S" + n);
  return s;
}

TKvLinearRegression* NewRegressionTwin(TKvPointSeries& s) {
  auto* r = new TKvLinearRegression(&s);
  r->SetName(s.Name() + 'R');
  r->SetXAxis(s.XAxis());
  r->SetYAxis(s.YAxis());
  r->SetXData(s.XData());
  r->SetYData(s.YData());
  return r;
}

}  // namespace tyrne::test
