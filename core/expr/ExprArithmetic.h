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
// x^n as CheckedPower gives it for a whole n in [2, kMaxWholePower].
inline NUMBER CheckedWholePower(const NUMBER& x, int n, const char* op) {
  const NUMBER square = x * x;  // taken before the test of n, which it then does not wait for
  if (n == 2 && IsRoundedSquare(square)) return square;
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
inline constexpr NUMBER kLg2 = 0.301029995663981195213738894724493027L;  // log10(2)

// scale * log2(x) by the x87's own instruction, which the library's logl and log10l reach after checks of
// their own: the same value for a positive finite x away from 1 (near 1 they keep more digits another
// way), without the library's argument classification and error handling around it. NaN for any other x
// (the caller takes the library then).
inline NUMBER ScaledLog2OrNaN(NUMBER x, NUMBER scale) {
#if defined(__x86_64__) || defined(__i386__)
  if (!((x > 0 && x < 0.5L) || (x > 2 && x <= std::numeric_limits<NUMBER>::max()))) return std::numeric_limits<NUMBER>::quiet_NaN();
  NUMBER r;
  asm("fyl2x" : "=t"(r) : "0"(x), "u"(scale) : "st(1)");
  return r;
#else
  (void)x, (void)scale;
  return std::numeric_limits<NUMBER>::quiet_NaN();
#endif
}

// e^x as the library's expl computes it, bit for bit, for 2^-67 <= |x| < 700 while the x87 rounds to
// nearest: the same steps (x log2(e) rounded to the nearest whole n, the fraction x log2(e) - n computed
// exactly from log2(e) split in two, 2^fraction by f2xm1 plus 1) with frndint replaced by the rounding of
// an addition and fscale by a multiplication with 2^n as a double, both exact here. About half the
// library's time, without its wrapper and argument classification. NaN for any other x (the caller takes
// the library then); a taken value is finite.
inline NUMBER ExpOrNaN(NUMBER x) {
#if defined(__x86_64__) || defined(__i386__)
  const NUMBER a = std::fabs(x);
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  if (!(a >= 0x1p-67L && a < 700) || (control & 0x0c00)) return std::numeric_limits<NUMBER>::quiet_NaN();
  constexpr NUMBER kLog2e = 0xb.8aa3b295c17f0bcp-3L;  // as fldl2e gives it
  constexpr NUMBER kLog2eHigh = 0x1.7154p0L, kLog2eLow = 0xe.ca5705fc2eefa2p-21L;
  constexpr NUMBER kRound = 0x1.8p63L;  // adding and taking it off rounds to a whole number
  const NUMBER n = (x * kLog2e + kRound) - kRound, whole = (x + kRound) - kRound;
  NUMBER f = ((whole * kLog2eHigh - n) + (x - whole) * kLog2eHigh) + kLog2eLow * x;
  asm("f2xm1" : "+t"(f));
  const std::uint64_t scaleBits = std::uint64_t(int(double(n)) + 1023) << 52;
  double scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  return (f + 1) * scale;
#else
  (void)x;
  return std::numeric_limits<NUMBER>::quiet_NaN();
#endif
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
