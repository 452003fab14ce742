#include "graph/series/KvMovingAverageCalculation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Rounding.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"

namespace tyrne {

TKvMovingAverageCalculation::TKvMovingAverageCalculation()
    : intX_(std::make_unique<TKvDoubleVector>()), intA_(std::make_unique<TKvDoubleVector>()) {
  interpolation_.XData = intX_.get();
  interpolation_.YData = intA_.get();
}

TKvMovingAverageCalculation::~TKvMovingAverageCalculation() = default;

void TKvMovingAverageCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  if (std::isnan(N)) throw EMathError("Invalid floating point operation");
  N = std::fabs(N);
  double k = 0;
  if (AveragingMethod == TKvAveragingMethod::ExponentiallyWeighted) {
    double factor = std::min(std::fabs(ExponentialFactorForN), 1.0);
    if (std::isnan(factor)) throw EMathError("Invalid floating point operation");
    if (factor == 0) factor = 1e-300;
    k = std::log(factor);
  }
  CollectValid(points_);
  std::vector<double>& x = points_.X;
  std::vector<double>& y = points_.Y;
  std::vector<double>& w = points_.W;
  const int n = points_.Count();
  if (!XData->OnlyAscending() && n > 1) QuickSortXYW(0, n - 1, x, y, w);

  const bool both = AveragingDirection == TKvAveragingDirection::UpAndDownwards;
  const bool byCount = AveragingRangeMethod == TKvAveragingRangeMethod::NasCount;
  // The count is clamped to the points first, so a huge N rounds without overflow.
  const int half = byCount ? int(RoundHalfEven(std::min(N, double(n)))) : 0;
  std::vector<double> averages(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int lo = i, hi = i;
    if (byCount) {
      lo = std::max(0, i - half);
      hi = both ? int(std::min<long long>(n - 1, (long long)i + half)) : i;
    } else {
      while (lo > 0 && x[size_t(i)] - x[size_t(lo)] < N) --lo;
      if (both)
        while (hi < n - 1 && x[size_t(hi)] - x[size_t(i)] < N) ++hi;
    }
    double range = x[size_t(hi)] - x[size_t(lo)];
    if (both) range *= 2;
    const double scale = range == 0 ? 1 : N / range;
    double sum = 0, weights = 0;
    for (int j = lo; j <= hi; ++j) {
      const double distance = std::fabs(x[size_t(j)] - x[size_t(i)]);
      double f = 1;
      switch (AveragingMethod) {
        case TKvAveragingMethod::Simple: break;
        case TKvAveragingMethod::LinearWeighted: f = range == 0 ? 1 : 1 - distance / range; break;
        case TKvAveragingMethod::ExponentiallyWeighted: f = std::exp(k * scale * distance); break;
      }
      if (!(f > 0)) continue;
      sum += f * w[size_t(j)] * y[size_t(j)];
      weights += f * w[size_t(j)];
    }
    averages[size_t(i)] = KvQuotient(sum, weights);
  }
  intX_->SetInternalArray(x);
  intA_->SetInternalArray(std::move(averages));
  interpolation_.Calculate();
  recalculate_ = false;
}

double TKvMovingAverageCalculation::Interpolate(double x) {
  if (recalculate_) Calculate();
  return interpolation_.Interpolate(x);
}

}  // namespace tyrne
