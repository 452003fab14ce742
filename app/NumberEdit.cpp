/*
 * Keeps a number and its text in step. Typing goes through TextEdited, which takes only values
 * that Clamp leaves unchanged; leaving the edit goes through Commit, which repairs the text. Qt's
 * setText does not emit textEdited, so changes made by code do not come back through TextEdited.
 */
#include "app/NumberEdit.h"

#include <algorithm>
#include <cmath>

#include "base/NumberText.h"
#include "base/Rounding.h"

namespace tyrne {

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
  setText(FloatToStr(0.0));
  connect(this, &QLineEdit::textEdited, this, &TNumberEdit::TextEdited);
  connect(this, &QLineEdit::editingFinished, this, &TNumberEdit::Commit);
}

double TNumberEdit::Clamp(double value) const {
  // Rounding comes before the range: with 0 to 10, 11.6 becomes 12 and then 10.
  if (integral_ && std::isfinite(value)) value = double(RoundHalfEven(value));
  if (min_ < max_ && !std::isnan(value)) return std::clamp(value, min_, max_);
  return value;
}

void TNumberEdit::SetIntegral(bool integral) {
  if (integral == integral_) return;
  integral_ = integral;
  SetValue(value_);
}

void TNumberEdit::SetValue(double value) {
  value_ = Clamp(value);
  setText(FloatToStr(value_));
  emit ValueChanged();
}

void TNumberEdit::SetMinValue(double value) {
  if (value == min_) return;
  min_ = value;
  SetValue(value_);
}

void TNumberEdit::SetMaxValue(double value) {
  if (value == max_) return;
  max_ = value;
  SetValue(value_);
}

void TNumberEdit::TextEdited(const QString& text) {
  double value = 0;
  if (!TryStrToFloat(text, value) || std::isnan(value) || Clamp(value) != value) return;
  value_ = value;
  emit ValueChanged();
}

void TNumberEdit::Commit() {
  double value = 0;
  if (!TryStrToFloat(text(), value) || std::isnan(value)) value = value_;
  value = Clamp(value);
  // Leaving an edit whose text already matches its value emits nothing.
  if (value != value_ || text() != FloatToStr(value)) {
    value_ = value;
    setText(FloatToStr(value_));
    emit ValueChanged();
  }
}

}  // namespace tyrne
