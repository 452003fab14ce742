#pragma once
// Runs a device search or validation on a worker thread. Its log lines, tree changes and progress reach
// the window by queued calls: what the worker sends while one call is pending joins it (log lines in
// order, the latest tree and progress), so a fast scan never floods the window's event queue; its boxes and the MFIA driver's are shown on the window's thread
// while the worker waits. Cancel stops it at its next step; the destructor cancels and waits.
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <QStringList>
#include <memory>
#include <mutex>
#include <thread>

#include "core/devices/DeviceScan.h"

class QObject;

namespace tyrne {

class IClock;
class IHost;
class TSearchHelpers;
struct TSearchEnvironment;

class TDeviceScanRun {
 public:
  // The window's side; each is called on the context's thread.
  struct TOutput {
    std::function<void(const QString& line)> AddLine;
    std::function<void(const QString& line)> ReplaceLastLine;
    std::function<void(const QString& setupText)> TreeChanged;
    std::function<void(int done, int total)> Progress;
    // The scan ended; the text is its tree's device configuration text.
    std::function<void(TScanResult result, const QString& setupText)> Finished;
  };
  using THelpersFactory = std::function<std::unique_ptr<TSearchHelpers>(const TSearchEnvironment&)>;
  using TMfiaFactory = std::function<std::unique_ptr<IMfiaDriverSeam>(IHost& host, const std::atomic<bool>* cancel)>;

  // Call on the context's thread. Empty factories give the machine's ports and the program's MFIA driver.
  // Every wait of the scan goes through `clock`.
  TDeviceScanRun(IHost& host, IClock& clock, QObject* context, TOutput output, THelpersFactory helpers = {},
                 TMfiaFactory mfia = {});
  ~TDeviceScanRun();
  TDeviceScanRun(const TDeviceScanRun&) = delete;
  TDeviceScanRun& operator=(const TDeviceScanRun&) = delete;

  // The memo's last line, for a scan that replaces it.
  void StartSearch(int lastAddress, const QString& lastLogLine);
  void StartValidation(const QString& setupText, const QString& lastLogLine);
  void Cancel();
  bool Cancelled() const { return cancel_.load(); }
  bool Running() const { return thread_.joinable() && !ended_.load(); }
  // Keeps the window's events going until the worker has ended.
  void Wait();

 private:
  class TQueuedMemo;
  class TQueuedView;
  void Start(std::function<TScanResult(TDeviceScan&)> body, const QString& setupText, const QString& lastLogLine);
  void Post(std::function<void()> f) const;
  // Worker side: queue for the next flush.
  void QueueLine(bool replace, const QString& line);
  void QueueTree(const QString& setupText);
  void QueueProgress(int done, int total);
  void PostFlushLocked();
  // Window side: hands over everything queued.
  void Flush();

  struct TPending {
    QList<QPair<bool, QString>> Lines;  // replace, line
    QString Tree;
    bool TreeChanged = false;
    int Done = 0, Total = 0;
    bool ProgressChanged = false;
    bool Posted = false;
  };
  std::mutex pendingMutex_;
  TPending pending_;

  IHost& host_;
  IClock& clock_;
  QPointer<QObject> context_;
  TOutput output_;
  THelpersFactory helpers_;
  TMfiaFactory mfia_;
  std::unique_ptr<IMfiaDriverSeam> driver_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

}  // namespace tyrne
