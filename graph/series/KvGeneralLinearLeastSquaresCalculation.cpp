#include "graph/series/KvGeneralLinearLeastSquaresCalculation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"

namespace tyrne {

TKvCustomGeneralLinearLeastSquaresCalculation::TKvCustomGeneralLinearLeastSquaresCalculation()
    : Coeffs(3, 1.0), DeltaCoeffs(3, 1.0) {}

bool TKvCustomGeneralLinearLeastSquaresCalculation::OwnerIsPolynomial() const {
  return FSender && FSender->inherits("tyrne::TKvPolynomial");
}

void TKvCustomGeneralLinearLeastSquaresCalculation::SetOrder(int value) {
  if (value == order_) return;
  order_ = value;
  if (order_ < 2 && OwnerIsPolynomial()) order_ = 2;
  if (order_ < 0) order_ = 0;
  Coeffs.assign(size_t(order_) + 1, 1.0);
  DeltaCoeffs.assign(size_t(order_) + 1, 1.0);
  centred_.clear();
}

double TKvCustomGeneralLinearLeastSquaresCalculation::Basis(double x, int index, QObject* sender) const {
  try {
    return mGetBasisFn(sender, TKvGeneralLinearFittingArgs{x, index});
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    // Whatever a handler raises reaches the series' error report as a calculation failure.
    throw EMathError("BasisFunction failed");
  }
}

double TKvCustomGeneralLinearLeastSquaresCalculation::FittedY(double x, QObject* sender) const {
  // The powers of the fit's own variable while Coeffs are still those it gave: the same polynomial
  // without the cancellation of huge terms that powers of an X far from 0 would bring.
  if (!mGetBasisFn && !centred_.empty() && Coeffs == fitted_) return HornerPolynomial(centred_, (x - centre_) / scale_);
  if (!mGetBasisFn) return HornerPolynomial(Coeffs, x);
  double y = 0;
  for (size_t i = 0; i < Coeffs.size(); ++i) y += Coeffs[i] * Basis(x, int(i), sender);
  return y;
}

void TKvCustomGeneralLinearLeastSquaresCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  if (!mGetBasisFn && FSender && !OwnerIsPolynomial()) throw EMathError("No BasisFunction defined");
  AverageX = AverageY = VarianceX = VarianceY = SumOfResiduals = QRel = 0;
  dCount = std::max(SharedCount(), 0);
  CollectValid(points_);
  const TPoints& p = points_;
  // The fit takes the points of positive weight.
  int k = 0;
  double sw = 0, swx = 0, swy = 0;
  for (int i = 0; i < p.Count(); ++i) {
    const double w = p.W[size_t(i)];
    if (!(w > 0)) continue;
    ++k;
    sw += w;
    swx += w * p.X[size_t(i)];
    swy += w * p.Y[size_t(i)];
  }
  AverageX = KvQuotient(swx, sw);
  AverageY = KvQuotient(swy, sw);
  const int cols = order_ + 1;
  if (k < cols) throw EMathError("Not enough data points to calculate function");
  if (k == cols) {
    std::vector<double> xs;
    for (int i = 0; i < p.Count(); ++i)
      if (p.W[size_t(i)] > 0) xs.push_back(p.X[size_t(i)]);
    std::sort(xs.begin(), xs.end());
    if (std::adjacent_find(xs.begin(), xs.end()) != xs.end())
      throw EMathError("Not enough data points to calculate function");
  }
  // Powers are taken of X about the middle of its range, scaled to -1 .. 1: powers of an X far from 0
  // (a date-time in days) are nearly parallel columns, whose cubic and higher terms the cut-off below
  // would take for rounding. The coefficients of the powers of X itself are worked out afterwards.
  centred_.clear();
  double centre = 0, scale = 1;
  if (!mGetBasisFn) {
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < p.Count(); ++i)
      if (p.W[size_t(i)] > 0) {
        lo = std::min(lo, p.X[size_t(i)]);
        hi = std::max(hi, p.X[size_t(i)]);
      }
    centre = lo / 2 + hi / 2;
    scale = hi > lo ? KvChecked(hi / 2 - lo / 2) : 1;
  }
  // The design matrix and the right side, each row scaled by the root of its weight.
  a_.Resize(k, cols);
  b_.assign(size_t(k), 0.0);
  int r = 0;
  for (int i = 0; i < p.Count(); ++i) {
    const double w = p.W[size_t(i)];
    if (!(w > 0)) continue;
    const double root = std::sqrt(w);
    const double x = mGetBasisFn ? p.X[size_t(i)] : (p.X[size_t(i)] - centre) / scale;
    double power = 1;
    for (int j = 0; j < cols; ++j) {
      const double f = mGetBasisFn ? Basis(x, j, nullptr) : power;
      a_(r, j) = KvChecked(f * root);
      power *= x;
    }
    b_[size_t(r)] = KvChecked(p.Y[size_t(i)] * root);
    ++r;
  }
  // Each column scaled to unit length: raw powers of an X far from 0 (a date-time in days) differ by many
  // orders of magnitude, and the cut-off below would otherwise take real singular values for rounding.
  std::vector<double> norms(size_t(cols), 1.0);
  for (int j = 0; j < cols; ++j) {
    double sum = 0;
    for (int row = 0; row < k; ++row) sum += a_(row, j) * a_(row, j);
    const double norm = std::sqrt(sum);
    if (!(norm > 0 && std::isfinite(norm))) continue;
    norms[size_t(j)] = norm;
    for (int row = 0; row < k; ++row) a_(row, j) /= norm;
  }
  s_.assign(size_t(cols), 0.0);
  v_.Resize(cols, cols);
  SingularValueDecomposition(a_, s_, v_);
  // Singular values lost in rounding count as zero: rank-deficient data then give the shortest
  // solution instead of coefficients near 1e16.
  const double smax = *std::max_element(s_.begin(), s_.end());
  const double tiny = double(std::max(k, cols)) * std::numeric_limits<double>::epsilon() * smax;
  std::vector<double> t(size_t(cols), 0.0);
  for (int j = 0; j < cols; ++j) {
    if (!(s_[size_t(j)] > tiny)) continue;
    double sum = 0;
    for (int row = 0; row < k; ++row) sum += a_(row, j) * b_[size_t(row)];
    t[size_t(j)] = sum / s_[size_t(j)];
  }
  // Coefficients c = V t / norms, and their covariance R Rᵀ with R (`cov`) = diag(1/norms) V diag(1/s).
  std::vector<double> c(size_t(cols), 0.0);
  TKvMatrix cov(cols, cols);
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < cols; ++j) {
      if (!(s_[size_t(j)] > tiny)) continue;
      c[size_t(i)] += v_(i, j) * t[size_t(j)] / norms[size_t(i)];
      cov(i, j) = v_(i, j) / (s_[size_t(j)] * norms[size_t(i)]);
    }
  if (!mGetBasisFn) {
    // Back to the powers of X: column j of the map is ((X - centre) / scale)^j in powers of X, and the
    // covariance goes with it.
    TKvMatrix map(cols, cols), mr(cols, cols);
    std::vector<double> e(size_t(cols), 0.0), next(e.size());
    e[0] = 1;
    for (int j = 0; j < cols; ++j) {
      for (int i = 0; i <= j; ++i) map(i, j) = e[size_t(i)];
      for (int i = 0; i < cols; ++i) next[size_t(i)] = ((i > 0 ? e[size_t(i) - 1] : 0.0) - centre * e[size_t(i)]) / scale;
      e.swap(next);
    }
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < cols; ++j) {
        double sum = 0;
        for (int l = i; l < cols; ++l) sum += map(i, l) * cov(l, j);
        mr(i, j) = sum;
      }
    Coeffs.assign(size_t(cols), 0.0);
    DeltaCoeffs.assign(size_t(cols), 0.0);
    for (int i = 0; i < cols; ++i) {
      double a = 0, d = 0;
      for (int j = i; j < cols; ++j) a += map(i, j) * c[size_t(j)];
      for (int j = 0; j < cols; ++j) d += mr(i, j) * mr(i, j);
      Coeffs[size_t(i)] = KvChecked(a);
      DeltaCoeffs[size_t(i)] = KvChecked(std::sqrt(d));
    }
    centred_ = c;
    fitted_ = Coeffs;
    centre_ = centre;
    scale_ = scale;
  } else {
    Coeffs = c;
    DeltaCoeffs.assign(size_t(cols), 0.0);
    for (int i = 0; i < cols; ++i) {
      double d = 0;
      for (int j = 0; j < cols; ++j) d += cov(i, j) * cov(i, j);
      DeltaCoeffs[size_t(i)] = std::sqrt(d);
    }
  }
  // Statistics over every valid point.
  double vx = 0, vy = 0, res = 0;
  for (int i = 0; i < p.Count(); ++i) {
    const double w = p.W[size_t(i)], x = p.X[size_t(i)], y = p.Y[size_t(i)];
    vx += w * (x - AverageX) * (x - AverageX);
    vy += w * (y - AverageY) * (y - AverageY);
    const double d = y - FittedY(x, FSender);
    res += w * d * d;
  }
  SumOfResiduals = res;
  Probability = vy <= 0 ? 1.0 : 1 - res / vy;
  // No degrees of freedom left: the statistics are missing, the fit stands.
  VarianceX = sw - 1 > 0 ? vx / (sw - 1) : NAN;
  VarianceY = sw - 1 > 0 ? vy / (sw - 1) : NAN;
  QRel = sw - order_ > 0 ? std::sqrt(res / (sw - order_)) : NAN;
}

}  // namespace tyrne
