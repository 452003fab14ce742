/*
 * Turns number lists into one line of text and back. Writing floats passes each value through
 * AppendFloat into a reused string and copies the characters into a preallocated buffer. Reading
 * walks the text token by token, tries a strict std::from_chars first and, for floats, falls back
 * to the general reader. Both readers either return the whole list or raise EConvertError at the
 * first bad token.
 */
#include "graph/foundations/KvValuesLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace {

// The general 15-digit float text of the class library with "." (the layout of FloatToStr): fixed
// notation for values of at least 1e-5 with at most 15 integer digits, else "1.5E-6" / "1E15".
// Appends to `out`; 32 bytes are enough.
void AppendFloat(double value, std::string& out) {
  if (std::isnan(value)) { out += "NAN"; return; }
  if (std::isinf(value)) { out += value > 0 ? "INF" : "-INF"; return; }
  // Negative zero compares equal to 0 as well, so it is written without a sign.
  if (value == 0) { out += '0'; return; }
  constexpr int kPrecision = 15;
  char buf[40];
  // Scientific form with 14 decimals yields 15 rounded digits and the exponent in one call. 1234.5
  // gives 1.23450000000000e+03, which is trimmed to the digits 12345 with exp 3 and comes out as
  // "1234.5".
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kPrecision - 1);
  // buf: d.dddddddddddddde[+-]xx
  char digits[kPrecision + 1];
  int nd = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[nd++] = *p;
  int exp = 0;
  // std::from_chars rejects a leading "+", so it is stepped over; a "-" is left for it to read.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  if (value < 0) out += '-';
  // exp is the exponent after rounding: 999999999999999.9 rounds up to 1.00000000000000e+15, so it
  // leaves fixed notation and becomes "1E15".
  if (exp < kPrecision && std::fabs(value) >= 1e-5) {
    if (exp >= 0) {
      const int intDigits = exp + 1;
      // Trailing zeros were trimmed from the digits, so they are padded back here: 1200 holds just
      // "12" with exp 3 and needs two zeros.
      for (int i = 0; i < intDigits; ++i) out += i < nd ? digits[i] : '0';
      if (nd > intDigits) {
        out += '.';
        out.append(digits + intDigits, size_t(nd - intDigits));
      }
    } else {
      out += "0.";
      // For 0.00123, exp is -3, so two zeros go between the point and the digits.
      out.append(size_t(-exp - 1), '0');
      out.append(digits, size_t(nd));
    }
  } else {
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits + 1, size_t(nd - 1));
    }
    out += 'E';
    if (exp < 0) out += '-';
    char eb[8];
    const auto er = std::to_chars(eb, eb + sizeof eb, std::abs(exp));
    out.append(eb, size_t(er.ptr - eb));
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

template <class F>
void ForEachToken(const QByteArray& bytes, F f) {
  const char* p = bytes.constData();
  const char* end = p + bytes.size();
  while (p < end) {
    while (p < end && IsBlank(*p)) ++p;
    const char* b = p;
    while (p < end && !IsBlank(*p)) ++p;
    if (p > b) f(b, p);
  }
}

// Blank text counts as an empty list too. The word itself is matched with regard to case.
bool IsNone(const QString& text) { return text.trimmed() == QLatin1String("None") || text.trimmed().isEmpty(); }

}  // namespace

QString FloatListText(std::span<const double> values) {
  if (values.empty()) return QStringLiteral("None");
  QString out;
  out.resize(qsizetype(values.size()) * 25);  // 24 characters at most per value, and the blank
  char16_t* p = reinterpret_cast<char16_t*>(out.data());
  char16_t* const begin = p;
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) *p++ = u' ';
    text.clear();
    AppendFloat(values[i], text);
    for (char c : text) *p++ = char16_t(c);
  }
  // The buffer was sized for the longest values, so the unused tail is cut off.
  out.truncate(p - begin);
  return out;
}

std::vector<double> FloatListValues(const QString& text) {
  std::vector<double> values;
  if (IsNone(text)) return values;
  // A rough guess at the count that just saves regrowth; a wrong guess does no harm.
  values.reserve(size_t(text.size() / 8));
  const QChar* p = text.constData();
  const QChar* const end = p + text.size();
  char token[64];
  while (p < end) {
    while (p < end && (*p == u' ' || *p == u'\t')) ++p;
    const QChar* b = p;
    while (p < end && *p != u' ' && *p != u'\t') ++p;
    if (p == b) continue;
    // Short ASCII tokens are read in place; anything else goes through the general reader.
    const qsizetype n = p - b;
    bool ascii = n < qsizetype(sizeof token);
    for (qsizetype i = 0; ascii && i < n; ++i) {
      ascii = b[i].unicode() < 128;
      token[i] = char(b[i].unicode());
    }
    double v = 0;
    if (ascii) {
      const auto r = std::from_chars(token, token + n, v, std::chars_format::general);
      // The whole token must be consumed: "1,5" stops at the comma after reading 1 and has to go
      // to the general reader, not be stored as 1.
      if (r.ec == std::errc() && r.ptr == token + n) {
        values.push_back(v);
        continue;
      }
    }
    // Other spellings: a "+" sign, "INF", the locale's separator, values beyond the double range.
    const QString piece(b, n);
    try {
      values.push_back(InvariantStrToFloat(piece));
    } catch (const EConvertError&) {
      throw EConvertError(QStringLiteral("Error during floating point number extraction: '%1'").arg(piece.left(40)));
    }
  }
  return values;
}

QString IntegerListText(std::span<const int> values) {
  if (values.empty()) return QStringLiteral("None");
  QString out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ' ';
    out += QString::number(values[i]);
  }
  return out;
}

std::vector<int> IntegerListValues(const QString& text) {
  std::vector<int> values;
  if (IsNone(text)) return values;
  // The temporary byte array lives until this call ends, so the pointers handed to the lambda stay
  // valid throughout.
  ForEachToken(text.toUtf8(), [&](const char* b, const char* e) {
    int v = 0;
    const char* first = b < e && *b == '+' ? b + 1 : b;
    const auto r = std::from_chars(first, e, v);
    // Text left over, as in "1.5" or "12a", and values beyond the int range are both refused.
    if (r.ec != std::errc() || r.ptr != e)
      throw EConvertError(QStringLiteral("Error during integer extraction: '%1'").arg(QString::fromUtf8(b, e - b).left(40)));
    values.push_back(v);
  });
  return values;
}

}  // namespace tyrne
