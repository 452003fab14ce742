// The graph data file of 10 series at 100 000 and 1 000 000 points, beside a loop that writes the same
// doubles with QByteArray::number (15 significant digits) into the same pieces, both in the same
// iteration: "export/number" is their ratio, "ns/value" shows whether the export stays linear in size.
// And a mouse move without Shift over a graph of 1 000 000 points: the window's handler alone, and the
// whole move through the graph's window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <memory>
#include <random>

#include "app/GraphCommands.h"
#include "app/GraphDataExport.h"
#include "base/ComponentObjectList.h"
#include "benchmarks/BenchTiming.h"
#include "benchmarks/QuietHost.h"
#include "core/model/Measurement.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"

namespace {

using namespace tyrne;

// Builds a graph filled with reproducible points and times two uses of it. MakeGraph fills a
// TGraphSet with a measurement, its graph and a plain copy of each series' numbers.
// BM_GraphDataFile hands the graph to WriteGraphData and the plain copy to NumberLoop, both
// feeding sinks that only count bytes. The mouse benchmarks build a TMoveSet, which connects the
// graph's mouse signal to TGraphCommands, then call the handler directly or send a Qt event to the
// graph's widget. All setup, the first painting included, is done before the timed loops start.
constexpr int kSeries = 10;

struct TGraphSet {
  std::unique_ptr<TMeasurement> m = std::make_unique<TMeasurement>();
  // Created in MakeGraph with m->Graphs() as its constructor argument and not deleted through this
  // pointer.
  TKvGraph2D* graph = nullptr;
  std::vector<std::vector<double>> values;  // X and Y of each series, as the peer writes them
};

// The factor lies between -0.3 and 0.7, so about three in ten values are negative, and the power
// of ten runs from -9 to 6. A factor of 0.2 gives 200 with decade 3 and 2e-10 with decade -9, so
// both plain and exponent notation occur in the output. The seed makes a series repeatable.
std::vector<double> Readings(int count, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-9, 6);
  std::vector<double> v(static_cast<size_t>(count));
  for (double& x : v) x = (unit(rng) - 0.3) * std::pow(10.0, decade(rng));
  return v;
}

// The parent widget has to outlive the returned set, so callers declare the widget first.
std::unique_ptr<TGraphSet> MakeGraph(int series, int points, QWidget* parent) {
  auto set = std::make_unique<TGraphSet>();
  set->m->SetName("RHPUDYDEPGBHSCDOJIOW");
  set->m->Caption = "Run";
  set->graph = new TKvGraph2D(set->m->Graphs());
  set->graph->SetName("G1");
  set->graph->SetParent(parent);
  set->graph->SetContext(set->m.get());
  set->graph->SetBounds(0, 0, 800, 600);
  set->graph->TestPrimaryAxis();
  for (int s = 0; s < series; ++s) {
    auto* serie = new TKvPointSeries(set->graph);
    serie->SetName(QString("S%1").arg(s + 1));
    serie->SetCaption(QString("Series %1").arg(s + 1));
    auto* x = new TKvDoubleVector(set->graph);
    auto* y = new TKvDoubleVector(set->graph);
    std::vector<double> xs(static_cast<size_t>(points));
    // Ascending X with a step of 1/1440, the same for every series: i = 720 gives 45000.5.
    for (int i = 0; i < points; ++i) xs[size_t(i)] = 45000.0 + i / 1440.0;
    std::vector<double> ys = Readings(points, unsigned(s));
    x->AddRange(xs);
    y->AddRange(ys);
    serie->SetXData(x);
    serie->SetYData(y);
    serie->SetXAxis(set->graph->PrimaryXAxis());
    serie->SetYAxis(set->graph->PrimaryYAxis());
    // Moved only after AddRange has read them. The order X, Y, X, Y lets NumberLoop write one row
    // by walking the vectors from front to back.
    set->values.push_back(std::move(xs));
    set->values.push_back(std::move(ys));
  }
  return set;
}

// The same rows as the export's, each number written by QByteArray::number.
qint64 NumberLoop(const TGraphSet& set, const TByteSink& sink) {
  QByteArray buffer;
  qint64 bytes = 0;
  // Needs at least one series, and all vectors as long as the first, because the row index is used
  // on each of them unchecked.
  const size_t rows = set.values.front().size();
  for (size_t i = 0; i < rows; ++i) {
    buffer += ';';
    buffer += QByteArray::number(qint64(i));
    buffer += ';';
    for (const std::vector<double>& v : set.values) {
      buffer += QByteArray::number(v[i], 'g', 15);
      buffer += ';';
    }
    buffer += "\r\n";
    // Tested after a whole row, so a piece ends at a line break and exceeds 256 KiB by less than
    // one row.
    if (buffer.size() >= 256 * 1024) {
      sink(buffer);
      bytes += buffer.size();
      // resize(0) keeps the allocated memory for the next piece, where clear() would give it up.
      buffer.resize(0);
    }
  }
  sink(buffer);
  return bytes + buffer.size();
}

void BM_GraphDataFile(benchmark::State& state) {
  const int points = int(state.range(0));
  QWidget pane;
  const std::unique_ptr<TGraphSet> set = MakeGraph(kSeries, points, &pane);
  qint64 exportBytes = 0, peerBytes = 0;
  const TByteSink count = [&](QByteArrayView piece) { exportBytes += piece.size(); };
  const TByteSink countPeer = [&](QByteArrayView piece) { peerBytes += piece.size(); };
  double exportNs = 0, peerNs = 0;
  for (auto _ : state) {
    // Reset in each iteration, so "MB" reports one file and not the sum of all iterations.
    exportBytes = peerBytes = 0;
    const double t0 = bench::ThreadCpuNs();
    WriteGraphData(*set->m, *set->graph, count);
    const double t1 = bench::ThreadCpuNs();
    NumberLoop(*set, countPeer);
    const double t2 = bench::ThreadCpuNs();
    exportNs += t1 - t0;
    peerNs += t2 - t1;
  }
  // Three iterations at 100 000 points make 3 * 10 * 2 * 100 000 = 6 000 000 values. The row
  // numbers are written too but not counted here.
  const double values = double(state.iterations()) * kSeries * 2.0 * points;
  state.counters["ns/value"] = exportNs / values;
  state.counters["number ns/value"] = peerNs / values;
  state.counters["export/number"] = peerNs > 0 ? exportNs / peerNs : 0;
  state.counters["MB"] = double(exportBytes) / 1e6;
}
BENCHMARK(BM_GraphDataFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A move without Shift over a graph of one series of 1 000 000 points.
struct TMoveSet {
  // Members are destroyed in reverse order: commands goes before the host and the graph, and the
  // pane goes last.
  QWidget pane;
  std::unique_ptr<TGraphSet> set;
  bench::TQuietHost host;
  std::unique_ptr<TGraphCommands> commands;
  TMoveSet() {
    pane.resize(800, 600);
    set = MakeGraph(1, 1000000, &pane);
    commands = std::make_unique<TGraphCommands>(host, pane);
    // The signal passes x and y before the shift state, the handler takes the state first. The
    // lambda keeps this, so the set must stay at its address.
    QObject::connect(set->graph, &TKvCustomGraph::OnMouseMove, set->graph,
                     [this](TKvCustomGraph* g, int x, int y, TKvShiftState s) { commands->GraphMouseMove(g, s, x, y); });
    pane.show();
    // Renders the widget once, so the first painting falls outside the timing.
    set->graph->Widget()->grab();
  }
};

void BM_MouseMoveWithoutShift_Handler(benchmark::State& state) {
  TMoveSet move;
  TKvShiftState none;
  int x = 0;
  for (auto _ : state) {
    // The mask keeps x between 100 and 355 before it starts again, inside the 800 x 600 graph.
    move.commands->GraphMouseMove(move.set->graph, none, 100 + (x++ & 255), 300);
  }
}
BENCHMARK(BM_MouseMoveWithoutShift_Handler)->Unit(benchmark::kMicrosecond);

void BM_MouseMoveWithoutShift_Window(benchmark::State& state) {
  TMoveSet move;
  QWidget* view = move.set->graph->Widget();
  int x = 0;
  for (auto _ : state) {
    const QPointF at(100 + (x++ & 255), 300);
    QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent returns only after the event was handled, so the whole delivery is timed.
    QApplication::sendEvent(view, &e);
  }
}
BENCHMARK(BM_MouseMoveWithoutShift_Window)->Unit(benchmark::kMicrosecond);

}  // namespace
