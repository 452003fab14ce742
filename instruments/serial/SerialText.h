#pragma once
// Text helpers of the serial links: 8-bit text in the system code page (Windows-1252) and the trim that
// removes every character of code 32 and below at both ends (blanks, CR, LF, other controls).
#include <QByteArray>
#include <QString>

namespace tyrne {

QByteArray TrimLowChars(const QByteArray& text);
QString TrimLowChars(const QString& text);

// 8-bit text of the system code page; characters it cannot hold become "?".
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& text);

}  // namespace tyrne
