#pragma once
// The moving-average series: an Akima curve through the averaged points of its data
// (TKvMovingAverageCalculation), with the window and weighting settings.
#include "graph/series/KvFunctionSeries.h"
#include "graph/series/KvMovingAverageCalculation.h"

namespace tyrne {

class TKvMovingAverage : public TKvFunctionSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::KvMovingAverageEnums::TKvAveragingMethod AveragingMethod READ AveragingMethod WRITE SetAveragingMethod)
  Q_PROPERTY(tyrne::KvMovingAverageEnums::TKvAveragingDirection AveragingDirection READ AveragingDirection WRITE
                 SetAveragingDirection)
  Q_PROPERTY(tyrne::KvMovingAverageEnums::TKvAveragingRangeMethod AveragingRangeMethod READ AveragingRangeMethod WRITE
                 SetAveragingRangeMethod)
  Q_PROPERTY(double N READ N WRITE SetN)
  Q_PROPERTY(double ExponentialFactorForN READ ExponentialFactorForN WRITE SetExponentialFactorForN)
  Q_CLASSINFO("default.AveragingMethod", "LinearWeighted")
  Q_CLASSINFO("default.AveragingDirection", "OnlyDownwards")
  Q_CLASSINFO("default.AveragingRangeMethod", "NasCount")
  Q_CLASSINFO("default.N", "10")
  Q_CLASSINFO("default.ExponentialFactorForN", "0.9")

 public:
  explicit TKvMovingAverage(TComponent* owner = nullptr);
  ~TKvMovingAverage() override;

  TKvAveragingMethod AveragingMethod() const { return avg_->AveragingMethod; }
  void SetAveragingMethod(TKvAveragingMethod value);
  TKvAveragingDirection AveragingDirection() const { return avg_->AveragingDirection; }
  void SetAveragingDirection(TKvAveragingDirection value);
  TKvAveragingRangeMethod AveragingRangeMethod() const { return avg_->AveragingRangeMethod; }
  void SetAveragingRangeMethod(TKvAveragingRangeMethod value);
  double N() const { return avg_->N; }
  // Stores the absolute value; NaN raises EConvertError and changes nothing.
  void SetN(double value);
  double ExponentialFactorForN() const { return avg_->ExponentialFactorForN; }
  // Stores the absolute value, at most 1; NaN raises EConvertError and changes nothing.
  void SetExponentialFactorForN(double value);
  TKvMovingAverageCalculation& Average() const { return *avg_; }

  QString GetFormula() const override;
  double GetY(double atX) override;
  void RegisterVariables() override;

 protected:
  const TOwnFields* OwnFields() const override;

 private:
  template <class T>
  void Change(T& field, T value, const char* property, const char* comment);
  TKvMovingAverageCalculation* avg_;
};

}  // namespace tyrne
