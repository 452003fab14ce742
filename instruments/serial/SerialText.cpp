#include "instruments/serial/SerialText.h"

#include "platform/Cp1252.h"

namespace tyrne {

QByteArray TrimLowChars(const QByteArray& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.mid(begin, end - begin);
}

QString TrimLowChars(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;
  return text.mid(begin, end - begin);
}

QByteArray ToAnsi(const QString& text) { return EncodeCp1252(text); }

QString FromAnsi(const QByteArray& text) { return DecodeCp1252(text); }

}  // namespace tyrne
