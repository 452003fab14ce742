#pragma once
// Text conversions of the class library used by the catalogue and the device text parser.
#include <QString>

namespace tyrne::catalogue {

// Removes the characters of code 32 and below at both ends (the class library's Trim).
QString Trim(const QString& text);

// Reads a decimal 32-bit integer: leading blanks, an optional sign, digits, nothing after them.
// False for an empty text, any other character or a value outside the 32-bit range.
bool TryStrToInt(const QString& text, int& value);

}  // namespace tyrne::catalogue
