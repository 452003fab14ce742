// The legend's cost: collecting, measuring and laying out 50 items (aim: under 1 ms), the arrangement of
// 50 measured items alone, and one full paint of a 1200 x 800 graph with ten series of 2000 points and a
// 10-item legend against the same graph without the legend, both timed in the same run (aim: at most
// 10 % more; the counter "legend_share" is the ratio minus one).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvSeriesClasses.h"

namespace tyrne {
namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

struct TBenchGraph {
  TComponent owner;
  TKvGraph2D* graph;
  TKvLegend* legend = nullptr;
  TBenchGraph(int series, int points, bool withLegend) {
    RegisterSeriesClasses();
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("Bench"));
    graph->SetBounds(0, 0, kWidth, kHeight);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
    for (int k = 0; k < series; ++k) {
      auto* x = new TKvDoubleVector(graph);
      auto* y = new TKvDoubleVector(graph);
      for (int i = 0; i < points; ++i) {
        x->Add(i);
        y->Add(std::sin(i * 0.01 + k) + k);
      }
      auto* s = new TKvLineSeries(graph);
      s->SetXAxis(graph->PrimaryXAxis());
      s->SetYAxis(graph->PrimaryYAxis());
      s->SetXData(x);
      s->SetYData(y);
      s->SetCaption(QStringLiteral("Series %1 (\\bbold\\b)").arg(k));
      s->Line()->SetColor(0xFF000000u | unsigned(k * 0x1F3A57));
    }
    if (withLegend) {
      legend = new TKvLegend(graph);
      legend->SetName(QStringLiteral("L"));
      legend->SetParentGraph(graph);
      legend->SetGraph(graph);
      legend->SetBackColor(0xFFFFFFFF);
      legend->SetPosition(TKvLegendPosition::RightTopOfAxis);
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2; ++i) Paint(image);  // ranges taken up, laid out
  }
  void Paint(QImage& image) {
    QPainter painter(&image);
    TKvPainterGraphics g(painter);
    graph->PaintGr(g);
  }
};

// Collect, measure and lay out the items again, as after a change of the series.
void BM_LegendLayout50(benchmark::State& state) {
  TBenchGraph bench(50, 2, true);
  for (auto _ : state) {
    bench.legend->Modified();
    bench.legend->PreparePaint();
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_LegendLayout50)->Unit(benchmark::kMicrosecond);

void BM_LegendArrangement50(benchmark::State& state) {
  TKvLegendLayoutInput in;
  for (int i = 0; i < 50; ++i) in.Captions.push_back({float(40 + i % 7 * 9), 15});
  in.ItemHeight = 15;
  in.Columns = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(LayoutLegendItems(in));
}
BENCHMARK(BM_LegendArrangement50)->ArgName("columns")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Both graphs painted in turn, each paint timed on its own; the counter is the legend's share.
void BM_GraphPaintWithLegend(benchmark::State& state) {
  TBenchGraph plain(10, 2000, false), with(10, 2000, true);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  using Clock = std::chrono::steady_clock;
  double plainTime = 0, withTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    plain.Paint(image);
    const auto t1 = Clock::now();
    with.Paint(image);
    const auto t2 = Clock::now();
    plainTime += std::chrono::duration<double>(t1 - t0).count();
    withTime += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["legend_share"] = plainTime > 0 ? withTime / plainTime - 1 : 0;
  state.counters["plain_ms"] = 1000 * plainTime / double(state.iterations());
  state.counters["legend_ms"] = 1000 * withTime / double(state.iterations());
}
BENCHMARK(BM_GraphPaintWithLegend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
