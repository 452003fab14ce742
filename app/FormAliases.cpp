/*
 * Builds the alias dialog in its constructor, with the expression field on top, the list below it
 * and a row of three buttons at the bottom.
 */
#include "app/FormAliases.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/NamedWidgets.h"

namespace tyrne {

TForm1Aliases::TForm1Aliases(QWidget* parent) : QDialog(parent) {
  setObjectName("Form1Aliases");
  setWindowTitle("Expression Aliases");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditExpression = AddLineEdit(form, "EditExpression", "Expression");
  layout->addLayout(form);
  ListBoxAliases = Named(new QListWidget, "ListBoxAliases");
  ListBoxAliases->setFont(QFont("Courier New"));
  // The stretch of 1 gives the list the spare height when the dialog grows.
  layout->addWidget(ListBoxAliases, 1);
  auto* buttons = new QHBoxLayout;
  ButtonAddOrEdit = NewButton("ButtonAddOrEdit", "Add or edit selected");
  ButtonDeleteSelected = NewButton("ButtonDeleteSelected", "Delete selected");
  ButtonUnselect = NewButton("ButtonUnselect", "Unselect");
  for (QPushButton* button : {ButtonAddOrEdit, ButtonDeleteSelected, ButtonUnselect}) buttons->addWidget(button);
  // Joining the dialog's layout makes the dialog the parent of the buttons, so it deletes them
  // with itself.
  layout->addLayout(buttons);
  connect(ButtonAddOrEdit, &QPushButton::clicked, this, &TForm1Aliases::ButtonAddOrEditClick);
}

void TForm1Aliases::ButtonAddOrEditClick() { (void)ListBoxAliases->currentRow(); }

}  // namespace tyrne
