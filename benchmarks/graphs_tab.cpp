// The Graphs tab: UpdateTreeViewGraphs for 20 measurements of 10 graphs with 3 axes and 10 series each
// (target: under 50 ms; a rebuild after the first, which lays out and paints every graph once), with the
// widget-free tree alone beside it; and the grid layout of 100 graphs on
// a shown pane (target: under 100 ms, each graph painted at most once per layout: the counter "paints
// per graph").
#include <QApplication>
#include <QEvent>
#include <QTreeWidget>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/GraphFactory.h"
#include "app/GraphLayout.h"
#include "app/GraphTreeModel.h"
#include "app/GraphsTab.h"
#include "base/ComponentObjectList.h"
#include "benchmarks/QuietHost.h"
#include "core/model/Measurement.h"
#include "graph/control/KvGraph2D.h"

namespace {

using namespace tyrne;

// Counts the paint events of the widgets it watches.
class TPaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct TGraphsBench {
  TGraphsBench() {
    list.SetName("MCOL");
    list.SetListType("TMeasurement");
    tab.SetMeasurements(&list);
    tab.resize(1600, 1000);
    tab.show();
    QApplication::processEvents();
  }
  ~TGraphsBench() {
    tab.TreeViewGraphs->clear();
    list.Clear();
  }
  void Fill(int measurements, int graphs, int extraAxes, int series) {
    for (int i = 0; i < measurements; ++i) {
      auto* m = new TMeasurement(&list);
      m->SetName(QString("M%1").arg(i, 19, 10, QChar('0')));
      m->Caption = QString("Measurement %1").arg(i);
      for (int g = 0; g < graphs; ++g) {
        TKvGraph2D* graph = AddGraph(*m, tab.PanelGraphs);
        for (int a = 0; a < extraAxes; ++a) AddAxis(*graph);
        for (int s = 0; s < series; ++s) AddSerie(*graph);
      }
    }
  }
  bench::TQuietHost host;
  TComponentObjectList list;
  TGraphsTab tab{host};
};

void BM_UpdateTreeViewGraphs(benchmark::State& state) {
  TGraphsBench bench;
  bench.Fill(20, 10, 1, 10);
  bench.tab.UpdateTreeViewGraphs();  // the first one lays out and paints every graph
  for (auto _ : state) bench.tab.UpdateTreeViewGraphs();
  state.counters["items"] = 20 * (1 + 10 * (1 + 3 + 10));
}
BENCHMARK(BM_UpdateTreeViewGraphs)->Unit(benchmark::kMillisecond);

void BM_GraphTreeModel(benchmark::State& state) {
  TGraphsBench bench;
  bench.Fill(20, 10, 1, 10);
  for (auto _ : state) benchmark::DoNotOptimize(BuildGraphTree(&bench.list));
}
BENCHMARK(BM_GraphTreeModel)->Unit(benchmark::kMillisecond);

void BM_Arrange(benchmark::State& state) {
  TGraphsBench bench;
  bench.Fill(1, 100, 0, 1);
  bench.tab.UpdateTreeViewGraphs();
  const QList<TKvGraph2D*> graphs = bench.tab.TreeGraphs();
  TPaintCounter counter;
  for (TKvGraph2D* g : graphs) g->Widget()->installEventFilter(&counter);
  QWidget* pane = bench.tab.PanelGraphs;
  QApplication::processEvents();
  counter.paints = 0;
  int layouts = 0;
  for (auto _ : state) {
    // Two paddings in turn: every layout moves and sizes every graph, then the pane repaints once.
    Arrange(pane, graphs, layouts % 2 ? 5 : 7);
    QApplication::processEvents();
    ++layouts;
  }
  state.counters["paints per graph"] = layouts ? double(counter.paints) / (double(layouts) * graphs.size()) : 0;
}
BENCHMARK(BM_Arrange)->Unit(benchmark::kMillisecond);


}  // namespace
