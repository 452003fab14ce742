#pragma once
// The interpolation methods under the short name the tables of the interpolation tests use.
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne::test {

using M = TKvInterpolationMethod;

}  // namespace tyrne::test
