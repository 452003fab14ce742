#pragma once
// An IHost for code on a worker thread: every call runs on the thread of `context` (the window's) while
// the worker waits. Calls made once `cancel` is set return at once with the cancelling answer, so a worker
// that is being waited for never blocks on a box.
#include <QPointer>
#include <atomic>
#include <functional>

#include "base/Host.h"

class QObject;

namespace tyrne {

// Runs f on the thread of `context` and waits for it (at once when that is this thread). False when the
// context is gone.
bool RunOnThreadOf(QObject* context, const std::function<void()>& f);

class TMainThreadHost : public IHost {
 public:
  TMainThreadHost(IHost& host, QObject* context, const std::atomic<bool>* cancel);

  void SetStatusText(const QString& text) override;
  void AddLogLine(const QString& line) override;
  void ClearLog() override;
  void SetLoadingProgress(const QString& text) override;
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  QString DeviceSetupID() const override;
  bool DevicesValidated() const override;
  void SetTimerEnabled(bool enabled) override;
  bool TimerEnabled() const override;
  bool OpenFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool InputQuery(const QString& title, const QString& prompt, QString& value) override;
  TMsgResult AskWarning(const QString& title, const QString& text) override;

 private:
  // Runs f on the context's thread and waits; false (f not run) once cancelled or the context is gone.
  bool Run(const std::function<void()>& f) const;

  IHost& host_;
  QPointer<QObject> context_;
  const std::atomic<bool>* cancel_;
};

}  // namespace tyrne
