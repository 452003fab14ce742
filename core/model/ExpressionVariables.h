#pragma once
// Expression variables of a measurement: the index variables ($I, $I.3, $I3, $TIME), the node variables
// ($N3.V1, $N2.FAM, ...), LAST(...) calls and, through a hook, the series variables ($S2.Y), replaced by
// numbers in the expression text; and the evaluation of the result.
#include <QString>
#include <QStringView>
#include <functional>

#include "base/Clock.h"

namespace tyrne {

class TMeasurement;
class TMeasurementNode;

// Replaces the index variables and $TIME (bare numbers, "." as decimal separator).
void SubstituteIndexVariables(QString& text, int index, TDateTime now);

// Where the node variables are read: every node at the index, or each node at the index or at its newest
// point when its points end before it (the actions, whose index is the newest of any node: a sweep's, or
// that of a node given its point of the pass before them, so that a ramp on their own elapsed time is not
// read past their points).
enum class TNodeReading { AtIndex, NewestUpToIndex };

// The expression with every variable it names replaced; variables that cannot be resolved stay. A text
// longer than the evaluator accepts is returned unchanged.
QString SubstituteVariables(const TMeasurement& measurement, int index, const QString& expression,
                            const IClock& clock = SystemClock(), TNodeReading reading = TNodeReading::AtIndex);

// Substitutes at the index and evaluates. True when evaluated; otherwise value is NaN and the message
// says why.
bool EvaluateExpression(const TMeasurement& measurement, int index, const QString& expression, QString& message,
                        double& value, const IClock& clock = SystemClock());
// The same with the measurement's StartTime() given by a caller that evaluates many expressions over data
// that stays as it is (see TMeasurementSummary).
bool EvaluateExpression(const TMeasurement& measurement, int index, double startTime, const QString& expression,
                        QString& message, double& value, const IClock& clock = SystemClock(),
                        TNodeReading reading = TNodeReading::AtIndex);

// Evaluates an already substituted text with an evaluator named `parserName` and the measurement start
// time `startTime`. True when evaluated; otherwise value is NaN and errorClass and errorMessage say why.
bool EvaluateSubstituted(const QString& parserName, const QString& text, double startTime, double& value,
                         QString& errorClass, QString& errorMessage);

// The node of the measurement with this component name (ignoring case), or nullptr.
const TMeasurementNode* FindMeasurementNode(const TMeasurement& measurement, QStringView name);


// A node variable of an expression text ("$N3.V1") as the substitution takes it: its node, which of the
// node's values it reads (for NodeVariableValue), its length in the text, whether it is replaced only at
// an index within the node's points, and whether its value depends on the clock.
struct TNodeVariableMatch {
  const TMeasurementNode* node = nullptr;
  int var = 0;
  qsizetype length = 0;
  bool onlyWithinPoints = false;
  bool readsClock = false;
};
// The node variable that the "$" at `at` starts, as it is replaced at an index within the node's points;
// false when none is.
bool MatchNodeVariable(const TMeasurement& measurement, QStringView text, qsizetype at, TNodeVariableMatch& match);
// True when a variable read only within the node's points is replaced at the index.
bool IndexWithinNodePoints(const TMeasurementNode& node, int index);
// The value whose number text the substitution writes for the variable at the index.
double NodeVariableValue(const TMeasurementNode& node, int index, int var, TDateTime now);
// An evaluator's result as EvaluateSubstituted gives it.
double EvaluatorResultToDouble(long double value);


// The series variables ("$S" + number + suffix) belong to the graph series: in texts that contain "$S"
// they are replaced by SubstituteSeriesVariables (SeriesVariables.h), or by the hook while one is set
// (nullptr restores the default). Set before any evaluation.
using TSeriesSubstitution = std::function<void(const TMeasurement& measurement, int index, QString& text)>;
void SetSeriesSubstitution(TSeriesSubstitution substitution);

}  // namespace tyrne
