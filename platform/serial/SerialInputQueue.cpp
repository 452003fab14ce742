#include "platform/serial/SerialInputQueue.h"

#include <algorithm>
#include <limits>

namespace tyrne {

// The interval runs from the arrival of the newest byte, not from the moment it was taken: an answer that
// has been lying in the queue for longer than the interval is complete, and the read returns at once.
// This is the "time between the arrival of two bytes" of the Win32 rule; a device that cannot tell arrival
// times reports when it first saw the bytes, which can only make the read wait longer.
std::int64_t ReadWithTimeouts(ISerialInputQueue& queue, char* buffer, std::size_t max,
                              const TSerialTimeouts& timeouts) {
  if (max == 0) return 0;
  constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  const bool hasTotal = timeouts.ReadTotalMultiplierMs != 0 || timeouts.ReadTotalConstantMs != 0;
  const std::int64_t start = queue.NowUs();
  const std::int64_t totalDeadline =
      hasTotal ? start + (std::int64_t(timeouts.ReadTotalMultiplierMs) * std::int64_t(max) +
                          std::int64_t(timeouts.ReadTotalConstantMs)) * 1000
               : kNever;
  std::size_t got = 0;
  for (;;) {
    const std::int64_t taken = queue.Take(buffer + got, max - got);
    if (taken < 0) return got > 0 ? std::int64_t(got) : -1;
    got += std::size_t(taken);
    if (got >= max) return std::int64_t(got);

    std::int64_t deadline = totalDeadline;
    if (timeouts.ReadIntervalMs != 0 && got > 0)
      deadline = std::min(deadline, queue.LastArrivalUs() + std::int64_t(timeouts.ReadIntervalMs) * 1000);
    if (deadline == kNever) return std::int64_t(got);  // nothing bounds a wait: take what is there

    const std::int64_t now = queue.NowUs();
    if (now >= deadline) return std::int64_t(got);
    if (queue.WaitReadable(deadline - now) < 0) return got > 0 ? std::int64_t(got) : -1;
  }
}

std::int64_t WriteBudgetMs(const TSerialTimeouts& timeouts, std::size_t size) {
  if (timeouts.WriteTotalMultiplierMs == 0 && timeouts.WriteTotalConstantMs == 0) return -1;
  return std::int64_t(timeouts.WriteTotalMultiplierMs) * std::int64_t(size) +
         std::int64_t(timeouts.WriteTotalConstantMs);
}

}  // namespace tyrne
