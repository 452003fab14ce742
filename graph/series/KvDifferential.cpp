/*
 * Plots the slope of the inherited interpolation: values, minima and maxima are all asked of that
 * one interpolation object, and no state is kept here.
 */
#include "graph/series/KvDifferential.h"

#include "graph/control/KvAxis.h"
#include "graph/control/KvSeriesGraph.h"

namespace tyrne {

TKvDifferential::TKvDifferential(TComponent* owner) : TKvInterpolation(owner) { InitDefaultCaption(); }

double TKvDifferential::GetY(double atX) { return Interpolation().Slope(atX); }

void TKvDifferential::SetDefaultAxis(IKvSeriesGraph* fromGraph) {
  if (!fromGraph) return;
  // Starts as the current axis, so a loop without a match hands TakeAxes the same Y axis back.
  TKvAxis* y = YAxis();
  const TKvAxis* primaryY = fromGraph->PrimaryYAxis();
  for (TKvAxis* a : fromGraph->ChildAxes())
    if (a && a != primaryY && !a->Horizontal() && !a->IsSlaveAxis()) {
      y = a;
      break;
    }
  TakeAxes(fromGraph->PrimaryXAxis(), y);
}

TKvDoublePointArray TKvDifferential::GetMinima() const { return Interpolation().DifferentialMinima(); }
TKvDoublePointArray TKvDifferential::GetMaxima() const { return Interpolation().DifferentialMaxima(); }

QString TKvDifferential::FormulaKind() const { return QStringLiteral("Differential"); }

}  // namespace tyrne
