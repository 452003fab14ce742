#pragma once
// The regression line series: the weighted least-squares straight line through the valid points of its
// data, optionally through a fixed offset, fitted in lg X and lg Y on logarithmic axes. The measurement
// gives every point series one (its "R" twin) and reads the results through the getters below.
#include "graph/series/KvFunctionSeries.h"
#include "graph/series/KvLinearRegressionCalculation.h"

namespace tyrne {

class TKvLinearRegression : public TKvFunctionSeries {
  Q_OBJECT
  Q_PROPERTY(bool FixedOffset READ FixedOffset WRITE SetFixedOffset)
  Q_PROPERTY(double Offset READ Offset WRITE SetOffset)
  Q_PROPERTY(double Slope READ Slope)
  Q_PROPERTY(double DeltaSlope READ DeltaSlope)
  Q_PROPERTY(double DeltaOffset READ DeltaOffset)
  Q_PROPERTY(double AverageX READ AverageX)
  Q_PROPERTY(double AverageY READ AverageY)
  Q_PROPERTY(double VarianceX READ VarianceX)
  Q_PROPERTY(double VarianceY READ VarianceY)
  Q_PROPERTY(double Probability READ Probability)
  Q_PROPERTY(double Correlation READ Correlation)
  Q_PROPERTY(double SumOfResiduals READ SumOfResiduals)
  Q_CLASSINFO("default.FixedOffset", "False")

 public:
  explicit TKvLinearRegression(TComponent* owner = nullptr);
  ~TKvLinearRegression() override;

  // The results of the last run (1.0 before the first); reading never recalculates.
  double Slope() const { return regr_->Slope; }
  double DeltaSlope() const { return regr_->DeltaSlope; }
  double Offset() const { return regr_->Offset; }
  double DeltaOffset() const { return regr_->DeltaOffset; }
  double AverageX() const { return regr_->AverageX; }
  double AverageY() const { return regr_->AverageY; }
  double VarianceX() const { return regr_->VarianceX; }
  double VarianceY() const { return regr_->VarianceY; }
  double Probability() const { return regr_->Probability; }
  double Correlation() const { return regr_->Correlation; }
  double SumOfResiduals() const { return regr_->SumOfResiduals; }
  bool FixedOffset() const { return regr_->FixedOffset; }
  void SetFixedOffset(bool value);
  // Recorded for undo only with FixedOffset on; without it the next run replaces it by the fit.
  void SetOffset(double value);
  // Forgets the last run's results, as for a regression that never ran (a run needs 2 points, so emptied
  // data would keep the fit of the points that are gone); a fixed offset stays.
  void ClearResults() { regr_->ClearResults(); }

  QString GetFormula() const override;
  // The line at X: from lg X on a logarithmic X axis (raising EMathError for X <= 0), raised to the
  // power of ten on a logarithmic Y axis.
  double GetY(double atX) override;
  // The last run gave a line that can be drawn (no largest-double slope or offset).
  bool HasLine() const;
  void RunCalculation() override;
  // The line as two points, at the display range's ends within the X axis' range.
  void CalculatePoints() override;
  void RegisterVariables() override;

 protected:
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  void CheckXml(const QDomElement& element) const override;
  void WriteOwnXml(QDomElement& element) const override;
  void ReadOwnXml(const QDomElement& element) override;
  void CheckIni(const TIniDocument& ini, const QString& section) const override;
  void WriteOwnIni(TIniDocument& ini, const QString& section) const override;
  void ReadOwnIni(const TIniDocument& ini, const QString& section) override;

 private:
  bool XLog() const;
  bool YLog() const;
  // The line at X without raising: NaN outside the logarithm's domain.
  double LineY(double x) const;
  TKvLinearRegressionCalculation* regr_;
};

}  // namespace tyrne
