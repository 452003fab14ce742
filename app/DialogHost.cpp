#include "app/DialogHost.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace tyrne {
namespace {
QString BoxTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Tyrne") : name;
}
}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text) { QMessageBox::information(parent, BoxTitle(), text); }

IHost::TMsgResult AskQuestionBox(QWidget* parent, const QString& text, IHost::TMsgButtons buttons) {
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case IHost::TMsgButtons::YesNo:
      return QMessageBox::question(parent, BoxTitle(), text, B::Yes | B::No, B::No) == B::Yes
                 ? IHost::TMsgResult::Yes
                 : IHost::TMsgResult::No;
    case IHost::TMsgButtons::OkCancel:
      return QMessageBox::question(parent, BoxTitle(), text, B::Ok | B::Cancel, B::Cancel) == B::Ok
                 ? IHost::TMsgResult::Ok
                 : IHost::TMsgResult::Cancel;
    case IHost::TMsgButtons::Ok:
      break;
  }
  QMessageBox::information(parent, BoxTitle(), text);
  return IHost::TMsgResult::Ok;
}

bool ChooseFolderDialog(QWidget* parent, const QString& caption, QString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

void TDialogHost::ShowMessage(const QString& text) { ShowMessageBox(nullptr, text); }

IHost::TMsgResult TDialogHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  return AskQuestionBox(nullptr, text, buttons);
}

bool TDialogHost::SelectFolder(const QString& caption, QString& folder) {
  return ChooseFolderDialog(nullptr, caption, folder);
}

}  // namespace tyrne
