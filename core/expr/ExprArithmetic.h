#pragma once
// Checked arithmetic of the evaluator. Faults raise EbcParserError instead of giving an infinity or NaN:
// division by zero, an invalid operation on non-NaN operands (infinity minus infinity, logarithm or square
// root of a negative number), overflow of finite operands. NaN operands flow through as missing values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "core/expr/ExprTypes.h"
#include "core/expr/ParserError.h"

namespace tyrne {

// The slow path of CheckResult: r is not finite.
NUMBER CheckNonFinite(NUMBER r, NUMBER x, NUMBER y, const char* op);

// r - r is 0 for a finite r and NaN for an infinity or NaN: a test on the value in its register that
// loads no limit (and compares the difference with itself, not with a loaded 0).
inline bool IsFinite(NUMBER r) {
  const NUMBER d = r - r;
  return d == d;
}

// r computed from x and y (pass y = 0 for one operand).
inline NUMBER CheckResult(NUMBER r, NUMBER x, NUMBER y, const char* op) {
  return IsFinite(r) ? r : CheckNonFinite(r, x, y, op);
}

NUMBER CheckedDivide(NUMBER x, NUMBER y, const char* op);
// x raised to the real power y. A whole exponent from 2 to kMaxWholePower is computed by multiplication
// (WholePower) where that stays in the normal range; anything else by GeneralPower.
NUMBER CheckedPower(NUMBER x, NUMBER y, const char* op);
// x raised to y through the library's pow, with the checks of CheckedPower.
NUMBER GeneralPower(NUMBER x, NUMBER y, const char* op);
constexpr int kMaxWholePower = 64;
// x^n for 2 <= n <= kMaxWholePower, the exact power rounded once (the library's pow is within an ulp of
// it), computed on the significand in integers. NaN when x is not finite or is subnormal, the power could
// leave the normal range, or lies too near halfway between two long doubles to tell (a taken power is
// never NaN). The value comes back in a register: through memory the x87's 80-bit store would stall the
// load that follows it.
NUMBER WholePowerOrNaN(const NUMBER& x, int n);
// The same as a test: false, with r untouched, where WholePowerOrNaN gives NaN.
inline bool WholePower(const NUMBER& x, int n, NUMBER& r) {
  const NUMBER p = WholePowerOrNaN(x, n);
  if (p != p) return false;
  r = p;
  return true;
}
// Whether x * x, rounded once already and never below zero, is the square as a power: finite and not tiny
// (zeros and squares near the range's ends go as any other power).
inline bool IsRoundedSquare(const NUMBER& square) { return square >= 0x1p-16000L && IsFinite(square); }
// x^3 rounded once, as WholePowerOrNaN gives it, computed in registers from x and its square x * x:
// x^2 and x^2 x as exact sums of two long doubles (Dekker's products of 32-bit halves), the cube their
// rounded sum. NaN where |x| lies outside [2^-5000, 2^5000] or the exact cube lies too near halfway between
// two long doubles to tell from the rounded parts.
inline NUMBER CubeOrNaN(NUMBER x, NUMBER square) {
  const NUMBER a = std::fabs(x);
  if (!(a >= 0x1p-5000L && a <= 0x1p5000L)) return std::numeric_limits<NUMBER>::quiet_NaN();
  constexpr NUMBER kSplit = 0x1p32L + 1;
  const NUMBER cx = x * kSplit, xHigh = cx - (cx - x), xLow = x - xHigh;
  const NUMBER squareLow = ((xHigh * xHigh - square) + 2 * xHigh * xLow) + xLow * xLow;
  const NUMBER cs = square * kSplit, sHigh = cs - (cs - square), sLow = square - sHigh;
  const NUMBER cube = square * x;
  const NUMBER cubeLow = (((sHigh * xHigh - cube) + sHigh * xLow) + sLow * xHigh) + sLow * xLow;
  const NUMBER rest = cubeLow + squareLow * x;  // within 2^-63 ulp of the exact rest
  const NUMBER r = cube + rest;
  const NUMBER residual = rest - (r - cube);  // cube + rest - r, exactly
  // A residual 2^-50 larger that rounds to the neighbour: the exact cube may lie on the other side of halfway.
  if (r + residual * (1 + 0x1p-50L) != r) return std::numeric_limits<NUMBER>::quiet_NaN();
  return r;
}
// x^n as CheckedPower gives it for a whole n in [2, kMaxWholePower].
inline NUMBER CheckedWholePower(const NUMBER& x, int n, const char* op) {
  const NUMBER square = x * x;  // taken before the test of n, which it then does not wait for
  if (n == 2 && IsRoundedSquare(square)) return square;
  if (n == 3) {
    const NUMBER cube = CubeOrNaN(x, square);
    if (cube == cube) return cube;
  }
  const NUMBER r = WholePowerOrNaN(x, n);
  return r == r ? r : GeneralPower(x, NUMBER(n), op);
}
// The square root; a negative argument raises an invalid operation.
inline NUMBER CheckedSqrt(NUMBER x, const char* op) {
  if (x < 0) RaiseInvalidOperation(op);
  return std::sqrt(x);
}
// The time from `start` to t (both in days) in units of which a day has `perDay`.
inline NUMBER ElapsedSince(NUMBER t, NUMBER start, NUMBER perDay, const char* op) {
  return CheckResult((t - start) * perDay, t, start, op);
}
inline constexpr NUMBER kLn2 = std::numbers::ln2_v<NUMBER>;

// The steps of the own logarithms: for a significand m in [1, 2) nearest to `base` = 1 + j/128, `inv` is
// 1/base to 9 bits, k = base inv - 1 exactly, and -log(inv) and -log10(inv) are high + low, the high parts
// whole multiples of 2^-49.
struct TLogStep {
  double base, inv, k, lnHigh, lnLow, lgHigh, lgLow;
};
// 2^(j/128) as high + low.
struct TExpStep {
  double high, low;
};
extern const TLogStep kLogSteps[129];
extern const TExpStep kExpSteps[128];

// Whether the x87 rounds to nearest with a 64-bit significand, as the own LN, LOG and EXP assume.
inline bool RoundsToNearestExtended() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0f00) == 0x0300;
#else
  return false;
#endif
}

// The natural (or, `decimal`, base-10) logarithm of x for 2^-1000 <= x < 0.5 and 2 < x < 2^1000: x = 2^e m,
// log x = e log 2 - log(inv) + log1p(r) with r = m inv - 1 = (m - (1 + j/128)) inv + k taken exactly but
// for one rounding, log1p(r) - r by its series to r^9 (|r| < 2^-7.6), the exact whole part (e log 2 and
// -log(inv) on the grid of 2^-49) added last. The terms from r^4 on (below 2^-30 of the result) are taken
// in double arithmetic from x rounded to a double, beside the x87's own chain. Within 0.51 ulp of the true
// value (the library's x87 path comes within 0.9). NaN for any other x and while the x87 does not round to
// nearest in full precision (the caller takes the library then).
inline NUMBER LogOrNaN(NUMBER x, bool decimal) {
  if (!((x >= 0x1p-1000L && x < 0.5L) || (x > 2 && x < 0x1p1000L)) || !RoundsToNearestExtended())
    return std::numeric_limits<NUMBER>::quiet_NaN();
  // e and j of x rounded to a double, which the x87 hands over through memory faster than its own bits: m
  // then lies within 2^-52 of [1, 2), still as near to 1 + j/128 as the steps need.
  const double rounded = double(x);
  std::uint64_t bits;
  std::memcpy(&bits, &rounded, sizeof bits);
  const int e = int(bits >> 52) - 1023;  // x is positive
  const unsigned j = unsigned(((bits >> 44) & 0xff) + 1) >> 1;
  const std::uint64_t scaleBits = std::uint64_t(1023 - e) << 52;
  double scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  const TLogStep& step = kLogSteps[j];
  const NUMBER m = x * scale;                                       // exact
  const NUMBER r = (m - step.base) * step.inv + step.k;  // the difference and the product exact
  // r to about 2^-52, enough for the terms from r^4 on
  const double near = (rounded * scale - step.base) * step.inv + step.k;
  const double near2 = near * near, near4 = near2 * near2;
  const NUMBER r2 = r * r, E = e;
  if (!decimal) {
    constexpr double kLn2High = 0x1.62e42fefa39e0p-1, kLn2Low = 0x1.e6af278ece601p-50;
    const double high = near4 * ((-0x1p-2 + near * 0x1.999999999999ap-3) +
                                 near2 * ((-0x1.5555555555555p-3 + near * 0x1.2492492492492p-3) +
                                          near2 * (-0x1p-3 + near * 0x1.c71c71c71c71cp-4)));
    const NUMBER tail = r2 * (-0x1p-1 + r * 0x1.5555555555555p-2) + high;
    return (E * kLn2High + step.lnHigh) + (r + (tail + (E * kLn2Low + step.lnLow)));
  }
  constexpr double kLg2High = 0x1.34413509f7a00p-2, kLg2Low = -0x1.0cee0ed4ca7e9p-54;
  constexpr double kLgEHigh = 0x1.bcb7b1526e50ep-2, kLgELow = 0x1.95355baaafad3p-57;  // log10(e)
  const double high = near4 * ((-0x1.bcb7b1526e50ep-4 + near * 0x1.63c62775250d8p-4) +
                               near2 * ((-0x1.287a7636f435fp-4 + near * 0x1.fc3fa615105c7p-5) +
                                        near2 * (-0x1.bcb7b1526e50ep-5 + near * 0x1.8b4df2f3f047ep-5)));
  const NUMBER tail = r2 * (-0x1.bcb7b1526e50ep-3 + r * 0x1.287a7636f435fp-3) + high;
  return (E * kLg2High + step.lgHigh) + (r * kLgEHigh + ((r * kLgELow + tail) + (E * kLg2Low + step.lgLow)));
}

// e^x for 2^-67 <= |x| < 700: x = (128 n + j) log(2)/128 + r with r taken exactly but for one rounding
// (|r| <= log(2)/256), e^x = 2^n 2^(j/128) (1 + expm1(r)) with expm1(r) by its series to r^6. Within 0.51
// ulp of the true value. NaN for any other x and while the x87 does not round to nearest in full precision
// (the caller takes the library then); a taken value is finite.
inline NUMBER ExpOrNaN(NUMBER x) {
  const NUMBER a = std::fabs(x);
  if (!(a >= 0x1p-67L && a < 700) || !RoundsToNearestExtended()) return std::numeric_limits<NUMBER>::quiet_NaN();
  constexpr double k128ByLn2 = 0x1.71547652b82fep+7;
  constexpr double kLn2By128High = 0x1.62e42fefa3a00p-8, kLn2By128Low = -0x1.0ca86c3898d00p-56;
  constexpr NUMBER kRound = 0x1.8p63L;  // adding and taking it off rounds to a whole number
  const NUMBER whole = (x * k128ByLn2 + kRound) - kRound;
  const int k = int(double(whole));
  const NUMBER r = (x - whole * kLn2By128High) - whole * kLn2By128Low;  // the first difference exact
  const NUMBER r2 = r * r;
  const NUMBER expm1 = r + r2 * ((0x1p-1 + r * 0x1.5555555555555p-3) +
                                 r2 * ((0x1.5555555555555p-5 + r * 0x1.1111111111111p-7) + r2 * 0x1.6c16c16c16c17p-10));
  const TExpStep& step = kExpSteps[k & 127];
  const NUMBER t = NUMBER(step.high) + step.low;
  const std::uint64_t scaleBits = std::uint64_t((k >> 7) + 1023) << 52;
  double scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  return (step.high + (step.low + t * expm1)) * scale;
}
// e^x; an overflow of a finite x raises.
NUMBER CheckedExp(NUMBER x, const char* op);

// Natural, base-10 and base-2 logarithms: 0 raises division by zero, a negative argument an invalid
// operation.
NUMBER CheckedLn(NUMBER x, const char* op);
NUMBER CheckedLog10(NUMBER x, const char* op);
NUMBER CheckedLog2(NUMBER x, const char* op);

// Truncates toward zero into a 64-bit integer. False for NaN (the caller yields NaN); an infinity or a
// value outside the 64-bit range raises.
bool TruncOperand(NUMBER value, std::int64_t& out, const char* op);
// Integer quotient and remainder of the truncated operands (remainder with the sign of x). A divisor that
// truncates to 0 raises; the smallest 64-bit integer divided by -1 gives 2^63 and remainder 0.
NUMBER IntegerQuotient(NUMBER x, NUMBER y, const char* op);
NUMBER IntegerRemainder(NUMBER x, NUMBER y, const char* op);
// x raised to y truncated toward zero.
NUMBER IntegerPower(NUMBER x, NUMBER y, const char* op);

// The operators of the grammar.
NUMBER OpOr(NUMBER x, NUMBER y);
NUMBER OpAnd(NUMBER x, NUMBER y);
NUMBER OpEqual(NUMBER x, NUMBER y);
NUMBER OpNotEqual(NUMBER x, NUMBER y);
NUMBER OpLess(NUMBER x, NUMBER y);
NUMBER OpLessEqual(NUMBER x, NUMBER y);
NUMBER OpGreater(NUMBER x, NUMBER y);
NUMBER OpGreaterEqual(NUMBER x, NUMBER y);
NUMBER OpAdd(NUMBER x, NUMBER y);
NUMBER OpSubtract(NUMBER x, NUMBER y);
NUMBER OpMultiply(NUMBER x, NUMBER y);
NUMBER OpDivide(NUMBER x, NUMBER y);
NUMBER OpIntQuotient(NUMBER x, NUMBER y);
NUMBER OpPower(NUMBER x, NUMBER y);
NUMBER OpNot(NUMBER x);
NUMBER OpIdentity(NUMBER x);
NUMBER OpNegate(NUMBER x);

}  // namespace tyrne
