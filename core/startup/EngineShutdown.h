#pragma once
// The end of the measuring thread when the main window closes.
#include <cstdint>
#include <functional>

namespace tyrne {

class IClock;

// How long closing waits for a pass to end before it gives up on the thread.
inline constexpr std::int64_t kEngineCloseWaitMs = 60000;

// Waits until ActiveEngine is gone or finished: asks it to terminate, then polls every 100 ms on the clock
// and calls processEvents in between (the thread's hand-offs to the main thread and the run-control timer,
// which may free the engine, run there). Gives up after limitMs. True when no engine is left running.
bool WaitForActiveEngine(IClock& clock, const std::function<void()>& processEvents,
                         std::int64_t limitMs = kEngineCloseWaitMs);

// Waits until ActiveEngine is gone or finished, without asking it to terminate: polls every 100 ms on the
// clock and calls processEvents in between. For the window's own use of the instruments, with the
// run-control timer off so that no new pass starts. With `keepWaiting` given, the wait ends early once it
// answers false after a poll. True when no pass runs any more.
bool WaitForPassEnd(IClock& clock, const std::function<void()>& processEvents,
                    const std::function<bool()>& keepWaiting = {});

// Frees ActiveEngine when its thread has ended and clears it. A thread that is still running is not freed
// (that would pull its objects from under it); it is left to end with the process. True when freed or none.
bool FreeActiveEngine();

// Drops the program's reference to ZHInstrument; the driver is freed once no pass holds it either.
void FreeZHInstrument();

}  // namespace tyrne
