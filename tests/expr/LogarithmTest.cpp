// The evaluator's logarithms against the true value (libquadmath) and the library's logl and log10l over
// the whole range of positive long doubles (near 1, at the bounds of the direct path and of its steps,
// subnormal and huge): within half an ulp and a little, and never less exact than the library; the
// evaluator's errors at zero and below; the same through an evaluation, of a variable and of a computed
// value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"
#include "tests/expr/TrueValue.h"

namespace tyrne {
namespace {

struct TLogarithm {
  const char* name;
  NUMBER (*checked)(NUMBER, const char*);
  NUMBER (*library)(NUMBER);
  __float128 (*truth)(__float128);
};
const TLogarithm kLogarithms[] = {
    {"LN", CheckedLn, [](NUMBER x) { return std::log(x); }, logq},
    {"LOG", CheckedLog10, [](NUMBER x) { return std::log10(x); }, log10q},
};

std::string LogarithmError(const TLogarithm& f, NUMBER x) {
  try {
    f.checked(x, f.name);
    return {};
  } catch (const EbcParserError& e) {
    return e.Message().toStdString();
  }
}

TEST(Logarithms, WithinHalfAnUlpAndNeverLessExactThanTheLibrary) {
  std::mt19937_64 rng(41);
  std::uniform_real_distribution<long double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-16440, 16383), moderate(-1100, 1100);
  const NUMBER fixed[] = {0.5L, 2, std::nextafter(0.5L, 0.0L), std::nextafter(2.0L, 3.0L), 1, 10, 1e-4930L,
                          std::numeric_limits<NUMBER>::denorm_min(), std::numeric_limits<NUMBER>::min(),
                          std::numeric_limits<NUMBER>::max(), 0.999L, 0x1p-1000L, std::nextafter(0x1p-1000L, 0.0L),
                          0x1p1000L, std::nextafter(0x1p1000L, 0.0L), std::nextafter(4.0L, 0.0L),
                          std::nextafter(0x1p100L, 0.0L), std::nextafter(0x1p-100L, 0.0L), 1e300L, 1e-300L};
  for (const TLogarithm& f : kLogarithms) {
    SCOPED_TRACE(f.name);
    double worst = 0;
    int exact = 0, libraryExact = 0, count = 0;
    const auto check = [&](NUMBER x) {
      const NUMBER got = f.checked(x, f.name), library = f.library(x);
      const __float128 truth = f.truth(__float128(x));
      const double own = UlpsFrom(got, truth), theirs = UlpsFrom(library, truth);
      worst = std::max(worst, own);
      if ((x > 1e-300L && x < 0.5L) || (x > 2 && x < 1e300L)) {
        ++count;
        exact += own <= 0.5;
        libraryExact += theirs <= 0.5;
      }
      return own <= std::max(0.51, theirs);
    };
    for (NUMBER x : fixed) EXPECT_TRUE(check(x)) << double(x);
    EXPECT_EQ(f.checked(std::numeric_limits<NUMBER>::infinity(), f.name), std::numeric_limits<NUMBER>::infinity());
    for (int i = 0; i < 200000; ++i) {
      NUMBER x = 0;
      switch (i % 5) {
        case 0: x = std::ldexp(1 + unit(rng), exponent(rng)); break;  // anywhere
        case 1: x = 0.25L + unit(rng) * 2; break;                       // around the direct path's bounds
        case 2: x = 1 + (unit(rng) - 0.5L) * 1e-6L; break;              // near 1
        case 3: {                                                        // at the edges of the steps
          const NUMBER edge = 1 + (int(rng() % 129) + 0.5L) / 128;
          x = std::ldexp(std::min(edge + (unit(rng) - 0.5L) * 0x1p-40L, std::nextafter(2.0L, 0.0L)), moderate(rng));
          break;
        }
        default: x = 1 + unit(rng) * 1e6L; break;  // readings
      }
      ASSERT_TRUE(check(x)) << f.name << "(" << double(x) << ")";
    }
    // Over the magnitudes of readings away from 1, rounded right nearly always, where the library's x87 path
    // misses often.
    EXPECT_GT(exact, count - count / 500);
    EXPECT_LT(libraryExact, exact);
    RecordProperty(std::string(f.name) + "_worst_ulps", std::to_string(worst));
    EXPECT_TRUE(std::isnan(f.checked(std::numeric_limits<NUMBER>::quiet_NaN(), f.name)));
  }
}

// LN(X) and LN(+X) (the function of a variable's cell and of a computed value) as an evaluation gives them:
// the function's value bit for bit, or its own error.
TEST(Logarithms, ThroughAnEvaluationAsTheFunctionGivesThem) {
  std::mt19937_64 rng(43);
  std::uniform_real_distribution<long double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-16440, 16383);
  const NUMBER fixed[] = {0.5L, 2, std::nextafter(0.5L, 0.0L), std::nextafter(2.0L, 3.0L), 1, 0, -0.0L, -3,
                          std::numeric_limits<NUMBER>::denorm_min(), std::numeric_limits<NUMBER>::max(),
                          std::numeric_limits<NUMBER>::infinity(), -std::numeric_limits<NUMBER>::infinity()};
  for (const TLogarithm& f : kLogarithms) {
    for (const char* form : {"(X)", "(+X)"}) {
      const QString text = QString::fromLatin1(f.name) + QString::fromLatin1(form);
      SCOPED_TRACE(text.toStdString());
      TbcParser p;
      NUMBER* x = p.VariableCell(QStringLiteral("X"));
      p.SetExpression(text);
      const auto evaluated = [&](NUMBER v) -> std::string {
        *x = v;
        try {
          const NUMBER r = p.Value();
          return std::isnan(r) ? "NaN" : std::string(reinterpret_cast<const char*>(&r), 10);
        } catch (const EbcParserError& e) {
          return e.Message().toStdString();
        }
      };
      const auto expected = [&](NUMBER v) -> std::string {
        const std::string error = LogarithmError(f, v);
        if (!error.empty()) return error;
        const NUMBER r = f.checked(v, f.name);
        return std::isnan(r) ? "NaN" : std::string(reinterpret_cast<const char*>(&r), 10);
      };
      for (NUMBER v : fixed) EXPECT_EQ(evaluated(v), expected(v)) << double(v);
      EXPECT_EQ(evaluated(std::numeric_limits<NUMBER>::quiet_NaN()), "NaN");
      for (int i = 0; i < 40000; ++i) {
        const NUMBER v = i % 2 ? std::ldexp(1 + unit(rng), exponent(rng)) : 0.25L + unit(rng) * 2;
        ASSERT_EQ(evaluated(v), expected(v)) << double(v);
      }
    }
  }
}

TEST(Logarithms, ZeroAndNegativeArgumentsRaise) {
  for (const TLogarithm& f : kLogarithms) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(LogarithmError(f, 0), LogarithmError(f, -0.0L));
    EXPECT_NE(LogarithmError(f, 0).find("zero"), std::string::npos) << LogarithmError(f, 0);
    EXPECT_NE(LogarithmError(f, -1), LogarithmError(f, 0));
    EXPECT_FALSE(LogarithmError(f, -1e-4000L).empty());
    EXPECT_FALSE(LogarithmError(f, -std::numeric_limits<NUMBER>::infinity()).empty());
  }
}

}  // namespace
}  // namespace tyrne
