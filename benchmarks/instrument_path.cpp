// A pass of 10 M2 nodes through the instrument path in virtual time, on the calling thread: multimeters
// behind a simulated Prologix controller on an in-memory serial line (every answer at once), and the
// same on the simulated SCPI instrument over loopback TCP. The specified waits (the serial-poll pauses,
// the LAN delay, the loop pauses of the links) pass on the virtual clock, so the real time of the pass is
// the time spent outside them; per_node_ms is that time per node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/engine/InstrumentPath.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPrologix.h"
#include "tests/sim/SimScpiServer.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::bench {
namespace {

constexpr int kNodes = 10;

struct TPassBench {
  TVirtualClock clock{45000.5};
  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A19"};
  sim::TSimPrologix controller;
  sim::TSimSerialLine line{clock};
  sim::TSimScpiServer server{&meter};
  TComponent window;
  TComponentObjectList* list = nullptr;
  TMeasurement* measurement = nullptr;
  TMeasureRoutines routines;

  explicit TPassBench(bool lan) {
    SetLogDefaultOutputSink([](const QString&, const QString&) {});
    meter.SetAnswer(":READ?", "+1.23450E+03");
    controller.Attach(16, &meter);
    line.SetResponder([this](const QByteArray& written) { return controller.Feed(written); });
    if (lan) server.Start();
    TProcessEnvironment env;
    env.Serial.DeviceFactory = line.Factory();
    env.Serial.LogSink = [](const QString&) {};
    RegisterInstrumentPath(routines, env);
    list = new TComponentObjectList(&window);
    list->SetName("MCOL");
    list->SetListType("TMeasurement");
    measurement = new TMeasurement(list);
    measurement->SetName("M1");
    measurement->MultiTimeout = 5;
    const QString instrument = lan ? "Multimeter DMM6500 127.0.0.1 " + QString::number(server.Port()) + " LAN"
                                   : QString("Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB");
    for (int i = 0; i < kNodes; ++i) {
      auto* n = new TMeasurementNode(measurement->Nodes());
      n->SetName("N" + QString::number(i + 1));
      n->NodeType = "M2";
      n->Instrument = instrument;
      n->GPIBBeforePoint = ":CONF:RES 100\r\n:READ?";
      n->GPIBAfterPoint = "*CLS";
      n->SetMeasurement(measurement);
    }
  }
  ~TPassBench() { SetLogDefaultOutputSink(nullptr); }

  // One pass; false when a node did not hold the reading.
  bool Pass() {
    TEngineEnvironment env;
    env.Clock = &clock;
    env.Measurements = list;
    env.Routines = &routines;
    env.Threaded = false;
    TMeasuringEngine engine(env);
    for (TComponent* c : measurement->Nodes()->InorderList())
      engine.AddCopy(*qobject_cast<TMeasurementNode*>(c), *measurement);
    engine.Start();
    for (int i = 0; i < engine.CopyCount(); ++i)
      if (engine.Copy(i)->DataCount() != 1 || engine.Copy(i)->GetData(0).Value1 != 1234.5) return false;
    return true;
  }
};

void Run(benchmark::State& state, bool lan) {
  TPassBench b(lan);
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = b.Pass();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!ok) state.SkipWithError("a node did not hold its reading");
    totalMs += took.count();
    state.SetIterationTime(took.count() / 1000.0);
  }
  state.counters["per_node_ms"] = totalMs / double(state.iterations()) / kNodes;
}

void BM_PassOf10M2NodesGPIB(benchmark::State& state) { Run(state, false); }
void BM_PassOf10M2NodesLAN(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_PassOf10M2NodesGPIB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOf10M2NodesLAN)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne::bench
