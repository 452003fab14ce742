// UpdateSeries of a measurement with 10 nodes of 1 000 points and 20 point series on 4 graphs: each series
// reads two nodes (and, in the second case, every fifth series also another series' statistics), as the
// end of every pass does. Aim: under 10 ms per update.
// "Draw serie" over 100 000 indices (X "$I", Y "$N1.V1*2", and Y "$N1.V1/$N1.MAX1", the node's largest value
// at every index), the way the Graphs tab draws a series again,
// beside muparser evaluating the same two formulas as often in the same run ("tyrne/mu": the redraw's
// time divided by muparser's). Aim: within 20x.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "benchmarks/BenchSeries.h"
#include "benchmarks/BenchTiming.h"
#include "benchmarks/QuietHost.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"

namespace {

using namespace tyrne;

constexpr int kNodes = 10;
constexpr int kPoints = 1000;
constexpr int kGraphs = 4;
constexpr int kSeries = 20;

std::unique_ptr<TMeasurement> MakeMeasurement(bool seriesVariables) {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("BENCHMEASUREMENTAAAA");
  for (int n = 1; n <= kNodes; ++n) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName("N" + QString::number(n));
    node->NodeType = n % 2 ? "M2" : "ET";
    node->Active = true;
    node->SetMeasurement(m.get());
    for (int i = 0; i < kPoints; ++i) node->AddData(45000 + i / 1440.0, std::sin(i * 0.01 * n), i * 0.5, n);
  }
  QList<TKvGraph2D*> graphs;
  for (int g = 0; g < kGraphs; ++g) {
    auto* graph = new TKvGraph2D(m->Graphs());
    graph->SetName("G" + QString::number(g + 1));
    graph->TestPrimaryAxis();
    graphs << graph;
  }
  for (int s = 1; s <= kSeries; ++s) {
    const QString a = QString::number((s - 1) % kNodes + 1), b = QString::number(s % kNodes + 1);
    QString y = "$N" + a + ".V1*1000+$N" + b + ".V2";
    if (seriesVariables && s % 5 == 0) y += "+$S1.YAV-$S2.Y";
    bench::AddPointSeries(*graphs[(s - 1) % kGraphs], s, "($N" + a + ".TI-45000)*1440", y);
  }
  m->SerieIDCounter = kSeries;
  return m;
}

void BM_UpdateSeries(benchmark::State& state) {
  std::unique_ptr<TMeasurement> m = MakeMeasurement(state.range(0) != 0);
  bench::TQuietHost host;
  for (auto _ : state) UpdateSeries(*m, &host);
  state.SetLabel(state.range(0) ? "20 series, 10 nodes, series variables" : "20 series, 10 nodes");
}
BENCHMARK(BM_UpdateSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kDrawPoints = 100000;

void BM_DrawSerieBesideMuparser(benchmark::State& state) {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("DRAWMEASUREMENTAAAAA");
  auto* node = new TMeasurementNode(m->Nodes());
  node->SetName("N1");
  node->NodeType = "M2";
  node->Active = true;
  node->SetMeasurement(m.get());
  for (int i = 0; i < kDrawPoints; ++i) node->AddData(45000 + i / 86400.0, 20 + std::sin(i * 0.001) * 5, 0, 0);
  auto* graph = new TKvGraph2D(m->Graphs());
  graph->SetName("G1");
  graph->TestPrimaryAxis();
  auto* series = new TKvPointSeries(graph);
  series->SetName("S1");
  series->SetXData(new TKvDoubleVector(graph));
  series->SetYData(new TKvDoubleVector(graph));
  series->SetXExpression("$I");
  const bool normalised = state.range(0) != 0;
  series->SetYExpression(normalised ? "$N1.V1/$N1.MAX1" : "$N1.V1*2");
  const std::vector<TMeasurementResult>& points = node->Data();

  mu::Parser muX, muY;
  double index = 0, v = 0, max = 0;
  for (const TMeasurementResult& p : points) max = std::max(max, p.Value1);
  muX.DefineVar("i", &index);
  muX.SetExpr("i");
  muY.DefineVar("v", &v);
  muY.DefineVar("m", &max);
  muY.SetExpr(normalised ? "v/m" : "v*2");
  double tyrneNs = 0, muNs = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuNs();
    DrawSerie(*m, *series);
    const double t1 = bench::ThreadCpuNs();
    double sum = 0;
    for (int i = 0; i < kDrawPoints; ++i) {
      index = i;
      v = points[std::size_t(i)].Value1;
      sum += muX.Eval() + muY.Eval();
    }
    benchmark::DoNotOptimize(sum);
    tyrneNs += t1 - t0;
    muNs += bench::ThreadCpuNs() - t1;
    ++rounds;
  }
  if (series->YData()->Count() != kDrawPoints) state.SkipWithError("the series was not drawn");
  state.counters["tyrne/mu"] = muNs > 0 ? tyrneNs / muNs : 0;
  state.counters["draw_ms"] = rounds ? tyrneNs / double(rounds) / 1e6 : 0;
  state.SetLabel(normalised ? "Y $N1.V1/$N1.MAX1" : "Y $N1.V1*2");
}
BENCHMARK(BM_DrawSerieBesideMuparser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
