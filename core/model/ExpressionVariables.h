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

// The expression with every variable it names replaced; variables that cannot be resolved stay. A text
// longer than the evaluator accepts is returned unchanged.
QString SubstituteVariables(const TMeasurement& measurement, int index, const QString& expression,
                            const IClock& clock = SystemClock());

// Substitutes at the index and evaluates. True when evaluated; otherwise value is NaN and the message
// says why.
bool EvaluateExpression(const TMeasurement& measurement, int index, const QString& expression, QString& message,
                        double& value, const IClock& clock = SystemClock());
// The same with the measurement's StartTime() given by a caller that evaluates many expressions over data
// that stays as it is (see TMeasurementSummary).
bool EvaluateExpression(const TMeasurement& measurement, int index, double startTime, const QString& expression,
                        QString& message, double& value, const IClock& clock = SystemClock());

// Evaluates an already substituted text with an evaluator named `parserName` and the measurement start
// time `startTime`. True when evaluated; otherwise value is NaN and errorClass and errorMessage say why.
bool EvaluateSubstituted(const QString& parserName, const QString& text, double startTime, double& value,
                         QString& errorClass, QString& errorMessage);

// The node of the measurement with this component name (ignoring case), or nullptr.
const TMeasurementNode* FindMeasurementNode(const TMeasurement& measurement, QStringView name);


// The series variables ("$S" + number + suffix) belong to the graph series: in texts that contain "$S"
// they are replaced by SubstituteSeriesVariables (SeriesVariables.h), or by the hook while one is set
// (nullptr restores the default). Set before any evaluation.
using TSeriesSubstitution = std::function<void(const TMeasurement& measurement, int index, QString& text)>;
void SetSeriesSubstitution(TSeriesSubstitution substitution);

}  // namespace tyrne
