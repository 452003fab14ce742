#pragma once
// An in-memory serial line on a virtual clock, for the logic of the serial links. The link's side is an
// ISerialDevice made by Factory() (each device made is one opening of the line); the far side answers
// every write through a responder. Input arrives at virtual times, reads follow the same Win32 time-out
// rules as the real device, and every wait moves the clock. Knobs make each step fail. Single-threaded.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/serial/SerialDevice.h"
#include "tests/sim/SimReply.h"

namespace tyrne {
class TVirtualClock;
}

namespace tyrne::sim {

class TSimSerialLine {
 public:
  // Replies to one write; their delays run one after the other from the moment of the write.
  using TResponder = std::function<TSimReplies(const QByteArray& written)>;

  struct TFaults {
    bool Open = false;        // the port is missing or in use
    bool Configure = false;   // the line settings are refused
    bool Timeouts = false;    // the time-outs are refused
    bool QueueSizes = false;  // the queue sizes are refused
    bool Write = false;       // the write fails
    std::int64_t WriteLimit = -1;  // at most this many bytes are written (-1: all)
    bool Look = false;        // a look at the input queue fails (the device went away)
    bool Read = false;        // the read fails
  };

  // One opening of the line, as the link used it.
  struct TSession {
    QString Port;
    TSerialConfig Config;
    bool Configured = false;
    TSerialTimeouts Timeouts;
    std::uint32_t InputQueue = 0, OutputQueue = 0;
    QList<QByteArray> Writes;
    int Looks = 0;
    QList<std::size_t> ReadSizes;
    std::int64_t OpenedMs = 0, ClosedMs = -1;
    int DtrSets = 0, RtsSets = 0;  // SetDTR / SetRTS calls
    bool Dtr = false, Rts = false;
  };

  explicit TSimSerialLine(TVirtualClock& clock);
  ~TSimSerialLine();
  TSimSerialLine(const TSimSerialLine&) = delete;
  TSimSerialLine& operator=(const TSimSerialLine&) = delete;

  TSerialDeviceFactory Factory();

  void SetResponder(TResponder responder);
  // Every write is answered with `answer` after delayMs.
  void AnswerEveryWrite(const QByteArray& answer, std::int64_t delayMs = 0);
  // Bytes nobody asked for, arriving delayMs after the next opening.
  void ArriveAfterOpen(const QByteArray& bytes, std::int64_t delayMs = 0);

  TFaults Faults;
  // The CTS line the far side drives. With CTS flow control configured, nothing is written while it is low.
  bool Cts = false;
  // Virtual time one look at the input queue takes (for links that pause 0 ms between looks).
  std::int64_t LookCostMs = 0;
  // Bytes still on their way when the port closes arrive after the next opening, as on a real port that is
  // opened again at once; those that arrived before the close are lost with it.
  bool ReopenedAtOnce = false;

  const QList<TSession>& Sessions() const { return sessions_; }
  // Everything written, over all openings.
  QByteArray Written() const;
  bool IsOpen() const { return open_; }
  TVirtualClock& Clock() { return clock_; }

 private:
  class TDevice;
  class TQueue;
  struct TArrival {
    std::int64_t AtMs;
    QByteArray Bytes;
  };
  bool OpenSession(const QString& port);
  void CloseSession();
  void Schedule(const TSimReplies& replies);
  std::int64_t Queued() const;  // bytes arrived by now
  void DropArrived();           // the input flushed
  void DropInput();             // at an opening and a close
  std::int64_t NextArrivalMs() const;
  std::int64_t TakeArrived(char* buffer, std::size_t max);

  TVirtualClock& clock_;
  TResponder responder_;
  QList<TArrival> unasked_;
  std::vector<TArrival> input_;
  std::int64_t lastArrivalMs_ = 0;
  QList<TSession> sessions_;
  bool open_ = false;
};

}  // namespace tyrne::sim
