#pragma once
// Widgets made with their object name, which tests and style sheets find them by.
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tyrne {

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* NewButton(const char* name, const char* caption);
QLabel* NewLabel(const char* name, const char* text);

class TNumberEdit;
// Form rows: a named edit with its caption; a number edit's range applies when min < max.
TNumberEdit* AddNumberEdit(QFormLayout* form, const char* name, const char* caption, double value = 0,
                           double min = 0, double max = 0);
QLineEdit* AddLineEdit(QFormLayout* form, const char* name, const char* caption, const char* text = "");

}  // namespace tyrne
