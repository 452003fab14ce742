#pragma once
// One piece of what a simulated peer sends back: the bytes and the pause before them (after the bytes
// that caused them, or after the previous piece).
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace tyrne::sim {

struct TSimReply {
  std::int64_t DelayMs = 0;
  QByteArray Bytes;
};

using TSimReplies = std::vector<TSimReply>;

}  // namespace tyrne::sim
