/*
 * Checks the whole text against the number grammar first, then hands a cleaned ASCII copy to
 * from_chars. The scan also records the decimal magnitude, which later decides whether an
 * out-of-range result was too large or too small.
 */
#include "core/expr/NumberScan.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace tyrne {
namespace {

// from_chars gives no value below the normal range; strtold in the "C" locale rounds such a text to a
// subnormal, or to zero below them.
long double BelowNormalRange(const std::string& text) {
  // Created once and kept for the life of the process, so the global locale cannot change the
  // decimal point.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c ? strtold_l(text.c_str(), nullptr, c) : 0;
}

}  // namespace

// `value` is written only on success.
bool ScanDecimalNumber(QStringView text, long double& value, QChar decimalSeparator) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) {
    negative = text[i] == QChar('-');
    ++i;
  }
  // Decimal magnitude of the first significant digit, to tell overflow from underflow.
  long long magnitude = 0;
  bool significant = false;
  qsizetype digits = 0;
  for (; i < n && IsDecimalDigit(text[i]); ++i, ++digits) {
    // "500" ends with magnitude 2, and "0.05" with -2 through the fraction loop.
    if (significant) ++magnitude;
    else if (text[i] != QChar('0')) significant = true;
  }
  if (i < n && text[i] == decimalSeparator) {
    ++i;
    for (; i < n && IsDecimalDigit(text[i]); ++i, ++digits) {
      if (!significant) {
        --magnitude;
        if (text[i] != QChar('0')) significant = true;
      }
    }
  }
  if (digits == 0) return false;
  const qsizetype mantissaEnd = i;
  long long exponent = 0;
  if (i < n && (text[i] == QChar('E') || text[i] == QChar('e'))) {
    ++i;
    bool negExp = false;
    if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) {
      negExp = text[i] == QChar('-');
      ++i;
    }
    const qsizetype expStart = i;
    // The cap stops the exponent from overflowing however many digits follow, while the digits are
    // still consumed.
    for (; i < n && IsDecimalDigit(text[i]); ++i)
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i].unicode() - '0');
    if (i == expStart) return false;
    if (negExp) exponent = -exponent;
  }
  if (i != n) return false;

  std::string buf;
  buf.reserve(std::size_t(n));
  // from_chars accepts no leading "+", so either sign is skipped here and a minus is applied at
  // the end.
  for (qsizetype k = negative || text[0] == QChar('+') ? 1 : 0; k < n; ++k) {
    const QChar c = text[k];
    buf.push_back(c == decimalSeparator && k < mantissaEnd ? '.' : char(c.unicode()));
  }
  long double v = 0;
  const auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
  if (ptr != buf.data() + buf.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // "1e5000" gives 0 + 5000 and is refused; "0.01e-5000" gives -2 - 5000 and goes on to
    // strtold_l.
    if (!significant || magnitude + exponent >= 0) return false;  // too large
    v = BelowNormalRange(buf);
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace tyrne
