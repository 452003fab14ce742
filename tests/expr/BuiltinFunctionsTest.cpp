// The built-in functions, the arithmetic faults that raise, NaN as a missing value, and the integer
// operations at the edges of the 64-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/expr/BcParser.h"
#include "tests/expr/ExprTestSupport.h"

namespace tyrne {
namespace {

using test::ErrorOf;
using test::Eval;

// One row of kFunctionValues. The tolerance also picks the comparison: 0 compares all bits of the
// long double, anything else compares after narrowing both sides to double.
struct FunctionCase {
  const char* expression;
  NUMBER value;
  NUMBER tolerance;  // 0: exact
};

// Literals that a double cannot hold exactly carry the L suffix, or the expected value would be
// rounded before the comparison. The integer functions drop the fraction of an operand toward zero
// first: MOD(5.5,3) is 5 mod 3 = 2, and INTPOW(2,-3.9) is 2^-3 = 0.125. The remainder takes the
// sign of the dividend, so MOD(-7,3) is -1 and MOD(7,-3) is 1.
const FunctionCase kFunctionValues[] = {
    {"ABS(-2.5)", 2.5, 0},
    {"ATAN(1)*4", 3.14159265358979323846L, 1e-18L},
    {"CEIL(-1.5)", -1, 0},
    {"CEIL(2)", 2, 0},
    {"CEIL(2.1)", 3, 0},
    {"CEIL(1E30)", 1e30L, 0},  // a float, no integer overflow
    {"COS(0)", 1, 0},
    {"COSH(0)", 1, 0},
    {"COSH(1)", 1.54308063481524377848L, 1e-18L},
    {"COTAN(1)", 0.642092615934330703006L, 1e-18L},
    {"EXP(0)", 1, 0},
    {"EXP(1)", 2.71828182845904523536L, 1e-18L},
    {"FLOOR(-1.5)", -2, 0},
    {"FLOOR(1.5)", 1, 0},
    {"FLOOR(-2)", -2, 0},
    {"IF(1,2,3)", 2, 0},
    {"IF(0,2,3)", 3, 0},
    {"IF(-0.5,2,3)", 2, 0},
    {"INTPOW(2,3)", 8, 0},
    {"INTPOW(2,3.4)", 8, 0},
    {"INTPOW(2,-3.9)", 0.125, 0},
    {"INTPOW(-2,3)", -8, 0},
    {"INTPOW(5,0)", 1, 0},
    {"INTPOW(1.5,2)", 2.25, 0},
    {"LN(1)", 0, 0},
    {"LOG(1000)", 3, 1e-18L},
    {"LOGN(2,8)", 3, 0},
    {"LOGN(10,100)", 2, 1e-18L},
    {"MAX(1,2)", 2, 0},
    {"MIN(1,2)", 1, 0},
    {"MOD(5,3)", 2, 0},
    {"MOD(5.5,3)", 2, 0},
    {"MOD(-7,3)", -1, 0},
    {"MOD(7,-3)", 1, 0},
    {"POW(-8,3)", -512, 0},
    {"POW(2,0.5)", 1.41421356237309504880L, 1e-18L},
    {"POW(0,0)", 1, 0},
    {"2^0.5", 1.41421356237309504880L, 1e-18L},
    {"SIGN(0)", 0, 0},
    {"SIGN(-3)", -1, 0},
    {"SIGN(0.1)", 1, 0},
    {"SIN(0)", 0, 0},
    {"SINH(0)", 0, 0},
    {"SQR(-3)", 9, 0},
    {"SQRT(16)", 4, 0},
    {"TAN(0)", 0, 0},
    {"TRUNC(-2.7)", -2, 0},
    {"TRUNC(2.7)", 2, 0},
    {"TRUNC(1E30)", 1e30L, 0},
    {"MOSE(25,0,0,0)", 20.9L, 1e-18L},
    {"NERPO2(0,700,0.21)", 0.21L, 1e-18L},
    {"NEREMF(0.21,0.21,700)", 0, 0},
    {"NEREMF(1,10,0)", -4.96e-5L * 273.15L, 1e-18L},
};

TEST(BuiltinFunctions, Values) {
  for (const FunctionCase& c : kFunctionValues) {
    // Constant expressions can be folded at parse or computed at evaluation; both ways must give
    // the same value.
    for (bool optimization : {true, false}) {
      const NUMBER v = Eval(c.expression, optimization);
      // EXPECT_EQ on NUMBER keeps extended precision, while EXPECT_NEAR takes doubles, hence the
      // casts below.
      if (c.tolerance == 0) EXPECT_EQ(v, c.value) << c.expression;
      else EXPECT_NEAR(double(v), double(c.value), double(c.tolerance)) << c.expression;
    }
  }
}

TEST(BuiltinFunctions, NernstEquationsAreInverse) {
  // NERPO2 recovers the pO2 from which NEREMF computed the cell voltage (to the rounding of the constants).
  for (const char* pO2 : {"1E-5", "0.01", "1"}) {
    // The voltage stays an expression and is nested in the NERPO2 call as text, so no decimal
    // printing rounds it in between.
    const QString emf = QString("NEREMF(0.21,%1,700)").arg(pO2);
    const NUMBER back = Eval(QString("NERPO2(%1,700,0.21)").arg(emf));
    const NUMBER expected = Eval(pO2);
    // The ratio is compared, not the difference, so that one relative tolerance of 0.2% suits 1E-5
    // as well as 1.
    EXPECT_NEAR(double(back / expected), 1.0, 2e-3) << pO2;
  }
}

TEST(BuiltinFunctions, RandomNumbersStayInRange) {
  for (int i = 0; i < 50; ++i) {
    const NUMBER r = Eval("RANDOM(5)", false);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 5);
    // The argument's fraction is dropped, so the draws are whole numbers from 0 to 9 and 10 itself
    // must not appear.
    const NUMBER n = Eval("RND(10.9)", false);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 10);
    EXPECT_EQ(n, std::trunc(n));
  }
}

TEST(BuiltinFunctions, FoldedRandomIsComputedOnceAtParse) {
  TbcParser p;
  // The range is wide so that a second draw would hardly ever repeat the first; equal values then
  // show that the call was replaced by its result.
  p.SetExpression("RANDOM(1000000)");
  const NUMBER first = p.Value();
  EXPECT_EQ(p.Value(), first);
}

TEST(BuiltinFunctions, ElapsedTimeFromTheSharedStartTime) {
  // Times are in days, so half a day after the start is 12 hours and one day is 1440 minutes. The
  // value is exact in binary, which lets ESec(S) be compared with exactly 0.
  const double start = 45000.25;
  TbcParser::SetMeasurementStartTime(start);
  TbcParser other;
  EXPECT_EQ(other.MeasurementStartTime(), start);  // one value for all evaluators
  TbcParser p;
  p.CreateVar("S", start);
  p.SetExpression("EHour(S+0.5)");
  EXPECT_NEAR(double(p.Value()), 12, 1e-9);
  p.SetExpression("ESec(S)");
  EXPECT_EQ(p.Value(), 0);
  p.SetExpression("emin(S+1)");
  EXPECT_NEAR(double(p.Value()), 1440, 1e-7);
  // The start time is static and outlives this test's evaluators, so it is set to 0 for the tests
  // that follow.
  TbcParser::SetMeasurementStartTime(0);
}

TEST(BuiltinFunctions, LaboratoryFailuresAreTheValueMinus1000) {
  // These functions report an unusable input through their result instead of raising, so a caller
  // has to compare with -1000. Several inputs lie just beyond a limit, such as a reference
  // temperature of 101 or -100.5 where 100 and -100 are accepted.
  const char* failures[] = {"TCK(0.001,101)", "TCK(0.001,-100.5)", "TCS(0.001,-150)", "TCK(0.06,25)",
                            "TCS(-0.001,25)", "VDP(10,-10)", "VDP(0,5)", "VDP(1,1E8)", "TT2(100)",
                            "TT2(2985.9)",    "TT2(32600.1)"};
  for (const char* f : failures) EXPECT_EQ(Eval(f), -1000) << f;
  EXPECT_GT(Eval("TCK(0.001,100)"), 100);  // the bounds are included
  EXPECT_GT(Eval("TCK(0.001,-100)"), -100);
  // The first argument is in volts and the second is the reference temperature in °C. The 4.096 mV
  // gains the 1.000 mV that type K gives at 25 °C, and 5.096 mV corresponds to about 124.3 °C.
  EXPECT_NEAR(double(Eval("TCK(0.004096,25)")), 124.3, 0.1);
  // NIST ITS-90 tables (Monograph 175): type K 41.276 mV and type S 9.587 mV at 1000 °C.
  EXPECT_NEAR(double(Eval("TCK(0.041276,0)")), 1000, 0.07);
  EXPECT_NEAR(double(Eval("TCS(0.009587,0)")), 1000, 0.15);
  EXPECT_NEAR(double(Eval("TCS(0.009444,25)")), 1000, 0.3);  // less the 0.143 mV of S at 25 °C
  // With two equal resistances of 1 the van der Pauw formula reduces to pi/ln 2 = 4.5324.
  EXPECT_NEAR(double(Eval("VDP(1,1)")), 4.5324, 1e-4);
  EXPECT_NEAR(double(Eval("TT2(10000)")), 25.0, 0.05);
  EXPECT_NEAR(double(Eval("TPP(25)")), -5.02e-6, 0.01e-6);
}

// The whole message is compared, including the operator or function named at its end. In the table
// below, 5%0.5 is a division by zero because the divisor truncates to 0, and a logarithm of 0 is
// told apart from one of a negative number.
struct FaultCase {
  const char* expression;
  const char* message;
};

// Arithmetic faults raise instead of giving an infinity or NaN, with and without folding.
const FaultCase kFaults[] = {
    {"1/0", "Floating point division by zero in /."},
    {"0/0", "Floating point division by zero in /."},
    {"5%0", "Floating point division by zero in %."},
    {"5%0.5", "Floating point division by zero in %."},
    {"MOD(5,0)", "Floating point division by zero in MOD."},
    {"LN(0)", "Floating point division by zero in LN."},
    {"LN(-1)", "Invalid floating point operation in LN."},
    {"LOG(0)", "Floating point division by zero in LOG."},
    {"LOG(-1)", "Invalid floating point operation in LOG."},
    {"LOGN(1,5)", "Floating point division by zero in LOGN."},
    {"LOGN(2,-8)", "Invalid floating point operation in LOGN."},
    {"SQRT(-1)", "Invalid floating point operation in SQRT."},
    {"(-8)^(1/3)", "Invalid floating point operation in ^."},
    {"POW(-8,0.5)", "Invalid floating point operation in POW."},
    {"0^-1", "Floating point division by zero in ^."},
    {"COTAN(0)", "Floating point division by zero in COTAN."},
    {"EXP(100000)", "Floating point overflow in EXP."},
    {"COSH(100000)", "Floating point overflow in COSH."},
    {"SINH(-100000)", "Floating point overflow in SINH."},
    {"10^5000", "Floating point overflow in ^."},
    {"1E4000*1E4000", "Floating point overflow in *."},
    {"1E4932+1E4932", "Floating point overflow in +."},
    {"SQR(1E3000)", "Floating point overflow in SQR."},
    {"INTPOW(10,5000)", "Floating point overflow in INTPOW."},
    {"INTPOW(10,-5000)", "Floating point overflow in INTPOW."},
    {"INTPOW(0,-1)", "Floating point division by zero in INTPOW."},
    {"MOSE(-273.15,0,0,0)", "Floating point division by zero in MOSE."},
    {"NERPO2(1,-273.15,0.21)", "Floating point division by zero in NERPO2."},
    {"NEREMF(0,1,25)", "Floating point division by zero in NEREMF."},
    {"IF(0,LN(-1),3)", "Invalid floating point operation in LN."},  // every argument is evaluated
    {"IF(1,2,1/0)", "Floating point division by zero in /."},
    {"TPP(-365.0826573170825)", "Floating point overflow in TPP."},  // a pole of the formula
};

TEST(ArithmeticFaults, RaiseWithAndWithoutFolding) {
  for (const FaultCase& c : kFaults) {
    for (bool optimization : {true, false}) {
      const auto e = ErrorOf(c.expression, optimization);
      // ErrorOf returns an empty optional when the expression evaluates, so the test must stop
      // here before e is dereferenced.
      ASSERT_TRUE(e) << c.expression;
      EXPECT_EQ(e->Message(), c.message) << c.expression;
    }
  }
}

TEST(ArithmeticFaults, FaultInAVariablePartRaisesAtEvaluation) {
  TbcParser p;
  p.SetExpression("1/X");
  // X has not been set and reads as 0. The fault leaves the evaluator usable: after SetX the same
  // expression gives 0.25 without being set again.
  EXPECT_THROW(p.Value(), EbcParserError);
  p.SetX(4);
  EXPECT_EQ(p.Value(), 0.25);
}

TEST(MissingValues, NaNFlowsThroughWithoutRaising) {
  TbcParser p;
  // Set once, X keeps its NaN through every SetExpression below. A NaN operand takes precedence
  // over a fault, so X/0 gives NaN where 1/0 raises.
  p.SetX(std::numeric_limits<NUMBER>::quiet_NaN());
  for (const char* e : {"X+1", "X*0", "X/0", "0/X", "SQRT(X)", "LN(X)", "X^2", "MOD(X,2)", "X%2", "5%X",
                        "INTPOW(2,X)", "EXP(X)", "SIN(X)", "FLOOR(X)", "CEIL(X)", "TRUNC(X)"}) {
    p.SetExpression(e);
    EXPECT_TRUE(std::isnan(p.Value())) << e;
  }
  struct Case {
    const char* e;
    NUMBER v;
  };
  // Comparisons follow IEEE rules, so a NaN is not even equal to itself, while the logical
  // operators treat it as true. A zero exponent gives 1 for any base, as C's pow does.
  const Case defined[] = {{"IF(X,1,2)", 1},  // a NaN condition counts as not 0
                          {"X=X", 0},   {"X<>X", 1}, {"X<1", 0}, {"!X", 0}, {"X|0", 1},
                          {"POW(X,0)", 1}, {"X^0", 1}, {"TCK(X,25)", -1000}, {"TT2(X)", -1000}, {"VDP(X,1)", -1000}};
  for (const Case& c : defined) {
    p.SetExpression(c.e);
    EXPECT_EQ(p.Value(), c.v) << c.e;
  }
}

// A NaN that arises from operands that are not NaN raises, unlike one that was passed in.
TEST(MissingValues, InfinityMinusInfinityIsAnInvalidOperation) {
  TbcParser p;
  p.SetX(std::numeric_limits<NUMBER>::infinity());
  p.SetExpression("X+1");
  EXPECT_TRUE(std::isinf(p.Value()));  // an infinite operand is no overflow
  p.SetExpression("X-X");
  EXPECT_THROW(p.Value(), EbcParserError);
  p.SetExpression("COS(X)");
  EXPECT_THROW(p.Value(), EbcParserError);
}

// In these cases "%" is the integer quotient and MOD the remainder. For example,
// (-9223372036854775807.5)%2 first truncates to -9223372036854775807, and half of that truncates
// toward zero to -4611686018427387903.
struct IntegerCase {
  const char* expression;
  NUMBER value;
};

// Integer operations truncate to 64 bits; the one quotient that does not fit (-2^63 / -1) is exact as a
// NUMBER and never traps.
const IntegerCase kIntegerEdges[] = {
    {"(-9223372036854775808)%(-1)", 9223372036854775808.0L},
    {"MOD(-9223372036854775808,-1)", 0},
    {"9223372036854775807%1", 9223372036854775807.0L},
    {"MOD(9223372036854775807,10)", 7},
    {"(-9223372036854775807.5)%2", -4611686018427387903.0L},
    {"INTPOW(1,9000000000000000000)", 1},
    {"INTPOW(-1,9000000000000000001)", -1},
    {"INTPOW(0.5,9000000000000000000)", 0},
};

TEST(IntegerRange, EdgesOfThe64BitRange) {
  for (const IntegerCase& c : kIntegerEdges) {
    EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  }
  // A huge exponent is computed by squaring, with the result of the real power.
  const NUMBER big = Eval("INTPOW(1.0000001,100000000)");
  // Squaring loses about n ulps, like any power of a rounded base.
  EXPECT_NEAR(double(big / std::pow(1.0000001L, 100000000.0L)), 1.0, 1e-11);
}

TEST(IntegerRange, OperandsOutsideTheRangeRaise) {
  // The range is not symmetric: 9223372036854775808 is 2^63, one above the largest value, though
  // its negative is accepted. Either operand can be the one that fails.
  for (const char* e : {"9.3E18%2", "2%1E19", "MOD(1E19,3)", "MOD(3,-1E19)", "INTPOW(2,1E30)", "9223372036854775808%1"}) {
    const auto err = ErrorOf(e);
    ASSERT_TRUE(err) << e;
    // Only the start is compared because the message ends with the operator or function, which
    // differs between the cases.
    EXPECT_TRUE(err->Message().startsWith("Operand outside the 64-bit integer range in ")) << e;
  }
  TbcParser p;
  p.SetX(std::numeric_limits<NUMBER>::infinity());
  p.SetExpression("X%2");
  // An infinite operand has no 64-bit value and raises, whereas a NaN in X%2 gives NaN.
  EXPECT_THROW(p.Value(), EbcParserError);
}

}  // namespace
}  // namespace tyrne
