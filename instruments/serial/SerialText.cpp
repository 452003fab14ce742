/*
 * Converts between QString and Windows-1252 bytes and tells whether a text has reached its line
 * end.
 */
#include "instruments/serial/SerialText.h"

#include "platform/Cp1252.h"

namespace tyrne {

QByteArray ToAnsi(const QString& text) { return EncodeCp1252(text); }

QString FromAnsi(const QByteArray& text) { return DecodeCp1252(text); }

bool EndsLine(const QByteArray& text) { return text.endsWith('\n') || text.endsWith('\r'); }

}  // namespace tyrne
