/*
 * Swaps the curve value and extrema of its base series for the integral counterparts of the same
 * interpolation object, adding no state of its own.
 */
#include "graph/series/KvIntegral.h"

namespace tyrne {

TKvIntegral::TKvIntegral(TComponent* owner) : TKvDifferential(owner) { InitDefaultCaption(); }

double TKvIntegral::GetY(double atX) { return Interpolation().Integral(atX); }

TKvDoublePointArray TKvIntegral::GetMinima() const { return Interpolation().IntegralMinima(); }
TKvDoublePointArray TKvIntegral::GetMaxima() const { return Interpolation().IntegralMaxima(); }

QString TKvIntegral::FormulaKind() const { return QStringLiteral("Integral"); }

}  // namespace tyrne
