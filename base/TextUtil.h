#pragma once
// Small text conversions of the class library shared by the instrument code.
#include <QByteArray>
#include <QString>

namespace tyrne {

// Removes every character of code 32 and below at both ends (the class library's Trim: blanks, CR, LF,
// other controls).
QString TrimLowChars(const QString& text);
QByteArray TrimLowChars(const QByteArray& text);

// A text for a one-line field: each line break (CR LF, CR or LF) a blank.
QString OneLineCaption(QString text);

// Reads a decimal 32-bit integer: leading blanks, an optional sign, digits, nothing after them.
// False for an empty text, any other character (hexadecimal prefixes included) or a value outside the range.
bool TryStrToInt(const QString& text, int& value);

}  // namespace tyrne
