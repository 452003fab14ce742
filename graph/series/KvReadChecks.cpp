/*
 * Hands a finite number or a readable colour back to the caller and throws for others, so a check
 * can stand inside the expression that uses the value.
 */
#include "graph/series/KvReadChecks.h"

#include <cmath>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

double FiniteValue(double value, const char* what) {
  if (!std::isfinite(value)) throw EConvertError(QStringLiteral("%1 is no finite number").arg(QLatin1String(what)));
  return value;
}

TKvColor ColorValue(const QString& text, const char* what) {
  TKvColor c = 0;
  if (!TryStringToARGB(text, c))
    throw EConvertError(QStringLiteral("%1: \"%2\" is no colour").arg(QLatin1String(what), text));
  return c;
}

}  // namespace tyrne
