/*
 * Gives the polynomial fit its element name and formula text; the fitting itself is left to the
 * base class.
 */
#include "graph/series/KvPolynomial.h"

#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

TKvPolynomial::TKvPolynomial(TComponent* owner) : TKvCustomGeneralLinearLeastSquares(owner) { InitDefaultCaption(); }

QString TKvPolynomial::FormElement() const { return QStringLiteral("Polynomial"); }

QString TKvPolynomial::GetFormula() const {
  const auto term = [](int power) {
    return QStringLiteral("+") + NumberToColumnLetters(power + 1).toLower() + QStringLiteral("X\\+") +
           QString::number(power) + QStringLiteral("\\+");
  };
  const int order = Order();
  QString text = QStringLiteral("Y=a+bX");
  // Order 5 lists the powers 2 to 5 in full; order 7 lists 2 to 4, then "+..." and the 7.
  const int listed = order >= 6 ? 4 : order;
  for (int i = 2; i <= listed; ++i) text += term(i);
  if (order >= 6) text += QStringLiteral("+...") + term(order);
  return text;
}

}  // namespace tyrne
