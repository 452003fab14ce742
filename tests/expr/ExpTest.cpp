// The evaluator's EXP against the true value (libquadmath) and the library's expl over the whole range of
// long doubles (tiny, ordinary, at the bounds of the direct path, subnormal and overflowing results, NaN
// and infinities): within half an ulp and a little, and never less exact than the library; the library's
// value bit for bit under another rounding mode or precision, the overflow error where the library
// overflows; the same through an evaluation, of a variable and of a computed value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"
#include "tests/expr/TrueValue.h"

namespace tyrne {
namespace {

using L = std::numeric_limits<NUMBER>;

// The ten bytes of the value ("NaN" for any NaN), or the error message.
std::string BytesOutcome(const std::function<NUMBER()>& f) {
  try {
    const NUMBER r = f();
    return std::isnan(r) ? "NaN" : std::string(reinterpret_cast<const char*>(&r), 10);
  } catch (const EbcParserError& e) {
    return e.Message().toStdString();
  }
}

std::string Expected(NUMBER x) {
  return BytesOutcome([x] { return CheckResult(std::exp(x), x, 0, "EXP"); });
}

// Arguments from every part of the range in turn.
NUMBER RandomArgument(std::mt19937_64& rng, int i) {
  std::uniform_real_distribution<long double> unit(-1, 1);
  switch (i % 6) {
    case 0: return std::ldexp(unit(rng), std::uniform_int_distribution<int>(-80, 16)(rng));  // anywhere
    case 1: return unit(rng) * 50;                                                           // readings
    case 2: return unit(rng) * 750;                                         // around the direct path's bound
    case 3: return std::ldexp(unit(rng), -66);                              // around its tiny bound
    case 4: return -11355 - (unit(rng) + 1) * 25;                           // subnormal results
    default: return 11355 + (unit(rng) + 1) * 2;                            // the largest and overflows
  }
}

const NUMBER kFixed[] = {0,    -0.0L, 1,     -1,   0x1p-67L, -0x1p-67L, std::nextafter(0x1p-67L, 0.0L),
                         700,  -700,  std::nextafter(700.0L, 0.0L), -std::nextafter(700.0L, 0.0L),
                         0.5L, -0.5L, 11356.5L, 11357,  -11355, -11400, -11500, L::max(), L::lowest(),
                         L::denorm_min(), L::infinity(), -L::infinity(), L::quiet_NaN()};

// How far EXP(x) and the library's expl(x) lie from e^x, in ulps; false where either raises or is not
// finite (then both give the same outcome).
bool ExpErrors(NUMBER x, double& own, double& library) {
  const std::string outcome = BytesOutcome([x] { return CheckedExp(x, "EXP"); });
  const NUMBER l = std::exp(x);
  if (outcome.size() != 10 || !std::isfinite(l) || l == 0) {
    EXPECT_EQ(outcome, Expected(x)) << double(x);
    return false;
  }
  NUMBER got = 0;
  std::memcpy(&got, outcome.data(), 10);
  const __float128 truth = expq(__float128(x));
  own = UlpsFrom(got, truth);
  library = UlpsFrom(l, truth);
  return true;
}

TEST(Exp, WithinHalfAnUlpAndNeverLessExactThanTheLibrary) {
  double worst = 0, own = 0, library = 0;
  for (NUMBER x : kFixed) {
    if (ExpErrors(x, own, library)) EXPECT_LE(own, std::max(0.51, library)) << double(x);
  }
  std::mt19937_64 rng(47);
  int exact = 0, libraryExact = 0, taken = 0;
  for (int i = 0; i < 600000; ++i) {
    const NUMBER x = RandomArgument(rng, i);
    if (!ExpErrors(x, own, library)) continue;
    ASSERT_LE(own, std::max(0.51, library)) << double(x);
    worst = std::max(worst, own);
    if (std::fabs(x) < 1e-20L || std::fabs(x) > 690) continue;
    ++taken;
    exact += own <= 0.5;
    libraryExact += library <= 0.5;
  }
  EXPECT_EQ(Expected(11357), "Floating point overflow in EXP.");
  EXPECT_EQ(BytesOutcome([] { return CheckedExp(11357, "EXP"); }), "Floating point overflow in EXP.");
  // Over the arguments of readings, rounded right nearly always, where the library's x87 steps miss often.
  EXPECT_GT(exact, taken - taken / 500);
  EXPECT_LT(libraryExact, exact);
  RecordProperty("worst_ulps", std::to_string(worst));
}

// The direct path rounds to nearest in full precision: under another rounding mode, or with the x87 set to
// a double's precision, the library computes.
TEST(Exp, UnderAnotherRoundingOrPrecisionAsTheLibraryGivesIt) {
  std::mt19937_64 rng(53);
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (int i = 0; i < 20000; ++i) {
      const NUMBER x = RandomArgument(rng, i);
      const std::string got = BytesOutcome([x] { return CheckedExp(x, "EXP"); }), want = Expected(x);
      if (got != want) {
        std::fesetround(FE_TONEAREST);
        FAIL() << "mode " << mode << " EXP(" << double(x) << ")";
      }
    }
  }
  std::fesetround(FE_TONEAREST);
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  const std::uint16_t doublePrecision = std::uint16_t((control & ~0x0300) | 0x0200);
  asm volatile("fldcw %0" : : "m"(doublePrecision));
  std::string mismatch;
  for (int i = 0; i < 20000 && mismatch.empty(); ++i) {
    const NUMBER x = RandomArgument(rng, i);
    if (BytesOutcome([x] { return CheckedExp(x, "EXP"); }) != Expected(x)) mismatch = std::to_string(double(x));
  }
  asm volatile("fldcw %0" : : "m"(control));
  EXPECT_EQ(mismatch, "");
}

TEST(Exp, ThroughAnEvaluationAsTheFunctionGivesIt) {
  std::mt19937_64 rng(59);
  for (const char* text : {"EXP(X)", "EXP(+X)", "2*EXP(X*1)-EXP(X)"}) {
    SCOPED_TRACE(text);
    TbcParser p;
    NUMBER* x = p.VariableCell(QStringLiteral("X"));
    p.SetExpression(QString::fromLatin1(text));
    p.Parse();
    const auto evaluated = [&](NUMBER v) {
      *x = v;
      return BytesOutcome([&] { return p.Value(); });
    };
    const auto expected = [&](NUMBER v) {
      *x = v;
      return BytesOutcome([&] { return p.ParseTree()->GetValue(); });
    };
    for (NUMBER v : kFixed) EXPECT_EQ(evaluated(v), expected(v)) << double(v);
    for (int i = 0; i < 30000; ++i) {
      const NUMBER v = RandomArgument(rng, i);
      ASSERT_EQ(evaluated(v), expected(v)) << double(v);
    }
  }
  TbcParser p;
  p.SetExpression("EXP(X)");
  p.SetX(1);
  EXPECT_EQ(p.Value(), std::numbers::e_v<NUMBER>);
  p.SetX(20000);
  EXPECT_EQ(BytesOutcome([&] { return p.Value(); }), "Floating point overflow in EXP.");
}

}  // namespace
}  // namespace tyrne
