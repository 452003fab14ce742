#pragma once
// The polynomial fit series: the least-squares fit of the powers X^0 .. X^Order, Order at least 2 once
// it has run.
#include "graph/series/KvGeneralLinearLeastSquares.h"

namespace tyrne {

class TKvPolynomial : public TKvCustomGeneralLinearLeastSquares {
  Q_OBJECT

 public:
  explicit TKvPolynomial(TComponent* owner = nullptr);
  // Y=a+bX+cX^2 ..., the powers above 4 of an Order of 6 or more left out as "+...+".
  QString GetFormula() const override;

 protected:
  QString FormElement() const override;
};

}  // namespace tyrne
