// The node editor's logic over a device configuration of 2 000 lines and a measurement of 20 nodes of
// 10 000 points each: fetch plus ShowNode of an impedance node (target: under 20 ms) and the node half of
// Apply (target: under 10 ms), against the baseline of the two device lists a fetch takes.
#include <benchmark/benchmark.h>

#include "app/NodeEditor.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/devices/DeviceTree.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

using namespace tyrne;

// Device tree, clock, measurement and page context for one benchmark. The context keeps a pointer
// to the clock and a lambda holding this, so a TSetup must stay where it was built and not be
// copied or moved.
struct TSetup {
  TDeviceTree tree;
  TMeasurement measurement;
  TVirtualClock clock{46000};
  TNodeEditorContext context;
  TMeasurementNode* node = nullptr;

  TSetup() {
    // Each port adds 20 tree nodes: the port, the Prologix, 16 multimeters, the spectrometer and
    // the Eurotherm; 100 ports make the 2 000 lines.
    for (int port = 1; port <= 100; ++port) {
      const QString name = "COM" + QString::number(port);
      TDeviceTreeNode* root = tree.AddTreeNode(nullptr, name);
      TDeviceTreeNode* prologix = tree.AddTreeNode(root, "Prologix USB-GPIB device");
      for (int a = 1; a <= 16; ++a)
        tree.AddTreeNode(prologix, QString("Multimeter K2000 %1 ADDR:%2 EOS:1 GPIB IDN?:KEITHLEY").arg(name).arg(a));
      tree.AddTreeNode(prologix, "Imp.Spectrometer Solartron1260 " + name + " ADDR:17 EOS:0 GPIB IDN?:1260");
      tree.AddTreeNode(root, "Eurotherm 2216 " + name + " ADDR:1");
    }
    context.ListDevices = [this](const QString& filter) { return tree.ListDevices(filter); };
    context.DefaultSetNames = [] {
      QStringList names;
      for (int i = 0; i < 50; ++i) names.append("Set " + QString::number(i));
      return names;
    };
    context.Clock = &clock;
    for (int n = 0; n < 20; ++n) {
      auto* m = new TMeasurementNode(measurement.Nodes());
      m->SetName("N" + QString::number(n));
      // Only the first node is of the impedance type; it is the one handed to the benchmarks.
      m->NodeType = n == 0 ? "IC" : "M2";
      m->Active = true;
      // Must match the spectrometer text built above for port 50, character for character, to name
      // a device that is in the tree.
      m->Instrument = "Imp.Spectrometer Solartron1260 COM50 ADDR:17 EOS:0 GPIB IDN?:1260";
      m->SegmentProgram = "0 25 10\r\n60 800 5\r\n";
      // Points lie one minute apart from the clock's start, so 10 000 of them span about 6.9 days.
      for (int i = 0; i < 10000; ++i) m->AddData(46000 + i / 1440.0, i, i, i);
      if (n == 0) node = m;
    }
  }
};

void BM_FetchAndShowNode(benchmark::State& state) {
  TSetup s;
  TNodePageState page;
  // The page is reused, so iterations after the first fetch into an already filled state.
  for (auto _ : state) {
    FetchNodeData(*s.node, page, s.context);
    ShowNode(*s.node, page);
    benchmark::DoNotOptimize(page.ListBoxNodeDeviceIndex);
  }
}
BENCHMARK(BM_FetchAndShowNode)->Unit(benchmark::kMillisecond);

void BM_ApplyNode(benchmark::State& state) {
  TSetup s;
  TNodePageState page;
  // Apply needs a filled page; fetching before the loop keeps that cost out of the measured time.
  FetchNodeData(*s.node, page, s.context);
  for (auto _ : state) {
    const TNodeApplyResult r = ApplyNodeData(*s.node, &s.measurement, page, s.context);
    benchmark::DoNotOptimize(r.Applied);
  }
}
BENCHMARK(BM_ApplyNode)->Unit(benchmark::kMillisecond);

void BM_BaselineDeviceLists(benchmark::State& state) {
  TSetup s;
  for (auto _ : state) {
    // This text occurs in 100 device names, one per port, while the next filter's text occurs in
    // none.
    benchmark::DoNotOptimize(s.tree.ListDevices("Imp.Spectrometer"));
    benchmark::DoNotOptimize(s.tree.ListDevices("U-role"));
  }
}
BENCHMARK(BM_BaselineDeviceLists)->Unit(benchmark::kMillisecond);

}  // namespace
