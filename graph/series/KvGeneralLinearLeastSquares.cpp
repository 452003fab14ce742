/*
 * Gives the least-squares fit its series side: undo, named variables, curve values and storage of
 * the order. The numbers come from a calculation object handed to the base class, which poly_
 * points into. Changes of order, from callers and from files alike, end in SetOrder, which runs
 * the fit again and moves the minimum point count. The check-only readers parse just as the
 * applying ones do, so both refuse the same input.
 */
#include "graph/series/KvGeneralLinearLeastSquares.h"

#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

// Serves as undo property name, XML attribute and ini key at once, so a changed spelling would
// break undo and leave the order in existing files unread.
const QString kOrder = QStringLiteral("Order");
// Bounds orders from files only; SetOrder itself has no upper limit. The fit allocates square
// matrices of Order + 1 columns, so 1000 already means 1001 x 1001 values in each.
constexpr int kMaxStoredOrder = 1000;

// An order read from a file: an integer of 0 .. 1000.
int StoredOrder(qint64 value) {
  // Tested at 64 bits before the cast: 4294967298 would otherwise narrow to 2 and pass as a
  // plausible order.
  if (value < 0 || value > kMaxStoredOrder) throw EConvertError(QStringLiteral("Order out of range: %1").arg(value));
  return int(value);
}

int OrderText(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return StoredOrder(v);
}

}  // namespace

TKvCustomGeneralLinearLeastSquares::TKvCustomGeneralLinearLeastSquares(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvGeneralLinearLeastSquaresCalculation>()),
      poly_(static_cast<TKvCustomGeneralLinearLeastSquaresCalculation*>(&Calculation())) {
  minCount_ = 3;
  InitDefaultCaption();
  RegisterVariables();
}

TKvCustomGeneralLinearLeastSquares::~TKvCustomGeneralLinearLeastSquares() = default;

void TKvCustomGeneralLinearLeastSquares::SetOrder(int value) {
  if (value == poly_->Order()) return;
  if (TKvUndoStack* undo = UndoStack())
    undo->PushProperty(this, QStringLiteral("General linear least squares order"), kOrder);
  poly_->SetOrder(value);
  Recalculate();
  // Read back instead of using value, because the calculation may clamp it: for a non-polynomial
  // owner -3 becomes 0, giving a minimum of one point.
  minCount_ = poly_->Order() + 1;
  Invalidate();
}

double TKvCustomGeneralLinearLeastSquares::GetCoeff(int index) const {
  // Coeffs is a public vector whose length could differ from Order + 1, hence the second test. At
  // order 2 the indices 0 to 2 pass and 3 raises.
  if (index < 0 || index > poly_->Order() || size_t(index) >= poly_->Coeffs.size())
    throw ERangeError("General Linear Least Squares: Index of variable out of range");
  return poly_->Coeffs[size_t(index)];
}

double TKvCustomGeneralLinearLeastSquares::GetDeltaCoeff(int index) const {
  if (index < 0 || index > poly_->Order() || size_t(index) >= poly_->DeltaCoeffs.size())
    throw ERangeError("General Linear Least Squares: Index of variable out of range");
  return poly_->DeltaCoeffs[size_t(index)];
}

QString TKvCustomGeneralLinearLeastSquares::GetFormula() const {
  return QStringLiteral("Y=") + QChar(0x03A3) + QStringLiteral("\\-i\\-a\\-i\\-Xf\\-i\\-(X)");
}

double TKvCustomGeneralLinearLeastSquares::GetY(double atX) { return poly_->FittedY(atX, this); }

void TKvCustomGeneralLinearLeastSquares::RunCalculation() {
  // Must precede the base run: Calculate uses the sender to tell a polynomial from a series
  // lacking its basis function, and the calculation raises orders below 2 only once it is set.
  poly_->FSender = this;
  TKvFunctionSeries::RunCalculation();
}

void TKvCustomGeneralLinearLeastSquares::RegisterVariables() {
  TKvFunctionSeries::RegisterVariables();
  struct TVar {
    const char* name;
    const char* comment;
    double (TKvCustomGeneralLinearLeastSquares::*get)() const;
  };
  static const TVar vars[] = {
      {"AverageX", "Mean of X values", &TKvCustomGeneralLinearLeastSquares::AverageX},
      {"AverageY", "Mean of Y values", &TKvCustomGeneralLinearLeastSquares::AverageY},
      {"VarianceX", "Variance of X values", &TKvCustomGeneralLinearLeastSquares::VarianceX},
      {"VarianceY", "Variance of Y values", &TKvCustomGeneralLinearLeastSquares::VarianceY},
      {"Probability", "Probability of the fitted line", &TKvCustomGeneralLinearLeastSquares::Probability},
      {"QRel", "Relative error of coefficients", &TKvCustomGeneralLinearLeastSquares::QRel},
      {"SumOfResiduals", "Sum of squared deviations of data points to fitted line",
       &TKvCustomGeneralLinearLeastSquares::SumOfResiduals},
  };
  // Each closure copies the member pointer and calls it when the variable is read, so it reports
  // the latest results, not those at registration.
  for (const TVar& v : vars)
    RegisterDoubleVariable(QLatin1String(v.name), QLatin1String(v.comment), this, [this, get = v.get] { return (this->*get)(); });
  RegisterDoubleArray(QStringLiteral("Coefficients"), QStringLiteral("Coefficients of the general linear least square"),
                      this, [this](int i) { return GetCoeff(i); });
  RegisterDoubleArray(QStringLiteral("DEltaCoefficients"),
                      QStringLiteral("Standard deviation of coefficients of the general linear least square"), this,
                      [this](int i) { return GetDeltaCoeff(i); });
}

// ---- persistence: the order

QString TKvCustomGeneralLinearLeastSquares::FormElement() const { return QStringLiteral("GeneralLinearLeastSquares"); }

void TKvCustomGeneralLinearLeastSquares::WriteStreamTail(QIODevice& stream) const {
  TKvFunctionSeries::WriteStreamTail(stream);
  TKvStreamWriter out(stream);
  out.WriteInt32(poly_->Order());
  out.WriteByte(0);
}

void TKvCustomGeneralLinearLeastSquares::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvFunctionSeries::ReadStreamTail(stream, apply);
  TKvStreamReader in(stream);
  const int order = StoredOrder(in.ReadInt32());
  // Consumes the byte that WriteStreamTail puts after the order, leaving the stream in place for
  // what follows. Reading and range check happen even when apply is false; only the assignment is
  // skipped.
  in.ReadByte();
  if (apply) SetOrder(order);
}

int TKvCustomGeneralLinearLeastSquares::XmlOrder(const QDomElement& element) const {
  const QDomElement e = element.firstChildElement(FormElement());
  // A missing element or attribute yields the current order, which makes the SetOrder in
  // ReadOwnXml a no-op rather than a reset to the default.
  if (e.isNull() || !e.hasAttribute(kOrder)) return poly_->Order();
  return OrderText(e.attribute(kOrder));
}

void TKvCustomGeneralLinearLeastSquares::CheckXml(const QDomElement& element) const { XmlOrder(element); }

void TKvCustomGeneralLinearLeastSquares::WriteOwnXml(QDomElement& element) const {
  QDomElement e = element.ownerDocument().createElement(FormElement());
  element.appendChild(e);
  e.setAttribute(kOrder, poly_->Order());
}

void TKvCustomGeneralLinearLeastSquares::ReadOwnXml(const QDomElement& element) { SetOrder(XmlOrder(element)); }

int TKvCustomGeneralLinearLeastSquares::IniOrder(const TIniDocument& ini, const QString& section) const {
  if (!ini.ValueExists(section, kOrder)) return poly_->Order();
  return OrderText(ini.ReadString(section, kOrder));
}

void TKvCustomGeneralLinearLeastSquares::CheckIni(const TIniDocument& ini, const QString& section) const {
  IniOrder(ini, section);
}

void TKvCustomGeneralLinearLeastSquares::WriteOwnIni(TIniDocument& ini, const QString& section) const {
  ini.WriteInteger(section, kOrder, poly_->Order());
}

void TKvCustomGeneralLinearLeastSquares::ReadOwnIni(const TIniDocument& ini, const QString& section) {
  SetOrder(IniOrder(ini, section));
}

// ---- with a basis event

TKvGeneralLinearLeastSquares::TKvGeneralLinearLeastSquares(TComponent* owner)
    : TKvCustomGeneralLinearLeastSquares(owner) {
  InitDefaultCaption();
}

void TKvGeneralLinearLeastSquares::SetBasisFunction(TKvGeneralLinearFittingHandler handler) {
  // Handlers cannot be compared for equality, so each assignment runs the fit again, even with the
  // same function.
  Fit().mGetBasisFn = std::move(handler);
  Recalculate();
  Invalidate();
}

}  // namespace tyrne
