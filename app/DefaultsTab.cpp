/*
 * Lists the default sets in a tree and edits one of them in a form beside it. Making an item
 * current reads that set from the file into the form; Apply and Delete then work on the name typed
 * in the form, not on the tree's selection. After a successful change the tree is rebuilt and its
 * first set shown. Rebuilding blocks the tree's signals and deselecting raises a flag, so neither
 * of them overwrites the form by itself.
 */
#include "app/DefaultsTab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/DefaultSets.h"
#include "app/MemoText.h"
#include "app/NamedWidgets.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

const char* const kDirectoryPlaceholder = "Default folder";

QPlainTextEdit* NewUnwrappedMemo(const char* name) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

}  // namespace

TDefaultsTab::TDefaultsTab(IHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("TabSheetDefaults");
  BuildControls();
  // Follows the current item, so moving with the arrow keys loads a set just as a click does.
  connect(TreeViewDefaults, &QTreeWidget::currentItemChanged, this, &TDefaultsTab::TreeViewDefaultsChange);
  connect(ButtonDefaultsApply, &QPushButton::clicked, this, &TDefaultsTab::ButtonDefaultsApplyClick);
  connect(ButtonDefaultsDelete, &QPushButton::clicked, this, &TDefaultsTab::ButtonDefaultsDeleteClick);
  connect(ButtonDefaultsDeselect, &QPushButton::clicked, this, &TDefaultsTab::ButtonDefaultsDeselectClick);
}

void TDefaultsTab::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Default sets"));
  TreeViewDefaults = Named(new QTreeWidget, "TreeViewDefaults");
  TreeViewDefaults->setHeaderHidden(true);
  TreeViewDefaults->setColumnCount(1);
  TreeViewDefaults->setRootIsDecorated(false);
  TreeViewDefaults->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeViewDefaults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeViewDefaults->setUniformRowHeights(true);
  left->addWidget(TreeViewDefaults, 1);
  ButtonDefaultsDeselect = NewButton("ButtonDefaultsDeselect", "Deselect");
  left->addWidget(ButtonDefaultsDeselect, 0, Qt::AlignLeft);
  outer->addLayout(left, 1);

  auto* right = new QGridLayout;
  GroupBoxDefaultsInformation = Named(new QGroupBox("Information"), "GroupBoxDefaultsInformation");
  auto* info = new QFormLayout(GroupBoxDefaultsInformation);
  EditDefaultSetName = Named(new QLineEdit, "EditDefaultSetName");
  MemoDefaultInfo = NewUnwrappedMemo("MemoDefaultInfo");
  // Undoes the helper's NoWrap for this memo alone. Wrapping is display only and puts no line
  // breaks into the text.
  MemoDefaultInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  info->addRow("Set name", EditDefaultSetName);
  info->addRow("Details", MemoDefaultInfo);
  LabelHomeFolder = NewLabel("LabelHomeFolder", "Home folder");
  LabelDefaultDir = NewLabel("LabelDefaultDir", kDirectoryPlaceholder);
  // Start value until a set is shown; ShownSet passes it on as the Directory.
  directory_ = QString::fromLatin1(kDirectoryPlaceholder);
  ButtonDefaultDir = NewButton("ButtonDefaultDir", "Dir");
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(LabelDefaultDir, 1);
  dirRow->addWidget(ButtonDefaultDir);
  info->addRow(LabelHomeFolder, dirRow);
  // The folder row is built but hidden. Its value still travels through directory_ from ShowSet to
  // ShownSet, so Apply writes back the Directory that was read.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelHomeFolder, LabelDefaultDir, ButtonDefaultDir})
    w->setVisible(false);
  right->addWidget(GroupBoxDefaultsInformation, 0, 0);

  GroupBoxDefaultsGeometry = Named(new QGroupBox("Sample geometry"), "GroupBoxDefaultsGeometry");
  auto* geometry = new QFormLayout(GroupBoxDefaultsGeometry);
  CheckBoxDefaultsCorrect =
      Named(new QCheckBox("Correct impedance values for geometry"), "CheckBoxDefaultsCorrect");
  geometry->addRow(CheckBoxDefaultsCorrect);
  KvDoubleEditSampleArea = AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditSampleArea", "Area", 1);
  KvDoubleEditSampleThicknes = AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditSampleThicknes", "Thickness", 1);
  KvDoubleEditSampleDensity = AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditSampleDensity", "Density", 1);
  right->addWidget(GroupBoxDefaultsGeometry, 0, 1, Qt::AlignTop);

  GroupBoxDefaultsSwitching =
      Named(new QGroupBox("GPIB to the switching instrument"), "GroupBoxDefaultsSwitching");
  auto* switching = new QVBoxLayout(GroupBoxDefaultsSwitching);
  MemoDefaultsSwitchBefore = NewUnwrappedMemo("MemoDefaultsSwitchBefore");
  MemoDefaultsSwitchAfter = NewUnwrappedMemo("MemoDefaultsSwitchAfter");
  switching->addWidget(new QLabel("Switching commands before measurement"));
  switching->addWidget(MemoDefaultsSwitchBefore, 2);
  switching->addWidget(new QLabel("Switching commands after measurement"));
  switching->addWidget(MemoDefaultsSwitchAfter, 1);
  right->addWidget(GroupBoxDefaultsSwitching, 1, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  ButtonDefaultsApply = NewButton("ButtonDefaultsApply", "Apply changes");
  ButtonDefaultsDelete = NewButton("ButtonDefaultsDelete", "Delete set");
  buttons->addStretch(1);
  buttons->addWidget(ButtonDefaultsDelete);
  buttons->addWidget(ButtonDefaultsApply);
  right->addLayout(buttons, 2, 0, 1, 2);
  // Row 1, the switching commands, takes the spare height; the two columns above it share the
  // width 3 to 2.
  right->setRowStretch(1, 1);
  right->setColumnStretch(0, 3);
  right->setColumnStretch(1, 2);
  outer->addLayout(right, 3);
}

void TDefaultsTab::UpdateDefaults() {
  QStringList names;
  try {
    names = ReadDefaultSetNames(DefaultSetsFileName());
  } catch (const std::exception&) {
    // an unreadable file lists no set
  }
  // Clearing and refilling can change the current item; without the blocker TreeViewDefaultsChange
  // would run and overwrite the form in the middle of the rebuild.
  const QSignalBlocker quiet(TreeViewDefaults);
  TreeViewDefaults->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(names.size());
  // Backwards, because a new set is added at the end of the file: the order A, B, C is listed as
  // C, B, A, and SelectFirstSet lands on the newest. An overwritten set keeps its place, so it
  // need not be the one shown after Apply.
  for (auto it = names.crbegin(); it != names.crend(); ++it) items << new QTreeWidgetItem(QStringList{*it});
  TreeViewDefaults->addTopLevelItems(items);
}

void TDefaultsTab::ShowSet(const TDefaultSet& set) {
  EditDefaultSetName->setText(set.Name);
  // ShownSet reads this member and not the label, so both are set together.
  directory_ = set.Directory;
  LabelDefaultDir->setText(set.Directory);
  SetMemoText(MemoDefaultInfo, set.Info);
  CheckBoxDefaultsCorrect->setChecked(set.CorrectForGeometry);
  KvDoubleEditSampleArea->SetValue(set.SampleArea);
  KvDoubleEditSampleThicknes->SetValue(set.SampleThickness);
  KvDoubleEditSampleDensity->SetValue(set.SampleDensity);
  SetMemoText(MemoDefaultsSwitchBefore, set.SwitchingBefore);
  SetMemoText(MemoDefaultsSwitchAfter, set.SwitchingAfter);
}

// The counterpart of ShowSet, taking the values as typed. Trimming and checking the name is left
// to WriteDefaultSet.
TDefaultSet TDefaultsTab::ShownSet() const {
  TDefaultSet set;
  set.Name = EditDefaultSetName->text();
  set.Directory = directory_;
  set.Info = MemoText(MemoDefaultInfo);
  set.CorrectForGeometry = CheckBoxDefaultsCorrect->isChecked();
  set.SampleArea = KvDoubleEditSampleArea->Value();
  set.SampleThickness = KvDoubleEditSampleThicknes->Value();
  set.SampleDensity = KvDoubleEditSampleDensity->Value();
  set.SwitchingBefore = MemoText(MemoDefaultsSwitchBefore);
  set.SwitchingAfter = MemoText(MemoDefaultsSwitchAfter);
  return set;
}

// A failed read shows an empty set with the geometry at 1.
void TDefaultsTab::TreeViewDefaultsChange() {
  if (deselecting_) return;
  QTreeWidgetItem* item = TreeViewDefaults->currentItem();
  TDefaultSet set;
  // Without a current item the form gets a default TDefaultSet: empty texts and the geometry at 1.
  if (item) {
    try {
      // A set that has gone from the file since the tree was built raises nothing here: its name
      // is shown with default values.
      set = ReadDefaultSet(DefaultSetsFileName(), item->text(0));
    } catch (const std::exception&) {
      set = TDefaultSet();
    }
  }
  ShowSet(set);
}

// The focus alone can make the first item current without selecting it: it is selected here in any case.
void TDefaultsTab::SelectFirstSet() {
  // Done before the current item is looked at, since taking the focus can change it.
  TreeViewDefaults->setFocus();
  // With an empty tree, as after deleting the last set, the form keeps what it shows.
  if (TreeViewDefaults->topLevelItemCount() == 0) return;
  QTreeWidgetItem* first = TreeViewDefaults->topLevelItem(0);
  // Noted before setCurrentItem, which emits currentItemChanged only when the item really changes.
  // If the first one was current already, the handler has to be called directly to fill the form.
  const bool current = TreeViewDefaults->currentItem() == first;
  TreeViewDefaults->setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current) TreeViewDefaultsChange();
}

// A refused or failed change of the file is said in a message; the file and what was typed stay as they were.
// After a change the tree is read again and its first set is shown.
void TDefaultsTab::ChangeFile(const std::function<void()>& change) {
  try {
    change();
  } catch (const std::exception& e) {
    host_.ShowMessage(QString::fromStdString(e.what()));
    return;
  }
  // The rebuild leaves the form alone; the new values arrive with SelectFirstSet.
  UpdateDefaults();
  SelectFirstSet();
}

// Goes by the typed name: after editing the name of a selected set, this writes a second set and
// leaves the first as it was, so it copies and does not rename.
void TDefaultsTab::ButtonDefaultsApplyClick() {
  ChangeFile([this] { WriteDefaultSet(DefaultSetsFileName(), ShownSet()); });
}

// Deletes by the typed name as well. A name the file does not have changes nothing there, but the
// tree is still read again and its first set shown.
void TDefaultsTab::ButtonDefaultsDeleteClick() {
  ChangeFile([this] { DeleteDefaultSet(DefaultSetsFileName(), EditDefaultSetName->text()); });
}

// The shown values stay.
void TDefaultsTab::ButtonDefaultsDeselectClick() {
  // Dropping the current item emits currentItemChanged, whose handler would show an empty set; the
  // flag makes it return at once. It is lowered only after both calls, so that later selections
  // load again.
  deselecting_ = true;
  TreeViewDefaults->setCurrentItem(nullptr);
  TreeViewDefaults->clearSelection();
  deselecting_ = false;
}

}  // namespace tyrne
