#pragma once
// The piecewise cubic curve through the valid points of a series, by one of three methods (Akima, the
// not-a-knot cubic spline, the approximative smoothing spline), with its value, slope, curvature and
// integral at any X and the local extrema of the curve, its derivative and its integral. Segment i starts
// at point i; the segment of the last point continues the curve to the right (quadratically, agreeing
// with the curve's value, slope and curvature there).
//
// The three builds are in KvInterpolationMethods.cpp.
#include <QObject>
#include <vector>

#include "graph/series/KvCalculation.h"

namespace tyrne {

namespace KvInterpolationEnums {
Q_NAMESPACE
enum class TKvInterpolationMethod { Akima, CubicSpline, ApproximativeSpline };
Q_ENUM_NS(TKvInterpolationMethod)
}  // namespace KvInterpolationEnums

using KvInterpolationEnums::TKvInterpolationMethod;

struct TKvDoublePoint {
  double X;
  double Y;
};
using TKvDoublePointArray = std::vector<TKvDoublePoint>;

class TKvInterpolationCalculation : public TKvCalculation {
 public:
  TKvInterpolationCalculation();

  TKvInterpolationMethod InterpolationMethod() const { return method_; }
  // The approximative spline needs no smoothing: asking for it while smoothing is on says so and
  // switches smoothing off.
  void SetInterpolationMethod(TKvInterpolationMethod value);
  bool SmoothPoints() const { return smooth_; }
  // Refused (with the message) while the method is the approximative spline.
  void SetSmoothPoints(bool value);
  double SmoothingRange() const { return smoothRange_; }
  void SetSmoothingRange(double value);
  double ElasticityFactor() const { return elasticity_; }
  // 0 or below is stored as 1e-300.
  void SetElasticityFactor(double value);
  // The curve must be built again before it is used.
  bool NeedsCalculation() const { return recalculate_; }

  // Builds the curve; EMathError without data vectors, for too few points, from the solvers, and for a
  // build whose coefficients are not finite.
  void Calculate() override;
  // The same build over n points collected elsewhere: finite, of weight 1, in any order; they are
  // copied.
  void Calculate(const double* x, const double* y, size_t n);
  // Each builds first when a build is due. Interpolate answers 0 where the value is not finite; the
  // others raise EMathError.
  double Interpolate(double x);
  double Slope(double x);
  double Curvature(double x);
  // The integral of the curve from the first point to x; a run of rising x costs one pass overall.
  double Integral(double x);
  // The number of points the curve is built on.
  int IntCount() const { return int(x_.size()); }

  // Searched once per build; a build that fails gives empty lists.
  TKvDoublePointArray Minima();
  TKvDoublePointArray Maxima();
  TKvDoublePointArray DifferentialMinima();
  TKvDoublePointArray DifferentialMaxima();
  TKvDoublePointArray IntegralMinima();
  TKvDoublePointArray IntegralMaxima();

 private:
  void Restart();  // no extrema, no integral cache, a build due
  void Build(bool raw);  // from the points collected
  void TakePoints(bool raw);
  // Each gives false when a coefficient is not finite. Akima takes the Y values as its A coefficients,
  // leaving the old coefficient storage in `y`.
  bool BuildAkima(std::vector<double>& y);
  bool AkimaSegments(const double* x, const double* y, size_t n, bool copy, bool& rising);
  bool BuildCubicSpline(const std::vector<double>& y);
  bool BuildApproximativeSpline(const std::vector<double>& y, const std::vector<double>& w);
  bool AddContinuation();
  void Complete(bool finite);  // the continuation, then the curve is ready; raises on overflow
  void Discard();  // no curve
  void BuildIfDue();
  bool Prepared();  // a build is there, or was made now
  int Segment(double x) const;
  double SegmentIntegral(int i, double t) const;
  void SearchExtrema();
  void SearchDiffExtrema();
  void SearchIntExtrema();
  TKvDoublePointArray Found(const bool& due, void (TKvInterpolationCalculation::*search)(), const TKvDoublePointArray& list);

  std::vector<double> x_, a_, b_, c_, d_;
  TKvInterpolationMethod method_ = TKvInterpolationMethod::Akima;
  bool smooth_ = false;
  double smoothRange_ = 0;
  double elasticity_ = 1.0;
  bool recalculate_ = true;
  bool searchExtrema_ = true, searchDiffExtrema_ = true, searchIntExtrema_ = true;
  TKvDoublePointArray minima_, maxima_, diffMinima_, diffMaxima_, intMinima_, intMaxima_;
  int lastIntK_ = 0;
  double lastIntKX_;
  double lastIntSum_ = 0;
  TPoints points_;  // the valid points of the last build; the storage is reused
};

}  // namespace tyrne
