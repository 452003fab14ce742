/*
 * Connects the straight-line fit to a drawable series. RunCalculation sets the logarithm flags on
 * the calculation object, runs it and derives the Y range from the line's two ends;
 * CalculatePoints turns the same result into two curve points or none. That one object holds the
 * fixed offset as an input and the fit as results, so setters, getters, registered variables and
 * the stored forms all work on it. The fixed flag has to be set before the offset, because a run
 * with a free offset replaces whatever offset was there.
 */
#include "graph/series/KvLinearRegression.h"

#include <QDomDocument>
#include <QDomElement>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvMessageHook.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvReadChecks.h"

namespace tyrne {
namespace {

// No axis counts as linear, so a series without axes is fitted in plain X and Y.
bool LogScaled(const TKvAxis* axis) {
  return axis && (axis->Scaling() == TKvAxisScaling::Log || axis->Scaling() == TKvAxisScaling::LogEE);
}

const QString kRegressionElement = QStringLiteral("LinearRegression");
const QString kFixed = QStringLiteral("FixedOffset");
const QString kOffset = QStringLiteral("Offset");

}  // namespace

// regr_ points at the calculation just handed to the base, so the cast is exact and nothing here
// deletes it.
TKvLinearRegression::TKvLinearRegression(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvLinearRegressionCalculation>()),
      regr_(static_cast<TKvLinearRegressionCalculation*>(&Calculation())) {
  InitDefaultCaption();
  RegisterVariables();
}

TKvLinearRegression::~TKvLinearRegression() = default;

bool TKvLinearRegression::XLog() const { return LogScaled(XAxis()); }
bool TKvLinearRegression::YLog() const { return LogScaled(YAxis()); }

// Turned on, this keeps the offset of the last fit as the fixed one until SetOffset changes it:
// after a free fit with offset 2.5 the line goes on through 2.5.
void TKvLinearRegression::SetFixedOffset(bool value) {
  KvSetProperty(UndoStack(), this, "FixedOffset", regr_->FixedOffset, value, [this] { Recalculate(), Invalidate(); },
                QStringLiteral("Linear regression fixed offset"));
}

void TKvLinearRegression::SetOffset(double value) {
  if (KvSameValue(regr_->Offset, value)) return;
  // PushProperty gets the property's name and no value, so it is called while the old offset is
  // still in place.
  if (regr_->FixedOffset && UndoStack())
    UndoStack()->PushProperty(this, QStringLiteral("Linear regression offset"), kOffset);
  regr_->Offset = value;
  Recalculate();
  Invalidate();
}

// The first part opens the bracket that the second closes: two logarithmic axes give
// "lg(Y)=a+b(lg(X))", two linear ones "Y=a+b(X)".
QString TKvLinearRegression::GetFormula() const {
  return QLatin1String(YLog() ? "lg(Y)=a+b(" : "Y=a+b(") + QLatin1String(XLog() ? "lg(X))" : "X)");
}

// The fit marks a line it cannot give with DBL_MAX, which is itself finite, so isfinite alone
// would let it through.
bool TKvLinearRegression::HasLine() const {
  const double a = regr_->Offset, b = regr_->Slope;
  return std::isfinite(a) && std::isfinite(b) && std::fabs(a) < DBL_MAX && std::fabs(b) < DBL_MAX;
}

// With both axes logarithmic, offset 1 and slope 2, X = 100 gives lg X = 2, then 1 + 2 * 2 = 5 and
// a result of 100000.
double TKvLinearRegression::GetY(double atX) {
  const double x = XLog() ? KvLog10(atX) : atX;
  const double y = regr_->Offset + regr_->Slope * x;
  return YLog() ? std::pow(10.0, y) : y;
}

double TKvLinearRegression::LineY(double x) const {
  // Written as !(x > 0), the test turns away a NaN as well as zero and negative X.
  if (!HasLine() || (XLog() && !(x > 0))) return NAN;
  return const_cast<TKvLinearRegression*>(this)->GetY(x);
}

void TKvLinearRegression::RunCalculation() {
  // With fewer than two points the earlier results and Y range stay, and OnCalculated is not
  // called.
  if (count_ <= 1) return;
  TKvAxis* x = XAxis();
  TKvAxis* y = YAxis();
  // A logarithmic axis that turns linear over a short range would change the plane of the fit.
  if (LogScaled(x) && x->LogToNormalScalingLevel() > 0) x->SetLogToNormalScalingLevel(0);
  if (LogScaled(y) && y->LogToNormalScalingLevel() > 0) {
    KvShowMessage(QStringLiteral("Log Y-Axis with regression and LogToNormalScalingLevel>0 not possible\rSetting to 0"));
    y->SetLogToNormalScalingLevel(0);
  }
  SetLimits();
  HandOver();
  // Calculate reads these flags to decide whether it takes logarithms, so they are set before it,
  // and after the axes have had their scaling level settled.
  regr_->XLog = XLog();
  regr_->YLog = YLog();
  regr_->Calculate();
  double y1 = NAN, y2 = NAN;
  if (HasLine()) {
    y1 = GetY(DisplayStart());
    y2 = GetY(DisplayStop());
  }
  // The reversed range, start above stop, adds nothing to a minimum or maximum taken over several
  // series. It is used when the line must not widen the Y range, or when an end has no finite
  // value.
  if ((AnyOtherSeries() && ClipYValues()) || !std::isfinite(y1) || !std::isfinite(y2)) {
    yStart_ = DBL_MAX;
    yStop_ = -DBL_MAX;
  } else {
    yStart_ = std::min(y1, y2);
    yStop_ = std::max(y1, y2);
  }
  // Called last, so that a handler finds both the results and the Y range of this run.
  if (OnCalculated) OnCalculated(this);
}

void TKvLinearRegression::CalculatePoints() {
  if (!StartCurvePoints()) return;
  const TKvAxis* xAxis = XAxis();
  // Both ends within the axis' range: the same line, without pixels held at the mapping's limit.
  const double x1 = std::max(DisplayStart(), std::min(xAxis->Start(), xAxis->Stop()));
  // Taking the smaller and larger of Start and Stop also serves an axis that runs backwards.
  const double x2 = std::min(DisplayStop(), std::max(xAxis->Start(), xAxis->Stop()));
  // x1 > x2 means that the two ranges do not meet: a display range of 0 to 10 on an axis from 20
  // to 30 gives x1 = 20 and x2 = 10, and no points are added.
  if (count_ > 1 && !CalculationFailed() && HasLine() && x1 <= x2) {
    ++conversions_;
    AppendCurvePoint(x1, LineY(x1));
    AppendCurvePoint(x2, LineY(x2));
  }
  FinishCurvePoints();
}

void TKvLinearRegression::RegisterVariables() {
  TKvFunctionSeries::RegisterVariables();
  struct TVar {
    const char* name;
    const char* comment;
    double (TKvLinearRegression::*get)() const;
  };
  static const TVar vars[] = {
      {"Offset", "The offset a of the regression line Y=a+mX", &TKvLinearRegression::Offset},
      {"Slope", "The slope m of the regression line Y=a+mX", &TKvLinearRegression::Slope},
      {"DeltaSlope", "Statistical error of slope m of the regression line Y=a+mX", &TKvLinearRegression::DeltaSlope},
      {"DeltaOffset", "Statistical error of offset a of the regression line Y=a+mX", &TKvLinearRegression::DeltaOffset},
      {"AverageX", "Mean of X values", &TKvLinearRegression::AverageX},
      {"AverageY", "Mean of Y values", &TKvLinearRegression::AverageY},
      {"VarianceX", "Variance of X values", &TKvLinearRegression::VarianceX},
      {"VarianceY", "Variance of Y values", &TKvLinearRegression::VarianceY},
      {"Probability", "Probability of the fitted line", &TKvLinearRegression::Probability},
      {"Correlation", "Correlation coefficient", &TKvLinearRegression::Correlation},
      {"SumOfResiduals", "Sum of squared deviations of data points to fitted line", &TKvLinearRegression::SumOfResiduals},
  };
  // Each closure copies the getter's pointer and calls it when the variable is asked for, so a
  // variable follows the latest run without being registered again.
  for (const TVar& v : vars)
    RegisterDoubleVariable(QLatin1String(v.name), QLatin1String(v.comment), this, [this, get = v.get] { return (this->*get)(); });
}

// ---- persistence: FixedOffset, and Offset only when it is fixed (a finite number, or nothing is read)

void TKvLinearRegression::WriteStreamTail(QIODevice& stream) const {
  TKvFunctionSeries::WriteStreamTail(stream);
  TKvStreamWriter out(stream);
  out.WriteBool(regr_->FixedOffset);
  // The double is there only when the flag before it is true; ReadStreamTail has to follow the
  // same rule or it would take the bytes that come next.
  if (regr_->FixedOffset) out.WriteDouble(regr_->Offset);
  out.WriteByte(0);
}

// The whole tail is read and its offset checked even with apply off, so the stream ends up at the
// same place either way.
void TKvLinearRegression::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvFunctionSeries::ReadStreamTail(stream, apply);
  TKvStreamReader in(stream);
  const bool fixed = in.ReadBool();
  const double offset = fixed ? FiniteValue(in.ReadDouble(), "Offset") : regr_->Offset;
  in.ReadByte();
  if (!apply) return;
  // Flag first: with the offset still free, a run would replace the stored value.
  SetFixedOffset(fixed);
  if (fixed) SetOffset(offset);
}

namespace {

// What a stored form says, held apart from the series so that the check and the read can share one
// parser.
struct TOwnRecord {
  bool fixed;
  double offset;
};

// Whatever the element lacks keeps the value passed in. A stored offset is looked at only when the
// flag comes out true.
TOwnRecord ReadXmlRecord(const QDomElement& element, bool fixed, double offset) {
  const QDomElement e = element.firstChildElement(kRegressionElement);
  if (e.isNull()) return {fixed, offset};
  if (e.hasAttribute(kFixed)) fixed = XmlTextBool(e.attribute(kFixed), fixed);
  if (fixed && e.hasAttribute(kOffset)) offset = FiniteValue(InvariantStrToFloat(e.attribute(kOffset)), "Offset");
  return {fixed, offset};
}

TOwnRecord ReadIniRecord(const TIniDocument& ini, const QString& section, bool fixed, double offset) {
  fixed = ini.ReadBool(section, kFixed, fixed);
  if (fixed && ini.ValueExists(section, kOffset))
    offset = FiniteValue(InvariantStrToFloat(ini.ReadString(section, kOffset)), "Offset");
  return {fixed, offset};
}

}  // namespace

// Parsed for the checks alone; the record is dropped and the series stays as it is.
void TKvLinearRegression::CheckXml(const QDomElement& element) const {
  ReadXmlRecord(element, regr_->FixedOffset, regr_->Offset);
}

void TKvLinearRegression::WriteOwnXml(QDomElement& element) const {
  QDomElement e = element.ownerDocument().createElement(kRegressionElement);
  element.appendChild(e);
  e.setAttribute(kFixed, XmlBoolText(regr_->FixedOffset));
  if (regr_->FixedOffset) e.setAttribute(kOffset, FloatToInvariantStr(regr_->Offset));
}

void TKvLinearRegression::ReadOwnXml(const QDomElement& element) {
  const TOwnRecord r = ReadXmlRecord(element, regr_->FixedOffset, regr_->Offset);
  SetFixedOffset(r.fixed);
  // With a free offset, r.offset is merely the value from before SetFixedOffset, and the next run
  // replaces it by the fit.
  SetOffset(r.offset);
}

void TKvLinearRegression::CheckIni(const TIniDocument& ini, const QString& section) const {
  ReadIniRecord(ini, section, regr_->FixedOffset, regr_->Offset);
}

void TKvLinearRegression::WriteOwnIni(TIniDocument& ini, const QString& section) const {
  ini.WriteBool(section, kFixed, regr_->FixedOffset);
  if (regr_->FixedOffset) ini.WriteString(section, kOffset, FloatToInvariantStr(regr_->Offset));
}

void TKvLinearRegression::ReadOwnIni(const TIniDocument& ini, const QString& section) {
  const TOwnRecord r = ReadIniRecord(ini, section, regr_->FixedOffset, regr_->Offset);
  SetFixedOffset(r.fixed);
  SetOffset(r.offset);
}

}  // namespace tyrne
