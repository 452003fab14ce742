#include "app/NamedWidgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/NumberEdit.h"

namespace tyrne {

QPushButton* NewButton(const char* name, const char* caption) { return Named(new QPushButton(caption), name); }

QLabel* NewLabel(const char* name, const char* text) { return Named(new QLabel(text), name); }

TNumberEdit* AddNumberEdit(QFormLayout* form, const char* name, const char* caption, double value, double min,
                           double max) {
  auto* edit = Named(new TNumberEdit, name);
  edit->SetMinValue(min);
  edit->SetMaxValue(max);
  edit->SetValue(value);
  form->addRow(caption, edit);
  return edit;
}

QLineEdit* AddLineEdit(QFormLayout* form, const char* name, const char* caption, const char* text) {
  auto* edit = Named(new QLineEdit(text), name);
  form->addRow(caption, edit);
  return edit;
}

}  // namespace tyrne
