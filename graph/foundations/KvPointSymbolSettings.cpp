/*
 * Holds the look of a point symbol as six plain values. Each setter hands its field, the new
 * value, the undo stack, the change callback and a description to KvSetProperty, while Assign
 * writes the fields directly and reports once at the end.
 */
#include "graph/foundations/KvPointSymbolSettings.h"

#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

TKvPointSymbolSettings::TKvPointSymbolSettings(ModifiedCallback whenModified)
    : TKvPersistent(std::move(whenModified)) {}

void TKvPointSymbolSettings::Assign(const TKvPersistent* source) {
  const auto* s = qobject_cast<const TKvPointSymbolSettings*>(source);
  // AssignError never returns, so s is valid below, and a source of the wrong class leaves all
  // fields untouched.
  if (!s) AssignError(source);
  visible_ = s->visible_;
  size_ = s->size_;
  borderWidth_ = s->borderWidth_;
  borderColor_ = s->borderColor_;
  fillColor_ = s->fillColor_;
  symbol_ = s->symbol_;
  Modified();
}

void TKvPointSymbolSettings::SetVisible(bool value) {
  // The name passed here, as in the other setters, is spelled like the Q_PROPERTY in the header;
  // keep the two in step when renaming.
  KvSetProperty(UndoStack(), this, "Visible", visible_, value, Notify(), QStringLiteral("Point symbol visible"));
}

void TKvPointSymbolSettings::SetSize(float value) {
  KvSetProperty(UndoStack(), this, "Size", size_, value, Notify(), QStringLiteral("Point symbol size"));
}

void TKvPointSymbolSettings::SetBorderLineWidth(float value) {
  KvSetProperty(UndoStack(), this, "BorderLineWidth", borderWidth_, value, Notify(),
                QStringLiteral("Point symbol borderline width"));
}

void TKvPointSymbolSettings::SetBorderColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "BorderColor", borderColor_, value, Notify(),
                QStringLiteral("Point symbol borderline color"));
}

void TKvPointSymbolSettings::SetFillColor(TKvColor value) {
  KvSetProperty(UndoStack(), this, "FillColor", fillColor_, value, Notify(), QStringLiteral("Point symbol fill color"));
}

void TKvPointSymbolSettings::SetPointSymbol(TKvPointSymbol value) {
  KvSetProperty(UndoStack(), this, "PointSymbol", symbol_, value, Notify(), QStringLiteral("Point symbol selection"));
}

}  // namespace tyrne
