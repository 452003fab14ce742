#include "graph/control/KvAxisCalendar.h"

#include <QDate>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/foundations/KvDateTime.h"

namespace tyrne {
namespace {

struct TParts {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Ms = 0;
};

TParts Decode(double t) {
  TParts p;
  DecodeDateTime(t, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Ms);
  return p;
}

std::int64_t DayOfYear(const TParts& p) { return QDate(p.Year, p.Month, p.Day).dayOfYear() - 1; }

// A field cleared towards the next (up) or this (down) whole unit: add the rest to `full`, or take it off.
double ClearField(double t, int value, int full, bool up, double (*inc)(double, double)) {
  if (value == 0) return t;
  return up ? inc(full - value, t) : inc(-value, t);
}

double IncMs(double n, double t) { return IncMilliSecondSigned(n, t); }
double IncS(double n, double t) { return IncSecondSigned(n, t); }
double IncMin(double n, double t) { return IncMinuteSigned(n, t); }
double IncH(double n, double t) { return IncHourSigned(n, t); }

// Moves the count c of a unit to a multiple of q: up to the next one, down to the one at or below.
std::int64_t AlignSteps(std::int64_t c, std::int64_t q, bool up) {
  const std::int64_t r = ((c % q) + q) % q;
  return up ? (q - r) % q : -r;
}

// A date-time between two whole milliseconds goes to the one beyond it (up) or below it: the fields that the
// rounding clears and aligns hold whole milliseconds. A distance of a few units of the last digit is none.
double OnWholeMsTowards(double t, bool up) {
  const double days = SignedToLinear(t);
  const double ms = days * kMsPerDay;
  const double noise = 4 * (std::nextafter(std::fabs(days), DBL_MAX) - std::fabs(days)) * kMsPerDay;
  if (!std::isfinite(ms) || std::fabs(ms - std::nearbyint(ms)) <= noise) return t;
  return LinearToSigned((up ? std::ceil(ms) : std::floor(ms)) / kMsPerDay);
}

}  // namespace

double RegionSeconds(TKvDtRegion unit) {
  switch (unit) {
    case TKvDtRegion::Day: return 86400;
    case TKvDtRegion::Hour: return 3600;
    case TKvDtRegion::Minute: return 60;
    case TKvDtRegion::Second: return 1;
    default: return 0;
  }
}

std::int64_t DateTimeUnitCount(double t, TKvDtRegion unit) {
  const TParts p = Decode(t);
  const std::int64_t hourOfYear = DayOfYear(p) * 24 + p.Hour;
  switch (unit) {
    case TKvDtRegion::Year: return p.Year;
    case TKvDtRegion::Month: return std::int64_t(p.Year) * 12 + p.Month - 1;
    case TKvDtRegion::Day: return p.Day - 1;
    case TKvDtRegion::Hour: return hourOfYear;
    case TKvDtRegion::Minute: return hourOfYear * 60 + p.Minute;
    case TKvDtRegion::Second: return (hourOfYear * 60 + p.Minute) * 60 + p.Second;
    case TKvDtRegion::MilliSecond: return ((hourOfYear * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Ms;
  }
  return 0;
}

double IncDateTimeUnit(double t, TKvDtRegion unit, std::int64_t n) {
  switch (unit) {
    case TKvDtRegion::Year: return IncMonth(t, int(std::clamp<std::int64_t>(n, -200000, 200000) * 12));
    case TKvDtRegion::Month: return IncMonth(t, int(std::clamp<std::int64_t>(n, -2400000, 2400000)));
    case TKvDtRegion::Day: return IncHourSigned(double(n) * 24, t);
    case TKvDtRegion::Hour: return IncHourSigned(double(n), t);
    case TKvDtRegion::Minute: return IncMinuteSigned(double(n), t);
    case TKvDtRegion::Second: return IncSecondSigned(double(n), t);
    case TKvDtRegion::MilliSecond: return IncMilliSecondSigned(double(n), t);
  }
  return t;
}

double RoundDateTime(double t, bool up, bool major, const TKvDtParameters& dt) {
  t = OnWholeMsTowards(std::clamp(t, kKvFirstDateTime, kKvLastDateTime), up);
  const TKvDtRegion minor = dt.MinorRgn;
  TParts p = Decode(t);
  // Clear the fields finer than the minor unit, from the finest on.
  if (minor < TKvDtRegion::MilliSecond) t = ClearField(t, p.Ms, 1000, up, IncMs), p = Decode(t);
  if (minor < TKvDtRegion::Second) t = ClearField(t, p.Second, 60, up, IncS), p = Decode(t);
  if (minor < TKvDtRegion::Minute) t = ClearField(t, p.Minute, 60, up, IncMin), p = Decode(t);
  if (minor < TKvDtRegion::Hour) t = ClearField(t, p.Hour, 24, up, IncH), p = Decode(t);
  if (minor < TKvDtRegion::Day && p.Day > 1) {
    t = IncHourSigned(up ? double(DaysInMonth(p.Year, p.Month) - p.Day + 1) * 24 : -double(p.Day - 1) * 24, t);
    p = Decode(t);
  }
  if (minor < TKvDtRegion::Month && p.Month > 1) {
    t = IncMonth(t, up ? 13 - p.Month : 1 - p.Month);
    p = Decode(t);
  }

  if (major && dt.MajorRgn == TKvDtRegion::Month && minor == TKvDtRegion::Day) {
    if (p.Day > 1) t = IncHourSigned(up ? double(DaysInMonth(p.Year, p.Month) - p.Day + 1) * 24 : -double(p.Day - 1) * 24, t);
    return t;
  }
  if (major && dt.MajorRgn == TKvDtRegion::Year && minor == TKvDtRegion::Month) {
    if (p.Month > 1) t = IncMonth(t, up ? 13 - p.Month : 1 - p.Month);
    return t;
  }
  const std::int64_t q = major ? dt.MajorMod : dt.Increment;
  if (q <= 1) return t;
  switch (minor) {
    case TKvDtRegion::Year:
      if (up && p.Year < 9999 - q) t = IncDateTimeUnit(t, minor, AlignSteps(p.Year, q, true));
      if (!up && q < p.Year) t = IncDateTimeUnit(t, minor, AlignSteps(p.Year, q, false));
      return t;
    case TKvDtRegion::Day:
      if (q == 7) {
        const int dow = DayOfWeek(t);
        if (up && dow >= 2) return IncHourSigned(double(8 - dow) * 24, t);
        if (!up && dow >= 2) return IncHourSigned(-double(dow - 1) * 24, t);
        return t;
      }
      [[fallthrough]];
    default: {
      // Seconds and milliseconds count over the year, as the ticks count them: a step of 2.5 s spans
      // whole seconds, so the millisecond field alone would put the end between two major ticks.
      const std::int64_t c = minor == TKvDtRegion::Month    ? p.Month - 1
                             : minor == TKvDtRegion::Day    ? p.Day - 1
                             : minor == TKvDtRegion::Hour   ? p.Hour
                             : minor == TKvDtRegion::Minute ? p.Minute
                                                            : DateTimeUnitCount(t, minor);
      return IncDateTimeUnit(t, minor, AlignSteps(c, q, up));
    }
  }
}

}  // namespace tyrne
