#include "app/NamedWidgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {

QPushButton* NewButton(const char* name, const char* caption) { return Named(new QPushButton(caption), name); }

QLabel* NewLabel(const char* name, const char* text) { return Named(new QLabel(text), name); }

template <typename TEdit, typename TValue>
TEdit* AddNumberEdit(QFormLayout* form, const char* name, const char* caption, std::type_identity_t<TValue> value,
                     std::type_identity_t<TValue> min, std::type_identity_t<TValue> max) {
  auto* edit = Named(new TEdit, name);
  edit->SetMinValue(min);
  edit->SetMaxValue(max);
  edit->SetValue(value);
  form->addRow(caption, edit);
  return edit;
}

template TKvIntegerEdit* AddNumberEdit<TKvIntegerEdit>(QFormLayout*, const char*, const char*, int, int, int);
template TKvDoubleEdit* AddNumberEdit<TKvDoubleEdit>(QFormLayout*, const char*, const char*, double, double, double);

QLineEdit* AddLineEdit(QFormLayout* form, const char* name, const char* caption, const char* text) {
  auto* edit = Named(new QLineEdit(text), name);
  form->addRow(caption, edit);
  return edit;
}

}  // namespace tyrne
