/*
 * Builds two long test curves on first use and returns the same objects afterwards. Fixed
 * generator seeds make the data repeat from run to run.
 */
#include "benchmarks/BenchLines.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tyrne::bench {

namespace {

template <class Next>
TBenchLine Make(Next next) {
  TBenchLine b;
  b.X.reserve(kLinePoints);
  b.Y.reserve(kLinePoints);
  for (int i = 0; i < kLinePoints; ++i) {
    const double y = next(i);
    b.X.push_back(i);
    b.Y.push_back(y);
    // Both limits start at 0, so the range includes 0 even if the data does not.
    b.YMin = std::min(b.YMin, y), b.YMax = std::max(b.YMax, y);
  }
  return b;
}

}  // namespace

const TBenchLine& Walk() {
  static const TBenchLine d = [] {
    std::mt19937 rng(3);
    std::normal_distribution<double> step(0, 1);
    double y = 0;
    return Make([&](int) { return y += step(rng); });
  }();
  return d;
}

const TBenchLine& Smooth() {
  static const TBenchLine d = [] {
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 0.2);
    // The phase reaches about 30 radians at the last point, a little under five periods.
    return Make([&](int i) { return 1000 * std::sin(i * 3e-5) + noise(rng); });
  }();
  return d;
}

}  // namespace tyrne::bench
