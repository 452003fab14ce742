#include "graph/series/KvDiscreteFourierCalculation.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "graph/foundations/KvErrors.h"
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne {
namespace {

constexpr int kResampled = 1024;

}  // namespace

TKvDiscreteFourierCalculation::TKvDiscreteFourierCalculation()
    : phase_(std::make_unique<TKvDoubleVector>()), amplitude_(std::make_unique<TKvDoubleVector>()) {}

TKvDiscreteFourierCalculation::~TKvDiscreteFourierCalculation() = default;

bool TKvDiscreteFourierCalculation::EvenSteps(int n, double& step) const {
  step = 1;
  if (qobject_cast<const TKvIndexer*>(XData.data()) && !mXValueTransformation) return true;
  // An X that is not finite (a failed reading stores NaN) keeps its place on the grid and is tested no
  // further: the transform fills that place as it fills any point left out.
  int i0 = 0, i1 = n - 1;
  while (i0 < n && !std::isfinite(Xi(i0))) ++i0;
  while (i1 > i0 && !std::isfinite(Xi(i1))) --i1;
  if (i1 <= i0) return false;
  const double first = Xi(i0), last = Xi(i1);
  step = (last - first) / (i1 - i0);
  if (!(step > 0) || !std::isfinite(step)) return false;
  // Each point within a hundredth of a step of its place on the even grid.
  const double tolerance = step / 100;
  for (int i = i0 + 1; i < i1; ++i) {
    const double x = Xi(i);
    if (std::isfinite(x) && !(std::fabs(x - (first + (i - i0) * step)) <= tolerance)) return false;
  }
  return true;
}

void TKvDiscreteFourierCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  const int n = SharedCount();
  double step = 1;
  values_.clear();
  // The interpolation curve through the valid points.
  const auto curve = [this] {
    auto c = std::make_unique<TKvInterpolationCalculation>();
    c->XData = XData;
    c->YData = YData;
    c->Weight = Weight;
    c->Start = Start;
    c->Stop = Stop;
    c->OutliersVisible = OutliersVisible;
    c->mXValueTransformation = mXValueTransformation;
    c->mYValueTransformation = mYValueTransformation;
    c->mWeightValueTransformation = mWeightValueTransformation;
    c->Calculate();
    return c;
  };
  if (EvenSteps(n, step)) {
    CollectValid(points_);
    std::vector<double> xs;
    bool gap = false;
    for (int i = 0; i < points_.Count(); ++i) {
      const double x = points_.X[size_t(i)];
      if (!(points_.W[size_t(i)] > 0) || !std::isfinite(x)) continue;
      gap = gap || (!xs.empty() && !(std::fabs(x - xs.back() - step) <= step / 100));
      xs.push_back(x);
      values_.push_back(points_.Y[size_t(i)]);
    }
    if (gap) {
      // A point left out inside the data (a failed reading, an outlier, a weight of 0): the rest must not
      // be transformed as if it lay a step earlier. Its place on the grid takes the curve's value.
      const auto c = curve();
      const int m = int(std::lround((xs.back() - xs.front()) / step)) + 1;
      std::vector<double> grid(static_cast<size_t>(m));
      size_t next = 0;
      for (int i = 0; i < m; ++i) {
        const double x = xs.front() + i * step;
        grid[size_t(i)] = next < xs.size() && std::fabs(xs[next] - x) <= step / 100 ? values_[next++] : c->Interpolate(x);
      }
      values_ = std::move(grid);
    }
  } else {
    const auto c = curve();
    step = KvChecked((Stop - Start) / (kResampled - 1));
    values_.resize(kResampled);
    for (int i = 0; i < kResampled; ++i) values_[size_t(i)] = c->Interpolate(Start + i * step);
  }
  KvRealFourierTransform(values_, CalcArr);
  // The values are real: bin 0 is too, whatever rounding the chirp left in it.
  if (!CalcArr.empty()) CalcArr[0].imag(0);
  const int bins = int(CalcArr.size() / 2);
  std::vector<double> phase(static_cast<size_t>(bins)), amplitude(static_cast<size_t>(bins));
  for (int i = 0; i < bins; ++i) {
    const TComplex c = CalcArr[size_t(i)];
    // atan2 gives 0 for an empty bin; a sine whose real part rounds to exactly 0 keeps its -pi/2.
    double p = std::atan2(c.imag(), c.real());
    if (std::fabs(p - std::numbers::pi) < 1e-15) p = 0;
    phase[size_t(i)] = p;
    amplitude[size_t(i)] = std::abs(c) / bins;
  }
  pointsN_ = bins;
  phase_->SetInternalArray(std::move(phase));
  amplitude_->SetInternalArray(std::move(amplitude));
  Delta = CalcArr.empty() ? 0 : 1 / (double(CalcArr.size()) * step);
}

}  // namespace tyrne
