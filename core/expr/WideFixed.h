#pragma once
// Rounding of a wide fixed-point value to a long double, for the evaluator's functions that compute in
// integers with more bits than the result has.
#include <cstdint>

#include "core/expr/ExprTypes.h"

namespace tyrne {

using TUint128 = unsigned __int128;

// v * 2^scale rounded to the nearest long double, from v's 126 leading bits. NaN where v is zero, the
// value lies within `slack` units of v of a point halfway between two long doubles (where an error of
// that size could round it the other way), or the result would leave the normal range.
NUMBER RoundWideOrNaN(TUint128 v, int scale, TUint128 slack, bool negative);

// The high 128 bits of the 256-bit product a * b, less by at most 2 units.
inline TUint128 MultiplyHigh(TUint128 a, TUint128 b) {
  const std::uint64_t ah = std::uint64_t(a >> 64), al = std::uint64_t(a), bh = std::uint64_t(b >> 64),
                      bl = std::uint64_t(b);
  return TUint128(ah) * bh + ((TUint128(ah) * bl) >> 64) + ((TUint128(al) * bh) >> 64);
}

// True where the x87 unit rounds to nearest, which RoundWideOrNaN gives.
inline bool RoundsToNearest() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0c00) == 0;
#else
  return true;
#endif
}

}  // namespace tyrne
