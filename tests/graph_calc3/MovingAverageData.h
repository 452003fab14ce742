#pragma once
// The moving average's settings under the short names its tests use, and its calculation over test data.
#include "graph/series/KvMovingAverageCalculation.h"
#include "tests/graph_calc/CalculationData.h"

namespace tyrne::test {

using Direction = TKvAveragingDirection;
using Range = TKvAveragingRangeMethod;
using TAverage = TCalculationData<TKvMovingAverageCalculation>;

}  // namespace tyrne::test
