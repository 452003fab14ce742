/*
 * Supplies angle and power-of-ten arithmetic, rounding to steps, solvers for banded linear
 * systems, sorts for parallel arrays, smoothing and hit tests. StepRound rounds to multiples of a
 * step, and NiceRound uses it within a decade for logarithmic values. The sorts share one template
 * and the smoothers another, each taking the part that varies, the swap or the distance, as a
 * function. The solvers check sizes before they write, and leave the solution in the right-hand
 * side.
 */
#include "graph/foundations/KvMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "base/FormatPattern.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

constexpr double kMaxDouble = DBL_MAX;

// The bias turns rounding to nearest into rounding up or down. It stays just below one half so
// that a value on a multiple, or within a millionth of a step of it, remains there. With exponent
// 1 and step 0.5, 12 becomes 1.2 / 0.5 = 2.4; biased up that is 2.899999, rounded 3, giving 15;
// biased down it is 1.900001, rounded 2, giving 10.
double StepRound(int exponent, double x, double step, double bias) {
  if (step == 0) return x;
  return step * RoundEven(DivPower10(exponent, x) / step + bias) * IntPower10(exponent);
}

double NiceRound(double x, TKvLogTicks ticks, bool up) {
  if (!(x > 0) || !std::isfinite(x)) return x;
  const double l = std::log10(x);
  double ip = std::trunc(l);
  const double f = l - ip;
  // trunc cuts toward zero, so only rounding up above 1 and rounding down below 1 need a
  // correction. For 0.05 the logarithm is about -1.3 and ip is -1; rounding down needs -2.
  auto adjust = [&] {
    if (up && f > 0) ip += 1;
    if (!up && l < 0 && f < 0) ip -= 1;
  };
  if (ticks.MajorPart > 1) {
    adjust();
    // The exponent moves on to a multiple of 3: 2000 rounded up goes from 4 to 6 and gives
    // 1000000.
    int n = int(ip);
    while (std::abs(n) % 3 != 0) n += up ? 1 : -1;
    return IntPower10(n);
  }
  if (ticks.Part == 1) {
    adjust();
    return IntPower10(int(ip));
  }
  if (f == 0) return x;
  // From here x is r * 10^m with r between 0.1 and 1. With Part 0.2, 300 is 0.3 * 10^3; it rounds
  // up to 0.4, so 400, or down to 0.2, so 200.
  double r = std::pow(10.0, f);
  double m = ip;
  if (l > 0) {
    r *= 0.1;
    m = ip + 1;
  }
  double t = up ? CeilToStep(0, r, TKvStep{ticks.Part}) : FloorToStep(0, r, TKvStep{ticks.Part});
  // Rounding down can reach 0, which has no logarithm; the bottom of the decade is used instead.
  // With Part 0.2, 150 gives t = 0, then t = 1 and m = 2, so 100.
  if (t <= 0) {
    t += 1;
    m -= 1;
  }
  return Power10(m + std::log10(t));
}

// The exponent-form text of |x| with the given digits: mantissa digits and the exponent.
bool ExponentText(double x, int digits, QString& mantissa, int& exponent) {
  const QString text = FloatToStrF(x, TFloatFormat::Exponent, digits, 0, TFormatSettings::Invariant());
  const qsizetype e = text.indexOf('E');
  if (e < 0) return false;
  bool ok = false;
  exponent = text.mid(e + 1).toInt(&ok);
  mantissa.clear();
  for (qsizetype i = 0; i < e; ++i)
    if (text[i].isDigit()) mantissa += text[i];
  return ok;
}

template <typename Swap>
void QuickSortRange(int low, int high, std::span<double> x, Swap swapAt) {
  // Recurses into the smaller side and loops on the larger, so the depth stays below log2(n).
  while (low < high) {
    // The pivot is held by value because the swaps may move its element. Equal x values do not
    // keep their order.
    const double pivot = x[size_t(low + (high - low) / 2)];
    int i = low;
    int j = high;
    do {
      while (i < high && x[size_t(i)] < pivot) ++i;
      while (j > low && x[size_t(j)] > pivot) --j;
      if (i <= j) {
        swapAt(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - low < high - i) {
      if (low < j) QuickSortRange(low, j, x, swapAt);
      low = i;
    } else {
      if (i < high) QuickSortRange(i, high, x, swapAt);
      high = j;
    }
  }
}

void CheckSortRange(int low, int high, size_t size) {
  // high is inclusive. A range with low >= high passes whatever its bounds, since the sort then
  // touches nothing.
  if (low < high && (low < 0 || size_t(high) >= size)) throw std::out_of_range("sort range outside the arrays");
}

template <typename Distance>
void Smooth(std::span<const double> x, std::span<double> y, double range, Distance distance) {
  const size_t n = std::min(x.size(), y.size());
  if (n <= 2 || !(range > 0)) return;
  // The results go to a separate buffer so that each average uses its neighbours' unsmoothed
  // values.
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) {
    // The point itself weighs 1, and a neighbour's weight falls linearly to 0 at range. With range
    // 2, x = 0, 1, 2 and y = 0, 10, 0, the middle point becomes 10 / (1 + 0.5 + 0.5) = 5.
    double sum = y[i];
    double weights = 1;
    auto add = [&](size_t k) {
      const double d = distance(x[i], x[k]);
      if (!(d < range)) return false;
      const double w = 1 - d / range;
      if (w > 0) sum += w * y[k], weights += w;
      return true;
    };
    // Each scan stops at the first point out of range, so x must be sorted; points in range beyond
    // it would be missed.
    for (size_t k = i; k-- > 0;)
      if (!add(k)) break;
    for (size_t k = i + 1; k < n; ++k)
      if (!add(k)) break;
    out[i] = sum / weights;
  }
  std::copy(out.begin(), out.end(), y.begin());
}

}  // namespace

double NormalizeAngle(double degrees) {
  if (!std::isfinite(degrees)) return std::nan("");
  // fmod keeps the sign, so -30 gets a full turn added and becomes 330. A tiny negative remainder
  // plus 360 can round to exactly 360, which the return maps to 0.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

int AngleQuadrant(double degrees) {
  // A limit belongs to the quadrant below it, so 90 gives 1, and 360 normalises to 0 and gives 1
  // too. NaN fails each comparison and gives 4.
  const double a = NormalizeAngle(degrees);
  if (a <= 90) return 1;
  if (a <= 180) return 2;
  if (a <= 270) return 3;
  return 4;
}

double IntPower10(int n) {
  const double v = std::pow(10.0, double(n));
  // Overflow is capped at the largest double, so that StepRound and DivPower10 work with a finite
  // power.
  return std::isinf(v) ? kMaxDouble : v;
}

double Power10(double x) {
  if (x == 0) return 1;
  const double v = std::pow(10.0, x);
  return std::isinf(v) ? kMaxDouble : v;
}

int DecimalExponent(double x) {
  QString mantissa;
  int exponent = 0;
  // The exponent comes from rounded text, so a value that rounds up to a power of ten counts with
  // it: 999.99999999 gives 3.
  return ExponentText(x, 7, mantissa, exponent) ? exponent : 0;
}

double DivPower10(int n, double x) { return n == 0 ? x : x / IntPower10(n); }

double CeilToStep(int exponent, double x, TKvStep step) { return StepRound(exponent, x, step.Value, 0.499999); }
double FloorToStep(int exponent, double x, TKvStep step) { return StepRound(exponent, x, step.Value, -0.499999); }

double NiceRoundUp(double x, TKvLogTicks ticks) { return NiceRound(x, ticks, true); }
double NiceRoundDown(double x, TKvLogTicks ticks) { return NiceRound(x, ticks, false); }

int SignificantDigits(double x) {
  QString mantissa;
  int exponent = 0;
  if (x == 0 || !ExponentText(std::fabs(x), 16, mantissa, exponent)) return 0;
  // Trailing zeros do not count: 1200 gives 2 and 0.125 gives 3.
  int last = int(mantissa.size());
  while (last > 0 && mantissa[last - 1] == '0') --last;
  return last;
}

void ExchangeDoubles(double& a, double& b) { std::swap(a, b); }

double HornerPolynomial(std::span<const double> coefficients, double x) {
  double v = 0;
  // Runs from the highest coefficient down to the constant at index 0: 1, 2, 3 at x = 2 give (3 *
  // 2 + 2) * 2 + 1 = 17.
  for (size_t i = coefficients.size(); i-- > 0;) v = v * x + coefficients[i];
  return v;
}

void SolveBandMatrix(int n, TKvBandWidths band, TKvDoubleMatrix& m, std::vector<double>& rhs) {
  const int lo = band.Lower;
  const int up = band.Upper;
  if (n < 3 || n < lo + up) throw EMathError("Not enough data points to calculate function");
  if (lo < 0 || up < 0) throw EMathError("The dimension of the matrix must be positive");
  if (m.size() < size_t(n) || rhs.size() < size_t(n))
    throw EMathError("Not enough data points to calculate function");
  for (int i = 0; i < n; ++i)
    if (m[size_t(i)].size() < size_t(lo + up + 1)) throw EMathError("The dimension of the matrix must be positive");
  constexpr double kTiny = 2.2250738585072014e-308;
  // A row stores only its band, with the diagonal at index Lower. With Lower 1, element (2, 1) is
  // m[2][0] and (2, 2) is m[2][1].
  auto at = [&](int i, int j) -> double& { return m[size_t(i)][size_t(lo + j - i)]; };
  for (int i = 0; i < n; ++i) {
    const double pivot = at(i, i);
    // A vanishing pivot would turn the solution into infinities.
    if (!(std::fabs(pivot) >= kTiny)) throw EMathError("Singular matrix: the system has no unique solution");
    for (int k = i + 1; k <= std::min(i + lo, n - 1); ++k) {
      const double mult = at(k, i) / pivot;
      // The multiplier takes the place of the eliminated entry and is used again for rhs below. An
      // exception in this loop leaves rhs untouched but m partly reduced.
      at(k, i) = mult;
      for (int j = i + 1; j <= std::min(i + up, n - 1); ++j) at(k, j) -= mult * at(i, j);
    }
  }
  for (int i = 0; i <= n - 2; ++i)
    for (int k = i + 1; k <= std::min(i + lo, n - 1); ++k) rhs[size_t(k)] -= at(k, i) * rhs[size_t(i)];
  for (int i = n - 1; i >= 0; --i) {
    double v = rhs[size_t(i)];
    for (int j = i + 1; j <= std::min(i + up, n - 1); ++j) v -= at(i, j) * rhs[size_t(j)];
    rhs[size_t(i)] = v / at(i, i);
  }
}

void SolveTridiagonal(int n, TKvTridiagonal m, std::span<double> rhs) {
  if (n < 2) throw EMathError("Not enough data, matrix is to small to solve");
  const size_t un = size_t(n);
  if (m.Sub.size() < un || m.Diag.size() < un || m.Super.size() + 1 < un || rhs.size() < un)
    throw EMathError("Not enough data, matrix is to small to solve");
  constexpr double kTiny = 2.2250738585072014e-307;
  // Elimination without row exchange. With Diag 2, 2, off-diagonals 1 and rhs 3, 3, Sub[1] becomes
  // 0.5, Diag[1] 1.5 and rhs[1] 1.5, so the solution is 1, 1. Sub[0] is not used.
  for (size_t i = 1; i < un; ++i) {
    if (!(std::fabs(m.Diag[i - 1]) >= kTiny)) throw EMathError("Matrix is not tridiagonal");
    m.Sub[i] /= m.Diag[i - 1];
    m.Diag[i] -= m.Sub[i] * m.Super[i - 1];
  }
  if (!(std::fabs(m.Diag[un - 1]) >= kTiny)) throw EMathError("Matrix is not tridiagonal");
  for (size_t i = 1; i < un; ++i) rhs[i] -= m.Sub[i] * rhs[i - 1];
  rhs[un - 1] /= m.Diag[un - 1];
  for (size_t i = un - 1; i-- > 0;) rhs[i] = (rhs[i] - m.Super[i] * rhs[i + 1]) / m.Diag[i];
}

void QuickSortXY(int low, int high, std::span<double> x, std::span<double> y) {
  CheckSortRange(low, high, std::min(x.size(), y.size()));
  QuickSortRange(low, high, x, [&](int i, int j) {
    std::swap(x[size_t(i)], x[size_t(j)]);
    std::swap(y[size_t(i)], y[size_t(j)]);
  });
}

void QuickSortXYW(int low, int high, std::span<double> x, std::span<double> y, std::span<double> w) {
  CheckSortRange(low, high, std::min({x.size(), y.size(), w.size()}));
  QuickSortRange(low, high, x, [&](int i, int j) {
    std::swap(x[size_t(i)], x[size_t(j)]);
    std::swap(y[size_t(i)], y[size_t(j)]);
    std::swap(w[size_t(i)], w[size_t(j)]);
  });
}

void TriangularSmooth(std::span<const double> x, std::span<double> y, double range) {
  Smooth(x, y, range, [](double a, double b) { return std::fabs(a - b); });
}

void TriangularSmoothLog(std::span<const double> x, std::span<double> y, double range) {
  // range counts decades here: 10 and 100 are 1 apart. Equal values are handled first because two
  // zeros would give infinity minus infinity, a NaN that ends the scan.
  Smooth(x, y, range, [](double a, double b) { return a == b ? 0.0 : std::fabs(std::log10(a) - std::log10(b)); });
}

bool PointInRect(TPoint p, const TRect& r) {
  return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

bool SmallPointInRect(TSmallPoint p, const TRect& r) {
  // X is in the low 16 bits and Y in the high ones; the casts restore the sign, so a low word of
  // 0xFFFE is -2.
  return PointInRect(TPoint{std::int16_t(p & 0xFFFF), std::int16_t(p >> 16)}, r);
}

bool SmallPointInGPRectF(TSmallPoint p, const TGPRectF& r) {
  const float x = std::int16_t(p & 0xFFFF);
  const float y = std::int16_t(p >> 16);
  return r.X <= x && x <= r.X + r.Width && r.Y <= y && y <= r.Y + r.Height;
}

// Zero counts as positive, so the result can serve as a factor without cancelling the product.
int IntSign(int n) { return n < 0 ? -1 : 1; }

}  // namespace tyrne
