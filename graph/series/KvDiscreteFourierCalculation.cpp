#include "graph/series/KvDiscreteFourierCalculation.h"

#include <cmath>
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
  if (!XData->OnlyAscending() || n < 2) return false;
  const double first = Xi(0), last = Xi(n - 1);
  step = (last - first) / (n - 1);
  if (!(step > 0) || !std::isfinite(step)) return false;
  // Each point within a hundredth of a step of its place on the even grid.
  const double tolerance = step / 100;
  for (int i = 1; i < n - 1; ++i)
    if (!(std::fabs(Xi(i) - (first + i * step)) <= tolerance)) return false;
  return true;
}

void TKvDiscreteFourierCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  const int n = SharedCount();
  double step = 1;
  values_.clear();
  if (EvenSteps(n, step)) {
    CollectValid(points_);
    for (int i = 0; i < points_.Count(); ++i)
      if (points_.W[size_t(i)] > 0) values_.push_back(points_.Y[size_t(i)]);
  } else {
    TKvInterpolationCalculation curve;
    curve.XData = XData;
    curve.YData = YData;
    curve.Weight = Weight;
    curve.Start = Start;
    curve.Stop = Stop;
    curve.OutliersVisible = OutliersVisible;
    curve.mXValueTransformation = mXValueTransformation;
    curve.mYValueTransformation = mYValueTransformation;
    curve.mWeightValueTransformation = mWeightValueTransformation;
    curve.Calculate();
    step = KvChecked((Stop - Start) / (kResampled - 1));
    values_.resize(kResampled);
    for (int i = 0; i < kResampled; ++i) values_[size_t(i)] = curve.Interpolate(Start + i * step);
  }
  KvRealFourierTransform(values_, CalcArr);
  // The values are real: bin 0 is too, whatever rounding the chirp left in it.
  if (!CalcArr.empty()) CalcArr[0].imag(0);
  const int bins = int(CalcArr.size() / 2);
  std::vector<double> phase(static_cast<size_t>(bins)), amplitude(static_cast<size_t>(bins));
  for (int i = 0; i < bins; ++i) {
    const TComplex c = CalcArr[size_t(i)];
    double p = c.real() == 0 ? 0 : std::atan2(c.imag(), c.real());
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
