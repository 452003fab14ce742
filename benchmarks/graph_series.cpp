// One series of a million ascending points (a noisy walk and a smooth signal): conversion and reduction
// for a 1000-pixel data area, a full line paint of a point series on a real graph (conversion and drawing
// through its PaintGr) into a 1600x1000 image with and without antialiasing, a repaint that reuses the
// points, and 10 000 symbols through DrawSymbols (with and without antialiasing); each beside QCustomPlot doing the same with the same data
// into the same image in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvPointSeries.h"
#include "benchmarks/BenchLines.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kPoints = bench::kLinePoints;
constexpr int kSymbols = 10000;

using TBenchData = bench::TBenchLine;
using bench::Smooth;
using bench::Walk;

// Data set 0 is the noisy walk, 1 the smooth signal.
const TBenchData& Line(std::int64_t set) { return set ? Smooth() : Walk(); }

// Scattered points over the image, X ascending.
const TBenchData& Scatter() {
  static const TBenchData d = [] {
    TBenchData b;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> y(0, 1);
    for (int i = 0; i < kSymbols; ++i) b.X.push_back(i), b.Y.push_back(y(rng));
    b.YMax = 1;
    return b;
  }();
  return d;
}

TKvSeriesData Data(const TBenchData& b) {
  TKvSeriesData d;
  d.X = b.X.data();
  d.Y = b.Y.data();
  d.Count = int(b.X.size());
  d.XAscending = true;
  return d;
}

// The data's ranges over a box of width x height pixels at the origin, Y upwards.
TKvSeriesAxes Axes(const TBenchData& b, int width, int height) {
  TKvSeriesAxes a;
  a.X.Length = width;
  a.X.Start = b.X.front();
  a.X.Normalize = (b.X.back() - b.X.front()) / width;
  a.Y.Length = height;
  a.Y.Reversed = true;
  a.Y.Start = b.YMin;
  a.Y.Normalize = (b.YMax - b.YMin) / height;
  a.XStart = b.X.front();
  a.XStop = b.X.back();
  a.YStart = b.YMin;
  return a;
}

void BM_SeriesConvertMillion(benchmark::State& state) {
  const TKvSeriesData data = Data(Line(state.range(0)));
  const TKvSeriesAxes axes = Axes(Line(state.range(0)), 1000, kHeight);
  TKvSeriesPoints points;
  for (auto _ : state) {
    CalculatePoints(points, data, axes, false);
    benchmark::DoNotOptimize(points.Points.data());
  }
  state.counters["points"] = points.PointCount;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SeriesConvertMillion)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A graph of the image's size whose primary axes show the data's ranges, with one series of class T on
// them: a one-pixel opaque line, or symbols alone.
struct TBenchGraph {
  TComponent Owner;
  TKvGraph2D* Graph;
  TKvDoubleVector* XV;
  TKvDoubleVector* YV;
  TKvPointSeries* Series;
  TBenchGraph(const TBenchData& b, bool symbols, bool antialias) {
    Graph = new TKvGraph2D(&Owner);
    Graph->SetBounds(0, 0, kWidth, kHeight);
    Graph->SetSmoothingMode(antialias ? KvGraphEnums::TKvSmoothingMode::HighQuality
                                      : KvGraphEnums::TKvSmoothingMode::None);
    Graph->TestPrimaryAxis();
    const double ranges[2][2] = {{b.X.front(), b.X.back()}, {b.YMin, b.YMax}};
    for (int k = 0; k < 2; ++k) {
      TKvAxis* a = k ? Graph->PrimaryYAxis() : Graph->PrimaryXAxis();
      a->SetStartEnd(TKvAxisEnd::Fixed);
      a->SetStopEnd(TKvAxisEnd::Fixed);
      a->SetStartStop(ranges[k][0], ranges[k][1]);
    }
    XV = new TKvDoubleVector(&Owner);
    YV = new TKvDoubleVector(&Owner);
    XV->AddRange(std::span<const double>(b.X));
    YV->AddRange(std::span<const double>(b.Y));
    Series = new TKvPointSeries(Graph);
    Series->Line()->SetColor(0xFF000080);
    Series->Line()->SetVisible(!symbols);  // the symbols alone
    Series->PointSymbol()->SetVisible(symbols);
    Series->PointSymbol()->SetSize(7);
    Series->PointSymbol()->SetFillColor(0xFFFFA500);
    Series->PointSymbol()->SetBorderColor(0xFF000080);
    Series->SetXAxis(Graph->PrimaryXAxis());
    Series->SetYAxis(Graph->PrimaryYAxis());
    Series->SetXData(XV);
    Series->SetYData(YV);
    Series->Calculate();
    Graph->Calculate();
  }
};

// Conversion and paint as the graph runs them: PaintGr, then DrawSymbols; `convert` marks the points
// stale first (new data or a zoom), otherwise the repaint reuses them.
void BM_SeriesPaint(benchmark::State& state, const TBenchData& b, bool symbols, bool antialias, bool convert) {
  TBenchGraph bench(b, symbols, antialias);
  TKvPointSeries& s = *bench.Series;
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(antialias ? TKvSmoothingMode::AntiAlias : TKvSmoothingMode::None);
    if (convert) s.PointsModified();
    s.PaintGr(g);
    s.DrawSymbols(g);
  }
  state.counters["points"] = s.PixelPointCount();
  state.counters["plain"] = s.CanDoCanvasDraw();
  state.SetItemsProcessed(state.iterations() * qsizetype(b.X.size()));
}
void BM_SeriesLinePaintMillion(benchmark::State& state) {
  BM_SeriesPaint(state, Line(state.range(1)), false, state.range(0) != 0, true);
}
BENCHMARK(BM_SeriesLinePaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
void BM_SeriesLineRepaintMillion(benchmark::State& state) {
  BM_SeriesPaint(state, Line(state.range(1)), false, state.range(0) != 0, false);
}
BENCHMARK(BM_SeriesLineRepaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
void BM_SeriesSymbols(benchmark::State& state) { BM_SeriesPaint(state, Scatter(), true, state.range(0) != 0, true); }
BENCHMARK(BM_SeriesSymbols)->ArgName("antialias")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
// QCustomPlot's graph with its line conversion (pixel points with its adaptive sampling) reachable.
class TPeerGraph : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;
  void Lines(QVector<QPointF>& out) const { getLines(&out, QCPDataRange(0, dataCount())); }
};

// A plot of the image's size with no axes, margins or grid, showing the data's ranges.
struct TPeerPlot {
  QCustomPlot Plot;
  TPeerGraph* Graph;
  TPeerPlot(const TBenchData& b, int width, int height, bool symbols) {
    Plot.resize(width, height);
    Plot.axisRect()->setAutoMargins(QCP::msNone);
    Plot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
    for (QCPAxis* a : {Plot.xAxis, Plot.yAxis}) a->setVisible(false), a->grid()->setVisible(false);
    Plot.xAxis->setRange(b.X.front(), b.X.back());
    Plot.yAxis->setRange(b.YMin, b.YMax);
    Graph = new TPeerGraph(Plot.xAxis, Plot.yAxis);
    Graph->setPen(QPen(QColor::fromRgba(0xFF000080), 1));
    if (symbols) {
      Graph->setLineStyle(QCPGraph::lsNone);
      Graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(QColor::fromRgba(0xFF000080), 1),
                                             QBrush(QColor::fromRgba(0xFFFFA500)), 7));
    }
    QVector<double> keys(b.X.begin(), b.X.end()), values(b.Y.begin(), b.Y.end());
    Graph->setData(keys, values, true);
    QImage scratch(width, height, QImage::Format_ARGB32_Premultiplied);
    QCPPainter painter(&scratch);
    Plot.toPainter(&painter, width, height);  // lays the plot out
  }
};

void BM_QCustomPlotConvertMillion(benchmark::State& state) {
  TPeerPlot peer(Line(state.range(0)), 1000, kHeight, false);
  QVector<QPointF> lines;
  for (auto _ : state) {
    lines.clear();
    peer.Graph->Lines(lines);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["points"] = lines.size();
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_QCustomPlotConvertMillion)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QCustomPlotPaint(benchmark::State& state, const TBenchData& b, bool symbols, bool antialias) {
  TPeerPlot peer(b, kWidth, kHeight, symbols);
  peer.Graph->setAntialiased(antialias);
  peer.Graph->setAntialiasedScatters(antialias);
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QCPPainter painter(&img);
    if (antialias) painter.setRenderHint(QPainter::Antialiasing);
    peer.Plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * qsizetype(b.X.size()));
}
void BM_QCustomPlotLinePaintMillion(benchmark::State& state) {
  BM_QCustomPlotPaint(state, Line(state.range(1)), false, state.range(0) != 0);
}
BENCHMARK(BM_QCustomPlotLinePaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
void BM_QCustomPlotSymbols(benchmark::State& state) {
  TPeerPlot peer(Scatter(), kWidth, kHeight, true);
  peer.Graph->setAdaptiveSampling(false);  // every symbol drawn
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QCPPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    peer.Plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_QCustomPlotSymbols)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne
