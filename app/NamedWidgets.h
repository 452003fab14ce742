#pragma once
// Widgets made with their object name, which tests and style sheets find them by.
class QLabel;
class QPushButton;

namespace tyrne {

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* NewButton(const char* name, const char* caption);
QLabel* NewLabel(const char* name, const char* text);

}  // namespace tyrne
