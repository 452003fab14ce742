/*
 * Fits the coefficients of a formula or a handler function to weighted points by moving a simplex
 * of order + 1 coefficient sets downhill. Parsing the expression fixes the order; Calculate then
 * collects the points, builds the corners and replaces the worst one pass by pass, and Statistics
 * rates the result. Target and Evaluate communicate through current_ and x_, which the parser's
 * variables read at evaluation time. An expression or a handler must therefore be set before
 * Calculate or GetY is called.
 */
#include "graph/series/KvSimplexFit.h"

#include <QRegularExpression>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne {
namespace {

constexpr int kMaxOrder = 16;

// The letter stands alone: after the start, an operator or "(", before the end, an operator or ")".
bool StandsAlone(const QString& text, QChar letter) {
  static const QString before = QStringLiteral("+-*/^(");
  static const QString after = QStringLiteral("+-*/^)");
  // In "EXP(A*X)" the first X touches other letters and is passed over, so the search goes on to
  // the X before the closing bracket.
  for (int i = text.indexOf(letter); i >= 0; i = text.indexOf(letter, i + 1)) {
    const bool start = i == 0 || before.contains(text[i - 1]);
    const bool end = i + 1 == text.size() || after.contains(text[i + 1]);
    if (start && end) return true;
  }
  return false;
}

}  // namespace

TKvSimplexFit::TKvSimplexFit() = default;
TKvSimplexFit::~TKvSimplexFit() = default;

void TKvSimplexFit::SetOrder(int value) {
  value = std::max(0, value);
  // Coefficients already there keep their values and new ones start at 0.5: {3, 4} grown to order
  // 3 becomes {3, 4, 0.5}.
  coefs_.resize(size_t(value), 0.5);
  current_ = coefs_;
}

void TKvSimplexFit::SetCoefficients(const std::vector<double>& values) {
  if (int(values.size()) != Order()) SetOrder(int(values.size()));
  coefs_ = values;
  current_ = coefs_;
}

void TKvSimplexFit::SetExpression(const QString& value) {
  if (value == expression_) return;
  const QString old = expression_;
  const std::vector<double> coefs = coefs_, current = current_;
  // Noted before Parse, whose Prepare creates the parser, so that a failure can tell a new parser
  // from one that was already in use.
  const bool parsed = parser_ != nullptr;
  expression_ = value;
  if (fitting_ || value.isEmpty()) return;
  try {
    Parse();
  } catch (...) {
    // An expression that cannot be fitted changes nothing: the curve, its order and the text that would be
    // stored stay those of the last good one.
    expression_ = old;
    coefs_ = coefs;
    current_ = current;
    if (!parsed) parser_.reset();
    else if (!old.isEmpty()) parser_->SetExpression(old);
    throw;
  }
}

void TKvSimplexFit::SetFittingFunction(TKvFittingFunctionHandler value) {
  fitting_ = std::move(value);
  // SetExpression only stores its text while a handler is set, so the order and the parser have to
  // catch up once the handler is removed.
  if (!fitting_ && !expression_.isEmpty()) Parse();
}

void TKvSimplexFit::Prepare() {
  if (parser_) return;
  parser_ = std::make_unique<TKvFunctionParser>();
  // The getters read x_ and current_ at each evaluation, so Target can change the coefficients
  // without parsing again. They capture this and stay bound to this very object.
  RegisterDoubleVariable(QStringLiteral("X"), QStringLiteral("X-Value"), nullptr, [this] { return x_; },
                         parser_->VariablesList);
  for (int i = 0; i < kMaxOrder; ++i)
    RegisterDoubleVariable(QString(QChar('A' + i)), QStringLiteral("Variable %1").arg(QChar('a' + i)), nullptr,
                           [this, i] { return size_t(i) < current_.size() ? current_[size_t(i)] : 0.0; },
                           parser_->VariablesList);
}

void TKvSimplexFit::Parse() {
  Prepare();
  QString text = expression_.toUpper();
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  if (!StandsAlone(text, QChar('X'))) throw EMathError("Expression must contain the independent variable X!");
  int order = 0;
  // The highest letter alone decides the order: "a*x+c" gives order 3, and b is then a coefficient
  // without influence on the curve.
  for (int i = kMaxOrder - 1; i >= 0 && order == 0; --i)
    if (StandsAlone(text, QChar('A' + i))) order = i + 1;
  // Without iterations nothing is fitted, so a plain curve such as "x^2" is accepted with order 0.
  if (order == 0 && Iterations > 0) throw EMathError("Expression must contain a variable a..p");
  SetOrder(order);
  parser_->SetExpression(expression_);
}

double TKvSimplexFit::Evaluate(double x) {
  // The handler takes precedence over the expression and receives the address of current_, not a
  // copy.
  if (fitting_) return fitting_(Sender, TKvFittingFunctionArgs{x, &current_});
  if (!parser_) throw EMathError("No FittingFunction or Expression defined");
  x_ = x;
  return parser_->Result();
}

double TKvSimplexFit::GetY(double x) { return Evaluate(x); }

// ---- the target value of a corner

double TKvSimplexFit::Target(const std::vector<double>& corner) {
  // Evaluate takes its coefficients from current_, so the corner has to be in place before the
  // first point is evaluated.
  current_ = corner;
  if (OnNewCorner) OnNewCorner(Sender, std::vector<double>(corner));
  double sum = 0;
  for (int i = 0; i < points_.Count(); ++i) {
    const double x = points_.X[size_t(i)], y = points_.Y[size_t(i)], w = points_.W[size_t(i)];
    const double f = Evaluate(x);
    // The error is the product of the deviations in X and in Y. With x = 2, an inverse X of 1.5, y
    // = 5 and f = 4 it is 0.5 times the weight.
    if (DoCovariance) sum += w * std::fabs((x - InverseX(i, f)) * (y - f));
    else sum += w * (y - f) * (y - f);
  }
  return sum;
}

// ---- DoCovariance: X as a function of Y, one Akima spline per monotone run of the sorted data

void TKvSimplexFit::BuildInverseSplines() {
  // The splines go first, since they hold raw pointers to the vectors that splineData_ owns.
  splines_.clear();
  splineData_.clear();
  rangeIdx_.clear();
  std::vector<double> x, y;
  for (int i = 0; i < SharedCount(); ++i)
    if (IsValid(i)) {
      x.push_back(XData->Value(i));
      y.push_back(YData->Value(i));
    }
  const char* tooFew = "Not enough data points to interpolate covariance";
  if (x.size() < 3) throw EMathError(tooFew);
  QuickSortXY(0, int(x.size()) - 1, x, y);
  // Neighbours equal in `key` merge into one point, the other value the mean of the merged one and the new.
  const auto merge = [](const std::vector<double>& key, const std::vector<double>& other, std::vector<double>& k,
                        std::vector<double>& o) {
    for (size_t i = 0; i < key.size(); ++i) {
      if (!k.empty() && k.back() == key[i]) {
        // This is a running mean, not the mean of the whole group: 1, 2 and 4 under one key give
        // 1.5 and then 2.75.
        o.back() = (o.back() + other[i]) / 2;
        continue;
      }
      k.push_back(key[i]);
      o.push_back(other[i]);
    }
  };
  std::vector<double> mx, my, sx, sy;
  merge(x, y, mx, my);
  // Merging equal Y neighbours makes every step strictly rising or falling. sx stays ascending,
  // because the mean of neighbouring X values lies between them, and the bisection below relies on
  // that.
  merge(my, mx, sy, sx);
  if (sx.size() < 3) throw EMathError(tooFew);
  const int n = int(sx.size());
  bool rising = sy[1] > sy[0];
  for (int l = 0; l < n;) {
    int e = l + 1;
    while (e < n && (rising ? sy[size_t(e)] > sy[size_t(e - 1)] : sy[size_t(e)] < sy[size_t(e - 1)])) ++e;
    // A run of one point borrows the last point of the run before. For Y values 1, 3, 2, 4 the
    // runs are (1, 3), (3, 2) and (2, 4), each in its own direction.
    const int from = e - l < 2 && l > 0 ? l - 1 : l;
    std::vector<double> rx(sx.begin() + from, sx.begin() + e), ry(sy.begin() + from, sy.begin() + e);
    // A third point is added on the straight line through the two: (1, 3) and (2, 5) are followed
    // by (3, 7).
    if (rx.size() == 2) {
      rx.push_back(2 * rx[1] - rx[0]);
      ry.push_back(2 * ry[1] - ry[0]);
    }
    auto vx = std::make_unique<TKvDoubleVector>(), vy = std::make_unique<TKvDoubleVector>();
    vx->SetInternalArray(ry);  // the spline's X is the data's Y
    vy->SetInternalArray(rx);
    auto spline = std::make_unique<TKvInterpolationCalculation>();
    spline->XData = vx.get();
    spline->YData = vy.get();
    spline->Calculate();
    splines_.push_back(std::move(spline));
    splineData_.push_back(std::move(vx));
    splineData_.push_back(std::move(vy));
    // The last sorted index of each run; these ends ascend, so they can be bisected.
    rangeIdx_.push_back(e - 1);
    l = e;
    rising = !rising;
  }
  // The run of each collected point, chosen once: the first whose end is at or above the point's sorted
  // place (its X among the merged ones). Noisy data have about as many runs as points, and a search per
  // evaluation made every target value quadratic in the points.
  pointRun_.clear();
  for (double px : points_.X) {
    const int place = int(std::lower_bound(sx.begin(), sx.end(), px) - sx.begin());
    // Leaving the last end out of the search gives the last run every place beyond the others,
    // even n, which arises when merging has averaged the largest X down below px.
    const auto run = std::lower_bound(rangeIdx_.begin(), rangeIdx_.end() - 1, place);
    pointRun_.push_back(int(run - rangeIdx_.begin()));
  }
}

double TKvSimplexFit::InverseX(int point, double y) { return splines_[size_t(pointRun_[size_t(point)])]->Interpolate(y); }

// ---- the fit

void TKvSimplexFit::Rank() {
  // Finds the worst, best and second worst corner: {5, 1, 3} gives max_ 0, min_ 1 and two_ 2. With
  // a single coefficient there are two corners, and two_ equals min_.
  min_ = max_ = two_ = 0;
  const int corners = int(chi2_.size());
  for (int i = 0; i < corners; ++i) {
    if (chi2_[size_t(i)] >= chi2_[size_t(max_)]) max_ = i;
    else if (chi2_[size_t(i)] <= chi2_[size_t(min_)]) min_ = i;
  }
  two_ = min_;
  for (int i = 0; i < corners; ++i)
    if (i != max_ && chi2_[size_t(i)] >= chi2_[size_t(two_)]) two_ = i;
}

void TKvSimplexFit::Calculate() {
  if (Iterations > 0) {
    if (!XData) throw EMathError("No X vector defined for calculation");
    if (!YData) throw EMathError("No Y vector defined for calculation");
  }
  if (!fitting_ && expression_.isEmpty()) throw EMathError("No FittingFunction or Expression defined");
  iteration_ = Iterations;
  stop_ = false;
  if (Iterations <= 0) return;
  const int order = Order();
  if (order < 1) throw EMathError("SimplexFit: no order set!");
  CollectValid(points_);
  if (points_.Count() < order) throw EMathError("Not enough data points to calculate function");
  if (DoCovariance) {
    try {
      BuildInverseSplines();
    } catch (const EMathError&) {
      // Switched off before the throw, so the next Calculate runs with plain squared Y deviations.
      DoCovariance = false;
      throw EMathError("SimplexFit: DoCovariance, reciprocal indefinite!");
    }
  }
  // The corners are spread by multiplication, which would leave a zero coefficient the same in all
  // of them and so never vary it.
  for (double& c : coefs_)
    if (c == 0) c = 1;
  simplex_.assign(size_t(order + 1), coefs_);
  // Corner i differs from the start in coefficient i only, and the last corner is the start
  // itself: {0.5, 0.5} gives {1.025, 0.5}, {0.5, 1.025} and {0.5, 0.5}.
  for (int i = 0; i < order; ++i) simplex_[size_t(i)][size_t(i)] *= 2.05;
  chi2_.resize(size_t(order + 1));
  for (int i = 0; i <= order; ++i) chi2_[size_t(i)] = Target(simplex_[size_t(i)]);
  Rank();
  std::vector<double> center(static_cast<size_t>(order)), trial(static_cast<size_t>(order));
  // A point on the line through the centre and `from`: centre + factor·(centre - from).
  const auto along = [&](const std::vector<double>& from, double factor) {
    // With centre 3 and worst corner 1, factor 1 reflects to 5. From there -2 expands to 7 and
    // -0.5 contracts to 4.
    for (int j = 0; j < order; ++j) trial[size_t(j)] = center[size_t(j)] + factor * (center[size_t(j)] - from[size_t(j)]);
    return Target(trial);
  };
  do {
    // The centre is the mean of the order corners that remain without the worst, hence the
    // division by order.
    std::fill(center.begin(), center.end(), 0.0);
    for (int i = 0; i <= order; ++i)
      if (i != max_)
        for (int j = 0; j < order; ++j) center[size_t(j)] += simplex_[size_t(i)][size_t(j)] / order;
    std::vector<double>& worst = simplex_[size_t(max_)];
    const std::vector<double> old = worst;
    const double reflected = along(old, 1);
    worst = trial;
    chi2_[size_t(max_)] = reflected;
    if (reflected < chi2_[size_t(min_)]) {
      const std::vector<double> r = worst;
      const double expanded = along(r, -2);
      // The expansion is kept only when it beats the reflection, which otherwise stays in place.
      if (expanded < reflected) {
        worst = trial;
        chi2_[size_t(max_)] = expanded;
      }
    } else if (reflected > chi2_[size_t(two_)]) {
      const std::vector<double> r = worst;
      const double contracted = along(r, -0.5);
      worst = trial;
      chi2_[size_t(max_)] = contracted;
      // Even the contracted corner would be the worst again, so all corners move halfway towards
      // the best and are evaluated anew.
      if (contracted > chi2_[size_t(two_)]) {
        const std::vector<double> best = simplex_[size_t(min_)];
        for (int i = 0; i <= order; ++i) {
          if (i == min_) continue;
          for (int j = 0; j < order; ++j)
            simplex_[size_t(i)][size_t(j)] = (simplex_[size_t(i)][size_t(j)] + best[size_t(j)]) / 2;
          chi2_[size_t(i)] = Target(simplex_[size_t(i)]);
        }
      }
    }
    // The three ranks stay as they were throughout a pass, and the next pass needs them for the
    // changed corners.
    Rank();
    chi_ = chi2_[size_t(min_)];
    coefs_ = simplex_[size_t(min_)];
    // Target left the last corner it tried in current_; the best one must be back before
    // OnIteration or GetY evaluates the curve.
    current_ = coefs_;
    if (OnIteration) OnIteration(Sender);
    --iteration_;
    // Corners within a few rounding steps of the best cannot move it any more: without this a fit that
    // has converged goes on by ulps until the iteration count, a million read from a file.
    const std::vector<double>& best = simplex_[size_t(min_)];
    bool settled = true;
    for (int i = 0; i <= order && settled; ++i)
      for (int j = 0; j < order && settled; ++j) {
        const double a = simplex_[size_t(i)][size_t(j)], b = best[size_t(j)];
        // The tolerance is relative, about 1.8e-15 of the larger value, so near 100 a difference
        // of 1.8e-13 still counts as settled. Two zeros pass as equal.
        settled = std::fabs(a - b) <= 8 * DBL_EPSILON * std::max(std::fabs(a), std::fabs(b));
      }
    if (settled) break;
  } while (!stop_ && iteration_ >= 0 && chi_ != 0);
  Statistics();
}

void TKvSimplexFit::Statistics() {
  double sw = 0, swx = 0, swy = 0;
  for (int i = 0; i < points_.Count(); ++i) {
    sw += points_.W[size_t(i)];
    swx += points_.W[size_t(i)] * points_.X[size_t(i)];
    swy += points_.W[size_t(i)] * points_.Y[size_t(i)];
  }
  // With no weight at all the averages keep their former values.
  if (sw > 0) {
    averageX_ = swx / sw;
    averageY_ = swy / sw;
  }
  double vx = 0, vy = 0;
  for (int i = 0; i < points_.Count(); ++i) {
    const double w = points_.W[size_t(i)];
    vx += w * (points_.X[size_t(i)] - averageX_) * (points_.X[size_t(i)] - averageX_);
    vy += w * (points_.Y[size_t(i)] - averageY_) * (points_.Y[size_t(i)] - averageY_);
  }
  // The share of the spread that the fit explains: chi_ 2 against vy 10 gives 0.8. With
  // DoCovariance chi_ sums products of X and Y deviations, so it is compared with the geometric
  // mean of both spreads.
  probability_ = DoCovariance ? 1 - chi_ / std::sqrt(vy * vx) : 1 - chi_ / vy;
  varianceX_ = vx / (sw - 1);
  varianceY_ = vy / (sw - 1);
}

}  // namespace tyrne
