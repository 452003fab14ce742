// Whole powers by multiplication against the library's pow: the same value where pow is exact, within
// one ulp elsewhere, and the same value or error at zeros, infinities, NaN, overflow and underflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"

namespace tyrne {
namespace {

constexpr NUMBER kInf = std::numeric_limits<NUMBER>::infinity();
constexpr NUMBER kNaN = std::numeric_limits<NUMBER>::quiet_NaN();

// The value with its sign bit as text (NaN as "NaN"), or the error message.
template <typename F>
std::string SignedOutcome(F&& power) {
  try {
    const NUMBER v = power();
    if (std::isnan(v)) return "NaN";
    char text[64];
    std::snprintf(text, sizeof text, "%s%.21Lg", std::signbit(v) ? "-" : "+", std::fabs(v));
    return text;
  } catch (const EbcParserError& e) {
    return "error: " + e.Message().toStdString();
  }
}

// Ulps between two finite values of one sign.
long double UlpsApart(NUMBER a, NUMBER b) {
  if (a == b) return 0;
  const NUMBER ulp = std::nextafter(std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b), kInf) -
                     (std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b));
  return std::fabs(a - b) / ulp;
}

// The same error, zero, infinity or NaN as pow, or a normal value of the same sign within one ulp of pow's.
void ExpectLikePow(NUMBER x, NUMBER y) {
  const std::string general = SignedOutcome([&] { return GeneralPower(x, y, "^"); });
  const std::string fast = SignedOutcome([&] { return CheckedPower(x, y, "^"); });
  const NUMBER g = general.rfind("error", 0) == 0 ? kNaN : GeneralPower(x, y, "^");
  if (!std::isnormal(g)) {
    EXPECT_EQ(fast, general);
    return;
  }
  const NUMBER f = CheckedPower(x, y, "^");
  EXPECT_EQ(std::signbit(f), std::signbit(g));
  EXPECT_LE(UlpsApart(f, g), 1) << fast << " against " << general;
}

TEST(WholePower, SpecialValuesGiveWhatPowGives) {
  const NUMBER bases[] = {0, -0.0L, 1, -1, kInf, -kInf, kNaN, 1e4000L, -1e4000L, 1e-4000L, -1e-4000L,
                          1e1000L, 1e-1000L, 0x1p-16440L, std::numeric_limits<NUMBER>::max(),
                          std::numeric_limits<NUMBER>::min(), 0x1p250L, 0x1p-250L, 1e616L, -1e-616L};
  const NUMBER exponents[] = {2, 3, 4, 8, 9, 16, 17, 63, 64, 65, 1, -2, -3, 2.5L, 1e6L, 0.5L};
  for (NUMBER x : bases)
    for (NUMBER y : exponents) {
      SCOPED_TRACE(SignedOutcome([&] { return x; }) + " ^ " + SignedOutcome([&] { return y; }));
      ExpectLikePow(x, y);
    }
}

TEST(WholePower, ExactPowersBitForBit) {
  // Small integers, halves and sums of few powers of two: their powers fit the significand.
  const NUMBER bases[] = {2, -2, 3, -3, 5, 7, 10, -10, 0.5L, -0.25L, 1.5L, -2.75L, 0.125L, 1024, 6};
  for (NUMBER x : bases)
    for (int n = 2; n <= kMaxWholePower; ++n) {
      const NUMBER general = GeneralPower(x, n, "^");
      // A whole result below 2^63 is exact in the significand; others are rounded at least once.
      // An exact tie between two long doubles (3^41) rounds to the even one, within an ulp of pow.
      const NUMBER fast = CheckedPower(x, n, "^");
      if (std::fabs(general) < 0x1p63L && general == std::trunc(general))
        EXPECT_EQ(fast, general) << double(x) << "^" << n;
      else
        EXPECT_LE(UlpsApart(fast, general), 1) << double(x) << "^" << n;
    }
}

TEST(WholePower, RandomBasesWithinAnUlpOfPow) {
  std::mt19937_64 rng(37);
  struct TRange {
    long double low, high;
  } ranges[] = {{-30, 30}, {0.9L, 1.1L}, {-1.01L, -0.99L}, {1e-20L, 1e-10L}, {-1e200L, 1e200L}, {2, 3}};
  long bitForBit = 0, taken = 0, total = 0;
  for (const TRange& r : ranges) {
    std::uniform_real_distribution<long double> base(r.low, r.high);
    for (int i = 0; i < 4000; ++i) {
      const NUMBER x = base(rng);
      const int n = 2 + int(rng() % (kMaxWholePower - 1));
      SCOPED_TRACE(std::to_string(double(x)) + "^" + std::to_string(n));
      ExpectLikePow(x, n);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
      if (SignedOutcome([&] { return GeneralPower(x, n, "^"); }).rfind("error", 0) == 0) continue;
      bitForBit += CheckedPower(x, n, "^") == GeneralPower(x, n, "^");
      NUMBER r = 0;
      taken += WholePower(x, n, r);
      ++total;
    }
  }
  EXPECT_GT(bitForBit, total / 2);  // pow itself is the exact power rounded once most of the time
  EXPECT_GT(taken, total * 99 / 100);  // near-ties left to pow are rare
}

// A square is the rounded product up to the largest long double, beyond which it overflows as pow does.
TEST(WholePower, SquaresUpToTheLargestAreTheRoundedProduct) {
  const NUMBER large[] = {0x1.8p8100L, std::sqrt(std::numeric_limits<NUMBER>::max()), 0x1.3p8000L, 0x1p8000L};
  for (NUMBER x : large)
    for (NUMBER base : {x, -x}) {
      SCOPED_TRACE(SignedOutcome([&] { return base; }));
      EXPECT_EQ(CheckedPower(base, 2, "^"), base * base);
      EXPECT_EQ(CheckedWholePower(base, 2, "^"), base * base);
      ExpectLikePow(base, 2);
    }
  EXPECT_EQ(SignedOutcome([] { return CheckedWholePower(0x1p8192L, 2, "^"); }),
            SignedOutcome([] { return GeneralPower(0x1p8192L, 2, "^"); }));
}

// A power that is exact in 65 bits with its last bit set lies halfway between two long doubles: it rounds
// to the even one (pow may give either), computed whole, in turn after the power before it, and of a base
// scaled by a power of two.
TEST(WholePower, ExactTiesRoundToEven) {
  int ties = 0;
  for (std::uint64_t b = 3; b < 70000 && ties < 400; b += 2)
    for (int n = 2; n <= 9; ++n) {
      unsigned __int128 power = 1;
      int bits = 0;
      for (int k = 0; k < n && bits <= 65; ++k) {
        power *= b;
        bits = 0;
        for (unsigned __int128 v = power; v; v >>= 1) ++bits;
      }
      if (bits != 65) continue;
      ++ties;
      std::uint64_t kept = std::uint64_t(power >> 1);  // halfway between kept and kept + 1, times 2
      if (kept & 1) ++kept;
      const NUMBER even = std::ldexp(NUMBER(kept), 1);
      for (int scale : {0, -4, 7}) {
        const NUMBER x = std::ldexp(NUMBER(b), scale), want = std::ldexp(even, scale * n);
        SCOPED_TRACE(std::to_string(b) + "*2^" + std::to_string(scale) + "^" + std::to_string(n));
        NUMBER alone = 0, inTurn = 0, before = 0;
        WholePower(x * 3, 5, before);  // no turn to take up
        ASSERT_TRUE(WholePower(x, n, alone));
        EXPECT_EQ(alone, want);
        ASSERT_TRUE(WholePower(x, n - 1, before));
        ASSERT_TRUE(WholePower(x, n, inTurn));
        EXPECT_EQ(inTurn, want);
        EXPECT_EQ(CheckedPower(x, n, "^"), want);
        ExpectLikePow(x, n);
      }
    }
  EXPECT_GE(ties, 100);
}

// A cube computed in registers is the integer path's cube bit for bit, or left to it: at exact ties (odd
// whole numbers whose cube takes 65 bits), which then round to even, and nearly nowhere else.
TEST(WholePower, CubesInRegistersAsTheIntegerPathGivesThem) {
  std::mt19937_64 rng(61);
  std::uniform_real_distribution<long double> unit(1, 2);
  std::uniform_int_distribution<int> exponent(-4900, 4900);
  long left = 0, total = 0;
  for (int i = 0; i < 400000; ++i) {
    NUMBER x = std::ldexp(unit(rng), i % 2 ? exponent(rng) : int(rng() % 40) - 20);
    if (i % 3 == 0) x = -x;
    const NUMBER fast = CubeOrNaN(x, x * x), integer = WholePowerOrNaN(x, 3);
    ++total;
    if (fast != fast) {
      ++left;
      continue;
    }
    ASSERT_EQ(std::memcmp(&fast, &integer, 10), 0) << SignedOutcome([&] { return x; });
    ASSERT_EQ(std::memcmp(&fast, &(const NUMBER&)CheckedWholePower(x, 3, "^"), 10), 0);
  }
  EXPECT_LT(left, total / 1000 + 1);
  int ties = 0;
  for (std::uint64_t b = 2642247; b < 3329021; b += 662) {
    const unsigned __int128 cube = (unsigned __int128)b * b * b;  // 65 bits, the last set
    std::uint64_t kept = std::uint64_t(cube >> 1);
    if (kept & 1) ++kept;
    for (int scale : {0, -9, 30}) {
      const NUMBER x = std::ldexp(NUMBER(b), scale);
      SCOPED_TRACE(std::to_string(b) + "*2^" + std::to_string(scale));
      EXPECT_TRUE(std::isnan(CubeOrNaN(x, x * x)));
      EXPECT_EQ(CheckedWholePower(-x, 3, "^"), -std::ldexp(NUMBER(kept), 1 + 3 * scale));
    }
    ++ties;
  }
  EXPECT_GT(ties, 1000);
  for (NUMBER x : {0x1p5001L, 0x1p-5001L, -0x1p6000L, 0.0L, kInf, kNaN}) EXPECT_TRUE(std::isnan(CubeOrNaN(x, x * x)));
}

// Powers asked for in turn (x^2, x^3, ...), as a polynomial asks for them, each from the one before: the same
// value as each computed on its own.
TEST(WholePower, PowersInTurnEqualPowersAlone) {
  std::mt19937_64 rng(51);
  std::uniform_real_distribution<long double> base(-40, 40);
  long both = 0, total = 0;
  for (int i = 0; i < 3000; ++i) {
    const NUMBER x = i % 100 == 0 ? NUMBER(i / 100 + 2) : base(rng);  // some exact powers too
    for (int n = 2; n <= kMaxWholePower; ++n) {
      NUMBER inTurn = 0, alone = 0;
      const bool tookInTurn = WholePower(x, n, inTurn);
      NUMBER other = 0;
      WholePower(x * 3, 5, other);  // breaks the turn
      const bool tookAlone = WholePower(x, n, alone);
      WholePower(x, n, other);  // and takes it up again
      ++total;
      if (!tookInTurn || !tookAlone) continue;
      ++both;
      ASSERT_EQ(std::memcmp(&inTurn, &alone, 10), 0) << double(x) << "^" << n;
    }
  }
  EXPECT_GT(both, total * 9 / 10);
}

// A constant whole exponent is its own instruction, of a variable, of a value on the stack, first or
// inside a chain: each gives what the power operator gives, or its error.
TEST(WholePower, ThroughTheEvaluator) {
  struct TCase {
    const char* text;
    std::function<NUMBER(NUMBER)> expected;
  } cases[] = {
      {"X^9", [](NUMBER x) { return CheckedPower(x, 9, "^"); }},
      {"2+X^3", [](NUMBER x) { return OpAdd(2, CheckedPower(x, 3, "^")); }},
      {"(X+1)^17*2", [](NUMBER x) { return OpMultiply(CheckedPower(OpAdd(x, 1), 17, "^"), 2); }},
      {"X^64-X^2", [](NUMBER x) { return OpSubtract(CheckedPower(x, 64, "^"), CheckedPower(x, 2, "^")); }},
      {"X^65", [](NUMBER x) { return CheckedPower(x, 65, "^"); }},
      {"X^2.5", [](NUMBER x) { return CheckedPower(x, 2.5L, "^"); }},
      {"IF(X>0,X^4,1)", [](NUMBER x) { return x > 0 ? CheckedPower(x, 4, "^") : NUMBER(1); }},
  };
  const NUMBER values[] = {1.7L, -3.25L, 0, 1e600L, -1e600L, 1e-3000L, kNaN, kInf, 0.999L};
  for (const TCase& c : cases) {
    TbcParser p;
    NUMBER* x = p.VariableCell(QStringLiteral("X"));
    p.SetExpression(QString::fromLatin1(c.text));
    for (NUMBER v : values) {
      SCOPED_TRACE(std::string(c.text) + " at " + SignedOutcome([&] { return v; }));
      *x = v;
      EXPECT_EQ(SignedOutcome([&] { return p.Value(); }), SignedOutcome([&] { return c.expected(v); }));
    }
  }
}

}  // namespace
}  // namespace tyrne
