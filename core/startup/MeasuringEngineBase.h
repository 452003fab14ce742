#pragma once
// What the main window and the start-up need of the measuring thread (the engine itself implements it).
#include <cstdint>

namespace tyrne {

class TMeasuringEngineBase {
 public:
  virtual ~TMeasuringEngineBase() = default;  // waits for the thread to end; only called once Finished()
  // True once the pass has ended (the last step of the thread).
  virtual bool Finished() const = 0;
  // Asks the thread to stop waiting and end its pass early (honoured where the pass checks it).
  virtual void Terminate() = 0;
  // Waits up to `ms` for the thread to end; true when it has.
  virtual bool WaitFor(std::int64_t ms) = 0;
};

}  // namespace tyrne
