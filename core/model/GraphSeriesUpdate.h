#pragma once
// The graph series of a measurement: the update that appends the newest point to every point series of
// the measurement's graphs after a pass, the sweep series point by point during a frequency sweep, and the
// rebuild from the node data after points were removed.
// Runs on the main thread; the changes it makes record no undo.
#include <QList>
#include <QString>
#include <functional>

#include "base/Clock.h"

namespace tyrne {

class IHost;
class TComponent;
class TKvCustomSeries;
class TKvPointSeries;
class TMeasurement;

// A test evaluation of one of the series' expressions at the index: sets ExpressionsTested first; false for
// an empty expression or one that fails to evaluate; true when the substituted text holds "NAN".
bool ValidateExpression(const TMeasurement& measurement, TKvCustomSeries& series, int index,
                        const QString& expression, const IClock& clock = SystemClock());

// Evaluates both expressions at the index and appends the point: both values, or NaN to both when either
// fails, so X[i] always pairs with Y[i]; nothing for an empty expression or a text holding "NAN". False
// (with ExpressionsValid cleared and the failure in `message`) when an evaluation failed.
bool CalculateSeriePoints(const TMeasurement& measurement, TKvCustomSeries& series, int index,
                          const QString& yExpression, const QString& xExpression, QString& message,
                          const IClock& clock = SystemClock());

// Range and caption of a series' regression companion; nothing without one.
void RegressionCaption(TComponent* regression, TKvCustomSeries& series);

// A serie drawn again from its expressions over all data: both expressions test-evaluated at index 0 (X,
// then Y) into ExpressionsValid; false, with nothing cleared, when either fails. Otherwise the vectors
// are emptied (with their linked markers) and the points of indices 0 to MaxIndexAll appended, stopping
// at the first failed evaluation. Records no undo.
bool DrawSerie(const TMeasurement& measurement, TKvCustomSeries& series, const IClock& clock = SystemClock());

// The newest point (at MaxIndexNonIS) into every point series of the measurement's graphs; status texts
// through `host` (may be nullptr).
void UpdateSeries(TMeasurement& measurement, IHost* host, const IClock& clock = SystemClock());
// Every sweep series brought up to date with the points of its sweep node.
void UpdateSeriesSweeps(TMeasurement& measurement, IHost* host, const IClock& clock = SystemClock());

// After points of nodes were removed: every point series of the measurement's graphs emptied and filled
// again from the node data, a sweep series from its node's points, any other at every index the pass
// updates go through (0 to MaxIndexNonIS, or over the longest node when none is active); then the graphs
// laid out again. A series whose expressions do not evaluate stays empty.
void RebuildPointSeries(TMeasurement& measurement, const IClock& clock = SystemClock());

// The point series the graph owns, in component order: only the point series class itself, a descendant
// is no measurement series.
QList<TKvPointSeries*> GraphPointSeries(const TComponent* graph);
// The measurement a graph of its graph list belongs to (the graph's context, else its owner's owner).
TMeasurement* GraphMeasurement(const TComponent* graph);

// The first point series the graph owns whose ExpressionVariable is `variable`, or nullptr.
TComponent* FindPointSeries(const TComponent* graph, const QString& variable);
// Every point series of the graph emptied and recalculated, then the graph laid out again and zoomed out
// to its first range.
void ResetGraphPointSeries(TComponent* graph);
// Empties every point series of the graph for whose X and Y expressions `chosen` is true; a sweep series
// then reads its node from the first point again.
void ClearGraphPointSeries(TComponent* graph, const std::function<bool(const QString&, const QString&)>& chosen);

}  // namespace tyrne
