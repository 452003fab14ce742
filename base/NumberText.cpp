#include "base/NumberText.h"

#include <algorithm>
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

namespace {

// The text of significant digits d_0 d_1 .. (no trailing zeros) times 10^exp: positional below 10^precision
// and from 1e-5 up, otherwise d_0.d_1..E<exp>.
QString LayOut(bool negative, bool tiny, const char* digits, int nd, int exp, int precision, const TFormatSettings& fs) {
  QString out;
  out.reserve(nd + 8 + (exp < 0 && !tiny ? -exp : 0));
  if (negative) out += '-';
  if (exp < precision && !tiny) {
    if (exp >= 0) {
      const int intDigits = exp + 1;
      for (int i = 0; i < intDigits; ++i) out += i < nd ? QChar(digits[i]) : QChar('0');
      if (nd > intDigits) {
        out += fs.DecimalSeparator;
        out += QLatin1StringView(digits + intDigits, nd - intDigits);
      }
    } else {
      out += '0';
      out += fs.DecimalSeparator;
      for (int i = 0; i < -exp - 1; ++i) out += '0';
      out += QLatin1StringView(digits, nd);
    }
  } else {
    out += QChar(digits[0]);
    if (nd > 1) {
      out += fs.DecimalSeparator;
      out += QLatin1StringView(digits + 1, nd - 1);
    }
    out += 'E';
    if (exp < 0) out += '-';
    out += QString::number(std::abs(exp));
  }
  return out;
}

// NaN, the infinities and zero; false for other values.
bool SpecialText(long double value, QString& text) {
  if (std::isnan(value)) text = QStringLiteral("NAN");
  else if (std::isinf(value)) text = value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  else if (value == 0) text = QStringLiteral("0");
  else return false;
  return true;
}

}  // namespace

QString FloatToStr(long double value, const TFormatSettings& fs, int precision) {
  QString special;
  if (SpecialText(value, special)) return special;
  precision = std::clamp(precision, 1, 18);
  std::string digits;
  int exp = 0;
  SignificantDigits(value, precision, digits, exp);
  return LayOut(value < 0, std::fabs(value) < 1e-5L, digits.data(), int(digits.size()), exp, precision, fs);
}

// A double's digits come from std::to_chars, which rounds the exact binary value to nearest, ties to
// even, as printf does for the same value widened to long double, at a fraction of the cost.
QString FloatToStr(double value, const TFormatSettings& fs, int precision) {
  QString special;
  if (SpecialText(value, special)) return special;
  precision = std::clamp(precision, 1, 18);
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  if (ec != std::errc()) return FloatToStr(static_cast<long double>(value), fs, precision);
  const char* e = std::find(buf, end, 'e');
  int exp = 0;
  std::from_chars(e + 1 + (e + 1 < end && e[1] == '+'), end, exp);
  char digits[32];
  int nd = 0;
  for (const char* c = buf; c < e; ++c)
    if (*c != '.') digits[nd++] = *c;
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  return LayOut(value < 0, static_cast<long double>(std::fabs(value)) < 1e-5L, digits, nd, exp, precision, fs);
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
