// The three builds of the interpolation curve over the points taken (x_ and the given Y values): the
// coefficients A, B, C, D of every segment between two points, and A at the last point. The rest of the
// last point's segment is added afterwards.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cfloat>
#include <cmath>

#include "graph/foundations/KvMath.h"
#include "graph/series/KvCalculation.h"
#include "graph/series/KvInterpolationCalculations.h"
#include "graph/series/KvLanes.h"

namespace tyrne {

namespace {

// False for infinities and NaN, without a branch.
bool IsFinite(double v) { return std::fabs(v) <= DBL_MAX; }

// 1 for infinities and NaN (all exponent bits set), in integer arithmetic.
std::uint64_t NotFinite(double v) {
  return ((std::bit_cast<std::uint64_t>(v) >> 52 & 0x7ff) + 1) >> 11;
}

// The segments of a spline from the curve values at the points and the C coefficients, A holding the
// value at every point, the last too; false when one is not finite.
bool SplineSegments(const std::vector<double>& x, const std::vector<double>& values, const std::vector<double>& c,
                    std::vector<double>& a, std::vector<double>& b, std::vector<double>& d) {
  const size_t n = x.size();
  a.assign(values.begin(), values.end());
  b.resize(n - 1);
  d.resize(n - 1);
  bool finite = true;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double h = x[i + 1] - x[i];
    b[i] = (values[i + 1] - values[i]) / h - h * (2 * c[i] + c[i + 1]) / 3;
    d[i] = (c[i + 1] - c[i]) / (3 * h);
    finite &= IsFinite(values[i]) & IsFinite(b[i]) & IsFinite(c[i]) & IsFinite(d[i]);
  }
  return finite;
}

}  // namespace

// Akima: the slope at each point from the two segment slopes on either side, two segments added at
// each end by extrapolated slopes. The points go in blocks: the segment slopes, the point slopes and
// the coefficients of a block each in a loop of their own over small buffers, so that the divisions
// run side by side and the data are read once.
bool TKvInterpolationCalculation::BuildAkima(std::vector<double>& values) {
  // A is Y at each point, the last one too.
  a_.swap(values);
  bool rising = true;
  return AkimaSegments(x_.data(), a_.data(), x_.size(), false, rising);
}

// The Akima coefficients of the n points x, y. With `copy` the points are copied into x_ and A as the
// blocks go, and `rising` is cleared when an X does not rise above the one before (the build is then
// void). False when a coefficient is not finite.
bool TKvInterpolationCalculation::AkimaSegments(const double* x, const double* y, size_t n, bool copy, bool& rising) {
  constexpr size_t kBlock = 256;
  if (copy) {
    // Grown only when the point count grows; every element is written below.
    x_.resize(n);
    a_.resize(n);
  }
  for (std::vector<double>* v : {&b_, &c_, &d_}) v->resize(n - 1);
  double* xOut = x_.data();
  double* aOut = a_.data();
  double* b = b_.data();
  double* c = c_.data();
  double* d = d_.data();
  double m[kBlock + 4];  // m[k]: the slope of segment s - 2 + k
  double t[kBlock + 1];  // t[k]: the slope at point s + k
  std::uint64_t overflow = 0;
  std::uint64_t flat = 0;  // top bit: some X does not rise
  for (size_t s = 0; s + 1 < n; s += kBlock) {
    const size_t e = std::min(n - 1, s + kBlock);  // segments s .. e-1, point slopes s .. e
    // Segments s-2 .. e+1; those before the first and past the last are extrapolated.
    const size_t from = s < 2 ? 0 : s - 2, to = std::min(n - 2, e + 1);
    double* ms = m + (from + 2 - s);  // ms[j - from]: segment j
    for (size_t j = from; j <= to; ++j) {
      const double h = x[j + 1] - x[j];
      flat |= KvNotPositiveBits(h);
      ms[j - from] = (y[j + 1] - y[j]) / h;
    }
    if (copy) {
      const size_t last = e + 1 == n ? n : e;  // the last block takes the last point too
      std::copy(x + s, x + last, xOut + s);
      std::copy(y + s, y + last, aOut + s);
    }
    if (s == 0) {
      m[1] = 2 * m[2] - m[3];
      m[0] = 2 * m[1] - m[2];
    }
    for (size_t j = n - 1; j <= e + 1; ++j) m[j + 2 - s] = 2 * m[j + 1 - s] - m[j - s];
    for (size_t k = 0; k <= e - s; ++k) {
      const double ePart = std::fabs(m[k + 3] - m[k + 2]);
      const double aPart = std::fabs(m[k + 1] - m[k]);
      const double weighted = (ePart * m[k + 1] + aPart * m[k + 2]) / (aPart + ePart);
      const double mean = (m[k + 1] + m[k + 2]) / 2;
      // Equal slopes on both sides take the mean (a select, which the loop vectorises).
      t[k] = aPart + ePart == 0 ? mean : weighted;
    }
    for (size_t i = s; i < e; ++i) {
      const size_t k = i - s;
      const double h = x[i + 1] - x[i];
      const double mi = m[k + 2];
      b[i] = t[k];
      c[i] = (3 * mi - 2 * t[k] - t[k + 1]) / h;
      d[i] = (t[k] + t[k + 1] - 2 * mi) / (h * h);
      overflow |= NotFinite(y[i]) | NotFinite(t[k]) | NotFinite(c[i]) | NotFinite(d[i]);
    }
  }
  rising = flat >> 63 == 0;
  return overflow == 0;
}

// The cubic spline through every point with not-a-knot ends.
bool TKvInterpolationCalculation::BuildCubicSpline(const std::vector<double>& y) {
  const size_t n = x_.size();
  std::vector<double> h(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) h[i] = x_[i + 1] - x_[i];
  std::vector<double> c(n, 0.0);
  if (n == 3) {
    // The parabola through the three points.
    c[1] = ((y[2] - y[1]) / h[1] - (y[1] - y[0]) / h[0]) / (h[0] + h[1]);
    c[0] = c[2] = c[1];
  } else {
    const size_t rows = n - 2;
    std::vector<double> sub(rows), diag(rows), super(rows), rhs(rows);
    for (size_t k = 0; k < rows; ++k) {
      sub[k] = h[k];
      diag[k] = 2 * (h[k] + h[k + 1]);
      super[k] = h[k + 1];
      rhs[k] = 3 * ((y[k + 2] - y[k + 1]) / h[k + 1] - (y[k + 1] - y[k]) / h[k]);
    }
    rhs[0] *= h[1] / (h[0] + h[1]);
    rhs[rows - 1] *= h[n - 3] / (h[n - 3] + h[n - 2]);
    diag[0] -= h[0];
    super[0] -= h[0];
    diag[rows - 1] -= h[n - 2];
    sub[rows - 1] -= h[n - 2];
    SolveTridiagonal(int(rows), TKvTridiagonal{sub, diag, super}, rhs);
    for (size_t k = 0; k < rows; ++k) c[k + 1] = rhs[k];
    c[0] = c[1] + (c[1] - c[2]) * h[0] / h[1];
    c[n - 1] = c[n - 2] + (c[n - 2] - c[n - 3]) * h[n - 2] / h[n - 3];
  }
  const bool finite = SplineSegments(x_, y, c, a_, b_, d_);
  c_.assign(c.begin(), c.end() - 1);
  return finite;
}

// The natural smoothing spline: the smaller a point's weight, the farther the curve may pass from it.
bool TKvInterpolationCalculation::BuildApproximativeSpline(const std::vector<double>& y, const std::vector<double>& w) {
  const size_t n = x_.size();
  std::vector<double> h(n - 1), g(n - 1), p(n), q(n, 0.0);
  for (size_t i = 0; i + 1 < n; ++i) {
    h[i] = x_[i + 1] - x_[i];
    g[i] = 1 / h[i];
  }
  for (size_t i = 0; i < n; ++i) p[i] = 6 / w[i];
  for (size_t i = 1; i + 1 < n; ++i) q[i] = g[i - 1] + g[i];
  const size_t rows = n - 2;
  TKvDoubleMatrix band(rows, std::vector<double>(5, 0.0));
  std::vector<double> rhs(rows);
  // Element (r, j) at index 2 + j - r.
  for (size_t r = 0; r < rows; ++r) {
    band[r][2] = 2 * (h[r] + h[r + 1]) + p[r] * g[r] * g[r] + p[r + 1] * q[r + 1] * q[r + 1] +
                 p[r + 2] * g[r + 1] * g[r + 1];
    rhs[r] = 3 * ((y[r + 2] - y[r + 1]) * g[r + 1] - (y[r + 1] - y[r]) * g[r]);
    if (r + 1 < rows) {
      const double off = h[r + 1] - p[r + 1] * g[r + 1] * q[r + 1] - p[r + 2] * g[r + 1] * q[r + 2];
      band[r][3] = off;
      band[r + 1][1] = off;
    }
    if (r + 2 < rows) {
      const double off = p[r + 2] * g[r + 1] * g[r + 2];
      band[r][4] = off;
      band[r + 2][0] = off;
    }
  }
  // Tiny weights can overflow the system: a build from infinities would draw NaN.
  for (size_t r = 0; r < rows; ++r) {
    for (double v : band[r]) KvChecked(v);
    KvChecked(rhs[r]);
  }
  SolveBandMatrix(int(rows), TKvBandWidths{2, 2}, band, rhs);
  std::vector<double> c(n, 0.0);
  for (size_t r = 0; r < rows; ++r) c[r + 1] = rhs[r];
  std::vector<double> values(n);
  values[0] = y[0] - p[0] / 3 * g[0] * c[1];
  for (size_t i = 1; i + 1 < n; ++i)
    values[i] = y[i] - p[i] / 3 * (c[i - 1] * g[i - 1] - q[i] * c[i] + c[i + 1] * g[i]);
  values[n - 1] = y[n - 1] - p[n - 1] / 3 * g[n - 2] * c[n - 2];
  const bool finite = SplineSegments(x_, values, c, a_, b_, d_);
  c_.assign(c.begin(), c.end() - 1);
  return finite;
}

}  // namespace tyrne
