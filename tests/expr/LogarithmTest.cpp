// The evaluator's logarithms against the library's logl and log10l: the same value bit for bit over the
// whole range of positive long doubles (near 1, at the bounds of the direct path, subnormal and huge),
// and the evaluator's errors at zero and below; the same through an evaluation, of a variable and of a
// computed value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"

namespace tyrne {
namespace {

struct TLogarithm {
  const char* name;
  NUMBER (*checked)(NUMBER, const char*);
  NUMBER (*library)(NUMBER);
};
const TLogarithm kLogarithms[] = {
    {"LN", CheckedLn, [](NUMBER x) { return std::log(x); }},
    {"LOG", CheckedLog10, [](NUMBER x) { return std::log10(x); }},
};

std::string LogarithmError(const TLogarithm& f, NUMBER x) {
  try {
    f.checked(x, f.name);
    return {};
  } catch (const EbcParserError& e) {
    return e.Message().toStdString();
  }
}

TEST(Logarithms, AsTheLibraryGivesThemBitForBit) {
  std::mt19937_64 rng(41);
  std::uniform_real_distribution<long double> unit(0, 1);
  std::uniform_int_distribution<int> exponent(-16440, 16383);
  const NUMBER fixed[] = {0.5L, 2, std::nextafter(0.5L, 0.0L), std::nextafter(2.0L, 3.0L), 1, 10, 1e-4930L,
                          std::numeric_limits<NUMBER>::denorm_min(), std::numeric_limits<NUMBER>::min(),
                          std::numeric_limits<NUMBER>::max(), std::numeric_limits<NUMBER>::infinity(), 0.999L};
  for (const TLogarithm& f : kLogarithms) {
    SCOPED_TRACE(f.name);
    for (NUMBER x : fixed) EXPECT_EQ(f.checked(x, f.name), f.library(x)) << double(x);
    for (int i = 0; i < 200000; ++i) {
      NUMBER x = 0;
      switch (i % 4) {
        case 0: x = std::ldexp(1 + unit(rng), exponent(rng)); break;  // anywhere
        case 1: x = 0.25L + unit(rng) * 2; break;                       // around the direct path's bounds
        case 2: x = 1 + (unit(rng) - 0.5L) * 1e-6L; break;              // near 1
        default: x = 1 + unit(rng) * 1e6L; break;                       // readings
      }
      const NUMBER got = f.checked(x, f.name), want = f.library(x);
      ASSERT_EQ(got, want) << f.name << "(" << double(x) << ")";
    }
    EXPECT_TRUE(std::isnan(f.checked(std::numeric_limits<NUMBER>::quiet_NaN(), f.name)));
  }
}

// LN(X) and LN(+X) (the function of a variable's cell and of a computed value) as an evaluation gives them:
// the library's value bit for bit, or the function's own error.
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
        const NUMBER r = f.library(v);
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
