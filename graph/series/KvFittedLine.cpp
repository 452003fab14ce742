/*
 * Wraps a simplex fit as a graph series that can be edited, undone and stored. Setters record the
 * old state for undo, change the fit object, then recalculate and invalidate; the fit holds all
 * the values, so getters, formula and registered variables read them from there. Stream, XML and
 * ini readers each fill a TRecord, have it checked as a whole, and only then pass it to Apply,
 * which goes through the same setters. A record that is refused therefore leaves the fit's
 * settings as they were.
 */
#include "graph/series/KvFittedLine.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <vector>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvReadChecks.h"

namespace tyrne {
namespace {

// The fit runs inside Calculate on the window's thread: a file asks for no more than this.
constexpr int kMaxIterations = 1000000;
// Holds for all three formats. The XML and ini readers test the count before they read any item,
// the stream reader through Checked after reading them.
constexpr int kMaxCoefficients = 16;
const QString kFit = QStringLiteral("Fit");
const QString kCoefficients = QStringLiteral("Coefficients");
const QString kItem = QStringLiteral("Item");

}  // namespace

// What a reader took from a file, checked before anything is applied.
struct TKvFittedLine::TRecord {
  bool doCovariance = false;
  int iterations = 0;
  std::vector<double> coefficients;
  QString expression;

  // Returns the record itself so that a reader can chain it straight into Apply. Iterations from 0
  // to 1000000 pass; 1000001 throws.
  const TRecord& Checked() const {
    if (iterations < 0 || iterations > kMaxIterations)
      throw EConvertError(QStringLiteral("Iterations out of range: %1").arg(iterations));
    if (coefficients.size() > size_t(kMaxCoefficients))
      throw EConvertError(QStringLiteral("Too many coefficients: %1").arg(coefficients.size()));
    for (double c : coefficients) FiniteValue(c, "Coefficient");
    // The expression must parse as the setter will parse it.
    TKvSimplexFit trial;
    trial.Iterations = iterations;
    // The trial fit is a throwaway, so a bad expression never reaches the series. Its EMathError
    // becomes an EConvertError, the type the other checks throw as well.
    try {
      trial.SetExpression(expression);
    } catch (const EMathError& e) {
      throw EConvertError(QString::fromUtf8(e.what()));
    }
    return *this;
  }
};

// The base class owns the calculation; fit_ is a typed pointer to the same object. The cast holds
// because the TKvSimplexFit is created in this very initializer list, and the base is initialized
// before fit_.
TKvFittedLine::TKvFittedLine(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvSimplexFit>()), fit_(static_cast<TKvSimplexFit*>(&Calculation())) {
  fit_->Iterations = 300;
  fit_->Sender = this;
  minCount_ = 0;
  InitDefaultCaption();
  // Comes after fit_ is set, since the registered getters read through it. Called from a
  // constructor, this runs the version of this class even for a derived object.
  RegisterVariables();
}

TKvFittedLine::~TKvFittedLine() = default;

// ---- setters

void TKvFittedLine::Record(const char* comment, const char* property) {
  if (TKvUndoStack* undo = UndoStack()) undo->PushProperty(this, QLatin1String(comment), QLatin1String(property));
}

void TKvFittedLine::SetOrder(int value) {
  // The order is recorded as a change of Coefficients, because the number of coefficients is what
  // it alters.
  Record("Fitted line coefficients", "Coefficients");
  fit_->SetOrder(value);
  Recalculate();
  Invalidate();
}

void TKvFittedLine::SetIterations(int value) {
  // An unchanged value leaves no undo entry and starts no new fit.
  if (value == fit_->Iterations) return;
  Record("Fitted line iterations", "Iterations");
  fit_->Iterations = value;
  Recalculate();
  Invalidate();
}

void TKvFittedLine::SetExpression(const QString& value) {
  if (value == fit_->Expression()) return;
  Record("Fitted line expression", "Expression");
  fit_->SetExpression(value);
  // Asked after the new text is set. When the fit does not run from the expression, the text
  // serves only as the displayed formula, so refreshing the captions is enough and no refit is
  // needed.
  if (FromExpression()) {
    Recalculate();
    Invalidate();
  } else if (ObjectsToUpdate().Count() > 0) {
    UpdateCaptions(ObjectsToUpdate());
  }
}

QList<double> TKvFittedLine::Coefficients() const {
  const std::vector<double>& c = fit_->Coefficients();
  return QList<double>(c.begin(), c.end());
}

void TKvFittedLine::SetCoefficients(const QList<double>& value) {
  Record("Fitted line coefficients", "Coefficients");
  fit_->SetCoefficients(std::vector<double>(value.begin(), value.end()));
  Recalculate();
  Invalidate();
}

void TKvFittedLine::SetDoCovariance(bool value) {
  Record("Fitting using covariance/variance", "DoCovariance");
  fit_->DoCovariance = value;
  Recalculate();
  Invalidate();
}

void TKvFittedLine::SetFittingFunction(TKvFittingFunctionHandler value) {
  // Leaves no undo record, and none of the writers below stores the handler; it has to be set
  // again after loading.
  fit_->SetFittingFunction(std::move(value));
  Recalculate();
  Invalidate();
}

// ---- the curve

QString TKvFittedLine::GetFormula() const { return fit_->Expression(); }

double TKvFittedLine::GetY(double atX) { return fit_->GetY(atX); }

void TKvFittedLine::RunCalculation() {
  // An empty expression matters only when the fit runs from it; with a fitting function in use the
  // text may stay empty.
  if (FromExpression() && Expression().isEmpty()) throw EMathError("No FittingFunction or Expression defined");
  // A failing inverse-spline build switches DoCovariance off in the fit itself: no undo record.
  TKvFunctionSeries::RunCalculation();
}

void TKvFittedLine::RegisterVariables() {
  TKvFunctionSeries::RegisterVariables();
  const struct {
    const char* id;
    const char* comment;
    double (TKvSimplexFit::*get)() const;
  } rows[] = {{"AverageX", "Mean of X values", &TKvSimplexFit::AverageX},
              {"AverageY", "Mean of Y values", &TKvSimplexFit::AverageY},
              {"VarianceX", "Variance of X values", &TKvSimplexFit::VarianceX},
              {"VarianceY", "Variance of Y values", &TKvSimplexFit::VarianceY},
              {"Probability", "Probability of the fitted line", &TKvSimplexFit::Probability},
              {"SumOfResiduals", "Sum of squared deviations of data points to fitted line", &TKvSimplexFit::SumOfResiduals}};
  for (const auto& row : rows) {
    // Copied by value into the lambda, because the rows are local and gone by the time a variable
    // is read. The value is fetched from the fit on each read, so it follows every recalculation.
    const auto get = row.get;
    RegisterDoubleVariable(QLatin1String(row.id), QLatin1String(row.comment), this, [this, get] { return (fit_->*get)(); });
  }
  RegisterDoubleArray(QStringLiteral("Coefficients"), QStringLiteral("Coefficients of the general linear least square"),
                      this, [this](int i) {
                        // Checked at each read, since the order can change after registration.
                        // With Order 3, indices 0 to 2 are valid.
                        if (i < 0 || i >= Order()) throw ERangeError("Fitted line: Index of variable out of range");
                        return fit_->Coefficients()[size_t(i)];
                      });
}

// ---- persistence

void TKvFittedLine::Apply(const TRecord& record) {
  // Expects a record that has passed Checked. The setters do the work, so loading recalculates and
  // records like an edit.
  SetDoCovariance(record.doCovariance);
  SetIterations(record.iterations);
  SetCoefficients(QList<double>(record.coefficients.begin(), record.coefficients.end()));
  SetExpression(record.expression);
}

void TKvFittedLine::WriteStreamTail(QIODevice& stream) const {
  TKvFunctionSeries::WriteStreamTail(stream);
  TKvStreamWriter out(stream);
  // ReadStreamTail reads these fields in exactly this order, with the count ahead of the doubles;
  // a change here needs the same change there.
  out.WriteBool(DoCovariance());
  out.WriteInt32(Iterations());
  const std::vector<double>& c = fit_->Coefficients();
  out.WriteInt32(qint32(c.size()));
  out.WriteDoubles(c.data(), qsizetype(c.size()));
  out.WriteString(Expression());
  out.WriteByte(0);
}

void TKvFittedLine::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvFunctionSeries::ReadStreamTail(stream, apply);
  TKvStreamReader in(stream);
  TRecord r;
  r.doCovariance = in.ReadBool();
  r.iterations = in.ReadInt32();
  r.coefficients.resize(size_t(in.ReadCount(8, "Coefficients")));
  in.ReadDoubles(r.coefficients.data(), qsizetype(r.coefficients.size()));
  r.expression = in.ReadString();
  // The value is ignored, but the byte must be consumed or whatever reads the stream next would
  // start one byte early.
  in.ReadByte();
  r.Checked();
  // Without apply the record is still read in full and checked, so the stream ends at the same
  // position either way.
  if (apply) Apply(r);
}

TKvFittedLine::TRecord TKvFittedLine::FromXml(const QDomElement& element) {
  TRecord r;
  const QDomElement e = element.firstChildElement(kFit);
  bool ok = true;
  // Only the exact text "True" switches it on; a missing attribute means false.
  r.doCovariance = e.attribute(QStringLiteral("DoCovariance")) == QLatin1String("True");
  r.iterations = e.attribute(QStringLiteral("Iterations"), QStringLiteral("300")).toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Iterations is no integer"));
  r.expression = e.attribute(QStringLiteral("Expression"));
  const QDomElement list = e.firstChildElement(kCoefficients);
  const int count = list.attribute(QStringLiteral("Count"), QStringLiteral("0")).toInt(&ok);
  if (!ok || count < 0 || count > kMaxCoefficients) throw EConvertError(QStringLiteral("Coefficient count out of range"));
  QDomElement item = list.firstChildElement(kItem);
  for (int i = 0; i < count; ++i, item = item.nextSiblingElement(kItem)) {
    // Items beyond the count are ignored, but too few are an error: a count of 3 with two items
    // throws at i = 2.
    if (item.isNull()) throw EConvertError(QStringLiteral("Fewer coefficient items than their count"));
    r.coefficients.push_back(InvariantStrToFloat(item.text()));
  }
  return r;
}

void TKvFittedLine::CheckXml(const QDomElement& element) const {
  // Runs the same parsing and checks as ReadOwnXml but applies nothing. An element without a Fit
  // child passes, and reading it changes nothing.
  if (!element.firstChildElement(kFit).isNull()) FromXml(element).Checked();
}

void TKvFittedLine::WriteOwnXml(QDomElement& element) const {
  QDomDocument doc = element.ownerDocument();
  QDomElement e = doc.createElement(kFit);
  element.appendChild(e);
  e.setAttribute(QStringLiteral("DoCovariance"), DoCovariance() ? QStringLiteral("True") : QStringLiteral("False"));
  e.setAttribute(QStringLiteral("Iterations"), Iterations());
  e.setAttribute(QStringLiteral("Expression"), Expression());
  QDomElement list = doc.createElement(kCoefficients);
  e.appendChild(list);
  // Must not exceed the number of items written below, or FromXml would refuse the element.
  list.setAttribute(QStringLiteral("Count"), Order());
  for (double c : fit_->Coefficients()) {
    QDomElement item = doc.createElement(kItem);
    item.appendChild(doc.createTextNode(FloatToInvariantStr(c)));
    list.appendChild(item);
  }
}

void TKvFittedLine::ReadOwnXml(const QDomElement& element) {
  if (!element.firstChildElement(kFit).isNull()) Apply(FromXml(element).Checked());
}

TKvFittedLine::TRecord TKvFittedLine::FromIni(const TIniDocument& ini, const QString& section) const {
  TRecord r;
  // Missing keys fall back to the current values here, whereas FromXml uses fixed defaults. Order
  // is the exception: without it the coefficient list becomes empty.
  r.doCovariance = ini.ReadBool(section, QStringLiteral("DoCovariance"), DoCovariance());
  r.iterations = ini.ReadInteger(section, QStringLiteral("Iterations"), Iterations());
  r.expression = ini.ReadString(section, QStringLiteral("Expression"), Expression());
  const int order = ini.ReadInteger(section, QStringLiteral("Order"), 0);
  if (order < 0 || order > kMaxCoefficients) throw EConvertError(QStringLiteral("Order out of range: %1").arg(order));
  QString text = ini.ReadString(section, kCoefficients);
  const bool none = text == QLatin1String("None");
  // Each call takes the next number from text. "None" yields zeros instead, so Order 2 with "None"
  // gives 0 and 0.
  for (int i = 0; i < order; ++i) r.coefficients.push_back(none ? 0.0 : ExtractFloat(text));
  return r;
}

void TKvFittedLine::CheckIni(const TIniDocument& ini, const QString& section) const { FromIni(ini, section).Checked(); }

void TKvFittedLine::WriteOwnIni(TIniDocument& ini, const QString& section) const {
  ini.WriteBool(section, QStringLiteral("DoCovariance"), DoCovariance());
  ini.WriteInteger(section, QStringLiteral("Iterations"), Iterations());
  ini.WriteString(section, QStringLiteral("Expression"), Expression());
  ini.WriteInteger(section, QStringLiteral("Order"), Order());
  QStringList values;
  for (double c : fit_->Coefficients()) values << FloatToInvariantStr(c);
  // Separated by spaces, as FromIni takes them apart again; without coefficients the word "None"
  // stands in for the list.
  ini.WriteString(section, kCoefficients, Order() <= 0 ? QStringLiteral("None") : values.join(QLatin1Char(' ')));
}

void TKvFittedLine::ReadOwnIni(const TIniDocument& ini, const QString& section) { Apply(FromIni(ini, section).Checked()); }

}  // namespace tyrne
