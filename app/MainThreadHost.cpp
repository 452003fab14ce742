/*
 * Passes the calls of the interface on to a wrapped host, through a single gate. Each method packs
 * its call into a lambda and gives it to Run, which tests the cancel flag and leaves the change of
 * thread to RunOnThreadOf. The caller is held until the lambda has ended, so the lambdas may
 * capture arguments and locals by reference. Methods with an answer set a local first, and that
 * preset is what the caller gets when the lambda was not run.
 */
#include "app/MainThreadHost.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace tyrne {

TMainThreadHost::TMainThreadHost(IHost& host, QObject* context, const std::atomic<bool>* cancel)
    : host_(host), context_(context), cancel_(cancel) {}

bool RunOnThreadOf(QObject* context, const std::function<void()>& f) {
  if (!context) return false;
  // A blocking queued call to the caller's own thread would deadlock, so f is called directly
  // here.
  if (QThread::currentThread() == context->thread()) {
    f();
    return true;
  }
  // The wait ends only when the event loop of the context's thread gets to f.
  return QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
}

bool TMainThreadHost::Run(const std::function<void()>& f) const {
  // The flag is read once, before queueing; a null pointer means the calls cannot be cancelled.
  if (cancel_ && cancel_->load()) return false;
  return RunOnThreadOf(context_.data(), f);
}

void TMainThreadHost::SetStatusText(const QString& text) { Run([&] { host_.SetStatusText(text); }); }
void TMainThreadHost::AddLogLine(const QString& line) { Run([&] { host_.AddLogLine(line); }); }
void TMainThreadHost::ClearLog() { Run([&] { host_.ClearLog(); }); }
void TMainThreadHost::SetLoadingProgress(const QString& text) { Run([&] { host_.SetLoadingProgress(text); }); }
void TMainThreadHost::ShowMessage(const QString& text) { Run([&] { host_.ShowMessage(text); }); }

IHost::TMsgResult TMainThreadHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  TMsgResult result = TMsgResult::Cancel;
  Run([&] { result = host_.AskQuestion(text, buttons); });
  return result;
}

bool TMainThreadHost::SelectFolder(const QString& caption, QString& folder) {
  bool ok = false;
  // The host writes straight into the caller's folder, which stays untouched when the call is not
  // run.
  Run([&] { ok = host_.SelectFolder(caption, folder); });
  return ok;
}

QString TMainThreadHost::DeviceSetupID() const {
  QString id;
  Run([&] { id = host_.DeviceSetupID(); });
  return id;
}

bool TMainThreadHost::DevicesValidated() const {
  bool validated = false;
  Run([&] { validated = host_.DevicesValidated(); });
  return validated;
}

void TMainThreadHost::SetTimerEnabled(bool enabled) { Run([&] { host_.SetTimerEnabled(enabled); }); }

bool TMainThreadHost::TimerEnabled() const {
  bool on = false;
  Run([&] { on = host_.TimerEnabled(); });
  return on;
}

bool TMainThreadHost::OpenFileDialog(const TFileDialogOptions& options, QString& fileName) {
  bool ok = false;
  Run([&] { ok = host_.OpenFileDialog(options, fileName); });
  return ok;
}

bool TMainThreadHost::SaveFileDialog(const TFileDialogOptions& options, QString& fileName) {
  bool ok = false;
  Run([&] { ok = host_.SaveFileDialog(options, fileName); });
  return ok;
}

bool TMainThreadHost::InputQuery(const QString& title, const QString& prompt, QString& value) {
  bool ok = false;
  Run([&] { ok = host_.InputQuery(title, prompt, value); });
  return ok;
}

IHost::TMsgResult TMainThreadHost::AskWarning(const QString& title, const QString& text) {
  // A warning that could not be shown counts as No, so code that goes on only at Yes stops.
  TMsgResult result = TMsgResult::No;
  Run([&] { result = host_.AskWarning(title, text); });
  return result;
}

}  // namespace tyrne
