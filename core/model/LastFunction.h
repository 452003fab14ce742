#pragma once
// The LAST(...) function of rule expressions: whether every value of a node over the newest minutes lies
// above (GT) or below (LT) a threshold.
#include <QString>

#include "core/model/MeasurementResult.h"

namespace tyrne {

class TMeasurement;

// The five arguments of one call, e.g. LAST(GT,N1,2,10,0.5).
struct TLastArguments {
  bool Greater = true;  // GT; false for LT
  QString NodeName;     // "N" and digits, as written
  int ValueNumber = 1;  // 1..3
  double Minutes = 0;
  double Threshold = 0;
};

// The text the expression gets for a call whose arguments are malformed or name no node.
extern const QString kLastErrorText;

// Parses the text of one call ("LAST(" ... ")"); false when the arguments are not of the five-part form.
// The node name is not checked here.
bool ParseLastArguments(const QString& callText, TLastArguments& args);

// Decides the condition over the points (oldest first). True when the window of the newest `Minutes`
// holds at least one value and none breaks the comparison; missing values break nothing but do not count.
bool LastWindowPasses(const TMeasurementResult* points, int count, const TLastArguments& args);

// One call: true when the arguments are well-formed and name a node of the measurement; the replacement is
// then " 1 " or " 0 ".
bool LAST(const TMeasurement& measurement, const QString& callText, QString& replacement);

// Replaces every LAST call of the text, one at a time from the left, by " 1 ", " 0 " or kLastErrorText.
void ReplaceLastCalls(const TMeasurement& measurement, QString& text);

}  // namespace tyrne
