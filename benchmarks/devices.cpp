// A device configuration of 2 000 lines: read into the tree with a shown, expanded tree view and the
// identifier computed (target: under 100 ms), against reading the same file's text alone; and ListDevices
// over it (target: under 5 ms). A device search from the Devices tab over helpers that answer at once: 4
// ports, each with a Prologix controller and an instrument at every address 0 to 30; measured the whole
// search and the main thread's longest stall while it runs (target: under 50 ms), seen as the longest gap
// between two runs of a queued call that queues itself again.
#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "benchmarks/QuietHost.h"

#include "app/DeviceTreeItemModel.h"
#include "app/DevicesTab.h"
#include "base/Host.h"
#include "core/devices/DeviceSetupFile.h"
#include "core/devices/DeviceTree.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/SearchHelpers.h"
#include "platform/TextFile.h"

namespace {

// 100 ports, each with a Prologix controller and 18 instruments, plus a Eurotherm: 2 000 lines.
void FillLargeSetup(tyrne::TDeviceTree& tree) {
  for (int port = 1; port <= 100; ++port) {
    const QString name = "COM" + QString::number(port);
    tyrne::TDeviceTreeNode* root = tree.AddTreeNode(nullptr, name);
    tyrne::TDeviceTreeNode* prologix = tree.AddTreeNode(root, "Prologix USB-GPIB device");
    for (int a = 1; a <= 17; ++a)
      tree.AddTreeNode(prologix, QString("Multimeter K2000 %1 ADDR:%2 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL "
                                         "2000,1234567,A19 /A02")
                                     .arg(name)
                                     .arg(a));
    tree.AddTreeNode(root, "Eurotherm 2216 " + name + " ADDR:1");
  }
}

class LargeSetup {
 public:
  LargeSetup() {
    tyrne::TDeviceTree tree;
    FillLargeSetup(tree);
    file_ = dir_.filePath("large.tdc");
    tyrne::SaveDeviceSetup(tree, file_);
  }
  const QString& File() const { return file_; }

 private:
  QTemporaryDir dir_;
  QString file_;
};

void BM_ReadTextOnly(benchmark::State& state) {
  LargeSetup setup;
  for (auto _ : state) benchmark::DoNotOptimize(tyrne::ReadTextFile(setup.File()).split(u'\n').size());
}
BENCHMARK(BM_ReadTextOnly)->Unit(benchmark::kMillisecond);

void BM_LoadIntoShownView(benchmark::State& state) {
  LargeSetup setup;
  tyrne::TDeviceTree tree;
  tyrne::TDeviceTreeItemModel model(tree);
  QTreeView view;
  view.setModel(&model);
  view.resize(600, 800);
  view.show();
  QApplication::processEvents();
  for (auto _ : state) {
    tyrne::LoadDeviceSetup(setup.File(), tree);
    view.expandAll();
    QApplication::processEvents();
    benchmark::DoNotOptimize(tree.SetupID());
  }
  state.counters["lines"] = tree.Count();
}
BENCHMARK(BM_LoadIntoShownView)->Unit(benchmark::kMillisecond);

void BM_ListDevices(benchmark::State& state) {
  tyrne::TDeviceTree tree;
  FillLargeSetup(tree);
  const char* const filters[] = {"Multimeter", "GPIBFree", "", "OXIVAN"};
  const QString filter = filters[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(tree.ListDevices(filter).size());
  state.SetLabel(filter.isEmpty() ? "(empty)" : filter.toStdString());
}
BENCHMARK(BM_ListDevices)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

class TBenchHost : public tyrne::bench::TQuietHost {
 public:
  TBenchHost() { Timer = false; }
  bool InputQuery(const QString&, const QString&, QString& value) override {
    value = "30";
    return true;
  }
};

class TInstantHelpers : public tyrne::TSearchHelpers {
 public:
  using TSearchHelpers::TSearchHelpers;
  void ListExistingComPorts(tyrne::TPortSet& ports) override {
    ports.reset();
    for (int n = 1; n <= 4; ++n) ports.set(std::size_t(n));
  }
  void ScanForPrologix(const tyrne::TPortSet& ports, tyrne::ILineSink& memo, tyrne::TPortSet& found) override {
    found = ports;
    memo.AddLine("  Scanning");
  }
  void ScanGPIBAddresses(std::uint8_t, std::uint8_t first, std::uint8_t last, tyrne::ILineSink& memo,
                         tyrne::TPortSet& found) override {
    found.reset();
    for (int a = first; a <= last; ++a) {
      found.set(std::size_t(a));
      memo.AddLine("  Serial poll " + QString::number(a) + " responds: 0");
    }
  }
  void IdentifyGPIBDevice(const QString& port, std::int32_t address, tyrne::ILineSink& memo, QString& text) override {
    text = "Multimeter K2000 " + port + " ADDR:" + QString::number(address) +
           " EOS:0 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000,1234567,A19";
    memo.AddLine("  " + text);
  }
  bool TestModbusDevice(std::uint8_t, std::uint8_t) override { return false; }
  void InitializeGPIBInstrument(const QString&, std::int32_t, std::int32_t, const QString&) override {}
};

void BM_SearchMainThreadStall(benchmark::State& state) {
  TBenchHost host;
  tyrne::TDevicesTab tab(host);
  tab.MakeSearchHelpers = [](const tyrne::TSearchEnvironment& env) { return std::make_unique<TInstantHelpers>(env); };
  tab.resize(1200, 700);
  tab.show();
  double longest = 0;
  for (auto _ : state) {
    // A probe that queues itself again each time it runs: the gap between two runs is how long the main
    // thread was busy with other work (the scan's hand-overs, painting) before it came back to its queue.
    QElapsedTimer gap;
    double stall = 0;
    int probes = 0;
    bool probing = true;
    std::function<void()> probe = [&] {
      stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
      gap.restart();
      ++probes;
      if (probing) QMetaObject::invokeMethod(&tab, probe, Qt::QueuedConnection);
    };
    tab.ButtonDevicesSearchClick();
    gap.start();
    QMetaObject::invokeMethod(&tab, probe, Qt::QueuedConnection);
    while (tab.ScanRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probing = false;
    QCoreApplication::processEvents();
    longest = std::max(longest, stall);
    state.counters["probes"] = probes;
    if (tab.Tree.Count() != 4 * 33) state.SkipWithError("the search did not find every instrument");
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["items"] = tab.Tree.Count();
}
BENCHMARK(BM_SearchMainThreadStall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
