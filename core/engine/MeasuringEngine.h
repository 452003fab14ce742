#pragma once
// The measuring thread: one pass over copies of the due nodes. The run control fills it with copies and
// starts it; the thread measures the copies in order through the registered routines and hands every
// visible change to the main thread while it waits (status line, live sweep points, the write-back of
// the results, the log lines). It never touches a widget, a measurement or an origin node itself.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "base/TimeStampStringList.h"
#include "core/engine/MeasureRoutines.h"
#include "core/model/MeasurementResult.h"
#include "core/startup/MeasuringEngineBase.h"
#include "platform/serial/SerialDevice.h"

class QThread;

namespace tyrne {

class IClock;
class IHost;
class TComponent;
class TComponentObjectList;
class TMainThreadInvoker;
class TMeasureRoutines;
class TMeasurement;
class TMeasurementNode;
class TZHInst;

// What the engine reaches of the rest of the program. Host, measurements and the series updates are used
// on the main thread only.
struct TEngineEnvironment {
  IClock* Clock = nullptr;  // nullptr: the system clock
  IHost* Host = nullptr;    // status line, log memo, the manual switching message
  // The open measurements. A copy whose measurement has left this list (or was freed) is not written back.
  TComponentObjectList* Measurements = nullptr;
  const TMeasureRoutines* Routines = nullptr;  // nullptr: no routines (every copy gets a missing point)
  std::function<void(TMeasurement&)> UpdateSeries;        // once per measurement at the end of a pass
  std::function<void(TMeasurement&)> UpdateSeriesSweeps;  // after each live sweep point
  bool Threaded = true;  // false: Start runs the pass on the calling thread
};

enum class TSwitchPhase { Before, After };

class TMeasuringEngine : public TMeasuringEngineBase {
 public:
  static constexpr std::size_t kStackSize = 16u * 1024u * 1024u;

  // Made on the main thread: the hand-offs go to the thread that made the engine.
  explicit TMeasuringEngine(const TEngineEnvironment& environment);
  // Asks a running pass to stop, waits for the thread and frees the copies.
  ~TMeasuringEngine() override;
  TMeasuringEngine(const TMeasuringEngine&) = delete;
  TMeasuringEngine& operator=(const TMeasuringEngine&) = delete;

  // Filled before Start (main thread). The copy takes the origin's published properties but no data, the
  // measurement's caption, name and time-outs, and the origin's name, with "_2", "_3" ... appended when a
  // copy of another measurement already has it.
  TMeasurementNode* AddCopy(TMeasurementNode& origin, TMeasurement& measurement);
  TComponentObjectList* Nodes() const { return nodes_; }  // "EngineNodeList", owner of the copies
  int CopyCount() const { return int(copies_.size()); }
  TMeasurementNode* Copy(int index) const { return copies_[std::size_t(index)].node; }

  // Runs the pass on a new thread with a 16 MiB stack (or on the calling thread when not Threaded).
  void Start();
  // One pass on the calling thread; ends with Finished() set whatever happened.
  void Execute();
  bool Finished() const override { return finished_.load(); }
  // The close request: every wait of the pass ends early, the copies not yet measured are skipped.
  void Terminate() override;
  // Waits up to ms for the thread to end (true at once when none was started or it has ended).
  bool WaitFor(std::int64_t ms) override;

  // For the routines, on the measuring thread.
  // The MFIA driver of the pass: the program's ZHInstrument as Start found it, held until the engine is
  // freed, so closing the main window cannot free it under a running pass. nullptr when there was none.
  TZHInst* MfiaDriver() const { return mfiaDriver_.get(); }
  TimeStamp_TStringList& Feedback() { return feedback_; }
  const TEngineEnvironment& Environment() const { return env_; }
  IClock& Clock() const { return *clock_; }
  TDateTime Now() const;
  TDateTime StartTime() const { return startTime_; }
  // Also notes the clock's monotonic tick: the waits measure from it, so a change of the local time
  // (daylight saving, a clock set by hand) neither stretches nor cuts them.
  void SetStartTime(TDateTime time);
  std::int64_t MsSinceStart() const;
  bool CloseRequested() const { return closeRequest_.load(); }
  const std::atomic<bool>& CloseRequest() const { return closeRequest_; }
  // Sleeps on the clock; false when the close request cut it short.
  bool Sleep(std::int64_t ms);
  // The running sweep is to stop: its origin was deactivated or removed, or the close request is set.
  bool SweepAborted() const { return abort_.load() || closeRequest_.load(); }
  // The text appended to the status line (sweep frequency, wait progress).
  void SetSweepText(const QString& text) { sweepText_ = text; }
  QString StatusLine() const { return statusText_ + sweepText_; }

  // Hand-offs, each run on the main thread while the measuring thread waits.
  void ShowEngineStatus();
  // Adds the point to the copy's origin, rebuilds its measurement's sweep series and sets its
  // LastMeasured; sets the sweep abort when the origin is no longer active. Dropped, with the sweep
  // abort, when the measurement was closed or the origin node removed.
  void AddLivePoint(TMeasurementNode& copy, const TMeasurementResult& point);
  void FlushFeedback();
  // Any other exchange that must run on the main thread (an exception of fn reaches the caller).
  void RunOnMainThread(const std::function<void()>& fn);
  // The manual cable-switching message; waits until the user has closed it. False, with a log line, when
  // the close request ended the wait (or came before it) or the message could not be shown.
  bool ManualSwitchingPause(TMeasurementNode& copy, TSwitchPhase phase);

  // The message text of the manual switching pause.
  static QString ManualSwitchingText(const QString& measurementCaption, const QString& nodeCaption,
                                     TSwitchPhase phase);

 private:
  struct TCopy {
    TMeasurementNode* node = nullptr;
    QPointer<TMeasurementNode> origin;
    QPointer<TMeasurement> measurement;
    bool started = false;  // the pass came to it (a close request ends a pass before its later copies)
  };

  void Measure(TMeasurementNode& copy);
  void RunRoutine(TMeasureKind kind, TMeasurementNode& copy);
  void FinishPass();
  const TCopy* FindCopy(const TMeasurementNode& copy) const;
  bool IsOpen(const TMeasurement* measurement) const;
  TMeasurementNode* OriginOf(const TCopy& record) const;  // nullptr when removed from its measurement
  // The origin's name, or the first free of name_2, name_3, ... among the copies' names.
  QString UniqueCopyName(const QString& name);

  TEngineEnvironment env_;
  IClock* clock_;
  TMainThreadInvoker* invoker_ = nullptr;
  TComponentObjectList* nodes_ = nullptr;
  std::vector<TCopy> copies_;
  QSet<QString> copyNames_;               // upper-cased names of the copies
  QHash<QString, int> nextCopyNumber_;    // per upper-cased origin name: the number to try first
  TimeStamp_TStringList feedback_;
  TDateTime startTime_ = 0;
  std::int64_t startTick_ = 0;
  std::atomic<bool> finished_{false};
  std::atomic<bool> abort_{false};
  std::atomic<bool> closeRequest_{false};
  std::atomic<bool> destroying_{false};
  QString statusText_;
  QString sweepText_;
  std::unique_ptr<QThread> thread_;
  std::shared_ptr<TZHInst> mfiaDriver_;
};

}  // namespace tyrne
