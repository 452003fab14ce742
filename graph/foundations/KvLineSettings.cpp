/*
 * Holds the look of a line and turns it into a pen. The setters go through KvSetProperty with the
 * undo stack and the callback, while the simple line's Assign writes its plain fields directly.
 * The owned gradient gets the same callback at construction and the same stack through
 * SetUndoStack, so both must be handed on together.
 */
#include "graph/foundations/KvLineSettings.h"

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

// The base class is initialised before gradient_, so it has its copy of the callback before the
// gradient's constructor moves from the parameter.
TKvSimpleLineSettings::TKvSimpleLineSettings(ModifiedCallback whenModified)
    : TKvPersistent(whenModified), gradient_(std::make_unique<TKvGradientSettings>(std::move(whenModified))) {}

TKvSimpleLineSettings::~TKvSimpleLineSettings() = default;

std::unique_ptr<TKvSimpleLineSettings> TKvSimpleLineSettings::Create(ModifiedCallback whenModified) const {
  return std::make_unique<TKvSimpleLineSettings>(std::move(whenModified));
}

void TKvSimpleLineSettings::Assign(const TKvPersistent* source) {
  // The cast also accepts derived classes, so line settings can be assigned to a simple line,
  // without their Visible. Null or a foreign class goes to AssignError before a field here
  // changes.
  const auto* s = qobject_cast<const TKvSimpleLineSettings*>(source);
  if (!s) AssignError(source);
  dash_ = s->dash_;
  color_ = s->color_;
  width_ = s->width_;
  gradient_->Assign(s->gradient_.get());
}

void TKvSimpleLineSettings::SetUndoStack(TKvUndoStack* stack) {
  TKvPersistent::SetUndoStack(stack);
  gradient_->SetUndoStack(stack);
}

void TKvSimpleLineSettings::SetColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "Color", color_, value, Notify(), QStringLiteral("Line color"));
}

void TKvSimpleLineSettings::SetDashStyle(TKvDashStyle value) {
  KvSetProperty(UndoStack(), this, "DashStyle", dash_, value, Notify(), QStringLiteral("Line dash style"));
}

void TKvSimpleLineSettings::SetWidth(float value) {
  KvSetProperty(UndoStack(), this, "Width", width_, value, Notify(), QStringLiteral("Line width"));
}

void TKvSimpleLineSettings::SetGradient(const TKvGradientSettings* value) { gradient_->Assign(value); }

TKvPen TKvSimpleLineSettings::GetPen(TGPRectF view, float angle) const {
  // The width 1 only serves construction; SetWidth below puts in the real one.
  TKvPen pen = gradient_->Visible() ? TKvPen(gradient_->GetBrush(view, angle), 1) : TKvPen(color_, 1);
  pen.SetMiterLimit(0);
  pen.SetWidth(width_);
  pen.SetDashStyle(dash_);
  return pen;
}

TKvPen TKvSimpleLineSettings::GetPen(const TGPRect& view, float angle) const {
  return GetPen(RectToGPRectF(view), angle);
}

TKvPen TKvSimpleLineSettings::GetPen(const TRect& view, float angle) const {
  return GetPen(RectToGPRectF(view), angle);
}

TKvLineSettings::TKvLineSettings(ModifiedCallback whenModified) : TKvSimpleLineSettings(std::move(whenModified)) {}

std::unique_ptr<TKvSimpleLineSettings> TKvLineSettings::Create(ModifiedCallback whenModified) const {
  return std::make_unique<TKvLineSettings>(std::move(whenModified));
}

void TKvLineSettings::Assign(const TKvPersistent* source) {
  // A simple line as source leaves Visible unchanged. Null and foreign classes are left to the
  // base Assign.
  if (const auto* s = qobject_cast<const TKvLineSettings*>(source)) SetVisible(s->Visible());
  TKvSimpleLineSettings::Assign(source);
}

void TKvLineSettings::SetVisible(bool value) {
  KvSetProperty(UndoStack(), this, "Visible", visible_, value, Notify(), QStringLiteral("Line visible"));
}

}  // namespace tyrne
