/*
 * Presents a moving average as a function series whose settings can be edited, undone, saved and
 * used as variables, and leaves the arithmetic to a calculation object. That object holds the only
 * copy of the settings; the series reaches it through `avg_`, while the base class receives its
 * ownership. The setters clean their value and go through Change, which stores it, marks the
 * result stale and has the curve rebuilt. GetY then reads that curve. Loaded records pass a check
 * that uses positions in the field table.
 */
#include "graph/series/KvMovingAverage.h"

#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"

namespace tyrne {
namespace {

// The order is part of the contract: CheckedAverage takes entries 0 to 2 as ordinals and 3 and 4
// as doubles, so a field inserted in between needs its indices changed too.
constexpr TKvField kAverageFields[] = {{"AveragingMethod", "AveragingMethod", TKvFieldKind::Byte},
                                       {"AveragingDirection", "AveragingDirection", TKvFieldKind::Byte},
                                       {"AveragingRangeMethod", "AveragingRangeMethod", TKvFieldKind::Byte},
                                       {"N", "N", TKvFieldKind::Double},
                                       {"ExponentialFactorForN", "ExponentialFactorForN", TKvFieldKind::Double}};

constexpr const char* kAverageElement = "MovingAverage";

// A record read from a file: known ordinals and finite numbers, or nothing is applied.
const QVariantList& CheckedAverage(const QVariantList& values) {
  const int highest[] = {int(TKvAveragingMethod::ExponentiallyWeighted), int(TKvAveragingDirection::UpAndDownwards),
                         int(TKvAveragingRangeMethod::NasXDistance)};
  for (int i = 0; i < 3; ++i) {
    // QList::value gives an invalid QVariant past the end, which converts to 0, so a short list
    // passes this test.
    const int v = values.value(i).toInt();
    if (v < 0 || v > highest[i])
      throw EConvertError(QStringLiteral("%1 out of range: %2").arg(QLatin1String(kAverageFields[i].key)).arg(v));
  }
  // Only finiteness is tested. A negative N such as -5 gets through, and Calculate takes its
  // absolute value.
  for (int i : {3, 4})
    if (!std::isfinite(values.value(i).toDouble()))
      throw EConvertError(QStringLiteral("%1 is no finite number").arg(QLatin1String(kAverageFields[i].key)));
  return values;
}

void RefuseNaN(double value, const char* what) {
  // NaN equals nothing, itself included, so the comparison in Change could not catch it.
  // Infinities pass.
  if (std::isnan(value)) throw EConvertError(QStringLiteral("%1 is no number").arg(QLatin1String(what)));
}

}  // namespace

TKvMovingAverage::TKvMovingAverage(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvMovingAverageCalculation>()),
      avg_(static_cast<TKvMovingAverageCalculation*>(&Calculation())) {
  minCount_ = 2;
  InitDefaultCaption();
  // During construction a virtual call reaches this class's version, not an override in a class
  // derived from it.
  RegisterVariables();
}

TKvMovingAverage::~TKvMovingAverage() = default;

template <class T>
void TKvMovingAverage::Change(T& field, T value, const char* property, const char* comment) {
  if (value == field) return;
  // Pushed while the field still holds the old value; an unchanged value has already returned and
  // leaves no undo step.
  if (TKvUndoStack* undo = UndoStack()) undo->PushProperty(this, QLatin1String(comment), QLatin1String(property));
  field = value;
  // The stale mark must come before the rebuild, as it is what makes the calculation run again.
  avg_->SetRecalculate();
  Recalculate();
  Invalidate();
}

void TKvMovingAverage::SetAveragingMethod(TKvAveragingMethod value) {
  Change(avg_->AveragingMethod, value, "AveragingMethod", "Moving average averaging method");
}

void TKvMovingAverage::SetAveragingDirection(TKvAveragingDirection value) {
  Change(avg_->AveragingDirection, value, "AveragingDirection", "Moving average averaging directions");
}

void TKvMovingAverage::SetAveragingRangeMethod(TKvAveragingRangeMethod value) {
  Change(avg_->AveragingRangeMethod, value, "AveragingRangeMethod", "Moving average by count/diatance");
}

void TKvMovingAverage::SetN(double value) {
  RefuseNaN(value, "N");
  // The sign is dropped before the comparison, so setting -10 over a stored 10 changes nothing.
  Change(avg_->N, std::fabs(value), "N", "Moving average N");
}

void TKvMovingAverage::SetExponentialFactorForN(double value) {
  RefuseNaN(value, "ExponentialFactorForN");
  // For example, -0.9 is stored as 0.9 and -1.5 as 1.
  const double stored = std::fabs(value) > 1 ? 1.0 : std::fabs(value);
  Change(avg_->ExponentialFactorForN, stored, "ExponentialFactorForN", "Moving average exponential factor for N");
}

// Interpolate first runs the calculation if it is marked stale, so this call can raise its errors.
double TKvMovingAverage::GetY(double atX) { return avg_->Interpolate(atX); }

QString TKvMovingAverage::GetFormula() const {
  switch (AveragingMethod()) {
    case TKvAveragingMethod::Simple: return QStringLiteral("Simple moving average (all values equally weighted)");
    case TKvAveragingMethod::LinearWeighted: return QStringLiteral("Weight the values linear with the distance");
    case TKvAveragingMethod::ExponentiallyWeighted: break;
  }
  return QStringLiteral("Weight the values exponentially with the distance");
}

void TKvMovingAverage::RegisterVariables() {
  TKvFunctionSeries::RegisterVariables();
  RegisterDoubleVariable(QStringLiteral("N"), QStringLiteral("Count/Distance of values used for averaging"), this,
                         [this] { return N(); });
  RegisterDoubleVariable(QStringLiteral("ExponentialFactorForN"),
                         QStringLiteral("Factor (<1) to multiply n\u00b11 th value for exponential decay of weighting"),
                         this, [this] { return ExponentialFactorForN(); });
}

// ---- persistence: one field table for the three forms

const TKvFunctionSeries::TOwnFields* TKvMovingAverage::OwnFields() const {
  // Built on the first call and shared by the instances; the check captures nothing and refuses a
  // record by raising.
  static const TOwnFields own{kAverageFields, kAverageElement, [](const QVariantList& values) { CheckedAverage(values); }};
  return &own;
}

}  // namespace tyrne
