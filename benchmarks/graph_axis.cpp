// One axis laid out per iteration (ends rounded, steps chosen, ticks and labels built; target below
// 0.2 ms for linear and date-time axes), and NumberToWorld over a million values (target below 5 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <random>
#include <vector>

#include "graph/control/KvAxis.h"
#include "graph/control/KvLabelMeasurer.h"

namespace tyrne {
namespace {

// Shared body of the layout benchmarks. Scaling, bounds and font are set once outside the timed
// loop, so a pass pays for the rounding, the new ends and the ticks alone.
void LayoutAxis(benchmark::State& state, TKvAxisScaling scaling, double start, double stop) {
  TKvAxis axis;
  axis.SetScaling(scaling);
  axis.SetBounds(0, 0, 800, 30);
  axis.SetAxGeometry(40, 0, 760);
  axis.SetFontSize(12);
  for (auto _ : state) {
    // Fresh copies on every pass: RoundEnds changes its arguments, and a second pass over ends
    // already rounded would measure a different case.
    double a = start, b = stop;
    axis.RoundEnds(a, b);
    axis.SetStartStop(a, b);
    axis.CalculateTicks();
    benchmark::DoNotOptimize(axis.Ticks().Count());
  }
}

void BM_LayoutNormal(benchmark::State& state) { LayoutAxis(state, TKvAxisScaling::Normal, -0.37, 12.9); }
void BM_LayoutDateTime(benchmark::State& state) {
  // A span of 14 days and 8.5 hours, with neither end on a day boundary.
  LayoutAxis(state, TKvAxisScaling::DateTime, EncodeDateTime(2024, 3, 4, 7, 30), EncodeDateTime(2024, 3, 18, 16));
}
// 3000 / 0.02 = 150000, so a little over five decades.
void BM_LayoutLog(benchmark::State& state) { LayoutAxis(state, TKvAxisScaling::Log, 0.02, 3000); }

// Rounding and ticks are done once, before timing; only the mapping is repeated.
void MapMillion(benchmark::State& state, TKvAxisScaling scaling) {
  TKvAxis axis;
  axis.SetScaling(scaling);
  double a = 1, b = 1000;
  axis.RoundEnds(a, b);
  axis.SetStartStop(a, b);
  axis.CalculateTicks();
  // The fixed seed gives all three scalings the same values. They start at 1, so each has a
  // logarithm.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> d(1, 1000);
  std::vector<double> values(1000000);
  for (double& v : values) v = d(rng);
  std::vector<float> pixels(values.size());
  for (auto _ : state) {
    axis.NumberToWorld(values, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_NumberToWorldNormal(benchmark::State& state) { MapMillion(state, TKvAxisScaling::Normal); }
void BM_NumberToWorldDateTime(benchmark::State& state) { MapMillion(state, TKvAxisScaling::DateTime); }
void BM_NumberToWorldLog(benchmark::State& state) { MapMillion(state, TKvAxisScaling::Log); }

BENCHMARK(BM_LayoutNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutDateTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NumberToWorldNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberToWorldDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberToWorldLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne

int main(int argc, char** argv) {
  // Must come before the application object, whose constructor loads the platform plugin. A
  // platform already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // the axis fonts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
