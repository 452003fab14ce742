// The van der Pauw solver: equal, unequal and very unequal resistances, invalid parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/expr/VanDerPauw.h"

namespace tyrne {
namespace {

// Tests SolveVanDerPauw mostly by putting its answer back into exp(-pi a/r) + exp(-pi b/r) = 1, so
// unequal pairs need no stored results. The equal pair has a closed form and is compared with it
// directly. The remaining tests cover refused parameters, with their exact messages, and a ratio
// too large to converge.
constexpr long double kPi = 3.14159265358979323851L;

// Only a/r and b/r enter, so multiplying a, b and r by one factor, or negating all three, leaves
// the residual unchanged.
long double Residual(long double a, long double b, long double r) {
  return std::fabs(std::exp(-kPi * a / r) + std::exp(-kPi * b / r) - 1);
}

TEST(VanDerPauw, EqualResistancesGivePiOverLn2) {
  // With a = b = 1 the equation becomes 2 exp(-pi/r) = 1, hence r = pi / ln 2, about 4.5324.
  const TVanDerPauwResult r = SolveVanDerPauw(1, 1, 1e-7L);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.message.isEmpty());
  EXPECT_NEAR(double(r.value), double(kPi / std::log(2.0L)), 1e-6);
  EXPECT_LT(r.iterations, 60);
  // Two negative resistances are a valid pair, and the result takes their sign.
  const TVanDerPauwResult n = SolveVanDerPauw(-1, -1, 1e-7L);
  ASSERT_TRUE(n.ok);
  EXPECT_NEAR(double(n.value), -4.5324, 1e-4);
}

TEST(VanDerPauw, SolvesTheEquationAndScalesWithTheResistances) {
  const struct {
    long double a, b;
  } cases[] = {{1, 2}, {3, 7}, {1, 10}, {1, 100}, {1, 1e4}, {1, 1e5}, {250, 0.5}, {1e-3, 2e-3}, {1e6, 3e6}};
  for (const auto& c : cases) {
    const TVanDerPauwResult r = SolveVanDerPauw(c.a, c.b, 1e-7L);
    ASSERT_TRUE(r.ok) << double(c.a) << " " << double(c.b);
    EXPECT_LE(Residual(c.a, c.b, r.value), 1e-7L) << double(c.a) << " " << double(c.b);
    const TVanDerPauwResult scaled = SolveVanDerPauw(c.a * 1000, c.b * 1000, 1e-7L);
    ASSERT_TRUE(scaled.ok);
    // Comparing the ratio with 1 lets one tolerance serve results of very different size.
    EXPECT_NEAR(double(scaled.value / (r.value * 1000)), 1.0, 1e-6);
  }
}

TEST(VanDerPauw, InvalidParameters) {
  const struct {
    long double a, b;
    const char* message;
  } cases[] = {{2, -1, "Parameters are on opposing sides of zero, cannot solve."},
               {-2, 1, "Parameters are on opposing sides of zero, cannot solve."},
               {0, 1, "One or both of the parameters are zero. Cannot solve."},
               {1, 0, "One or both of the parameters are zero. Cannot solve."},
               {0, 0, "One or both of the parameters are zero. Cannot solve."}};
  for (const auto& c : cases) {
    const TVanDerPauwResult r = SolveVanDerPauw(c.a, c.b, 1e-7L);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.toStdString(), c.message);
  }
  EXPECT_FALSE(SolveVanDerPauw(std::numeric_limits<long double>::quiet_NaN(), 1, 1e-7L).ok);
  EXPECT_FALSE(SolveVanDerPauw(std::numeric_limits<long double>::infinity(), 1, 1e-7L).ok);
}

TEST(VanDerPauw, VeryUnequalResistancesStopAtTheIterationBound) {
  // The ratio 1e8 is a thousand times the largest one solved above.
  const TVanDerPauwResult r = SolveVanDerPauw(1, 1e8, 1e-7L);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.iterations, kVanDerPauwMaxIterations);
  EXPECT_EQ(r.message.toStdString(), "No convergence within the iteration limit. Cannot solve.");
}

}  // namespace
}  // namespace tyrne
