/*
 * Converts between text and numbers, column letters and shift states, and pulls numbers one after
 * another out of free text. The extraction functions work on a view used as a cursor: they skip to
 * a possible start, let a scanner find where the number stops, and move the cursor past it. The
 * QString overloads wrap the same code and cut the string to what is left. Since the cursor also
 * moves on an error, a caller that catches it can go on with the rest.
 */
#include "graph/foundations/KvStringFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

const char* const kFloatExtractError = "Error during floating point number extraction";
const char* const kIntegerExtractError = "Error during integer extraction";

// ASCII digits only, which the scanners rely on when they subtract '0' or narrow the character to
// char.
bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }
bool IsLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool CanBelongToFloat(QChar c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

bool StartsWithWord(QStringView s, const char* word) {
  const qsizetype n = qsizetype(std::char_traits<char>::length(word));
  return s.size() >= n && s.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// "INF" with an optional sign, not followed by a letter: length of the word or 0.
qsizetype InfinityAt(QStringView s, bool& negative) {
  qsizetype i = 0;
  negative = false;
  // The sign is consumed here, so the returned length includes it: "-INF" gives 4.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (!StartsWithWord(s.mid(i), "INF")) return 0;
  i += 3;
  if (i < s.size() && IsLetter(s[i])) return 0;
  return i;
}

// Drops what cannot start a float: a lone exponent letter, and every other character, up to a number,
// "NAN" or "INF".
void SkipToFloat(QStringView& s) {
  bool negative;
  while (!s.isEmpty()) {
    const QChar c = s[0];
    if (c == 'e' || c == 'E') {
      // An exponent letter followed by a sign or digit stops the skipping, though ScanFloat needs
      // mantissa digits before it and will reject it.
      if (s.size() > 1 && (s[1] == '+' || s[1] == '-' || IsDigit(s[1]))) return;
    } else if (CanBelongToFloat(c) || StartsWithWord(s, "NAN") || InfinityAt(s, negative) > 0) {
      return;
    }
    s = s.mid(1);
  }
}

// The class library's number reading: the longest prefix that forms a number. Returns 0 when the whole
// text is one number, else the 1-based position where the reading stopped; `value` is valid only for 0.
qsizetype ScanFloat(QStringView s, double& value) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  std::string buf;  // every character of the number, however long it is
  auto put = [&](QChar c) { buf += char(c.unicode()); };
  bool negative = false;
  // The sign stays out of buf because std::from_chars accepts no leading plus; it is applied to
  // the result at the end.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int mantissaDigits = 0;
  while (i < n && IsDigit(s[i])) put(s[i++]), ++mantissaDigits;
  if (i < n && s[i] == '.') {
    put(s[i++]);
    while (i < n && IsDigit(s[i])) put(s[i++]), ++mantissaDigits;
  }
  bool valid = mantissaDigits > 0;
  bool negativeExponent = false;
  if (valid && i < n && (s[i] == 'e' || s[i] == 'E')) {
    put('e');
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      put(s[i++]);
    }
    int expDigits = 0;
    while (i < n && IsDigit(s[i])) put(s[i++]), ++expDigits;
    // An exponent letter without digits spoils the whole number: "1e" returns 3 rather than
    // reading as 1.
    valid = expDigits > 0;
  }
  if (i < n || !valid) return (i < n ? i : n) + 1;
  double v = 0;
  const char* end = buf.data() + buf.size();
  const auto res = std::from_chars(buf.data(), end, v);
  // from_chars leaves v untouched when out of range, so the exponent's sign picks the result:
  // "1e-999" gives 0 and "1e999" infinity.
  if (res.ec == std::errc::result_out_of_range)
    v = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  else if (res.ec != std::errc() || res.ptr != end)
    return 1;
  value = negative ? -v : v;
  return 0;
}

qsizetype ScanInteger(QStringView s, int& value) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  int digits = 0;
  bool overflow = false;
  while (i < n && IsDigit(s[i])) {
    v = v * 10 + (s[i++].unicode() - '0');
    // Holding v at 2147483648 keeps the next multiplication within long long however many digits
    // follow. That value itself is not yet an overflow, since with a minus it is the smallest int;
    // without one the later check against the maximum refuses it.
    if (v > 2147483648LL) overflow = true, v = 2147483648LL;
    ++digits;
  }
  if (i < n) return i + 1;
  if (digits == 0 || overflow) return n + 1;
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max()) return n + 1;
  value = int(v);
  return 0;
}

// Runs a cursor extraction on a text and cuts the text to what is left, also when the extraction raises.
template <typename Extract>
auto ExtractAndCut(QString& text, Extract extract) {
  QStringView view(text);
  struct Cut {
    QString& text;
    QStringView& view;
    // Runs after the result is computed or while an exception unwinds. toString copies the
    // remainder before the assignment releases the buffer that view points into.
    ~Cut() { text = view.toString(); }
  } cut{text, view};
  return extract(view);
}

}  // namespace

int LastCharPos(QChar c, const QString& s) {
  const qsizetype p = s.lastIndexOf(c);
  // The position is 1-based, so it is also the index just after the character: the last dot of
  // "a.b.c" gives 4, and s.mid(4) is "c".
  return p < 0 ? -1 : int(p + 1);
}

int LastDotPos(const QString& s) { return LastCharPos('.', s); }

bool CharInStr(QChar c, const QString& s) { return s.contains(c); }

QString FloatToStrFit(int maxLen, double x) {
  if (maxLen <= 0) return FloatToStr(x);
  QString text;
  // More than 18 digits write the same text, so a huge length never loops long.
  for (int digits = std::min(maxLen, 19); digits >= 0; --digits) {
    text = FloatToStrF(x, TFloatFormat::General, digits < 1 ? 1 : digits, 0);
    if (text.size() <= maxLen) break;
  }
  return text;
}

QString NumberToColumnLetters(std::int64_t n) {
  QString letters;
  while (n > 0) {
    // Letters have no zero, hence the n - 1: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so
    // "AB"; 26 gives "Z". Zero and negative numbers give an empty text.
    letters.prepend(QChar('A' + int((n - 1) % 26)));
    n = (n - 1) / 26;
  }
  return letters;
}

QString FloatToInvariantStr(double x) { return FloatToStr(x, TFormatSettings::Invariant()); }

double InvariantStrToFloat(const QString& s) {
  const TFormatSettings& fs = FormatSettings();
  QString text = s;
  // Parsing uses the current settings, so the dot is first changed to their separator; the error
  // message still quotes the text as passed.
  text.replace('.', fs.DecimalSeparator);
  double v = 0;
  if (!TryStrToFloat(text, v, fs))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s).toStdString());
  // The 15-digit text of the largest double rounds up past it; it stands for that double, not infinity.
  if (std::isinf(v)) {
    QString digits = s.trimmed().toUpper();
    // Removes the plus of the mantissa and of the exponent, so "+1.79769313486232E+308" matches
    // too. Other texts that overflow stay infinite.
    digits.remove('+');
    if (digits.startsWith('-')) digits.remove(0, 1);
    if (digits == QLatin1String("1.79769313486232E308")) return v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  }
  return v;
}

double ExtractFloat(QStringView& text) {
  SkipToFloat(text);
  if (StartsWithWord(text, "NAN")) {
    text = text.mid(3);
    SkipToFloat(text);
    return std::numeric_limits<double>::quiet_NaN();
  }
  bool negative;
  if (const qsizetype len = InfinityAt(text, negative); len > 0) {
    text = text.mid(len);
    SkipToFloat(text);
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  double v = 0;
  const qsizetype p = ScanFloat(text, v);
  if (p == 0) {
    text = QStringView();
    return v;
  }
  // p is the 1-based place of the character that stopped the scan, and that character is dropped
  // as a separator: "1.5,2" gives p = 4, the number "1.5" and the rest "2".
  const QStringView number = text.left(p - 1);
  text = text.mid(std::min(p, text.size()));
  SkipToFloat(text);
  // The first scan set no value because it did not reach the end, so the prefix is scanned alone.
  // This also refuses a broken prefix such as "1.5e" from "1.5ex". The cursor has moved already,
  // so the next call starts behind the failure.
  if (p == 1 || ScanFloat(number, v) != 0) throw EConvertError(kFloatExtractError);
  return v;
}

double ExtractFloat(QString& text) { return ExtractAndCut(text, [](QStringView& v) { return ExtractFloat(v); }); }

int ExtractInteger(QStringView& text) {
  while (!text.isEmpty() && !(IsDigit(text[0]) || text[0] == '+' || text[0] == '-')) text = text.mid(1);
  int v = 0;
  const qsizetype p = ScanInteger(text, v);
  if (p == 0) {
    text = QStringView();
    return v;
  }
  const QStringView number = text.left(p - 1);
  text = text.mid(std::min(p, text.size()));
  // The second scan also finds a number too large for int, which the first reports only as
  // stopping at the separator. Unlike ExtractFloat, text after the separator is not skipped until
  // the next call.
  if (p == 1 || ScanInteger(number, v) != 0) throw EConvertError(kIntegerExtractError);
  return v;
}

int ExtractInteger(QString& text) { return ExtractAndCut(text, [](QStringView& v) { return ExtractInteger(v); }); }

QString ShiftStateToStr(TKvShiftState state) { return QString::number(state.Bits); }

TKvShiftState StrToShiftState(const QString& s) {
  int n = 0;
  if (!TryStrToInt(s, n))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s).toStdString());
  return IntToShiftState(n);
}

int ShiftStateToInt(TKvShiftState state) { return state.Bits; }

// Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535, so only 0 to 65535 survive the
// round trip.
TKvShiftState IntToShiftState(int n) { return TKvShiftState{std::uint16_t(n & 0xFFFF)}; }

}  // namespace tyrne
