#pragma once
// The class library's pattern-driven number and date-time texts: format patterns ("0.000", "#,##0.00",
// "0.00E+00", sections with ";"), the fixed/exponent/number float formats, and date-time patterns
// ("hh:nn:ss:zzz", "yyyy-mm-dd hh.mm"). The general 15-digit text lives in NumberText.h.
#include <QString>

#include "base/DateTime.h"
#include "base/FormatSettings.h"

namespace tyrne {

// Number pattern: "0" digit (padded), "#" digit (optional), "." decimal point, "," thousands grouping,
// "E+00"/"E-00" exponent, '..' or ".." literals, up to three ";" sections (positive; negative; zero).
// An empty pattern gives the general text. Halves round away from zero. NaN: "NAN", infinities "INF"/"-INF".
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs = FormatSettings());

enum class TFloatFormat { General, Exponent, Fixed, Number };

// General: `precision` significant digits, exponent with at least `digits` digits when one is needed.
// Exponent: "-d.dddE+dd" with `precision` digits and at least `digits` exponent digits (0..4).
// Fixed: `digits` decimals (0..18) after rounding to `precision` significant digits; a value with more
// than `precision` integer digits is written in the general form. Number: Fixed with thousands groups.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = FormatSettings());

// Date-time pattern (case-insensitive specifiers): yyyy yy, m mm mmm mmmm (minutes right after an hour
// specifier), d dd ddd dddd ddddd, h hh (12-hour when an am/pm specifier follows), n nn, s ss, z zzz,
// am/pm a/p ampm, c, t tt; "/" and ":" give the settings' separators; quoted text is literal.
// An invalid date-time (NaN, out of range) gives an empty text.
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& fs = FormatSettings());

}  // namespace tyrne
