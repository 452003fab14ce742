#include "graph/controls/KvIntegerEdit.h"

#include <algorithm>

#include "graph/controls/KvBeep.h"
#include "graph/controls/KvPropertyLinks.h"

namespace tyrne {

TKvIntegerEdit::TKvIntegerEdit(QWidget* parent) : TKvNumberEditBase(parent) { CreateLinks(); }

int TKvIntegerEdit::ClampValue(int value) const { return min_ < max_ ? std::clamp(value, min_, max_) : value; }

bool TKvIntegerEdit::Parse(const QString& text, int& value) const {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) value = v;
  return ok;
}

void TKvIntegerEdit::SetValue(int value) {
  Guarded("value", [&] {
    value_ = ClampValue(value);
    setting_ = true;
    setText(QString::number(value_));
    lastValid_ = text();
    UpdateDisplay();
    if (hasFocus()) needSelectAll_ = true;
    setting_ = false;
    emit ValueChanged();
    link_->SetLink(value_);
  });
}

void TKvIntegerEdit::SetMinValue(int value) {
  if (value == min_) return;
  min_ = value;
  SetValue(value_);
}

void TKvIntegerEdit::SetMaxValue(int value) {
  if (value == max_) return;
  max_ = value;
  SetValue(value_);
}

void TKvIntegerEdit::Change() {
  int v = 0;
  if (!Parse(text(), v) || ClampValue(v) != v) return;
  lastValid_ = text();
  value_ = v;
  emit ValueChanged();
  link_->SetLink(value_);
}

void TKvIntegerEdit::CommitText() {
  // A text the user did not change is left as it stands.
  if (text() == lastValid_) return;
  int v = 0;
  if (!Parse(text(), v)) return;
  v = ClampValue(v);
  if (v == value_) return;
  SetOwnText(QString::number(v));
  lastValid_ = text();
  value_ = v;
  KvBeep();
  emit ValueChanged();
  // The links keep the last value typed into the range; at the next idle the control takes the master's
  // value again, so that the control and its properties never stay apart.
  link_->Modified();
}

void TKvIntegerEdit::FillDisplay() {
  const QString t = QString::number(value_);
  setText(!hasFocus() && !Fits(t, UsableWidth()) ? Hashes() : t);
}

}  // namespace tyrne
