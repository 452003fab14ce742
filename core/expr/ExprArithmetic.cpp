#include "core/expr/ExprArithmetic.h"

#include <limits>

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

NUMBER CheckedPower(NUMBER x, NUMBER y, const char* op) {
  if (y == 0) return 1;
  if (y >= 2 && y <= kMaxWholePower) {
    const int n = int(y);
    NUMBER r;
    if (NUMBER(n) == y && WholePower(x, n, r)) return r;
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

NUMBER CheckedLn(NUMBER x, const char* op) {
  if (x == 0) RaiseDivisionByZero(op);
  if (x < 0) RaiseInvalidOperation(op);
  return std::log(x);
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
