#pragma once
// How far a long double lies from a true value given in 113-bit arithmetic (libquadmath), in units of the
// last place of the true value rounded to a long double.
#include <quadmath.h>

#include <cmath>
#include <limits>

#include "core/expr/ExprTypes.h"

namespace tyrne {

inline double UlpsFrom(NUMBER got, __float128 truth) {
  const NUMBER rounded = NUMBER(truth);
  const NUMBER magnitude = std::fabs(rounded);
  const NUMBER ulp = std::nextafter(magnitude, std::numeric_limits<NUMBER>::infinity()) - magnitude;
  return double(fabsq((__float128(got) - truth) / __float128(ulp)));
}

}  // namespace tyrne
