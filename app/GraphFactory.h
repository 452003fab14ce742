#pragma once
// The graphs, axes, series and regression twins that the Graphs tab makes and frees, with the styles it
// gives them, and the default graph of a node type. Names are drawn again until their owner has none
// alike.
#include <QString>

class QWidget;

namespace tyrne {

class TComponent;
class TKvAxis;
class TKvGraph2D;
class TKvLinearRegression;
class TKvPointSeries;
class TMeasurement;
class TMeasurementNode;

// A new graph of the measurement on `pane` (may be nullptr): "Graph <count>", primary axes, grids, frame
// and a legend.
TKvGraph2D* AddGraph(TMeasurement& measurement, QWidget* pane);
// A new point series of the graph: "Serie <k>" and "$S<k>" after the measurement's SerieIDCounter (the
// graph's Context; no counter without one), its two vectors, the primary axes, its regression twin.
TKvPointSeries* AddSerie(TKvGraph2D& graph);
// The regression twin of the serie, named like it plus "R".
TKvLinearRegression* AddCoefficient(TKvPointSeries& serie);
// A new right axis "Axis: <axis count>".
TKvAxis* AddAxis(TKvGraph2D& graph);
// The axis style the tab keeps: no distance and no ticks, captions and numbers in black Arial.
void ResetAxisStyle(TKvAxis& axis);

// Frees the serie (its twin goes with it) and each of its data vectors no other series of the graph uses.
void DeleteSerie(TKvPointSeries* serie);
// Frees the graph with its axes (the primary ones belong to the graph's owner), series and vectors.
void DeleteGraph(TKvGraph2D* graph);

// Random names: `prefix` + 20 capital letters that `owner` has no component of.
QString UniqueRandomName(const TComponent* owner, const QString& prefix);

// The default graph of the node's type; an empty text on success, else the message why there is none.
QString AddDefaultGraph(TMeasurementNode& node, QWidget* pane, TKvGraph2D** made = nullptr);

}  // namespace tyrne
