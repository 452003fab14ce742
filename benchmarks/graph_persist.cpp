// Reading a graph's INI text with its values into a fresh graph under a measurement-like tree: 1, 5 and
// 10 MB of text (target below 1 s for 10 MB, and linear in the size). The text is parsed as part of it.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/IniDocument.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"

namespace tyrne {
namespace {

struct TTree {
  TComponent form;
  TComponent* list;
  TKvGraph2D* graph;
  explicit TTree(const char* name) {
    form.SetName(QLatin1String(name));
    RegisterTopLevelComponent(&form);
    list = new TComponent(&form);
    list->SetName(QStringLiteral("GL"));
    graph = new TKvGraph2D(list);
    graph->SetName(QStringLiteral("G1"));
  }
  ~TTree() { UnregisterTopLevelComponent(&form); }
};

// Ten point series over measured-looking values, sized to about `megabytes` of INI text.
QString GraphText(int megabytes) {
  RegisterSeriesClasses();
  TTree tree("Source");
  tree.graph->TestPrimaryAxis();
  const int points = int(megabytes * 1024.0 * 1024.0 / 10 / 2 / 13.4);
  for (int s = 0; s < 10; ++s) {
    auto* vx = new TKvDoubleVector(tree.graph);
    vx->SetName(QStringLiteral("VX%1").arg(s));
    auto* vy = new TKvDoubleVector(tree.graph);
    vy->SetName(QStringLiteral("VY%1").arg(s));
    for (int i = 0; i < points; ++i) {
      vx->Add(45000.5 + i / 86400.0);
      vy->Add(1234.5678 + 0.001 * i * (s + 1));
    }
    auto* series = new TKvPointSeries(tree.graph);
    series->SetName(QStringLiteral("S%1").arg(s));
    series->SetXAxis(tree.graph->PrimaryXAxis());
    series->SetYAxis(tree.graph->PrimaryYAxis());
    series->SetXData(vx);
    series->SetYData(vy);
  }
  TIniDocument ini;
  tree.graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
  return ini.ToText();
}

void BM_ReadGraphIni(benchmark::State& state) {
  const QString text = GraphText(int(state.range(0)));
  for (auto _ : state) {
    TTree tree("Target");
    TIniDocument ini;
    ini.FromText(text);
    tree.graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
    benchmark::DoNotOptimize(tree.graph->SeriesCount());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.counters["MB"] = double(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadGraphIni)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne
