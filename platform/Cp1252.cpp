#include "platform/Cp1252.h"

namespace tyrne {
namespace {

// Bytes 0x80-0x9F. Every other byte is the Latin-1 character of the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte of a character, or -1 when the code page has none.
int ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

char16_t Cp1252Char(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b); }

QString DecodeCp1252(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  DecodeCp1252To(bytes, reinterpret_cast<char16_t*>(out.data()));
  return out;
}

// Widened whole first (a loop the compiler vectorises), then the rare bytes above 127 looked up.
void DecodeCp1252To(QByteArrayView bytes, char16_t* d) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  unsigned high = 0;
  for (qsizetype i = 0; i < n; ++i) {
    d[i] = s[i];
    high |= s[i];
  }
  if (high & 0x80)
    for (qsizetype i = 0; i < n; ++i)
      if (s[i] >= 0x80) d[i] = Cp1252Char(s[i]);
}

QByteArray EncodeCp1252(QStringView text, bool* lossless) {
  QByteArray out(text.size(), Qt::Uninitialized);
  out.truncate(qsizetype(EncodeCp1252To(text, out.data(), lossless) - out.data()));
  return out;
}

char* EncodeCp1252To(QStringView text, char* d, bool* lossless) {
  qsizetype n = 0;
  bool all = true;
  const qsizetype size = text.size();
  const char16_t* const s = text.utf16();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = s[i];
    if (c < 0x80) {
      d[n++] = char(c);
      continue;
    }
    int b = ByteOf(c);
    if (b < 0) {
      all = false;
      b = '?';
      // A surrogate pair is one code point and so one '?'.
      if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
    }
    d[n++] = char(b);
  }
  if (lossless) *lossless = all;
  return d + n;
}

}  // namespace tyrne
