// Cost of evaluating node rules as a measurement grows: each rule names a few nodes, so the time per
// evaluation should barely depend on how many nodes the measurement holds. Every size reports its time
// per evaluation as a ratio to the 5-node measurement of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "core/base/Clock.h"
#include "core/base/ComponentObjectList.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

using tyrne::TMeasurement;
using tyrne::TMeasurementNode;

constexpr int kPoints = 10000;
constexpr double kStart = 45000.0;
constexpr double kStep = 10.0 / 86400.0;  // a point every ten seconds

std::unique_ptr<TMeasurement> MakeMeasurement(int nodes) {
  auto m = std::make_unique<TMeasurement>();
  const char* types[] = {"M2", "IC", "ET", "FL", "MV"};
  for (int i = 1; i <= nodes; ++i) {
    auto* node = new TMeasurementNode();
    node->SetName("N" + QString::number(i));
    node->NodeType = types[i % 5];
    node->Active = true;
    node->FAM = kStart;
    node->LAM = kStart + kPoints * kStep;
    for (int p = 0; p < kPoints; ++p) node->AddData(kStart + p * kStep, 1.0 + (p % 7) * 0.1, 100.0 + i, 1000.0);
    m->Nodes()->InsertComponent(node);
    node->SetMeasurement(m.get());
  }
  return m;
}

const char* const kRules[] = {
    "$N3.V1>1.2",
    "($N2.TM>30)*($N4.ISNAN1=0)",
    "LAST(GT,N2,1,10,0.5)",
    "$N5.V2/$N5.V3*$I.3+($N1.LAM<5)",
};

std::map<int, double>& Baselines() {
  static std::map<int, double> times;
  return times;
}

template <typename F>
void RunPerNodeCount(benchmark::State& state, F&& evaluateAll) {
  const int nodes = int(state.range(0));
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(nodes);
  tyrne::TVirtualClock clock(kStart + kPoints * kStep);
  const int index = kPoints - 1;
  long long evaluations = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) evaluations += evaluateAll(*m, index, clock);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  const double perEvaluation = evaluations ? ns / double(evaluations) : 0;
  state.counters["ns_per_evaluation"] = perEvaluation;
  auto& baselines = Baselines();
  const int key = int(state.range(1)) * 1000 + nodes;
  baselines[key] = perEvaluation;
  const auto base = baselines.find(int(state.range(1)) * 1000 + 5);
  if (base != baselines.end() && base->second > 0) state.counters["ratio_to_5_nodes"] = perEvaluation / base->second;
}

void BM_EvaluateRules(benchmark::State& state) {
  RunPerNodeCount(state, [](const TMeasurement& m, int index, const tyrne::IClock& clock) {
    for (const char* rule : kRules) {
      QString message;
      double value = 0;
      tyrne::EvaluateExpression(m, index, QString::fromLatin1(rule), message, value, clock);
      benchmark::DoNotOptimize(value);
    }
    return int(std::size(kRules));
  });
}

void BM_SubstituteRules(benchmark::State& state) {
  RunPerNodeCount(state, [](const TMeasurement& m, int index, const tyrne::IClock& clock) {
    for (const char* rule : kRules) {
      QString text = tyrne::SubstituteVariables(m, index, QString::fromLatin1(rule), clock);
      benchmark::DoNotOptimize(text);
    }
    return int(std::size(kRules));
  });
}

// Each rule alone, on the largest measurement.
void BM_SubstituteOneRule(benchmark::State& state) {
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(200);
  tyrne::TVirtualClock clock(kStart + kPoints * kStep);
  const QString rule = QString::fromLatin1(kRules[state.range(0)]);
  state.SetLabel(kRules[state.range(0)]);
  for (auto _ : state) {
    QString text = tyrne::SubstituteVariables(*m, kPoints - 1, rule, clock);
    benchmark::DoNotOptimize(text);
  }
}

// What an action node's evaluation asks of the measurement besides its expressions: the newest index of
// all active nodes.
void BM_MaxIndexAll(benchmark::State& state) {
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m->MaxIndexAll());
}


// The second argument only keeps the baselines of the two benchmarks apart.
BENCHMARK(BM_EvaluateRules)->Args({5, 1})->Args({50, 1})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstituteRules)->Args({5, 2})->Args({50, 2})->Args({200, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaxIndexAll)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstituteOneRule)->DenseRange(0, int(std::size(kRules)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
