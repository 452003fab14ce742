// The least-squares calculation on its own: exact fits, the points it refuses, random weighted sets
// against GSL's weighted multifit, the decomposition against Eigen's, and rank-deficient data.
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_vector.h>

#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvGeneralLinearLeastSquaresCalculation.h"
#include "tests/graph_calc/CalculationData.h"

namespace tyrne::test {
namespace {

using TFitData = TCalculationData<TKvGeneralLinearLeastSquaresCalculation>;

TEST(LeastSquaresCalculation, ThreePointsOnAParabolaGiveItsCoefficients) {
  // No order is set, so the default of 2 applies and three points have to settle three
  // coefficients. The data follow the formula exactly: x = 0.5 gives 1 + 1 + 0.75 = 2.75 and x = 2
  // gives 1 + 4 + 12 = 17.
  TFitData d({-1, 0.5, 2}, {2, 2.75, 17});  // y = 1 + 2x + 3x^2
  d.calc.Calculate();
  ASSERT_EQ(d.calc.Coeffs.size(), 3u);
  EXPECT_NEAR(d.calc.Coeffs[0], 1, 1e-12);
  EXPECT_NEAR(d.calc.Coeffs[1], 2, 1e-12);
  EXPECT_NEAR(d.calc.Coeffs[2], 3, 1e-12);
  EXPECT_NEAR(d.calc.SumOfResiduals, 0, 1e-20);
  // Three points less three coefficients leave no degree of freedom, and this case has to give
  // exactly 1, not NaN from a division by zero.
  EXPECT_DOUBLE_EQ(d.calc.Probability, 1);
  EXPECT_EQ(d.calc.dCount, 3);
}

struct TRefusedRow {
  const char* name;
  std::vector<double> x, y, w;
  const char* message;
};

class LeastSquaresRefuses : public ::testing::TestWithParam<TRefusedRow> {};

// The message is compared as well as the type, because the rows raise the same EMathError for
// different reasons.
TEST_P(LeastSquaresRefuses, WithTheMessage) {
  const TRefusedRow& row = GetParam();
  TFitData d(row.x, row.y, row.w);
  try {
    d.calc.Calculate();
    // FAIL returns from the test body without throwing, so the handler below sees nothing but
    // errors of the calculation.
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QLatin1String(row.message));
  }
}

// At the default order 2 a fit needs three usable points. {1, 1, 2} has three points but two
// distinct X, so it is refused like the row with two points. With no weight at all a different
// message is expected, so that case must not end in the point count.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeastSquaresRefuses,
    ::testing::Values(TRefusedRow{"TwoEqualXOfThree", {1, 1, 2}, {1, 2, 3}, {}, "Not enough data points to calculate function"},
                      TRefusedRow{"TwoPoints", {1, 2}, {1, 2}, {}, "Not enough data points to calculate function"},
                      // A zero weight leaves the point out.
                      TRefusedRow{"AZeroWeight", {1, 2, 3}, {1, 2, 3}, {1, 0, 1}, "Not enough data points to calculate function"},
                      TRefusedRow{"NoWeightAtAll", {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, "Invalid floating point operation"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both vectors are missing in the first call. In the second X is set, so the message has to name
// Y.
TEST(LeastSquaresCalculation, MissingVectorsAreReported) {
  TKvGeneralLinearLeastSquaresCalculation calc;
  EXPECT_THROW(calc.Calculate(), EMathError);
  TKvDoubleVector x;
  calc.XData = &x;
  try {
    calc.Calculate();
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No Y vector defined for calculation"));
  }
}

// GSL's weighted fit of the same design matrix.
struct TGslFit {
  // Here c holds the coefficients and dc their standard deviations, the square roots of the
  // covariance diagonal; chisq is the weighted sum of squared residuals.
  std::vector<double> c, dc;
  double chisq = 0;
};

// Each entry of rows holds the basis values of one point, so all must be equally long, and rows
// must not be empty because the column count is read from rows[0]. The results are copied into
// vectors before the GSL objects are freed.
TGslFit GslFit(const std::vector<std::vector<double>>& rows, const std::vector<double>& y, const std::vector<double>& w) {
  const size_t n = rows.size(), p = rows[0].size();
  gsl_matrix* X = gsl_matrix_alloc(n, p);
  gsl_vector* Y = gsl_vector_alloc(n);
  gsl_vector* W = gsl_vector_alloc(n);
  gsl_vector* C = gsl_vector_alloc(p);
  gsl_matrix* cov = gsl_matrix_alloc(p, p);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < p; ++j) gsl_matrix_set(X, i, j, rows[i][j]);
    gsl_vector_set(Y, i, y[i]);
    gsl_vector_set(W, i, w[i]);
  }
  gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, p);
  TGslFit fit;
  // GSL takes the weights as inverse variances and does not scale the covariance by chisq.
  // DeltaCoeffs is compared with these deviations, so scaling it by the scatter of the residuals
  // would break the agreement.
  gsl_multifit_wlinear(X, W, Y, C, cov, &fit.chisq, work);
  for (size_t j = 0; j < p; ++j) {
    fit.c.push_back(gsl_vector_get(C, j));
    fit.dc.push_back(std::sqrt(gsl_matrix_get(cov, j, j)));
  }
  gsl_multifit_linear_free(work);
  gsl_matrix_free(cov);
  gsl_vector_free(C);
  gsl_vector_free(W);
  gsl_vector_free(Y);
  gsl_matrix_free(X);
  return fit;
}

struct TBasisRow {
  const char* name;
  // The number of basis functions is order + 1, so the sine and cosine basis of three functions
  // has order 2.
  int order;
  bool trig;  // the basis 1, sin x, cos x instead of the powers
};

class LeastSquaresAgainstGsl : public ::testing::TestWithParam<TBasisRow> {};

TEST_P(LeastSquaresAgainstGsl, CoefficientsDeviationsAndResidualsAgree) {
  const TBasisRow& row = GetParam();
  // A fixed seed makes each row repeatable. Order2 and SinCos both get 19 and so see the same X,
  // noise and weights, with just the basis differing.
  std::mt19937 rng(17 + row.order);
  std::uniform_real_distribution<double> ux(-2, 2), uw(0.2, 3), noise(-0.5, 0.5);
  const auto basis = [&](double x, int j) { return row.trig ? (j == 0 ? 1.0 : j == 1 ? std::sin(x) : std::cos(x)) : std::pow(x, j); };
  for (int set = 0; set < 20; ++set) {
    std::vector<double> xs, ys, ws;
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 40; ++i) {
      const double x = ux(rng);
      // The value starts as noise, and the loop adds the true curve with coefficients 0.7, 1.4,
      // 2.1 and so on. Without the noise the residual sum would be near zero and its comparison
      // with GSL would show little.
      double y = noise(rng);
      std::vector<double> r;
      for (int j = 0; j <= row.order; ++j) {
        r.push_back(basis(x, j));
        y += (j + 1) * 0.7 * r.back();
      }
      xs.push_back(x);
      ys.push_back(y);
      ws.push_back(uw(rng));
      rows.push_back(r);
    }
    TFitData d(xs, ys, ws);
    d.calc.SetOrder(row.order);
    // The function is set for the trigonometric basis alone; the other rows run on the
    // calculation's own powers, which must match the pow columns handed to GSL.
    if (row.trig)
      d.calc.mGetBasisFn = [&](QObject*, const TKvGeneralLinearFittingArgs& e) { return basis(e.X, e.Index); };
    d.calc.Calculate();
    const TGslFit ref = GslFit(rows, ys, ws);
    for (int j = 0; j <= row.order; ++j) {
      // The tolerance is relative above 1 and absolute below it: a coefficient of 4.2 may differ
      // by 4.2e-9, one of 0.01 by 1e-9.
      const double scale = std::max(1.0, std::fabs(ref.c[size_t(j)]));
      EXPECT_NEAR(d.calc.Coeffs[size_t(j)], ref.c[size_t(j)], 1e-9 * scale) << "set " << set << " coefficient " << j;
      EXPECT_NEAR(d.calc.DeltaCoeffs[size_t(j)], ref.dc[size_t(j)], 1e-9 * std::max(1.0, ref.dc[size_t(j)]));
    }
    EXPECT_NEAR(d.calc.SumOfResiduals, ref.chisq, 1e-9 * std::max(1.0, ref.chisq));
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, LeastSquaresAgainstGsl,
                         ::testing::Values(TBasisRow{"Order0", 0, false}, TBasisRow{"Order1", 1, false},
                                           TBasisRow{"Order2", 2, false}, TBasisRow{"Order3", 3, false},
                                           TBasisRow{"Order4", 4, false}, TBasisRow{"Order5", 5, false},
                                           TBasisRow{"Order6", 6, false}, TBasisRow{"SinCos", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeastSquaresCalculation, RankDeficientDataGiveModerateCoefficientsThatStillFit) {
  // Order 5 over three distinct X: the powers are dependent on these points.
  std::vector<double> xs, ys;
  for (int r = 0; r < 4; ++r)
    for (double x : {1.0, 2.0, 3.0}) {
      // Each X comes four times with Y shifted by 0, 0.01, 0.02 and 0.03, so the mean at each X is
      // 1.015 + x^2. At x = 2 the values 5 to 5.03 average 5.015.
      xs.push_back(x);
      ys.push_back(1 + x * x + 0.01 * r);
    }
  TFitData d(xs, ys);
  d.calc.SetOrder(5);
  d.calc.Calculate();
  // Six coefficients over three distinct X leave infinitely many best fits. Dividing by singular
  // values that are zero but for rounding would give huge coefficients that cancel each other; the
  // bound rules that out.
  for (double c : d.calc.Coeffs) EXPECT_LT(std::fabs(c), 1e3);
  // Three distinct X can be met exactly, so the best curve passes through the mean of the four
  // values at each of them.
  for (double x : {1.0, 2.0, 3.0}) EXPECT_NEAR(d.calc.FittedY(x, nullptr), 1.015 + x * x, 1e-9);
}

// Powers of an X far from 0 (3000, or a date-time of 45000 days) over a span of one: the fit follows the
// data to rounding at every order, where GSL's over the raw powers loses the cubic term at 45000, and the
// coefficients are those of the data's polynomial in t = X - offset written out in powers of X.
TEST(LeastSquaresCalculation, XFarFromZeroStillFits) {
  const struct {
    double offset;
    int order;
    double tolerance;
  } cases[] = {{0, 2, 1e-9},     {3000, 2, 1e-9}, {45000, 2, 1e-9}, {0, 3, 1e-9},
               {3000, 3, 1e-9},  {45000, 3, 1e-9}, {0, 4, 1e-9},     {45000, 4, 1e-9}};
  for (const auto& k : cases) {
    std::vector<double> xs, ys, ws;
    std::vector<std::vector<double>> rows;
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      xs.push_back(k.offset + t);
      // The coefficients in t are 1, 2, 3, -1 and 1/2, the last two joining at orders 3 and 4. The
      // array inT below repeats them and must be changed together with this line.
      ys.push_back(1 + 2 * t + 3 * t * t + (k.order >= 3 ? -t * t * t : 0) + (k.order >= 4 ? t * t * t * t / 2 : 0));
      ws.push_back(1);
      std::vector<double> r;
      for (int j = 0; j <= k.order; ++j) r.push_back(std::pow(xs.back(), j));
      rows.push_back(r);
    }
    TFitData d(xs, ys);
    d.calc.SetOrder(k.order);
    d.calc.Calculate();
    const TGslFit ref = GslFit(rows, ys, ws);
    double worst = 0, worstGsl = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
      worst = std::max(worst, std::fabs(d.calc.FittedY(xs[i], nullptr) - ys[i]));
      double g = 0;
      // Horner's scheme evaluates GSL's polynomial in the raw X. Its worst error is printed for
      // comparison and not asserted.
      for (int j = k.order; j >= 0; --j) g = g * xs[i] + ref.c[size_t(j)];
      worstGsl = std::max(worstGsl, std::fabs(g - ys[i]));
    }
    EXPECT_LT(worst, k.tolerance) << "offset " << k.offset << " order " << k.order << " (GSL: " << worstGsl << ")";
    const double inT[] = {1, 2, 3, k.order >= 3 ? -1.0 : 0.0, k.order >= 4 ? 0.5 : 0.0};
    for (int i = 0; i <= k.order; ++i) {
      // a_i = sum over j of b_j binomial(j, i) (-offset)^(j - i), within rounding of its largest term.
      long double expected = 0, largest = 0, binomial = 1;
      for (int j = i; j <= k.order; ++j) {
        const long double term = inT[j] * binomial * std::pow(-(long double)k.offset, j - i);
        expected += term;
        largest = std::max(largest, std::fabs(term));
        // This steps from binomial(j, i) to binomial(j + 1, i), starting at binomial(i, i) = 1.
        // For i = 1 it runs 1, 2, 3.
        binomial = binomial * (j + 1) / (j + 1 - i);
      }
      // Large terms cancel here, so the tolerance follows the largest one. At offset 3000 and
      // order 2 the constant is 1 - 6000 + 27000000 = 26994001, with about 0.027 allowed; the
      // added 1e-9 is a floor for small terms.
      EXPECT_NEAR(d.calc.Coeffs[size_t(i)], double(expected), 1e-9 * double(largest) + 1e-9)
          << "offset " << k.offset << " order " << k.order << " coefficient " << i;
    }
    EXPECT_GT(d.calc.Probability, 1 - 1e-6) << "offset " << k.offset << " order " << k.order;
  }
}

TEST(LeastSquaresCalculation, ABasisValueThatIsNotFiniteIsAnArithmeticError) {
  TFitData d({1, 2, 3, 4}, {1, 2, 3, 4});
  // Index 2 is the last basis function at the default order. Its NaN has to end in an error
  // instead of spreading into the coefficients.
  d.calc.mGetBasisFn = [](QObject*, const TKvGeneralLinearFittingArgs& e) { return e.Index == 2 ? NAN : 1.0; };
  EXPECT_THROW(d.calc.Calculate(), EMathError);
}

TEST(LeastSquaresCalculation, TheOrderSetterResetsTheCoefficients) {
  TKvGeneralLinearLeastSquaresCalculation calc;
  // The values set by hand must not survive: order 4 gives five coefficients, each 1. A negative
  // order is raised to 0, which leaves the constant alone.
  calc.Coeffs = {5, 6, 7};
  calc.SetOrder(4);
  EXPECT_EQ(calc.Coeffs, std::vector<double>(5, 1.0));
  EXPECT_EQ(calc.DeltaCoeffs.size(), 5u);
  calc.SetOrder(-3);
  EXPECT_EQ(calc.Order(), 0);
  EXPECT_EQ(calc.Coeffs.size(), 1u);
}

// ---- the decomposition

Eigen::MatrixXd RandomMatrix(int m, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-5, 5);
  Eigen::MatrixXd a(m, n);
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) a(r, c) = u(rng);
  return a;
}

TEST(SingularValueDecomposition, AgreesWithEigenAndRebuildsTheMatrix) {
  std::mt19937 rng(5);
  // The shapes have at least as many rows as columns, which the decomposition demands, and include
  // the square and the single-column case.
  for (auto [m, n] : {std::pair{1, 1}, {3, 3}, {7, 3}, {20, 7}, {50, 1}, {6, 6}}) {
    const Eigen::MatrixXd ref = RandomMatrix(m, n, rng);
    TKvMatrix a(m, n), v(n, n);
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c) a(r, c) = ref(r, c);
    std::vector<double> s(static_cast<size_t>(n), 0.0);
    // The matrix a is overwritten with the left singular vectors, so ref keeps the original for
    // the checks below.
    SingularValueDecomposition(a, s, v);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(ref);
    std::vector<double> mine = s;
    // The singular values come in no promised order while Eigen's descend. A copy is sorted,
    // because s must stay in step with the columns of a and v.
    std::sort(mine.begin(), mine.end(), std::greater<>());
    for (int j = 0; j < n; ++j) EXPECT_NEAR(mine[size_t(j)], svd.singularValues()(j), 1e-12 * svd.singularValues()(0));
    for (int r = 0; r < m; ++r)
      for (int c = 0; c < n; ++c) {
        double sum = 0;
        // Singular vectors may differ in sign between two correct decompositions, so the product
        // is compared, not the factors. The index v(c, j) shows that v holds V itself, not its
        // transpose.
        for (int j = 0; j < n; ++j) sum += a(r, j) * s[size_t(j)] * v(c, j);
        EXPECT_NEAR(sum, ref(r, c), 1e-12 * svd.singularValues()(0)) << m << "x" << n;
      }
  }
}

TEST(SingularValueDecomposition, RefusesWrongDimensions) {
  // The arguments are taken by value so that temporaries can be passed to a function that writes
  // into them. If nothing is thrown, the empty string returned fails the comparison.
  const auto message = [](TKvMatrix a, std::vector<double> s, TKvMatrix v) {
    try {
      SingularValueDecomposition(a, s, v);
    } catch (const EMathError& e) {
      return e.Message();
    }
    return QString();
  };
  // Each call breaks one rule and keeps the others: fewer rows than columns, then a vector shorter
  // than the column count, then a V that is not square.
  EXPECT_EQ(message(TKvMatrix(2, 3), std::vector<double>(3), TKvMatrix(3, 3)),
            QStringLiteral("SingularValueDecomposition: Matrix has wrong dimension"));
  EXPECT_EQ(message(TKvMatrix(4, 3), std::vector<double>(2), TKvMatrix(3, 3)),
            QStringLiteral("SingularValueDecomposition: Output vector has wrong dimension"));
  EXPECT_EQ(message(TKvMatrix(4, 3), std::vector<double>(3), TKvMatrix(3, 2)),
            QStringLiteral("SingularValueDecomposition: Output matrix has wrong dimension"));
}

}  // namespace
}  // namespace tyrne::test
