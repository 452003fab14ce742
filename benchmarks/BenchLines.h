#pragma once
// The million-point lines the graph benchmarks draw, made once per process: X 0, 1, 2 ... and Y a noisy
// random walk, or a slow sine with noise well below a pixel, as a measured signal.
#include <vector>

namespace tyrne::bench {

constexpr int kLinePoints = 1000000;

struct TBenchLine {
  std::vector<double> X, Y;
  double YMin = 0, YMax = 0;
};

const TBenchLine& Walk();
const TBenchLine& Smooth();

}  // namespace tyrne::bench
