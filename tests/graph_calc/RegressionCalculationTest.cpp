// The regression calculation on its own: the documented cases in one table, the arithmetic faults it
// reports, points it must leave out, and 200 random sets against GSL's fits and correlation.
#include <gsl/gsl_fit.h>
#include <gsl/gsl_statistics_double.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvLinearRegressionCalculation.h"
#include "tests/graph_calc/CalculationData.h"

namespace tyrne::test {
namespace {

// Runs the regression calculation directly on small vectors, with no series, graph or axis around
// it. A data holder keeps the X, Y and optional weight vectors beside the calculation; a test sets
// the options, calls Calculate and reads the result fields, which each run overwrites. Tables
// cover exact cases and errors, and two randomised tests compare the points gathered by
// CollectValid with those the per-point accessors admit. The last tests take the library's fits as
// reference, with fixed seeds so that a failing set can be found again by its number. kMax stands
// in the tables for a slope or an error that has no finite value.
constexpr double kMax = DBL_MAX;

using TRegressionData = TCalculationData<TKvLinearRegressionCalculation>;

struct TResult {
  // The table fills these by position, so their order must match the braces in the rows.
  double slope, offset, deltaSlope, deltaOffset, correlation, probability, residuals;
};

struct TCaseRow {
  const char* name;
  std::vector<double> x, y;
  // If false, the offset of the row is merely a starting value which the run replaces.
  bool fixed;
  double offset;  // the fixed offset
  bool xLog, yLog;
  TResult expected;
};

class RegressionCases : public ::testing::TestWithParam<TCaseRow> {};

TEST_P(RegressionCases, GiveTheDocumentedResults) {
  const TCaseRow& row = GetParam();
  TRegressionData d(row.x, row.y);
  d.calc.FixedOffset = row.fixed;
  d.calc.Offset = row.offset;
  d.calc.XLog = row.xLog;
  d.calc.YLog = row.yLog;
  d.calc.Calculate();
  const TKvLinearRegressionCalculation& c = d.calc;
  const TResult& e = row.expected;
  // The tolerance is relative for expected values above 1 and absolute below. An expected 0 thus
  // allows 1e-12, and kMax does not demand more digits than a double has.
  EXPECT_NEAR(c.Slope, e.slope, 1e-12 * std::max(1.0, std::fabs(e.slope)));
  EXPECT_NEAR(c.Offset, e.offset, 1e-12 * std::max(1.0, std::fabs(e.offset)));
  EXPECT_NEAR(c.DeltaSlope, e.deltaSlope, 1e-12 * std::max(1.0, std::fabs(e.deltaSlope)));
  EXPECT_NEAR(c.DeltaOffset, e.deltaOffset, 1e-12 * std::max(1.0, std::fabs(e.deltaOffset)));
  EXPECT_NEAR(c.Correlation, e.correlation, 1e-12);
  EXPECT_NEAR(c.Probability, e.probability, 1e-12);
  EXPECT_NEAR(c.SumOfResiduals, e.residuals, 1e-12);
}

// Equal X values give a slope of kMax, equal Y values a slope of 0. The rows at 0.1 matter because
// three times 0.1 sums to 0.30000000000000004, a third of which is not 0.1: the deviations from
// the mean come out tiny instead of 0, and a plain test for 0 would miss that the values are
// equal. With the offset fixed at 2, the points (1, 3), (2, 4), (3, 5) leave y - 2 = x, a slope of
// 1, and a correlation of 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionCases,
    ::testing::Values(
        TCaseRow{"ALine", {1, 2, 3}, {1, 2, 3}, false, 0, false, false, {1, 0, 0, 0, 1, 1, 0}},
        // The Sw - 2 step divides by zero and resets the deltas and the residuals.
        TCaseRow{"TwoPoints", {1, 3}, {2, 6}, false, 0, false, false, {2, 0, 0, 0, 1, 1, 0}},
        TCaseRow{"AllXEqual", {2, 2, 2}, {1, 2, 3}, false, 0, false, false, {kMax, kMax, -kMax, kMax, 1, 1, 0}},
        TCaseRow{"AllYEqual", {1, 2, 3}, {5, 5, 5}, false, 0, false, false, {0, 5, 0, 0, 1, 1, 0}},
        // Equal values whose mean does not round back to them.
        TCaseRow{"AllXEqualAtATenth", {0.1, 0.1, 0.1}, {1, 2, 3}, false, 0, false, false, {kMax, kMax, -kMax, kMax, 1, 1, 0}},
        TCaseRow{"AllXEqualAt600_3", {600.3, 600.3, 600.3, 600.3, 600.3, 600.3, 600.3}, {1, 2, 3, 4, 5, 6, 7}, false, 0,
                 false, false, {kMax, kMax, -kMax, kMax, 1, 1, 0}},
        TCaseRow{"AllYEqualAtATenth", {1, 2, 3, 4, 5, 6, 7}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, false, 0, false, false,
                 {0, 0.1, 0, 0, 1, 1, 0}},
        TCaseRow{"AllYEqualAt0_7", {1, 2, 3}, {0.7, 0.7, 0.7}, false, 0, false, false, {0, 0.7, 0, 0, 1, 1, 0}},
        TCaseRow{"OffsetFixedAt2", {1, 2, 3}, {3, 4, 5}, true, 2, false, false, {1, 2, 0, 0, 0, 1, 0}},
        // y = 10 x^2 on two logarithmic axes: lg y = 1 + 2 lg x.
        TCaseRow{"LogLog", {1, 2, 5, 10}, {10, 40, 250, 1000}, false, 0, true, true, {2, 1, 0, 0, 1, 1, 0}},
        // Fewer than 2 valid points: the reset values, the averages of the single point.
        TCaseRow{"OnePoint", {4}, {7}, false, 0, false, false, {0, 0, -kMax, kMax, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// These values differ from those a run resets to when it has too few points, a slope of 0 for one,
// so an untouched calculation can be told from a run that fell short.
TEST(RegressionCalculation, EveryResultIsOneBeforeTheFirstRun) {
  const TKvLinearRegressionCalculation c;
  for (double v : {c.Slope, c.DeltaSlope, c.Offset, c.DeltaOffset, c.AverageX, c.AverageY, c.VarianceX, c.VarianceY,
                   c.Probability, c.Correlation, c.SumOfResiduals})
    EXPECT_EQ(v, 1.0);
  EXPECT_FALSE(c.FixedOffset);
}

TEST(RegressionCalculation, TwoPointsGiveVariancesOverOneDegreeOfFreedom) {
  TRegressionData d({1, 3}, {2, 6});
  d.calc.Calculate();
  EXPECT_DOUBLE_EQ(d.calc.AverageX, 2);
  EXPECT_DOUBLE_EQ(d.calc.VarianceX, 2);  // ((1-2)^2 + (3-2)^2) / (2 - 1)
  // The mean of 2 and 6 is 4, so the squares are 4 + 4 = 8, over one degree of freedom.
  EXPECT_DOUBLE_EQ(d.calc.VarianceY, 8);
}

// The averages are set even though one point is too few for a fit.
TEST(RegressionCalculation, OnePointLeavesTheAveragesOfThatPoint) {
  TRegressionData d({4}, {7});
  d.calc.Calculate();
  EXPECT_EQ(d.calc.AverageX, 4);
  EXPECT_EQ(d.calc.AverageY, 7);
}

// ---- faults

struct TFaultRow {
  const char* name;
  // An empty w means a run without weights, each point counting 1.
  std::vector<double> x, y, w;
  bool xLog, yLog;
  const char* message;
};

class RegressionFaults : public ::testing::TestWithParam<TFaultRow> {};

TEST_P(RegressionFaults, RaiseAMathError) {
  const TFaultRow& row = GetParam();
  TRegressionData d(row.x, row.y, row.w);
  d.calc.XLog = row.xLog;
  d.calc.YLog = row.yLog;
  try {
    d.calc.Calculate();
    // FAIL returns from the test body and throws nothing, so the handler below cannot swallow it.
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(row.message));
  }
}

// The weights 0.25, 0.5 and 0.25 have exact binary forms, so they sum to exactly 1 and the
// variance is left with 1 - 1 = 0 degrees of freedom. In the overflow row the square of 1e300
// would be 1e600, beyond the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionFaults,
    ::testing::Values(
        TFaultRow{"LogOfANegativeX", {-1, 2, 3}, {1, 2, 3}, {}, true, false, "Invalid floating point operation"},
        TFaultRow{"LogOfAZeroY", {1, 2, 3}, {0, 2, 3}, {}, false, true, "Invalid floating point operation"},
        // Weights that sum to 1: no variance, so the correlation divides 0 by 0.
        TFaultRow{"WeightsSummingToOne", {1, 2, 3}, {1, 4, 2}, {0.25, 0.5, 0.25}, false, false,
                  "Invalid floating point operation"},
        TFaultRow{"SumsOverflow", {1e300, 2e300, 3e300}, {1, 2, 3}, {}, false, false, "Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegressionCalculation, MissingVectorsAreNamed) {
  TKvDoubleVector v;
  TKvLinearRegressionCalculation c;
  // The inner handler checks the text and throws the error on, so that the macro around it can
  // still confirm that one was raised. With both vectors unset, X is the one named.
  EXPECT_THROW({
    try {
      c.Calculate();
    } catch (const EMathError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("No X vector defined for calculation"));
      throw;
    }
  }, EMathError);
  // An empty vector is enough here: the check for Y comes before any point is read.
  c.XData = &v;
  try {
    c.Calculate();
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No Y vector defined for calculation"));
  }
}

// A weight sum of 0 is treated like having too few points: the results take the reset values and
// no division is tried.
TEST(RegressionCalculation, ZeroWeightsEndTheRunQuietly) {
  TRegressionData d({1, 2, 3}, {1, 2, 3}, {0, 0, 0});
  EXPECT_NO_THROW(d.calc.Calculate());
  EXPECT_EQ(d.calc.Slope, 0);
  EXPECT_EQ(d.calc.DeltaOffset, kMax);
}

// ---- points left out

TEST(RegressionCalculation, PointsThatAreNotFiniteTakeNoPart) {
  // A failed evaluation in the measurement leaves NaN pairs (and a weight may be missing).
  TRegressionData d({1, NAN, 2, 3, 4, INFINITY}, {1, NAN, 2, 3, 100, 7}, {1, 1, 1, 1, NAN, 1});
  // Left over are (1, 1), (2, 2) and (3, 3). The pair (4, 100) is finite and drops out through its
  // NaN weight alone; if it counted, the slope would be far from 1.
  d.calc.Calculate();
  EXPECT_DOUBLE_EQ(d.calc.Slope, 1);
  EXPECT_NEAR(d.calc.Offset, 0, 1e-15);
  EXPECT_DOUBLE_EQ(d.calc.AverageX, 2);
}

TEST(RegressionCalculation, OnlyPointsInsideTheRangeAndNoOutliersCount) {
  TRegressionData d({0, 1, 2, 3, 4, 5}, {50, 1, 2, 3, -9, 40});
  // A mark in either vector drops the whole pair. Index 4 goes through Y, index 5 through X and
  // index 0 through the range, which leaves (1, 1), (2, 2) and (3, 3).
  d.y.AddOutlier(4);
  d.calc.Start = 1;
  d.calc.Stop = 5;
  d.x.AddOutlier(5);
  d.calc.Calculate();
  EXPECT_DOUBLE_EQ(d.calc.Slope, 1);
  // Visible outliers skip both tests.
  d.calc.OutliersVisible = true;
  d.calc.Calculate();
  EXPECT_NE(d.calc.Slope, 1);
  // All six points take part now, including X = 0 below the start: 15 / 6 = 2.5.
  EXPECT_DOUBLE_EQ(d.calc.AverageX, 2.5);
}

TEST(RegressionCalculation, TransformationsAndWeightsAreReadThroughTheirEvents) {
  TRegressionData d({1, 2, 3}, {1, 2, 3}, {-2, -2, -2});
  d.calc.mXValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return e.Value * 2; };
  // The function sees the raw weight, and the absolute value is taken afterwards: -2 times the
  // index gives 0, -2 and -4, read as 0, 2 and 4.
  d.calc.mWeightValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return e.Value * e.Index; };
  EXPECT_EQ(d.calc.Wi(0), 0);
  EXPECT_EQ(d.calc.Wi(2), 4);  // absolute
  d.calc.Calculate();
  // X is read as 2, 4 and 6 against Y = 1, 2 and 3. The first point weighs 0, and the other two
  // give (3 - 2) / (6 - 4) = 0.5.
  EXPECT_NEAR(d.calc.Slope, 0.5, 1e-14);
}

TEST(RegressionCalculation, WeightsAreAbsoluteAndOneWithoutAVector) {
  TRegressionData d({1, 2}, {1, 2}, {-3, 4});
  EXPECT_EQ(d.calc.Wi(0), 3);
  d.calc.Weight = nullptr;
  EXPECT_EQ(d.calc.Wi(0), 1);
}

// The collection a run takes its points from agrees with the per-point accessors.
TEST(CalculationPoints, AreTheValidPointsAsTheAccessorsGiveThem) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int set = 0; set < 200; ++set) {
    TKvDoubleVector x, y, w;
    // One draw in ten gives NaN and one in ten infinity; the others give a whole number from -4 to
    // 5, small enough to meet the range bounds often.
    auto value = [&] {
      const int k = pick(gen);
      return k == 0 ? NAN : k == 1 ? INFINITY : double(pick(gen) - 4);
    };
    const int n = 5 + pick(gen);
    // The bound is drawn again on every pass, so X gets n to n + 2 values. Y has n and the weights
    // n + 1, so the lengths differ and the loop over SharedCount has to stop at the shortest.
    for (int i = 0; i < n + pick(gen) % 3; ++i) x.Add(value());
    for (int i = 0; i < n; ++i) y.Add(value());
    for (int i = 0; i < n + 1; ++i) w.Add(value());
    for (TKvDoubleVector* v : {&x, &y, &w})
      if (pick(gen) < 4) v->AddOutlier(pick(gen));
    TKvCalculation c;
    c.XData = &x;
    c.YData = &y;
    // The options change with different divisors of the set number, so that they meet in many
    // combinations.
    if (set % 2) c.Weight = &w;
    c.OutliersVisible = set % 3 == 0;
    c.Start = set % 5 == 0 ? -2 : -DBL_MAX;
    c.Stop = set % 7 == 0 ? 3 : DBL_MAX;
    if (set % 4 == 0) c.mYValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return e.Value + e.Index; };
    TKvCalculation::TPoints p;
    c.CollectValid(p);
    std::vector<double> ws, xs, ys;
    for (int i = 0; i < c.SharedCount(); ++i)
      if (c.IsValid(i)) ws.push_back(c.Wi(i)), xs.push_back(c.Xi(i)), ys.push_back(c.Yi(i));
    // Compared exactly, since the collected values have to be the same doubles the accessors
    // return. The vectors could not compare equal if a NaN had slipped in.
    EXPECT_EQ(p.W, ws) << set;
    EXPECT_EQ(p.X, xs) << set;
    EXPECT_EQ(p.Y, ys) << set;
  }
}

// Ascending X (a time axis) with a range: the points on either end of the range, on its bounds, and the
// gaps, outliers and infinities a measurement leaves, as the accessors give them.
TEST(CalculationPoints, OverAscendingXAreThoseOfTheRange) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int set = 0; set < 400; ++set) {
    TKvDoubleVector x, y, w;
    const int n = 1 + pick(gen) * 3 + pick(gen);
    double at = set % 3 == 0 ? -INFINITY : 0;
    for (int i = 0; i < n; ++i) {
      x.Add(at);
      // Steps of 1 to 3 keep X rising. After a leading minus infinity the count goes on from 0, as
      // adding to an infinity would not move it.
      at = (std::isinf(at) ? 0 : at) + 1 + pick(gen) % 3;
    }
    // This X has no Y beside it, so it lies behind the last shared pair.
    if (set % 5 == 1) x.Add(INFINITY);
    for (int i = 0; i < n; ++i) {
      const int k = pick(gen);
      y.Add(k == 0 ? NAN : k == 1 ? INFINITY : double(pick(gen) - 4));
    }
    for (int i = 0; i < n; ++i) w.Add(pick(gen) == 0 ? NAN : double(pick(gen) - 4));
    if (set % 4 == 1) y.AddOutlier(pick(gen) % n);
    if (set % 9 == 2) {  // an outlier in X, which the ascent passes over, out of order
      const int i = pick(gen) % n;
      x.AddOutlier(i);
      x.SetValue(i, 1e6 * (pick(gen) - 5));
    }
    if (set % 11 == 3) x.SetValue(pick(gen) % n, NAN);
    TKvCalculation c;
    c.XData = &x;
    c.YData = &y;
    if (set % 2) c.Weight = &w;
    c.OutliersVisible = set % 13 == 0;
    // Bounds on, between and beyond the values, and an empty range.
    const double top = x.Value(n - 1);
    // A factor of 9 puts the start on the last X itself and 0 on the first finite value of many
    // sets, so the bounds are often hit exactly. If the last X is not finite, 20 takes its place.
    c.Start = set % 6 == 0 ? -DBL_MAX : pick(gen) * (std::isfinite(top) ? top : 20) / 9 - (set % 4 == 2 ? 0.5 : 0);
    // Subtracting 4 can put the stop below the start, and then no point is inside.
    c.Stop = set % 7 == 0 ? DBL_MAX : c.Start + pick(gen) * 3 - (set % 8 == 3 ? 4 : 0);
    TKvCalculation::TPoints p;
    // Sets with shared Y are the reason why Y is compared through YValues and Count below, and not
    // through p.Y as in the test before.
    p.ShareY = set % 3 == 1;
    c.CollectValid(p);
    std::vector<double> ws, xs, ys;
    for (int i = 0; i < c.SharedCount(); ++i)
      if (c.IsValid(i)) ws.push_back(c.Wi(i)), xs.push_back(c.Xi(i)), ys.push_back(c.Yi(i));
    EXPECT_EQ(p.X, xs) << set;
    EXPECT_EQ(std::vector<double>(p.YValues(), p.YValues() + p.Count()), ys) << set;
    EXPECT_EQ(p.W, ws) << set;
  }
}

// ---- against GSL

struct TRandomSet {
  std::vector<double> x, y, w;
};

// The generator comes by reference, so each call goes on where the last one ended. A copy would
// yield the same set 200 times.
TRandomSet RandomSet(std::mt19937& gen) {
  std::uniform_int_distribution<int> count(3, 60);
  std::uniform_real_distribution<double> coef(-50, 50), xs(-100, 100), noise(0.1, 20), weight(0.2, 5);
  const int n = count(gen);
  const double a = coef(gen), b = coef(gen) / 10, s = noise(gen);
  std::normal_distribution<double> err(0, s);
  TRandomSet r;
  for (int i = 0; i < n; ++i) {
    r.x.push_back(xs(gen));
    r.y.push_back(a + b * r.x.back() + err(gen));
    r.w.push_back(weight(gen));
  }
  return r;
}

void ExpectClose(double value, double reference, const char* what, int set) {
  // Relative to the reference above 1 and absolute below, so that results near 0 are not held to
  // digits lost in rounding.
  EXPECT_NEAR(value, reference, 1e-9 * std::max(1.0, std::fabs(reference))) << what << " of set " << set;
}

TEST(RegressionAgainstGsl, UnitWeightsMatchTheLinearFit) {
  std::mt19937 gen(42);
  for (int set = 0; set < 200; ++set) {
    const TRandomSet r = RandomSet(gen);
    TRegressionData d(r.x, r.y);
    d.calc.Calculate();
    double c0, c1, cov00, cov01, cov11, sumsq;
    const size_t n = r.x.size();
    gsl_fit_linear(r.x.data(), 1, r.y.data(), 1, n, &c0, &c1, &cov00, &cov01, &cov11, &sumsq);
    ExpectClose(d.calc.Slope, c1, "slope", set);
    ExpectClose(d.calc.Offset, c0, "offset", set);
    // The library returns variances of the two coefficients; their square roots are the standard
    // errors the calculation reports.
    ExpectClose(d.calc.DeltaSlope, std::sqrt(cov11), "slope error", set);
    ExpectClose(d.calc.DeltaOffset, std::sqrt(cov00), "offset error", set);
    ExpectClose(d.calc.SumOfResiduals, sumsq, "residuals", set);
    ExpectClose(d.calc.Correlation, gsl_stats_correlation(r.x.data(), 1, r.y.data(), 1, n), "correlation", set);
    ExpectClose(d.calc.AverageX, gsl_stats_mean(r.x.data(), 1, n), "mean of X", set);
    ExpectClose(d.calc.VarianceY, gsl_stats_variance(r.y.data(), 1, n), "variance of Y", set);
  }
}

// Readings against a date-time axis (days since 1899) over the last seconds or minutes: the spread of X is
// tiny beside its mean, and Y lies far from 0.
TEST(RegressionAgainstGsl, ReadingsOverADateTimeAxisMatchTheLinearFit) {
  struct TSeries {
    int n;
    double stepSeconds, level, risePerStep, noise;
  };
  const TSeries series[] = {{5, 1, 1000, 0.01, 0.002}, {10, 1, 600, 0.05, 0.02}, {20, 10, 1e6, 30, 5},
                            {100, 60, 25, 0.001, 0.01}};
  std::mt19937 gen(3);
  for (const TSeries& s : series) {
    SCOPED_TRACE(s.n);
    std::normal_distribution<double> err(0, s.noise);
    std::vector<double> x, y;
    for (int i = 0; i < s.n; ++i) {
      // One second is 1 / 86400 of a day, about 1.2e-5, beside a mean of 45678.5. The square of X
      // is near 2e9, where doubles lie about 2e-7 apart, while the squared deviations of a few
      // seconds are near 1e-9. Sums of raw squares would lose them entirely, so the deviations
      // have to be taken from the mean first.
      x.push_back(45678.5 + i * s.stepSeconds / 86400);
      y.push_back(s.level + i * s.risePerStep + err(gen));
    }
    TRegressionData d(x, y);
    d.calc.Calculate();
    double c0, c1, cov00, cov01, cov11, sumsq;
    gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &c0, &c1, &cov00, &cov01, &cov11, &sumsq);
    const double r = gsl_stats_correlation(x.data(), 1, y.data(), 1, x.size());
    EXPECT_NEAR(d.calc.Slope, c1, 1e-7 * std::fabs(c1));
    EXPECT_NEAR(d.calc.Correlation, r, 1e-7);
    // The bound is checked apart from the closeness above, because rounding could push a nearly
    // perfect correlation past 1.
    EXPECT_LE(std::fabs(d.calc.Correlation), 1 + 1e-12);
    EXPECT_NEAR(d.calc.DeltaSlope, std::sqrt(cov11), 1e-6 * std::sqrt(cov11));
    EXPECT_NEAR(d.calc.SumOfResiduals, sumsq, 1e-6 * sumsq);
  }
}

TEST(RegressionAgainstGsl, WeightsMatchTheWeightedFit) {
  std::mt19937 gen(7);
  for (int set = 0; set < 200; ++set) {
    const TRandomSet r = RandomSet(gen);
    TRegressionData d(r.x, r.y, r.w);
    d.calc.Calculate();
    double c0, c1, cov00, cov01, cov11, chisq;
    const size_t n = r.x.size();
    gsl_fit_wlinear(r.x.data(), 1, r.w.data(), 1, r.y.data(), 1, n, &c0, &c1, &cov00, &cov01, &cov11, &chisq);
    // The sum of the weights takes the place of the number of points: with unit weights, sw - 2 is
    // the n - 2 of the plain fit.
    double sw = 0;
    for (double w : r.w) sw += w;
    ExpectClose(d.calc.Slope, c1, "slope", set);
    ExpectClose(d.calc.Offset, c0, "offset", set);
    ExpectClose(d.calc.SumOfResiduals, chisq, "residuals", set);
    // GSL's covariances are those of known weights; the fit's errors scale them by the residuals over
    // the weights' degrees of freedom.
    ExpectClose(d.calc.DeltaSlope, std::sqrt(cov11 * chisq / (sw - 2)), "slope error", set);
    ExpectClose(d.calc.DeltaOffset, std::sqrt(cov00 * chisq / (sw - 2)), "offset error", set);
  }
}

TEST(RegressionAgainstGsl, AFixedOffsetMatchesTheWeightedFitThroughTheOrigin) {
  std::mt19937 gen(99);
  for (int set = 0; set < 200; ++set) {
    const TRandomSet r = RandomSet(gen);
    const double offset = r.y[0] / 3;
    TRegressionData d(r.x, r.y, r.w);
    d.calc.FixedOffset = true;
    d.calc.Offset = offset;
    d.calc.Calculate();
    std::vector<double> shifted;
    // Moving Y down by the offset turns y = offset + b x into a line through the origin, which is
    // the form the library's one-parameter fit takes.
    for (double v : r.y) shifted.push_back(v - offset);
    double c1, cov11, chisq;
    gsl_fit_wmul(r.x.data(), 1, r.w.data(), 1, shifted.data(), 1, r.x.size(), &c1, &cov11, &chisq);
    ExpectClose(d.calc.Slope, c1, "slope", set);
    ExpectClose(d.calc.SumOfResiduals, chisq, "residuals", set);
    // Compared exactly because a fixed offset is an input that the run must leave as it is. Its
    // error and the correlation are reported as 0.
    EXPECT_EQ(d.calc.Offset, offset);
    EXPECT_EQ(d.calc.DeltaOffset, 0);
    EXPECT_EQ(d.calc.Correlation, 0);
  }
}

}  // namespace
}  // namespace tyrne::test
