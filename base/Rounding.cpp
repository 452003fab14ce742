/*
 * Turns floating-point values into integers or multiples of a step, testing the range before each
 * cast because casting an unrepresentable value is undefined in C++.
 */
#include "base/Rounding.h"

#include <cmath>

namespace tyrne {

bool FitsInt64(long double value) {
  // 2^63 is exactly representable; the range is [-2^63, 2^63).
  return std::isfinite(value) && value >= -9223372036854775808.0L && value < 9223372036854775808.0L;
}

std::int64_t RoundHalfEven(long double value) {
  if (!std::isfinite(value)) return kInvalidInt64;
  // 2.5 gives 2 and 3.5 gives 4. The range is tested on the rounded value, the one that is cast.
  const long double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  if (!FitsInt64(r)) return kInvalidInt64;
  return static_cast<std::int64_t>(r);
}

std::int64_t RoundHalfEven(double value) { return RoundHalfEven(static_cast<long double>(value)); }

std::int64_t TruncToInt64(double value) {
  if (!std::isfinite(value)) return kInvalidInt64;
  const double t = std::trunc(value);
  if (!FitsInt64(t)) return kInvalidInt64;
  return static_cast<std::int64_t>(t);
}

std::int32_t ClampToInt32(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

double RoundHalfEvenTo(double value, double step) {
  // Written as a negation so that a NaN step is turned away too.
  if (!std::isfinite(value) || !(step > 0)) return value;
  const double scaled = value / step;
  // Near 2^52, about 4.5e15, doubles are already whole numbers, so rounding would change nothing.
  // Below that, 1.25 with step 0.5 scales to 2.5, rounds to 2 and gives 1.0.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 4.5e15) return value;
  return std::nearbyint(scaled) * step;
}

}  // namespace tyrne
