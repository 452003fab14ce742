#include "graph/series/KvInterpolationCalculations.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvMessageHook.h"
#include "graph/series/KvLanes.h"

namespace tyrne {
namespace {

const char* const kNoSmoothing =
    "Approximative spline does not need the smoothing function!\rUse the ElasticityFactor to adjust the elasticity of "
    "the spline.";

}  // namespace

TKvInterpolationCalculation::TKvInterpolationCalculation() : lastIntKX_(DBL_MAX) {}

// ---- settings

void TKvInterpolationCalculation::SetInterpolationMethod(TKvInterpolationMethod value) {
  if (value == method_) return;
  method_ = value;
  if (value == TKvInterpolationMethod::ApproximativeSpline && smooth_) {
    KvShowMessage(QString::fromLatin1(kNoSmoothing));
    smooth_ = false;
  }
  recalculate_ = true;
  searchExtrema_ = searchDiffExtrema_ = searchIntExtrema_ = true;
}

void TKvInterpolationCalculation::SetSmoothPoints(bool value) {
  if (value == smooth_) return;
  if (value && method_ == TKvInterpolationMethod::ApproximativeSpline) {
    KvShowMessage(QString::fromLatin1(kNoSmoothing));
    return;
  }
  smooth_ = value;
  recalculate_ = true;
}

void TKvInterpolationCalculation::SetSmoothingRange(double value) {
  if (value == smoothRange_) return;
  smoothRange_ = value;
  if (method_ != TKvInterpolationMethod::ApproximativeSpline) recalculate_ = true;
}

void TKvInterpolationCalculation::SetElasticityFactor(double value) {
  if (value == elasticity_) return;
  elasticity_ = value <= 0 ? 1e-300 : value;
  if (method_ == TKvInterpolationMethod::ApproximativeSpline) recalculate_ = true;
}

// ---- the points

// The valid points of positive weight, in ascending X with equal X merged, left in points_ (its storage
// reused). The order is tested on the values taken (transformed, outliers included when shown), not on
// what the vector reports. `raw`: the points are all finite, of weight 1.
void TKvInterpolationCalculation::TakePoints(bool raw) {
  std::vector<double>& x = points_.X;
  std::vector<double>& y = points_.Y;
  std::vector<double>& w = points_.W;
  size_t k = 0;
  bool ascending = true;
  if (raw) {
    // The collected values are the raw ones: finite, of weight 1.
    std::uint64_t flat = 0;
    for (size_t i = 1; i < x.size(); ++i) flat |= KvNotPositiveBits(x[i] - x[i - 1]);
    ascending = flat >> 63 == 0;
    k = x.size();
  }
  for (size_t i = k; i < x.size(); ++i) {
    const double wi = w[i], xi = x[i], yi = y[i];
    // A transformation may give what the raw values were not: such a point is left out too.
    if (!(wi > 0) || !std::isfinite(xi) || !std::isfinite(yi) || !std::isfinite(wi)) continue;
    if (k > 0 && !(xi > x[k - 1])) ascending = false;
    x[k] = xi;
    y[k] = yi;
    w[k] = wi;
    ++k;
  }
  x.resize(k);
  y.resize(k);
  // Raw points may come without weights (all 1); they are made only where the merge or the
  // approximative spline needs them.
  const bool approx = method_ == TKvInterpolationMethod::ApproximativeSpline;
  if (!raw) w.resize(k);
  else if (w.size() != k && ((!ascending && k > 0) || approx)) w.assign(k, 1.0);
  if (!ascending && k > 0) {
    if (x.back() < x.front()) {
      std::reverse(x.begin(), x.end());
      std::reverse(y.begin(), y.end());
      std::reverse(w.begin(), w.end());
    }
    std::vector<size_t> order(x.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return x[i] < x[j]; });
    std::vector<double> sx, sy, sw;
    for (size_t i : order) {
      if (!sx.empty() && sx.back() == x[i]) {
        // Equal X: the mean of the point merged so far and the next one.
        sy.back() = (sy.back() + y[i]) / 2;
        sw.back() = (sw.back() + w[i]) / 2;
        continue;
      }
      sx.push_back(x[i]);
      sy.push_back(y[i]);
      sw.push_back(w[i]);
    }
    x.swap(sx);
    y.swap(sy);
    w.swap(sw);
  }
  if (approx)
    for (double& wi : w) wi *= elasticity_;
}

void TKvInterpolationCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  Restart();
  // The X storage goes to the collection, which then finds it at the size it needs.
  x_.swap(points_.X);
  x_.clear();
  CollectValid(points_);
  Build(!Weight && !mXValueTransformation && !mYValueTransformation);
}

void TKvInterpolationCalculation::Calculate(const double* x, const double* y, size_t n) {
  Restart();
  if (method_ == TKvInterpolationMethod::Akima && !smooth_ && n >= 3) {
    // Rising X, the usual case: the curve is built as the points are copied in.
    bool rising = true;
    const bool finite = AkimaSegments(x, y, n, true, rising);
    if (rising) {
      Complete(finite);
      return;
    }
    x_.clear();
  }
  points_.X.assign(x, x + n);
  points_.Y.assign(y, y + n);
  points_.W.clear();
  Build(true);
}

void TKvInterpolationCalculation::Restart() {
  for (TKvDoublePointArray* list : {&minima_, &maxima_, &diffMinima_, &diffMaxima_, &intMinima_, &intMaxima_})
    list->clear();
  lastIntK_ = 0;
  lastIntKX_ = DBL_MAX;
  lastIntSum_ = 0;
  recalculate_ = true;
}

void TKvInterpolationCalculation::Build(bool raw) {
  TakePoints(raw);
  std::vector<double>& y = points_.Y;
  const bool approx = method_ == TKvInterpolationMethod::ApproximativeSpline;
  if (points_.Count() < (approx ? 6 : 3)) {
    Discard();  // no curve is left of an earlier build
    throw EMathError("Not enough data points to calculate function");
  }
  if (!approx && smooth_) TriangularSmooth(points_.X, y, smoothRange_);
  x_.swap(points_.X);  // the old storage goes back for the next collection
  bool finite = true;
  try {
    switch (method_) {
      case TKvInterpolationMethod::Akima: finite = BuildAkima(y); break;
      case TKvInterpolationMethod::CubicSpline: finite = BuildCubicSpline(y); break;
      case TKvInterpolationMethod::ApproximativeSpline: finite = BuildApproximativeSpline(y, points_.W); break;
    }
  } catch (...) {
    Discard();
    throw;
  }
  Complete(finite);
}

// A coefficient that is not finite would draw NaN everywhere: the build has overflowed.
void TKvInterpolationCalculation::Complete(bool finite) {
  if (!AddContinuation() || !finite) {
    Discard();
    throw EMathError("Floating point overflow");
  }
  recalculate_ = false;
  searchExtrema_ = searchDiffExtrema_ = searchIntExtrema_ = true;
}

void TKvInterpolationCalculation::Discard() {
  for (std::vector<double>* v : {&x_, &a_, &b_, &c_, &d_}) v->clear();
}

// The segment of the last point: the point's own value, which every build leaves in A, so that the curve
// passes exactly through it; the slope and curvature of the segment before at its end; no cubic term.
bool TKvInterpolationCalculation::AddContinuation() {
  const size_t i = x_.size() - 2;
  for (std::vector<double>* v : {&b_, &c_, &d_}) v->resize(i + 2);
  const double h = x_[i + 1] - x_[i];
  b_[i + 1] = b_[i] + h * (2 * c_[i] + 3 * h * d_[i]);
  c_[i + 1] = c_[i] + 3 * h * d_[i];
  d_[i + 1] = 0;
  return std::isfinite(a_[i + 1]) && std::isfinite(b_[i + 1]) && std::isfinite(c_[i + 1]);
}

// ---- evaluation

void TKvInterpolationCalculation::BuildIfDue() {
  if (recalculate_) Calculate();
}

bool TKvInterpolationCalculation::Prepared() {
  if (!XData || !YData) return false;
  try {
    BuildIfDue();
  } catch (const EKvError&) {
    return false;
  }
  return !x_.empty();
}

// The last segment starting at or below x; below the second point, segment 0.
int TKvInterpolationCalculation::Segment(double x) const {
  const auto it = std::upper_bound(x_.begin(), x_.end(), x);
  return std::max(0, int(it - x_.begin()) - 1);
}

double TKvInterpolationCalculation::Interpolate(double x) {
  BuildIfDue();
  const int i = Segment(x);
  const double t = x - x_[size_t(i)];
  const double v = a_[size_t(i)] + t * (b_[size_t(i)] + t * (c_[size_t(i)] + t * d_[size_t(i)]));
  return std::isfinite(v) ? v : 0;
}

double TKvInterpolationCalculation::Slope(double x) {
  BuildIfDue();
  const int i = Segment(x);
  const double t = x - x_[size_t(i)];
  return KvChecked(b_[size_t(i)] + t * (2 * c_[size_t(i)] + 3 * t * d_[size_t(i)]));
}

double TKvInterpolationCalculation::Curvature(double x) {
  BuildIfDue();
  const int i = Segment(x);
  const double t = x - x_[size_t(i)];
  return KvChecked(2 * c_[size_t(i)] + 6 * t * d_[size_t(i)]);
}

double TKvInterpolationCalculation::SegmentIntegral(int i, double t) const {
  const size_t k = size_t(i);
  return t * (a_[k] + t * (b_[k] / 2 + t * (c_[k] / 3 + t * d_[k] / 4)));
}

double TKvInterpolationCalculation::Integral(double x) {
  BuildIfDue();
  const int k = Segment(x);
  // Continue from the cached segment start when x lies at or right of it.
  int from = 0;
  double sum = 0;
  if (x >= lastIntKX_ && k >= lastIntK_) {
    from = lastIntK_;
    sum = lastIntSum_;
  }
  for (int j = from; j < k; ++j) sum += SegmentIntegral(j, x_[size_t(j) + 1] - x_[size_t(j)]);
  lastIntK_ = k;
  lastIntKX_ = x_[size_t(k)];
  lastIntSum_ = sum;
  return KvChecked(sum + SegmentIntegral(k, x - x_[size_t(k)]));
}

// ---- extrema

void TKvInterpolationCalculation::SearchExtrema() {
  minima_.clear();
  maxima_.clear();
  for (size_t i = 0; i + 1 < x_.size(); ++i) {
    const double b = b_[i], c = c_[i], d = d_[i];
    // The zeros of the slope b + 2ct + 3dt^2. A segment without cubic part is a parabola (its vertex) or
    // a line (none). The two roots of a cubic come from q = -(c + sign(c) root), which never subtracts
    // nearly equal numbers, in the order (root - c) / 3d, then (-root - c) / 3d.
    double roots[2];
    int count = 0;
    if (d == 0) {
      if (c == 0) continue;
      roots[count++] = -b / (2 * c);
    } else {
      const double disc = c * c - 3 * d * b;
      if (!(disc >= 0)) continue;
      const double root = std::sqrt(disc);
      const double q = c >= 0 ? -(c + root) : root - c;
      const double near = q / (3 * d), far = q != 0 ? b / q : near;
      roots[0] = c >= 0 ? far : near;
      roots[1] = c >= 0 ? near : far;
      count = 2;
    }
    for (int r = 0; r < count; ++r) {
      const double t = roots[r], x = x_[i] + t;
      if (!std::isfinite(x)) break;  // the rest of the segment is skipped
      if (!(x >= x_[i] && x < x_[i + 1])) continue;
      const TKvDoublePoint p{x, Interpolate(x)};
      (2 * c + 6 * t * d >= 0 ? minima_ : maxima_).push_back(p);
    }
  }
  searchExtrema_ = false;
}

void TKvInterpolationCalculation::SearchDiffExtrema() {
  diffMinima_.clear();
  diffMaxima_.clear();
  for (size_t i = 0; i + 1 < x_.size(); ++i) {
    const double b = b_[i], c = c_[i], d = d_[i];
    if (d == 0) continue;
    const double t = -c / (3 * d);
    const double x = x_[i] + t;
    if (!(x >= x_[i] && x < x_[i + 1])) continue;
    const double slope = b + t * (2 * c + 3 * t * d);
    (slope > b ? diffMaxima_ : diffMinima_).push_back(TKvDoublePoint{x, slope});
  }
  searchDiffExtrema_ = false;
}

// The zeros of the curve: at a point whose value is 0, and by bisection between neighbouring points of
// opposite sign (bounded: it ends when the interval no longer shrinks).
void TKvInterpolationCalculation::SearchIntExtrema() {
  intMinima_.clear();
  intMaxima_.clear();
  const auto add = [this](double x) {
    const double slope = Slope(x);
    (slope < 0 ? intMaxima_ : intMinima_).push_back(TKvDoublePoint{x, Integral(x)});
  };
  const size_t n = x_.size();
  for (size_t i = 0; i < n; ++i) {
    if (a_[i] == 0) add(x_[i]);
    if (i + 1 >= n || !((a_[i] < 0 && a_[i + 1] > 0) || (a_[i] > 0 && a_[i + 1] < 0))) continue;
    const double h = x_[i + 1] - x_[i];
    const auto value = [&](double t) { return a_[i] + t * (b_[i] + t * (c_[i] + t * d_[i])); };
    double lo = 0, hi = h;
    const bool rising = a_[i] < 0;
    for (int step = 0; step < 2200 && hi - lo > 2.2250738585072014e-308; ++step) {
      const double mid = lo + (hi - lo) / 2;
      if (mid <= lo || mid >= hi) break;
      ((value(mid) < 0) == rising ? lo : hi) = mid;
    }
    add(x_[i] + lo + (hi - lo) / 2);
  }
  searchIntExtrema_ = false;
}

// The list after a build (when one is due) and its search (when due): the flag is read after the build,
// which sets it.
TKvDoublePointArray TKvInterpolationCalculation::Found(const bool& due, void (TKvInterpolationCalculation::*search)(),
                                                       const TKvDoublePointArray& list) {
  if (!Prepared()) return {};
  if (due) (this->*search)();
  return list;
}

using TCalc = TKvInterpolationCalculation;

TKvDoublePointArray TCalc::Minima() { return Found(searchExtrema_, &TCalc::SearchExtrema, minima_); }
TKvDoublePointArray TCalc::Maxima() { return Found(searchExtrema_, &TCalc::SearchExtrema, maxima_); }
TKvDoublePointArray TCalc::DifferentialMinima() { return Found(searchDiffExtrema_, &TCalc::SearchDiffExtrema, diffMinima_); }
TKvDoublePointArray TCalc::DifferentialMaxima() { return Found(searchDiffExtrema_, &TCalc::SearchDiffExtrema, diffMaxima_); }
TKvDoublePointArray TCalc::IntegralMinima() { return Found(searchIntExtrema_, &TCalc::SearchIntExtrema, intMinima_); }
TKvDoublePointArray TCalc::IntegralMaxima() { return Found(searchIntExtrema_, &TCalc::SearchIntExtrema, intMaxima_); }

}  // namespace tyrne
