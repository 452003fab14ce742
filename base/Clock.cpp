#include "base/Clock.h"

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "base/LocalTime.h"

namespace tyrne {
namespace {

std::mutex& CancelMutex() {
  static std::mutex m;
  return m;
}

std::condition_variable& CancelRaised() {
  static std::condition_variable c;
  return c;
}

// The kernel lets a sleeping thread wake up to 50 us after its time (the timer slack), and an exchange
// with an instrument waits many times; a thread that waits on this clock asks for exact wake-ups.
void WakeUpOnTime() {
  thread_local bool asked = false;
  if (asked) return;
  asked = true;
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

class TSystemClock : public IClock {
 public:
  TDateTime Now() const override { return LocalDateTimeNow(); }
  std::int64_t TickMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Sleep(std::int64_t ms) override { SleepInterruptibly(ms, nullptr, 0); }
  // One deadline for the whole wait (waking for each slice would add up the late wake-ups); the wait wakes
  // when RaiseCancel raises a flag, and looks at its own flag every kSystemLookMs for one set directly.
  // A thread that sleeps long on an idle processor is woken some 100 us after its time (the processor's
  // way back from its idle state, or a virtual machine's); woken from a short sleep, some 30 us. So a
  // wait sleeps until kLastStretch before its end, then sleeps the rest.
  bool SleepInterruptibly(std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t) override {
    using namespace std::chrono;
    if (ms <= 0) return !(cancel && cancel->load());
    WakeUpOnTime();
    const auto end = steady_clock::now() + milliseconds(ms);
    const auto stretch = end - kLastStretch;
    if (!cancel) {
      std::this_thread::sleep_until(stretch);
      std::this_thread::sleep_until(end);
      return true;
    }
    std::unique_lock<std::mutex> lock(CancelMutex());
    while (!cancel->load()) {
      const auto now = steady_clock::now();
      if (now >= end) return true;
      CancelRaised().wait_until(lock, std::min(now + milliseconds(kSystemLookMs), now < stretch ? stretch : end));
    }
    return false;
  }

 private:
  static constexpr std::chrono::microseconds kLastStretch{200};
};
}  // namespace

IClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

TVirtualClock::TVirtualClock(TDateTime start) : now_(start) {}

TDateTime TVirtualClock::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

std::int64_t TVirtualClock::TickMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tick_;
}

void TVirtualClock::Sleep(std::int64_t ms) {
  if (ms <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  slept_ += ms;
  tick_ += ms;
  now_ += double(ms) / kMsPerDay;
}

void TVirtualClock::Advance(std::int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  tick_ += ms;
  now_ += double(ms) / kMsPerDay;
}

void TVirtualClock::SetNow(TDateTime now) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = now;
}

std::int64_t TVirtualClock::TotalSleptMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return slept_;
}

bool IClock::SleepInterruptibly(std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs) {
  sliceMs = std::max<std::int64_t>(sliceMs, 1);
  while (ms > 0) {
    if (cancel && cancel->load()) return false;
    const std::int64_t step = std::min(ms, sliceMs);
    Sleep(step);
    ms -= step;
  }
  return !(cancel && cancel->load());
}

void RaiseCancel(std::atomic<bool>& flag) {
  {
    // Set under the waits' lock: a wait that has just looked at the flag is then already waiting.
    std::lock_guard<std::mutex> lock(CancelMutex());
    flag = true;
  }
  CancelRaised().notify_all();
}

bool InterruptibleSleep(IClock& clock, std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs) {
  return clock.SleepInterruptibly(ms, cancel, std::max<std::int64_t>(sliceMs, 1));
}

}  // namespace tyrne
