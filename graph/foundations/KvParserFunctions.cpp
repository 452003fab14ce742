// The built-in functions of the formula language. Arithmetic faults raise EMathError with the messages
// of the class library's floating-point errors; values stay IEEE otherwise.
#include <cmath>
#include <limits>

#include "base/Rounding.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {
namespace {

[[noreturn]] void InvalidOp() { throw EMathError("Invalid floating point operation"); }

// A NaN or an infinity from a finite argument is an invalid operation or an overflow.
double Checked(double result, double x) {
  // Here only a finite argument can raise: ArcCos(2) yields NaN and is invalid, Exp(1000) yields
  // infinity and is an overflow, while the sine of infinity returns its NaN.
  if (std::isfinite(result) || !std::isfinite(x)) return result;
  if (std::isnan(result)) InvalidOp();
  throw EMathError("Floating point overflow");
}

// Limits a rounded value to the 32-bit range but keeps it a double: Ceil(2147483646.5) gives
// 2147483647, Ceil(2147483647.5) raises. NaN needs its own test because it fails both comparisons.
double ToInt32(double v) {
  if (std::isnan(v) || v < double(std::numeric_limits<std::int32_t>::min()) ||
      v > double(std::numeric_limits<std::int32_t>::max()))
    InvalidOp();
  return v;
}

double FAbs(double x) { return std::fabs(x); }
double FArcCos(double x) { return Checked(std::acos(x), x); }
double FArcCosh(double x) {
  if (x < 1) InvalidOp();
  // The product equals sqrt(x * x - 1) without squaring x, so 1e200 does not overflow; x = 1 gives
  // log(1) = 0.
  return Checked(std::log(x + (x + 1) * std::sqrt((x - 1) / (x + 1))), x);
}
double FArcSin(double x) { return Checked(std::asin(x), x); }
double FArcSinh(double x) { return Checked(std::log(x + std::sqrt(x * x + 1)), x); }
double FArcTan(double x) { return std::atan(x); }
double FArcTanh(double x) {
  // The limits at 1 and -1 return before Checked, which would report their infinities as overflow.
  // Beyond them the quotient is negative, 3 / -1 for x = 2, and the NaN of its logarithm raises.
  if (x == 1) return std::numeric_limits<double>::infinity();
  if (x == -1) return -std::numeric_limits<double>::infinity();
  return Checked(std::log((1 + x) / (1 - x)) / 2, x);
}
double FCeil(double x) { return ToInt32(std::ceil(x)); }
double FCos(double x) { return Checked(std::cos(x), x); }
double FCosh(double x) { return Checked(std::cosh(x), x); }
double FCotan(double x) {
  const double t = std::tan(x);
  if (t == 0) throw EMathError("Floating point division by zero");
  return Checked(1 / t, x);
}
double FDegToRad(double x) { return x * 0.017453292519943295769; }
double FExp(double x) { return Checked(std::exp(x), x); }
double FFloor(double x) { return ToInt32(std::floor(x)); }
// Truncation goes toward zero, so the fraction keeps the sign: -2.75 gives -0.75.
double FFrac(double x) { return x - std::trunc(x); }
double FInt(double x) { return std::trunc(x); }
double LogChecked(double x, double (*log)(double)) {
  // The negated test catches zero, negatives and NaN; the second lets NaN through to the
  // logarithm. Zero thus raises instead of giving minus infinity.
  if (!(x > 0) && !std::isnan(x)) InvalidOp();
  return log(x);
}
double FLn(double x) { return LogChecked(x, std::log); }
double FLg10(double x) { return LogChecked(x, std::log10); }
double FLg2(double x) { return LogChecked(x, std::log2); }
double FRadToDeg(double x) { return x * 57.295779513082320877; }
double FRound(double x) {
  const std::int64_t r = RoundHalfEven(x);
  if (r == kInvalidInt64 && !std::isnan(x)) InvalidOp();
  if (std::isnan(x)) InvalidOp();
  return double(r);
}
double FSin(double x) { return Checked(std::sin(x), x); }
double FSinh(double x) { return Checked(std::sinh(x), x); }
double FSqrt(double x) { return Checked(std::sqrt(x), x); }
double FSqr(double x) { return Checked(x * x, x); }
double FTan(double x) { return Checked(std::tan(x), x); }
double FTanh(double x) {
  // Past 23 the distance to 1 is about 2e-20, far below the spacing of doubles there, so 1 is the
  // rounded result. NaN fails both tests and reaches std::tanh.
  if (x > 23) return 1;
  if (x < -23) return -1;
  return std::tanh(x);
}

}  // namespace

double KvAdd(double a, double b) { return a + b; }
double KvSubtract(double a, double b) { return a - b; }
double KvMultiply(double a, double b) { return a * b; }
double KvDivide(double a, double b) {
  // 5 / 0 is a division by zero and 0 / 0 is invalid, while NaN / 0 falls through and stays NaN.
  if (b == 0 && !std::isnan(a)) {
    if (a == 0) InvalidOp();
    throw EMathError("Floating point division by zero");
  }
  return a / b;
}
// An integral exponent multiplies (as the class library's Power does through IntPower).
double KvPower(double a, double b) {
  // Infinite exponents fail the limit of 64 and NaN fails the first test, so the cast to int stays
  // in range.
  if (b == std::trunc(b) && std::fabs(b) <= 64) {
    int n = int(std::fabs(b));
    double result = 1, base = a;
    // Squares the base once per bit of n: 3 to the power 5 takes 3, skips 9, then takes 81 for
    // 243. Exponent 0 leaves 1 whatever the base.
    while (n) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return b < 0 ? 1 / result : result;
  }
  return std::pow(a, b);
}
double KvNegate(double a) { return -a; }
double KvIdentity(double a) { return a; }

void RegisterBuiltInFunctions(TKvFunctionsList& list) {
  struct Entry {
    const char* id;
    TKvOnePrmFunction f;
    const char* comment;
  };
  static const Entry kEntries[] = {
      {"Abs", FAbs, "Absolute positive value"},
      {"ArcCos", FArcCos, "Reciprocal of cosine"},
      {"ArcCosh", FArcCosh, "Reciprocal of hyperbolic cosine"},
      {"ArcSin", FArcSin, "Reciprocal of Sine"},
      {"ArcSinh", FArcSinh, "Reciprocal of hyperbolic sine"},
      {"ArcTan", FArcTan, "Reciprocal of tangent"},
      {"ArcTanh", FArcTanh, "Reciprocal of hyperbolic tangent"},
      {"Ceil", FCeil, "The smallest integer greater than or equal to its argument"},
      {"Cos", FCos, "Cosine"},
      {"Cosh", FCosh, "Hyperbolic cosine"},
      {"Cotan", FCotan, "Cotangent"},
      {"DegToRad", FDegToRad, "Convert angle degrees to radiant"},
      {"Exp", FExp, "e (the base of natural logarithms) raised to a power"},
      {"Floor", FFloor, "The largest integer that is not greater than the argument"},
      {"Frac", FFrac, "The fractional part of a real number"},
      {"Int", FInt, "The integer portion of a real number"},
      {"Ln", FLn, "The natural logarithm of a number"},
      {"Lg10", FLg10, "The logarithm base 10 of a number"},
      {"Lg", FLg10, "The logarithm base 10 of a number"},
      {"Lg2", FLg2, "The logarithm base 2 of a number"},
      {"RadToDeg", FRadToDeg, "Convert angle degrees to radiant"},
      {"Round", FRound, "Returns an integer closest in value to the argument"},
      {"Sin", FSin, "Sine"},
      {"Sinh", FSinh, "Hyperbolic sine"},
      {"Sqrt", FSqrt, "Square root"},
      {"Sqr", FSqr, "Square"},
      {"Tan", FTan, "Tangent"},
      {"Tanh", FTanh, "Hyperbolic tangent"},
  };
  // Each row becomes one registered name, so two rows may share a function, as Lg10 and Lg do.
  for (const Entry& e : kEntries) RegisterFunction(QString::fromLatin1(e.id), QString::fromLatin1(e.comment), e.f, list);
}

}  // namespace tyrne
