// A device configuration of 2 000 lines: read into the tree with a shown, expanded tree view and the
// identifier computed (target: under 100 ms), against reading the same file's text alone; and ListDevices
// over it (target: under 5 ms).
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "app/DeviceTreeItemModel.h"
#include "core/devices/DeviceSetupFile.h"
#include "core/devices/DeviceTree.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
