// One series of a million ascending points (a noisy walk and a smooth signal): conversion and reduction for a 1000-pixel data area, a full
// line paint (conversion and drawing) into a 1600x1000 image with and without antialiasing, and 10 000
// symbols; each beside QCustomPlot doing the same with the same data into the same image in the same run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvSeriesPaint.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kPoints = 1000000;
constexpr int kSymbols = 10000;

struct TBenchData {
  std::vector<double> X, Y;
  double YMin = 0, YMax = 0;
};

// X 0, 1, 2 ...; Y a random walk.
const TBenchData& Walk() {
  static const TBenchData d = [] {
    TBenchData b;
    std::mt19937 rng(3);
    std::normal_distribution<double> step(0, 1);
    double y = 0;
    for (int i = 0; i < kPoints; ++i) {
      y += step(rng);
      b.X.push_back(i);
      b.Y.push_back(y);
      b.YMin = std::min(b.YMin, y), b.YMax = std::max(b.YMax, y);
    }
    return b;
  }();
  return d;
}

// X 0, 1, 2 ...; Y a slow sine with noise well below a pixel, as a measured signal.
const TBenchData& Smooth() {
  static const TBenchData d = [] {
    TBenchData b;
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 0.2);
    for (int i = 0; i < kPoints; ++i) {
      const double y = 1000 * std::sin(i * 3e-5) + noise(rng);
      b.X.push_back(i);
      b.Y.push_back(y);
      b.YMin = std::min(b.YMin, y), b.YMax = std::max(b.YMax, y);
    }
    return b;
  }();
  return d;
}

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

// A one-pixel opaque line, or symbols alone.
struct TBenchStyle {
  TKvLineSettings Line;
  TKvAreaSettings Area;
  TKvPointSymbolSettings Symbol;
  explicit TBenchStyle(bool symbols) {
    Line.SetColor(0xFF000080);
    Line.SetVisible(!symbols);  // the symbols alone
    Symbol.SetVisible(symbols);
    Symbol.SetSize(7);
    Symbol.SetFillColor(0xFFFFA500);
    Symbol.SetBorderColor(0xFF000080);
  }
  TKvSeriesStyle Style() const {
    TKvSeriesStyle s;
    s.Line = &Line;
    s.Area = &Area;
    s.Symbol = &Symbol;
    s.LinePen = Line.GetPen(TGPRectF{0, 0, kWidth, kHeight}, 0);
    s.SymbolPen = TKvPen(Symbol.BorderColor(), 1);
    s.SymbolBrush = TKvBrush::Solid(Symbol.FillColor());
    return s;
  }
};

// Conversion and paint as the graph runs them: PaintGr, then DrawSymbols.
void BM_SeriesPaint(benchmark::State& state, const TBenchData& b, bool symbols, TKvSmoothingMode mode) {
  const TKvSeriesData data = Data(b);
  const TKvSeriesAxes axes = Axes(b, kWidth, kHeight);
  const TBenchStyle st(symbols);
  const TKvSeriesStyle style = st.Style();
  const TKvGraphView view{TGPRectF{0, 0, kWidth, kHeight}, false, mode};
  const bool plain = CanDoCanvasDraw(true, view, data.Count, st.Line);
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  TKvSeriesPoints points;
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(mode);
    CalculatePoints(points, data, axes, symbols);
    PaintGr(g, points, style, axes, view, {}, plain);
    DrawSymbols(g, points, style, {});
  }
  state.counters["points"] = points.PointCount;
  state.SetItemsProcessed(state.iterations() * data.Count);
}
void BM_SeriesLinePaintMillion(benchmark::State& state) {
  BM_SeriesPaint(state, Line(state.range(1)), false,
                 state.range(0) ? TKvSmoothingMode::AntiAlias : TKvSmoothingMode::None);
}
BENCHMARK(BM_SeriesLinePaintMillion)->ArgNames({"antialias", "smooth"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
void BM_SeriesSymbols(benchmark::State& state) { BM_SeriesPaint(state, Scatter(), true, TKvSmoothingMode::AntiAlias); }
BENCHMARK(BM_SeriesSymbols)->Unit(benchmark::kMillisecond);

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
