#include "graph/series/KvMovingAverageCalculation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Rounding.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"
#include "graph/series/KvLanes.h"

namespace tyrne {

namespace {

// A sum with Neumaier's compensation: terms that left the window are taken out again without the
// cancellation a plain running sum would keep, e.g. of a spike among small values. Over lanes, the
// same operations in the same order give each lane the bits of the single sum.
template <class T>
struct TCompensated {
  T sum{}, carry{};
  void Add(T v) {
    const T t = sum + v;
    // Both terms are formed, so that the choice is a select rather than a branch.
    const T bigSum = (sum - t) + v, bigV = (v - t) + sum;
    carry += KvAbs(sum) >= KvAbs(v) ? bigSum : bigV;
    sum = t;
  }
  T Value() const { return sum + carry; }
};
using TCompensatedSum = TCompensated<double>;

// KvQuotient, with the usual case (a finite quotient of a non-zero divisor) inline.
inline double Quotient(double a, double b) {
  const double q = a / b;
  return b != 0 && std::fabs(q) <= DBL_MAX ? q : KvQuotient(a, b);
}

// Where point i's window is i - below .. i - below + size - 1 for every i in first .. last (a count
// window away from the ends); empty when last < first.
struct TRegularWindows {
  int first = 0, last = -1, below = 0, size = 0;
};

// The stretches between fresh sums of equal-weight windows that move up one point a step, two at a
// time: stretch l starts at point first + l·period, where its window is summed afresh, and then moves
// its window along for period - 1 points. False when a sum is not finite: the caller then takes the
// points one by one, as the fresh sums after an overflow need.
bool RunStretchPair(const double* y, int first, int period, int below, int size, double* averages) {
  int lo[kKvLanes];
  for (int l = 0; l < kKvLanes; ++l) lo[l] = first + l * period - below;
  const auto at = [&](int offset) { return TKvLanes{y[lo[0] + offset], y[lo[1] + offset]}; };
  const TKvLanes count = TKvLanes{} + double(size);
  TKvLaneMask bad{};
  const auto put = [&](const TCompensated<TKvLanes>& sum, int step) {
    const TKvLanes value = sum.Value();
    bad |= !(KvAbs(value) <= DBL_MAX);
    const TKvLanes mean = value / count;
    for (int l = 0; l < kKvLanes; ++l) averages[first + l * period + step] = mean[l];
  };
  TCompensated<TKvLanes> sum;
  for (int j = 0; j < size; ++j) sum.Add(at(j));
  put(sum, 0);
  for (int k = 1; k < period; ++k) {
    sum.Add(-at(k - 1));
    sum.Add(at(size - 1 + k));
    put(sum, k);
  }
  for (int l = 0; l < kKvLanes; ++l)
    if (bad[l]) return false;
  return true;
}

// Equal weights: the window's sums run along, each point added once and taken out once, and are summed
// afresh once as many updates as the window holds have gone by, so rounding cannot build up. A window
// that moves down (transformed X) or an overflowing sum is summed afresh. Without a weight vector
// (`Unit`) the weight sum is the point count, and the stretches between fresh sums of `regular`
// windows run two side by side.
template <bool Unit, class Window>
void RunningMeans(Window window, const double* y, const std::vector<double>& w,
                  std::vector<double>& averages, TRegularWindows regular = {}) {
  TCompensatedSum sum, weights;
  int lo = 0, hi = -1, weighted = 0;  // `weighted`: the window's points of non-zero weight
  long long updates = 0;
  const auto add = [&](size_t j, double sign) {
    if constexpr (Unit) {
      sum.Add(sign * y[j]);
    } else {
      sum.Add(sign * (w[j] * y[j]));
      weights.Add(sign * w[j]);
      weighted += w[j] != 0 ? int(sign) : 0;
    }
  };
  const auto fresh = [&](int from, int to) {
    sum = weights = TCompensatedSum();
    weighted = 0;
    for (int j = from; j <= to; ++j) add(size_t(j), 1);
    lo = from;
    hi = to;
    updates = 0;
  };
  // A stretch ends where the updates since its fresh sum exceed the window.
  const int period = regular.size / 2 + 2;
  int tried = -1;  // the stretches from here on were tried side by side and overflowed
  for (size_t i = 0; i < averages.size(); ++i) {
    const auto [from, to] = window(i);
    if (from < lo || to < hi || from > hi || updates > (long long)(to - from) + 1) {
      if constexpr (Unit) {
        const int at = int(i), end = at + kKvLanes * period - 1;
        if (regular.size >= 2 && at >= regular.first && end <= regular.last && at > tried) {
          if (RunStretchPair(y, at, period, regular.below, regular.size, averages.data())) {
            i = size_t(end);
            updates = (long long)averages.size() + 1;  // the next point starts afresh
            continue;
          }
          tried = end;
        }
      }
      fresh(from, to);
    }
    for (; lo < from; ++lo, ++updates) add(size_t(lo), -1);
    while (hi < to) {
      add(size_t(++hi), 1);
      ++updates;
    }
    if constexpr (Unit) {
      weighted = to - from + 1;
      weights.sum = weighted;
    }
    if (!std::isfinite(sum.Value()) || !std::isfinite(weights.Value())) {
      fresh(from, to);
      updates = (long long)(to - from) + 2;  // not carried on from an overflow
    }
    // A window of zero weights divides 0 by 0 exactly (and raises), whatever rounding is left.
    averages[i] = weighted == 0 ? KvQuotient(0, 0) : Quotient(sum.Value(), weights.Value());
  }
}

}  // namespace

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
  // The simple average without a weight vector counts the points and needs no weights.
  const bool noWeights = !Weight && AveragingMethod == TKvAveragingMethod::Simple;
  points_.UnitWeights = !noWeights;
  // Over rising X that mean reads the Y values where they are stored when it takes them all.
  const bool ascending = XData->OnlyAscending();
  points_.ShareY = noWeights && ascending;
  CollectValid(points_);
  std::vector<double>& x = points_.X;
  std::vector<double>& y = points_.Y;
  std::vector<double>& w = points_.W;
  const int n = points_.Count();
  if (!ascending && n > 1) {
    if (noWeights) QuickSortXY(0, n - 1, x, y);
    else QuickSortXYW(0, n - 1, x, y, w);
  }

  const bool both = AveragingDirection == TKvAveragingDirection::UpAndDownwards;
  const bool byCount = AveragingRangeMethod == TKvAveragingRangeMethod::NasCount;
  // The count is clamped to the points first, so a huge N rounds without overflow.
  const int half = byCount ? int(RoundHalfEven(std::min(N, double(n)))) : 0;
  std::vector<double>& averages = averages_;
  averages.resize(size_t(n));
  const auto simple = [&](auto window, TRegularWindows regular) {
    if (Weight) RunningMeans<false>(window, y.data(), w, averages);
    else RunningMeans<true>(window, points_.YValues(), w, averages, regular);
  };
  if (AveragingMethod == TKvAveragingMethod::Simple && byCount) {
    // Windows by count need no table; away from the ends they are all alike.
    const auto window = [half, both, last = n - 1](size_t i) {
      return std::pair<int, int>(std::max(0, int(i) - half), both ? int(std::min<long long>(last, (long long)i + half)) : int(i));
    };
    simple(window, TRegularWindows{half, both ? n - 1 - half : n - 1, half, both ? 2 * half + 1 : half + 1});
  } else if (AveragingMethod == TKvAveragingMethod::Simple) {
    FindWindows(x, -1, both);
    simple([this](size_t i) { return std::pair<int, int>(lo_[i], hi_[i]); }, TRegularWindows());
  } else {
    FindWindows(x, byCount ? half : -1, both);
    for (int i = 0; i < n; ++i) {
      const int lo = lo_[size_t(i)], hi = hi_[size_t(i)];
      double range = x[size_t(hi)] - x[size_t(lo)];
      if (both) range *= 2;
      const double scale = range == 0 ? 1 : N / range;
      double sum = 0, weights = 0;
      for (int j = lo; j <= hi; ++j) {
        const double distance = std::fabs(x[size_t(j)] - x[size_t(i)]);
        const double f = AveragingMethod == TKvAveragingMethod::LinearWeighted ? (range == 0 ? 1 : 1 - distance / range)
                                                                              : std::exp(k * scale * distance);
        if (!(f > 0)) continue;
        sum += f * w[size_t(j)] * y[size_t(j)];
        weights += f * w[size_t(j)];
      }
      averages[size_t(i)] = Quotient(sum, weights);
    }
  }
  // The vectors adopt the values, and their old storage comes back for the next run; the curve
  // copies what it needs as it is built.
  const size_t count = x.size();
  intX_->SwapInternalArray(x);
  intA_->SwapInternalArray(averages);
  const double* curveX = intX_->Data();
  const double* curveY = intA_->Data();
  // A transformation can give points that are not finite (a logarithm of 0): the curve goes through the
  // others.
  const auto finite = [&](size_t i) { return std::isfinite(curveX[i]) && std::isfinite(curveY[i]); };
  const bool transformed = mXValueTransformation || mYValueTransformation || (Weight && mWeightValueTransformation);
  size_t firstBad = transformed ? 0 : count;
  while (firstBad < count && finite(firstBad)) ++firstBad;
  if (firstBad < count) {
    std::vector<double> finiteX, finiteY;
    for (size_t i = 0; i < count; ++i) {
      if (!finite(i)) continue;
      finiteX.push_back(curveX[i]);
      finiteY.push_back(curveY[i]);
    }
    interpolation_.Calculate(finiteX.data(), finiteY.data(), finiteX.size());
  } else {
    interpolation_.Calculate(curveX, curveY, count);
  }
  recalculate_ = false;
}

// Point i averages lo_[i] .. hi_[i]: `half` points below (and above), or with half < 0 the points closer
// than N in X plus the first one at N or beyond. Over rising X the distance windows only move up, found
// in one pass; X that a transformation left unsorted is walked from each point.
void TKvMovingAverageCalculation::FindWindows(const std::vector<double>& x, int half, bool both) {
  const int n = int(x.size());
  lo_.resize(size_t(n));
  hi_.resize(size_t(n));
  const bool rising = std::is_sorted(x.begin(), x.end());
  for (int i = 0, lo = 0, hi = 0, up = 0; i < n; ++i) {
    const double at = x[size_t(i)];
    if (half >= 0) {
      lo = std::max(0, i - half);
      hi = both ? int(std::min<long long>(n - 1, (long long)i + half)) : i;
    } else if (rising) {
      while (lo < i && at - x[size_t(lo) + 1] >= N) ++lo;
      up = std::max(up, i);
      if (both)
        while (up < n - 1 && x[size_t(up)] - at < N) ++up;
      hi = both ? up : i;
    } else {
      lo = hi = i;
      while (lo > 0 && at - x[size_t(lo)] < N) --lo;
      if (both)
        while (hi < n - 1 && x[size_t(hi)] - at < N) ++hi;
    }
    lo_[size_t(i)] = lo;
    hi_[size_t(i)] = hi;
  }
}

double TKvMovingAverageCalculation::Interpolate(double x) {
  if (recalculate_) Calculate();
  return interpolation_.Interpolate(x);
}

}  // namespace tyrne
