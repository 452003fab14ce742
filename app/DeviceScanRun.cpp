/*
 * Runs a device scan on a worker thread and carries what it reports back to the window's thread.
 * Start makes the MFIA driver, then the worker builds the search helpers and a TDeviceScan whose
 * memo and view put lines, tree text and progress into pending_ under pendingMutex_. The first
 * item queued after a flush posts one Flush call, which takes everything gathered so far and hands
 * it to output_. When the scan body ends, the worker posts the Finished call and then sets ended_,
 * which Wait polls before it joins the thread.
 */
#include "app/DeviceScanRun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "app/MainThreadHost.h"
#include "app/MfiaDriver.h"
#include "base/Clock.h"
#include "base/Logging.h"
#include "core/devices/DeviceSetupFile.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/Notifier.h"
#include "instruments/search/SearchHelpers.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {

// The memo on the window's side; the last line is the one this scan wrote.
class TDeviceScanRun::TQueuedMemo : public ILineSink {
 public:
  TQueuedMemo(TDeviceScanRun& run, const QString& last) : run_(run), last_(last) {}
  void AddLine(const QString& line) override {
    last_ = line;
    run_.QueueLine(false, line);
  }
  void ReplaceLastLine(const QString& line) override {
    last_ = line;
    run_.QueueLine(true, line);
  }
  // Answered from the local copy: the memo widget belongs to the window's thread, and queued lines
  // may not have reached it yet.
  QString LastLine() const override { return last_; }

 private:
  TDeviceScanRun& run_;
  QString last_;
};

// One object serves as the scan's view and as the helpers' notifier. Tree and progress go through
// the queue; message boxes go through the given host, which Start makes a TMainThreadHost.
class TDeviceScanRun::TQueuedView : public IDeviceScanView, public INotifier {
 public:
  TQueuedView(TDeviceScanRun& run, IHost& host) : run_(run), host_(host) {}
  void TreeChanged(const QString& setupText) override { run_.QueueTree(setupText); }
  void Progress(int done, int total) override { run_.QueueProgress(done, total); }
  void MainFormLog(const QString& line) override { LogMainForm().Send(line); }
  void Notify(const QString& text) override { host_.ShowMessage(text); }

 private:
  TDeviceScanRun& run_;
  IHost& host_;
};

TDeviceScanRun::TDeviceScanRun(IHost& host, IClock& clock, QObject* context, TOutput output,
                               THelpersFactory helpers, TMfiaFactory mfia)
    : host_(host), clock_(clock), context_(context), output_(std::move(output)), helpers_(std::move(helpers)), mfia_(std::move(mfia)) {}

TDeviceScanRun::~TDeviceScanRun() {
  Cancel();
  Wait();
}

void TDeviceScanRun::Post(std::function<void()> f) const {
  // Once the context is destroyed the QPointer is null and the call is dropped.
  if (QObject* context = context_.data()) QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

void TDeviceScanRun::QueueLine(bool replace, const QString& line) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  // With "A" pending, replacing it by "B" and then "C" leaves one added line "C". A replace entry
  // is stored only in an empty list, so it can only stand first and means a line already handed
  // over.
  if (replace && !pending_.Lines.isEmpty())
    pending_.Lines.last().second = line;  // the line it replaces has not been shown yet
  else
    pending_.Lines.append({replace, line});
  PostFlushLocked();
}

void TDeviceScanRun::QueueTree(const QString& setupText) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  pending_.Tree = setupText;
  pending_.TreeChanged = true;
  PostFlushLocked();
}

void TDeviceScanRun::QueueProgress(int done, int total) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  pending_.Done = done;
  pending_.Total = total;
  pending_.ProgressChanged = true;
  PostFlushLocked();
}

void TDeviceScanRun::PostFlushLocked() {
  if (pending_.Posted) return;
  pending_.Posted = true;
  Post([this] { Flush(); });
}

// Runs on the window's thread, and only while this run exists: the run waits for its thread, and the
// thread posts its last flush before it ends, inside the Finished call.
void TDeviceScanRun::Flush() {
  TPending taken;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    taken = std::move(pending_);
    // Moving leaves the flags and numbers as they were; without this reset Posted would stay true
    // and no later flush would be posted.
    pending_ = TPending();
  }
  // Runs of added lines go to the memo in one call: one layout of the memo instead of one per line.
  QStringList run;
  const auto addRun = [&] {
    if (!run.isEmpty()) output_.AddLine(run.join(QLatin1Char('\n')));
    run.clear();
  };
  // The entries (replace, "B"), (add, "C"), (add, "D") become ReplaceLastLine("B") and one
  // AddLine("C\nD").
  for (const auto& [replace, line] : taken.Lines) {
    if (!replace) {
      run.append(line);
      continue;
    }
    addRun();
    output_.ReplaceLastLine(line);
  }
  addRun();
  if (taken.TreeChanged) output_.TreeChanged(taken.Tree);
  if (taken.ProgressChanged) output_.Progress(taken.Done, taken.Total);
}

// Events keep running while waiting because the worker may itself be waiting for a box on this
// thread; a plain join would then block both.
void TDeviceScanRun::Wait() {
  while (thread_.joinable() && !ended_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (thread_.joinable()) thread_.join();
}

void TDeviceScanRun::Cancel() { RaiseCancel(cancel_); }

void TDeviceScanRun::StartSearch(int lastAddress, const QString& lastLogLine) {
  Start([lastAddress](TDeviceScan& scan) { return scan.Search(lastAddress); }, QString(), lastLogLine);
}

void TDeviceScanRun::StartValidation(const QString& setupText, const QString& lastLogLine) {
  Start([](TDeviceScan& scan) { return scan.Validate(); }, setupText, lastLogLine);
}

void TDeviceScanRun::Start(std::function<TScanResult(TDeviceScan&)> body, const QString& setupText,
                           const QString& lastLogLine) {
  // A thread that has ended stays joinable until Wait joins it, so a second start before that does
  // nothing.
  if (thread_.joinable()) return;
  driver_ = mfia_ ? mfia_(host_, &cancel_) : std::make_unique<TMfiaDriver>(host_, context_.data(), &cancel_);
  thread_ = std::thread([this, body = std::move(body), setupText, lastLogLine] {
    TScanResult result = TScanResult::Failed;
    QString tree;
    TMainThreadHost host(host_, context_.data(), &cancel_);
    TQueuedMemo memo(*this, lastLogLine);
    TQueuedView view(*this, host);
    try {
      TSearchEnvironment env;
      env.Serial.Clock = &clock_;
      env.Serial.Abort = &cancel_;
      env.Notifier = &view;
      TDeviceScan* progress = nullptr;
      // The helpers are built before the scan they report to, so steps counted before the scan
      // exists are ignored.
      env.Progress = [&progress] {
        if (progress) progress->StepDone();
      };
      std::unique_ptr<TSearchHelpers> helpers = helpers_ ? helpers_(env) : std::make_unique<TSearchHelpers>(env);
      TDeviceScan scan(*helpers, memo, view, driver_.get(), &cancel_);
      progress = &scan;
      const TSearchEnvironment& used = helpers->Environment();
      scan.PortMapFile = used.PortMap ? used.PortMap->FileName() : SerialPortMap().FileName();
      if (!setupText.isEmpty()) ReadDeviceSetupText(setupText, scan.Tree);
      result = body(scan);
      tree = DeviceSetupText(scan.Tree);
    } catch (const std::exception& e) {
      memo.AddLine("Device scan failed: " + QString::fromLocal8Bit(e.what()));
    } catch (...) {
      memo.AddLine("Device scan failed");
    }
    // A cancel turns a failure into Cancelled, but a scan that completed before noticing the
    // cancel keeps its result.
    if (cancel_.load() && result != TScanResult::Completed) result = TScanResult::Cancelled;
    Post([this, result, tree] {
      Flush();
      output_.Finished(result, tree);
    });
    // Set after the post, so whoever sees it true knows that the Finished call has already been
    // handed over.
    ended_ = true;
  });
}

}  // namespace tyrne
