#pragma once
// The class library's general number text and number reading. Format patterns ("0.000", "hh:nn:ss:zzz")
// live in FormatPattern.h; both use the program's TFormatSettings, never the C locale.
#include <QString>

#include "base/FormatSettings.h"

namespace tyrne {

// General format with up to `precision` significant digits (15 by default): fixed notation when the
// value is at least 1e-5 and has at most `precision` integer digits, else "1.5E-6" / "1E15" style.
// NaN gives "NAN", infinities "INF" and "-INF".
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings(), int precision = 15);
QString FloatToStr(long double value, const TFormatSettings& fs, int precision);
// The same text appended to `text`, without a string of its own (for files of millions of numbers).
void AppendFloatToStr(QString& text, double value, const TFormatSettings& fs = FormatSettings(), int precision = 15);

// Reads a number written with `decimalSeparator` (leading/trailing blanks allowed, an exponent allowed,
// no thousands separators). "NAN", "INF", "-INF" (any case) are read as such. False for anything else.
bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs = FormatSettings());
// Reads a number that an instrument or another computer wrote with "." or "," as decimal separator,
// whatever the program's settings are, or one written with the settings' own separator (no thousands
// separators).
bool TryStrToFloatEitherSeparator(const QString& text, double& value);

}  // namespace tyrne
