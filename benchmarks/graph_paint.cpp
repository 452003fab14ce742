// One full paint of a graph (background, axes with labels and grid, a line series of a million points of
// a noisy walk or a smooth signal, its points computed again as on every data change) into a 1600x1000
// image, without and with antialiasing, beside QCustomPlot replotting the same data with its axes and
// grid at the same size in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLineSeries.h"
#include "benchmarks/BenchLines.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kPoints = bench::kLinePoints;
using bench::Smooth;
using bench::Walk;

// Data set 0 is the noisy walk, 1 the smooth signal.
const bench::TBenchLine& Line(std::int64_t set) { return set ? Smooth() : Walk(); }

struct TBenchGraph {
  TComponent owner;
  TKvGraph2D* graph;
  TKvLineSeries* series;
  TBenchGraph(bool antialias, const bench::TBenchLine& line) {
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("Bench"));
    graph->SetBounds(0, 0, kWidth, kHeight);
    graph->SetBackColor(0xFFFFFFFF);
    graph->SetSmoothingMode(antialias ? TKvCustomGraph::TKvSmoothingMode::AntiAlias
                                      : TKvCustomGraph::TKvSmoothingMode::None);
    graph->TestPrimaryAxis();
    graph->MajorGridHorizontal()->SetVisible(true);  // as the peer's grid
    graph->MajorGridVertical()->SetVisible(true);
    auto* x = new TKvDoubleVector(graph);
    auto* y = new TKvDoubleVector(graph);
    x->SetInternalArray(line.X);
    y->SetInternalArray(line.Y);
    series = new TKvLineSeries(graph);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetXData(x);
    series->SetYData(y);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2; ++i) Paint(image);  // ranges taken up, laid out
  }
  void Paint(QImage& image) {
    QPainter painter(&image);
    TKvPainterGraphics g(painter);
    graph->PaintGr(g);
  }
};

void BM_GraphPaintMillion(benchmark::State& state) {
  TBenchGraph bench(state.range(0) != 0, Line(state.range(1)));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    bench.graph->SeriesModified();  // the points are computed again, as after new data
    bench.Paint(image);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GraphPaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
void BM_QCustomPlotPaintMillion(benchmark::State& state) {
  const bool antialias = state.range(0) != 0;
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  QCPGraph* graph = plot.addGraph();
  const bench::TBenchLine& line = Line(state.range(1));
  QVector<double> keys(line.X.begin(), line.X.end()), values(line.Y.begin(), line.Y.end());
  graph->setData(keys, values, true);
  graph->setPen(QPen(QColor(255, 0, 0), 1));
  graph->setAntialiased(antialias);
  graph->rescaleAxes();
  plot.xAxis->setLabel(QStringLiteral("X-Axis"));
  plot.yAxis->setLabel(QStringLiteral("Y-Axis"));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QCPPainter painter(&image);
    if (antialias) painter.setRenderHint(QPainter::Antialiasing);
    plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_QCustomPlotPaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne
