#pragma once
// A calculation of class C over its own X, Y and (when given) weight vectors.
#include <vector>

#include "graph/foundations/KvDoubleVector.h"

namespace tyrne::test {

template <class C>
struct TCalculationData {
  TKvDoubleVector x, y, w;
  C calc;
  TCalculationData(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& ws = {}) {
    for (double v : xs) x.Add(v);
    for (double v : ys) y.Add(v);
    for (double v : ws) w.Add(v);
    calc.XData = &x;
    calc.YData = &y;
    if (!ws.empty()) calc.Weight = &w;
  }
};

}  // namespace tyrne::test
