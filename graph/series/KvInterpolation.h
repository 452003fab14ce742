#pragma once
// The interpolation series: the piecewise cubic curve of its points (TKvInterpolationCalculation), with
// the method, smoothing and elasticity settings and the curve's local extrema. TKvDifferential and
// TKvIntegral (KvDifferential.h, KvIntegral.h) draw its derivative and its integral and store the same
// forms; the class name tells them apart.
#include "graph/series/KvFunctionSeries.h"
#include "graph/series/KvInterpolationCalculations.h"

namespace tyrne {

class TKvInterpolation : public TKvFunctionSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::KvInterpolationEnums::TKvInterpolationMethod InterpolationMethod READ InterpolationMethod WRITE
                 SetInterpolationMethod)
  Q_PROPERTY(bool SmoothPoints READ SmoothPoints WRITE SetSmoothPoints)
  Q_PROPERTY(double SmoothingRange READ SmoothingRange WRITE SetSmoothingRange)
  Q_PROPERTY(double ElasticityFactor READ ElasticityFactor WRITE SetElasticityFactor)
  Q_CLASSINFO("default.InterpolationMethod", "Akima")
  Q_CLASSINFO("default.SmoothPoints", "False")
  Q_CLASSINFO("default.SmoothingRange", "0")
  Q_CLASSINFO("default.ElasticityFactor", "1")

 public:
  explicit TKvInterpolation(TComponent* owner = nullptr);
  ~TKvInterpolation() override;

  TKvInterpolationMethod InterpolationMethod() const { return interpolation_->InterpolationMethod(); }
  // The minimum point count follows: 6 for the approximative spline, 3 for the others.
  void SetInterpolationMethod(TKvInterpolationMethod value);
  bool SmoothPoints() const { return interpolation_->SmoothPoints(); }
  void SetSmoothPoints(bool value);
  double SmoothingRange() const { return interpolation_->SmoothingRange(); }
  void SetSmoothingRange(double value);
  double ElasticityFactor() const { return interpolation_->ElasticityFactor(); }
  void SetElasticityFactor(double value);
  TKvInterpolationCalculation& Interpolation() const { return *interpolation_; }

  // The local extrema of what the series draws.
  virtual TKvDoublePointArray GetMinima() const;
  virtual TKvDoublePointArray GetMaxima() const;
  TKvDoublePointArray Minima() const { return GetMinima(); }
  TKvDoublePointArray Maxima() const { return GetMaxima(); }

  QString GetFormula() const override;
  double GetY(double atX) override;
  void RegisterVariables() override;

 protected:
  // The formula text's first word.
  virtual QString FormulaKind() const;
  const TOwnFields* OwnFields() const override;

 private:
  template <class T>
  void Change(T current, T value, const char* property, const char* comment, void (TKvInterpolationCalculation::*set)(T),
              bool runs);
  TKvInterpolationCalculation* interpolation_;
};

}  // namespace tyrne
