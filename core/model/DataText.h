#pragma once
// The data text of a node: its points as "Time/Value1/Value2/Value3", joined by "!".
#include <QChar>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/MeasurementResult.h"

namespace tyrne {

class ITextSink;

// Raised for a data text that does not read back as points.
class EDataTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Longest number text of WriteGeneralFloat: "-" + 15 digits + separator + "E-324" fits easily.
constexpr int kMaxNumberText = 32;
// Writes the general 15-digit text of FloatToStr (base/NumberText) with `sep` at `out` (room for
// kMaxNumberText characters) and returns the end.
char* WriteGeneralFloat(char* out, double value, char sep);

// The points as a data text: numbers in the general 15-digit form with `decimalSeparator`, NaN as "NAN",
// infinities as "INF" and "-INF". Empty for no points.
QString DataPointsToText(const std::vector<TMeasurementResult>& points, QChar decimalSeparator);
// The same text written into `sink` in pieces of some kilobytes.
void WriteDataPoints(const std::vector<TMeasurementResult>& points, QChar decimalSeparator, ITextSink& sink);

// Reads a data text written with either decimal separator. Raises EDataTextError for a point with fewer
// than four fields or a field that is no number. An empty text gives no points.
std::vector<TMeasurementResult> DataPointsFromText(const QString& text);

// Reads a data text handed in consecutive pieces, as DataPointsFromText reads it whole (the same points,
// the same errors), holding no more of the text than the point that a piece leaves unfinished.
class TDataTextReader {
 public:
  // Room for this many points (a bound from the text, such as its count of "!" plus one).
  void Reserve(size_t points) { points_.reserve(points); }
  void Feed(QStringView piece);  // raises EDataTextError
  std::vector<TMeasurementResult> Finish();  // raises EDataTextError

 private:
  std::u16string carry_;   // the text after the last point read
  bool quoted_ = false;    // a double quote came: the rest is read whole at the end
  std::vector<TMeasurementResult> points_;
  std::u16string pointScratch_, fieldScratch_;
};

}  // namespace tyrne
