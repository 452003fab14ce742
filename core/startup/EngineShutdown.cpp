/*
 * Waits for a measuring pass and frees its engine, all through the global ActiveEngine. The waits
 * read it afresh each round, because processEvents may clear it. FreeActiveEngine does not wait
 * for a running pass, so WaitForActiveEngine has to come first on closing.
 */
#include "core/startup/EngineShutdown.h"

#include "base/Clock.h"
#include "base/Logging.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"

namespace tyrne {
namespace {
constexpr std::int64_t kPollMs = 100;
constexpr std::int64_t kJoinMs = 2000;  // a finished pass still returns from its thread function

bool PassRuns() { return ActiveEngine != nullptr && !ActiveEngine->Finished(); }
}  // namespace

bool WaitForActiveEngine(IClock& clock, const std::function<void()>& processEvents, std::int64_t limitMs) {
  const std::int64_t start = clock.TickMs();
  while (PassRuns()) {
    ActiveEngine->Terminate();
    if (clock.TickMs() - start >= limitMs) {
      LogMainForm().Send("The measuring thread did not finish within " + QString::number(limitMs / 1000) +
                         " s; closing without it");
      return false;
    }
    clock.Sleep(kPollMs);
    if (processEvents) processEvents();
  }
  return true;
}

bool WaitForPassEnd(IClock& clock, const std::function<void()>& processEvents,
                    const std::function<bool()>& keepWaiting) {
  while (PassRuns()) {
    clock.Sleep(kPollMs);
    if (processEvents) processEvents();
    // A pass that ended during this last poll still gives true.
    if (keepWaiting && !keepWaiting()) return !PassRuns();
  }
  return true;
}

bool FreeActiveEngine() {
  if (ActiveEngine == nullptr) return true;
  TMeasuringEngineBase* engine = ActiveEngine;
  ActiveEngine = nullptr;
  // Finished is tested first, so a running pass costs no join wait. If either test fails, the
  // object stays allocated although ActiveEngine is already null.
  if (engine->Finished() && engine->WaitFor(kJoinMs)) {
    delete engine;
    return true;
  }
  LogMainForm().Send("The measuring thread is still running; it ends with the program");
  return false;
}

void FreeZHInstrument() {
  ZHInstrument.reset();
}

}  // namespace tyrne
