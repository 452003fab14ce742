// Calculated series over X through a value transformation: the calculation range, automatic or set by
// hand, is one of transformed X, so a regression, a polynomial and an interpolation fit the transformed
// points within it, as GSL fits the same points.
#include <gsl/gsl_fit.h>
#include <gsl/gsl_interp.h>
#include <gsl/gsl_multifit.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "graph/series/KvInterpolation.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPolynomial.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

enum class Kind { Regression, Polynomial, Akima };

// Each row names a series kind, an optional transformation and either an automatic or a hand-set
// start. The start is in transformed X, so a tenfold row writes 40 where a row on stored X writes
// 4.
struct TTransformRow {
  const char* name;
  Kind kind;
  std::function<double(double)> transform;  // none: X as stored
  bool autoStart;
  double start;  // the calculation start set by hand, without AutoStart
};

// The points the series should take: the transformed X within the range, sorted.
struct TTaken {
  // Parallel arrays: x[i] belongs to y[i], with x ascending as GSL's interpolation demands.
  std::vector<double> x, y;
};

class TransformedX : public SeriesTest, public ::testing::WithParamInterface<TTransformRow> {
 protected:
  // x = 1 .. 10, y = 3x + 1 and a wiggle, so that no fit is exact.
  static double Y(int i) { return 3.0 * i + 1 + 0.5 * std::sin(1.7 * i); }

  // Works the expected points out independently of the series: transform first, then sort, then
  // cut at the start. With kShifted and start 6 the X become 3.5 to 12.5, so 3.5, 4.5 and 5.5 drop
  // out and seven points remain.
  TTaken Expected(const TTransformRow& row) const {
    std::vector<std::pair<double, double>> points;
    for (int i = 1; i <= 10; ++i) points.emplace_back(row.transform ? row.transform(i) : i, Y(i));
    // Negation turns 1 .. 10 into -1 .. -10, so the order of adding is not the order of X. Each Y
    // travels with its X in the pair.
    std::sort(points.begin(), points.end());
    TTaken t;
    for (auto [x, y] : points)
      if (row.autoStart || x >= row.start) {
        t.x.push_back(x);
        t.y.push_back(y);
      }
    return t;
  }
};

// The polynomial a + bx + cx^2 through GSL's least squares.
std::vector<double> GslParabola(const TTaken& t) {
  const size_t n = t.x.size();
  gsl_matrix* X = gsl_matrix_alloc(n, 3);
  gsl_vector* Y = gsl_vector_alloc(n);
  gsl_vector* C = gsl_vector_alloc(3);
  gsl_matrix* cov = gsl_matrix_alloc(3, 3);
  for (size_t i = 0; i < n; ++i) {
    // Row i of the design matrix is 1, x, x^2, so the solution comes out in the order a, b, c that
    // GetCoeff is compared in.
    for (size_t j = 0; j < 3; ++j) gsl_matrix_set(X, i, j, std::pow(t.x[i], double(j)));
    gsl_vector_set(Y, i, t.y[i]);
  }
  double chisq = 0;
  gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, 3);
  gsl_multifit_linear(X, Y, C, cov, &chisq, work);
  // The coefficients are copied out before the GSL objects that hold them are freed.
  std::vector<double> c{gsl_vector_get(C, 0), gsl_vector_get(C, 1), gsl_vector_get(C, 2)};
  gsl_multifit_linear_free(work);
  gsl_matrix_free(cov);
  gsl_vector_free(C);
  gsl_vector_free(Y);
  gsl_matrix_free(X);
  return c;
}

TEST_P(TransformedX, FitsTheTransformedPointsWithinTheRange) {
  const TTransformRow& row = GetParam();
  TKvFunctionSeries* s = nullptr;
  switch (row.kind) {
    case Kind::Regression: s = Make<TKvLinearRegression>(); break;
    case Kind::Polynomial: s = Make<TKvPolynomial>(); break;
    case Kind::Akima: s = Make<TKvInterpolation>(); break;
  }
  Attach(*s);
  for (int i = 1; i <= 10; ++i) {
    vx->Add(i);
    vy->Add(Y(i));
  }
  // An empty std::function counts as false, so rows on stored X leave the series without any
  // transformation.
  if (row.transform)
    s->SetXValueTransformation([f = row.transform](QObject*, const TKvTransformEventArgs& e) { return f(e.Value); });
  // Only the start is ever set by hand. The stop is left alone in every row, which is why it is
  // later expected at the last taken point.
  if (!row.autoStart) {
    s->SetAutoStart(false);
    s->SetCalculationStart(row.start);
  }
  s->Calculate();
  ASSERT_FALSE(s->CalculationFailed());
  const TTaken t = Expected(row);
  // GSL's Akima needs at least five points. The rows with a start set by hand keep seven, the
  // others all ten.
  ASSERT_GE(t.x.size(), 5u);
  // A start set by hand must come back unchanged and not move to the nearest point: 35 stays 35
  // although the first point taken is 40.
  EXPECT_EQ(s->CalculationStart(), row.autoStart ? t.x.front() : row.start);
  EXPECT_EQ(s->CalculationStop(), t.x.back());
  const size_t n = t.x.size();
  switch (row.kind) {
    case Kind::Regression: {
      auto* r = static_cast<TKvLinearRegression*>(s);
      double c0 = 0, c1 = 0, cov00 = 0, cov01 = 0, cov11 = 0, sumsq = 0;
      gsl_fit_linear(t.x.data(), 1, t.y.data(), 1, n, &c0, &c1, &cov00, &cov01, &cov11, &sumsq);
      EXPECT_NEAR(r->Slope(), c1, 1e-12 * (1 + std::fabs(c1)));
      EXPECT_NEAR(r->Offset(), c0, 1e-12 * (1 + std::fabs(c0)));
      EXPECT_NEAR(r->SumOfResiduals(), sumsq, 1e-9 * (1 + sumsq));
      break;
    }
    case Kind::Polynomial: {
      auto* p = static_cast<TKvPolynomial*>(s);
      const std::vector<double> c = GslParabola(t);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(p->GetCoeff(j), c[size_t(j)], 1e-8 * (1 + std::fabs(c[size_t(j)]))) << j;
      break;
    }
    case Kind::Akima: {
      gsl_interp* ref = gsl_interp_alloc(gsl_interp_akima, n);
      gsl_interp_init(ref, t.x.data(), t.y.data(), n);
      // The 41 positions run from the first to the last taken point, since GSL does not evaluate
      // outside its data.
      for (int k = 0; k <= 40; ++k) {
        const double at = t.x.front() + (t.x.back() - t.x.front()) * k / 40;
        EXPECT_NEAR(s->GetY(at), gsl_interp_eval(ref, t.x.data(), t.y.data(), at, nullptr), 1e-10) << at;
      }
      gsl_interp_free(ref);
      break;
    }
  }
}

// The factor ten tells the two scales apart: a start of 40 compared with stored X would leave none
// of the points 1 .. 10.
const auto kTenfold = [](double x) { return x * 10; };
const auto kNegated = [](double x) { return -x; };
const auto kShifted = [](double x) { return x + 2.5; };

// With autoStart true the start column is not read, so its 0 has no effect.
const TTransformRow kTransformRows[] = {
    {"RegressionAsStored", Kind::Regression, nullptr, true, 0},
    {"RegressionTenfold", Kind::Regression, kTenfold, true, 0},
    {"RegressionNegated", Kind::Regression, kNegated, true, 0},
    {"RegressionShifted", Kind::Regression, kShifted, true, 0},
    {"RegressionStartSetAsStored", Kind::Regression, nullptr, false, 4},
    {"RegressionStartSetInTransformedX", Kind::Regression, kTenfold, false, 40},
    {"PolynomialAsStored", Kind::Polynomial, nullptr, true, 0},
    {"PolynomialTenfold", Kind::Polynomial, kTenfold, true, 0},
    {"PolynomialNegated", Kind::Polynomial, kNegated, true, 0},
    {"PolynomialStartSetInTransformedX", Kind::Polynomial, kShifted, false, 6},
    {"AkimaAsStored", Kind::Akima, nullptr, true, 0},
    {"AkimaTenfold", Kind::Akima, kTenfold, true, 0},
    {"AkimaNegated", Kind::Akima, kNegated, true, 0},
    {"AkimaStartSetAsStored", Kind::Akima, nullptr, false, 3.5},
    {"AkimaStartSetInTransformedX", Kind::Akima, kTenfold, false, 35},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TransformedX, ::testing::ValuesIn(kTransformRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
