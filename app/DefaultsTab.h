#pragma once
// The "Defaults" tab: the sets of the default sets file as a tree, the shown set's information, sample
// geometry and switching commands, and writing, deleting and deselecting. The file is read again by every
// operation (TDefaultSet functions); the tab keeps nothing but what it shows.
#include <QWidget>
#include <functional>

#include "base/Host.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tyrne {

class TKvDoubleEdit;
struct TDefaultSet;

class TDefaultsTab : public QWidget {
  Q_OBJECT
 public:
  explicit TDefaultsTab(IHost& host, QWidget* parent = nullptr);

  QTreeWidget* TreeViewDefaults = nullptr;
  QPushButton* ButtonDefaultsDeselect = nullptr;
  QGroupBox* GroupBoxDefaultsInformation = nullptr;
  QLineEdit* EditDefaultSetName = nullptr;
  QPlainTextEdit* MemoDefaultInfo = nullptr;
  QLabel* LabelHomeFolder = nullptr;  // hidden, as its label and button
  QLabel* LabelDefaultDir = nullptr;
  QPushButton* ButtonDefaultDir = nullptr;
  QGroupBox* GroupBoxDefaultsGeometry = nullptr;
  QCheckBox* CheckBoxDefaultsCorrect = nullptr;
  TKvDoubleEdit* KvDoubleEditSampleArea = nullptr;
  TKvDoubleEdit* KvDoubleEditSampleThicknes = nullptr;
  TKvDoubleEdit* KvDoubleEditSampleDensity = nullptr;
  QGroupBox* GroupBoxDefaultsSwitching = nullptr;
  QPlainTextEdit* MemoDefaultsSwitchBefore = nullptr;
  QPlainTextEdit* MemoDefaultsSwitchAfter = nullptr;
  QPushButton* ButtonDefaultsApply = nullptr;
  QPushButton* ButtonDefaultsDelete = nullptr;

  // The sets of the file, the last of the file first; read errors leave the tree empty.
  void UpdateDefaults();
  void TreeViewDefaultsChange();
  void ButtonDefaultsApplyClick();
  void ButtonDefaultsDeleteClick();
  void ButtonDefaultsDeselectClick();

 private:
  void BuildControls();
  void ShowSet(const TDefaultSet& set);
  TDefaultSet ShownSet() const;
  void SelectFirstSet();
  void ChangeFile(const std::function<void()>& change);

  IHost& host_;
  QString directory_;  // "Directory" of the set shown last; the label's first text before any
  bool deselecting_ = false;
};

}  // namespace tyrne
