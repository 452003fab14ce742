#pragma once
// Two doubles side by side in one vector register (the compiler's vector extensions): element-wise
// operations give each lane the bits of the scalar operation, comparisons give masks (all ones for
// true). For loops whose reductions or selects the compiler does not vectorise by itself.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tyrne {

using TKvLanes = double __attribute__((vector_size(16)));
using TKvLaneMask = long long __attribute__((vector_size(16)));
constexpr int kKvLanes = 2;

// Written for either a double or lanes of them.
inline double KvAbs(double v) { return std::fabs(v); }
inline TKvLanes KvAbs(TKvLanes v) { return TKvLanes(TKvLaneMask(v) & 0x7fffffffffffffffLL); }

// Two neighbouring values from memory, unaligned.
inline TKvLanes KvLoadLanes(const double* p) {
  TKvLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The top bit set for a value that is 0 (of either sign) or negative, in integer arithmetic so that
// a loop testing differences for a rise vectorises; not for NaN.
inline std::uint64_t KvNotPositiveBits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits | (bits - 1);
}

}  // namespace tyrne
