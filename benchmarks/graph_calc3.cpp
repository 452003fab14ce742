// In one run beside their peers: the Fourier spectrum of 2^20 and of 10^6 even points against FFTW's
// real transform (aim: within 10x, under 1 s); the simple moving average of a million points over a
// window of 1000 below and above each against gsl_movstat_mean (aim: within 3x); and a three-coefficient
// simplex fit over 10 000 points with 300 iterations, its formula evaluations per second reported.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <gsl/gsl_movstat.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <random>
#include <vector>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvDiscreteFourierCalculation.h"
#include "graph/series/KvInterpolationCalculations.h"
#include "graph/series/KvMovingAverageCalculation.h"
#include "graph/series/KvSimplexFit.h"

namespace tyrne {
namespace {

// Two tones in noise.
std::vector<double> Signal(size_t n) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 0.2);
  std::vector<double> y(n);
  for (size_t i = 0; i < n; ++i)
    y[i] = std::sin(0.013 * double(i)) + 0.5 * std::cos(0.31 * double(i)) + noise(random);
  return y;
}

struct TSeriesData {
  TKvDoubleVector x, y;
  explicit TSeriesData(const std::vector<double>& values) {
    std::vector<double> at(values.size());
    for (size_t i = 0; i < at.size(); ++i) at[i] = double(i);
    x.SetInternalArray(std::move(at));
    y.SetInternalArray(values);
  }
};

void BM_FourierSpectrum(benchmark::State& state) {
  TSeriesData data(Signal(size_t(state.range(0))));
  TKvDiscreteFourierCalculation c;
  c.XData = &data.x;
  c.YData = &data.y;
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.Amplitude().Value(1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FourierSpectrum)->ArgName("points")->Arg(1 << 20)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same spectrum through FFTW: the real transform, then amplitude and phase per bin.
void BM_FftwSpectrum(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<double> y = Signal(n);
  double* in = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(int(n), in, out, FFTW_ESTIMATE);
  std::vector<double> amplitude(n / 2), phase(n / 2);
  for (auto _ : state) {
    std::copy(y.begin(), y.end(), in);
    fftw_execute(plan);
    for (size_t i = 0; i < n / 2; ++i) {
      amplitude[i] = std::hypot(out[i][0], out[i][1]) / double(n / 2);
      phase[i] = std::atan2(out[i][1], out[i][0]);
    }
    benchmark::DoNotOptimize(amplitude.data());
    benchmark::DoNotOptimize(phase.data());
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FftwSpectrum)->ArgName("points")->Arg(1 << 20)->Arg(1000000)->Unit(benchmark::kMillisecond);

constexpr size_t kAveragePoints = 1000000;
constexpr size_t kWindow = 1000;

void BM_MovingAverageSimple(benchmark::State& state) {
  TSeriesData data(Signal(kAveragePoints));
  TKvMovingAverageCalculation c;
  c.XData = &data.x;
  c.YData = &data.y;
  c.AveragingMethod = TKvAveragingMethod::Simple;
  c.AveragingDirection = TKvAveragingDirection::UpAndDownwards;
  c.N = double(kWindow);
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.IntA().Value(1));
  }
  state.SetItemsProcessed(state.iterations() * qsizetype(kAveragePoints));
}
BENCHMARK(BM_MovingAverageSimple)->Unit(benchmark::kMillisecond);

// The share of the above that GSL's mean does not do: the Akima curve the series draws through the
// averages, built over the same million points.
void BM_MovingAverageCurveAlone(benchmark::State& state) {
  TSeriesData data(Signal(kAveragePoints));
  TKvInterpolationCalculation c;
  c.XData = &data.x;
  c.YData = &data.y;
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.IntCount());
  }
  state.SetItemsProcessed(state.iterations() * qsizetype(kAveragePoints));
}
BENCHMARK(BM_MovingAverageCurveAlone)->Unit(benchmark::kMillisecond);

void BM_GslMovingMean(benchmark::State& state) {
  const std::vector<double> y = Signal(kAveragePoints);
  gsl_movstat_workspace* w = gsl_movstat_alloc2(kWindow, kWindow);
  gsl_vector_const_view in = gsl_vector_const_view_array(y.data(), y.size());
  gsl_vector* out = gsl_vector_alloc(y.size());
  for (auto _ : state) {
    gsl_movstat_mean(GSL_MOVSTAT_END_TRUNCATE, &in.vector, out, w);
    benchmark::DoNotOptimize(out->data);
  }
  gsl_vector_free(out);
  gsl_movstat_free(w);
  state.SetItemsProcessed(state.iterations() * qsizetype(kAveragePoints));
}
BENCHMARK(BM_GslMovingMean)->Unit(benchmark::kMillisecond);

constexpr int kFitPoints = 10000;
constexpr int kFitIterations = 300;

struct TFitData {
  TKvDoubleVector x, y;
  TFitData() {
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 0.01);
    for (int i = 0; i < kFitPoints; ++i) {
      const double at = double(i) / kFitPoints;
      x.Add(at);
      y.Add(1.5 * std::exp(-2 * at) + 0.3 + noise(random));
    }
  }
};

void SetUpFit(TKvSimplexFit& fit, TFitData& data) {
  fit.XData = &data.x;
  fit.YData = &data.y;
  fit.Iterations = kFitIterations;
}

// The formula evaluations of one fit, counted through a handler computing the same formula.
double EvaluationsPerFit() {
  static const double count = [] {
    TFitData data;
    TKvSimplexFit fit;
    SetUpFit(fit, data);
    double calls = 0;
    fit.SetOrder(3);
    fit.SetFittingFunction([&calls](QObject*, const TKvFittingFunctionArgs& e) {
      ++calls;
      const std::vector<double>& a = *e.Coefficients;
      return a[0] * std::exp(a[1] * e.X) + a[2];
    });
    fit.Calculate();
    return calls;
  }();
  return count;
}

// The fit again and again from the same start.
void RunFits(benchmark::State& state, TKvSimplexFit& fit) {
  const std::vector<double> start = fit.Coefficients();
  for (auto _ : state) {
    fit.SetCoefficients(start);
    fit.Calculate();
    benchmark::DoNotOptimize(fit.SumOfResiduals());
  }
}

void BM_SimplexFitExpression(benchmark::State& state) {
  TFitData data;
  TKvSimplexFit fit;
  SetUpFit(fit, data);
  fit.SetExpression(QStringLiteral("a*exp(b*x)+c"));
  RunFits(state, fit);
  state.counters["evaluations/s"] =
      benchmark::Counter(EvaluationsPerFit() * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimplexFitExpression)->Unit(benchmark::kMillisecond);

void BM_SimplexFitHandler(benchmark::State& state) {
  TFitData data;
  TKvSimplexFit fit;
  SetUpFit(fit, data);
  fit.SetOrder(3);
  double calls = 0;
  fit.SetFittingFunction([&calls](QObject*, const TKvFittingFunctionArgs& e) {
    ++calls;
    const std::vector<double>& a = *e.Coefficients;
    return a[0] * std::exp(a[1] * e.X) + a[2];
  });
  RunFits(state, fit);
  state.counters["evaluations/s"] = benchmark::Counter(calls, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimplexFitHandler)->Unit(benchmark::kMillisecond);

// DoCovariance over noisy data, which fall into about as many monotone runs as they have points.
void BM_SimplexFitCovariance(benchmark::State& state) {
  TFitData data;
  TKvSimplexFit fit;
  SetUpFit(fit, data);
  fit.DoCovariance = true;
  fit.SetExpression(QStringLiteral("a*exp(b*x)+c"));
  RunFits(state, fit);
}
BENCHMARK(BM_SimplexFitCovariance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
