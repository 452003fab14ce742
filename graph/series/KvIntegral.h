#pragma once
// The integral of the interpolation curve from its first point.
#include "graph/series/KvDifferential.h"

namespace tyrne {

class TKvIntegral : public TKvDifferential {
  Q_OBJECT

 public:
  explicit TKvIntegral(TComponent* owner = nullptr);
  double GetY(double atX) override;
  TKvDoublePointArray GetMinima() const override;
  TKvDoublePointArray GetMaxima() const override;

 protected:
  QString FormulaKind() const override;
};

}  // namespace tyrne
