#include "instruments/catalogue/InstrumentText.h"

#include <QStringList>

#include <cmath>

#include "base/DelimitedText.h"
#include "base/FormatPattern.h"

namespace tyrne {

// The class library's pattern formatting with the invariant settings, so the text never follows the
// locale. Non-finite values get its texts ("NAN", "INF", "-INF"); callers must not send them to an
// instrument. Negative zero is written like zero, without sign.
QString FloatToSciStr(double x) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (x == 0) x = 0;  // drops the sign of -0
  return FormatFloat(QStringLiteral("0.0000000E+00"), x, TFormatSettings::Invariant());
}

QString FloatToSignedSciStr(double x) {
  const QString text = FloatToSciStr(x);
  return x > 0 ? "+" + text : text;
}

QString SecondCommaField(const QString& aText) {
  const QStringList fields = SplitCommaText(aText);
  return fields.size() >= 2 ? fields[1] : QString();
}

}  // namespace tyrne
