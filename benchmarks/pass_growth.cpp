// The work that grows with the points already held, at n, 2n and 4n points per node: a step whose time
// doubles with the points is one the window meets at every pass after weeks of measuring (two weeks of
// one point a second are 1.2 million points a node).
// BM_PassMax: a pass's series update whose Y reads $N1.MAX1, the node's largest value.
// BM_PassRegression: a pass's series update of 4 series, each with its regression twin, over all points
// (range 0) or the newest 100 (CoefRange 100).
// BM_DrawSerieNewestRegression: "Draw serie" of a series whose twin covers its newest 100 points, while
// an expression reads the twin's slope, so the twin is brought up to date after every point.
// BM_AutosaveSnapshot: the snapshot an autosave takes on the window's thread, with the timer off, of a
// measurement whose 4 series hold the points (their values go into the graph texts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "base/ComponentObjectList.h"
#include "benchmarks/BenchSeries.h"
#include "benchmarks/QuietHost.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementSnapshot.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace {

using namespace tyrne;

constexpr int kNodes = 4;

struct TSeriesSetup {
  int count = 4;
  bool twins = false;
  int coefRange = 0;
  QString yExtra;
};

// Nodes of one point a second, with series over them whose points are already drawn.
std::unique_ptr<TMeasurement> MakeMeasurement(int points, const TSeriesSetup& setup) {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("BENCHMEASUREMENTAAAA");
  for (int n = 1; n <= kNodes; ++n) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName("N" + QString::number(n));
    node->NodeType = "M2";
    node->Active = true;
    node->SetMeasurement(m.get());
    for (int i = 0; i < points; ++i) node->AddData(45000 + i / 86400.0, std::sin(i * 0.01 * n), i * 0.5, n);
  }
  auto* graph = new TKvGraph2D(m->Graphs());
  graph->SetName("G1");
  graph->TestPrimaryAxis();
  for (int s = 1; s <= setup.count; ++s) {
    const QString a = QString::number((s - 1) % kNodes + 1);
    TKvPointSeries* series =
        bench::AddPointSeries(*graph, s, "($N" + a + ".TI-45000)*1440", "$N" + a + ".V1" + setup.yExtra);
    series->SetCoefRange(setup.coefRange);
    if (!setup.twins) continue;
    auto* twin = new TKvLinearRegression(series);
    twin->SetName(series->Name() + "R");
    twin->SetXAxis(series->XAxis());
    twin->SetYAxis(series->YAxis());
    twin->SetXData(series->XData());
    twin->SetYData(series->YData());
    twin->SetAutoUpdate(true);
    twin->SetVisible(false);
  }
  m->SerieIDCounter = setup.count;
  RebuildPointSeries(*m);
  return m;
}

void AddPass(TMeasurement& m, int i) {
  for (int n = 0; n < m.NodeCount(); ++n) m.Node(n)->AddData(45000 + i / 86400.0, std::sin(i * 0.01), i * 0.5, 1);
}

void RunPasses(benchmark::State& state, const TSeriesSetup& setup) {
  const int points = int(state.range(0));
  std::unique_ptr<TMeasurement> m = MakeMeasurement(points, setup);
  bench::TQuietHost host;
  int i = points;
  for (auto _ : state) {
    AddPass(*m, i++);
    UpdateSeries(*m, &host);
  }
}

void BM_PassMax(benchmark::State& state) { RunPasses(state, {4, false, 0, "/$N1.MAX1"}); }
BENCHMARK(BM_PassMax)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

void BM_PassRegression(benchmark::State& state) { RunPasses(state, {4, true, int(state.range(1)), QString()}); }
BENCHMARK(BM_PassRegression)->ArgNames({"points", "range"})->ArgsProduct({{100000, 200000, 400000}, {0, 100}})
    ->Unit(benchmark::kMillisecond);

void BM_DrawSerieNewestRegression(benchmark::State& state) {
  std::unique_ptr<TMeasurement> m = MakeMeasurement(int(state.range(0)), {2, true, 100, QString()});
  auto* series = qobject_cast<TKvPointSeries*>(m->FindSerie("$S2"));
  series->SetYExpression("$N2.V1+$S1.LRB*0");
  for (auto _ : state) DrawSerie(*m, *series);
}
BENCHMARK(BM_DrawSerieNewestRegression)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_AutosaveSnapshot(benchmark::State& state) {
  std::unique_ptr<TMeasurement> m = MakeMeasurement(int(state.range(0)), {4, false, 0, QString()});
  for (auto _ : state) benchmark::DoNotOptimize(TMeasurementSnapshot::Take(*m));
}
BENCHMARK(BM_AutosaveSnapshot)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
