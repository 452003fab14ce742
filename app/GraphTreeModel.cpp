/*
 * Turns the open measurements into a plain tree of texts and object pointers. BuildGraphTree takes
 * one node per measurement from BuildMeasurementTree, which picks objects by exact class, and
 * SortNodes then orders the finished tree in place. The nodes own no objects: each holds a
 * QPointer that turns null when its object is freed.
 */
#include "app/GraphTreeModel.h"

#include <algorithm>

#include "app/ObjectTreeItem.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvPlaceholders.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

template <class T>
T* Exactly(TComponent* object) {
  // The cast gives null for a null or foreign object but lets descendants of T through; comparing
  // the meta objects drops those.
  auto* cast = qobject_cast<T*>(object);
  return cast && cast->metaObject() == &T::staticMetaObject ? cast : nullptr;
}

void SortNodes(std::vector<TGraphTreeNode>& nodes) {
  // The sort is stable, so siblings with equal texts keep the order in which they were built.
  std::stable_sort(nodes.begin(), nodes.end(), [](const TGraphTreeNode& a, const TGraphTreeNode& b) {
    return TObjectTreeItem::TextBefore(a.Text, b.Text);
  });
  for (TGraphTreeNode& node : nodes) SortNodes(node.Children);
}

}  // namespace

QString GraphItemText(const TKvGraph2D& graph) { return StripRichCodes(graph.Caption()); }

QString AxisPlainCaption(const TKvAxis& axis) {
  // Placeholders are replaced before the markup is walked, so markup that comes in with a value is
  // taken out too.
  const QString text = ParseCaptionPlaceholders(axis.Caption(), const_cast<TKvAxis*>(&axis));
  return RichCaptionPlainText(WalkRichCaption(text, 0));
}

QString AxisItemText(const TKvAxis& axis) { return QStringLiteral("Axis: ") + AxisPlainCaption(axis); }

QString SerieItemText(const TKvCustomSeries& serie) { return QStringLiteral("Serie: ") + serie.Caption(); }

TKvGraph2D* AsGraph(TComponent* object) { return Exactly<TKvGraph2D>(object); }
TKvAxis* AsAxis(TComponent* object) { return Exactly<TKvAxis>(object); }
TKvPointSeries* AsSerie(TComponent* object) { return Exactly<TKvPointSeries>(object); }

QList<TKvAxis*> GraphAxes(const TKvGraph2D& graph) {
  QList<TKvAxis*> axes;
  for (TKvAxis* axis : graph.ChildAxes())
    if (AsAxis(axis)) axes << axis;
  return axes;
}

TGraphTreeNode BuildMeasurementTree(TMeasurement& measurement) {
  // A measurement without a graph list still gets its node, with no children.
  TGraphTreeNode root{measurement.Caption, &measurement, {}};
  const TComponentObjectList* graphs = measurement.Graphs();
  for (int g = 0; graphs && g < graphs->Count(); ++g) {
    TKvGraph2D* graph = AsGraph(graphs->Items(g));
    if (!graph) continue;
    TGraphTreeNode item{GraphItemText(*graph), graph, {}};
    for (TKvAxis* axis : GraphAxes(*graph)) item.Children.push_back({AxisItemText(*axis), axis, {}});
    for (TKvPointSeries* serie : GraphPointSeries(graph)) item.Children.push_back({SerieItemText(*serie), serie, {}});
    root.Children.push_back(std::move(item));
  }
  return root;
}

std::vector<TGraphTreeNode> BuildGraphTree(const TComponentObjectList* measurements) {
  std::vector<TGraphTreeNode> tree;
  if (!measurements) return tree;
  for (int m = 0; m < measurements->Count(); ++m) {
    // Entries that are no measurement are skipped, so a position in the tree need not match the
    // list's.
    auto* measurement = qobject_cast<TMeasurement*>(measurements->Items(m));
    if (!measurement) continue;
    tree.push_back(BuildMeasurementTree(*measurement));
  }
  SortNodes(tree);
  return tree;
}

}  // namespace tyrne
