/*
 * Carries out operations on nodes in the model: adding and cloning them, trying start and stop
 * expressions, resetting a sweep and applying a default set. Results go into the objects passed in
 * or come back as text, and no widget is involved. Resetting a sweep relies on the search for node
 * names in expressions to find the graph series that show the node.
 */
#include "app/NodeOperations.h"

#include <exception>

#include "app/DefaultSets.h"
#include "base/ComponentObjectList.h"
#include "base/NumberText.h"
#include "base/PropertyCopy.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

const char* const kSpecialCase =
    "Special case: No data in the nodes, so all node references in the formula will return 0 as their value.";
const char* const kNoDataHint = "This may also occur due to no data available for replacing the variable(s).";
const char* const kBlankLine = "\r\n\r\n";

// Decides where a variable name ends, so that $N1 is not found inside $N12.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

QString NewNodeCaption(int number) { return "A" + QString::number(10 * number) + " Undefined node"; }

TMeasurementNode* AddMeasurementNode(TMeasurement& measurement) {
  TComponentObjectList* nodes = measurement.Nodes();
  // Starts after the counter and skips names already taken: with the counter at 4 and N5 present,
  // the node becomes N6, captioned "A60 Undefined node", and the counter moves to 6. Numbers up to
  // the counter are not handed out again, even after a deletion.
  int number = measurement.NodeIDCounter + 1;
  while (nodes->FindComponent("N" + QString::number(number))) ++number;
  auto* node = new TMeasurementNode(nodes);
  node->SetName("N" + QString::number(number));
  node->SetMeasurement(&measurement);
  node->Caption = NewNodeCaption(number);
  measurement.NodeIDCounter = number;
  return node;
}

void CopyNodeForClone(const TMeasurementNode& source, TMeasurementNode& target) {
  CopyPublishedProperties(&source, &target);
  // The points are shared until either node changes its own.
  target.SharePointsOf(source);
  // Set after the property copy, so that the copy cannot replace it.
  target.Caption = "Copy of " + source.Caption;
}

QStringList TryStartRule(const TMeasurement& measurement, const QString& expression, const IClock& clock) {
  QStringList shown;
  // Only a note ahead of the result; the expression is evaluated all the same.
  if (measurement.MaxIndexNonIS() == 0) shown << kSpecialCase;
  const int index = measurement.MaxIndexAll();
  const QString lead = "Start expression (using index " + QString::number(index) + ")";
  QString feedback;
  double value = 0;
  if (EvaluateExpression(measurement, index, expression, feedback, value, clock))
    shown << lead + " results as: " + FloatToStr(value);
  else
    shown << lead + " failed to evaluate with following feedback" + kBlankLine + feedback;
  return shown;
}

QStringList TryStopRule(const TMeasurement& measurement, const QString& expression, const IClock& clock) {
  QString feedback;
  double value = 0;
  if (EvaluateExpression(measurement, measurement.MaxIndexAll(), expression, feedback, value, clock))
    return {"Stop expression results as: " + FloatToStr(value)};
  return {QStringLiteral("Stop expression failed to evaluate with following feedback") + kBlankLine + feedback +
          kBlankLine + kNoDataHint};
}

bool ExpressionNamesNode(const QString& expression, const QString& nodeName) {
  if (nodeName.isEmpty()) return false;
  const QString variable = "$" + nodeName;
  // A hit that runs on into a longer name is passed over and the search continues: in "$N12 +
  // $n1", N1 is rejected at position 0 and accepted at 7.
  for (qsizetype at = expression.indexOf(variable, 0, Qt::CaseInsensitive); at >= 0;
       at = expression.indexOf(variable, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + variable.size();
    if (end >= expression.size() || !IsNameChar(expression[end])) return true;
  }
  return false;
}

bool SeriesShowsNode(const QString& xExpression, const QString& yExpression, const QString& nodeName) {
  return ExpressionNamesNode(xExpression, nodeName) || ExpressionNamesNode(yExpression, nodeName);
}

// Without a measurement the node is still reset, and only the graphs are skipped.
void ResetSweepNode(TMeasurementNode& node, TMeasurement* measurement) {
  node.SweepFinished = false;
  node.ClearData();
  if (!measurement) return;
  const QString name = node.Name();
  IGraphStore& store = GraphStore();
  for (TComponent* graph : measurement->Graphs()->ItemList())
    store.ClearPointSeries(graph, [&name](const QString& x, const QString& y) { return SeriesShowsNode(x, y, name); });
}

namespace {

// The node's fields a default set carries, paired with the set's, for `copy(nodeField, setField)`.
template <typename Node, typename Set, typename Copy>
void EachSetField(Node& node, Set& set, Copy copy) {
  // The single list of pairs serves both directions, node to set and set to node, so a field added
  // here is carried both ways.
  copy(node.SampleCorrect, set.CorrectForGeometry);
  copy(node.SampleArea, set.SampleArea);
  copy(node.SampeThickness, set.SampleThickness);
  copy(node.SampleDensity, set.SampleDensity);
  copy(node.SwitchGPIBBeforePoint, set.SwitchingBefore);
  copy(node.SwitchGPIBAfterPoint, set.SwitchingAfter);
}

}  // namespace

// The set's name is stored in the node first and stays there even when the read fails. An empty
// name changes nothing else and counts as success.
bool ApplyDefaultSetToNode(TMeasurementNode& node, const QString& setName, const QString& fileName) {
  node.Defaults = setName;
  if (setName.isEmpty()) return true;
  TDefaultSet current;
  EachSetField(node, current, [](const auto& field, auto& setField) { setField = field; });
  TDefaultSet set;
  bool found = false;
  try {
    set = ReadDefaultSet(fileName, setName, current, &found);
  } catch (const std::exception&) {
    return false;  // an unreadable file leaves the node's values
  }
  // Runs whether or not the set was found; `found` only decides the return value.
  EachSetField(node, set, [](auto& field, const auto& setField) { field = setField; });
  return found;
}

}  // namespace tyrne
