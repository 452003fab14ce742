#pragma once
// The derivative of the interpolation curve, by default on a second vertical axis of the graph.
#include "graph/series/KvInterpolation.h"

namespace tyrne {

class TKvDifferential : public TKvInterpolation {
  Q_OBJECT

 public:
  explicit TKvDifferential(TComponent* owner = nullptr);
  double GetY(double atX) override;
  // The X axis becomes the graph's primary X axis, the Y axis its first vertical child axis that is
  // neither the primary Y axis nor a slave axis; without one the Y axis stays.
  void SetDefaultAxis(IKvSeriesGraph* fromGraph) override;
  TKvDoublePointArray GetMinima() const override;
  TKvDoublePointArray GetMaxima() const override;

 protected:
  QString FormulaKind() const override;
};

}  // namespace tyrne
