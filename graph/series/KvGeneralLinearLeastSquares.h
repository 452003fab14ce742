#pragma once
// The least-squares fit series: Y = sum of a_i * f_i(X), i = 0 .. Order, fitted to the valid points by
// weighted linear least squares and drawn as a curve. TKvGeneralLinearLeastSquares takes the basis
// functions from its BasisFunction event (not stored: a series read from a file needs it assigned
// again); TKvPolynomial (KvPolynomial.h) fits the powers of X.
#include "graph/series/KvFunctionSeries.h"
#include "graph/series/KvGeneralLinearLeastSquaresCalculation.h"

namespace tyrne {

class TKvCustomGeneralLinearLeastSquares : public TKvFunctionSeries {
  Q_OBJECT
  Q_PROPERTY(int Order READ Order WRITE SetOrder)
  Q_PROPERTY(double AverageX READ AverageX)
  Q_PROPERTY(double AverageY READ AverageY)
  Q_PROPERTY(double VarianceX READ VarianceX)
  Q_PROPERTY(double VarianceY READ VarianceY)
  Q_PROPERTY(double Probability READ Probability)
  Q_PROPERTY(double QRel READ QRel)
  Q_PROPERTY(double SumOfResiduals READ SumOfResiduals)
  Q_CLASSINFO("default.Order", "2")

 public:
  explicit TKvCustomGeneralLinearLeastSquares(TComponent* owner = nullptr);
  ~TKvCustomGeneralLinearLeastSquares() override;

  int Order() const { return poly_->Order(); }
  // The minimum point count follows: Order + 1.
  void SetOrder(int value);
  double AverageX() const { return poly_->AverageX; }
  double AverageY() const { return poly_->AverageY; }
  double VarianceX() const { return poly_->VarianceX; }
  double VarianceY() const { return poly_->VarianceY; }
  double Probability() const { return poly_->Probability; }
  double QRel() const { return poly_->QRel; }
  double SumOfResiduals() const { return poly_->SumOfResiduals; }
  // The coefficient (its standard deviation) of basis function `index`; ERangeError outside 0 .. Order.
  double GetCoeff(int index) const;
  double GetDeltaCoeff(int index) const;

  QString GetFormula() const override;
  double GetY(double atX) override;
  void RunCalculation() override;
  void RegisterVariables() override;

 protected:
  // The XML child element of the form.
  virtual QString FormElement() const;
  TKvCustomGeneralLinearLeastSquaresCalculation& Fit() const { return *poly_; }
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  void CheckXml(const QDomElement& element) const override;
  void WriteOwnXml(QDomElement& element) const override;
  void ReadOwnXml(const QDomElement& element) override;
  void CheckIni(const TIniDocument& ini, const QString& section) const override;
  void WriteOwnIni(TIniDocument& ini, const QString& section) const override;
  void ReadOwnIni(const TIniDocument& ini, const QString& section) override;

 private:
  int XmlOrder(const QDomElement& element) const;
  int IniOrder(const TIniDocument& ini, const QString& section) const;
  TKvCustomGeneralLinearLeastSquaresCalculation* poly_;
};

class TKvGeneralLinearLeastSquares : public TKvCustomGeneralLinearLeastSquares {
  Q_OBJECT

 public:
  explicit TKvGeneralLinearLeastSquares(TComponent* owner = nullptr);
  const TKvGeneralLinearFittingHandler& BasisFunction() const { return Fit().mGetBasisFn; }
  void SetBasisFunction(TKvGeneralLinearFittingHandler handler);
};

}  // namespace tyrne
