// A graph reading an arbitrary INI text into a tree like a measurement's (a form owning a graph list that
// owns the graph): it never crashes or hangs; a refused text leaves the graph and its owners as they were;
// an accepted one writes and reads back into a fresh tree to the same text. A vector that nothing uses is
// made by the reader but not written, so it is left out of the component counts.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/IniDocument.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/fuzz/FormHarness.h"
#include "tests/fuzz/FuzzApplication.h"

namespace {

int UsedComponents(const tyrne::TComponent& owner) {
  int n = 0;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const auto* v = qobject_cast<const tyrne::TKvCustomDoubleVector*>(owner.Components(i));
    if (!v || v->RelatedCount() > 0) ++n;
  }
  return n;
}

struct TTree {
  tyrne::TComponent form;
  tyrne::TComponent* list;
  tyrne::TKvGraph2D* graph;
  explicit TTree(const char* name) {
    form.SetName(QLatin1String(name));
    tyrne::RegisterTopLevelComponent(&form);
    list = new tyrne::TComponent(&form);
    list->SetName(QStringLiteral("GL"));
    graph = new tyrne::TKvGraph2D(list);
    graph->SetName(QStringLiteral("G1"));
    graph->TestPrimaryAxis();
  }
  ~TTree() { tyrne::UnregisterTopLevelComponent(&form); }
  QString Text() const {
    tyrne::TIniDocument ini;
    graph->WriteTo(ini, QStringLiteral("S"), true);
    return ini.ToText() + QString::number(UsedComponents(*list)) + QString::number(UsedComponents(*graph));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  tyrne::RegisterSeriesClasses();
  tyrne::fuzz::EnsureApplication();
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TTree tree("F1");
  const QString before = tree.Text();
  try {
    tyrne::fuzz::ReadForm(*tree.graph, input);
  } catch (const tyrne::EKvError&) {
    if (tree.Text() != before) std::abort();
    return 0;
  }
  TTree again("F1");
  tyrne::TIniDocument ini;
  tree.graph->WriteTo(ini, QStringLiteral("S"), true);
  again.graph->ReadFrom(ini, QStringLiteral("S"));
  if (again.Text() != tree.Text()) std::abort();
  return 0;
}
