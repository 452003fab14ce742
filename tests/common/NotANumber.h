#pragma once
// The value that is no number, among the values tests give.
#include <limits>

namespace tyrne::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace tyrne::test
