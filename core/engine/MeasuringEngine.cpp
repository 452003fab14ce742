#include "core/engine/MeasuringEngine.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>

#include "base/Clock.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/PropertyCopy.h"
#include "core/engine/ExceptionText.h"
#include "core/engine/MainThreadInvoker.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace {

constexpr std::int64_t kEndOfPassSleepMs = 50;
constexpr auto kPauseSlice = std::chrono::milliseconds(50);
constexpr std::int64_t kJoinSliceMs = 20;

// The parsed instrument text (undefined for nodes without an instrument: action nodes, "TI" nodes), or an
// undefined device and in `error` why the text cannot be parsed.
TDevice DeviceOf(const TMeasurementNode& node, QString* error = nullptr) {
  try {
    return node.InstrumentData();
  } catch (...) {
    if (error) *error = ExceptionText(std::current_exception());
    return TDevice{};
  }
}

// Set by the main thread when the user has closed the manual switching message.
struct TPauseState {
  std::mutex mutex;
  std::condition_variable closed;
  bool done = false;
  std::atomic<bool> abandoned{false};  // the measuring thread no longer waits: do not show the message
  QString error;                       // why the message could not be shown (written before Done)
  void Done() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    closed.notify_all();
  }
  bool WaitSlice() {
    std::unique_lock<std::mutex> lock(mutex);
    return closed.wait_for(lock, kPauseSlice, [this] { return done; });
  }
};

}  // namespace

TMeasuringEngine::TMeasuringEngine(const TEngineEnvironment& environment)
    : env_(environment),
      clock_(environment.Clock ? environment.Clock : &SystemClock()),
      invoker_(new TMainThreadInvoker),
      feedback_(clock_) {
  nodes_ = new TComponentObjectList(nullptr);
  nodes_->SetName("EngineNodeList");
  nodes_->SetListType("TMeasurementNode");
  SetStartTime(clock_->Now());
}

TMeasuringEngine::~TMeasuringEngine() {
  destroying_ = true;
  RaiseCancel(closeRequest_);
  if (thread_) {
    // A hand-off the thread is blocked in returns at once (destroying_), so the join cannot hang on it.
    while (!thread_->wait(QDeadlineTimer(kJoinSliceMs))) invoker_->DeliverQueued();
    thread_.reset();
  }
  copies_.clear();
  delete nodes_;  // frees every copy
  feedback_.Clear();
  delete invoker_;
}

TDateTime TMeasuringEngine::Now() const { return clock_->Now(); }

void TMeasuringEngine::SetStartTime(TDateTime time) {
  startTime_ = time;
  startTick_ = clock_->TickMs();
}

std::int64_t TMeasuringEngine::MsSinceStart() const { return clock_->TickMs() - startTick_; }

QString TMeasuringEngine::UniqueCopyName(const QString& name) {
  if (name.isEmpty()) return name;
  // Component names compare without regard to case.
  const QString key = name.toUpper();
  if (!copyNames_.contains(key)) {
    copyNames_.insert(key);
    return name;
  }
  // Numbered from where the last copy of this name stopped, so each copy costs one probe as a rule.
  int& next = nextCopyNumber_[key];
  for (next = std::max(next, 2);; ++next) {
    const QString candidate = name + "_" + QString::number(next);
    const QString candidateKey = candidate.toUpper();
    if (!copyNames_.contains(candidateKey)) {
      copyNames_.insert(candidateKey);
      ++next;
      return candidate;
    }
  }
}

TMeasurementNode* TMeasuringEngine::AddCopy(TMeasurementNode& origin, TMeasurement& measurement) {
  auto* copy = new TMeasurementNode(nodes_);
  try {
    CopyPublishedProperties(&origin, copy);
    copy->MeasurementCaption = measurement.Caption;
    copy->MeasurementName = measurement.Name();
    copy->ImpTimeout = measurement.ImpTimeout;
    copy->MultiTimeout = measurement.MultiTimeout;
    copy->SetName(UniqueCopyName(origin.Name()));
    copy->SetOrigin(&origin);
  } catch (...) {
    delete copy;
    throw;
  }
  copies_.push_back(TCopy{copy, &origin, &measurement});
  return copy;
}

void TMeasuringEngine::Start() {
  mfiaDriver_ = ZHInstrument;
  if (!env_.Threaded) {
    Execute();
    return;
  }
  if (thread_) return;
  thread_.reset(QThread::create([this] {
    try {
      Execute();
    } catch (...) {
      finished_ = true;  // Execute catches everything; this is the last guard of the thread
    }
  }));
  thread_->setObjectName("Measuring thread");
  thread_->setStackSize(uint(kStackSize));
  thread_->start();
}

void TMeasuringEngine::Terminate() { RaiseCancel(closeRequest_); }

bool TMeasuringEngine::WaitFor(std::int64_t ms) {
  if (!thread_) return true;
  return thread_->wait(QDeadlineTimer(ms < 0 ? 0 : ms));
}

bool TMeasuringEngine::Sleep(std::int64_t ms) { return InterruptibleSleep(*clock_, ms, &closeRequest_); }

void TMeasuringEngine::Execute() {
  // The pass must always end with the finished flag: the run control frees the engine only then.
  struct TFinish {
    std::atomic<bool>& flag;
    ~TFinish() { flag = true; }
  } finish{finished_};

  const int count = CopyCount();
  for (int i = 0; i < count; ++i) {
    TMeasurementNode& copy = *copies_[std::size_t(i)].node;
    if (CloseRequested()) {
      feedback_.Add("Close requested: " + QString::number(count - i) + " node(s) of the pass not measured");
      break;
    }
    copies_[std::size_t(i)].started = true;
    try {
      sweepText_.clear();
      abort_ = false;  // a sweep abort belongs to the copy whose origin was deactivated
      statusText_ = "Instrument:" + DeviceOf(copy).IDString + " *** " + "Measurement:" + copy.MeasurementCaption +
                    " *** " + "Node:" + copy.Caption + " (ID: $" + copy.Name() + ") *** " + "Type:" +
                    copy.NodeType + " *** " + "Nodecount:" + QString::number(i + 1) + "/" + QString::number(count);
      ShowEngineStatus();
      Measure(copy);
    } catch (...) {
      const QString line = "Measuring node " + copy.Caption + " (ID: $" + copy.Name() +
                           ") failed: " + ExceptionText(std::current_exception());
      feedback_.Add(line);
      LogEngine().Send(line);
    }
  }
  try {
    FinishPass();
  } catch (...) {
    LogEngine().Send("Writing the results of the pass failed: " + ExceptionText(std::current_exception()));
  }
  try {
    FlushFeedback();
  } catch (...) {
    LogEngine().Send("Moving the log lines of the pass failed: " + ExceptionText(std::current_exception()));
  }
  Sleep(kEndOfPassSleepMs);
}

void TMeasuringEngine::Measure(TMeasurementNode& copy) {
  LogEngine().EnterMethod("Measure");
  QString textError;
  const TDevice device = DeviceOf(copy, &textError);
  if (!textError.isEmpty()) feedback_.Add("Instrument text cannot be read: " + textError);
  switch (device.InterfaceType) {
    case TDeviceInterfaceType::ditAPIZ:
      feedback_.Add("Instrument InterfaceType ZAPI");
      feedback_.Add("ZNodePath: " + device.ZNodePath);
      break;
    case TDeviceInterfaceType::ditLAN: feedback_.Add("Instrument InterfaceType LAN"); break;
    case TDeviceInterfaceType::ditGPIB: feedback_.Add("Instrument InterfaceType GPIB"); break;
    default: feedback_.Add("Instrument InterfaceType Undefined"); break;
  }
  feedback_.Add("");
  feedback_.Add("** ** ** ** ** ** ** **");
  feedback_.Add("Measuring loop started");
  feedback_.Add("**Node caption : " + copy.Caption);
  feedback_.Add("**Node ID      : " + copy.Name());
  feedback_.Add("**Node type    : " + copy.NodeType);
  feedback_.Add("**Instrument   : " + copy.Instrument);

  const TMeasureKind kind = MeasureKindOf(copy.NodeType, copy.AUType);
  if (kind == TMeasureKind::ET) {
    LogEngine().Send("ET node start");
    RunRoutine(kind, copy);
    LogEngine().Send("ET node end");
    feedback_.Add("Measuring loop ET done");
    feedback_.Add("");
    return;
  }
  RunRoutine(kind, copy);
}

void TMeasuringEngine::RunRoutine(TMeasureKind kind, TMeasurementNode& copy) {
  const TMeasureRoutine* routine = env_.Routines ? env_.Routines->Find(kind) : nullptr;
  if (routine) {
    (*routine)(*this, copy);
    return;
  }
  // No routine for the kind (an action type without action, or instrument work not available): one
  // point of missing values, so the node keeps its point per pass.
  copy.AddData(Now(), kNaN, kNaN, kNaN);
  if (kind == TMeasureKind::AUOther)
    feedback_.Add("Action type '" + copy.AUType + "' has no action: point of missing values stored");
  else
    feedback_.Add("No measuring routine for " + MeasureKindName(kind) + " nodes: point of missing values stored");
  if (kind == TMeasureKind::InstrumentPath) LogEngine().ExitMethod("Measure");
}

void TMeasuringEngine::RunOnMainThread(const std::function<void()>& fn) { invoker_->Invoke(fn); }

void TMeasuringEngine::ShowEngineStatus() {
  const QString text = StatusLine();
  invoker_->Invoke([this, &text] {
    if (destroying_ || !env_.Host) return;
    env_.Host->SetStatusText(text);
  });
}

const TMeasuringEngine::TCopy* TMeasuringEngine::FindCopy(const TMeasurementNode& copy) const {
  for (const TCopy& record : copies_)
    if (record.node == &copy) return &record;
  return nullptr;
}

bool TMeasuringEngine::IsOpen(const TMeasurement* measurement) const {
  if (measurement == nullptr) return false;
  return env_.Measurements == nullptr || measurement->Owner() == env_.Measurements;
}

TMeasurementNode* TMeasuringEngine::OriginOf(const TCopy& record) const {
  TMeasurementNode* origin = record.origin.data();
  TMeasurement* measurement = record.measurement.data();
  if (origin == nullptr || measurement == nullptr) return nullptr;
  if (origin->Owner() != measurement->Nodes()) return nullptr;
  return origin;
}

void TMeasuringEngine::AddLivePoint(TMeasurementNode& copy, const TMeasurementResult& point) {
  invoker_->Invoke([this, &copy, &point] {
    if (destroying_) return;
    const TCopy* record = FindCopy(copy);
    if (record == nullptr) return;
    if (!IsOpen(record->measurement.data())) {
      abort_ = true;  // closed: the point is dropped and nothing is left to sweep for
      return;
    }
    try {
      TMeasurement& measurement = *record->measurement;
      TMeasurementNode* origin = OriginOf(*record);
      if (origin == nullptr) {
        abort_ = true;  // the node was removed: nothing left to sweep for
        return;
      }
      origin->AddData(point);
      if (env_.UpdateSeriesSweeps) env_.UpdateSeriesSweeps(measurement);
      measurement.LastMeasured = point.Time;
      if (!origin->Active) abort_ = true;
    } catch (...) {
      // a failing series update must not end the sweep's hand-offs
    }
  });
}

void TMeasuringEngine::FinishPass() {
  invoker_->Invoke([this] {
    if (destroying_) return;
    std::vector<TMeasurement*> touched;
    for (const TCopy& record : copies_) {
      TMeasurement* measurement = record.measurement.data();
      if (!IsOpen(measurement)) continue;  // closed during the pass: nothing is written back
      if (std::find(touched.begin(), touched.end(), measurement) == touched.end()) touched.push_back(measurement);
      TMeasurementNode* origin = OriginOf(record);
      if (origin == nullptr) continue;
      const TMeasurementNode& copy = *record.node;
      if (copy.NodeType == u"ET") {
        origin->SegmentLine = copy.SegmentLine;
        origin->SegmentSPPrev = copy.SegmentSPPrev;
        origin->SegmentRRPrev = copy.SegmentRRPrev;
      }
      if (copy.NodeType != u"IS") {
        if (copy.DataCount() == 1) origin->AddData(copy.Data().front());
      } else if (record.started) {
        origin->SweepFinished = true;  // a sweep the close request kept from starting is due again
      }
    }
    // Each measurement once, in the order of their names.
    QStringList names;
    for (const TMeasurement* measurement : touched) names << measurement->Name();
    SortUnique(names);
    const TDateTime now = Now();
    std::vector<TMeasurement*> ordered;
    for (const QString& name : names)
      for (TMeasurement* measurement : touched)
        if (measurement->Name().compare(name, Qt::CaseInsensitive) == 0) {
          ordered.push_back(measurement);
          break;
        }
    for (TMeasurement* measurement : ordered) {
      if (!env_.UpdateSeries) break;
      try {
        env_.UpdateSeries(*measurement);
      } catch (...) {
        LogEngine().Send("Updating the graphs of " + measurement->Caption +
                         " failed: " + ExceptionText(std::current_exception()));
      }
    }
    for (TMeasurement* measurement : ordered) measurement->LastMeasured = now;
    if (env_.Host) env_.Host->SetStatusText(StatusLine());
  });
}

void TMeasuringEngine::FlushFeedback() {
  invoker_->Invoke([this] {
    if (destroying_) return;
    if (env_.Host) {
      for (const QString& line : feedback_.Lines()) {
        try {
          env_.Host->AddLogLine(line);
        } catch (...) {
          // one line that cannot be shown does not cost the others
        }
      }
    }
    feedback_.Clear();
  });
}

QString TMeasuringEngine::ManualSwitchingText(const QString& measurementCaption, const QString& nodeCaption,
                                              TSwitchPhase phase) {
  const QString phaseLine = phase == TSwitchPhase::Before ? "Phase: Before measurement of this node"
                                                          : "Phase: After measurement of this node";
  return "Tyrne 2 is paused for manual cable switching.\r\n\r\nMeasurement: " + measurementCaption +
         " \r\nNode: " + nodeCaption + " \r\n" + phaseLine;
}

bool TMeasuringEngine::ManualSwitchingPause(TMeasurementNode& copy, TSwitchPhase phase) {
  if (phase == TSwitchPhase::After) feedback_.Add("**2st switching stage: Manual switching");
  if (CloseRequested()) {
    feedback_.Add("Manual switching pause skipped: the program is closing");
    return false;
  }
  const QString text = ManualSwitchingText(copy.MeasurementCaption, copy.Caption, phase);
  // A message that cannot be shown is no pause: the caller must not go on as if the user had switched.
  auto notShown = [this](const QString& why) {
    const QString line = "Manual switching message could not be shown: " + why;
    feedback_.Add(line);
    LogEngine().Send(line);
    return false;
  };
  IHost* host = env_.Host;
  if (host == nullptr) return notShown("there is no window to show it");
  if (invoker_->OnOwnThread()) {
    try {
      host->ShowMessage(text);
    } catch (...) {
      return notShown(ExceptionText(std::current_exception()));
    }
    return true;
  }
  // The main thread shows the message; this thread waits for it in slices, so a close request ends the
  // wait even while the message is still open.
  auto state = std::make_shared<TPauseState>();
  invoker_->Post([host, text, state] {
    try {
      if (!state->abandoned) host->ShowMessage(text);
    } catch (...) {
      state->error = ExceptionText(std::current_exception());
    }
    state->Done();
  });
  while (!state->WaitSlice()) {
    if (CloseRequested()) {
      state->abandoned = true;
      feedback_.Add("Manual switching pause ended: the program is closing");
      return false;
    }
  }
  if (!state->error.isEmpty()) return notShown(state->error);
  return true;
}

}  // namespace tyrne
