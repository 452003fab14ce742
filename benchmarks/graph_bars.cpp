// Ten thousand flat bars painted into a 1600x1000 image (their geometry computed again each time, as after
// new data), beside QCustomPlot's QCPBars replotting the same values in the same run; and the geometry of
// ten thousand labelled bars alone, and of ten thousand bars stacked on others.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvBarSeries.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kBars = 10000;

const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> d(0.5, 10);
    std::vector<double> v(kBars);
    for (double& x : v) x = d(random);
    return v;
  }();
  return values;
}

struct TBenchBars {
  TComponent owner;
  TKvGraph2D* graph;
  TKvBars* series;
  TBenchBars() {
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("Bench"));
    graph->SetBounds(0, 0, kWidth, kHeight);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
    auto* y = new TKvDoubleVector(graph);
    y->SetInternalArray(Values());
    series = new TKvBars(graph);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetYData(y);
    // Bars narrower than a pixel: without an outline (a bar narrower than its pen is not drawn).
    series->Line()->SetVisible(false);
    series->Line()->SetWidth(0);
    Settle();
  }
  // The ranges taken up and the graph laid out.
  void Settle() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i) {
      graph->PollingTick();
      Paint(image);
    }
  }
  void Paint(QImage& image) {
    QPainter painter(&image);
    TKvPainterGraphics g(painter);
    graph->PaintGr(g);
  }
};

void BM_BarsPaint(benchmark::State& state) {
  TBenchBars bench;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    bench.series->PointsModified();
    bench.Paint(image);
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_BarsPaint)->Unit(benchmark::kMillisecond);

void BM_BarsCalculatePointsWithLabels(benchmark::State& state) {
  TBenchBars bench;
  bench.series->SetLabelPosition(TKvBarLabelPosition::Centered);
  bench.Settle();
  for (auto _ : state) {
    bench.series->PointsModified();
    bench.series->CalculatePoints();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_BarsCalculatePointsWithLabels)->Unit(benchmark::kMillisecond);

// A second series stacked on the first: each bar finds the bar below it among the other series' bars.
void BM_StackedBarsCalculatePoints(benchmark::State& state) {
  TBenchBars bench;
  auto* y = new TKvDoubleVector(bench.graph);
  y->SetInternalArray(Values());
  auto* top = new TKvBars(bench.graph);
  top->SetXAxis(bench.graph->PrimaryXAxis());
  top->SetYAxis(bench.graph->PrimaryYAxis());
  top->SetYData(y);
  bench.series->SetOverlayStyle(TKvBarsOverlayStyle::Stack);
  bench.Settle();
  for (auto _ : state) {
    top->PointsModified();
    top->CalculatePoints();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_StackedBarsCalculatePoints)->Unit(benchmark::kMillisecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
void BM_QCustomPlotBarsPaint(benchmark::State& state) {
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  auto* bars = new QCPBars(plot.xAxis, plot.yAxis);
  QVector<double> keys(kBars), values(Values().begin(), Values().end());
  for (int i = 0; i < kBars; ++i) keys[i] = i + 0.5;
  bars->setData(keys, values, true);
  bars->setWidth(1);
  bars->setPen(Qt::NoPen);
  bars->setBrush(QColor(0, 0, 128));
  bars->rescaleAxes();
  plot.xAxis->setLabel(QStringLiteral("X-Axis"));
  plot.yAxis->setLabel(QStringLiteral("Y-Axis"));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_QCustomPlotBarsPaint)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne
