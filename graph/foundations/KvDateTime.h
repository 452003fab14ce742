#pragma once
// Date and time helpers of the graph library. Date-times are signed: the integer part is the day (negative
// before 1899-12-30) and the time of day is the absolute value of the fraction, so -1.25 is 1899-12-29 06:00.
#include <QString>
#include <cmath>

#include "base/DateTime.h"

namespace tyrne {

enum class TKvSecondsFormatRange { Second, Minute, Hour, Day };

// "5.25", "01:02:05.5", "1.01:00:00" (locale decimal separator).
QString SecondsToText(TKvSecondsFormatRange range, double seconds);

double DaysToMilliseconds(double days);
double DaysToSeconds(double days);
double DaysToMinutes(double days);
double DaysToHours(double days);

// t plus n units, correct for negative date-times.
TDateTime IncMilliSecondSigned(double n, TDateTime t);
TDateTime IncSecondSigned(double n, TDateTime t);
TDateTime IncMinuteSigned(double n, TDateTime t);
TDateTime IncHourSigned(double n, TDateTime t);

// Calendar steps: t moved by whole months (the day clamped to the new month's length, the time kept; t
// unchanged when the result would leave the years 1 to 9999), the days of a month, the weekday (1 = Sunday,
// 0 for an invalid date-time).
TDateTime IncMonth(TDateTime t, int months);
int DaysInMonth(int year, int month);
int DayOfWeek(TDateTime t);

// The locale date-time text of t; a "fff" in the format becomes the milliseconds of t.
QString DateTimeToStringMs(const QString& format, TDateTime t);

// b - a in days (the second argument minus the first), under the signed convention. Inline: axes map
// every date-time point through it.
inline double SignedDateTimeDiff(TDateTime a, TDateTime b) {
  auto part = [](TDateTime t) {
    const double p = std::fabs(t - std::trunc(t));
    return p > 0.99999999999999 ? 0.0 : p;
  };
  return (std::trunc(b) - std::trunc(a)) + (part(b) - part(a));
}

// The moment as a plain day count that grows with time, before the epoch too (the time of day always
// added), and back; unchanged from the epoch on.
double SignedToLinear(TDateTime t);
TDateTime LinearToSigned(double days);

// t moved by a number of days under the signed convention, not rounded: SignedDateTimeDiff(t, result) is
// days.
TDateTime SignedDateTimeAdd(TDateTime t, double days);

// "1.12:00:00.000" for 1.5 days; "2." for 2; "" for 0. EConvertError for a negative span.
QString TimeSpanToText(double days);
double TextToTimeSpan(const QString& text);

}  // namespace tyrne
