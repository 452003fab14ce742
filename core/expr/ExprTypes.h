#pragma once
// The number type of the expression evaluator and the function types it calls.
#include <cstdint>
#include <cstring>

namespace tyrne {

// 80-bit extended precision on x86-64 (64-bit mantissa).
using NUMBER = long double;
using PNUMBER = NUMBER*;

// `*cell = value` for a double. A normal double or a zero is written as the bytes of its 80-bit form with
// two integer stores: the same bytes, without the x87 unit's conversion and 80-bit store, which cost a
// caller that sets a variable before every evaluation more than the evaluation itself.
inline void StoreDouble(NUMBER* cell, double value) {
#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  const auto sign = std::uint16_t((bits >> 48) & 0x8000);
  std::uint64_t mantissa;
  std::uint16_t signAndExponent;
  if (exponent != 0 && exponent != 0x7FF) {
    mantissa = (bits << 11) | (std::uint64_t(1) << 63);
    signAndExponent = std::uint16_t(sign | (exponent - 1023 + 16383));
  } else if ((bits << 1) == 0) {
    mantissa = 0;
    signAndExponent = sign;
  } else {  // subnormals, infinities and NaNs take the assignment
    *cell = value;
    return;
  }
  std::memcpy(cell, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<char*>(cell) + sizeof mantissa, &signAndExponent, sizeof signAndExponent);
#else
  *cell = value;
#endif
}

// `*cell = value`, through StoreDouble where a double holds the value exactly (what a caller's double
// becomes).
inline void StoreNumber(NUMBER* cell, NUMBER value) {
  const double d = static_cast<double>(value);
  if (static_cast<NUMBER>(d) == value) StoreDouble(cell, d);
  else *cell = value;
}

using TOneParamFunc = NUMBER (*)(NUMBER x);
// x is the left operand or the first argument.
using TTwoParamFunc = NUMBER (*)(NUMBER x, NUMBER y);
// The argument values in order; the function reads as many as it was registered with.
using TNParamFunc = NUMBER (*)(const NUMBER* args);
// Any of the three, as stored in the function lists (cast back to the registered type before a call).
using TAnyFunc = void (*)();

}  // namespace tyrne
