/*
 * Pins the numeric helpers with tables of inputs and expected results, from angles, powers of ten
 * and axis rounding to equation solvers, sorting, smoothing and point tests. Where a table will
 * not do, the test builds its own answer: a band system is made from a chosen solution, and the
 * sort is compared with a plain recursive one. Solvers, sorts and smoothing write into their
 * arguments, so the expected values are held apart from the data passed in. Error cases compare
 * the whole message text, so rewording a message fails here.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>

#include <QThread>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"

namespace tyrne {
namespace {

TEST(NormalizeAngle, BringsEveryAngleIntoOneTurn) {
  // The result lies from 0 up to but not including 360: -90 gives 270 and 725 gives 725 - 720 = 5.
  // For -1e-20, adding 360 would round to 360 itself, so that case demands 0 and not a full turn.
  const struct {
    double in, out;
  } cases[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-720, 0}, {1e300, std::fmod(1e300, 360.0)}, {-1e-20, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.out) << c.in;
  // A stored NaN or infinity must not loop forever.
  EXPECT_TRUE(std::isnan(NormalizeAngle(NAN)));
  // An infinite angle has no remainder after division by 360, so NaN is the expected answer here
  // too.
  EXPECT_TRUE(std::isnan(NormalizeAngle(HUGE_VAL)));
  EXPECT_TRUE(std::isnan(NormalizeAngle(-HUGE_VAL)));
}

// Angles need no normalizing beforehand: -45 counts as 315 and falls into quadrant 4, 450 counts
// as 90 and falls into quadrant 1. An angle of 0 belongs to quadrant 1, not to the end of quadrant
// 4.
TEST(NormalizeAngle, QuadrantsIncludeTheirUpperEdge) {
  const struct {
    double angle;
    int quadrant;
  } cases[] = {{0, 1}, {90, 1}, {90.5, 2}, {180, 2}, {270, 3}, {271, 4}, {-45, 4}, {450, 1}};
  for (const auto& c : cases) EXPECT_EQ(AngleQuadrant(c.angle), c.quadrant) << c.angle;
}

TEST(PowersOfTen, OverflowGivesTheLargestDouble) {
  EXPECT_EQ(IntPower10(3), 1000);
  // Compared exactly, so the power must be the very double that the literal 0.01 gives; an error
  // in the last bit fails.
  EXPECT_EQ(IntPower10(-2), 0.01);
  EXPECT_EQ(IntPower10(400), DBL_MAX);
  EXPECT_EQ(Power10(0), 1);
  EXPECT_EQ(Power10(1000.5), DBL_MAX);
  EXPECT_DOUBLE_EQ(Power10(0.5), std::sqrt(10.0));
  // The exponent comes first and the value second: 350 divided by 10^2 is 3.5.
  EXPECT_EQ(DivPower10(0, 7.5), 7.5);
  EXPECT_EQ(DivPower10(2, 350), 3.5);
}

TEST(DecimalExponent, IsTheExponentOfTheSevenDigitText) {
  // The exponent is taken after rounding to seven digits: 9.99999999 becomes 10.00000 and has
  // exponent 1, where the floor of its logarithm would give 0. Zero, NaN and infinities have no
  // usable exponent and count as 0.
  const struct {
    double x;
    int exponent;
  } cases[] = {{123.4, 2}, {0.00123, -3}, {0, 0}, {-5e-300, -300}, {9.99999999, 1}, {NAN, 0}, {-HUGE_VAL, 0}};
  for (const auto& c : cases) EXPECT_EQ(DecimalExponent(c.x), c.exponent) << c.x;
}

TEST(StepRounding, ToleratesAMillionthOfAStep) {
  // The step is counted in units of 10^exponent. With exponent -1 and step 2 it is 0.2, so 0.33 is
  // 1.65 steps and its ceiling is 2 steps, 0.4. The value 3.0000001 is only a ten-millionth of a
  // step above 3 and stays at 3, while 3.1 goes on to 4. A step of 0 returns x unchanged.
  const struct {
    bool ceil;
    int exponent;
    double x, step, result;
  } cases[] = {
      {true, 0, 3.0000001, 1, 3}, {true, 0, 3.1, 1, 4},    {false, 0, 2.9, 1, 2},   {true, 2, 345, 1, 400},
      {false, 2, 345, 1, 300},    {true, 0, -2.5, 1, -2},  {false, 0, -2.5, 1, -3}, {true, -1, 0.33, 2, 0.4},
      {true, 0, 7, 0, 7},         {false, 0, 7.3, 0, 7.3},
  };
  for (const auto& c : cases) {
    const double r = c.ceil ? CeilToStep(c.exponent, c.x, TKvStep{c.step}) : FloorToStep(c.exponent, c.x, TKvStep{c.step});
    EXPECT_DOUBLE_EQ(r, c.result) << c.x << " step " << c.step << (c.ceil ? " ceil" : " floor");
  }
  EXPECT_TRUE(std::isnan(CeilToStep(0, NAN, TKvStep{1})));
}

TEST(LogAxisEnds, RoundToNiceValues) {
  // With a part of 1 the ends are whole major steps: for major 3, 2000 lies between 1e3 and 1e6
  // and goes up to 1e6. With a part of 0.2 the ends are also multiples of 0.2 * 10 = 2 within the
  // decade, so 350 lies between 200 and 400, and 150 goes down to the decade's start at 100. A
  // value already on an end, such as 1000, stays.
  const struct {
    bool up;
    double x, major, part, result;
  } cases[] = {
      {true, 350, 1, 0.2, 400},     {false, 350, 1, 0.2, 200},     {false, 150, 1, 0.2, 100},
      {true, 350, 1, 1, 1000},      {false, 350, 1, 1, 100},       {true, 2000, 3, 1, 1e6},
      {false, 0.000316, 3, 1, 1e-6}, {true, 1000, 1, 0.2, 1000},   {true, 0.035, 1, 0.2, 0.04},
      {false, 0.035, 1, 1, 0.01},   {true, 0.035, 1, 1, 0.1},
  };
  for (const auto& c : cases) {
    const TKvLogTicks ticks{c.major, c.part};
    const double r = c.up ? NiceRoundUp(c.x, ticks) : NiceRoundDown(c.x, ticks);
    // The tolerance is relative because the results run from 1e-6 to 1e6; a fixed one would be too
    // loose for the smallest.
    EXPECT_NEAR(r, c.result, c.result * 1e-12) << c.x << (c.up ? " up" : " down") << " major " << c.major
                                                << " part " << c.part;
  }
  for (double bad : {0.0, -3.0, double(NAN), HUGE_VAL}) {
    // A logarithmic axis has no place for these values, so they come back as they are. NaN never
    // equals itself and needs its own comparison.
    const double r = NiceRoundUp(bad, TKvLogTicks{3, 1});
    EXPECT_TRUE(r == bad || (std::isnan(r) && std::isnan(bad)));
  }
}

TEST(SignificantDigits, CountsTheMantissaUpToItsLastNonZeroDigit) {
  // Trailing zeros do not count: 1000 has the mantissa 1, and -12.5 has 1.25 and so three digits.
  // Zero and NaN report 0.
  const struct {
    double x;
    int digits;
  } cases[] = {{1000, 1}, {0.125, 3}, {0, 0}, {-12.5, 3}, {1.0 / 3, 16}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(SignificantDigits(c.x), c.digits) << c.x;
}

TEST(Horner, StartsWithTheConstantTerm) {
  const double c[] = {1, -2, 3};  // 1 - 2x + 3x^2
  // At x = 2 this is 1 - 4 + 12 = 9. A single coefficient is the result whatever x is.
  EXPECT_EQ(HornerPolynomial(c, 2), 9);
  EXPECT_EQ(HornerPolynomial(std::span<const double>(c, 1), 5), 1);
  double a = 1, b = 2;
  ExchangeDoubles(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

// A diagonally dominant band system with a known solution.
struct BandSystem {
  int n, lower, upper;
  // Only the band is stored: element (i, j) lies in row i at column lower + j - i, so the diagonal
  // is in column lower of each row. For n = 3 and one band on either side, row 0 is {0, 10, 0.5};
  // its first cell would lie outside the matrix and stays 0.
  TKvDoubleMatrix m;
  std::vector<double> rhs, solution;
  BandSystem(int n_, int lo, int up) : n(n_), lower(lo), upper(up), m(size_t(n_)), rhs(size_t(n_)), solution(size_t(n_)) {
    // The solution 1, 2, ..., n has to be complete before the next loop, which multiplies it into
    // the right-hand side.
    for (int i = 0; i < n; ++i) solution[size_t(i)] = i + 1;
    for (int i = 0; i < n; ++i) {
      m[size_t(i)].assign(size_t(lo + up + 1), 0);
      for (int j = std::max(0, i - lo); j <= std::min(n - 1, i + up); ++j) {
        // Even with three neighbours on each side the other entries of a row add up to 2 * (1/2 +
        // 1/3 + 1/4), about 2.17, far below 10. That keeps elimination without row exchanges away
        // from zero pivots.
        const double v = i == j ? 10.0 : 1.0 / (1 + std::abs(i - j));
        m[size_t(i)][size_t(lo + j - i)] = v;
        rhs[size_t(i)] += v * solution[size_t(j)];
      }
    }
  }
};

TEST(BandSolver, SolvesBandSystemsInPlace) {
  for (auto [n, lo, up] : {std::tuple{3, 1, 1}, {6, 2, 1}, {8, 0, 3}, {10, 3, 3}}) {
    BandSystem s(n, lo, up);
    // The solution replaces the right-hand side, which is why rhs is compared with it afterwards.
    SolveBandMatrix(n, TKvBandWidths{lo, up}, s.m, s.rhs);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(s.rhs[size_t(i)], s.solution[size_t(i)], 1e-12) << n << " " << i;
  }
}

TEST(BandSolver, RejectsTooLittleDataABadBandAndASingularMatrix) {
  // The system is taken by value because the solver overwrites it; the caller's copy stays as it
  // was built.
  const auto message = [](BandSystem s, TKvBandWidths band) {
    try {
      SolveBandMatrix(s.n, band, s.m, s.rhs);
    } catch (const EMathError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Three equations with a band three wide pass in the test above; two with the same band, and
  // four with a band 3 + 2 + 1 = 6 wide, are refused.
  EXPECT_EQ(message(BandSystem(2, 1, 1), {1, 1}), "Not enough data points to calculate function");
  EXPECT_EQ(message(BandSystem(4, 3, 2), {3, 2}), "Not enough data points to calculate function");
  EXPECT_EQ(message(BandSystem(4, 1, 1), {-1, 1}), "The dimension of the matrix must be positive");
  BandSystem singular(4, 1, 1);
  singular.m[2] = {0, 0, 0};  // a zero row: the elimination meets a zero pivot
  EXPECT_EQ(message(singular, {1, 1}), "Singular matrix: the system has no unique solution");
  BandSystem lastPivot(3, 1, 1);  // only back substitution divides by the last pivot
  lastPivot.m[2] = {0, 0, 0};
  EXPECT_EQ(message(lastPivot, {1, 1}), "Singular matrix: the system has no unique solution");
}

TEST(TridiagonalSolver, SolvesAndRejectsZeroPivotsAndTinySystems) {
  // sub[i] stands left of the diagonal in row i and super[i] right of it. So sub[0] belongs to no
  // matrix cell, and super needs one element fewer than diag.
  std::vector<double> sub{0, 1, 1, 1}, diag{4, 4, 4, 4}, super{1, 1, 1}, x{1, 2, 3, 4}, rhs(4);
  for (size_t i = 0; i < 4; ++i)
    rhs[i] = diag[i] * x[i] + (i > 0 ? sub[i] * x[i - 1] : 0) + (i < 3 ? super[i] * x[i + 1] : 0);
  SolveTridiagonal(4, TKvTridiagonal{sub, diag, super}, rhs);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rhs[i], x[i], 1e-12);

  const auto message = [](int n, std::vector<double> d) {
    std::vector<double> s(d.size(), 1), u(d.size(), 1), r(d.size(), 1);
    try {
      SolveTridiagonal(n, TKvTridiagonal{s, d, u}, r);
    } catch (const EMathError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // With ones beside the diagonal the pivots are 4, then 0 - 1/4 = -0.25, then 4 + 4 = 8. A zero
  // in the given diagonal is therefore no error by itself; the first pivot, however, is used as
  // given.
  EXPECT_EQ(message(3, {4, 0, 4}), "no error");  // the eliminated diagonal is not zero
  EXPECT_EQ(message(3, {0, 4, 4}), "Matrix is not tridiagonal");
  EXPECT_EQ(message(2, {1, 1}), "Matrix is not tridiagonal");  // 1 - 1*1 = 0 on the last pivot
  EXPECT_EQ(message(1, {4}), "Not enough data, matrix is to small to solve");
}

// The sort as written out plainly (recursing into both sides), to compare the element order.
void ReferenceSort(int lo, int hi, std::vector<double>& x, std::vector<double>& y) {
  // The pivot is copied by value, since the swaps below may move the middle element.
  const double p = x[size_t((lo + hi) / 2)];
  int i = lo, j = hi;
  do {
    while (x[size_t(i)] < p) ++i;
    while (x[size_t(j)] > p) --j;
    // Elements equal to the pivot stop both scans and are exchanged too. This settles where the
    // companions of equal keys end up, which is what the comparison checks.
    if (i <= j) std::swap(x[size_t(i)], x[size_t(j)]), std::swap(y[size_t(i)], y[size_t(j)]), ++i, --j;
  } while (i <= j);
  if (lo < j) ReferenceSort(lo, j, x, y);
  if (i < hi) ReferenceSort(i, hi, x, y);
}

TEST(QuickSort, MovesCompanionsLikeThePlainSort) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> few(0, 9);  // many equal keys show the order of equal elements
  for (int round = 0; round < 20; ++round) {
    std::vector<double> x(200), y(200);
    // Each companion starts as its element's index, so the final y shows where every element came
    // from.
    for (size_t i = 0; i < x.size(); ++i) x[i] = few(rng), y[i] = double(i);
    auto rx = x, ry = y;
    std::vector<double> w = y;
    ReferenceSort(10, 189, rx, ry);
    // Only elements 10 to 189 are sorted; comparing whole vectors also shows that the ten at
    // either end stay put. A different pivot choice could sort correctly and still fail on the
    // companions.
    QuickSortXYW(10, 189, x, y, w);
    EXPECT_EQ(x, rx);
    EXPECT_EQ(y, ry);
    EXPECT_EQ(w, ry);
  }
}

// Values that make the middle element the smallest of every range: each partition splits off one
// element, so a sort that recursed into the larger side would nest once per element.
std::vector<double> MiddleMinimumKiller(int n) {
  // slot[k] is the original index of the element that the partitions so far have brought to
  // position k.
  std::vector<int> slot{std::vector<int>(size_t(n))};
  std::iota(slot.begin(), slot.end(), 0);
  std::vector<double> value{std::vector<double>(size_t(n))};
  double next = 0;
  for (int lo = 0; lo < n - 1; ++lo) {
    const int mid = lo + (n - 1 - lo) / 2;
    // The element now in the middle gets the next smallest value, and the swap then repeats what
    // the partition will do with it. For n = 4 the result is {2, 0, 1, 3}: the first middle, index
    // 1, holds 0.
    value[size_t(slot[size_t(mid)])] = next++;
    std::swap(slot[size_t(lo)], slot[size_t(mid)]);
  }
  value[size_t(slot[size_t(n - 1)])] = next;
  return value;
}

TEST(QuickSort, StackDepthStaysBoundedOnTheWorstCase) {
  const int n = 12000;
  std::vector<double> x = MiddleMinimumKiller(n);
  std::vector<double> y = x, w = x;
  // A small stack: a recursion as deep as the array would overflow it.
  QThread* thread = QThread::create([&] { QuickSortXYW(0, n - 1, x, y, w); });
  // The size must be set before start to take effect. 128 KiB for 12000 nested calls would leave
  // about 11 bytes for each.
  thread->setStackSize(128 * 1024);
  thread->start();
  thread->wait();
  delete thread;
  EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  EXPECT_EQ(x, y);
  EXPECT_EQ(x, w);
}

TEST(QuickSort, NaNsTerminateAndTheRangeIsChecked) {
  std::vector<double> nan{3, NAN, 1, NAN, 2}, comp(5);
  // Comparisons with NaN are false, so the order is undefined and none is checked; the call only
  // has to return.
  QuickSortXY(0, 4, nan, comp);
  EXPECT_THROW(QuickSortXY(0, 5, nan, comp), std::out_of_range);
  EXPECT_THROW(QuickSortXY(-1, 3, nan, comp), std::out_of_range);
  QuickSortXY(3, 3, nan, comp);  // a single element needs no check
}

TEST(TriangularSmooth, WeighsNeighboursWithinTheRange) {
  const std::vector<double> x{0, 1, 2, 3, 10};
  std::vector<double> y{0, 0, 3, 0, 5};
  TriangularSmooth(x, y, 2);
  // Point 2: weights 0.5, 1, 0.5 on 0, 3, 0; point 4 has no neighbour within 2.
  EXPECT_DOUBLE_EQ(y[2], 3 / 2.0);
  // The neighbour counts with its original 3, not with the smoothed 1.5: (0.5 * 0 + 1 * 0 + 0.5 *
  // 3) / 2. Smoothing must not read values it has already replaced.
  EXPECT_DOUBLE_EQ(y[1], 1.5 / 2.0);
  EXPECT_DOUBLE_EQ(y[0], 0);
  EXPECT_DOUBLE_EQ(y[4], 5);
  std::vector<double> two{1, 2};
  // Two points stay as they are, although the width covers both.
  TriangularSmooth(std::vector<double>{0, 1}, two, 5);
  EXPECT_EQ(two, (std::vector<double>{1, 2}));
  std::vector<double> unchanged{1, 2, 3};
  TriangularSmooth(x, unchanged, 0);
  TriangularSmooth(x, unchanged, NAN);
  EXPECT_EQ(unchanged, (std::vector<double>{1, 2, 3}));
}

TEST(TriangularSmooth, LogDistancesAreDecades) {
  const std::vector<double> x{1, 10, 100};
  std::vector<double> y{0, 4, 0};
  TriangularSmoothLog(x, y, 2);
  EXPECT_DOUBLE_EQ(y[1], 4 / 2.0);
  // One decade away at width 2 weighs 0.5 and two decades weigh 0, so the first point is (1 * 0 +
  // 0.5 * 4) / 1.5.
  EXPECT_DOUBLE_EQ(y[0], 2 / 1.5);
}

TEST(PointTests, IncludeTheEdges) {
  const TRect r{0, 0, 10, 5};
  EXPECT_TRUE(PointInRect({10, 5}, r));
  EXPECT_FALSE(PointInRect({11, 5}, r));
  // Packed coordinates keep their sign when unpacked, or -1 would fall outside -3 to 0.
  EXPECT_TRUE(SmallPointInRect(PackSmallPoint(-1, 2), TRect{-3, 0, 0, 3}));
  EXPECT_FALSE(SmallPointInRect(PackSmallPoint(2, -1), TRect{0, 0, 3, 3}));
  // This rectangle holds width and height, not right and bottom: 1 + 2 = 3 and 1 + 3 = 4 put the
  // point on its corner.
  EXPECT_TRUE(SmallPointInGPRectF(PackSmallPoint(3, 4), TGPRectF{1, 1, 2, 3}));
  EXPECT_FALSE(SmallPointInGPRectF(PackSmallPoint(3, 5), TGPRectF{1, 1, 2, 3.5f}));
  EXPECT_EQ(IntSign(0), 1);
  EXPECT_EQ(IntSign(-7), -1);
}

}  // namespace
}  // namespace tyrne
