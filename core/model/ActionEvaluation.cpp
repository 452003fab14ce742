#include "core/model/ActionEvaluation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/Common.h"
#include "base/FormatPattern.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

// Evaluates an expression of the node's measurement at its newest index; NaN when it fails. A node
// without a measurement evaluates against an empty one (its variables then stay unresolved).
double Evaluate(const TMeasurementNode& node, const QString& expression, QString& message, const IClock& clock,
                const TMeasurementSummary* summary) {
  double value = NAN;
  if (const TMeasurement* m = node.Measurement()) {
    // An empty expression needs no pass over the nodes.
    const TMeasurementSummary s = summary ? *summary : expression.isEmpty() ? TMeasurementSummary() : m->Summary();
    EvaluateExpression(*m, s.maxIndexAll, s.StartTime(), expression, message, value, clock,
                       TNodeReading::NewestUpToIndex);
  } else {
    const TMeasurement empty;
    EvaluateExpression(empty, 0, expression, message, value, clock);
  }
  return value;
}

// Whether a point records a pass that sent its values or found them in place. A pass that the node's
// rules blocked (three NaN values) sent nothing; neither did a furnace pass (`pair`) whose set point or ramp
// rate was missing, so the other value it holds never reached the controller.
bool RecordsSending(const TMeasurementResult& p, bool pair) {
  if (pair) return !std::isnan(p.Value1) && !std::isnan(p.Value2);
  return !(std::isnan(p.Value1) && std::isnan(p.Value2) && std::isnan(p.Value3));
}

// The newest value of field 1 or 2 that is not NaN (for `pair`, of a point that records sending); -1
// when there is none.
double NewestPresent(const TMeasurementNode& node, int field, bool pair) {
  const std::vector<TMeasurementResult>& data = node.Data();
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    if (pair && !RecordsSending(*it, pair)) continue;
    const double v = field == 1 ? it->Value1 : it->Value2;
    if (!std::isnan(v)) return v;
  }
  return -1;
}

// True when the newest point that records sending says the instrument did not confirm (Value3 -1), or
// there is none: the points of passes that sent nothing do not hide an unconfirmed write before them.
bool NewestUnconfirmed(const TMeasurementNode& node, bool pair) {
  const std::vector<TMeasurementResult>& data = node.Data();
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    if (!RecordsSending(*it, pair)) continue;
    return it->Value3 == -1;
  }
  return true;
}

float ToSingle(double value) {
  if (std::isnan(value)) return NAN;
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

void EvaluateFurnace(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  node.AFTime = clock.Now();
  QString message1, message2;
  const double e1 = Evaluate(node, node.AF1Expression, message1, clock, summary);
  if (!message1.isEmpty()) CommonLog(message1);
  const double e2 = Evaluate(node, node.AF2Expression, message2, clock, summary);
  if (!message2.isEmpty()) CommonLog(message2);

  node.AF1Value = FurnaceActionValue(e1, node.AF1Max);
  node.AF2Value = FurnaceActionValue(e2, node.AF2Max);

  node.AF3Value = 0;
  if (NewestPresent(node, 1, true) != node.AF1Value || NewestPresent(node, 2, true) != node.AF2Value) node.AF3Value = 1.0;
  if (NewestUnconfirmed(node, true)) node.AF3Value = 1.0;

  const bool missing1 = IsMissingActionValue(node.AF1Value);
  const bool missing2 = IsMissingActionValue(node.AF2Value);
  if (missing1 || missing2) {
    // Nothing valid to send: the furnace keeps what it has.
    node.AF3Value = 0;
    CommonLog(QStringLiteral("Furnace action of %1 holds no value for the %2; nothing will be sent")
                  .arg(node.Caption, missing1 && missing2 ? QStringLiteral("setpoint and ramp rate")
                                     : missing1           ? QStringLiteral("setpoint")
                                                          : QStringLiteral("ramp rate")));
  }
  CommonLog("Furnace Requires new setpoint: " + FloatToStr(node.AF3Value));
}

void EvaluateGPIBAction(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  node.SetAGTime(clock.Now());
  const QString* expressions[] = {&node.AG1Expression, &node.AG2Expression, &node.AG3Expression};
  const double* bounds[] = {&node.AG1Max, &node.AG2Max, &node.AG3Max};
  double* values[] = {&node.AG1Value, &node.AG2Value, &node.AG3Value};
  const QString* formats[] = {&node.AG1Format, &node.AG2Format, &node.AG3Format};
  for (int k = 0; k < 3; ++k) {
    QString message;
    *values[k] = BoundByMagnitude(Evaluate(node, *expressions[k], message, clock, summary), *bounds[k]);
  }
  QString code = node.AGGPIBCode;
  for (int k = 0; k < 3; ++k) {
    const QString placeholder = "$AG" + QString::number(k + 1);
    if (!code.contains(placeholder)) continue;
    if (IsMissingActionValue(*values[k])) {
      code.clear();
      CommonLog(QStringLiteral("GPIB action of %1: %2 holds no value; the code is held back")
                    .arg(node.Caption, placeholder));
      break;
    }
    code.replace(placeholder, FormatFloatKeepSeparator(*formats[k], *values[k]));
  }
  node.AGGPIBEvaluated = code;
}

void EvaluateFlow(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  node.AMTime = clock.Now();
  QString message;
  const double e = Evaluate(node, node.AM1Expression, message, clock, summary);
  // An infinite value (an expression beyond the number range) is no value the limit could stand for.
  node.AM1Value = ToSingle(std::isnan(node.AM1Max) ? NAN : std::isfinite(e) ? std::min(e, node.AM1Max) : e);

  node.AM3B = 0;
  if (NewestPresent(node, 1, false) != double(node.AM1Value)) node.AM3B = 1;
  if (NewestUnconfirmed(node, false)) node.AM3B = 1;
  if (IsMissingActionValue(double(node.AM1Value))) {
    node.AM3B = 0;
    CommonLog(QStringLiteral("Flow action of %1 holds no setpoint; nothing will be sent").arg(node.Caption));
  }
  CommonLog(FloatToStr(double(node.AM1Value)));
}

void EvaluateSerialAction(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  QString message;
  node.AUCOMValue = Evaluate(node, node.AUCOMExpression, message, clock, summary);
  if (IsMissingActionValue(node.AUCOMValue))
    CommonLog(QStringLiteral("Serial action of %1 holds no value; nothing will be sent").arg(node.Caption));
}

}  // namespace

bool IsMissingActionValue(double value) { return !std::isfinite(value); }

std::int32_t FurnaceActionValue(double value, double max) {
  const std::int64_t v = RoundHalfEven(value);
  const std::int64_t m = RoundHalfEven(max);
  if (v == kInvalidInt64 || m == kInvalidInt64) return kMissingActionInt;
  const std::int64_t r = std::min(v, m);
  if (r <= kMissingActionInt || r > INT32_MAX) return kMissingActionInt;
  return static_cast<std::int32_t>(r);
}

double BoundByMagnitude(double value, double bound) {
  if (std::isnan(value) || std::isnan(bound)) return NAN;
  if (std::isinf(value)) return value;
  const double b = std::fabs(bound);
  if (value > 0) return value < b ? value : b;
  return value > -b ? value : -b;
}

QString FormatGPIB1(double value, int significant, int exponentDigits) {
  return FloatToStrF(value, TFloatFormat::Exponent, significant, exponentDigits, TFormatSettings::Invariant());
}

void UtilityEvaluate(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  if (node.NodeType != QLatin1String("AU")) return;
  const QString& type = node.AUType;
  if (type == QLatin1String("Furnace")) EvaluateFurnace(node, clock, summary);
  else if (type == QLatin1String("GPIB")) EvaluateGPIBAction(node, clock, summary);
  else if (type == QLatin1String("Flow")) EvaluateFlow(node, clock, summary);
  else if (type == QLatin1String("COM")) EvaluateSerialAction(node, clock, summary);
}

void GPIBExpressionEvaluate(TMeasurementNode& node, const IClock& clock, const TMeasurementSummary* summary) {
  QString message;
  double value = Evaluate(node, node.AGPIB1Expression, message, clock, summary);
  if (!message.isEmpty()) CommonLog("$GPIB1 expression " + message);
  // No expression means the placeholder is 0; a failed one leaves it missing.
  if (node.AGPIB1Expression.isEmpty()) value = 0;
  value = BoundByMagnitude(value, node.AGPIB1Bound);
  node.AGPIB1 = value;
  if (IsMissingActionValue(value)) {
    node.AGPIB1S.clear();
    CommonLog(QStringLiteral("$GPIB1 of %1 holds no value; commands holding $GPIB1 must not be sent").arg(node.Caption));
    return;
  }
  CommonLog("$GPIB1 value tied to bounds: " + FloatToStr(value));
  node.AGPIB1S = FormatGPIB1(value, node.AGPIB1FormatA, node.AGPIB1FormatB);
}

}  // namespace tyrne
