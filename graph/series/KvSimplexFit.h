#pragma once
// The downhill simplex fit of a formula with up to sixteen coefficients a .. p to the valid points of a
// series: the formula is a text in X and the coefficients (its own TKvFunctionParser) or a handler. It
// minimises the weighted sum of squared Y deviations, or with DoCovariance the rectangle areas between
// each point and the curve, measured through Akima splines of the inverse data.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "graph/series/KvCalculation.h"

namespace tyrne {

class TKvFunctionParser;
class TKvInterpolationCalculation;

struct TKvFittingFunctionArgs {
  double X = 0;
  const std::vector<double>* Coefficients = nullptr;
};
using TKvFittingFunctionHandler = std::function<double(QObject* sender, const TKvFittingFunctionArgs& e)>;
using TKvFittingCornerHandler = std::function<void(QObject* sender, const std::vector<double>& coefficients)>;
using TKvFitNotifyHandler = std::function<void(QObject* sender)>;

class TKvSimplexFit : public TKvCalculation {
 public:
  TKvSimplexFit();
  ~TKvSimplexFit() override;

  int Order() const { return int(coefs_.size()); }
  // A negative order is 0; kept coefficients keep their values, added ones are 0.5.
  void SetOrder(int value);
  const std::vector<double>& Coefficients() const { return current_; }
  void SetCoefficients(const std::vector<double>& values);
  QString Expression() const { return expression_; }
  // Parses when no handler is assigned: the highest coefficient letter standing alone gives the Order.
  void SetExpression(const QString& value);
  const TKvFittingFunctionHandler& FittingFunction() const { return fitting_; }
  void SetFittingFunction(TKvFittingFunctionHandler value);
  bool FromExpression() const { return !fitting_; }

  int Iterations = 0;
  bool DoCovariance = false;
  QObject* Sender = nullptr;  // of the events: the owning series once it has run
  TKvFitNotifyHandler OnIteration;
  TKvFittingCornerHandler OnNewCorner;

  int CurrentIteration() const { return iteration_; }
  void StopIterations() { stop_ = true; }
  double SumOfResiduals() const { return chi_; }
  double AverageX() const { return averageX_; }
  double AverageY() const { return averageY_; }
  double VarianceX() const { return varianceX_; }
  double VarianceY() const { return varianceY_; }
  double Probability() const { return probability_; }

  // The formula at x with the current coefficients.
  double GetY(double x);
  void Calculate() override;

 private:
  void Prepare();
  void Parse();
  double Evaluate(double x);
  double Target(const std::vector<double>& corner);
  void Rank();
  void BuildInverseSplines();
  double InverseX(int point, double y);
  void Statistics();

  std::vector<double> coefs_, current_;
  std::vector<std::vector<double>> simplex_;
  std::vector<double> chi2_;
  int min_ = 0, max_ = 0, two_ = 0;
  int iteration_ = 0;
  bool stop_ = false;
  double chi_ = 1, averageX_ = 1, averageY_ = 1, varianceX_ = 1, varianceY_ = 1, probability_ = 1;
  QString expression_;
  TKvFittingFunctionHandler fitting_;
  std::unique_ptr<TKvFunctionParser> parser_;
  double x_ = 0;
  TPoints points_;
  std::vector<int> pointRun_;  // the inverse spline of each collected point, for DoCovariance
  std::vector<std::unique_ptr<TKvInterpolationCalculation>> splines_;
  std::vector<std::unique_ptr<TKvDoubleVector>> splineData_;
  std::vector<int> rangeIdx_;
};

}  // namespace tyrne
