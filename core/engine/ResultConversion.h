#pragma once
// The conversion of an instrument answer into the three values of a data point, chosen by the
// instrument identifier and the node type.
#include <QString>
#include <QStringList>

namespace tyrne {

struct TConvertedResult {
  bool Ok = false;         // false: no conversion, a garbled answer or a failed expression
  bool Converted = false;  // the values hold what did convert (also for a partly failed expression)
  double Value1 = 0, Value2 = 0, Value3 = 0;
  QStringList Feedback;    // the lines for the engine's Feedback
  QStringList Log;         // the lines for the engine logger
};

// answer: trimmed. aGPIB1: the node's $GPIB1 value. freeExp: the expression of a "GF" node. A number
// that cannot be read makes its value NaN and the result failed; it is never taken as 0.
TConvertedResult ConvertResult(const QString& idString, const QString& nodeType, const QString& answer,
                               double aGPIB1, const QString& freeExp);

}  // namespace tyrne
