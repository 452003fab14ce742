#pragma once
// The one float-to-integer conversion of the program: halves round to even; NaN or a value outside the
// 64-bit range gives the smallest 64-bit integer. Never undefined behaviour.
#include <cstdint>
#include <limits>

namespace tyrne {

constexpr std::int64_t kInvalidInt64 = std::numeric_limits<std::int64_t>::min();

std::int64_t RoundHalfEven(double value);
std::int64_t RoundHalfEven(long double value);
std::int64_t TruncToInt64(double value);  // toward zero, same NaN/range rule
// A 64-bit result clamped into the 32-bit range (for integer properties).
std::int32_t ClampToInt32(std::int64_t value);
// Rounds to a multiple of `step` (e.g. 1e-10), halves to even; NaN stays NaN.
double RoundHalfEvenTo(double value, double step);
// True when value is finite and within the 64-bit range.
bool FitsInt64(long double value);

}  // namespace tyrne
