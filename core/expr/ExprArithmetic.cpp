#include "core/expr/ExprArithmetic.h"

#include <cstring>
#include <limits>
#include <numbers>

#include "base/Rounding.h"
#include "core/expr/ParserError.h"

namespace tyrne {
namespace {

constexpr NUMBER kTwoPow63 = 9223372036854775808.0L;
// Up to this exponent INTPOW multiplies one factor at a time; above it squares (same cost bound).
constexpr std::int64_t kPlainMultiplications = 64;

}  // namespace

NUMBER CheckNonFinite(NUMBER r, NUMBER x, NUMBER y, const char* op) {
  if (std::isnan(r)) {
    if (!std::isnan(x) && !std::isnan(y)) RaiseInvalidOperation(op);
  } else if (std::isfinite(x) && std::isfinite(y)) {
    RaiseOverflow(op);
  }
  return r;
}

NUMBER CheckedDivide(NUMBER x, NUMBER y, const char* op) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<NUMBER>::quiet_NaN();
  if (y == 0) RaiseDivisionByZero(op);
  return CheckResult(x / y, x, y, op);
}

namespace {

}  // namespace

namespace {

using TUint128 = unsigned __int128;

// Powers whose binary exponent stays within this bound are normal long doubles with room to spare.
constexpr int kWholePowerExponent = 16000;

inline std::uint64_t High(TUint128 v) { return std::uint64_t(v >> 64); }
inline std::uint64_t Low(TUint128 v) { return std::uint64_t(v); }

// A 128-bit significand in [2^127, 2^128) with its exponent (the value is a * 2^(exponent - 127)) and a
// bound of how far it lies below the exact value, in units of its last bit: every step truncates.
struct TWide {
  TUint128 a;
  int exponent;
  std::uint64_t below;
};

// The top 128 bits of the 256-bit limbs r3..r1 (r0 only ever adds below them), normalised; true where
// bits of r1 are left out.
inline bool TakeTop(TWide& w, std::uint64_t r3, std::uint64_t r2, std::uint64_t r1, int exponent) {
  if (r3 >> 63) {
    w.a = (TUint128(r3) << 64) | r2;
    w.exponent = exponent + 1;
    return r1 != 0;
  }
  w.a = (TUint128((r3 << 1) | (r2 >> 63)) << 64) | ((r2 << 1) | (r1 >> 63));
  w.exponent = exponent;
  return (r1 << 1) != 0;
}

// A step that leaves out no bits adds no error of its own, so a power that fits 128 bits stays exact.
inline void SquareWide(TWide& w) {
  const std::uint64_t a1 = High(w.a), a0 = Low(w.a);
  const TUint128 hh = TUint128(a1) * a1, mid = TUint128(a1) * a0, ll = TUint128(a0) * a0;
  const TUint128 s1 = TUint128(High(ll)) + Low(mid) + Low(mid);
  const TUint128 s2 = TUint128(Low(hh)) + High(mid) + High(mid) + High(s1);
  const bool cut = TakeTop(w, High(hh) + High(s2), Low(s2), Low(s1), 2 * w.exponent) || Low(ll) != 0;
  w.below = 4 * w.below + (cut ? 3 : 0);
}

inline void MultiplyWide(TWide& w, std::uint64_t m, int e) {
  const TUint128 p1 = TUint128(High(w.a)) * m, p0 = TUint128(Low(w.a)) * m;
  const TUint128 s = TUint128(High(p0)) + Low(p1);
  const bool cut = TakeTop(w, High(p1) + High(s), Low(s), Low(p0), w.exponent + e);
  w.below = 2 * w.below + (cut ? 2 : 0);
}

// The last power WholePower computed, before rounding.
struct TLastPower {
  std::uint64_t m = 0;
  std::uint16_t signAndExponent = 0;
  int n = 0;
  TWide w{};
};

}  // namespace

NUMBER WholePowerOrNaN(const NUMBER& x, int n) {
  constexpr NUMBER kNotTaken = std::numeric_limits<NUMBER>::quiet_NaN();
  static_assert(std::numeric_limits<NUMBER>::digits == 64, "the x87 extended format");
  if (n < 2 || n > kMaxWholePower) return kNotTaken;
  if (n == 2) {
    const NUMBER square = x * x;
    if (IsRoundedSquare(square)) return square;
  }
  std::uint64_t m = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&m, &x, sizeof m);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + sizeof m, sizeof signAndExponent);
  const int biased = signAndExponent & 0x7FFF;
  if (biased == 0 && m == 0) {  // a zero keeps its sign in odd powers
    return (signAndExponent & 0x8000) && (n & 1) ? -0.0L : 0.0L;
  }
  if (biased == 0 || biased == 0x7FFF || !(m >> 63)) return kNotTaken;  // subnormal, infinity, NaN
  const int e = biased - 16383;  // x = m * 2^(e - 63)
  if (e * n > kWholePowerExponent || e * n < -kWholePowerExponent) return kNotTaken;
  // A polynomial asks for x^2, x^3, ... of one x in turn: the power after the last one is one
  // multiplication away (while the error bound, which doubles with each, stays far below the rest's bits).
  thread_local TLastPower last;
  TWide w{TUint128(m) << 64, e, 0};
  if (last.n == n - 1 && last.m == m && last.signAndExponent == signAndExponent && last.w.below < (1ull << 40)) {
    w = last.w;
    MultiplyWide(w, m, e);
  } else {
    for (int bit = 30 - __builtin_clz(unsigned(n)); bit >= 0; --bit) {  // below the highest set bit
      SquareWide(w);
      if ((n >> bit) & 1) MultiplyWide(w, m, e);
    }
  }
  last = {m, signAndExponent, n, w};
  // The exact power's bits below the 64 kept lie in [rest, rest + below]: round when all of them round
  // the same way. An exact power halfway between two long doubles rounds to the even one.
  std::uint64_t significand = High(w.a);
  const std::uint64_t rest = Low(w.a), half = std::uint64_t(1) << 63;
  int exponent = w.exponent;
  const bool tie = rest == half && w.below == 0;
  if (rest > half || (tie && (significand & 1))) {
    if (++significand == 0) {
      significand = half;
      ++exponent;
    }
  } else if (!tie && (rest + w.below >= half || rest + w.below < rest)) {
    return kNotTaken;
  }
  if (exponent > kWholePowerExponent || exponent < -kWholePowerExponent) return kNotTaken;
  const bool negative = (signAndExponent & 0x8000) && (n & 1);
  if (exponent - 63 > -1000 && exponent - 63 < 1000) {
    // Computed rather than assembled in memory, which the processor would have to pass to the x87 whole:
    // the significand converts exactly, and a power of two of a double scales it exactly.
    const std::uint64_t scaleBits = std::uint64_t(exponent - 63 + 1023) << 52;
    double scale = 0;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const NUMBER result = NUMBER(significand) * scale;
    return negative ? -result : result;
  }
  const std::uint16_t outExponent = std::uint16_t(exponent + 16383) | (negative ? 0x8000 : 0);
  NUMBER result = 0;
  std::memcpy(&result, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&result) + sizeof significand, &outExponent, sizeof outExponent);
  return result;
}

NUMBER CheckedPower(NUMBER x, NUMBER y, const char* op) {
  if (y == 0) return 1;
  if (y >= 2 && y <= kMaxWholePower) {
    const int n = int(y);
    if (NUMBER(n) == y) {
      const NUMBER r = WholePowerOrNaN(x, n);
      if (r == r) return r;
    }
  }
  return GeneralPower(x, y, op);
}

NUMBER GeneralPower(NUMBER x, NUMBER y, const char* op) {
  if (y == 0) return 1;
  const NUMBER r = std::pow(x, y);
  if (std::isfinite(r)) return r;
  if (std::isinf(r) && x == 0 && std::isfinite(y)) RaiseDivisionByZero(op);
  return CheckNonFinite(r, x, y, op);
}

NUMBER CheckedExp(NUMBER x, const char* op) {
  const NUMBER r = ExpOrNaN(x);
  return r == r ? r : CheckResult(std::exp(x), x, 0, op);
}

NUMBER CheckedLn(NUMBER x, const char* op) {
  if (x == 0) RaiseDivisionByZero(op);
  if (x < 0) RaiseInvalidOperation(op);
  const NUMBER r = LogOrNaN(x, false);
  return r == r ? r : std::log(x);
}

NUMBER CheckedLog10(NUMBER x, const char* op) {
  if (x == 0) RaiseDivisionByZero(op);
  if (x < 0) RaiseInvalidOperation(op);
  const NUMBER r = LogOrNaN(x, true);
  return r == r ? r : std::log10(x);
}

NUMBER CheckedLog2(NUMBER x, const char* op) {
  if (x == 0) RaiseDivisionByZero(op);
  if (x < 0) RaiseInvalidOperation(op);
  return std::log2(x);
}

bool TruncOperand(NUMBER value, std::int64_t& out, const char* op) {
  if (std::isnan(value)) return false;
  const NUMBER t = std::trunc(value);
  if (!FitsInt64(t)) RaiseIntegerRange(op);
  out = static_cast<std::int64_t>(t);
  return true;
}

NUMBER IntegerQuotient(NUMBER x, NUMBER y, const char* op) {
  std::int64_t a = 0, b = 0;
  if (!TruncOperand(x, a, op) || !TruncOperand(y, b, op)) return std::numeric_limits<NUMBER>::quiet_NaN();
  if (b == 0) RaiseDivisionByZero(op);
  if (b == -1) return a == std::numeric_limits<std::int64_t>::min() ? kTwoPow63 : -static_cast<NUMBER>(a);
  return static_cast<NUMBER>(a / b);
}

NUMBER IntegerRemainder(NUMBER x, NUMBER y, const char* op) {
  std::int64_t a = 0, b = 0;
  if (!TruncOperand(x, a, op) || !TruncOperand(y, b, op)) return std::numeric_limits<NUMBER>::quiet_NaN();
  if (b == 0) RaiseDivisionByZero(op);
  if (b == -1) return 0;
  return static_cast<NUMBER>(a % b);
}

NUMBER IntegerPower(NUMBER x, NUMBER y, const char* op) {
  std::int64_t n = 0;
  if (!TruncOperand(y, n, op)) return std::numeric_limits<NUMBER>::quiet_NaN();
  // |n| without overflow for the smallest 64-bit integer.
  std::uint64_t count = n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
  NUMBER r = 1;
  if (count <= std::uint64_t(kPlainMultiplications)) {
    for (std::uint64_t i = 0; i < count; ++i) r *= x;
  } else {
    NUMBER base = x;
    while (count > 0) {
      if (count & 1) r *= base;
      count >>= 1;
      if (count > 0) base *= base;
    }
  }
  if (std::isinf(r) && std::isfinite(x)) RaiseOverflow(op);
  if (n < 0) return CheckedDivide(1, r, op);
  return r;
}

NUMBER OpOr(NUMBER x, NUMBER y) { return (x != 0 || y != 0) ? 1 : 0; }
NUMBER OpAnd(NUMBER x, NUMBER y) { return (x != 0 && y != 0) ? 1 : 0; }
NUMBER OpEqual(NUMBER x, NUMBER y) { return x == y ? 1 : 0; }
NUMBER OpNotEqual(NUMBER x, NUMBER y) { return x != y ? 1 : 0; }
NUMBER OpLess(NUMBER x, NUMBER y) { return x < y ? 1 : 0; }
NUMBER OpLessEqual(NUMBER x, NUMBER y) { return x <= y ? 1 : 0; }
NUMBER OpGreater(NUMBER x, NUMBER y) { return x > y ? 1 : 0; }
NUMBER OpGreaterEqual(NUMBER x, NUMBER y) { return x >= y ? 1 : 0; }
NUMBER OpAdd(NUMBER x, NUMBER y) { return CheckResult(x + y, x, y, "+"); }
NUMBER OpSubtract(NUMBER x, NUMBER y) { return CheckResult(x - y, x, y, "-"); }
NUMBER OpMultiply(NUMBER x, NUMBER y) { return CheckResult(x * y, x, y, "*"); }
NUMBER OpDivide(NUMBER x, NUMBER y) { return CheckedDivide(x, y, "/"); }
NUMBER OpIntQuotient(NUMBER x, NUMBER y) { return IntegerQuotient(x, y, "%"); }
NUMBER OpPower(NUMBER x, NUMBER y) { return CheckedPower(x, y, "^"); }
NUMBER OpNot(NUMBER x) { return x == 0 ? 1 : 0; }
NUMBER OpIdentity(NUMBER x) { return x; }
NUMBER OpNegate(NUMBER x) { return -x; }

}  // namespace tyrne
