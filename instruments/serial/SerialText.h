#pragma once
// Text helpers of the serial links: 8-bit text in the system code page (Windows-1252); the trim of
// characters of code 32 and below is base/TextUtil.h's TrimLowChars.
#include <QByteArray>
#include <QString>

#include "base/TextUtil.h"

namespace tyrne {

// 8-bit text of the system code page; characters it cannot hold become "?".
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& text);
// True when the text's last byte ends a line (CR or LF): a text answer that does not may still be coming.
bool EndsLine(const QByteArray& text);

}  // namespace tyrne
