/*
 * Runs a PCRE2 pattern over a text and turns the first matches into numbers. ParseRegexResults
 * asks RegexMatches for at most three matches and uses LeadingNumberLength to see whether each is
 * a number as a whole and, if not, where it stops being one. Matching works on the UTF-8 bytes of
 * the text, so offsets count bytes and not QString characters. Problems are gathered in the
 * message as lines ended by CR LF.
 */
#include "instruments/catalogue/RegexResults.h"

// pcre2.h needs this before it is included; 8 selects the byte-wise functions that fit UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QByteArray>
#include <cmath>
#include <limits>
#include <memory>

namespace tyrne {
namespace {

// Bounds each pcre2_match call, not the whole scan; when it is used up the call returns an error
// below 0 and RegexMatches stops.
constexpr std::uint32_t kMatchLimit = 1000000;

QString PcreError(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return QString::fromUtf8(reinterpret_cast<const char*>(buffer));
}

}  // namespace

qsizetype LeadingNumberLength(const QString& s) {
  qsizetype i = 0;
  const qsizetype n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  qsizetype digits = 0;
  while (i < n && s[i].isDigit()) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i].isDigit()) ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow, so j looks ahead and i moves only on success:
  // "1.5E+3" gives 6, "1.5E+" gives 3.
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    qsizetype j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    const qsizetype start = j;
    while (j < n && s[j].isDigit()) ++j;
    if (j > start) i = j;
  }
  return i;
}

bool RegexMatches(const QString& text, const QString& pattern, QStringList& matches, QString& message,
                  int maxMatches) {
  matches.clear();
  message.clear();
  const QByteArray pat = pattern.toUtf8();
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pat.constData()), pat.size(),
                    PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF, &errorCode, &errorOffset, nullptr),
      &pcre2_code_free);
  if (!code) {
    message = "Invalid regular expression at position " + QString::number(errorOffset + 1) + ": " +
              PcreError(errorCode) + "\r\n";
    return false;
  }
  // Compiled to machine code where the library can: the interpreter looks for a caseless first letter with
  // one memchr a case, each to the end of the text, which makes many matches in a long text quadratic.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
      pcre2_match_context_create(nullptr), &pcre2_match_context_free);
  pcre2_set_match_limit(context.get(), kMatchLimit);
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);

  const QByteArray subject = text.toUtf8();
  const PCRE2_SIZE size = PCRE2_SIZE(subject.size());
  PCRE2_SIZE offset = 0;
  // offset may equal size, since a pattern can still match empty at the very end of the text.
  while ((maxMatches < 0 || matches.size() < maxMatches) && offset <= size) {
    // The subject's UTF-8 is checked by the first call only: checking it again at every match would make
    // a long text with many matches quadratic.
    const std::uint32_t options = matches.isEmpty() ? 0 : PCRE2_NO_UTF_CHECK;
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.constData()), size, offset, options,
                               data.get(), context.get());
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      message = "Matching stopped: " + PcreError(rc) + "\r\n";
      return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    matches.append(QString::fromUtf8(subject.constData() + ovector[0], qsizetype(ovector[1] - ovector[0])));
    // Next match after this one; an empty match moves on by one character.
    offset = ovector[1];
    // Without this step an empty match would be found at the same place for ever. Bytes of the
    // form 10xxxxxx continue a UTF-8 character and are skipped too: an empty match before a
    // two-byte "é" moves offset by 2.
    if (ovector[1] == ovector[0]) {
      ++offset;
      while (offset < size && (std::uint8_t(subject[qsizetype(offset)]) & 0xC0) == 0x80) ++offset;
    }
  }
  return true;
}

bool ParseRegexResults(const QString& text, const QString& pattern, double& r1, double& r2, double& r3,
                       QString& message) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  r1 = r2 = r3 = nan;
  double* results[3] = {&r1, &r2, &r3};
  QStringList matches;
  QString stopped;
  // The limit of 3 also keeps the index into results in range.
  const bool matched = RegexMatches(text, pattern, matches, stopped, 3);
  message.clear();
  for (qsizetype match = 0; match < matches.size(); ++match) {
    const QString& found = matches[match];
    const qsizetype prefix = LeadingNumberLength(found);
    // "12V" is a number for 2 of its 3 characters and is reported at position 3. "1e999" has the
    // form of a number but overflows, so it is reported at position 6, just behind its end.
    bool ok = prefix == found.size() && prefix > 0;
    const double value = ok ? found.toDouble(&ok) : 0;
    if (ok && std::isfinite(value)) {
      *results[match] = value;
    } else {
      message += "Value " + QString::number(match + 1) + " : " + found +
                 " failed to convert to a number at position: " + QString::number(prefix + 1) + "\r\n";
    }
  }
  if (!matched) message += stopped;
  // Fewer than three matches are no failure; the values without a match stay NaN.
  return message.isEmpty();
}

}  // namespace tyrne
