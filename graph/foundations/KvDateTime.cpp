/*
 * Does arithmetic and text conversion on date-times whose time of day is counted away from zero
 * before the epoch. Steps in milliseconds up to hours become a number of days for IncSigned, which
 * adds them to the time of day or goes through the linear scale of SignedToLinear and
 * LinearToSigned, then lands on a whole millisecond. Month steps work on decoded calendar fields
 * instead. The text functions round before they split a value into fields, so a carry reaches the
 * higher fields.
 */
#include "graph/foundations/KvDateTime.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "base/TextUtil.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace {

// A tenth of a millisecond in days, 0.0001 / 86400: the margin within which IncSigned takes a time
// of day as midnight.
constexpr double kTenthMs = 1.1574074074074074e-09;

QString TwoDigits(std::int64_t v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); }

double TimePart(TDateTime t) { return std::fabs(t - std::trunc(t)); }

// The date-time on its nearest whole millisecond, where the class library's increments land, so that
// steps added one after another meet midnight exactly; a time a sliver below midnight is the next day.
TDateTime OnWholeMs(TDateTime t) {
  // Infinity minus its own integer part would turn into NaN, so such values pass through as they
  // are.
  if (!std::isfinite(t)) return t;
  const double day = std::trunc(t);
  const double ms = std::nearbyint(TimePart(t) * kMsPerDay);
  if (ms >= kMsPerDay) return day + 1;
  return t < 0 ? day - ms / kMsPerDay : day + ms / kMsPerDay;
}

}  // namespace

// Before the epoch the fraction has to be turned round: -1.25 (day -1, 06:00) becomes -1 + 0.25 =
// -0.75.
double SignedToLinear(TDateTime t) { return t >= 0 ? t : std::trunc(t) + TimePart(t); }

TDateTime LinearToSigned(double lin) {
  if (lin >= 0) return lin;
  // floor, not trunc, finds the day here: -0.75 lies in day -1 with 0.25 of it gone, which gives
  // -1 - 0.25 = -1.25.
  const double day = std::floor(lin);
  return day - (lin - day);
}

TDateTime SignedDateTimeAdd(TDateTime t, double days) { return LinearToSigned(SignedToLinear(t) + days); }

namespace {

// Expects a step in days of either sign. Before the epoch a plain t + days would run the clock
// backwards, so day and time of day are handled apart.
TDateTime IncSigned(double days, TDateTime t) {
  if (days == 0) return t;
  if (t >= 0) {
    // 06:00 on day 0 less half a day is 0.25 - 0.5 = -0.25 on the linear scale, which
    // LinearToSigned writes as -1.75, 18:00 of the day before.
    const double r = t + days;
    return OnWholeMs(r >= 0 ? r : LinearToSigned(r));  // a step back across the epoch keeps the time of day
  }
  const double w = std::trunc(t);
  const double e = TimePart(t) + days;
  // Still the same day: a later time means a larger fraction, hence the minus. -1.25 plus 0.5
  // gives e = 0.75 and the result -1.75.
  if (e >= 0 && e < 1 - kTenthMs) return OnWholeMs(w - e);
  // The next day; a time part a sliver below it counts as its midnight.
  if (w < 0 && e >= 1 - kTenthMs && e < 2 - kTenthMs) return OnWholeMs((w + 1) - std::max(0.0, e - 1));
  // Steps back past midnight, forward by more than a day, or forward from day 0 written with a minus
  // (-0.75 is 18:00 of the epoch's day), whose next day lies after the epoch.
  return OnWholeMs(SignedDateTimeAdd(t, days));
}

int ToInt(const QString& s) {
  if (s.isEmpty()) return 0;  // a missing part counts 0
  int v = 0;
  if (!TryStrToInt(s, v))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s).toStdString());
  return v;
}

}  // namespace

QString SecondsToText(TKvSecondsFormatRange range, double s) {
  // Beyond a whole number of milliseconds the fields have no meaning left (and would overflow).
  if (!std::isfinite(s) || (range != TKvSecondsFormatRange::Second && std::fabs(s) >= 1e15)) return FloatToStr(s);
  // Rounding comes before the split so that seconds never show as 60: 59.9996 becomes 60 and reads
  // "01:00" in the Minute range, not "00:60".
  if (range != TKvSecondsFormatRange::Second) s = std::nearbyint(s * 1000) / 1000;
  // The fields below count up from zero: a negative span is the text of its size after a minus.
  if (s < 0) {
    const QString size = SecondsToText(range, -s);
    // A tiny negative value can shrink to "0" in the Second range, and it then gets no minus.
    return size == QLatin1String("0") ? size : QLatin1Char('-') + size;
  }
  QString text;
  if (range == TKvSecondsFormatRange::Day) {
    const double days = std::trunc(s / 86400);
    s -= days * 86400;
    if (days > 0) text += QString::number(std::int64_t(days)) + '.';
  }
  if (range == TKvSecondsFormatRange::Hour || range == TKvSecondsFormatRange::Day) {
    // Hours are not cut at 24 in the Hour range: 90000 seconds read "25:00:00" there and
    // "1.01:00:00" in the Day range.
    const double hours = std::trunc(s / 3600);
    text += TwoDigits(std::int64_t(hours)) + ':';
    s -= hours * 3600;
  }
  if (range != TKvSecondsFormatRange::Second) {
    const double minutes = std::trunc(s / 60);
    text += TwoDigits(std::int64_t(minutes)) + ':';
    s -= minutes * 60;
  }
  // Pads the seconds to two digits, but only behind a higher field; a bare Second text stays
  // "5.5".
  if (s < 9.999999 && !text.isEmpty()) text += '0';
  text += s > 1e-06 ? FloatToStrFit(6, s) : QStringLiteral("0");
  return text;
}

double DaysToMilliseconds(double days) { return days * 86400 * 1000; }
double DaysToSeconds(double days) { return days * 86400; }
double DaysToMinutes(double days) { return days * 1440; }
double DaysToHours(double days) { return days * 24; }

// All four steps only convert their unit to days, so n may be negative or fractional.
TDateTime IncMilliSecondSigned(double n, TDateTime t) { return IncSigned(n / kMsPerDay, t); }
TDateTime IncSecondSigned(double n, TDateTime t) { return IncSigned(n * 1000 / kMsPerDay, t); }
TDateTime IncMinuteSigned(double n, TDateTime t) { return IncSigned(n * 60000 / kMsPerDay, t); }
TDateTime IncHourSigned(double n, TDateTime t) { return IncSigned(n * 3600000 / kMsPerDay, t); }

TDateTime IncMonth(TDateTime t, int months) {
  int y, m, d, h, mi, s, ms;
  if (!DecodeDateTime(t, y, m, d, h, mi, s, ms)) return t;
  // Months are counted from zero in one number, which makes year carries plain division. 31
  // January 2023 plus 1 gives 2023 * 12 + 0 + 1 = 24277, so year 2023, month 1 + 1 = 2, and the
  // day is cut to 28. 64 bits keep a huge step from overflowing.
  const std::int64_t index = std::int64_t(y) * 12 + (m - 1) + months;
  const std::int64_t year = index >= 0 ? index / 12 : -1;
  if (year < 1 || year > 9999) return t;
  const int month = int(index % 12) + 1;
  return EncodeDateTime(int(year), month, std::min(d, DaysInMonth(int(year), month)), h, mi, s, ms);
}

int DaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

int DayOfWeek(TDateTime t) {
  int y, m, d, h, mi, s, ms;
  if (!DecodeDateTime(t, y, m, d, h, mi, s, ms)) return 0;
  // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, so Sunday becomes 1
  // and Saturday 7.
  return QDate(y, m, d).dayOfWeek() % 7 + 1;
}

QString DateTimeToStringMs(const QString& format, TDateTime t) {
  const qsizetype f = format.indexOf(QLatin1String("fff"));
  if (f < 0 || !std::isfinite(t)) return FormatDateTime(format, t);
  const double day = std::trunc(t);
  // Capped at the last millisecond of the day, so rounding cannot call for a date that the day
  // part does not show.
  std::int64_t ms = std::min<std::int64_t>(RoundHalfEven(TimePart(t) * kMsPerDay), std::int64_t(kMsPerDay) - 1);
  // The formatter gets whole seconds only, so it cannot round the second up while the milliseconds
  // are written separately.
  const double whole = double(ms / 1000) * 1000 / kMsPerDay;
  QString text = FormatDateTime(format, t < 0 ? day - whole : day + whole);
  // Searched anew because the fields before it may have changed length in the formatted text.
  const qsizetype at = text.indexOf(QLatin1String("fff"));
  if (at >= 0) text.replace(at, 3, QStringLiteral("%1").arg(ms % 1000, 3, 10, QChar('0')));
  return text;
}

QString TimeSpanToText(double days) {
  if (days < 0) throw EConvertError("Error no negative Time Span allowed");
  if (!std::isfinite(days)) return FloatToStr(days);
  // 1.5 days make 129600000 ms, which split into 1 day and a rest of 43200000 ms, that is
  // 12:00:00.000.
  const std::int64_t total = RoundHalfEven(days * kMsPerDay);
  if (total == kInvalidInt64) throw EConvertError("Error time span out of range");
  const std::int64_t msPerDay = std::int64_t(kMsPerDay);
  const std::int64_t whole = total / msPerDay;
  std::int64_t rest = total % msPerDay;
  QString text;
  if (whole > 0) text = QString::number(whole) + '.';
  if (rest > 0) {
    const TFormatSettings& fs = FormatSettings();
    const std::int64_t h = rest / 3600000, n = rest / 60000 % 60, s = rest / 1000 % 60, z = rest % 1000;
    text += TwoDigits(h) + fs.TimeSeparator + TwoDigits(n) + fs.TimeSeparator + TwoDigits(s) + fs.DecimalSeparator +
            QStringLiteral("%1").arg(z, 3, 10, QChar('0'));
  }
  return text;
}

double TextToTimeSpan(const QString& text) {
  const QChar sep = FormatSettings().TimeSeparator;
  QString rest = text;
  double days = 0;
  const qsizetype dot = rest.indexOf('.');
  const qsizetype firstSep = rest.indexOf(sep);
  // A dot is the day separator only when it stands before the first time separator; a later one
  // belongs to the seconds. With no time separator, "2." is two days.
  if (dot >= 0 && (firstSep < 0 || dot < firstSep)) {
    days = ToInt(rest.left(dot));
    rest = rest.mid(dot + 1);
  }
  double seconds = 0;
  int minutes = 0, hours = 0;
  // The parts are taken from the right, so the seconds are the one part that needs no separator:
  // "30:15" is 30 minutes 15 seconds.
  qsizetype last = rest.lastIndexOf(sep);
  const QString secText = last < 0 ? rest : rest.mid(last + 1);
  if (!secText.isEmpty()) seconds = InvariantStrToFloat(secText);
  if (last >= 0) {
    rest = rest.left(last);
    last = rest.lastIndexOf(sep);
    minutes = ToInt(last < 0 ? rest : rest.mid(last + 1));
    if (last >= 0) hours = ToInt(rest.left(last));
  }
  return days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
}

}  // namespace tyrne
