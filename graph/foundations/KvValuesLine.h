#pragma once
// The INI list values of the vectors: numbers separated by single blanks, "None" for an empty list.
// Floats are written as FloatToInvariantStr writes them (15 significant digits, "NAN", "INF", "-INF"),
// in one pass over a byte buffer, so a line of a million values costs no text per value.
#include <QString>
#include <span>
#include <vector>

namespace tyrne {

QString FloatListText(std::span<const double> values);  // "None" when empty
// Reads a list written by FloatListText; values with the locale's decimal separator are read too.
// Raises EConvertError "Error during floating point number extraction: ..." for a token that is no number.
std::vector<double> FloatListValues(const QString& text);

QString IntegerListText(std::span<const int> values);  // "None" when empty
std::vector<int> IntegerListValues(const QString& text);  // EConvertError "Error during integer extraction: ..."

}  // namespace tyrne
