#pragma once
// Reads a decimal number in extended precision: optional sign, digits, optional fraction after
// `decimalSeparator`, optional exponent "E"/"e" with optional sign; nothing else, no blanks. At least one
// mantissa digit. A value too large for long double is refused; one below its subnormals reads as zero.
#include <QStringView>

namespace tyrne {

bool ScanDecimalNumber(QStringView text, long double& value, QChar decimalSeparator = QChar('.'));

// '0' to '9' only.
inline bool IsDecimalDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

}  // namespace tyrne
