#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace tyrne {
namespace {

// The significant digits of |value| rounded to `precision` digits (trailing zeros removed) and the
// decimal exponent of the first one.
struct TDigits {
  char digits[24];
  int count = 0;
  int exponent = 0;
  // From "d.ddde[+-]xx" as printf's %e and to_chars' scientific form write it.
  void Take(const char* text, const char* end) {
    const char* e = text;
    while (e < end && *e != 'e') ++e;
    count = 0;
    for (const char* c = text; c < e && count < int(sizeof digits); ++c)
      if (*c >= '0' && *c <= '9') digits[count++] = *c;
    while (count > 1 && digits[count - 1] == '0') --count;
    std::from_chars(e + 1 + (e + 1 < end && e[1] == '+'), end, exponent);
  }
};

TDigits SignificantDigits(long double value, int precision) {
  char buf[64];
  // %Le is locale-sensitive only in its decimal point, which Take skips.
  const int n = std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, std::fabs(value));
  TDigits d;
  d.Take(buf, buf + n);
  return d;
}

// The same digits as printf gives for the exactly widened value, without the C library's cost. The
// shortest text that reads back to the value lies within half a unit in the last place of it; with at
// most `precision` (up to 15) digits it is then the value rounded to `precision` digits (not so for
// subnormal values, whose unit in the last place is large).
TDigits SignificantDigits(double value, int precision) {
  char buf[64];
  TDigits d;
  if (precision <= 15 && std::fabs(value) >= std::numeric_limits<double>::min()) {
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    d.Take(buf, r.ptr);
    if (d.count <= precision) return d;
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  d.Take(buf, r.ptr);
  return d;
}

// The general text of a finite non-zero value from its digits into `out` (64 characters); its length.
int GeneralText(bool negative, bool belowFixed, const TDigits& d, int precision, QChar separator, char16_t* out) {
  int n = 0;
  if (negative) out[n++] = u'-';
  const int exp = d.exponent;
  if (exp < precision && !belowFixed) {
    if (exp >= 0) {
      const int intDigits = exp + 1;
      for (int i = 0; i < intDigits; ++i) out[n++] = i < d.count ? char16_t(d.digits[i]) : u'0';
      if (d.count > intDigits) {
        out[n++] = separator.unicode();
        for (int i = intDigits; i < d.count; ++i) out[n++] = char16_t(d.digits[i]);
      }
    } else {
      out[n++] = u'0';
      out[n++] = separator.unicode();
      for (int i = 0; i < -exp - 1; ++i) out[n++] = u'0';
      for (int i = 0; i < d.count; ++i) out[n++] = char16_t(d.digits[i]);
    }
  } else {
    out[n++] = char16_t(d.digits[0]);
    if (d.count > 1) {
      out[n++] = separator.unicode();
      for (int i = 1; i < d.count; ++i) out[n++] = char16_t(d.digits[i]);
    }
    out[n++] = u'E';
    if (exp < 0) out[n++] = u'-';
    char e[8];
    const auto r = std::to_chars(e, e + sizeof e, std::abs(exp));
    for (const char* c = e; c < r.ptr; ++c) out[n++] = char16_t(*c);
  }
  return n;
}

int Put(char16_t* out, const char16_t* text) {
  int n = 0;
  while (text[n]) out[n] = text[n], ++n;
  return n;
}

template <typename T>
int GeneralFloatText(T value, const TFormatSettings& fs, int precision, char16_t* out) {
  if (std::isnan(value)) return Put(out, u"NAN");
  if (std::isinf(value)) return Put(out, value > 0 ? u"INF" : u"-INF");
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  if (value == 0) return Put(out, u"0");
  return GeneralText(value < 0, std::fabs(static_cast<long double>(value)) < 1e-5L, SignificantDigits(value, precision),
                     precision, fs.DecimalSeparator, out);
}

}  // namespace

QString FloatToStr(long double value, const TFormatSettings& fs, int precision) {
  char16_t out[64];
  return QString(reinterpret_cast<const QChar*>(out), GeneralFloatText(value, fs, precision, out));
}

QString FloatToStr(double value, const TFormatSettings& fs, int precision) {
  char16_t out[64];
  return QString(reinterpret_cast<const QChar*>(out), GeneralFloatText(value, fs, precision, out));
}

void AppendFloatToStr(QString& text, double value, const TFormatSettings& fs, int precision) {
  char16_t out[64];
  text.append(reinterpret_cast<const QChar*>(out), GeneralFloatText(value, fs, precision, out));
}

bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QString upper = t.toUpper();
  if (upper == "NAN") { value = std::nan(""); return true; }
  if (upper == "INF" || upper == "+INF") { value = INFINITY; return true; }
  if (upper == "-INF") { value = -INFINITY; return true; }
  std::string s;
  s.reserve(t.size());
  for (QChar c : t) {
    if (c == decimalSeparator) s.push_back('.');
    else if (c.unicode() < 128 && (c.isDigit() || c == '+' || c == '-' || c == 'e' || c == 'E')) s.push_back(char(c.unicode()));
    else return false;
  }
  const char* first = s.data();
  if (*first == '+') {
    ++first;
    if (*first == '+' || *first == '-') return false;  // one sign only
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
  if (ptr != s.data() + s.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow zero, as the class library's reader does for doubles.
    const bool neg = *first == '-';
    const auto epos = s.find_first_of("eE");
    const bool negExp = epos != std::string::npos && epos + 1 < s.size() && s[epos + 1] == '-';
    v = negExp ? (neg ? -0.0 : 0.0) : (neg ? -INFINITY : INFINITY);
  } else if (ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs) {
  return TryStrToFloat(text, value, fs.DecimalSeparator);
}

bool TryStrToFloatEitherSeparator(const QString& text, double& value) {
  return TryStrToFloat(text, value, QChar('.')) || TryStrToFloat(text, value, QChar(',')) ||
         TryStrToFloat(text, value, FormatSettings().DecimalSeparator);
}

}  // namespace tyrne
