#pragma once
// The Win32 read time-out rules, written once for every device: a device exposes its input queue through
// ISerialInputQueue and ReadWithTimeouts does the waiting.
#include <cstddef>
#include <cstdint>

#include "platform/serial/SerialDevice.h"

namespace tyrne {

class ISerialInputQueue {
 public:
  virtual ~ISerialInputQueue() = default;
  // The device's own monotonic time in microseconds.
  virtual std::int64_t NowUs() = 0;
  // Takes what is queued now, at most `max` bytes, without waiting: the count taken, -1 on failure.
  virtual std::int64_t Take(char* buffer, std::size_t max) = 0;
  // Waits at most timeoutUs for input: 1 when some is queued, 0 after the time, -1 on failure or hang-up.
  virtual int WaitReadable(std::int64_t timeoutUs) = 0;
  // When (NowUs) the newest byte taken so far arrived, as well as the device knows it.
  virtual std::int64_t LastArrivalUs() = 0;
};

// Reads up to `max` bytes by the read time-outs of `timeouts`: returns when the buffer is full, when the
// total time passed, or when the interval passed since the newest byte arrived. Without any time-out set
// it takes what is queued and returns at once. The count read, -1 when the queue failed before any byte.
std::int64_t ReadWithTimeouts(ISerialInputQueue& queue, char* buffer, std::size_t max,
                              const TSerialTimeouts& timeouts);

// The total time a write of `size` bytes may take (multiplier x size + constant); -1 when no limit is set.
std::int64_t WriteBudgetMs(const TSerialTimeouts& timeouts, std::size_t size);

}  // namespace tyrne
