/*
 * Builds the Qt widgets of the pages, so that their common settings sit in one place. The New
 * functions make them without a parent: the caller owns each until a layout or parent widget takes
 * it. The Add functions also append the new edit to a form as a captioned row. Two private classes
 * change event handling, one for the mouse wheel and one for the copy key of a line list.
 */
#include "app/NamedWidgets.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {

QPushButton* NewButton(const char* name, const char* caption) { return Named(new QPushButton(caption), name); }

QLabel* NewLabel(const char* name, const char* text) { return Named(new QLabel(text), name); }

QGroupBox* NewGroup(const char* name, const char* caption) { return Named(new QGroupBox(caption), name); }

QGroupBox* NewLayoutGroup(const char* caption, QLayout* layout) {
  auto* group = new QGroupBox(caption);
  group->setLayout(layout);
  return group;
}

namespace {

// Keeps the wheel from a widget that has no focus: the event goes on to its parents, so a page scrolled
// with the wheel scrolls on over the widget instead of changing it.
class TWheelWithFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast holds because TakeWheelOnlyWithFocus installs the filter on widgets only.
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
    // Both steps are needed: true keeps the widget from handling the event, and the ignored state
    // makes Qt offer it to the parent.
    event->ignore();
    return true;
  }
};

}  // namespace

void TakeWheelOnlyWithFocus(QWidget* widget) {
  widget->setFocusPolicy(Qt::StrongFocus);  // the wheel gives it no focus either
  // The widget is the filter's parent and so deletes it.
  widget->installEventFilter(new TWheelWithFocus(widget));
}

QComboBox* NewComboBox(const char* name) {
  auto* combo = Named(new QComboBox, name);
  TakeWheelOnlyWithFocus(combo);
  return combo;
}

QTreeWidget* NewObjectTree(const char* name) {
  auto* tree = Named(new QTreeWidget, name);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return tree;
}

QGridLayout* NewButtonRows(std::initializer_list<QAbstractButton*> buttons) {
  auto* grid = new QGridLayout;
  int i = 0;
  // Two buttons to a row, filled from the left: the third (i = 2) lands in row 1, column 0.
  for (QAbstractButton* b : buttons) grid->addWidget(b, i / 2, i % 2), ++i;
  return grid;
}

namespace {
QFont FixedPitchFont() {
  QFont font(QStringLiteral("Courier New"));
  // The hint lets Qt pick another monospaced font where Courier New is not installed.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

// The copy takes every selected line, in order, as a memo's does (the view's own copy takes the current
// line only); with every line selected the header line comes first.
class TLineList : public QTreeView {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) return QTreeView::keyPressEvent(event);
    event->accept();
    const QAbstractItemModel* lines = model();
    // The copy key is already accepted here, so without a model the clipboard just keeps its text.
    if (!lines || !selectionModel()) return;
    std::vector<std::pair<int, int>> ranges;
    int selected = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
      ranges.emplace_back(range.top(), range.bottom());
      selected += range.height();
    }
    if (ranges.empty()) return;
    // Ranges come in the order they were selected; (7, 9) and (2, 3) must be sorted for rows 2, 3,
    // 7, 8, 9 to be copied in line order.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    if (selected == lines->rowCount()) text = lines->headerData(0, Qt::Horizontal).toString() + u'\n';
    for (const auto& [top, bottom] : ranges)
      for (int row = top; row <= bottom; ++row) text += lines->index(row, 0).data().toString() + u'\n';
    QGuiApplication::clipboard()->setText(text);
  }
};

}  // namespace

QTreeView* NewLineList(const char* name, QAbstractItemModel* model) {
  auto* list = Named(new TLineList, name);
  list->setModel(model);
  list->setFont(FixedPitchFont());
  list->header()->setFont(FixedPitchFont());
  list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // No stretching and a fixed mode leave the column at the width FitLineList gives it.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(QHeaderView::Fixed);
  list->header()->setSectionsClickable(false);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  // Lets the view measure one row for all, which holds only while every line has the same height.
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

// Sizes the column for a number of characters: 80 gives the width of 80 zeros plus 12 pixels. One
// digit can stand for any character since the font has a fixed pitch; call it again after a font
// change.
void FitLineList(QTreeView* list, int characters) {
  const QFontMetrics metrics(list->font());
  list->header()->resizeSection(0, metrics.horizontalAdvance(QString(characters, u'0')) + 12);
}

// type_identity_t keeps the three numbers out of template deduction, so an int literal passed for
// a double edit converts to TValue.
template <typename TEdit, typename TValue>
TEdit* AddNumberEdit(QFormLayout* form, const char* name, const char* caption, std::type_identity_t<TValue> value,
                     std::type_identity_t<TValue> min, std::type_identity_t<TValue> max) {
  auto* edit = Named(new TEdit, name);
  // The limits go in before the value, so that it is set under its own range and not the edit's
  // initial one.
  edit->SetMinValue(min);
  edit->SetMaxValue(max);
  edit->SetValue(value);
  form->addRow(caption, edit);
  return edit;
}

// The template's body is in this source file, so other files can link only to the instances listed
// here; another edit type needs its own line.
template TKvIntegerEdit* AddNumberEdit<TKvIntegerEdit>(QFormLayout*, const char*, const char*, int, int, int);
template TKvDoubleEdit* AddNumberEdit<TKvDoubleEdit>(QFormLayout*, const char*, const char*, double, double, double);

QLineEdit* AddLineEdit(QFormLayout* form, const char* name, const char* caption, const char* text) {
  auto* edit = Named(new QLineEdit(text), name);
  form->addRow(caption, edit);
  return edit;
}

}  // namespace tyrne
