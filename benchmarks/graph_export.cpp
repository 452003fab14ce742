// A 1600x1000 graph with a million-point line saved as a PNG file, beside QCustomPlot's savePng of the
// same data at the same size in the same run; and the Enhanced Metafile of a hundred thousand points, its
// time and size.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLineSeries.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

std::vector<double> Xs(int n) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = i;
  return v;
}
std::vector<double> Ys(int n) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = std::sin(i * 0.001) + 0.1 * std::sin(i * 0.37);
  return v;
}

struct TBenchLine {
  TComponent owner;
  TKvGraph2D* graph;
  explicit TBenchLine(int n) {
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("Bench"));
    graph->SetBounds(0, 0, kWidth, kHeight);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
    auto* x = new TKvDoubleVector(graph);
    x->SetInternalArray(Xs(n));
    auto* y = new TKvDoubleVector(graph);
    y->SetInternalArray(Ys(n));
    auto* series = new TKvLineSeries(graph);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetXData(x);
    series->SetYData(y);
    for (int i = 0; i < 3; ++i) {
      graph->PollingTick();
      graph->AsTBitmap(0xFFFFFF);  // ranges taken up, laid out
    }
  }
};

void BM_GraphSavePng(benchmark::State& state) {
  TBenchLine bench(1000000);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("g.png"));
  for (auto _ : state) bench.graph->SaveImage(file, TKvImageFileFormat::PNG, true, 0xFFFFFF);
}
BENCHMARK(BM_GraphSavePng)->Unit(benchmark::kMillisecond);

// The same into memory: the encode without the atomic file's flush to disk.
void BM_GraphSavePngStream(benchmark::State& state) {
  TBenchLine bench(1000000);
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bench.graph->SaveImage(buffer, TKvImageFileFormat::PNG, true, 0xFFFFFF);
  }
}
BENCHMARK(BM_GraphSavePngStream)->Unit(benchmark::kMillisecond);

// The picture alone, without encoding.
void BM_GraphPicture(benchmark::State& state) {
  TBenchLine bench(1000000);
  for (auto _ : state) benchmark::DoNotOptimize(bench.graph->AsTBitmap(0xFFFFFF));
}
BENCHMARK(BM_GraphPicture)->Unit(benchmark::kMillisecond);

void BM_GraphEmf(benchmark::State& state) {
  TBenchLine bench(100000);
  qsizetype bytes = 0;
  for (auto _ : state) bytes = bench.graph->AsTMetafile().size();
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GraphEmf)->Unit(benchmark::kMillisecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
void BM_QCustomPlotSavePng(benchmark::State& state) {
  const std::vector<double> x = Xs(1000000), y = Ys(1000000);
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  QCPGraph* g = plot.addGraph();
  g->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()), true);
  g->rescaleAxes();
  plot.xAxis->setLabel(QStringLiteral("X-Axis"));
  plot.yAxis->setLabel(QStringLiteral("Y-Axis"));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("q.png"));
  for (auto _ : state) plot.savePng(file, kWidth, kHeight);
}
BENCHMARK(BM_QCustomPlotSavePng)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne
