// Cost of evaluating node rules as a measurement grows. A round is what the run control does on a due
// tick: one summary of the measurement, then the start and stop rules of every node, each naming a few
// nodes spread over the whole node list. The time per evaluation should barely depend on how many nodes
// the measurement holds; every size reports it as a ratio to the 5-node measurement of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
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

// Rule patterns; %1, %2 and %3 become node numbers spread over the list.
const char* const kRulePatterns[] = {
    "$N%1.V1>1.2",
    "($N%2.TM>30)*($N%3.ISNAN1=0)",
    "LAST(GT,N%1,1,10,0.5)",
    "$N%2.V2/$N%3.V3*$I.3+($N%1.LAM<5)",
};

// The start and stop rule of every node of a measurement of `nodes` nodes.
std::vector<QString> MakeRules(int nodes) {
  std::vector<QString> rules;
  for (int k = 0; k < 2 * nodes; ++k) {
    const int a = (k * 37) % nodes + 1, b = (k * 11 + nodes / 2) % nodes + 1, c = (k * 53 + 3) % nodes + 1;
    rules.push_back(QString::fromLatin1(kRulePatterns[k % std::size(kRulePatterns)]).arg(a).arg(b).arg(c));
  }
  return rules;
}

std::map<int, double>& Baselines() {
  static std::map<int, double> times;
  return times;
}

template <typename F>
void RunPerNodeCount(benchmark::State& state, F&& evaluateAll) {
  const int nodes = int(state.range(0));
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(nodes);
  const std::vector<QString> rules = MakeRules(nodes);
  tyrne::TVirtualClock clock(kStart + kPoints * kStep);
  long long evaluations = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) evaluations += evaluateAll(*m, rules, clock);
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
  RunPerNodeCount(state, [](const TMeasurement& m, const std::vector<QString>& rules, const tyrne::IClock& clock) {
    const tyrne::TMeasurementSummary summary = m.Summary();
    for (const QString& rule : rules) {
      QString message;
      double value = 0;
      tyrne::EvaluateExpression(m, summary.maxIndexNonIS, summary.StartTime(), rule, message, value, clock);
      benchmark::DoNotOptimize(value);
    }
    return int(rules.size());
  });
}

void BM_SubstituteRules(benchmark::State& state) {
  RunPerNodeCount(state, [](const TMeasurement& m, const std::vector<QString>& rules, const tyrne::IClock& clock) {
    const int index = m.MaxIndexNonIS();
    for (const QString& rule : rules) {
      QString text = tyrne::SubstituteVariables(m, index, rule, clock);
      benchmark::DoNotOptimize(text);
    }
    return int(rules.size());
  });
}

// Each rule pattern alone, on the largest measurement.
void BM_SubstituteOneRule(benchmark::State& state) {
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(200);
  tyrne::TVirtualClock clock(kStart + kPoints * kStep);
  const QString rule = MakeRules(200)[std::size_t(state.range(0))];
  state.SetLabel(rule.toStdString());
  for (auto _ : state) {
    QString text = tyrne::SubstituteVariables(*m, kPoints - 1, rule, clock);
    benchmark::DoNotOptimize(text);
  }
}

// The pass over the nodes that a tick makes once per measurement.
void BM_Summary(benchmark::State& state) {
  const std::unique_ptr<TMeasurement> m = MakeMeasurement(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m->Summary());
}

// The second argument only keeps the baselines of the two benchmarks apart.
BENCHMARK(BM_EvaluateRules)->Args({5, 1})->Args({50, 1})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstituteRules)->Args({5, 2})->Args({50, 2})->Args({200, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Summary)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstituteOneRule)->DenseRange(0, int(std::size(kRulePatterns)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
