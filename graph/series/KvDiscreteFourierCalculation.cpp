#include "graph/series/KvDiscreteFourierCalculation.h"

#include <cmath>
#include <numbers>

#include "graph/foundations/KvErrors.h"
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne {
namespace {

constexpr int kResampled = 1024;

bool PowerOfTwo(size_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Radix-2 decimation in frequency: butterflies with the twiddle e^(-2πi·j/L) of each stage, then the
// bit-reversed order undone.
void Radix2(TComplexArray& v) {
  const size_t n = v.size();
  std::vector<TComplex> twiddle(n / 2);
  for (size_t j = 0; j < n / 2; ++j) {
    const double a = -2 * std::numbers::pi * double(j) / double(n);
    twiddle[j] = TComplex(std::cos(a), std::sin(a));
  }
  for (size_t len = n, stride = 1; len >= 2; len /= 2, stride *= 2) {
    const size_t half = len / 2;
    for (size_t s = 0; s < n; s += len)
      for (size_t j = 0; j < half; ++j) {
        const TComplex a = v[s + j], b = v[s + j + half];
        v[s + j] = a + b;
        v[s + j + half] = (a - b) * twiddle[j * stride];
      }
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(v[i], v[j]);
  }
}

// Bluestein: Y_k = conj(c_k)·Σ (y_n·conj(c_n))·c_(k-n) with the chirp c_m = e^(iπ m²/N), the sum a cyclic
// convolution of a power-of-two length. m² is reduced modulo 2N in integers so the angle stays exact.
void Bluestein(TComplexArray& v) {
  const size_t n = v.size();
  size_t m = 1;
  while (m < 2 * n - 1) m *= 2;
  std::vector<TComplex> chirp(n);
  const unsigned long long period = 2ULL * n;
  for (size_t k = 0; k < n; ++k) {
    const unsigned long long k2 = (static_cast<unsigned long long>(k) * k) % period;
    const double a = std::numbers::pi * double(k2) / double(n);
    chirp[k] = TComplex(std::cos(a), std::sin(a));
  }
  TComplexArray a(m), b(m);
  for (size_t k = 0; k < n; ++k) a[k] = v[k] * std::conj(chirp[k]);
  b[0] = chirp[0];
  for (size_t k = 1; k < n; ++k) b[k] = b[m - k] = chirp[k];
  Radix2(a);
  Radix2(b);
  for (size_t k = 0; k < m; ++k) a[k] = std::conj(a[k] * b[k]);
  Radix2(a);  // the inverse transform as the conjugate of the forward one
  for (size_t k = 0; k < n; ++k) v[k] = std::conj(a[k]) / double(m) * std::conj(chirp[k]);
}

}  // namespace

void KvFourierTransform(TComplexArray& values) {
  if (values.size() < 2) return;
  if (PowerOfTwo(values.size())) Radix2(values);
  else Bluestein(values);
}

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
  CalcArr.clear();
  if (EvenSteps(n, step)) {
    CollectValid(points_);
    for (int i = 0; i < points_.Count(); ++i)
      if (points_.W[size_t(i)] > 0) CalcArr.emplace_back(points_.Y[size_t(i)], 0.0);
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
    CalcArr.resize(kResampled);
    for (int i = 0; i < kResampled; ++i) CalcArr[size_t(i)] = TComplex(curve.Interpolate(Start + i * step), 0.0);
  }
  KvFourierTransform(CalcArr);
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
