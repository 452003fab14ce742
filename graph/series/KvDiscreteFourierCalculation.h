#pragma once
// The amplitude and phase spectrum of a series' values: evenly spaced values are transformed as they
// are, others are first resampled to 1024 even points through an Akima curve. Bin i lies at the
// frequency i·Delta, Delta = 1/(N·step).
#include <memory>
#include <vector>

#include "graph/series/KvCalculation.h"
#include "graph/series/KvFourierTransform.h"

namespace tyrne {

class TKvDiscreteFourierCalculation : public TKvCalculation {
 public:
  TKvDiscreteFourierCalculation();
  ~TKvDiscreteFourierCalculation() override;

  TComplexArray CalcArr;  // the transformed values of the last run
  double Delta = 0;       // the frequency step of the bins

  // EMathError without data vectors; the resampling raises its own for fewer than 3 points.
  void Calculate() override;
  int PointsN() const { return pointsN_; }
  const TKvDoubleVector& Phase() const { return *phase_; }
  const TKvDoubleVector& Amplitude() const { return *amplitude_; }
  TKvDoubleVector* PhaseVector() const { return phase_.get(); }

 private:
  // The finite X values are evenly spaced by their indices (an untransformed indexer always is); `step`
  // gets their mean step.
  bool EvenSteps(int n, double& step) const;
  std::unique_ptr<TKvDoubleVector> phase_, amplitude_;
  int pointsN_ = 0;
  TPoints points_;
  std::vector<double> values_;  // transformed in the last run
};

}  // namespace tyrne
