#include "app/DeviceScanRun.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "app/MainThreadHost.h"
#include "app/MfiaDriver.h"
#include "core/base/Logging.h"
#include "core/devices/DeviceSetupFile.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/Notifier.h"
#include "instruments/search/SearchHelpers.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {

// The memo on the window's side; the last line is the one this scan wrote.
class TDeviceScanRun::TQueuedMemo : public ILineSink {
 public:
  TQueuedMemo(const TDeviceScanRun& run, const QString& last) : run_(run), last_(last) {}
  void AddLine(const QString& line) override {
    last_ = line;
    run_.Post([f = run_.output_.AddLine, line] { f(line); });
  }
  void ReplaceLastLine(const QString& line) override {
    last_ = line;
    run_.Post([f = run_.output_.ReplaceLastLine, line] { f(line); });
  }
  QString LastLine() const override { return last_; }

 private:
  const TDeviceScanRun& run_;
  QString last_;
};

class TDeviceScanRun::TQueuedView : public IDeviceScanView, public INotifier {
 public:
  TQueuedView(const TDeviceScanRun& run, IHost& host) : run_(run), host_(host) {}
  void TreeChanged(const QString& setupText) override {
    run_.Post([f = run_.output_.TreeChanged, setupText] { f(setupText); });
  }
  void Progress(int done, int total) override {
    run_.Post([f = run_.output_.Progress, done, total] { f(done, total); });
  }
  void MainFormLog(const QString& line) override { LogMainForm().Send(line); }
  void Notify(const QString& text) override { host_.ShowMessage(text); }

 private:
  const TDeviceScanRun& run_;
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
  if (QObject* context = context_.data()) QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

void TDeviceScanRun::Wait() {
  while (thread_.joinable() && !ended_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (thread_.joinable()) thread_.join();
}

void TDeviceScanRun::StartSearch(int lastAddress, const QString& lastLogLine) {
  Start([lastAddress](TDeviceScan& scan) { return scan.Search(lastAddress); }, QString(), lastLogLine);
}

void TDeviceScanRun::StartValidation(const QString& setupText, const QString& lastLogLine) {
  Start([](TDeviceScan& scan) { return scan.Validate(); }, setupText, lastLogLine);
}

void TDeviceScanRun::Start(std::function<TScanResult(TDeviceScan&)> body, const QString& setupText,
                           const QString& lastLogLine) {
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
      std::unique_ptr<TSearchHelpers> helpers = helpers_ ? helpers_(env) : std::make_unique<TSearchHelpers>(env);
      TDeviceScan scan(*helpers, memo, view, driver_.get(), &cancel_);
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
    if (cancel_.load() && result != TScanResult::Completed) result = TScanResult::Cancelled;
    Post([f = output_.Finished, result, tree] { f(result, tree); });
    ended_ = true;
  });
}

}  // namespace tyrne
