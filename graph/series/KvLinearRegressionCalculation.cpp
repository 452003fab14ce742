/*
 * Fits the line in one pass from Calculate: it collects the valid points, takes their logarithms
 * where asked and passes them to the fit through a given offset or to the free one. Both build
 * weighted sums and means, then sums of squares about those means, and leave the results in the
 * public fields. An arithmetic fault raises EMathError; where a fit catches it, substitute results
 * are stored, otherwise the run ends with the fields as they stand.
 */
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
  // Offset is left out, as it is an input when fixed; CalculateFree clears it itself.
  VarianceX = VarianceY = SumOfResiduals = AverageX = AverageY = Correlation = Probability = Slope = 0;
  // These two extremes remain when a fit returns before it has worked out the errors.
  DeltaSlope = -DBL_MAX;
  DeltaOffset = DBL_MAX;
  TPoints& p = points_;
  CollectValid(p);
  // As Xi and Yi give them.
  if (XLog)
    for (double& x : p.X) x = KvLog10(x);
  if (YLog)
    for (double& y : p.Y) y = KvLog10(y);
  if (FixedOffset) CalculateFixedOffset(p);
  else CalculateFree(p);
}

void TKvLinearRegressionCalculation::ClearResults() {
  // Takes the values from a new object, so the defaults are kept in the header alone; the data and
  // the logarithm flags are not touched.
  const TKvLinearRegressionCalculation fresh;
  Slope = fresh.Slope;
  DeltaSlope = fresh.DeltaSlope;
  if (!FixedOffset) Offset = fresh.Offset;
  DeltaOffset = fresh.DeltaOffset;
  AverageX = fresh.AverageX;
  AverageY = fresh.AverageY;
  VarianceX = fresh.VarianceX;
  VarianceY = fresh.VarianceY;
  Probability = fresh.Probability;
  Correlation = fresh.Correlation;
  SumOfResiduals = fresh.SumOfResiduals;
}

double TKvLinearRegressionCalculation::Residuals(const TPoints& p, double x0, double y0) const {
  double sum = 0;
  for (size_t i = 0; i < p.X.size(); ++i) {
    // A point (3, 7) of weight 2 against a line of slope 2 through (1, 2) leaves 5 - 2 * 2 = 1 and
    // adds 2.
    const double r = (p.Y[i] - y0) - (p.X[i] - x0) * Slope;
    sum += p.W[i] * r * r;
  }
  return KvChecked(sum);
}

// Only the slope is fitted, through the given offset.
void TKvLinearRegressionCalculation::CalculateFixedOffset(const TPoints& p) {
  // sxx0 and sxy0 are taken about (0, Offset), the point the line must pass through, and not about
  // the means.
  double sw = 0, swx = 0, swy = 0, sxx0 = 0, sxy0 = 0;
  for (size_t i = 0; i < p.X.size(); ++i) {
    const double w = p.W[i], x = p.X[i], y = p.Y[i];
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
  for (size_t i = 0; i < p.X.size(); ++i) {
    const double w = p.W[i], dx = p.X[i] - AverageX, dy = p.Y[i] - AverageY;
    sxx += w * dx * dx;
    syy += w * dy * dy;
  }
  KvChecked(sxx);
  KvChecked(syy);
  try {
    // With offset 1 and the points (1, 3) and (2, 5) of weight 1, sxy0 = 2 + 8 = 10 and sxx0 = 5,
    // so the slope is 2.
    Slope = KvQuotient(sxy0, sxx0);
  } catch (const EMathError&) {
    Slope = DBL_MAX;
  }
  try {
    SumOfResiduals = Residuals(p, 0, Offset);
    DeltaOffset = 0;
    // sw - 1, because one value is fitted here; the free fit uses sw - 2. The sum of the weights
    // stands in for the number of points.
    DeltaSlope = KvSqrt(KvQuotient(SumOfResiduals, KvChecked((sw - 1) * sxx0)));
    Probability = 1 - KvQuotient(SumOfResiduals, syy);
    VarianceX = KvQuotient(sxx, sw - 1);
    VarianceY = KvQuotient(syy, sw - 1);
  } catch (const EMathError&) {
    // A single point of weight 1 ends here, since sw - 1 is 0. Variances not reached keep the 0
    // from Calculate.
    SumOfResiduals = 0;
    DeltaSlope = 0;
    Probability = 1;
  }
}

void TKvLinearRegressionCalculation::CalculateFree(const TPoints& p) {
  // Cleared first, so an early return does not leave the offset of an earlier fit.
  Offset = 0;
  double sw = 0, swx = 0, swy = 0;
  const int k = p.Count();
  for (size_t i = 0; i < p.X.size(); ++i) {
    const double w = p.W[i];
    sw += w;
    swx += w * p.X[i];
    swy += w * p.Y[i];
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
  // Equal values are told by their range: a mean that does not round back to the value (0.1, 600.3)
  // leaves sums of squares of about 1e-34 instead of 0.
  bool xEqual = true, yEqual = true;
  for (size_t i = 0; i < p.X.size(); ++i) {
    const double w = p.W[i], y = p.Y[i], dx = p.X[i] - AverageX, dy = y - AverageY;
    sxx += w * dx * dx;
    syy += w * dy * dy;
    sxy += w * dx * dy;  // the sum of w*dx*y less mean(y) times the sum of w*dx, which the rounded mean leaves
    xEqual = xEqual && p.X[i] == p.X[0];
    yEqual = yEqual && y == p.Y[0];
  }
  for (double sum : {sxx, syy, sxy}) KvChecked(sum);
  if (sw > 1) {
    VarianceX = KvQuotient(sxx, sw - 1);
    VarianceY = KvQuotient(syy, sw - 1);
  }
  // All points at one X would need a vertical line; DBL_MAX marks that, and the series' HasLine
  // refuses it.
  if (sxx <= 0 || xEqual) {
    Slope = Offset = DBL_MAX;
    Correlation = 1;
    Probability = 1;
    SumOfResiduals = 0;
    return;
  }
  // Level points are settled apart, because the correlation below divides by the spread of Y.
  if ((VarianceY == 0 || yEqual) && VarianceX != 0) {
    Slope = 0;
    Offset = AverageY;
    Correlation = 1;
    Probability = 1;
    SumOfResiduals = 0;
  } else {
    // Any other fault here (both variances 0: the weights sum to 1 or less) ends the run with it.
    Slope = KvQuotient(sxy, sxx);
    // The points (0, 1) and (2, 5) of weight 1 have means 1 and 3, sxx = 2 and sxy = 4: slope 2,
    // offset 3 - 2 * 1 = 1.
    Offset = KvChecked(AverageY - Slope * AverageX);
    SumOfResiduals = Residuals(p, AverageX, AverageY);
    Correlation = KvQuotient(KvSqrt(VarianceX) * Slope, KvSqrt(VarianceY));
    Probability = 1 - KvQuotient(SumOfResiduals, syy);
  }
  try {
    // Two points of weight 1 make sw - 2 zero; the line stands, and its errors become 0 below.
    DeltaSlope = KvSqrt(KvQuotient(SumOfResiduals, KvChecked((sw - 2) * sxx)));
    DeltaOffset = KvSqrt(KvChecked((KvQuotient(1, sw) + KvQuotient(AverageX * AverageX, sxx)) * KvQuotient(SumOfResiduals, sw - 2)));
  } catch (const EMathError&) {
    DeltaSlope = 0;
    DeltaOffset = 0;
    SumOfResiduals = 0;
  }
}

}  // namespace tyrne
