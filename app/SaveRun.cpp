/*
 * Carries out a list of save steps, either at once in RunHere or on a worker thread begun by
 * Start; both use RunStep. The worker queues each result and posts a call to Deliver, which hands
 * the results on in the object's own thread. Deliver also closes the run once the worker has ended
 * and the queue is empty. mutex_ guards results_ and ended_, while running_, delivering_ and the
 * callbacks belong to the object's thread. steps_ must not be touched while the worker runs.
 */
#include "app/SaveRun.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <exception>

#include "base/Logging.h"
#include "core/model/AutosavePruning.h"
#include "core/model/MeasurementPaths.h"
#include "core/startup/DataFolderLock.h"

namespace tyrne {

QString OtherInstanceFileText(const QString& fileName) {
  return "File " + fileName + " lies in the data folder of another running instance of Tyrne. To avoid conflicts, "
         "save it with different name.";
}

namespace {

// An autosave folder removed while the program runs is made again where its data folder still stands (a
// data folder gone with an unmounted drive is not made again on the disk below it).
void MakeAutosaveFolderAgain(const QString& fileName) {
  const QFileInfo folder(QFileInfo(fileName).absolutePath());
  if (folder.exists()) return;
  // Two levels up: for "/d/Measurements/A/x" the folder is "/d/Measurements/A" and the data folder
  // "/d". mkpath also makes a missing "Measurements".
  const QFileInfo dataFolder(QFileInfo(folder.absolutePath()).absolutePath());  // above "Measurements"
  if (dataFolder.isDir()) QDir().mkpath(folder.absoluteFilePath());
}

}  // namespace

TSaveRun::TSaveRun(QObject* parent) : QObject(parent) {}

TSaveRun::~TSaveRun() {
  // Destroying a joinable std::thread would end the program, and the worker still uses this
  // object's members.
  if (thread_.joinable()) thread_.join();
}

// Exceptions become the step's error text, so a failed step does not keep the later ones from
// running. pruneAutosaves is tested first, then the snapshot; a step with neither writes the list.
TSaveResult TSaveRun::RunStep(const TStep& step, QStringList& written) {
  TSaveResult result;
  result.fileName = step.fileName;
  try {
    if (step.pruneAutosaves) {
      PruneAutosaveFolder(step.fileName, {}, written);
    } else if (step.snapshot) {
      if (step.leaveOtherInstances && InDataFolderOfAnotherInstance(step.fileName)) {
        result.leftToOtherInstance = true;
        result.error = OtherInstanceFileText(step.fileName);
        return result;
      }
      if (step.freeName) {
        MakeAutosaveFolderAgain(step.fileName);
        // The result carries the name really used, which is also the one a later pruning step must
        // keep.
        result.fileName = FreeFileName(step.fileName);
      }
      step.snapshot->Write(result.fileName);
      written << result.fileName;
      result.fingerprint = step.snapshot->Fingerprint();
    } else {
      QStringList paths = step.listPaths;
      if (step.leaveOtherInstances) paths.removeIf([](const QString& path) { return InDataFolderOfAnotherInstance(path); });
      WriteOpenMeasurementsList(step.fileName, paths);
    }
    result.ok = true;
  } catch (const std::exception& e) {
    result.error = QString::fromStdString(e.what());
  } catch (...) {
    result.error = QStringLiteral("Unknown error");
  }
  return result;
}

void TSaveRun::RunHere(const std::vector<TStep>& steps, const TStepDone& done) {
  QStringList written;
  for (size_t i = 0; i < steps.size(); ++i) done(int(i), RunStep(steps[i], written));
}

void TSaveRun::Start(std::vector<TStep> steps, TStepDone done, std::function<void()> finished) {
  // A finished run has already joined its thread in Deliver; assigning to a thread that is still
  // joinable would end the program.
  if (running_) return;
  steps_ = std::move(steps);
  done_ = std::move(done);
  finished_ = std::move(finished);
  running_ = true;
  ended_ = false;
  thread_ = std::thread([this] {
    QStringList written;
    for (size_t i = 0; i < steps_.size(); ++i) {
      if (BeforeStep) BeforeStep(int(i));
      TSaveResult result = RunStep(steps_[i], written);
      // Taken only for the hand-over, after the slow write. The queued call merely posts an event,
      // so Deliver cannot run into this lock from here.
      std::lock_guard<std::mutex> lock(mutex_);
      results_.emplace_back(int(i), std::move(result));
      QMetaObject::invokeMethod(this, &TSaveRun::Deliver, Qt::QueuedConnection);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Set after the last result is in the queue, so an empty queue with ended_ set means that
    // nothing more will come.
    ended_ = true;
    QMetaObject::invokeMethod(this, &TSaveRun::Deliver, Qt::QueuedConnection);
  });
}

void TSaveRun::Wait() {
  if (!running_) return;
  if (thread_.joinable()) {
    bool ended;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended = ended_;
    }
    if (!ended && WaitStarted) WaitStarted();
    // Joined without the mutex, which the worker needs in order to finish.
    thread_.join();
  }
  // Queued calls that arrive after this find running_ false and return. Inside a `done` handler
  // this call returns at once, and the outer delivery hands over the rest.
  Deliver();
}

namespace {

// Nothing raised by the window's side escapes the queued call.
void Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogMainForm().Send(QStringLiteral("Saving in the background: ") + QString::fromStdString(e.what()));
  } catch (...) {
    LogMainForm().Send(QStringLiteral("Saving in the background failed"));
  }
}

}  // namespace

// One result at a time: a handler that opens a box runs a nested event loop, in which the queued calls
// of later results find the delivery busy and leave their results to it.
void TSaveRun::Deliver() {
  if (delivering_ || !running_) return;
  delivering_ = true;
  for (;;) {
    std::pair<int, TSaveResult> next;
    bool ended = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (results_.empty()) {
        ended = ended_;
        // Nothing to hand over yet; the worker's next queued call resumes the delivery.
        if (!ended) break;
      } else {
        next = std::move(results_.front());
        results_.pop_front();
      }
    }
    if (ended) {
      if (thread_.joinable()) thread_.join();
      // The state is reset and finished_ moved to a local first, so that `finished` may call Start
      // again. Clearing steps_ here frees the snapshots on this thread.
      running_ = false;
      steps_.clear();
      std::function<void()> finished = std::move(finished_);
      done_ = nullptr;
      delivering_ = false;
      if (finished) Guarded(finished);
      return;
    }
    // Called without the mutex, so the worker can go on adding results while a handler takes its
    // time.
    if (done_) Guarded([&] { done_(next.first, next.second); });
  }
  delivering_ = false;
}

}  // namespace tyrne
