#pragma once
// A simulated oxygen analyser: the query "OXY" (a line ended by CR, blanks around it allowed) is answered
// with the reading text and CR LF; other lines get no answer. TSimOxygenPeer puts it on a pseudo-terminal
// with a CTS line the test drives; on the in-memory line its Responder() answers the writes.
#include <QByteArray>
#include <QList>
#include <mutex>

#include "tests/sim/SimModemLines.h"
#include "tests/sim/SimPtyPeer.h"
#include "tests/sim/SimReply.h"

namespace tyrne::sim {

class TSimOxygenAnalyser {
 public:
  void SetReading(const QByteArray& text);
  // Answers come this much after the query (0 at first).
  void SetAnswerDelayMs(std::int64_t ms);
  // The answer to one line (without its end).
  TSimReplies Answer(const QByteArray& line);
  int Queries() const;

 private:
  mutable std::mutex mutex_;
  QByteArray reading_ = "20.95";
  std::int64_t delayMs_ = 0;
  int queries_ = 0;
};

class TSimOxygenPeer : public TSimPtyPeer {
 public:
  TSimOxygenPeer();
  ~TSimOxygenPeer() override;
  TSimOxygenAnalyser Analyser;
  TSimModemLines Lines;
};

// A peer that never answers and keeps every byte (Received()), with a CTS line the test drives.
class TSimSerialRecorder : public TSimPtyPeer {
 public:
  ~TSimSerialRecorder() override;
  TSimModemLines Lines;
};

}  // namespace tyrne::sim
