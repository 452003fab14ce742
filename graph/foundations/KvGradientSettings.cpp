/*
 * Holds the values of a gradient and makes a brush from them on request. The setters hand the
 * field, the new value and the owner's callback to KvSetProperty, with angles and centre parts
 * brought into range first; Assign copies the fields directly and notifies once at the end. The
 * GetBrush overloads for integer rectangles convert the rectangle and go through the float one,
 * where the style picks the brush function.
 */
#include "graph/foundations/KvGradientSettings.h"

#include <algorithm>

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {
namespace {

float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }  // NaN stays NaN

}  // namespace

TKvGradientSettings::TKvGradientSettings(ModifiedCallback whenModified) : TKvPersistent(std::move(whenModified)) {}

void TKvGradientSettings::Assign(const TKvPersistent* source) {
  const auto* s = qobject_cast<const TKvGradientSettings*>(source);
  // The cast gives null for a null source as well as for another class. The copies below
  // dereference s, so AssignError must not return.
  if (!s) AssignError(source);
  visible_ = s->visible_;
  style_ = s->style_;
  first_ = s->first_;
  middle_ = s->middle_;
  last_ = s->last_;
  angle_ = s->angle_;
  centre_ = s->centre_;
  radial_ = s->radial_;
  Modified();
}

void TKvGradientSettings::SetVisible(bool value) {
  KvSetProperty(UndoStack(), this, "Visible", visible_, value, Notify(), QStringLiteral("Gradient visible"));
}

void TKvGradientSettings::SetStyle(TKvGradientStyle value) {
  KvSetProperty(UndoStack(), this, "Style", style_, value, Notify(), QStringLiteral("Gradient style"));
}

void TKvGradientSettings::SetFirstColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "FirstColor", first_, value, Notify(), QStringLiteral("Gradient first color"));
}

void TKvGradientSettings::SetMiddleColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "MiddleColor", middle_, value, Notify(), QStringLiteral("Gradient middle color"));
}

void TKvGradientSettings::SetLastColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "LastColor", last_, value, Notify(), QStringLiteral("Gradient last color"));
}

void TKvGradientSettings::SetLinearAngle(float value) {
  // The angle is normalised before it is handed on, so 370 is compared and stored as 10.
  KvSetProperty(UndoStack(), this, "LinearAngle", angle_, float(NormalizeAngle(value)), Notify(),
                QStringLiteral("Linear gradient angle"));
}

void TKvGradientSettings::SetLinearCenter(float value) {
  KvSetProperty(UndoStack(), this, "LinearCenter", centre_, Unit(value), Notify(),
                QStringLiteral("Linear gradient center"));
}

void TKvGradientSettings::SetRadialCenterX(float value) {
  // Passes just the X part of the shared point, so Y keeps its value and the two parts change
  // separately.
  KvSetProperty(UndoStack(), this, "RadialCenterX", radial_.X, Unit(value), Notify(),
                QStringLiteral("X component of gradient center"));
}

void TKvGradientSettings::SetRadialCenterY(float value) {
  KvSetProperty(UndoStack(), this, "RadialCenterY", radial_.Y, Unit(value), Notify(),
                QStringLiteral("Y component of gradient center"));
}

TKvBrush TKvGradientSettings::GetBrush(TGPRectF view, float angle) const {
  const TKvRelativePoint p{radial_.X, radial_.Y};
  switch (style_) {
    case TKvGradientStyle::Radial: return CreateRadialGradientBrush(view, p, first_, middle_, last_);
    case TKvGradientStyle::Elliptical: return CreateEllipticalGradientBrush(view, p, first_, middle_, last_);
    // Linear leaves the switch for the return below, which also catches a style value outside the
    // enum.
    case TKvGradientStyle::Linear: break;
  }
  // The sum is passed on without normalising: a stored 350 and an extra 20 arrive as 370.
  return CreateGradientBrush(view, first_, middle_, last_, centre_, angle_ + angle);
}

TKvBrush TKvGradientSettings::GetBrush(const TRect& view, float angle) const { return GetBrush(RectToGPRectF(view), angle); }

TKvBrush TKvGradientSettings::GetBrush(const TGPRect& view, float angle) const {
  return GetBrush(RectToGPRectF(view), angle);
}

}  // namespace tyrne
