#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace tyrne {
namespace {

// Digits and decimal exponent of |value| rounded to `precision` significant digits, trailing zeros removed.
void SignificantDigits(long double value, int precision, std::string& digits, int& exponent) {
  char buf[64];
  // %Le is locale-sensitive only in its decimal point, which is skipped below.
  std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, std::fabs(value));
  std::string s(buf);
  const auto e = s.find('e');
  exponent = std::stoi(s.substr(e + 1));
  digits.clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

QString FloatToStr(long double value, const TFormatSettings& fs, int precision) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  if (value == 0) return QStringLiteral("0");
  std::string digits;
  int exp = 0;
  SignificantDigits(value, precision, digits, exp);
  QString out;
  if (value < 0) out += '-';
  const int nd = int(digits.size());
  if (exp < precision && std::fabs(value) >= 1e-5L) {
    if (exp >= 0) {
      const int intDigits = exp + 1;
      for (int i = 0; i < intDigits; ++i) out += i < nd ? QChar(digits[i]) : QChar('0');
      if (nd > intDigits) {
        out += fs.DecimalSeparator;
        for (int i = intDigits; i < nd; ++i) out += QChar(digits[i]);
      }
    } else {
      out += '0';
      out += fs.DecimalSeparator;
      for (int i = 0; i < -exp - 1; ++i) out += '0';
      out += QString::fromLatin1(digits.c_str());
    }
  } else {
    out += QChar(digits[0]);
    if (nd > 1) {
      out += fs.DecimalSeparator;
      out += QString::fromLatin1(digits.c_str() + 1);
    }
    out += 'E';
    if (exp < 0) out += '-';
    out += QString::number(std::abs(exp));
  }
  return out;
}

QString FloatToStr(double value, const TFormatSettings& fs, int precision) {
  return FloatToStr(static_cast<long double>(value), fs, precision);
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
  if (*first == '+') ++first;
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
  return TryStrToFloat(text, value, QChar('.')) || TryStrToFloat(text, value, QChar(','));
}

}  // namespace tyrne
