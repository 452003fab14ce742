/*
 * Assembles an 80-bit extended number from integers: v is shifted until its top bit is set, the
 * upper 64 bits become the mantissa and the lower 64 decide the rounding.
 */
#include "core/expr/WideFixed.h"

#include <cstring>
#include <limits>

namespace tyrne {

namespace {

// v must not be zero: __builtin_clzll is undefined for 0.
int LeadingZeros(TUint128 v) {
  const auto high = std::uint64_t(v >> 64);
  return high ? __builtin_clzll(high) : 64 + __builtin_clzll(std::uint64_t(v));
}

}  // namespace

NUMBER RoundWideOrNaN(TUint128 v, int scale, TUint128 slack, bool negative) {
  constexpr NUMBER kNaN = std::numeric_limits<NUMBER>::quiet_NaN();
  if (v == 0) return kNaN;
  const int zeros = LeadingZeros(v);
  if (zeros > 0 && (slack >> (128 - zeros)) != 0) return kNaN;  // the slack does not fit beside v
  const TUint128 normal = v << zeros, slackUnits = slack << zeros;
  std::uint64_t mantissa = std::uint64_t(normal >> 64);
  const auto rest = std::uint64_t(normal);
  constexpr std::uint64_t kHalf = std::uint64_t(1) << 63;
  const std::uint64_t fromHalf = rest >= kHalf ? rest - kHalf : kHalf - rest;
  // With zero slack an exact tie passes and is rounded to even below.
  if (TUint128(fromHalf) <= slackUnits && slack != 0) return kNaN;
  int exponent = 127 - zeros + scale;  // of the leading bit
  if (rest > kHalf || (rest == kHalf && (mantissa & 1))) {
    // An all-ones mantissa wraps to 0: the value is the next power of two.
    if (++mantissa == 0) {
      mantissa = kHalf;
      ++exponent;
    }
  }
  const int biased = exponent + 16383;
  // Biased exponents 0 and 32767 encode zero, subnormals, infinities and NaN.
  if (biased < 1 || biased > 32766) return kNaN;
  const auto signAndExponent = std::uint16_t((negative ? 0x8000 : 0) | biased);
  NUMBER r = 0;
  std::memcpy(&r, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<char*>(&r) + sizeof mantissa, &signAndExponent, sizeof signAndExponent);
  return r;
}

}  // namespace tyrne
