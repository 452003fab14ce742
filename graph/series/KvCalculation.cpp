#include "graph/series/KvCalculation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"

namespace tyrne {

TKvCalculation::TKvCalculation() : Start(-DBL_MAX), Stop(DBL_MAX) {}
TKvCalculation::~TKvCalculation() = default;

double TKvCalculation::Transformed(const TKvValueTransformation& t, double value, int idx) const {
  // The calculation is no QObject: the events get no sender.
  return t ? t(nullptr, TKvTransformEventArgs{value, idx}) : value;
}

double TKvCalculation::Xi(int idx) const { return Transformed(mXValueTransformation, XData->Value(idx), idx); }
double TKvCalculation::Yi(int idx) const { return Transformed(mYValueTransformation, YData->Value(idx), idx); }

double TKvCalculation::Wi(int idx) const {
  if (!Weight) return 1;
  return std::fabs(Transformed(mWeightValueTransformation, Weight->Value(idx), idx));
}

bool TKvCalculation::IsValid(int idx) const {
  const double x = XData->Value(idx);
  // A point the measurement could not evaluate is stored as NaN: it must not take part.
  if (!std::isfinite(x) || !std::isfinite(YData->Value(idx))) return false;
  if (Weight && !std::isfinite(Weight->Value(idx))) return false;
  if (OutliersVisible) return true;
  if (XData->IsOutlier(idx) || YData->IsOutlier(idx)) return false;
  if (Weight && Weight->IsOutlier(idx)) return false;
  return x >= Start && x <= Stop;
}

int TKvCalculation::SharedCount() const {
  if (!XData || !YData) return 0;
  int n = std::min(XData->Count(), YData->Count());
  if (Weight) n = std::min(n, Weight->Count());
  return n;
}

void TKvCalculation::Calculate() {}

// ---- checked arithmetic

double KvChecked(double result) {
  if (std::isnan(result)) throw EMathError("Invalid floating point operation");
  if (std::isinf(result)) throw EMathError("Floating point overflow");
  return result;
}

double KvQuotient(double a, double b) { return KvChecked(KvDivide(a, b)); }

double KvSqrt(double x) {
  if (!(x >= 0)) throw EMathError("Invalid floating point operation");
  return KvChecked(std::sqrt(x));
}

double KvLog10(double x) {
  if (!(x > 0) || !std::isfinite(x)) throw EMathError("Invalid floating point operation");
  return std::log10(x);
}

}  // namespace tyrne
