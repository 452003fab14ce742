#pragma once
// Number texts written into instrument commands and the field reading of instrument answers. The
// texts are plain ASCII whatever the locale.
#include <QString>

namespace tyrne {

// x in the pattern "0.0000000E+00" with "." as decimal separator: "1.0000000E-03", "-2.0000000E+00".
// NaN gives "NAN", infinities "INF" and "-INF".
QString FloatToSciStr(double x);

// As FloatToSciStr with "+" in front when x > 0 ("+1.0000000E-03", "+INF"); zero and NaN get no sign.
QString FloatToSignedSciStr(double x);

// The second field of an answer split at commas and at blanks (CommaText rules); empty when there is
// no second field.
QString SecondCommaField(const QString& aText);

}  // namespace tyrne
