#pragma once
// Date-times are doubles: days since 1899-12-30 00:00, local time, the fraction is the time of day.
// Every conversion between them and calendar values lives here.
#include <QDateTime>
#include <cstdint>

namespace tyrne {

using TDateTime = double;

constexpr double kMsPerDay = 86400000.0;

TDateTime DateTimeFromQDateTime(const QDateTime& dt);  // local time
QDateTime QDateTimeFromDateTime(TDateTime value);       // invalid for NaN or out of range
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
// Splits a date-time into calendar parts; false for NaN or out of range.
bool DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& ms);

}  // namespace tyrne
