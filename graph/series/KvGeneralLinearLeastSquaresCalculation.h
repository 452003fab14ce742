#pragma once
// The weighted linear least-squares fit Y = sum of a_i * f_i(X), i = 0 .. Order, solved through a
// singular value decomposition. The basis functions come from an event, or are the powers of X.
#include <QObject>
#include <functional>
#include <vector>

#include "graph/series/KvCalculation.h"
#include "graph/series/KvSingularValueDecomposition.h"

namespace tyrne {

struct TKvGeneralLinearFittingArgs {
  double X;
  int Index;
};
// Returns f_Index(X).
using TKvGeneralLinearFittingHandler = std::function<double(QObject* sender, const TKvGeneralLinearFittingArgs& e)>;

class TKvCustomGeneralLinearLeastSquaresCalculation : public TKvCalculation {
 public:
  TKvCustomGeneralLinearLeastSquaresCalculation();

  int Order() const { return order_; }
  // A changed order resets every coefficient to 1.0; below 0 gives 0, below 2 gives 2 once the owner is
  // known to be a polynomial.
  void SetOrder(int value);

  int dCount = 0;                          // indices examined in the last run
  TKvGeneralLinearFittingHandler mGetBasisFn;  // none: powers of X
  QObject* FSender = nullptr;              // the owning series, set before each run
  std::vector<double> Coeffs, DeltaCoeffs;
  double AverageX = 1.0, AverageY = 1.0;
  double VarianceX = 1.0, VarianceY = 1.0;
  double Probability = 1.0, QRel = 1.0, SumOfResiduals = 1.0;

  // The fitted function at x (the basis event called with `sender`).
  double FittedY(double x, QObject* sender) const;
  // Raises EMathError without data vectors or basis function, for too few points, and when an Order + 1
  // point fit has two equal X values.
  void Calculate() override;

 private:
  bool OwnerIsPolynomial() const;
  double Basis(double x, int index, QObject* sender) const;
  int order_ = 2;
  TPoints points_;  // the valid points of the last run; the storage is reused
  TKvMatrix a_, v_;
  std::vector<double> b_, s_;
  // The powers' fit in (X - centre_) / scale_, and the Coeffs it gave (empty: none, or a basis event).
  std::vector<double> centred_, fitted_;
  double centre_ = 0, scale_ = 1;
};

class TKvGeneralLinearLeastSquaresCalculation : public TKvCustomGeneralLinearLeastSquaresCalculation {};

}  // namespace tyrne
