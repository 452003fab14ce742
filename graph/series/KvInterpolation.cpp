/*
 * Shows an interpolated curve computed by an object handed to the base class, and lets a derived
 * series reuse it by overriding the curve, extremum and caption methods. The setters share one
 * path that records undo, stores the value and reruns only if the active method uses it. The
 * approximative spline excludes smoothing and needs more points, so a method change also affects
 * the smoothing flag and the minimum count. One field table describes the stored settings.
 */
#include "graph/series/KvInterpolation.h"

#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"

namespace tyrne {
namespace {

using M = TKvInterpolationMethod;

// Checked finds the values by position, 0 for the method and 2 and 3 for the doubles, so a
// reordered or inserted entry needs those indices changed too.
constexpr TKvField kInterpolationFields[] = {{"Method", "InterpolationMethod", TKvFieldKind::Byte},
                                             {"SmoothPoints", "SmoothPoints", TKvFieldKind::Bool},
                                             {"SmoothingRange", "SmoothingRange", TKvFieldKind::Double},
                                             {"ElasticityFactor", "ElasticityFactor", TKvFieldKind::Double}};

constexpr const char* kElement = "Interpolation";

// A record read from a file: a known method and finite numbers, or nothing is applied.
const QVariantList& Checked(const QVariantList& values) {
  // QList::value gives an invalid QVariant past the end, and toInt turns that into 0, so an empty
  // list passes as method 0.
  const int method = values.value(0).toInt();
  // Relies on ApproximativeSpline having the highest number; a method added after it would be
  // refused here.
  if (method < 0 || method > int(M::ApproximativeSpline))
    throw EConvertError(QStringLiteral("Method out of range: %1").arg(method));
  for (int i : {2, 3})
    if (!std::isfinite(values.value(i).toDouble()))
      throw EConvertError(QStringLiteral("%1 is no finite number").arg(QLatin1String(kInterpolationFields[i].key)));
  return values;
}

}  // namespace

TKvInterpolation::TKvInterpolation(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvInterpolationCalculation>()),
      interpolation_(static_cast<TKvInterpolationCalculation*>(&Calculation())) {
  minCount_ = 3;
  InitDefaultCaption();
  RegisterVariables();
}

TKvInterpolation::~TKvInterpolation() = default;

// ---- settings: each records its old value, then asks for a run only where the curve changes

template <class T>
void TKvInterpolation::Change(T current, T value, const char* property, const char* comment,
                              void (TKvInterpolationCalculation::*set)(T), bool runs) {
  if (value == current) return;
  if (TKvUndoStack* undo = UndoStack()) undo->PushProperty(this, QLatin1String(comment), QLatin1String(property));
  (interpolation_->*set)(value);
  // The value is stored even if the curve ignores it for now, such as an elasticity set under
  // Akima; a later change of method runs the calculation with it.
  if (!runs) return;
  Recalculate();
  Invalidate();
}

void TKvInterpolation::SetInterpolationMethod(TKvInterpolationMethod value) {
  const char* const comment = "Algorithm used for interpolation";
  // The approximative spline switches smoothing off: one undo step gives both back.
  TKvUndoStack* undo = value == M::ApproximativeSpline && value != InterpolationMethod() && SmoothPoints()
                           ? UndoStack()
                           : nullptr;
  // The smoothing flag goes in ahead of the method. When steps are undone last first, the method
  // returns before the flag, as it must, since SetSmoothPoints(true) is refused while the
  // approximative spline is active.
  if (undo) {
    undo->StartGroup(QLatin1String(comment));
    undo->PushProperty(this, QLatin1String(comment), QStringLiteral("SmoothPoints"));
  }
  Change(InterpolationMethod(), value, "InterpolationMethod", comment,
         &TKvInterpolationCalculation::SetInterpolationMethod, true);
  if (undo) undo->StopGroup();
  minCount_ = InterpolationMethod() == M::ApproximativeSpline ? 6 : 3;
}

void TKvInterpolation::SetSmoothPoints(bool value) {
  if (value && InterpolationMethod() == M::ApproximativeSpline) {
    interpolation_->SetSmoothPoints(true);  // refused with its message: nothing to undo
    return;
  }
  // With a range of 0, switching the flag only stores it; a later SetSmoothingRange with the flag
  // on runs the calculation.
  Change(SmoothPoints(), value, "SmoothPoints", "Smoothing ON/OFF", &TKvInterpolationCalculation::SetSmoothPoints,
         InterpolationMethod() != M::ApproximativeSpline && SmoothingRange() != 0);
}

void TKvInterpolation::SetSmoothingRange(double value) {
  Change(SmoothingRange(), value, "SmoothingRange", "Smoothing range", &TKvInterpolationCalculation::SetSmoothingRange,
         InterpolationMethod() != M::ApproximativeSpline && SmoothPoints());
}

void TKvInterpolation::SetElasticityFactor(double value) {
  Change(ElasticityFactor(), value, "ElasticityFactor", "Elasticity of approximative spline",
         &TKvInterpolationCalculation::SetElasticityFactor, InterpolationMethod() == M::ApproximativeSpline);
}

// ---- the curve

double TKvInterpolation::GetY(double atX) { return interpolation_->Interpolate(atX); }

TKvDoublePointArray TKvInterpolation::GetMinima() const { return interpolation_->Minima(); }
TKvDoublePointArray TKvInterpolation::GetMaxima() const { return interpolation_->Maxima(); }

QString TKvInterpolation::FormulaKind() const { return QStringLiteral("Interpolation"); }

QString TKvInterpolation::GetFormula() const {
  // Without a default label, compilers can warn of a method that has no case. FormulaKind is
  // virtual, so an integral series under Akima gives "Integral (Akima)".
  switch (InterpolationMethod()) {
    case M::Akima: return FormulaKind() + QStringLiteral(" (Akima)");
    case M::CubicSpline: return FormulaKind() + QStringLiteral(" (cubic spline)");
    case M::ApproximativeSpline: break;
  }
  return FormulaKind() + QStringLiteral(" (approximative spline)");
}

void TKvInterpolation::RegisterVariables() {
  TKvFunctionSeries::RegisterVariables();
  RegisterDoubleVariable(QStringLiteral("SmoothingRange"), QStringLiteral("Factor to control smoothness with Akima and cubic spline"),
                         this, [this] { return SmoothingRange(); });
  RegisterDoubleVariable(QStringLiteral("ElasticityFactor"),
                         QStringLiteral("Factor to control the elasticity of the approximative spline line"), this,
                         [this] { return ElasticityFactor(); });
  // Element i of the extrema the series draws (its own getters); NaN past the last.
  const auto element = [](const TKvDoublePointArray& list, int i, bool y) {
    if (i < 0 || size_t(i) >= list.size()) return double(NAN);
    return y ? list[size_t(i)].Y : list[size_t(i)].X;
  };
  const QString comment = QStringLiteral("Local maxima of interpolated function");
  // The getter runs again for each element read, so a loop over n maxima that stops at the first
  // NaN fetches the list n + 1 times.
  RegisterDoubleArray(QStringLiteral("Maxima.X"), comment, this, [this, element](int i) { return element(GetMaxima(), i, false); });
  RegisterDoubleArray(QStringLiteral("Maxima.Y"), comment, this, [this, element](int i) { return element(GetMaxima(), i, true); });
  RegisterDoubleArray(QStringLiteral("Minima.X"), comment, this, [this, element](int i) { return element(GetMinima(), i, false); });
  RegisterDoubleArray(QStringLiteral("Minima.Y"), comment, this, [this, element](int i) { return element(GetMinima(), i, true); });
}

// ---- persistence: one field table for the three forms

const TKvFunctionSeries::TOwnFields* TKvInterpolation::OwnFields() const {
  // Built once and shared by the instances, so the returned pointer stays valid; the checker
  // therefore holds no series state and reports bad values only by throwing.
  static const TOwnFields own{kInterpolationFields, kElement, [](const QVariantList& values) { Checked(values); }};
  return &own;
}

}  // namespace tyrne
