#pragma once
// Measurement files and the list of open files, written in order (and the autosave folder pruned) from snapshots taken on the window's
// thread: here and now, or on one worker thread whose results reach the window's thread by queued calls,
// one at a time and in order. The worker touches neither widgets nor live measurements; the snapshots are
// freed on the window's thread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/model/MeasurementSnapshot.h"

namespace tyrne {

struct TSaveResult {
  bool ok = false;
  QString error;           // why it failed
  QString fileName;        // the file written or attempted
  QByteArray fingerprint;  // of the snapshot written
  bool leftToOtherInstance = false;  // not written: the file lies in another running instance's data folder
};

// Why a file in the data folder of another running instance is not written (or opened with its location).
QString OtherInstanceFileText(const QString& fileName);

class TSaveRun : public QObject {
  Q_OBJECT
 public:
  struct TStep {
    std::unique_ptr<TMeasurementSnapshot> snapshot;  // a measurement file, or without one the list of open files
    QString fileName;
    bool freeName = false;  // the first free name of fileName ("_2", "_3" ...) at the time of the write
    QStringList listPaths;  // the list's paths, by the list's rewrite rule
    bool pruneAutosaves = false;  // instead: the autosave folder fileName kept within its bounds
    // A file, or a listed path, in the data folder of another running instance is left to it: that instance
    // may have started since the file was opened here, and each would write over the other's data.
    bool leaveOtherInstances = false;
  };
  using TStepDone = std::function<void(int step, const TSaveResult& result)>;

  // Runs the steps here, each result handed to `done` as it comes.
  static void RunHere(const std::vector<TStep>& steps, const TStepDone& done);

  explicit TSaveRun(QObject* parent = nullptr);
  ~TSaveRun() override;  // waits for the worker; results not handed over yet are dropped

  // From Start until `finished` has been called.
  bool Running() const { return running_; }
  // Starts the worker on the steps; `done` for each step, then `finished`, on this object's thread.
  // Nothing happens while Running().
  void Start(std::vector<TStep> steps, TStepDone done, std::function<void()> finished);
  // Blocks until the worker has ended, then hands over what is left. Nothing happens when none runs.
  void Wait();

  // Seams: before each step on the worker; on this thread when Wait is about to block on the worker.
  std::function<void(int step)> BeforeStep;
  std::function<void()> WaitStarted;

 private:
  // `written`: the measurement files written so far in the run, which a pruning keeps.
  static TSaveResult RunStep(const TStep& step, QStringList& written);
  void Deliver();

  std::vector<TStep> steps_;
  TStepDone done_;
  std::function<void()> finished_;
  bool running_ = false;
  bool delivering_ = false;

  std::mutex mutex_;
  std::deque<std::pair<int, TSaveResult>> results_;  // filled by the worker
  bool ended_ = false;                           // the worker has run its last step

  std::thread thread_;
};

}  // namespace tyrne
