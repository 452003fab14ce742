#pragma once
// Operations on whole nodes that the Measurements tab runs at once, without Apply: a new node, the copy
// of a node, trying the start and stop rules, the reset of a sweep node and a default set applied to a
// node. No widgets: the tab's commands (app/NodeCommands.h) call these.
#include <QString>
#include <QStringList>

namespace tyrne {

class IClock;
class TMeasurement;
class TMeasurementNode;

// The caption of node number n: "A" + 10 n + " Undefined node".
QString NewNodeCaption(int number);
// A new node in the measurement's node list, linked back to it, numbered by the measurement's
// NodeIDCounter raised to the next number whose name "N" + n no node of the list has yet.
TMeasurementNode* AddMeasurementNode(TMeasurement& measurement);

// Every published property of `source` but Name copied onto `target` as typed values, the points
// included; the caption becomes "Copy of " + the source's caption.
void CopyNodeForClone(const TMeasurementNode& source, TMeasurementNode& target);

// What trying a rule at the measurement's MaxIndexAll shows, one text per message box.
QStringList TryStartRule(const TMeasurement& measurement, const QString& expression, const IClock& clock);
QStringList TryStopRule(const TMeasurement& measurement, const QString& expression, const IClock& clock);

// True when the expression names the node's variables: "$" + name as a whole word (letter case ignored),
// so "$N1.V1" and "($N1+1)" name N1 and "$N12.V1" does not.
bool ExpressionNamesNode(const QString& expression, const QString& nodeName);
// Whether a point series with these expressions shows the node.
bool SeriesShowsNode(const QString& xExpression, const QString& yExpression, const QString& nodeName);
// The sweep node ready to be measured again: not finished, no points, and the point series of the
// measurement's graphs that show it emptied (through the graph store).
void ResetSweepNode(TMeasurementNode& node, TMeasurement* measurement);

// The default set `setName` of the sets file onto the node: Defaults := the name, then sample geometry and
// switching commands from the set, the node's values where the set has no key. An empty name clears
// Defaults only. A file that cannot be read, or has no such set, changes nothing but Defaults: then false.
bool ApplyDefaultSetToNode(TMeasurementNode& node, const QString& setName, const QString& fileName);

}  // namespace tyrne
