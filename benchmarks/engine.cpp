// The run control's tick: an idle tick over many open measurements (nothing due), and a due tick that
// evaluates the rules of every active node (each naming other nodes of its measurement), copies them into
// an engine and starts its thread, at 50, 200 and 800 nodes in measurements of 50 nodes whose node names
// repeat (the growth is the ratio of the per-node times).
#include <benchmark/benchmark.h>

#include "benchmarks/QuietHost.h"

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/RunControl.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

using namespace tyrne;

using TQuietHost = bench::TPassHost;

struct TBench {
  TBench(int measurements, int nodesEach, bool due) {
    list = new TComponentObjectList(&window);
    list->SetName("MCOL");
    list->SetListType("TMeasurement");
    for (int i = 0; i < measurements; ++i) {
      auto* m = new TMeasurement(list);
      m->SetName("M" + QString::number(i));
      m->Caption = "Measurement " + QString::number(measurements - i);
      m->Active = true;
      m->DeviceSetup = "77";
      m->FrequencyLimit = due ? 0 : 60;
      m->LastMeasured = due ? 0 : clock.Now();
      for (int j = 0; j < nodesEach; ++j) {
        auto* n = new TMeasurementNode(m->Nodes());
        n->SetName("N" + QString::number(j + 1));
        n->Caption = "Node " + QString::number(j + 1);
        n->NodeType = "M2";
        n->Instrument = "Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB";
        n->Active = true;
        // Rules that pass, read from nodes spread over the measurement.
        n->StartExpression = QString("($N%1.V1>=0)|($N%2.ISNAN1=1)").arg((j * 7) % nodesEach + 1).arg((j * 13 + 5) % nodesEach + 1);
        n->StopExpression = QString("$N%1.V1>1E9").arg((j * 29 + 11) % nodesEach + 1);
        n->SetMeasurement(m);
        for (int k = 0; k < 100; ++k) n->AddData(45000 + k, k, 0, 0);
      }
    }
    routines.Register(TMeasureKind::InstrumentPath, [](TMeasuringEngine&, TMeasurementNode&) {});
    rc = std::make_unique<TRunControl>(host, clock, *list, [this] {
      TEngineEnvironment env;
      env.Clock = &clock;
      env.Host = &host;
      env.Measurements = list;
      env.Routines = &routines;
      return std::make_unique<TMeasuringEngine>(env);
    }, &slot);
    rc->SetLastAutosave(clock.Now());
  }
  ~TBench() { FreeEngine(); }
  // The pass blocks in its first hand-off (nobody serves the event loop here); freeing it serves that
  // hand-off and ends the thread.
  void FreeEngine() {
    delete slot;
    slot = nullptr;
  }

  TVirtualClock clock{45100.0};
  TQuietHost host;
  TComponent window;
  TComponentObjectList* list = nullptr;
  TMeasureRoutines routines;
  TMeasuringEngineBase* slot = nullptr;
  std::unique_ptr<TRunControl> rc;
};

void BM_IdleTick(benchmark::State& state) {
  TBench bench(20, 50, false);
  for (auto _ : state) bench.rc->EngineTick();
  if (bench.slot != nullptr) state.SkipWithError("an engine was started on an idle tick");
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

void BM_DueTick(benchmark::State& state) {
  const int nodes = int(state.range(0));
  TBench bench(nodes / 50, 50, true);
  for (auto _ : state) {
    bench.rc->EngineTick();
    state.PauseTiming();
    if (bench.slot == nullptr || bench.rc->Engine()->CopyCount() != nodes) {
      state.SkipWithError("not every node was copied");
      break;
    }
    bench.FreeEngine();
    state.ResumeTiming();
  }
  // Seconds per node (shown with an SI prefix): equal values at 50 and 200 nodes mean linear growth.
  state.counters["per_node"] = benchmark::Counter(double(nodes) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DueTick)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
