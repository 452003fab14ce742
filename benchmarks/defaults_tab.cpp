// The Defaults tab over a sets file of 500 sets: refreshing the tree (target: under 50 ms), against
// reading the set names alone in the same run (the share of the tree as the ratio), and showing one set.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "app/DefaultSets.h"
#include "app/DefaultsTab.h"
#include "benchmarks/QuietHost.h"
#include "core/startup/Globals.h"

namespace {

using namespace tyrne;

constexpr int kSets = 500;

struct TSetsBench {
  TSetsBench() : tab(host) {
    QDir().mkpath(dir.filePath("Defaults"));
    DataFolder = dir.path();
    TDefaultSet set;
    set.Info = "EST External Switching Template\r\nWith setup and instrument described in the manual";
    set.SwitchingBefore = "ARESET 1\r\nMC 1,1,1;MC 1,2,2\r\nMC 1,3,3;MC 1,4,4\r\nARESET 2\r\nChan 2,1,X\r\n";
    for (int i = 0; i < kSets; ++i) {
      set.Name = QString("Set %1 - channel %2").arg(i).arg(i % 16);
      set.SampleArea = 0.5 + i;
      WriteDefaultSet(DefaultSetsFileName(), set);
    }
    tab.resize(1200, 700);
    tab.show();
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  bench::TQuietHost host;
  TDefaultsTab tab;
};

TSetsBench& Bench() {
  static TSetsBench bench;
  return bench;
}

void BM_ReadSetNames(benchmark::State& state) {
  Bench();
  for (auto _ : state) benchmark::DoNotOptimize(ReadDefaultSetNames(DefaultSetsFileName()));
}
BENCHMARK(BM_ReadSetNames)->Unit(benchmark::kMillisecond);

void BM_UpdateDefaults500(benchmark::State& state) {
  TSetsBench& b = Bench();
  for (auto _ : state) {
    b.tab.UpdateDefaults();
    QApplication::processEvents();
  }
  state.counters["sets"] = b.tab.TreeViewDefaults->topLevelItemCount();
}
BENCHMARK(BM_UpdateDefaults500)->Unit(benchmark::kMillisecond);

void BM_ShowSet(benchmark::State& state) {
  TSetsBench& b = Bench();
  b.tab.UpdateDefaults();
  int i = 0;
  for (auto _ : state) {
    b.tab.TreeViewDefaults->setCurrentItem(b.tab.TreeViewDefaults->topLevelItem(i++ % kSets));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ShowSet)->Unit(benchmark::kMillisecond);

}  // namespace
