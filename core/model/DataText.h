#pragma once
// The data text of a node: its points as "Time/Value1/Value2/Value3", joined by "!".
#include <QChar>
#include <QString>
#include <stdexcept>
#include <vector>

#include "core/model/MeasurementResult.h"

namespace tyrne {

class ITextSink;

// Raised for a data text that does not read back as points.
class EDataTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The points as a data text: numbers in the general 15-digit form with `decimalSeparator`, NaN as "NAN",
// infinities as "INF" and "-INF". Empty for no points.
QString DataPointsToText(const std::vector<TMeasurementResult>& points, QChar decimalSeparator);
// The same text written into `sink` in pieces of some kilobytes.
void WriteDataPoints(const std::vector<TMeasurementResult>& points, QChar decimalSeparator, ITextSink& sink);

// Reads a data text written with either decimal separator. Raises EDataTextError for a point with fewer
// than four fields or a field that is no number. An empty text gives no points.
std::vector<TMeasurementResult> DataPointsFromText(const QString& text);

}  // namespace tyrne
