/*
 * Answers the one query under a mutex, since the peer thread calls Answer while the test changes
 * the reading or the delay.
 */
#include "tests/sim/SimOxygenAnalyser.h"

namespace tyrne::sim {

void TSimOxygenAnalyser::SetReading(const QByteArray& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  reading_ = text;
}

void TSimOxygenAnalyser::SetAnswerDelayMs(std::int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  delayMs_ = ms;
}

TSimReplies TSimOxygenAnalyser::Answer(const QByteArray& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (line.trimmed() != "OXY") return {};
  ++queries_;
  return {{delayMs_, reading_ + "\r\n"}};
}

int TSimOxygenAnalyser::Queries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queries_;
}

TSimOxygenPeer::TSimOxygenPeer() {
  SetLineResponder([this](const QByteArray& line) { return Analyser.Answer(line); });
}

// The thread must end here, in the body: Analyser is destroyed right after it, and the responder
// uses Analyser.
TSimOxygenPeer::~TSimOxygenPeer() { Stop(); }

TSimSerialRecorder::~TSimSerialRecorder() { Stop(); }

}  // namespace tyrne::sim
