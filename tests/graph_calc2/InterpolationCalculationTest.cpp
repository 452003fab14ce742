// The interpolation calculation on its own: Akima against GSL's Akima, the not-a-knot spline against
// exact cubics and a dense Eigen solve, the approximative spline at its two limits against GSL's natural
// spline and weighted line, the settings, the points it takes, and the extrema lists.
#include <gsl/gsl_fit.h>
#include <gsl/gsl_interp.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMessageHook.h"
#include "graph/series/KvInterpolationCalculations.h"
#include "tests/graph_calc/CalculationData.h"
#include "tests/graph_calc2/InterpolationMethod.h"

namespace tyrne::test {
namespace {

using TCurve = TCalculationData<TKvInterpolationCalculation>;

// Ascending X with random gaps, and random Y.
void RandomData(std::mt19937& rng, int n, std::vector<double>& x, std::vector<double>& y) {
  // Gaps of at least 0.1 keep X strictly ascending, which GSL requires and which leaves nothing to
  // sort or merge. The generator comes from the caller, so a fixed seed gives the same sets on
  // every run.
  std::uniform_real_distribution<double> gap(0.1, 2), value(-5, 5);
  x.clear();
  y.clear();
  double at = value(rng);
  for (int i = 0; i < n; ++i) {
    x.push_back(at);
    y.push_back(value(rng));
    at += gap(rng);
  }
}

// GSL's interpolation of one type over the same points.
struct TGslInterp {
  gsl_interp* interp;
  gsl_interp_accel* acc = gsl_interp_accel_alloc();
  // Only references are kept, and GSL wants the arrays again at each evaluation, so the caller's
  // vectors must outlive this object and stay unchanged.
  const std::vector<double>& x;
  const std::vector<double>& y;
  TGslInterp(const gsl_interp_type* type, const std::vector<double>& xs, const std::vector<double>& ys)
      : interp(gsl_interp_alloc(type, xs.size())), x(xs), y(ys) {
    gsl_interp_init(interp, x.data(), y.data(), x.size());
  }
  // The object owns both GSL handles, and they live exactly as long as it does.
  ~TGslInterp() {
    gsl_interp_accel_free(acc);
    gsl_interp_free(interp);
  }
  double Value(double at) { return gsl_interp_eval(interp, x.data(), y.data(), at, acc); }
  double Slope(double at) { return gsl_interp_eval_deriv(interp, x.data(), y.data(), at, acc); }
  // Integrates from the first point, the same origin the calculation's Integral is measured from.
  double Integral(double at) { return gsl_interp_eval_integ(interp, x.data(), y.data(), x.front(), at, acc); }
};

TEST(InterpolationCalculation, AkimaAgreesWithGsl) {
  std::mt19937 rng(3);
  for (int set = 0; set < 30; ++set) {
    std::vector<double> x, y;
    // The sets hold 5 to 34 points, as GSL's Akima accepts no fewer than five.
    RandomData(rng, 5 + set, x, y);
    TCurve d(x, y);
    TGslInterp ref(gsl_interp_akima, x, y);
    std::uniform_real_distribution<double> at(x.front(), x.back());
    for (int k = 0; k < 50; ++k) {
      const double u = at(rng);
      // Nothing calls Calculate here: the first question to the curve builds it.
      EXPECT_NEAR(d.calc.Interpolate(u), ref.Value(u), 1e-11) << "set " << set << " x " << u;
      EXPECT_NEAR(d.calc.Slope(u), ref.Slope(u), 1e-10);
      EXPECT_NEAR(d.calc.Integral(u), ref.Integral(u), 1e-10);
    }
  }
}

// Where two neighbouring slope pairs are equal, GSL draws the segment straight with the right-hand
// slope; the slope at the point is the mean of the two segment slopes instead.
struct TEqualSlopesRow {
  const char* name;
  std::vector<double> x, y;
  double at;     // the point whose slope pairs are equal
  double slope;  // the slope there
  // Tells whether GSL's slope at the point agrees with the expected one.
  bool likeGsl;
};

class AkimaEqualSlopes : public ::testing::TestWithParam<TEqualSlopesRow> {};

// Akima weighs the two segment slopes at a point by the slope differences on the opposite sides.
// When both differences are zero the weights are 0/0, so a rule of its own has to decide the
// slope.
TEST_P(AkimaEqualSlopes, TakeTheMeanSlope) {
  const TEqualSlopesRow& row = GetParam();
  TCurve d(row.x, row.y);
  TGslInterp ref(gsl_interp_akima, row.x, row.y);
  EXPECT_NEAR(d.calc.Slope(row.at), row.slope, 1e-12);
  // Compares two truth values, so the row also fails when GSL agrees where a difference is
  // expected.
  EXPECT_EQ(std::fabs(ref.Slope(row.at) - row.slope) < 1e-12, row.likeGsl) << ref.Slope(row.at);
}

// In the kink row the segment slopes are 1, 1, 0, 0, 0. At x = 2 the left pair is 1, 1 and the
// right pair 0, 0, so both differences vanish: the mean is 0.5, while GSL takes the right-hand 0.
// On the straight stretch all slopes are 1 and both rules give 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, AkimaEqualSlopes,
    ::testing::Values(TEqualSlopesRow{"AStraightStretch", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, 2, 1, true},
                      // Two straight stretches meeting at x = 2: the mean of 1 and 0.
                      TEqualSlopesRow{"AKinkBetweenStretches", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 2, 2}, 2, 0.5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A cubic has one third derivative throughout, so it meets the not-a-knot end conditions by itself
// and the spline must be that cubic, not merely come near it.
TEST(InterpolationCalculation, TheCubicSplineReproducesAnyCubic) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coef(-3, 3);
  for (int set = 0; set < 30; ++set) {
    const double c0 = coef(rng), c1 = coef(rng), c2 = coef(rng), c3 = coef(rng);
    const auto f = [&](double x) { return c0 + x * (c1 + x * (c2 + x * c3)); };
    std::vector<double> x, y;
    // Between 4 and 11 points, four being the fewest that determine a cubic. The random Y are
    // replaced by values of f on the next line.
    RandomData(rng, 4 + set % 8, x, y);
    for (size_t i = 0; i < x.size(); ++i) y[i] = f(x[i]);
    TCurve d(x, y);
    d.calc.SetInterpolationMethod(M::CubicSpline);
    std::uniform_real_distribution<double> at(x.front(), x.back());
    for (int k = 0; k < 20; ++k) {
      const double u = at(rng);
      // Rounding grows with the size of the terms, and the antiderivative has terms up to u^4. At
      // u = 9 the last part alone is 10^4, which widens 1e-12 to about 1e-8.
      const double scale = 1 + std::fabs(f(u)) + std::pow(std::fabs(u) + 1, 4);
      EXPECT_NEAR(d.calc.Interpolate(u), f(u), 1e-12 * scale);
      EXPECT_NEAR(d.calc.Slope(u), c1 + u * (2 * c2 + 3 * c3 * u), 1e-12 * scale);
      EXPECT_NEAR(d.calc.Curvature(u), 2 * c2 + 6 * c3 * u, 1e-12 * scale);
      const auto antiderivative = [&](double v) { return v * (c0 + v * (c1 / 2 + v * (c2 / 3 + v * c3 / 4))); };
      // The antiderivative at the first point is subtracted because Integral is zero there. The
      // factor x.size() allows for rounding that adds up over the segments.
      EXPECT_NEAR(d.calc.Integral(u), antiderivative(u) - antiderivative(x.front()), 1e-12 * scale * x.size());
    }
  }
}

// Sets up the textbook spline equations as a full matrix and solves them without using their band
// structure, so the result shares no elimination steps with the calculation under test.
TEST(InterpolationCalculation, TheCubicSplineMatchesADenseNotAKnotSolve) {
  std::mt19937 rng(23);
  for (int set = 0; set < 20; ++set) {
    std::vector<double> x, y;
    RandomData(rng, 4 + set, x, y);
    const int n = int(x.size());
    // Unknowns: the second derivatives / 2 at every point.
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
    Eigen::VectorXd r = Eigen::VectorXd::Zero(n);
    std::vector<double> h(size_t(n - 1));
    for (int i = 0; i + 1 < n; ++i) h[size_t(i)] = x[size_t(i) + 1] - x[size_t(i)];
    // Each inner row makes the slope continuous at point i, with three times the change of segment
    // slope on the right. Rows 0 and n - 1 stay free for the end conditions, whose right side
    // remains zero.
    for (int i = 1; i + 1 < n; ++i) {
      m(i, i - 1) = h[size_t(i) - 1];
      m(i, i) = 2 * (h[size_t(i) - 1] + h[size_t(i)]);
      m(i, i + 1) = h[size_t(i)];
      r(i) = 3 * ((y[size_t(i) + 1] - y[size_t(i)]) / h[size_t(i)] - (y[size_t(i)] - y[size_t(i) - 1]) / h[size_t(i) - 1]);
    }
    // Equal third derivatives across the second and the second-to-last point.
    m(0, 0) = -1 / h[0];
    // The condition (c1 - c0) / h0 = (c2 - c1) / h1, brought to one side, gives the factors -1/h0,
    // 1/h0 + 1/h1 and -1/h1.
    m(0, 1) = 1 / h[0] + 1 / h[1];
    m(0, 2) = -1 / h[1];
    // The mirror image at the other end. With n = 4 it uses h[1] and h[2] and the columns 1 to 3.
    m(n - 1, n - 3) = -1 / h[size_t(n) - 3];
    m(n - 1, n - 2) = 1 / h[size_t(n) - 3] + 1 / h[size_t(n) - 2];
    m(n - 1, n - 1) = -1 / h[size_t(n) - 2];
    // The end rows are not diagonally dominant, so the solve pivots.
    const Eigen::VectorXd c = m.partialPivLu().solve(r);
    TCurve d(x, y);
    d.calc.SetInterpolationMethod(M::CubicSpline);
    // The unknowns are half the second derivatives, hence the factor 2.
    for (int i = 0; i + 1 < n; ++i) EXPECT_NEAR(d.calc.Curvature(x[size_t(i)]), 2 * c(i), 1e-9 * (1 + std::fabs(c(i))));
  }
}

// Elasticity multiplies the weights of the points. Very large, it makes any distance from a point
// too costly and the curve interpolates; very small, only the bending counts and the curve becomes
// the straight line of least weighted squares.
TEST(InterpolationCalculation, TheApproximativeSplineSpansTheNaturalSplineAndTheWeightedLine) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> weight(0.5, 2);
  for (int set = 0; set < 10; ++set) {
    std::vector<double> x, y, w;
    // Starts at six points, the fewest this method accepts.
    RandomData(rng, 6 + set, x, y);
    for (size_t i = 0; i < x.size(); ++i) w.push_back(weight(rng));
    TCurve stiff(x, y, w);
    stiff.calc.SetInterpolationMethod(M::ApproximativeSpline);
    stiff.calc.SetElasticityFactor(1e12);
    // The natural spline gets no weights: a curve that passes through every point leaves no
    // residuals for them to act on.
    TGslInterp natural(gsl_interp_cspline, x, y);
    TCurve loose(x, y, w);
    loose.calc.SetInterpolationMethod(M::ApproximativeSpline);
    loose.calc.SetElasticityFactor(1e-12);
    double c0, c1, cov00, cov01, cov11, chisq;
    // The weights do matter at this limit, so the reference has to be the weighted line and not
    // the plain one.
    gsl_fit_wlinear(x.data(), 1, w.data(), 1, y.data(), 1, x.size(), &c0, &c1, &cov00, &cov01, &cov11, &chisq);
    std::uniform_real_distribution<double> at(x.front(), x.back());
    for (int k = 0; k < 30; ++k) {
      const double u = at(rng);
      // The two factors only come close to the limits, so these tolerances are wider than those
      // for exact agreement.
      EXPECT_NEAR(stiff.calc.Interpolate(u), natural.Value(u), 1e-7) << "set " << set;
      EXPECT_NEAR(loose.calc.Interpolate(u), c0 + c1 * u, 1e-6) << "set " << set;
    }
  }
}

// Between its limits the approximative spline is the smoothing spline that minimises
// sum w_i (y_i - g(x_i))^2 + integral g''^2 (w_i the weight times the elasticity): Green and
// Silverman's g = (W + Q R^-1 Q^T)^-1 W y and second derivatives R^-1 Q^T g, solved densely by Eigen.
TEST(InterpolationCalculation, TheApproximativeSplineIsTheSmoothingSplineBetweenItsLimits) {
  std::mt19937 rng(37);
  std::uniform_real_distribution<double> weight(0.5, 2);
  for (double elasticity : {0.05, 1.0, 20.0}) {
    for (int set = 0; set < 6; ++set) {
      std::vector<double> x, y, w;
      RandomData(rng, 6 + 3 * set, x, y);
      for (size_t i = 0; i < x.size(); ++i) w.push_back(weight(rng));
      const int n = int(x.size());
      // Q has a row for every point and R a row and column for each inner point, so inner point j
      // sits at index j - 1 in both.
      Eigen::MatrixXd Q = Eigen::MatrixXd::Zero(n, n - 2), R = Eigen::MatrixXd::Zero(n - 2, n - 2);
      Eigen::MatrixXd W = Eigen::MatrixXd::Zero(n, n);
      Eigen::VectorXd Y(n);
      for (int i = 0; i < n; ++i) {
        W(i, i) = w[size_t(i)] * elasticity;
        Y(i) = y[size_t(i)];
      }
      for (int j = 1; j + 1 < n; ++j) {
        const double h0 = x[size_t(j)] - x[size_t(j) - 1], h1 = x[size_t(j) + 1] - x[size_t(j)];
        Q(j - 1, j - 1) = 1 / h0;
        // Column j - 1 of Q takes the change of slope at point j: (g[j+1] - g[j]) / h1 - (g[j] -
        // g[j-1]) / h0.
        Q(j, j - 1) = -1 / h0 - 1 / h1;
        Q(j + 1, j - 1) = 1 / h1;
        R(j - 1, j - 1) = (h0 + h1) / 3;
        // R is symmetric with one band on either side of the diagonal. The last inner point has no
        // inner neighbour to its right, so with n = 6 the last pair is written at j = 3.
        if (j + 1 < n - 1) R(j - 1, j) = R(j, j - 1) = h1 / 6;
      }
      const Eigen::MatrixXd K = Q * R.inverse() * Q.transpose();
      // Setting the gradient of the minimised sum to zero gives (W + K) g = W y, where g holds the
      // curve's values at the points.
      const Eigen::VectorXd g = (W + K).partialPivLu().solve(W * Y);
      const Eigen::VectorXd gamma = R.partialPivLu().solve(Q.transpose() * g);
      TCurve d(x, y, w);
      d.calc.SetInterpolationMethod(M::ApproximativeSpline);
      d.calc.SetElasticityFactor(elasticity);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(d.calc.Interpolate(x[size_t(i)]), g(i), 1e-9 * (1 + std::fabs(g(i)))) << elasticity << " set " << set << " point " << i;
        // gamma exists for inner points only, and gamma(i - 1) belongs to point i. At both ends
        // the second derivative of a natural spline is zero by definition.
        if (i > 0 && i + 1 < n)
          EXPECT_NEAR(d.calc.Curvature(x[size_t(i)]), gamma(i - 1), 1e-8 * (1 + std::fabs(gamma(i - 1)))) << elasticity << " set " << set;
      }
    }
  }
}

TEST(InterpolationCalculation, ThreePointsGiveTheParabolaWithBothInterpolatingMethods) {
  for (M method : {M::Akima, M::CubicSpline}) {
    // The points lie on y = x^2, so 0.5 gives 0.25, 1.5 gives 2.25 and the curvature is 2. For
    // Akima the segment slopes 1 and 3 are continued to -1 and -3 on the left; the weights at the
    // first point are then equal, and the mean of -1 and 1 is 0.
    TCurve d({0, 1, 2}, {0, 1, 4});
    d.calc.SetInterpolationMethod(method);
    // Akima gets the slope 0 at the first point only from the added end points.
    EXPECT_NEAR(d.calc.Slope(0), 0, 1e-12);
    EXPECT_NEAR(d.calc.Interpolate(0.5), 0.25, 1e-12);
    EXPECT_NEAR(d.calc.Interpolate(1.5), 2.25, 1e-12);
    EXPECT_NEAR(d.calc.Curvature(1.2), 2, 1e-12);
  }
}

TEST(InterpolationCalculation, PointsOnALineGiveTheLineAndNoExtrema) {
  for (M method : {M::Akima, M::CubicSpline}) {
    // The points lie on y = 1 + 2x at uneven distances. The slope is 2 throughout and never
    // reaches zero, so both lists must stay empty.
    TCurve d({0, 1, 3, 4, 7}, {1, 3, 7, 9, 15});
    d.calc.SetInterpolationMethod(method);
    for (double u : {0.5, 2.0, 5.5}) EXPECT_NEAR(d.calc.Interpolate(u), 1 + 2 * u, 1e-12);
    EXPECT_TRUE(d.calc.Minima().empty());
    EXPECT_TRUE(d.calc.Maxima().empty());
  }
}

TEST(InterpolationCalculation, TheApproximativeSplineNeedsSixPoints) {
  TCurve five({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
  five.calc.SetInterpolationMethod(M::ApproximativeSpline);
  try {
    five.calc.Calculate();
    // Reached only if Calculate did not throw, so a missing error fails the test instead of
    // passing unnoticed.
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Not enough data points to calculate function"));
  }
  // One point more is enough, which pins the limit from both sides.
  TCurve six({0, 1, 2, 3, 4, 5}, {0, 1, 0, 1, 0, 1});
  six.calc.SetInterpolationMethod(M::ApproximativeSpline);
  EXPECT_NO_THROW(six.calc.Calculate());
  EXPECT_EQ(six.calc.IntCount(), 6);
}

TEST(InterpolationCalculation, AnElasticityThatOverflowsTheBuildIsAnError) {
  // Close points: 6/w times 1/h^2 is beyond the largest double.
  TCurve d({0, 1e-4, 2e-4, 3e-4, 4e-4, 5e-4}, {0, 1, 0, 1, 0, 1});
  d.calc.SetInterpolationMethod(M::ApproximativeSpline);
  d.calc.SetElasticityFactor(0);
  // Zero and negative factors are both raised to 1e-300, which keeps the division by the weight
  // finite.
  EXPECT_EQ(d.calc.ElasticityFactor(), 1e-300);
  d.calc.SetElasticityFactor(-2);
  EXPECT_EQ(d.calc.ElasticityFactor(), 1e-300);
  try {
    // With w = 1e-300 and h = 1e-4 the product is 6e300 times 1e8, or 6e308, above the largest
    // double of about 1.8e308. The build must raise instead of leaving infinities in the curve.
    d.calc.Calculate();
    FAIL() << d.calc.Interpolate(2);
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Floating point overflow"));
  }
}

TEST(InterpolationCalculation, SmoothingIsRefusedForTheApproximativeSpline) {
  QStringList shown;
  // The handler writes to a local list, so the previous one is kept to be put back before that
  // list goes out of scope.
  const TKvMessageHandler old = SetKvMessageHandler([&](const QString& text) { shown << text; });
  TKvInterpolationCalculation calc;
  calc.SetSmoothPoints(true);
  // Choosing the method while smoothing is on switches smoothing off and shows the message once.
  // Asking for smoothing afterwards is refused with a second message.
  calc.SetInterpolationMethod(M::ApproximativeSpline);
  EXPECT_FALSE(calc.SmoothPoints());
  calc.SetSmoothPoints(true);
  EXPECT_FALSE(calc.SmoothPoints());
  // Restored before the ASSERT below, which would leave the test early on a failure.
  SetKvMessageHandler(old);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], QStringLiteral("Approximative spline does not need the smoothing function!\rUse the "
                                     "ElasticityFactor to adjust the elasticity of the spline."));
}

// Checks only the direction of the effect: the lone peak of 7 at x = 3 is pulled down and its
// neighbour at x = 2 is lifted above 0.
TEST(InterpolationCalculation, SmoothingAveragesTheValuesWithinTheRange) {
  TCurve d({0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 7, 0, 0, 0});
  d.calc.SetSmoothPoints(true);
  d.calc.SetSmoothingRange(2);
  EXPECT_LT(d.calc.Interpolate(3), 7);
  EXPECT_GT(d.calc.Interpolate(2), 0);
}

TEST(InterpolationCalculation, PointsOfZeroWeightTakeNoPart) {
  // Without the point (2, 100) the rest lie on y = x, so the curve gives 2 at x = 2. Had the point
  // taken part, the value there would be 100.
  TCurve d({0, 1, 2, 3, 4}, {0, 1, 100, 3, 4}, {1, 1, 0, 1, 1});
  // The count is that of the built curve: zero until the first question builds it, then 4 of the 5
  // points.
  EXPECT_EQ(d.calc.IntCount(), 0);
  EXPECT_NEAR(d.calc.Interpolate(2), 2, 1e-12);
  EXPECT_EQ(d.calc.IntCount(), 4);
}

// Sorting and merging: each row must give the curve of the ascending points (0,0) (1,2) (2,1) (3,3) (4,0).
struct TOrderRow {
  const char* name;
  std::vector<double> x, y;
};

class InterpolationPointOrder : public ::testing::TestWithParam<TOrderRow> {};

// The positions reach half a unit beyond either end, so the continued parts of the curve are
// compared as well. The step 0.25 is exact in binary, so 4.5 itself is reached.
TEST_P(InterpolationPointOrder, GivesTheCurveOfTheAscendingPoints) {
  TCurve ref({0, 1, 2, 3, 4}, {0, 2, 1, 3, 0});
  TCurve d(GetParam().x, GetParam().y);
  EXPECT_EQ(d.calc.IntCount(), 0);
  for (double u = -0.5; u <= 4.5; u += 0.25) {
    EXPECT_NEAR(d.calc.Interpolate(u), ref.calc.Interpolate(u), 1e-12) << u;
    EXPECT_NEAR(d.calc.Integral(u), ref.calc.Integral(u), 1e-12) << u;
  }
  // Five points remain in every row, whether points were merged or left out as not finite.
  EXPECT_EQ(d.calc.IntCount(), 5);
}

// Merging goes pair by pair and is not a plain mean. At x = 1 the values 1 and 3 give 2. At x = 3
// the values 1, 1, 5 give first 1 and then (1 + 5) / 2 = 3, where the plain mean would be 7/3.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterpolationPointOrder,
    ::testing::Values(TOrderRow{"Reversed", {4, 3, 2, 1, 0}, {0, 3, 1, 2, 0}},
                      TOrderRow{"Shuffled", {2, 0, 4, 1, 3}, {1, 0, 0, 2, 3}},
                      // Equal X: the mean of the merged point and the next.
                      TOrderRow{"Duplicates", {0, 1, 1, 2, 3, 3, 3, 4}, {0, 1, 3, 1, 1, 1, 5, 0}},
                      TOrderRow{"NaNAndInfinity", {0, NAN, 1, 2, INFINITY, 3, 4}, {0, 5, 2, 1, 1, 3, 0}},
                      TOrderRow{"ANaNValue", {0, 1, 2, 2.5, 3, 4}, {0, 2, 1, NAN, 3, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterpolationCalculation, TheOrderIsTestedOnTheTransformedValues) {
  TCurve ref({0, 1, 2, 3, 4}, {0, 2, 1, 3, 0});
  // Stored X rise, but 4 - x makes them fall, and Y is listed to match: stored x = 1 with value 3
  // becomes the point (3, 3). Testing the order on the stored values would find nothing to sort.
  TCurve d({0, 1, 2, 3, 4}, {0, 3, 1, 2, 0});
  d.calc.mXValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return 4 - e.Value; };
  for (double u = 0; u <= 4; u += 0.5) EXPECT_NEAR(d.calc.Interpolate(u), ref.calc.Interpolate(u), 1e-12);
}

TEST(InterpolationCalculation, TheCurveContinuesPastTheEnds) {
  // On a cubic the spline is that cubic, and segment 0 goes on below the first point.
  const auto f = [](double x) { return 1 + x * (-2 + x * (0.5 + x * 0.25)); };
  // Five unevenly spaced points of one cubic. The spline equals f on every segment, so f also
  // predicts the continuation below 0.
  TCurve d({0, 1, 2.5, 3, 4}, {f(0), f(1), f(2.5), f(3), f(4)});
  d.calc.SetInterpolationMethod(M::CubicSpline);
  EXPECT_NEAR(d.calc.Interpolate(-1.5), f(-1.5), 1e-12);
  // Past the last point the curve agrees with it in value, slope and curvature.
  const double eps = 1e-6;
  EXPECT_NEAR(d.calc.Interpolate(4), f(4), 1e-12);
  // The two positions lie 2e-6 apart, so the curve itself moves a little between them. The
  // tolerance of 1e-4 covers that and still shows a jump at the last point.
  EXPECT_NEAR(d.calc.Interpolate(4 + eps), d.calc.Interpolate(4 - eps), 1e-4);
  EXPECT_NEAR(d.calc.Slope(4 + eps), d.calc.Slope(4 - eps), 1e-4);
  EXPECT_NEAR(d.calc.Curvature(4 + eps), d.calc.Curvature(4 - eps), 1e-4);
  EXPECT_TRUE(std::isfinite(d.calc.Interpolate(100)));
}

std::vector<double> Xs(const TKvDoublePointArray& a) {
  std::vector<double> v;
  for (const TKvDoublePoint& p : a) v.push_back(p.X);
  return v;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  // The sizes are asserted first, since the loop would otherwise read past the end of a shorter
  // list. The ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
}

TEST(InterpolationCalculation, TheExtremaOfASine) {
  constexpr double pi = std::numbers::pi;
  std::vector<double> x, y;
  // Two periods and a bit, the knots away from the zeros and inflections.
  for (int i = 0; i <= 80; ++i) {
    // X runs from 0.05 to 4 pi + 0.05, so the zero at 4 pi lies inside the data and the one at 0
    // does not. That is why 4 pi is expected in the lists below and 0 is not.
    x.push_back(0.05 + i * 4 * pi / 80);
    y.push_back(std::sin(x.back()));
  }
  TCurve d(x, y);
  ExpectNear(Xs(d.calc.Maxima()), {pi / 2, 5 * pi / 2}, 2e-3);
  ExpectNear(Xs(d.calc.Minima()), {3 * pi / 2, 7 * pi / 2}, 2e-3);
  for (const TKvDoublePoint& p : d.calc.Maxima()) EXPECT_NEAR(p.Y, 1, 1e-3);
  // The integral's extrema at the zero crossings: maxima where the curve falls, minima where it rises.
  ExpectNear(Xs(d.calc.IntegralMaxima()), {pi, 3 * pi}, 2e-3);
  ExpectNear(Xs(d.calc.IntegralMinima()), {2 * pi, 4 * pi}, 2e-3);
  // The integral starts at 0.05 and not at 0, so its maxima are cos(0.05) + 1, about 1.99875,
  // instead of 2.
  for (const TKvDoublePoint& p : d.calc.IntegralMaxima()) EXPECT_NEAR(p.Y, 2 - (1 - std::cos(0.05)), 1e-3);
  // The derivative's extrema at the curve's inflections, where the spline's curvature is continuous.
  d.calc.SetInterpolationMethod(M::CubicSpline);
  // The derivative is the cosine, lowest at pi and 3 pi and highest at 2 pi and 4 pi. The changed
  // method takes effect with this question, without a call to Calculate.
  ExpectNear(Xs(d.calc.DifferentialMinima()), {pi, 3 * pi}, 2e-3);
  ExpectNear(Xs(d.calc.DifferentialMaxima()), {2 * pi, 4 * pi}, 2e-3);
}

// Parabolas: segments without a cubic part have their vertex as extremum, and a nearly flat cubic part
// must not cost the vertex its accuracy.
TEST(InterpolationCalculation, TheVertexOfAParabolaIsItsExtremum) {
  const auto parabola = [](double vertex, double sign, double from, double to, double step) {
    std::vector<double> x, y;
    // The small surplus keeps the last knot even if the repeated steps round to slightly more than
    // the end.
    for (double u = from; u <= to + 1e-9; u += step) {
      x.push_back(u);
      y.push_back(sign * (u - vertex) * (u - vertex) + 2);
    }
    return std::pair{x, y};
  };
  // The sign decides the kind of extremum: 1 opens the parabola upwards to a minimum, -1 downwards
  // to a maximum. The value at the vertex is 2 in every case.
  const struct {
    const char* name;
    M method;
    double vertex, sign, from, to, step;
  } cases[] = {
      {"spline through three points", M::CubicSpline, 1, 1, 0, 2, 1},
      {"spline through five points", M::CubicSpline, 0, 1, -2, 2, 1},
      {"Akima through five points", M::Akima, 0, 1, -2, 2, 1},
      {"spline, vertex between knots", M::CubicSpline, 0.3, 1, -2, 3, 1},
      {"Akima, vertex between knots", M::Akima, 0.3, 1, -2, 3, 0.5},
      {"spline, a maximum", M::CubicSpline, 0.3, -1, -2, 3, 1},
  };
  for (const auto& k : cases) {
    const auto [x, y] = parabola(k.vertex, k.sign, k.from, k.to, k.step);
    TCurve d(x, y);
    d.calc.SetInterpolationMethod(k.method);
    // The vertex must appear in the list that fits the sign and nowhere else; a second entry or
    // one in the other list would be a false extremum.
    const auto& found = k.sign > 0 ? d.calc.Minima() : d.calc.Maxima();
    const auto& other = k.sign > 0 ? d.calc.Maxima() : d.calc.Minima();
    // Asserted, because found[0] is read next and an empty list has no such element.
    ASSERT_EQ(found.size(), 1u) << k.name;
    EXPECT_NEAR(found[0].X, k.vertex, 1e-9) << k.name;
    EXPECT_NEAR(found[0].Y, 2, 1e-9) << k.name;
    EXPECT_TRUE(other.empty()) << k.name;
  }
}

TEST(InterpolationCalculation, APointOfValueZeroIsAnExtremumOfTheIntegral) {
  // The curve rises through zero at x = 1, where the integral turns from falling to rising, and
  // falls through zero at x = 3, where it turns back. Both are knots, so the positions are
  // compared with tolerance 0.
  TCurve d({0, 1, 2, 3, 4}, {-1, 0, 1, 0, -1});
  ExpectNear(Xs(d.calc.IntegralMinima()), {1}, 0);
  ExpectNear(Xs(d.calc.IntegralMaxima()), {3}, 0);
  EXPECT_NEAR(d.calc.IntegralMinima()[0].Y, d.calc.Integral(1), 1e-15);
}

// The curve takes every point's own value, the last one's too, so a zero at the last point is an extremum
// of the integral like any other. Built over vectors and, for Akima, over arrays a caller collected.
TEST(InterpolationCalculation, TheCurvePassesExactlyThroughEveryPointUpToTheLast) {
  const struct {
    const char* name;
    M method;
    bool arrays;
  } builds[] = {{"Akima", M::Akima, false}, {"Akima from arrays", M::Akima, true}, {"cubic spline", M::CubicSpline, false}};
  std::mt19937 rng(59);
  std::vector<std::pair<std::vector<double>, std::vector<double>>> sets;
  // Rounding gave 2.78e-17 at the end of this one.
  sets.push_back({{0, 0.1, 0.2, 0.3, 0.4, 0.5}, {}});
  // Five computed values and the closing 0 make up the six Y for the X above.
  for (int i = 0; i < 5; ++i) sets.back().second.push_back(0.3 + 0.7 * std::sin(1.3 * i + 1));
  sets.back().second.push_back(0);
  for (int set = 0; set < 100; ++set) {
    std::vector<double> x, y;
    RandomData(rng, 4 + set % 30, x, y);
    // The last value is forced to zero so that the last point has to show up among the integral's
    // extrema.
    y.back() = 0;
    sets.push_back({x, y});
  }
  for (const auto& b : builds) {
    int n = 0;
    for (const auto& [x, y] : sets) {
      TCurve d(x, y);
      d.calc.SetInterpolationMethod(b.method);
      // The array build replaces the one over vectors. In the other rows the curve is built by the
      // first Interpolate.
      if (b.arrays) d.calc.Calculate(x.data(), y.data(), x.size());
      // Compared without a tolerance: even a last-bit difference at the final point would turn its
      // zero into a tiny nonzero value and lose the extremum.
      for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(d.calc.Interpolate(x[i]), y[i]) << b.name << ", set " << n << ", point " << i;
      // Whether the curve reaches the last zero from above or below varies with the data, so both
      // lists are searched together.
      std::vector<double> zeros = Xs(d.calc.IntegralMinima());
      for (double z : Xs(d.calc.IntegralMaxima())) zeros.push_back(z);
      EXPECT_NE(std::find(zeros.begin(), zeros.end(), x.back()), zeros.end()) << b.name << ", set " << n;
      ++n;
    }
  }
}

TEST(InterpolationCalculation, TheIntegralDoesNotDependOnTheOrderOfCalls) {
  std::mt19937 rng(41);
  std::vector<double> x, y;
  RandomData(rng, 40, x, y);
  TCurve d(x, y);
  std::vector<double> at;
  // The range goes 1 beyond each end, so the continued parts of the curve are integrated too.
  std::uniform_real_distribution<double> u(x.front() - 1, x.back() + 1);
  for (int i = 0; i < 200; ++i) at.push_back(u(rng));
  std::vector<double> shuffled;
  // First pass in random order, jumping back and forth between segments; the answers are kept by
  // index.
  for (double v : at) shuffled.push_back(d.calc.Integral(v));
  std::vector<size_t> order(at.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return at[i] < at[j]; });
  // Second pass on the same object in ascending order, each answer compared with its own earlier
  // one. A result that leaned on where the previous question ended would differ between the
  // passes.
  for (size_t i : order) EXPECT_NEAR(d.calc.Integral(at[i]), shuffled[i], 1e-12 * (1 + std::fabs(shuffled[i])));
}

TEST(InterpolationCalculation, MissingDataAndTooFewPointsAreReported) {
  TKvInterpolationCalculation calc;
  // Without any data the explicit calculation raises, while asking for the extrema gives an empty
  // list.
  EXPECT_THROW(calc.Calculate(), EMathError);
  EXPECT_TRUE(calc.Minima().empty());
  TCurve two({0, 1}, {0, 1});
  // Two points are too few for a curve: a question for a value or slope raises, but the extrema
  // lists again come back empty, so a caller of the lists needs no handler for this case.
  EXPECT_THROW(two.calc.Slope(0.5), EMathError);
  EXPECT_TRUE(two.calc.IntegralMaxima().empty());
}

}  // namespace
}  // namespace tyrne::test
