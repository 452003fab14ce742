#pragma once
// The expression alias form: made at start, shown by nothing; its controls have no behaviour yet.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tyrne {

class TForm1Aliases : public QDialog {
  Q_OBJECT
 public:
  explicit TForm1Aliases(QWidget* parent = nullptr);

  QLineEdit* EditExpression = nullptr;
  QListWidget* ListBoxAliases = nullptr;  // "Courier New"
  QPushButton* ButtonAddOrEdit = nullptr;
  QPushButton* ButtonDeleteSelected = nullptr;
  QPushButton* ButtonUnselect = nullptr;

  // Reads the selected index and does nothing with it.
  void ButtonAddOrEditClick();
};

}  // namespace tyrne
