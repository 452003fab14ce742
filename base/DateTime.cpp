/*
 * Turns calendar values into day counts from kEpoch in EncodeDateTime and back in DecodeDateTime,
 * with the QDateTime functions as wrappers round this pair, so a change to how one treats the
 * fraction needs the matching change in the other.
 */
#include "base/DateTime.h"

#include <cmath>

namespace tyrne {
namespace {
const QDate kEpoch(1899, 12, 30);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  const QDate d(year, month, day);
  const double days = double(kEpoch.daysTo(d));
  const double frac = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay;
  // Before the epoch the fraction counts away from zero, as in the class library.
  return days >= 0 ? days + frac : days - frac;
}

TDateTime DateTimeFromQDateTime(const QDateTime& dt) {
  const QDateTime local = dt.toLocalTime();
  const QTime t = local.time();
  return EncodeDateTime(local.date().year(), local.date().month(), local.date().day(), t.hour(), t.minute(),
                        t.second(), t.msec());
}

bool DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& ms) {
  // The outputs are written only after both range checks have passed, so a false return leaves
  // them as they were.
  if (!std::isfinite(value) || std::fabs(value) > 2958465.0 + 1) return false;  // beyond 9999-12-31
  double days = std::trunc(value);
  // The sign belongs to the day alone: -1.25 splits into day -1 and 0.25, which is 1899-12-29
  // 06:00.
  double frac = std::fabs(value - days);
  // Rounded because a binary fraction can fall just under its millisecond, and cutting it off
  // would give a time 1 ms early.
  std::int64_t msOfDay = std::llround(frac * kMsPerDay);
  if (msOfDay >= std::int64_t(kMsPerDay)) {
    msOfDay -= std::int64_t(kMsPerDay);
    days += value >= 0 ? 1 : -1;
  }
  const QDate d = kEpoch.addDays(std::int64_t(days));
  if (!d.isValid()) return false;
  year = d.year();
  month = d.month();
  day = d.day();
  hour = int(msOfDay / 3600000);
  minute = int(msOfDay / 60000 % 60);
  second = int(msOfDay / 1000 % 60);
  ms = int(msOfDay % 1000);
  return true;
}

QDateTime QDateTimeFromDateTime(TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  if (!DecodeDateTime(value, y, mo, d, h, mi, s, ms)) return {};
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

}  // namespace tyrne
