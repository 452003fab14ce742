#pragma once
// The moving average of the valid points of a series: each point's Y replaced by a weighted mean over a
// window of its neighbours (a point count or an X distance, below only or on both sides), with an Akima
// curve through the averaged points.
#include <QObject>
#include <memory>
#include <vector>

#include "graph/series/KvCalculation.h"
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne {

namespace KvMovingAverageEnums {
Q_NAMESPACE
enum class TKvAveragingMethod { Simple, LinearWeighted, ExponentiallyWeighted };
Q_ENUM_NS(TKvAveragingMethod)
enum class TKvAveragingDirection { OnlyDownwards, UpAndDownwards };
Q_ENUM_NS(TKvAveragingDirection)
enum class TKvAveragingRangeMethod { NasCount, NasXDistance };
Q_ENUM_NS(TKvAveragingRangeMethod)
}  // namespace KvMovingAverageEnums

using KvMovingAverageEnums::TKvAveragingDirection;
using KvMovingAverageEnums::TKvAveragingMethod;
using KvMovingAverageEnums::TKvAveragingRangeMethod;

class TKvMovingAverageCalculation : public TKvCalculation {
 public:
  TKvMovingAverageCalculation();
  ~TKvMovingAverageCalculation() override;

  double N = 10;  // a point count or an X distance
  double ExponentialFactorForN = 0.9;
  TKvAveragingMethod AveragingMethod = TKvAveragingMethod::LinearWeighted;
  TKvAveragingDirection AveragingDirection = TKvAveragingDirection::OnlyDownwards;
  TKvAveragingRangeMethod AveragingRangeMethod = TKvAveragingRangeMethod::NasCount;

  // EMathError without data vectors, for a NaN window and for fewer than 3 averaged points.
  void Calculate() override;
  // The Akima curve through the averages; runs Calculate first when a run is due.
  double Interpolate(double x);
  bool NeedsCalculation() const { return recalculate_; }
  void SetRecalculate() { recalculate_ = true; }

  // The X values and averages of the last run.
  const TKvDoubleVector& IntX() const { return *intX_; }
  const TKvDoubleVector& IntA() const { return *intA_; }

 private:
  void FindWindows(const std::vector<double>& x, int half, bool both);

  std::unique_ptr<TKvDoubleVector> intX_, intA_;
  std::vector<int> lo_, hi_;  // each point's window
  TKvInterpolationCalculation interpolation_;
  TPoints points_;
  std::vector<double> averages_;  // storage for the next run's averages
  bool recalculate_ = true;
};

}  // namespace tyrne
