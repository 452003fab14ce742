// In one run beside GSL on the same million points: the Akima build against gsl_spline_init (aim:
// within 2x), the Order 6 polynomial fit against gsl_multifit_wlinear (aim: within 2x); the integral
// called 1600 times at rising X over growing point counts (linear in the points, not points x calls);
// the paint of a million-point interpolation 1600 pixels wide (aim: under 5 ms).
#include <benchmark/benchmark.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_spline.h>

#include <QImage>
#include <QPainter>
#include <span>

#include "benchmarks/BenchLines.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvGeneralLinearLeastSquaresCalculation.h"
#include "graph/series/KvInterpolation.h"

namespace tyrne {
namespace {

const bench::TBenchLine& Line() { return bench::Smooth(); }

void BM_AkimaBuildMillion(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  TKvDoubleVector x, y;
  x.AddRange(std::span<const double>(b.X));
  y.AddRange(std::span<const double>(b.Y));
  TKvInterpolationCalculation c;
  c.XData = &x;
  c.YData = &y;
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.IntCount());
  }
  state.SetItemsProcessed(state.iterations() * x.Count());
}
BENCHMARK(BM_AkimaBuildMillion)->Unit(benchmark::kMillisecond);

void BM_GslAkimaInitMillion(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  gsl_spline* s = gsl_spline_alloc(gsl_interp_akima, b.X.size());
  for (auto _ : state) {
    gsl_spline_init(s, b.X.data(), b.Y.data(), b.X.size());
    benchmark::ClobberMemory();
  }
  gsl_spline_free(s);
  state.SetItemsProcessed(state.iterations() * qsizetype(b.X.size()));
}
BENCHMARK(BM_GslAkimaInitMillion)->Unit(benchmark::kMillisecond);

void BM_PolynomialOrder6Million(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  TKvDoubleVector x, y;
  // X scaled into 0 .. 1, so the powers stay well conditioned for both fits.
  for (double v : b.X) x.Add(v / double(b.X.size()));
  y.AddRange(std::span<const double>(b.Y));
  TKvGeneralLinearLeastSquaresCalculation c;
  c.XData = &x;
  c.YData = &y;
  c.SetOrder(6);
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.Coeffs[0]);
  }
  state.SetItemsProcessed(state.iterations() * x.Count());
}
BENCHMARK(BM_PolynomialOrder6Million)->Unit(benchmark::kMillisecond);

void BM_GslMultifitOrder6Million(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  const size_t n = b.X.size(), p = 7;
  gsl_matrix* X = gsl_matrix_alloc(n, p);
  gsl_vector* Y = gsl_vector_alloc(n);
  gsl_vector* W = gsl_vector_alloc(n);
  gsl_vector* C = gsl_vector_alloc(p);
  gsl_matrix* cov = gsl_matrix_alloc(p, p);
  gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, p);
  double chisq = 0;
  for (auto _ : state) {
    // The design matrix is part of the work, as it is for the series.
    for (size_t i = 0; i < n; ++i) {
      double power = 1;
      const double xi = b.X[i] / double(n);
      for (size_t j = 0; j < p; ++j, power *= xi) gsl_matrix_set(X, i, j, power);
      gsl_vector_set(Y, i, b.Y[i]);
      gsl_vector_set(W, i, 1.0);
    }
    gsl_multifit_wlinear(X, W, Y, C, cov, &chisq, work);
    benchmark::DoNotOptimize(chisq);
  }
  gsl_multifit_linear_free(work);
  gsl_matrix_free(cov);
  gsl_vector_free(C);
  gsl_vector_free(W);
  gsl_vector_free(Y);
  gsl_matrix_free(X);
  state.SetItemsProcessed(state.iterations() * qsizetype(n));
}
BENCHMARK(BM_GslMultifitOrder6Million)->Unit(benchmark::kMillisecond);

// 1600 calls at rising X across the whole curve: each segment is summed once per pass.
void BM_IntegralRising(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  const size_t n = size_t(state.range(0));
  TKvDoubleVector x, y;
  x.AddRange(std::span<const double>(b.X).first(n));
  y.AddRange(std::span<const double>(b.Y).first(n));
  TKvInterpolationCalculation c;
  c.XData = &x;
  c.YData = &y;
  c.Calculate();
  const double step = (b.X[n - 1] - b.X[0]) / 1600;
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k <= 1600; ++k) sum += c.Integral(b.X[0] + k * step);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1601);
}
BENCHMARK(BM_IntegralRising)->ArgName("points")->Arg(1000)->Arg(100000)->Arg(bench::kLinePoints)->Unit(benchmark::kMicrosecond);

// The paint of a calculated million-point interpolation: its 1600 columns sampled and drawn.
void BM_InterpolationPaintMillion(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  TComponent owner;
  auto* graph = new TKvGraph2D(&owner);
  graph->SetBounds(0, 0, 1600, 1000);
  graph->TestPrimaryAxis();
  auto* xv = new TKvDoubleVector(&owner);
  auto* yv = new TKvDoubleVector(&owner);
  xv->AddRange(std::span<const double>(b.X));
  yv->AddRange(std::span<const double>(b.Y));
  auto* s = new TKvInterpolation(graph);
  s->Line()->SetColor(0xFFFF0000);
  s->SetXAxis(graph->PrimaryXAxis());
  s->SetYAxis(graph->PrimaryYAxis());
  s->SetXData(xv);
  s->SetYData(yv);
  graph->Calculate();
  graph->PollingTick();
  graph->Calculate();
  QImage img(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    s->PointsModified();
    s->PaintGr(g);
  }
  state.counters["points"] = s->PixelPointCount();
}
BENCHMARK(BM_InterpolationPaintMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
