/*
 * Turns doubles and date-times into text using the caller's format settings. The digit-based
 * number routines share one decimal form: ToDecimal builds it, RoundTo shortens it, and
 * IntegerDigits and DecimalDigits read back its two sides. FormatFloat picks a pattern section,
 * scans its layout, rounds the value to that layout, then walks the section again to place the
 * digits. FormatDateTime decodes the value once and lets AppendDateTime walk the pattern, which
 * calls itself for specifiers that stand for a whole format. Numbers that are not finite are
 * answered before any digit work.
 */
#include "base/FormatPattern.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/NumberText.h"

// Rounding rule: a value is first written as its 18 significant decimal digits (the correctly rounded
// decimal text of the double), then that text is rounded half away from zero at the last digit shown.
// So 0.125 with "0.00" gives 0.13, while 2.675 (stored as 2.67499999...) gives 2.67. A value that rounds
// to zero is written without a minus sign.

namespace tyrne {
namespace {

// Also the ceiling for the precision and decimals of FloatToStrF and for the mantissa of an
// exponent section.
constexpr int kMaxDigits = 18;

// |value| = 0.D * 10^point; D has no leading or trailing zeros; empty D means zero.
struct TDecimal {
  // 12.5 is held as "125" with point 2, and 0.05 as "5" with point -1.
  std::string digits;
  int point = 0;
  bool negative = false;
  bool IsZero() const { return digits.empty(); }
};

// The value must be finite: the parsing below relies on an "e" in the printed text. Both callers'
// entry points return SpecialText for NaN and infinities first.
TDecimal ToDecimal(double value) {
  TDecimal d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buf[64];
  // One digit stands before the point, so a precision of kMaxDigits - 1 prints kMaxDigits
  // significant digits.
  std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, std::fabs(value));
  const std::string s(buf);
  const auto e = s.find('e');
  // Taking digits only skips the decimal separator, whichever character the C locale prints.
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') d.digits.push_back(s[i]);
  // The printed exponent belongs to d.ddd while TDecimal means 0.ddd, hence the 1: 12.5 prints
  // with e+01 and gets point 2.
  d.point = std::stoi(s.substr(e + 1)) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundTo(TDecimal& d, int keep) {
  // `keep` counts digits of D, not decimals; callers add d.point to turn decimals into this count.
  if (d.IsZero() || keep >= int(d.digits.size())) return;
  // The cut lies before a zero in front of D, so the rest is below half a unit: 0.0004 at two
  // decimals has point -3, keep is -1, and the result is zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[size_t(keep)] >= '5';
  d.digits.resize(size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') {
      d.digits[size_t(i)] = '0';
      --i;
    }
    // Every kept digit was 9, or none was kept, so the carry becomes a new leading digit. 9.96 at
    // one decimal goes from "99" to "100" with point 2, trimmed to "1", which is 10.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[size_t(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Integer digits of d (at least minInt, zero-padded on the left; none when d < 1 and minInt is 0).
std::string IntegerDigits(const TDecimal& d, int minInt) {
  std::string s;
  // Places past the end of D are zeros: "12" with point 4 gives 1200.
  for (int i = 0; i < d.point; ++i) s.push_back(i < int(d.digits.size()) ? d.digits[size_t(i)] : '0');
  if (int(s.size()) < minInt) s.insert(0, size_t(minInt - int(s.size())), '0');
  return s;
}

// Decimal digits of d after the point, trailing zeros trimmed down to minDec and padded up to it.
std::string DecimalDigits(const TDecimal& d, int minDec) {
  std::string s;
  for (int i = std::max(d.point, 0) - d.point; i > 0; --i) s.push_back('0');  // zeros right after the point
  // With point -1 and "5" the loop above has written one zero, and the whole of D follows: "05".
  if (!d.IsZero() && d.point < int(d.digits.size())) s += d.digits.substr(size_t(std::max(d.point, 0)));
  if (d.IsZero()) s.clear();
  while (int(s.size()) > minDec && !s.empty() && s.back() == '0') s.pop_back();
  if (int(s.size()) < minDec) s.append(size_t(minDec - int(s.size())), '0');
  return s;
}

// A separator follows a digit when the number of digits still to come is a multiple of three, so
// 1234567 breaks after 1 and after 4.
void AppendGrouped(QString& out, const std::string& digits, QChar separator, bool group) {
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    out += QChar(digits[size_t(i)]);
    const int left = n - 1 - i;
    if (group && left > 0 && left % 3 == 0) out += separator;
  }
}

// Meant for NaN and infinities only; a finite value would come out as an infinity.
QString SpecialText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// minDigits pads but never cuts. Exponent 5 with two digits and alwaysSign gives "+05"; a negative
// exponent has its sign either way.
QString ExponentText(int exponent, int minDigits, bool alwaysSign) {
  QString e = QString::number(std::abs(exponent));
  if (e.size() < minDigits) e.prepend(QString(minDigits - e.size(), '0'));
  if (exponent < 0) return '-' + e;
  return alwaysSign ? '+' + e : e;
}

// ---- FormatFloat ---------------------------------------------------------------------------------

// The sections of a pattern, split at ";" outside quotes.
QStringList SplitSections(const QString& pattern) {
  // The list has at least one entry, even for an empty pattern, and at most three; later ";"
  // characters stay in the third section. Quotes are kept, because scanning and applying a section
  // must still recognise its literals.
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

// Indexes count placeholders, not characters. "#,##0.00" gives digitCount 6, decimalIndex 4,
// firstZero 3 and lastZero 5.
struct TSectionLayout {
  int digitCount = 0;     // "0" and "#" placeholders, exponent digits excluded
  int decimalIndex = -1;  // placeholders before the first "."
  int firstZero = -1;     // index of the first "0" placeholder
  int lastZero = -1;      // index of the last "0" placeholder
  bool thousands = false;
  bool scientific = false;
};

// Index just past the exponent marker at i ("E+" and every "0" after it), or -1 when there is none. At most
// four of the zeros count as exponent digits; the others are no digit placeholders of the number either.
int ExponentEnd(const QString& s, int i, int* zeros = nullptr) {
  if (i + 1 >= s.size() || (s[i] != 'E' && s[i] != 'e') || (s[i + 1] != '+' && s[i + 1] != '-')) return -1;
  int j = i + 2;
  while (j < s.size() && s[j] == '0') ++j;
  if (zeros) *zeros = std::min(j - i - 2, 4);
  return j;
}

TSectionLayout ScanSection(const QString& s) {
  TSectionLayout l;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '\'' || c == '"') {
      // An unclosed quote makes the rest of the section literal.
      const int close = s.indexOf(c, i + 1);
      i = close < 0 ? int(s.size()) : close;
    } else if (c == '0' || c == '#') {
      if (c == '0') {
        if (l.firstZero < 0) l.firstZero = l.digitCount;
        l.lastZero = l.digitCount;
      }
      ++l.digitCount;
    } else if (c == '.') {
      if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
    } else if (c == ',') {
      l.thousands = true;
    } else if (!l.scientific) {
      // The marker's zeros are skipped here so that they do not count as digits of the number.
      const int end = ExponentEnd(s, i);
      if (end >= 0) {
        l.scientific = true;
        i = end - 1;
      }
    }
  }
  // Without a "." all placeholders belong to the integer part.
  if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
  if (l.scientific) l.thousands = false;
  return l;
}

// Rounds the value as the section lays it out.
TDecimal RoundForSection(double value, const TSectionLayout& l) {
  // An exponent section keeps as many significant digits as it has placeholders, three for
  // "0.00E+00". Otherwise the decimals decide: 12.346 with "0.00" has point 2 and keeps 4 digits,
  // giving 12.35.
  TDecimal d = ToDecimal(value);
  if (l.scientific) RoundTo(d, std::clamp(l.digitCount, 1, kMaxDigits));
  else RoundTo(d, d.point + (l.digitCount - l.decimalIndex));
  return d;
}

QString ApplySection(const QString& s, const TSectionLayout& l, const TDecimal& d, bool minus,
                     const TFormatSettings& fs) {
  // "0.0#" allows two decimals, requires one, and requires one integer digit.
  const int maxDec = l.digitCount - l.decimalIndex;
  const int minDec = l.lastZero >= l.decimalIndex ? l.lastZero + 1 - l.decimalIndex : 0;
  const int minInt = l.firstZero >= 0 && l.firstZero < l.decimalIndex ? l.decimalIndex - l.firstZero : 0;
  std::string intDigits, decDigits;
  int exponent = 0;
  if (l.scientific) {
    // The mantissa has exactly decimalIndex integer digits.
    TDecimal m = d;
    // Works on the rounded value, so a carry is already in the exponent: 9996 with "0.00E+00"
    // became "1" with point 5 and gives 1.00E+04.
    exponent = d.IsZero() ? 0 : d.point - l.decimalIndex;
    m.point = l.decimalIndex;
    intDigits = d.IsZero() ? IntegerDigits(m, minInt) : IntegerDigits(m, 0);
    decDigits = DecimalDigits(m, minDec);
  } else {
    intDigits = IntegerDigits(d, minInt);
    decDigits = DecimalDigits(d, minDec);
  }
  // An exponent section without placeholders still keeps one rounded digit, which has no place to
  // go.
  if (int(decDigits.size()) > maxDec) decDigits.resize(size_t(std::max(maxDec, 0)));

  QString out;
  if (minus) out += '-';
  int placeholder = 0;
  bool pointDone = false;
  const int extra = int(intDigits.size()) - l.decimalIndex;  // integer digits without a placeholder
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '\'' || c == '"') {
      const int close = s.indexOf(c, i + 1);
      const int end = close < 0 ? int(s.size()) : close;
      out += s.mid(i + 1, end - i - 1);
      i = end;
    } else if (c == '0' || c == '#') {
      if (placeholder < l.decimalIndex) {
        if (placeholder == 0 && extra > 0) {
          // Digits beyond the placeholders go in front of the first one.
          for (int k = 0; k < extra; ++k) {
            out += QChar(intDigits[size_t(k)]);
            const int left = int(intDigits.size()) - 1 - k;
            if (l.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
          }
        }
        // Integer digits are aligned to the right of their placeholders. 5 with "##0" gives -2, -1
        // and 0, so the two "#" write nothing.
        const int idx = int(intDigits.size()) - (l.decimalIndex - placeholder);
        if (idx >= 0 && idx >= extra) {
          out += QChar(intDigits[size_t(idx)]);
          const int left = int(intDigits.size()) - 1 - idx;
          if (l.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
        }
      } else {
        const int j = placeholder - l.decimalIndex;
        if (j < int(decDigits.size())) out += QChar(decDigits[size_t(j)]);
      }
      ++placeholder;
    } else if (c == '.') {
      // No decimals, no separator: 3 with "0.##" gives "3".
      if (!pointDone && !decDigits.empty()) out += fs.DecimalSeparator;
      pointDone = true;
    } else if (c == ',') {
      // grouping flag only
    } else {
      int zeros = 0;
      const int end = l.scientific ? ExponentEnd(s, i, &zeros) : -1;
      if (end >= 0) {
        out += c;
        out += ExponentText(exponent, zeros, s[i + 1] == '+');
        i = end - 1;
      } else {
        out += c;
      }
    }
  }
  return out;
}

// ---- FloatToStrF ---------------------------------------------------------------------------------

QString GeneralFormatText(double value, int precision, int digits, const TFormatSettings& fs) {
  // FloatToStr decides whether an exponent is needed; only its exponent part is rewritten here,
  // without a plus sign.
  QString s = FloatToStr(value, fs, precision);
  const int e = int(s.indexOf('E'));
  if (e < 0) return s;
  const bool neg = e + 1 < s.size() && s[e + 1] == '-';
  const int exponent = s.mid(e + (neg ? 2 : 1)).toInt();
  return s.left(e + 1) + ExponentText(neg ? -exponent : exponent, std::clamp(digits, 0, 4), false);
}

// ---- FormatDateTime ------------------------------------------------------------------------------

struct TDateParts {
  // dayOfWeek follows Qt, 1 for Monday to 7 for Sunday, as QLocale::dayName expects.
  int year, month, day, hour, minute, second, ms, dayOfWeek;
  bool hasTime;
};

bool StartsWithI(const QString& s, int i, const char* what) {
  const QLatin1StringView w(what);
  return s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

QString Number(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QChar('0')); }

// `level` bounds the nesting: a ShortDateFormat that itself contains "c" or "ddddd" would
// otherwise recurse without end. Month and day names come from the system locale, not from `fs`.
void AppendDateTime(QString& out, const QString& f, const TDateParts& p, const TFormatSettings& fs, int level) {
  const QLocale loc = QLocale::system();
  QChar lastToken;
  bool use12 = false;
  int i = 0;
  auto countOf = [&](QChar token) {
    int n = 1;
    while (i + n < f.size() && f[i + n].toUpper() == token) ++n;
    return n;
  };
  while (i < f.size()) {
    const QChar c = f[i];
    QChar token = c.toUpper();
    if (token >= 'A' && token <= 'Z') {
      // lastToken survives separators and quoted text, so "hh:mm" means minutes, while in "hh:ss
      // mm" the S intervenes and M is the month.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    if (c == '\'' || c == '"') {
      const int close = int(f.indexOf(c, i + 1));
      const int end = close < 0 ? int(f.size()) : close;
      out += f.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '/') { out += fs.DateSeparator; ++i; continue; }
    if (c == ':') { out += fs.TimeSeparator; ++i; continue; }
    const char t = char(token.unicode() < 128 ? token.unicode() : 0);
    int n = 1;
    switch (t) {
      case 'Y':
        n = countOf('Y');
        out += n <= 2 ? Number(p.year % 100, 2) : Number(p.year, 4);
        break;
      case 'M':
        n = countOf('M');
        if (n <= 2) out += Number(p.month, n);
        else out += loc.monthName(p.month, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'D':
        n = countOf('D');
        if (n <= 2) out += Number(p.day, n);
        else if (n <= 4) out += loc.dayName(p.dayOfWeek, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else if (level < 2) AppendDateTime(out, fs.ShortDateFormat, p, fs, level + 1);
        break;
      case 'H': {
        n = countOf('H');
        // A 12-hour clock when an am/pm specifier follows before the next hour specifier.
        bool quoted = false;
        // The am/pm specifier comes after the hour it affects, so look ahead before writing. Once
        // set, use12 holds for the rest of this call.
        for (int k = i + n; k < f.size(); ++k) {
          const QChar q = f[k];
          if (q == '\'' || q == '"') quoted = !quoted;
          else if (!quoted && (q == 'h' || q == 'H')) break;
          else if (!quoted && (q == 'a' || q == 'A')) {
            use12 = use12 || StartsWithI(f, k, "am/pm") || StartsWithI(f, k, "a/p") || StartsWithI(f, k, "ampm");
            break;
          }
        }
        int h = p.hour;
        if (use12) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
        out += Number(h, std::min(n, 2));
        break;
      }
      case 'N':
        // The run must be counted by the letter actually written, since M may have been turned
        // into N.
        n = countOf(c.toUpper() == 'M' ? QChar('M') : QChar('N'));
        out += Number(p.minute, std::min(n, 2));
        break;
      case 'S':
        n = countOf('S');
        out += Number(p.second, std::min(n, 2));
        break;
      case 'Z':
        n = countOf('Z');
        out += Number(p.ms, std::min(n, 3));
        break;
      case 'A':
        if (StartsWithI(f, i, "am/pm")) {
          // Copied from the pattern, so its letter case is kept.
          out += f.mid(i + (p.hour >= 12 ? 3 : 0), 2);
          n = 5;
          use12 = true;
        } else if (StartsWithI(f, i, "a/p")) {
          out += f.mid(i + (p.hour >= 12 ? 2 : 0), 1);
          n = 3;
          use12 = true;
        } else if (StartsWithI(f, i, "ampm")) {
          out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
          n = 4;
        } else {
          out += c;
        }
        break;
      case 'C':
        if (level < 2) {
          AppendDateTime(out, fs.ShortDateFormat, p, fs, level + 1);
          if (p.hasTime) {
            out += ' ';
            AppendDateTime(out, fs.LongTimeFormat, p, fs, level + 1);
          }
        }
        break;
      case 'T':
        n = countOf('T');
        // The settings have no short time format, hence the fixed text for a single "t".
        if (level < 2) AppendDateTime(out, n == 1 ? QStringLiteral("hh:nn") : fs.LongTimeFormat, p, fs, level + 1);
        break;
      default:
        out += c;
        break;
    }
    i += n;
  }
}

}  // namespace

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  const QStringList sections = SplitSections(pattern);
  if (pattern.isEmpty()) return FloatToStr(value, fs);
  const QString& positive = sections[0];
  const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
  const bool hasZero = sections.size() > 2 && !sections[2].isEmpty();

  const QString* section = &positive;
  // The negative section brings its own sign: -2.5 with "0.0;(0.0)" gives (2.5).
  if (value < 0 && hasNegative) section = &sections[1];
  TSectionLayout layout = ScanSection(*section);
  TDecimal d = RoundForSection(value, layout);
  // Tested after rounding, so 0.001 with "0.00;;'none'" gives none.
  if (d.IsZero() && hasZero) {
    section = &sections[2];
    layout = ScanSection(*section);
    d = RoundForSection(0.0, layout);
  } else if (d.IsZero() && section != &positive) {
    section = &positive;  // a negative value that rounds to zero
    layout = ScanSection(*section);
    // The positive section may show more decimals, so the value can be nonzero again: -0.25 with
    // "0.00;(0)" gives -0.25.
    d = RoundForSection(value, layout);
  }
  // More than 18 digits before the point, and no exponent in the pattern: the general text.
  if (!layout.scientific && d.point > 18) return FloatToStr(value, fs);
  const bool minus = section == &positive && value < 0 && !d.IsZero();
  return ApplySection(*section, layout, d, minus, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, kMaxDigits);
  if (format == TFloatFormat::General) return GeneralFormatText(value, precision, digits, fs);
  TDecimal d = ToDecimal(value);
  if (format == TFloatFormat::Exponent) {
    RoundTo(d, precision);
    std::string m = d.digits;
    // Restores trimmed zeros and gives zero, whose digits are empty, its "0"; precision is at
    // least 1, so m[0] exists.
    m.resize(size_t(precision), '0');
    QString out;
    if (value < 0 && !d.IsZero()) out += '-';
    out += QChar(m[0]);
    if (precision > 1) {
      out += fs.DecimalSeparator;
      out += QString::fromLatin1(m.c_str() + 1);
    }
    out += 'E';
    out += ExponentText(d.IsZero() ? 0 : d.point - 1, std::clamp(digits, 0, 4), true);
    return out;
  }
  // Fixed and Number.
  digits = std::clamp(digits, 0, kMaxDigits);
  if (d.point > precision) return GeneralFormatText(value, precision, 0, fs);
  // The tighter limit wins: 1234.567 with precision 5 and two decimals rounds to 1234.6 and is
  // written 1234.60.
  RoundTo(d, std::min(precision, d.point + digits));
  QString out;
  if (value < 0 && !d.IsZero()) out += '-';
  AppendGrouped(out, IntegerDigits(d, 1), fs.ThousandSeparator, format == TFloatFormat::Number);
  if (digits > 0) {
    out += fs.DecimalSeparator;
    out += QString::fromLatin1(DecimalDigits(d, digits).c_str());
  }
  return out;
}

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& fs) {
  TDateParts p{};
  if (!DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms)) return {};
  p.dayOfWeek = QDate(p.year, p.month, p.day).dayOfWeek();
  p.hasTime = p.hour || p.minute || p.second || p.ms;
  QString out;
  AppendDateTime(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, p, fs, 0);
  return out;
}

}  // namespace tyrne
