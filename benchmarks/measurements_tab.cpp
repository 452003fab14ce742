// The Measurements tab with many measurements: 50 measurements of 200 nodes fill the tree (target: under
// 150 ms) and a selection change loads the details (target: under 30 ms). The autosave of 10 measurements
// of 20 nodes with 5 000 points each, against plain saves of the same measurements in the same run
// (target: at most 1.2 times), with the main thread's longest busy stretch (target: under 100 ms) as a
// counter; and Load all of those files, against LoadMeasurementFile alone (the share outside it as a
// counter).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "benchmarks/QuietHost.h"
#include <memory>
#include <vector>

#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementPaths.h"
#include "core/startup/Globals.h"

namespace {

using namespace tyrne;

using bench::TQuietHost;

// A shown tab on a temporary data folder with its own list of open measurements.
struct TTabBench {
  TTabBench() {
    for (const char* f : {"Measurements/Autosave", "Measurements/Templates", "Utility"}) QDir().mkpath(dir.filePath(f));
    DataFolder = dir.path();
    list.SetName("MCOL");
    list.SetListType("TMeasurement");
    tab.SetMeasurements(&list);
    tab.resize(1200, 700);
    tab.show();
    QApplication::processEvents();
  }
  ~TTabBench() {
    tab.TreeViewMeasurements->clear();
    list.Clear();
  }
  TMeasurement& Add(int index, int nodes, int points) {
    auto* m = new TMeasurement(&list);
    m->SetName(QString("M%1").arg(index, 19, 10, QChar('0')));
    m->Caption = QString("Measurement %1").arg(index);
    for (int n = 0; n < nodes; ++n) {
      auto* node = new TMeasurementNode(m->Nodes());
      node->SetName(QString("N%1").arg(n));
      node->Caption = QString("A%1 Resistance").arg(10 * (n + 1));
      node->NodeType = "M2";
      for (int p = 0; p < points; ++p) node->AddData(45000 + p / 1440.0, 100.0 + p * 0.001, 0.5, 0.005);
    }
    return *m;
  }

  QTemporaryDir dir;
  TQuietHost host;
  TComponentObjectList list;
  TMeasurementsTab tab{host};
};

void BM_FillTree(benchmark::State& state) {
  TTabBench bench;
  for (int i = 0; i < 50; ++i) bench.Add(i, 200, 0);
  for (auto _ : state) {
    bench.tab.TreeViewMeasurements->clear();
    for (TComponent* m : bench.list.ItemList()) bench.tab.AddMeasurementItem(*static_cast<TMeasurement*>(m));
    bench.tab.SortTree();
    bench.tab.TreeViewMeasurements->setCurrentItem(bench.tab.TreeViewMeasurements->topLevelItem(0));
    QApplication::processEvents();
  }
  state.counters["items"] = 50 * 201;
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

void BM_SelectionChange(benchmark::State& state) {
  TTabBench bench;
  for (int i = 0; i < 50; ++i) bench.Add(i, 200, 10);
  for (TComponent* m : bench.list.ItemList()) bench.tab.AddMeasurementItem(*static_cast<TMeasurement*>(m));
  QTreeWidget* tree = bench.tab.TreeViewMeasurements;
  int i = 0;
  for (auto _ : state) {
    QTreeWidgetItem* root = tree->topLevelItem(i % 50);
    tree->setCurrentItem(i % 2 ? root : root->child(i % 200));
    QApplication::processEvents();
    ++i;
  }
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);

constexpr int kSaved = 10, kSavedNodes = 20, kSavedPoints = 5000;

void PlainSaves(TTabBench& bench) {
  for (TComponent* c : bench.list.ItemList()) {
    auto* m = static_cast<TMeasurement*>(c);
    m->Save(bench.dir.filePath(m->Name() + ".mea"), &bench.host);
    m->FileLocation.clear();  // so that the autosave's save all has nothing to write
  }
}

void BM_PlainSaves(benchmark::State& state) {
  TTabBench bench;
  for (int i = 0; i < kSaved; ++i) bench.Add(i, kSavedNodes, kSavedPoints);
  for (auto _ : state) PlainSaves(bench);
}
BENCHMARK(BM_PlainSaves)->Unit(benchmark::kMillisecond);

// The time from the call until the worker's end has been reported, against the plain saves of the same
// measurements in the same iteration; and the longest stretch in which the main thread was busy (from
// the event dispatcher waking until it blocks again, the call itself included).
void BM_Autosave(benchmark::State& state) {
  TTabBench bench;
  for (int i = 0; i < kSaved; ++i) bench.Add(i, kSavedNodes, kSavedPoints);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QElapsedTimer busy;
  qint64 longest = 0, plain = 0, autosave = 0, call = 0, wakeups = 0;
  bool timing = false;
  const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
    if (!timing) return;
    busy.start();
    ++wakeups;
  });
  const auto aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
    if (timing && busy.isValid()) longest = std::max(longest, busy.nsecsElapsed());
    busy.invalidate();
  });
  QEventLoop loop;
  bench.tab.Files->AutosaveDone = [&] { loop.quit(); };
  // The two take turns at going first, so that neither always meets the other's writes still being flushed.
  const auto timePlainSaves = [&] {
    QElapsedTimer t;
    t.start();
    PlainSaves(bench);
    plain += t.nsecsElapsed();
    QDir(AutosaveFolder(DataFolder)).removeRecursively();
    QDir().mkpath(AutosaveFolder(DataFolder));
  };
  bool plainFirst = true;
  for (auto _ : state) {
    if (plainFirst) {
      state.PauseTiming();
      timePlainSaves();
      state.ResumeTiming();
    }
    QElapsedTimer t;
    t.start();
    busy.invalidate();
    timing = true;
    bench.tab.Files->Autosave();
    const qint64 held = t.nsecsElapsed();
    call = std::max(call, held);
    longest = std::max(longest, held);
    if (bench.tab.Files->AutosaveRunning()) loop.exec();
    // The stretch in which the end was reported and the loop left.
    if (busy.isValid()) longest = std::max(longest, busy.nsecsElapsed());
    timing = false;
    autosave += t.nsecsElapsed();
    if (!plainFirst) {
      state.PauseTiming();
      timePlainSaves();
      state.ResumeTiming();
    }
    plainFirst = !plainFirst;
  }
  QObject::disconnect(awake);
  QObject::disconnect(aboutToBlock);
  const double n = double(state.iterations());
  state.counters["plain_ms"] = double(plain) / n / 1e6;
  state.counters["autosave_ms"] = double(autosave) / n / 1e6;
  state.counters["ratio_to_plain"] = double(autosave) / double(plain);
  state.counters["longest_main_thread_ms"] = double(longest) / 1e6;
  state.counters["snapshots_call_ms"] = double(call) / 1e6;
  state.counters["wakeups"] = double(wakeups) / n;
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond);

struct TSavedFiles {
  TSavedFiles() {
    TTabBench maker;
    QStringList paths;
    for (int i = 0; i < kSaved; ++i) {
      TMeasurement& m = maker.Add(i, kSavedNodes, kSavedPoints);
      const QString path = dir.filePath(QString("m%1.mea").arg(i));
      m.Save(path, &maker.host);
      paths << path;
    }
    files = paths;
  }
  QTemporaryDir dir;
  QStringList files;
};

void BM_LoadMeasurementFileOnly(benchmark::State& state) {
  TSavedFiles saved;
  TQuietHost host;
  for (auto _ : state)
    for (const QString& file : saved.files) benchmark::DoNotOptimize(LoadMeasurementFile(file, &host));
}
BENCHMARK(BM_LoadMeasurementFileOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAll(benchmark::State& state) {
  TSavedFiles saved;
  TTabBench bench;
  WriteOpenMeasurementsList(OpenMeasurementsListFile(DataFolder), saved.files);
  qint64 all = 0, alone = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    bench.tab.Files->ButtonLoadAllClick();
    all += t.nsecsElapsed();
    state.PauseTiming();
    bench.tab.TreeViewMeasurements->clear();
    bench.list.Clear();
    // Kept open as Load all keeps them, freed outside the time as there.
    std::vector<std::unique_ptr<TMeasurement>> loaded;
    t.start();
    for (const QString& file : saved.files) loaded.push_back(LoadMeasurementFile(file, &bench.host));
    alone += t.nsecsElapsed();
    loaded.clear();
    state.ResumeTiming();
  }
  state.counters["share_outside_load_file"] = double(all - alone) / double(all);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

}  // namespace
