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

// 0, 1, ..., n - 1: X values one apart.
inline std::vector<double> Ramp(int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

}  // namespace tyrne::test
