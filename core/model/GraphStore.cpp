/*
 * Turns graphs into escaped INI text and back, and forwards lookups, resets and clears of their
 * point series to the series update code. Reading unescapes the text, builds a graph and fills it
 * from one section; writing runs the same steps backwards. An optional host, shared through one
 * static pointer, hears of a new graph before it is filled, and again once the caller reports it
 * ready.
 */
#include "core/model/GraphStore.h"

#include <memory>

#include "base/IniDocument.h"
#include "core/model/GraphSeriesUpdate.h"
#include "graph/control/KvGraph2D.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"

namespace tyrne {
namespace {

const QString kSection = QStringLiteral("GraphSettings");
constexpr TKvColor kMeasurementDataAreaColor = 0x00000039;  // alpha 0: the data area is not filled

// Returned by reference so that SetGraphHost can assign through it; null until a host is set,
// hence the checks before use.
IGraphHost*& Host() {
  static IGraphHost* host = nullptr;
  return host;
}

class TGraphStore final : public IGraphStore {
 public:
  TComponent* ReadGraph(const QString& graphText, TComponent* owner) override {
    RegisterSeriesClasses();
    TIniDocument ini;
    ini.FromText(UnescapeGraphText(graphText));
    if (!ini.SectionExists(kSection)) throw EGraphTextError("The graph text does not hold the section [GraphSettings]");
    // Held by unique_ptr so that an exception while reading deletes the half-filled graph.
    auto graph = std::make_unique<TKvGraph2D>(owner);
    if (IGraphHost* host = Host()) host->GraphCreated(*graph);
    graph->ReadFrom(ini, kSection);
    // GraphMeasurement looks at this context first, so the owner's owner should be the
    // measurement.
    graph->SetContext(owner ? owner->Owner() : nullptr);
    graph->SetDataAreaColor(kMeasurementDataAreaColor);
    // The points read are kept: the first update after loading must not clear them.
    for (IKvGraphSeries* s : graph->RelatedSeries())
      if (auto* p = qobject_cast<TKvPointSeries*>(s->SeriesComponent())) p->SetExpressionsChanged(false);
    return graph.release();
  }

  QString WriteGraph(const TComponent* graph) override {
    // A graph made here and never read has series of classes the writer must know too.
    RegisterSeriesClasses();
    const auto* g = qobject_cast<const TKvGraph2D*>(graph);
    if (!g) return QString();
    TIniDocument ini;
    g->WriteTo(ini, kSection, true);
    return EscapeGraphText(ini.ToText());
  }

  void GraphReady(TComponent* graph) override {
    auto* g = qobject_cast<TKvGraph2D*>(graph);
    if (g && Host()) Host()->GraphRead(*g);
  }

  TComponent* FindSeries(const TComponent* graph, const QString& variable) override {
    return FindPointSeries(graph, variable);
  }

  void ResetPointSeries(TComponent* graph) override { ResetGraphPointSeries(graph); }

  // Unlike a reset, this recalculates nothing and leaves the zoom alone; an empty `chosen` clears
  // nothing.
  void ClearPointSeries(TComponent* graph, const TSeriesChoice& chosen) override {
    ClearGraphPointSeries(graph, chosen);
  }
};

}  // namespace

IGraphStore& GraphStore() {
  static TGraphStore store;
  return store;
}

void SetGraphHost(IGraphHost* host) { Host() = host; }
IGraphHost* GraphHost() { return Host(); }

QString EscapeGraphText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A literal "@#" must be escaped too, or it could read back as a code: "@#33;" becomes
    // "@#64;#33;". A lone "@" stays as it is.
    if (c == QLatin1Char('!')) out += QLatin1String("@#33;");
    else if (c == QLatin1Char('"')) out += QLatin1String("@#34;");
    else if (c == QLatin1Char('@') && i + 1 < text.size() && text[i + 1] == QLatin1Char('#')) out += QLatin1String("@#64;");
    else out += c;
  }
  return out;
}

QString UnescapeGraphText(const QString& text) {
  if (!text.contains(QLatin1String("@#"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QStringView rest = QStringView(text).mid(i, 5);
    if (rest == QLatin1String("@#33;")) out += QLatin1Char('!');
    else if (rest == QLatin1String("@#34;")) out += QLatin1Char('"');
    else if (rest == QLatin1String("@#64;")) out += QLatin1Char('@');
    else {
      out += text[i];
      continue;
    }
    // With the loop's own step this passes the whole five-character code, so "@#64;#33;" gives
    // "@#33;" and is not decoded twice.
    i += 4;
  }
  return out;
}

}  // namespace tyrne
