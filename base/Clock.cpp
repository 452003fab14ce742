#include "base/Clock.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tyrne {
namespace {
class TSystemClock : public IClock {
 public:
  TDateTime Now() const override { return DateTimeFromQDateTime(QDateTime::currentDateTime()); }
  std::int64_t TickMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Sleep(std::int64_t ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  // The slices keep to one deadline: each wake-up comes a little late, and sleeping the next slice in
  // full would add those delays up (about a millisecond per second of waiting on a busy machine).
  bool SleepInterruptibly(std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs) override {
    using namespace std::chrono;
    sliceMs = std::max<std::int64_t>(sliceMs, 1);
    const auto end = steady_clock::now() + milliseconds(std::max<std::int64_t>(ms, 0));
    for (;;) {
      if (cancel && cancel->load()) return false;
      const auto now = steady_clock::now();
      if (now >= end) return true;
      std::this_thread::sleep_until(std::min(now + milliseconds(sliceMs), end));
    }
  }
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

bool InterruptibleSleep(IClock& clock, std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs) {
  return clock.SleepInterruptibly(ms, cancel, std::max<std::int64_t>(sliceMs, 1));
}

}  // namespace tyrne
