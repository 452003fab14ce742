#pragma once
// The injectable clock and sleeper. Every wait, pause, time-out and time stamp of the program goes through
// an IClock, so tests run in virtual time. Waits are interruptible through a cancel flag.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/DateTime.h"

namespace tyrne {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual TDateTime Now() const = 0;        // local date-time
  virtual std::int64_t TickMs() const = 0;  // monotonic milliseconds
  virtual void Sleep(std::int64_t ms) = 0;  // blocks (a virtual clock advances instead)
  // Waits ms in slices of at most sliceMs; false as soon as `cancel` is (or becomes) set. The default
  // sleeps the slices one after the other.
  virtual bool SleepInterruptibly(std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs);
};

// The real clock of the machine.
IClock& SystemClock();

// A clock that moves only when told to, or when someone sleeps on it. Thread-safe.
class TVirtualClock : public IClock {
 public:
  explicit TVirtualClock(TDateTime start = 45000.0);
  TDateTime Now() const override;
  std::int64_t TickMs() const override;
  void Sleep(std::int64_t ms) override;  // advances the clock by ms
  void Advance(std::int64_t ms);
  void SetNow(TDateTime now);
  std::int64_t TotalSleptMs() const;

 private:
  mutable std::mutex mutex_;
  TDateTime now_;
  std::int64_t tick_ = 0;
  std::int64_t slept_ = 0;
};

// Waits ms on the clock in slices of at most sliceMs, returning false as soon as `cancel` is set. On the
// system clock a flag raised with RaiseCancel ends the wait at once and one set directly is seen within
// kSystemLookMs; the wait wakes only for those looks. Every flag of the program is raised with RaiseCancel;
// the look is a safety net for a flag set directly.
bool InterruptibleSleep(IClock& clock, std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs = 20);
inline constexpr std::int64_t kSystemLookMs = 1000;

// Sets the flag and wakes the interruptible waits on the system clock, so that the one watching it ends.
void RaiseCancel(std::atomic<bool>& flag);

}  // namespace tyrne
