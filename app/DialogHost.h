#pragma once
// Message boxes, questions and the folder dialog with Qt; and a host for the start sequence, which runs
// before the main window exists (it has no status bar, log or timer yet).
#include "core/base/Host.h"

class QWidget;

namespace tyrne {

void ShowMessageBox(QWidget* parent, const QString& text);
IHost::TMsgResult AskQuestionBox(QWidget* parent, const QString& text, IHost::TMsgButtons buttons);
// The folder dialog opened on `folder`; false when cancelled.
bool ChooseFolderDialog(QWidget* parent, const QString& caption, QString& folder);

class TDialogHost : public IHost {
 public:
  void SetStatusText(const QString&) override {}
  void AddLogLine(const QString&) override {}
  void ClearLog() override {}
  void SetLoadingProgress(const QString&) override {}
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  QString DeviceSetupID() const override { return QStringLiteral("0"); }
  bool DevicesValidated() const override { return false; }
  void SetTimerEnabled(bool) override {}
  bool TimerEnabled() const override { return false; }
};

}  // namespace tyrne
