#pragma once
// What the readers and setters keep of a number from outside: the value where it is finite, else the
// current one.
#include <cmath>

namespace tyrne {

template <class T>
T Finite(T value, T current) {
  return std::isfinite(value) ? value : current;
}

}  // namespace tyrne
