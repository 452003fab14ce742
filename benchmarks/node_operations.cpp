// Node operations over large nodes: the "Node data" page of a 100 000-point node made and painted
// (target: under 100 ms), a point deletion over 20 nodes of 100 000 points (under 200 ms) and the clone
// of a 100 000-point node (under 100 ms). Baselines in the same run: copying the points alone, and the
// clone with its first change (when the shared points are copied).
#include <QApplication>
#include <QTabWidget>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "app/MeasurementsTab.h"
#include "app/NodeDataPage.h"
#include "app/NodeOperations.h"
#include "app/NodePointDeletion.h"
#include "benchmarks/BenchNodes.h"
#include "benchmarks/QuietHost.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

using namespace tyrne;

constexpr int kPoints = 100000;
constexpr int kNodes = 20;

using bench::FillNode;

TMeasurementNode& BigNode() {
  static TMeasurementNode node;
  if (node.DataCount() == 0) {
    node.NodeType = "IC";
    FillNode(node, kPoints);
  }
  return node;
}

void BM_CopyPoints100k(benchmark::State& state) {
  const TMeasurementNode& node = BigNode();
  for (auto _ : state) {
    std::vector<TMeasurementResult> copy = node.Data();
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyPoints100k)->Unit(benchmark::kMillisecond);

void BM_NodeDataShown100k(benchmark::State& state) {
  bench::TQuietHost host;
  TMeasurementsTab tab(host);
  TNodeDataPage page(tab);
  tab.SetTabShown(tab.TabSheetM3, true);
  tab.PageControlMeasurementDetails->setCurrentWidget(tab.TabSheetM3);
  tab.resize(1200, 800);
  tab.show();
  QApplication::processEvents();
  for (auto _ : state) {
    page.FetchNodeList(BigNode());
    page.MemoNodeData->repaint();
    QApplication::processEvents();
  }
  state.counters["rows"] = page.MemoNodeData->model()->rowCount();
}
BENCHMARK(BM_NodeDataShown100k)->Unit(benchmark::kMillisecond);

// Rows 2 to 60 000, keeping every 2nd, over 20 nodes of 100 000 points; the nodes are refilled with
// points of their own between runs.
void BM_DeletePoints20x100k(benchmark::State& state) {
  TMeasurement measurement;
  std::vector<TMeasurementNode*> nodes;
  for (int n = 0; n < kNodes; ++n) {
    auto* node = new TMeasurementNode(measurement.Nodes());
    node->SetName("N" + QString::number(n + 1));
    node->NodeType = "M2";
    node->Active = true;
    node->SetMeasurement(&measurement);
    nodes.push_back(node);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (TMeasurementNode* node : nodes) {
      node->SharePointsOf(BigNode());
      node->SetData(0, node->Data()[0]);  // its own points, as a live node has them
    }
    state.ResumeTiming();
    DeleteNodePoints(&measurement, *nodes.front(), {2, 60000, true});
  }
  state.counters["left"] = nodes.back()->DataCount();
}
BENCHMARK(BM_DeletePoints20x100k)->Unit(benchmark::kMillisecond);

void BM_Clone100k(benchmark::State& state) {
  for (auto _ : state) {
    TMeasurementNode clone;
    CopyNodeForClone(BigNode(), clone);
    benchmark::DoNotOptimize(clone.DataCount());
  }
}
BENCHMARK(BM_Clone100k)->Unit(benchmark::kMillisecond);

void BM_CloneThenFirstChange100k(benchmark::State& state) {
  for (auto _ : state) {
    TMeasurementNode clone;
    CopyNodeForClone(BigNode(), clone);
    clone.AddData(46000, 1, 2, 3);
    benchmark::DoNotOptimize(clone.DataCount());
  }
}
BENCHMARK(BM_CloneThenFirstChange100k)->Unit(benchmark::kMillisecond);

}  // namespace
