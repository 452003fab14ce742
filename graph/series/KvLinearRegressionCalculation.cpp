#include "graph/series/KvLinearRegressionCalculation.h"

#include <cfloat>
#include <cmath>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

double TKvLinearRegressionCalculation::Xi(int idx) const {
  const double x = TKvCalculation::Xi(idx);
  return XLog ? KvLog10(x) : x;
}

double TKvLinearRegressionCalculation::Yi(int idx) const {
  const double y = TKvCalculation::Yi(idx);
  return YLog ? KvLog10(y) : y;
}

void TKvLinearRegressionCalculation::Calculate() {
  if (!XData) throw EMathError("No X vector defined for calculation");
  if (!YData) throw EMathError("No Y vector defined for calculation");
  VarianceX = VarianceY = SumOfResiduals = AverageX = AverageY = Correlation = Probability = Slope = 0;
  DeltaSlope = -DBL_MAX;
  DeltaOffset = DBL_MAX;
  const int n = SharedCount();
  if (FixedOffset) CalculateFixedOffset(n);
  else CalculateFree(n);
}

double TKvLinearRegressionCalculation::Residuals(int n) const {
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValid(i)) continue;
    const double r = Yi(i) - Xi(i) * Slope - Offset;
    sum += Wi(i) * r * r;
  }
  return KvChecked(sum);
}

// Only the slope is fitted, through the given offset.
void TKvLinearRegressionCalculation::CalculateFixedOffset(int n) {
  double sw = 0, swx = 0, swy = 0, sxx0 = 0, sxy0 = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValid(i)) continue;
    const double w = Wi(i), x = Xi(i), y = Yi(i);
    sw += w;
    swx += w * x;
    swy += w * y;
    sxx0 += w * x * x;
    sxy0 += w * x * (y - Offset);
  }
  for (double sum : {sw, swx, swy, sxx0, sxy0}) KvChecked(sum);
  try {
    AverageX = KvQuotient(swx, sw);
    AverageY = KvQuotient(swy, sw);
  } catch (const EMathError&) {
    return;  // no weight at all
  }
  double sxx = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValid(i)) continue;
    const double w = Wi(i), dx = Xi(i) - AverageX, dy = Yi(i) - AverageY;
    sxx += w * dx * dx;
    syy += w * dy * dy;
  }
  KvChecked(sxx);
  KvChecked(syy);
  try {
    Slope = KvQuotient(sxy0, sxx0);
  } catch (const EMathError&) {
    Slope = DBL_MAX;
  }
  try {
    SumOfResiduals = Residuals(n);
    DeltaOffset = 0;
    DeltaSlope = KvSqrt(KvQuotient(SumOfResiduals, KvChecked((sw - 1) * sxx0)));
    Probability = 1 - KvQuotient(SumOfResiduals, syy);
    VarianceX = KvQuotient(sxx, sw - 1);
    VarianceY = KvQuotient(syy, sw - 1);
  } catch (const EMathError&) {
    SumOfResiduals = 0;
    DeltaSlope = 0;
    Probability = 1;
  }
}

void TKvLinearRegressionCalculation::CalculateFree(int n) {
  Offset = 0;
  double sw = 0, swx = 0, swy = 0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValid(i)) continue;
    const double w = Wi(i);
    sw += w;
    swx += w * Xi(i);
    swy += w * Yi(i);
    ++k;
  }
  for (double sum : {sw, swx, swy}) KvChecked(sum);
  try {
    AverageX = KvQuotient(swx, sw);
    AverageY = KvQuotient(swy, sw);
  } catch (const EMathError&) {
    return;
  }
  if (k < 2) return;
  double sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValid(i)) continue;
    const double w = Wi(i), y = Yi(i), dx = Xi(i) - AverageX, dy = y - AverageY;
    sxx += w * dx * dx;
    syy += w * dy * dy;
    sxy += w * dx * y;
  }
  for (double sum : {sxx, syy, sxy}) KvChecked(sum);
  if (sw > 1) {
    VarianceX = KvQuotient(sxx, sw - 1);
    VarianceY = KvQuotient(syy, sw - 1);
  }
  if (sxx <= 0) {  // all X equal
    Slope = Offset = DBL_MAX;
    Correlation = 1;
    Probability = 1;
    SumOfResiduals = 0;
    return;
  }
  if (VarianceY == 0 && VarianceX != 0) {  // all Y equal
    Slope = 0;
    Offset = AverageY;
    Correlation = 1;
    Probability = 1;
    SumOfResiduals = 0;
  } else {
    // Any other fault here (both variances 0: the weights sum to 1 or less) ends the run with it.
    Slope = KvQuotient(sxy, sxx);
    Offset = KvChecked(AverageY - Slope * AverageX);
    SumOfResiduals = Residuals(n);
    Correlation = KvQuotient(KvSqrt(VarianceX) * Slope, KvSqrt(VarianceY));
    Probability = 1 - KvQuotient(SumOfResiduals, syy);
  }
  try {
    DeltaSlope = KvSqrt(KvQuotient(SumOfResiduals, KvChecked((sw - 2) * sxx)));
    DeltaOffset = KvSqrt(KvChecked((KvQuotient(1, sw) + KvQuotient(AverageX * AverageX, sxx)) * KvQuotient(SumOfResiduals, sw - 2)));
  } catch (const EMathError&) {
    DeltaSlope = 0;
    DeltaOffset = 0;
    SumOfResiduals = 0;
  }
}

}  // namespace tyrne
