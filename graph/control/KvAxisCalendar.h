#pragma once
// Calendar steps of date-time axes: rounding a date-time to the minor or major step of the tick
// parameters, and the count of a date-time in the minor unit.
#include <cstdint>

#include "graph/control/KvAxisTypes.h"

namespace tyrne {

constexpr double kKvFirstDateTime = -657434.0;            // 0100-01-01
constexpr double kKvLastDateTime = 2958465.9999999884;    // 9999-12-31 23:59:59.999

// Seconds of a seconds-axis unit (Day, Hour, Minute, Second; 0 for the others).
double RegionSeconds(TKvDtRegion unit);

double RoundDateTime(double t, bool up, bool major, const TKvDtParameters& dt);

// The count of t in the unit: the year, the month index since year 0, the day of the month - 1, or the
// hour, minute, second or millisecond of the year.
std::int64_t DateTimeUnitCount(double t, TKvDtRegion unit);
// t plus n units (months by the calendar, days as 24 hours).
double IncDateTimeUnit(double t, TKvDtRegion unit, std::int64_t n);

}  // namespace tyrne
