/*
 * Writes date-times as locale text and reads such text back. Writing is left to FormatDateTime;
 * reading cuts the text into a date word and a time remainder, which ReadDate and ReadTime check
 * field by field through Digits. Separators, field order and the AM and PM marks come from the
 * settings passed in, so text should be read with the settings it was written with.
 */
#include "base/DateTimeText.h"

#include <QDate>
#include <QStringList>

#include "base/FormatPattern.h"

namespace tyrne {
namespace {

// A run of 1..9 ASCII digits; false for anything else.
bool Digits(const QString& s, int& out) {
  // Nine digits at most keep v within an int, as 999999999 is below 2147483647.
  if (s.isEmpty() || s.size() > 9) return false;
  int v = 0;
  for (QChar c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c.unicode() - '0');
  }
  out = v;
  return true;
}

// The order of year, month and day in the short date format, as indexes 0..2 of y, m, d.
void DateOrder(const QString& format, int order[3]) {
  int n = 0;
  bool seen[3] = {false, false, false};
  for (QChar c : format.toUpper()) {
    const int k = c == 'Y' ? 0 : c == 'M' ? 1 : c == 'D' ? 2 : -1;
    // Only a letter's first occurrence counts, so dd/mm/yyyy gives the order 2, 1, 0.
    if (k >= 0 && !seen[k] && n < 3) {
      seen[k] = true;
      order[n++] = k;
    }
  }
  // Missing letters follow in day, month, year order.
  for (int k : {2, 1, 0})
    if (!seen[k] && n < 3) order[n++] = k;
}

bool ReadDate(const QString& text, const TFormatSettings& fs, int& y, int& m, int& d) {
  const QStringList parts = text.split(fs.DateSeparator);
  if (parts.size() != 3) return false;
  int order[3];
  DateOrder(fs.ShortDateFormat, order);
  int v[3];
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    if (!Digits(parts[i].trimmed(), n)) return false;
    v[order[i]] = n;
    // The length of the text decides, not its value: 24 becomes 2024 and 75 becomes 1975, but 0024
    // stays year 24.
    if (order[i] == 0 && parts[i].trimmed().size() <= 2) v[0] = n < 50 ? 2000 + n : 1900 + n;
  }
  y = v[0];
  m = v[1];
  d = v[2];
  return QDate::isValid(y, m, d) && y >= 1 && y <= 9999;
}

bool EndsWithI(const QString& s, const QString& tail) {
  // An empty tail would match every text and turn a 24-hour time into an AM one.
  return !tail.isEmpty() && s.size() >= tail.size() && s.endsWith(tail, Qt::CaseInsensitive);
}

bool ReadTime(QString text, const TFormatSettings& fs, int& h, int& n, int& s, int& ms) {
  text = text.trimmed();
  int half = 0;  // 1 AM, 2 PM
  if (EndsWithI(text, fs.TimeAMString)) {
    half = 1;
    text.chop(fs.TimeAMString.size());
  } else if (EndsWithI(text, fs.TimePMString)) {
    half = 2;
    text.chop(fs.TimePMString.size());
  }
  text = text.trimmed();
  const QStringList parts = text.split(fs.TimeSeparator);
  // A lone number counts as a time only with an AM or PM mark: 7 PM is 19:00, a bare 7 is refused.
  if (parts.isEmpty() || parts.size() > 3 || (parts.size() == 1 && !half)) return false;
  int v[3] = {0, 0, 0};
  ms = 0;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString p = parts[i].trimmed();
    if (i == parts.size() - 1 && i == 2) {
      qsizetype dot = p.indexOf(fs.DecimalSeparator);
      if (dot < 0) dot = p.indexOf('.');
      if (dot >= 0) {
        const QString frac = p.mid(dot + 1);
        if (frac.size() > 3 || !Digits(frac, ms)) return false;
        // Scales a short fraction to milliseconds: .5 is read as 5 and becomes 500.
        for (qsizetype k = frac.size(); k < 3; ++k) ms *= 10;
        p = p.left(dot);
      }
    }
    if (!Digits(p, v[i])) return false;
  }
  h = v[0];
  n = v[1];
  s = v[2];
  if (half) {
    if (h < 1 || h > 12) return false;
    // The remainder maps 12 to 0 first, so 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  return h < 24 && n < 60 && s < 60;
}

}  // namespace

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // The date is the first blank-separated word when it holds a date separator.
  const qsizetype blank = t.indexOf(' ');
  const QString first = blank < 0 ? t : t.left(blank);
  const bool hasDate = first.contains(fs.DateSeparator) && !first.contains(fs.TimeSeparator);
  // Text without a date keeps the epoch day, which encodes as 0, so 06:00 alone gives 0.25.
  int y = 1899, m = 12, d = 30;
  if (hasDate && !ReadDate(first, fs, y, m, d)) return false;
  const QString timeText = hasDate ? (blank < 0 ? QString() : t.mid(blank + 1)) : t;
  int h = 0, n = 0, s = 0, ms = 0;
  if (!timeText.trimmed().isEmpty() && !ReadTime(timeText, fs, h, n, s, ms)) return false;
  value = EncodeDateTime(y, m, d, h, n, s, ms);
  return true;
}

}  // namespace tyrne
