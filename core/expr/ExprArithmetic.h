#pragma once
// Checked arithmetic of the evaluator. Faults raise EbcParserError instead of giving an infinity or NaN:
// division by zero, an invalid operation on non-NaN operands (infinity minus infinity, logarithm or square
// root of a negative number), overflow of finite operands. NaN operands flow through as missing values.
#include <cmath>
#include <cstdint>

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

namespace whole_power {

// Powers within these bounds keep every partial product and its rounding error normal.
constexpr NUMBER kMin = 0x1p-16000L;
constexpr NUMBER kMax = 0x1p16000L;

struct TSplit {
  NUMBER high, low;
};
// Halves of 32 bits of a 64-bit significand, whose products are exact (2^32 + 1 splits).
inline TSplit Split(NUMBER a) {
  const NUMBER t = 4294967297.0L * a;
  const NUMBER high = t - (t - a);
  return {high, a - high};
}
// The pair (h, l), h + l with |l| below an ulp of h, squared.
inline void Square(NUMBER& h, NUMBER& l) {
  const TSplit a = Split(h);
  const NUMBER p = h * h;
  const NUMBER e = ((a.high * a.high - p) + 2 * a.high * a.low) + a.low * a.low + 2 * h * l;
  h = p + e;
  l = e - (h - p);
}
// The pair (h, l) times b, whose halves are `bs`.
inline void Multiply(NUMBER& h, NUMBER& l, NUMBER b, const TSplit& bs) {
  const TSplit a = Split(h);
  const NUMBER p = h * b;
  const NUMBER e = ((a.high * bs.high - p) + a.high * bs.low + a.low * bs.high) + a.low * bs.low + l * b;
  h = p + e;
  l = e - (h - p);
}
inline bool InRange(NUMBER v) {
  const NUMBER magnitude = std::fabs(v);
  return magnitude >= kMin && magnitude <= kMax;  // false for NaN
}

}  // namespace whole_power

// x^n for 2 <= n <= kMaxWholePower by repeated squaring carried with twice the long-double precision, so
// the result is the exact power rounded once (the library's pow is within an ulp of it). False, with r
// untouched, when x is not finite or zero, or the power could leave the normal range. Every partial power
// lies between x and the result, so checking both bounds the steps: one that overflows or underflows
// leaves a result outside the range, or NaN.
inline bool WholePower(NUMBER x, int n, NUMBER& r) {
  namespace w = whole_power;
  if (n < 2 || n > kMaxWholePower || !w::InRange(x)) return false;
  NUMBER h = x, l = 0;
  if (n == 2) {
    h = x * x;  // one rounding already
  } else {
    const w::TSplit xs = w::Split(x);
    for (int bit = 30 - __builtin_clz(unsigned(n)); bit >= 0; --bit) {  // below the highest set bit
      w::Square(h, l);
      if ((n >> bit) & 1) w::Multiply(h, l, x, xs);
    }
    h += l;
  }
  if (!w::InRange(h)) return false;
  r = h;
  return true;
}
// x^n as CheckedPower gives it for a whole n in [2, kMaxWholePower].
inline NUMBER CheckedWholePower(NUMBER x, int n, const char* op) {
  NUMBER r;
  return WholePower(x, n, r) ? r : GeneralPower(x, NUMBER(n), op);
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
// Natural and base-2 logarithms: 0 raises division by zero, a negative argument an invalid operation.
NUMBER CheckedLn(NUMBER x, const char* op);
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
