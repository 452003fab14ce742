// The raw data views of large nodes: the data table of 10 nodes of 1 000 000 points made and painted
// (target: under 100 ms, as only the shown rows are formatted) and the ".tyr" raw data file of a
// 1 000 000-point node made and written (target: under 2 s). Baselines in the same run: copying the
// table's points, the general texts of the file's numbers alone, and the file's text without the write.
#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <vector>

#include "app/MeasurementDataList.h"
#include "app/MeasurementDataPage.h"
#include "app/MeasurementsTab.h"
#include "app/RawDataExport.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "benchmarks/BenchNodes.h"
#include "benchmarks/QuietHost.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

using namespace tyrne;

constexpr int kPoints = 1000000;
constexpr int kNodes = 10;

using bench::FillNode;

// Ten nodes of every column count, in caption order.
TMeasurement& BigMeasurement() {
  static TMeasurement* me = [] {
    auto* m = new TMeasurement;
    m->Caption = "Bench";
    const char* const types[] = {"IC", "M2", "FL", "ET", "MC", "MV", "IC", "P1", "GF", "OX"};
    for (int n = 0; n < kNodes; ++n) {
      auto* node = new TMeasurementNode(m->Nodes());
      node->SetName("N" + QString::number(n + 1));
      node->Caption = QString("Node %1").arg(n, 2, 10, QChar(u'0'));
      node->NodeType = types[n];
      node->SetMeasurement(m);
      FillNode(*node, kPoints);
    }
    return m;
  }();
  return *me;
}

void BM_CopyTablePoints10x1M(benchmark::State& state) {
  const TMeasurement& me = BigMeasurement();
  for (auto _ : state) {
    for (int n = 0; n < kNodes; ++n) {
      std::vector<TMeasurementResult> copy = qobject_cast<TMeasurementNode*>(me.Nodes()->Items(n))->Data();
      benchmark::DoNotOptimize(copy.data());
    }
  }
}
BENCHMARK(BM_CopyTablePoints10x1M)->Unit(benchmark::kMillisecond);

void BM_DataTableShown10x1M(benchmark::State& state) {
  TMeasurement& me = BigMeasurement();
  bench::TQuietHost host;
  TMeasurementsTab tab(host);
  TMeasurementDataPage page(tab);
  QTreeWidgetItem* root = tab.AddMeasurementItem(me);
  tab.TreeViewMeasurements->setCurrentItem(root);
  tab.SetTabShown(tab.TabSheetMeasurementData, true);
  tab.PageControlMeasurementDetails->setCurrentWidget(tab.TabSheetMeasurementData);
  tab.resize(1200, 800);
  tab.show();
  QApplication::processEvents();
  for (auto _ : state) {
    page.MakeMeasurementData(me);
    page.MemoMeasurementData->repaint();
    QApplication::processEvents();
  }
  state.counters["rows"] = page.MemoMeasurementData->model()->rowCount();
  state.counters["columns"] = page.Model->Header().size();
}
BENCHMARK(BM_DataTableShown10x1M)->Unit(benchmark::kMillisecond);

TMeasurementNode& TyrNode() { return *qobject_cast<TMeasurementNode*>(BigMeasurement().Nodes()->Items(1)); }

void BM_GeneralTexts1M(benchmark::State& state) {
  const TMeasurementNode& node = TyrNode();
  const TFormatSettings fs = TFormatSettings::Invariant();
  for (auto _ : state) {
    qsizetype size = 0;
    for (const TMeasurementResult& p : node.Data())
      size += FloatToStr(p.Time, fs).size() + FloatToStr(p.Value1, fs).size() + FloatToStr(p.Value2, fs).size() +
              FloatToStr(p.Value3, fs).size();
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_GeneralTexts1M)->Unit(benchmark::kMillisecond);

void BM_TyrText1M(benchmark::State& state) {
  TMeasurement& me = BigMeasurement();
  const TMeasurementNode& node = TyrNode();
  for (auto _ : state) benchmark::DoNotOptimize(RawDataText(&me, node, TRawDataLayout::Raw).size());
}
BENCHMARK(BM_TyrText1M)->Unit(benchmark::kMillisecond);

void BM_TyrFileWritten1M(benchmark::State& state) {
  TMeasurement& me = BigMeasurement();
  const TMeasurementNode& node = TyrNode();
  QTemporaryDir dir;
  const QString file = dir.filePath("bench.tyr");
  for (auto _ : state) SaveRawDataFile(file, RawDataText(&me, node, TRawDataLayout::Raw));
  state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_TyrFileWritten1M)->Unit(benchmark::kMillisecond);

}  // namespace
