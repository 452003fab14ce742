// The linear regression over a million points (plain, and with every tenth point an outlier) beside
// gsl_fit_wlinear on the same data in the same run (outliers as weight 0); the graph's polling tick
// without new data for a series and its twin of a thousand and of a million points (it must not grow
// with the points); the paint of a million-point series alone and with its twin (aim: within 1.1x).
#include <benchmark/benchmark.h>
#include <gsl/gsl_fit.h>

#include <QImage>
#include <QPainter>
#include <span>

#include "benchmarks/BenchLines.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

const bench::TBenchLine& Line() { return bench::Walk(); }

// ---- the fit

void BM_RegressionMillion(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  TKvDoubleVector x, y;
  x.AddRange(std::span<const double>(b.X));
  y.AddRange(std::span<const double>(b.Y));
  if (state.range(0))
    for (int i = 0; i < x.Count(); i += 10) y.AddOutlier(i);
  TKvLinearRegressionCalculation c;
  c.XData = &x;
  c.YData = &y;
  for (auto _ : state) {
    c.Calculate();
    benchmark::DoNotOptimize(c.Slope);
  }
  state.SetItemsProcessed(state.iterations() * x.Count());
}
BENCHMARK(BM_RegressionMillion)->ArgName("outliers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GslWLinearMillion(benchmark::State& state) {
  const bench::TBenchLine& b = Line();
  std::vector<double> w(b.X.size(), 1.0);
  if (state.range(0))
    for (size_t i = 0; i < w.size(); i += 10) w[i] = 0;
  double c0, c1, cov00, cov01, cov11, chisq;
  for (auto _ : state) {
    gsl_fit_wlinear(b.X.data(), 1, w.data(), 1, b.Y.data(), 1, b.X.size(), &c0, &c1, &cov00, &cov01, &cov11, &chisq);
    benchmark::DoNotOptimize(c1);
  }
  state.SetItemsProcessed(state.iterations() * qsizetype(b.X.size()));
}
BENCHMARK(BM_GslWLinearMillion)->ArgName("outliers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- on a graph

// A graph of 1600 x 1000 pixels with a point series of the first `points` points of the line and,
// when asked, its regression twin, calculated and laid out.
struct TBenchGraph {
  TComponent Owner;
  TKvGraph2D* Graph;
  TKvPointSeries* Series;
  TKvLinearRegression* Twin = nullptr;
  TBenchGraph(int points, bool twin) {
    const bench::TBenchLine& b = Line();
    Graph = new TKvGraph2D(&Owner);
    Graph->SetBounds(0, 0, kWidth, kHeight);
    Graph->TestPrimaryAxis();
    auto* xv = new TKvDoubleVector(&Owner);
    auto* yv = new TKvDoubleVector(&Owner);
    xv->AddRange(std::span<const double>(b.X).first(size_t(points)));
    yv->AddRange(std::span<const double>(b.Y).first(size_t(points)));
    Series = new TKvPointSeries(Graph);
    Series->SetName(QStringLiteral("S1"));
    Series->Line()->SetColor(0xFF000080);
    Attach(*Series, xv, yv);
    if (twin) {
      Twin = new TKvLinearRegression(Series);
      Twin->SetName(QStringLiteral("S1R"));
      Twin->Line()->SetColor(0xFFFF0000);
      Twin->Line()->SetWidth(2);
      Attach(*Twin, xv, yv);
    }
    Graph->Calculate();
    Graph->PollingTick();
    Graph->Calculate();
  }
  void Attach(TKvCustomSeries& s, TKvDoubleVector* xv, TKvDoubleVector* yv) {
    s.SetXAxis(Graph->PrimaryXAxis());
    s.SetYAxis(Graph->PrimaryYAxis());
    s.SetXData(xv);
    s.SetYData(yv);
  }
};

void BM_IdlePoll(benchmark::State& state) {
  TBenchGraph bench(int(state.range(0)), true);
  for (auto _ : state) bench.Graph->PollingTick();
  state.counters["slope"] = bench.Twin->Slope();
}
BENCHMARK(BM_IdlePoll)->ArgName("points")->Arg(1000)->Arg(bench::kLinePoints)->Unit(benchmark::kMicrosecond);

// The graph's paint of its series (line and area, then symbols) after new data: the points converted.
void BM_PaintMillion(benchmark::State& state) {
  TBenchGraph bench(bench::kLinePoints, state.range(0) != 0);
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(bench.Series), static_cast<TKvCustomSeries*>(bench.Twin)}) {
      if (!s) continue;
      s->PointsModified();
      s->PaintGr(g);
      s->DrawSymbols(g);
    }
  }
  state.counters["twin points"] = bench.Twin ? bench.Twin->PixelPointCount() : 0;
}
BENCHMARK(BM_PaintMillion)->ArgName("twin")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
