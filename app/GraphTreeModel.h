#pragma once
// The Graphs tree without widgets: per open measurement its graphs, and per graph its axes and its point
// series, with the texts the tree shows, sorted as the tree sorts them. The Graphs tab turns it into tree
// items; the layouts take the graphs in its order.
#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/Component.h"

namespace tyrne {

class TComponentObjectList;
class TKvAxis;
class TKvCustomSeries;
class TKvGraph2D;
class TKvPointSeries;
class TMeasurement;

struct TGraphTreeNode {
  QString Text;
  QPointer<TComponent> Object;
  std::vector<TGraphTreeNode> Children;
};

// Item texts: a graph's caption without style codes; "Axis: " + the axis caption as plain text
// (placeholders as their values, markup and line breaks gone); "Serie: " + the serie's caption as stored.
QString GraphItemText(const TKvGraph2D& graph);
QString AxisPlainCaption(const TKvAxis& axis);
QString AxisItemText(const TKvAxis& axis);
QString SerieItemText(const TKvCustomSeries& serie);

// Only the class itself counts: a descendant is no measurement graph, axis or serie.
TKvGraph2D* AsGraph(TComponent* object);
TKvAxis* AsAxis(TComponent* object);
TKvPointSeries* AsSerie(TComponent* object);

// The axes of the graph: its child controls of the axis class, in control order.
QList<TKvAxis*> GraphAxes(const TKvGraph2D& graph);

// The node of one measurement: its graphs with their axes and series, unsorted.
TGraphTreeNode BuildMeasurementTree(TMeasurement& measurement);
// One node per measurement of the list, sorted at every level.
std::vector<TGraphTreeNode> BuildGraphTree(const TComponentObjectList* measurements);

}  // namespace tyrne
