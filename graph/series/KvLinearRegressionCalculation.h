#pragma once
// The weighted least-squares straight line Y = Offset + Slope * X through the valid points, optionally
// with a fixed offset, in lg X and lg Y when asked. Results stay from the last run (1.0 before the first)
// and are reset at the start of every run.
#include "graph/series/KvCalculation.h"

namespace tyrne {

class TKvLinearRegressionCalculation : public TKvCalculation {
 public:
  double Slope = 1.0;
  double DeltaSlope = 1.0;
  double Offset = 1.0;  // an input with FixedOffset, a result otherwise
  double DeltaOffset = 1.0;
  double AverageX = 1.0, AverageY = 1.0;
  double VarianceX = 1.0, VarianceY = 1.0;
  double Probability = 1.0;
  double Correlation = 1.0;
  double SumOfResiduals = 1.0;
  bool FixedOffset = false;
  bool XLog = false, YLog = false;

  // The base values, or their base-10 logarithm with XLog (YLog); a value outside the logarithm's
  // domain raises EMathError.
  double Xi(int idx) const override;
  double Yi(int idx) const override;
  // Raises EMathError without data vectors, and on an arithmetic fault the fit cannot settle.
  void Calculate() override;
  // The results of a new calculation (1.0); a fixed offset stays.
  void ClearResults();

 private:
  void CalculateFixedOffset(const TPoints& p);
  void CalculateFree(const TPoints& p);
  // The weighted sum of squared deviations from the current line, taken about a point (x0, y0) on it: the
  // means of a free fit, where the line's offset is far from the points (X on a date-time axis).
  double Residuals(const TPoints& p, double x0, double y0) const;
  TPoints points_;  // the valid points of the last run; the storage is reused
};

}  // namespace tyrne
