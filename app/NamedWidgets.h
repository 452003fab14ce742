#pragma once
// Widgets made with their object name, which tests and style sheets find them by.
#include <initializer_list>
#include <type_traits>

class QAbstractButton;
class QAbstractItemModel;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace tyrne {

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* NewButton(const char* name, const char* caption);
QLabel* NewLabel(const char* name, const char* text);
QGroupBox* NewGroup(const char* name, const char* caption);
// A group box with the caption around the layout.
QGroupBox* NewLayoutGroup(const char* caption, QLayout* layout);
// The mouse wheel changes the widget (a combo box, a date or time edit) only while it has the focus (a
// click or Tab gives it): turned over it otherwise, the wheel scrolls the page it stands on.
void TakeWheelOnlyWithFocus(QWidget* widget);
// A combo box that takes the wheel only while it has the focus.
QComboBox* NewComboBox(const char* name);
// A read-only tree of object items (one column, no header, one item selected at a time).
QTreeWidget* NewObjectTree(const char* name);
// The buttons (push or radio buttons) two to a row, in order.
QGridLayout* NewButtonRows(std::initializer_list<QAbstractButton*> buttons);
// A list of fixed-width text lines in a fixed-pitch font over `model` (one column, the model's header line
// on top), read-only, rows of one height, whose copy (Ctrl+C) takes the selected lines; FitLineList makes
// its column `characters` wide.
QTreeView* NewLineList(const char* name, QAbstractItemModel* model);
void FitLineList(QTreeView* list, int characters);

class TKvDoubleEdit;
class TKvIntegerEdit;
template <typename TEdit>
struct TNumberEditValue {
  using Type = double;
};
template <>
struct TNumberEditValue<TKvIntegerEdit> {
  using Type = int;
};

// Form rows: a named edit with its caption; a number edit's range applies when min < max.
// AddNumberEdit is made for TKvIntegerEdit and TKvDoubleEdit.
template <typename TEdit, typename TValue = typename TNumberEditValue<TEdit>::Type>
TEdit* AddNumberEdit(QFormLayout* form, const char* name, const char* caption, std::type_identity_t<TValue> value = 0,
                     std::type_identity_t<TValue> min = 0, std::type_identity_t<TValue> max = 0);
QLineEdit* AddLineEdit(QFormLayout* form, const char* name, const char* caption, const char* text = "");

}  // namespace tyrne
