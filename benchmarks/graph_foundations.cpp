// The cursor-based number extraction over a text of a million numbers, and 100 000 point symbols painted
// into a 1600x1000 image through the drawing layer, beside QCustomPlot drawing the same symbols into the
// same image in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvStringFunctions.h"

#ifdef TYRNE_HAVE_QCUSTOMPLOT
#include <QApplication>
#include <qcustomplot.h>
#endif

namespace tyrne {
namespace {

// Times number extraction from one long text and the painting of many point symbols. The text and
// the symbol positions come from fixed seeds and are built once, on first use, in function-local
// statics, so repeated runs and both painters work on the same input. The two symbol benchmarks
// share image size, colours, symbol size and shape argument, which makes their times comparable.
// main must create the Qt application before any benchmark runs, as they use fonts, painters or
// widgets.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kSymbols = 100000;
constexpr float kSymbolSize = 7;
constexpr TKvColor kOutline = 0xFF000080;
constexpr TKvColor kFill = 0xFFFFA500;

// Dividing by 1 to 1000 varies the magnitude: at i = 999 the value is at most 1000 in size. Ten
// numbers make a line, and the text ends with a line break after the last one.
const QString& NumberText() {
  static const QString text = [] {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> v(-1e6, 1e6);
    QString t;
    t.reserve(16 * 1000000);
    for (int i = 0; i < 1000000; ++i) {
      t += FloatToInvariantStr(v(rng) / (1 + i % 1000));
      t += i % 10 == 9 ? '\n' : ' ';
    }
    return t;
  }();
  return text;
}

void BM_ExtractFloatMillion(benchmark::State& state) {
  // Fetched before the loop, so building the text is not timed.
  const QString& text = NumberText();
  for (auto _ : state) {
    // A fresh view for each iteration. The loop below ends only because ExtractFloat shortens the
    // view it is given.
    QStringView rest(text);
    double sum = 0;
    int n = 0;
    while (!rest.isEmpty()) sum += ExtractFloat(rest), ++n;
    benchmark::DoNotOptimize(sum);
    // Guards the timing against a wrong parse: a separator taken for a number, or two numbers read
    // as one, would change the count.
    if (n != 1000000) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ExtractFloatMillion)->Unit(benchmark::kMillisecond);

const std::vector<QPointF>& SymbolPoints() {
  static const std::vector<QPointF> points = [] {
    std::mt19937 rng(2);
    // The margin of 5 exceeds half the symbol size, 3.5, so a symbol centred on its point stays
    // within the image. Rounding puts the centres on whole coordinates.
    std::uniform_real_distribution<double> x(5, kWidth - 5), y(5, kHeight - 5);
    std::vector<QPointF> p(kSymbols);
    for (QPointF& q : p) q = QPointF(std::round(x(rng)), std::round(y(rng)));
    return p;
  }();
  return points;
}

void BM_SymbolsDrawingLayer(benchmark::State& state) {
  const auto symbol = TKvPointSymbol(state.range(0));
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const TKvPen pen(kOutline, 1);
  const TKvBrush brush = TKvBrush::Solid(kFill);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    for (const QPointF& q : SymbolPoints()) DrawPointSymbol(g, pen, brush, {float(q.x()), float(q.y())}, kSymbolSize, symbol);
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_SymbolsDrawingLayer)->Arg(int(TKvPointSymbol::Circle))->Arg(int(TKvPointSymbol::Square))
    ->Arg(int(TKvPointSymbol::Cross))->Unit(benchmark::kMillisecond);

#ifdef TYRNE_HAVE_QCUSTOMPLOT
void BM_SymbolsQCustomPlot(benchmark::State& state) {
  const auto symbol = TKvPointSymbol(state.range(0));
  // Any symbol other than Circle and Square becomes a plus, which here means Cross.
  const QCPScatterStyle::ScatterShape shape = symbol == TKvPointSymbol::Circle   ? QCPScatterStyle::ssCircle
                                              : symbol == TKvPointSymbol::Square ? QCPScatterStyle::ssSquare
                                                                                 : QCPScatterStyle::ssPlus;
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  // Automatic margins must be off, or they would replace the zero margins set next. With the axes
  // hidden and the ranges equal to the image size, one unit is one pixel.
  plot.axisRect()->setAutoMargins(QCP::msNone);
  plot.axisRect()->setMargins(QMargins(0, 0, 0, 0));
  plot.xAxis->setVisible(false);
  plot.yAxis->setVisible(false);
  plot.xAxis->grid()->setVisible(false);
  plot.yAxis->grid()->setVisible(false);
  plot.xAxis->setRange(0, kWidth);
  plot.yAxis->setRange(0, kHeight);
  // Image rows count downwards while the plot's Y axis grows upwards, so it is reversed to put
  // each symbol at the same place.
  plot.yAxis->setRangeReversed(true);
  QCPGraph* graph = plot.addGraph();
  graph->setLineStyle(QCPGraph::lsNone);
  graph->setAdaptiveSampling(false);  // every symbol drawn, as by the drawing layer
  graph->setScatterStyle(QCPScatterStyle(shape, QPen(QColor::fromRgba(kOutline), 1), QBrush(QColor::fromRgba(kFill)),
                                         kSymbolSize));
  QVector<double> keys, values;
  for (const QPointF& q : SymbolPoints()) keys.push_back(q.x()), values.push_back(q.y());
  // The false says the keys are not sorted; QCustomPlot then sorts them here, before the timing.
  graph->setData(keys, values, false);
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    img.fill(Qt::white);
    QCPPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    plot.toPainter(&painter, kWidth, kHeight);
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_SymbolsQCustomPlot)->Arg(int(TKvPointSymbol::Circle))->Arg(int(TKvPointSymbol::Square))
    ->Arg(int(TKvPointSymbol::Cross))->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace tyrne

int main(int argc, char** argv) {
  // Must be set before the application object, which reads it when constructed. A platform the
  // user has chosen is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TYRNE_HAVE_QCUSTOMPLOT
  // QCustomPlot is a widget and needs a QApplication; without it QGuiApplication is enough.
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
