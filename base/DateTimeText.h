#pragma once
// The class library's locale date-time text and its reading.
#include <QString>

#include "base/DateTime.h"
#include "base/FormatSettings.h"

namespace tyrne {

// The short date, then, unless the time of day is zero, a blank and the long time ("c" pattern).
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());

// Reads "date", "time" or "date time": the date as three numbers split by the date separator in the
// order of the short date format (a year of one or two digits is 1950..2049), the time as
// hours:minutes[:seconds[.milliseconds]] split by the time separator, optionally followed by the AM or
// PM text (any case; hours 1..12 then, and the minutes may be left out). Blanks around the parts are allowed. False for anything else,
// an impossible date or time among it; value is then untouched.
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs = FormatSettings());

}  // namespace tyrne
