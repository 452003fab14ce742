#include "core/model/GraphStore.h"

#include <memory>

#include "core/base/IniDocument.h"
#include "core/model/GraphSeriesUpdate.h"

namespace tyrne {
namespace {

class TPlaceholderGraphStore final : public IGraphStore {
 public:
  TComponent* ReadGraph(const QString& graphText, TComponent* owner) override {
    TIniDocument ini;
    ini.FromText(graphText);
    if (!ini.SectionExists(QStringLiteral("GraphSettings")))
      throw EGraphTextError("The graph text does not hold the section [GraphSettings]");
    auto graph = std::make_unique<graphtext::TKvGraph2D>();
    graph->GraphText = graphText;
    if (owner) owner->InsertComponent(graph.get());
    return graph.release();
  }

  QString WriteGraph(const TComponent* graph) override {
    const auto* g = qobject_cast<const graphtext::TKvGraph2D*>(graph);
    return g ? g->GraphText : QString();
  }

  TComponent* FindSeries(const TComponent* graph, const QString& variable) override {
    return FindPointSeries(graph, variable);
  }

  void ResetPointSeries(TComponent* graph) override { ResetGraphPointSeries(graph); }

  void ClearPointSeries(TComponent* graph, const TSeriesChoice& chosen) override {
    ClearGraphPointSeries(graph, chosen);
  }
};

}  // namespace

IGraphStore& GraphStore() {
  static TPlaceholderGraphStore store;
  return store;
}

}  // namespace tyrne
