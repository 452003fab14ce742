/*
 * Holds the fill options of an area and turns them into a brush. Setters hand the field, the new
 * value, the undo stack and the notifier to KvSetProperty, whereas Assign writes the fields
 * directly. The gradient object is created with the settings, lives as long as they do and decides
 * the brush while it is visible.
 */
#include "graph/foundations/KvAreaSettings.h"

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

// The base is initialised first and takes a copy of the callback; only after that may the
// gradient's constructor argument move it away.
TKvAreaSettings::TKvAreaSettings(ModifiedCallback whenModified)
    : TKvPersistent(whenModified), gradient_(std::make_unique<TKvGradientSettings>(std::move(whenModified))) {}

TKvAreaSettings::~TKvAreaSettings() = default;

void TKvAreaSettings::Assign(const TKvPersistent* source) {
  const auto* s = qobject_cast<const TKvAreaSettings*>(source);
  // The cast gives null for a null source or another type. AssignError has to leave the function
  // then, as the next line reads through s.
  if (!s) AssignError(source);
  visible_ = s->visible_;
  style_ = s->style_;
  fore_ = s->fore_;
  back_ = s->back_;
  gradient_->Assign(s->gradient_.get());
}

void TKvAreaSettings::SetUndoStack(TKvUndoStack* stack) {
  TKvPersistent::SetUndoStack(stack);
  gradient_->SetUndoStack(stack);
}

void TKvAreaSettings::SetVisible(bool value) {
  KvSetProperty(UndoStack(), this, "Visible", visible_, value, Notify(), QStringLiteral("Filled area visible"));
}

void TKvAreaSettings::SetForeColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "ForeColor", fore_, value, Notify(), QStringLiteral("Area fill foreground color"));
}

void TKvAreaSettings::SetBackColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "BackColor", back_, value, Notify(), QStringLiteral("Area fill background color"));
}

void TKvAreaSettings::SetAreaStyle(TKvAreaStyle value) {
  KvSetProperty(UndoStack(), this, "AreaStyle", style_, value, Notify(), QStringLiteral("Area fill style"));
}

void TKvAreaSettings::SetGradient(const TKvGradientSettings* value) { gradient_->Assign(value); }

TKvBrush TKvAreaSettings::GetBrush(TGPRectF view) const {
  if (gradient_->Visible()) return gradient_->GetBrush(view, 0);
  return CreateAreaBrush(style_, fore_, back_);
}

TKvBrush TKvAreaSettings::GetBrush(const TGPRect& view) const { return GetBrush(RectToGPRectF(view)); }

TKvBrush TKvAreaSettings::GetBrush(const TRect& view) const { return GetBrush(RectToGPRectF(view)); }

}  // namespace tyrne
