/*
 * Trims, parses and flattens short texts without consulting a locale. The two trims walk inward
 * from both ends and meet at an empty result when nothing is left.
 */
#include "base/TextUtil.h"

#include <cstdint>
#include <limits>

namespace tyrne {

QString TrimLowChars(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 32) ++first;
  while (last > first && text[last - 1].unicode() <= 32) --last;
  return text.mid(first, last - first);
}

QByteArray TrimLowChars(const QByteArray& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.mid(first, last - first);
}

// The output is assigned only on success, so a caller's default survives a failed read.
bool TryStrToInt(const QString& text, int& value) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == n) return false;
  // The negative side reaches one further: 2147483648 is accepted after a minus sign and refused
  // without one.
  const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<int>::min())
                                      : std::int64_t(std::numeric_limits<int>::max());
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    magnitude = magnitude * 10 + (c - u'0');
    // Tested after every digit, so the magnitude stays far inside 64 bits however long the text
    // is.
    if (magnitude > limit) return false;
  }
  value = int(negative ? -magnitude : magnitude);
  return true;
}

QString OneLineCaption(QString text) {
  // Pairs go first; otherwise CR LF would become two blanks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace tyrne
