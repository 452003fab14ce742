// A hundred thousand OHLC bars, candlesticks, bubbles (10 pixels across) and arrows painted into a 1600x1000 image (their
// points converted again each time, as after new data), beside QCustomPlot's QCPFinancial (candlestick
// and OHLC styles) and a QCPGraph of equal circle scatters in the same run; and the polling tick of a
// graph whose series got no new data.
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
#include "graph/series/KvArrows.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvOHLC.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
// All data sets, the bubble radii and the items-per-second figures use this count. When the X axis
// spans all the bars, at least 62 of them (100000 / 1600) fall into each pixel column.
constexpr int kCount = 100000;

// Open, high, low, close of a random walk; small deltas and radii.
struct TData {
  // Parallel arrays of kCount values: index i is one bar, bubble or arrow in every vector, so they
  // must grow together.
  std::vector<double> x, open, high, low, close, dx, dy, radius;
};

const TData& Data() {
  // Built once, on the first call, which the benchmarks make during setup and so outside the timed
  // loops. The fixed seed gives both libraries the same values; adding or reordering draws from
  // the generator changes all the values after them.
  static const TData data = [] {
    std::mt19937 random(11);
    std::normal_distribution<double> step(0, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    TData d;
    double last = 100;
    for (int i = 0; i < kCount; ++i) {
      // Each bar opens where the last one closed: with last = 100 and a step of 0.5 it runs from
      // 100 to 100.5, and the next opens at 100.5.
      const double open = last, close = open + step(random);
      d.x.push_back(i);
      d.open.push_back(open);
      d.close.push_back(close);
      // Measured from the body's upper end, so the high is never below open or close: 100 to 100.5
      // with a draw of 0.3 gives 100.8. The low mirrors this.
      d.high.push_back(std::max(open, close) + unit(random));
      d.low.push_back(std::min(open, close) - unit(random));
      // Up to 50 X units, which is below one pixel (50 / 62.5 = 0.8) when the axis shows all the
      // data.
      d.dx.push_back(unit(random) * 50);
      d.dy.push_back(step(random));
      d.radius.push_back(0.5 + unit(random));
      last = close;
    }
    return d;
  }();
  return data;
}

// The graph is created under owner, and the vectors and series under the graph; nothing here
// deletes them itself. A benchmark attaches its series and data, calls Settle, and only then
// starts timing.
struct TBenchGraph {
  TComponent owner;
  TKvGraph2D* graph;
  TBenchGraph() {
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("Bench"));
    graph->SetBounds(0, 0, kWidth, kHeight);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
  }
  // Each call makes a new vector, so two series fed from the same source values still have
  // separate data objects.
  TKvDoubleVector* Vector(const std::vector<double>& values) {
    auto* v = new TKvDoubleVector(graph);
    v->SetInternalArray(values);
    return v;
  }
  // Returns the series with its own type so the caller can go on to set the data specific to it;
  // only the axes and X are set here.
  template <class T>
  T* Attach(T* s) {
    s->SetXAxis(graph->PrimaryXAxis());
    s->SetYAxis(graph->PrimaryYAxis());
    s->SetXData(Vector(Data().x));
    return s;
  }
  // Takes up the new data and lays out the graph before timing, painting into an image that is
  // thrown away. Call it after the series have their data.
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

template <class T>
T* MakeOHLC(TBenchGraph& b) {
  T* s = b.Attach(new T(b.graph));
  s->SetOpenData(b.Vector(Data().open));
  s->SetHighData(b.Vector(Data().high));
  s->SetLowData(b.Vector(Data().low));
  s->SetCloseData(b.Vector(Data().close));
  s->SetBarWidth(1);
  return s;
}

// The series must be complete on entry, since Settle runs first. The rate counts data points, not
// pixels or shapes drawn.
template <class T>
void PaintSeries(benchmark::State& state, T* series, TBenchGraph& bench) {
  bench.Settle();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Marks the points stale; without this the paint could reuse the converted points and the
    // conversion would drop out of the timing.
    series->PointsModified();
    bench.Paint(image);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The graph's default smoothing (antialiased) and none, beside the peer with and without antialiasing.
void BM_CandleSticksPaint(benchmark::State& state) {
  TBenchGraph bench;
  if (!state.range(0)) bench.graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::None);
  PaintSeries(state, MakeOHLC<TKvCandleSticks>(bench), bench);
}
BENCHMARK(BM_CandleSticksPaint)->ArgName("smoothing")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OHLCPaint(benchmark::State& state) {
  TBenchGraph bench;
  if (!state.range(0)) bench.graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::None);
  TKvOHLC* s = MakeOHLC<TKvOHLC>(bench);
  s->SetIndicatorLength(1);
  PaintSeries(state, s, bench);
}
BENCHMARK(BM_OHLCPaint)->ArgName("smoothing")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BubblesPaint(benchmark::State& state) {
  TBenchGraph bench;
  TKvBubbles* s = bench.Attach(new TKvBubbles(bench.graph));
  s->SetYData(bench.Vector(Data().close));
  s->SetRadiusData(bench.Vector(Data().radius));
  s->Area()->SetVisible(true);
  // Circles of 10 pixels across, as the peer's scatters: the radius is 5 Y units per pixel.
  bench.Settle();
  // The scale is known only after Settle, hence the second step. If the axis shows 500 units over
  // 1000 pixels, the constant is 0.5 and the radius 2.5 units, or 5 pixels.
  auto* radius = static_cast<TKvDoubleVector*>(s->RadiusData());
  radius->SetInternalArray(std::vector<double>(kCount, 5 * bench.graph->PrimaryYAxis()->NormalizeConst()));
  s->RangesModified();
  PaintSeries(state, s, bench);
}
BENCHMARK(BM_BubblesPaint)->Unit(benchmark::kMillisecond);

void BM_ArrowsPaint(benchmark::State& state) {
  TBenchGraph bench;
  TKvArrows* s = bench.Attach(new TKvArrows(bench.graph));
  s->SetYData(bench.Vector(Data().close));
  s->SetDeltaX(bench.Vector(Data().dx));
  s->SetDeltaY(bench.Vector(Data().dy));
  PaintSeries(state, s, bench);
}
BENCHMARK(BM_ArrowsPaint)->Unit(benchmark::kMillisecond);

// A tick of a graph with one series of each kind and no new data: constant time, whatever the count.
void BM_PollingTickWithoutNewData(benchmark::State& state) {
  TBenchGraph bench;
  MakeOHLC<TKvCandleSticks>(bench);
  MakeOHLC<TKvOHLC>(bench);
  TKvBubbles* b = bench.Attach(new TKvBubbles(bench.graph));
  b->SetYData(bench.Vector(Data().close));
  b->SetRadiusData(bench.Vector(Data().radius));
  TKvArrows* a = bench.Attach(new TKvArrows(bench.graph));
  a->SetYData(bench.Vector(Data().close));
  a->SetDeltaX(bench.Vector(Data().dx));
  a->SetDeltaY(bench.Vector(Data().dy));
  // Uses up the data just attached, so that the timed ticks find nothing new.
  bench.Settle();
  for (auto _ : state) bench.graph->PollingTick();
}
BENCHMARK(BM_PollingTickWithoutNewData)->Unit(benchmark::kMicrosecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
QVector<double> Q(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// Expects a plot with its data set and axes scaled. The labels give the peer axis text to lay out
// and draw too, and toPainter redoes the whole plot in each iteration.
void ReplotInto(QCustomPlot& plot, benchmark::State& state) {
  plot.xAxis->setLabel(QStringLiteral("X-Axis"));
  plot.yAxis->setLabel(QStringLiteral("Y-Axis"));
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QCustomPlotFinancial(benchmark::State& state, QCPFinancial::ChartStyle style) {
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  auto* f = new QCPFinancial(plot.xAxis, plot.yAxis);
  const TData& d = Data();
  // The final true says the keys are already sorted, which holds because x counts upwards, so
  // QCustomPlot skips sorting.
  f->setData(Q(d.x), Q(d.open), Q(d.high), Q(d.low), Q(d.close), true);
  f->setChartStyle(style);
  f->setWidth(1);  // one pixel, as the bars' BarWidth
  // Without this the width would be read in key units, and one unit is far less than a pixel here.
  f->setWidthType(QCPFinancial::wtAbsolute);
  f->setTwoColored(true);
  f->setAntialiased(state.range(0) != 0);
  f->rescaleAxes();
  ReplotInto(plot, state);
}

void BM_QCustomPlotCandlestickPaint(benchmark::State& state) { QCustomPlotFinancial(state, QCPFinancial::csCandlestick); }
BENCHMARK(BM_QCustomPlotCandlestickPaint)->ArgName("antialiased")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_QCustomPlotOhlcPaint(benchmark::State& state) { QCustomPlotFinancial(state, QCPFinancial::csOhlc); }
BENCHMARK(BM_QCustomPlotOhlcPaint)->ArgName("antialiased")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_QCustomPlotCircleScattersPaint(benchmark::State& state) {
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  QCPGraph* g = plot.addGraph();
  g->setData(Q(Data().x), Q(Data().close), true);
  g->setLineStyle(QCPGraph::lsNone);
  // Size 10 is the diameter, matching the bubbles' radius of 5 pixels. Adaptive sampling keeps its
  // default, so the item count means data points rather than discs drawn.
  g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::red, Qt::blue, 10));
  g->rescaleAxes();
  ReplotInto(plot, state);
}
BENCHMARK(BM_QCustomPlotCircleScattersPaint)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne
