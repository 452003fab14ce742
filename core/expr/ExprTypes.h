#pragma once
// The number type of the expression evaluator and the function types it calls.
#include <cstdint>
#include <cstring>

namespace tyrne {

// 80-bit extended precision on x86-64 (64-bit mantissa).
using NUMBER = long double;
using PNUMBER = NUMBER*;

using TOneParamFunc = NUMBER (*)(NUMBER x);
// x is the left operand or the first argument.
using TTwoParamFunc = NUMBER (*)(NUMBER x, NUMBER y);
// The argument values in order; the function reads as many as it was registered with.
using TNParamFunc = NUMBER (*)(const NUMBER* args);
// Any of the three, as stored in the function lists (cast back to the registered type before a call).
using TAnyFunc = void (*)();

// *cell = value, for a caller that hands a double to a variable before every evaluation: a normal double
// or a zero is written as its extended bits by two integer stores, where the conversion would take an
// x87 80-bit store (several times dearer, and one the next load of the cell waits for). The same ten
// bytes either way.
inline void StoreInCell(PNUMBER cell, double value) {
#if defined(__x86_64__) || defined(__i386__)
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const unsigned exponent = unsigned(bits >> 52) & 0x7ff;
  std::uint64_t significand = 0;
  unsigned signAndExponent = unsigned(bits >> 63) << 15;
  if (exponent - 1 < 0x7fe) {  // normal: the integer bit made explicit, the exponent rebiased
    significand = (std::uint64_t(1) << 63) | (bits << 11);
    signAndExponent |= exponent + 16383 - 1023;
  } else if (bits << 1) {  // subnormal, infinite or NaN
    *cell = value;
    return;
  }
  const std::uint16_t high = std::uint16_t(signAndExponent);
  auto* bytes = reinterpret_cast<unsigned char*>(cell);
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + sizeof significand, &high, sizeof high);
#else
  *cell = value;
#endif
}

}  // namespace tyrne
