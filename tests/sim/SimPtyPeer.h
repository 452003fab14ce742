#pragma once
// A simulated serial device on a pseudo-terminal. The link under test opens DevicePath() like a serial
// port; the peer plays the device on the master side in a thread of its own. The link opens and closes
// the port on every exchange; while no one has it open the master reports a hang-up, and the peer just
// waits for the next opening. Answers are written only while the port is open (what the device would say
// to a closed port is lost, as on a real line).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/sim/SimReply.h"

namespace tyrne::sim {

class TSimPtyPeer {
 public:
  using TResponder = std::function<TSimReplies(const QByteArray& received)>;

  TSimPtyPeer();
  // Derived classes call Stop() in their own destructor, before their members go.
  virtual ~TSimPtyPeer();
  TSimPtyPeer(const TSimPtyPeer&) = delete;
  TSimPtyPeer& operator=(const TSimPtyPeer&) = delete;

  // Opens the pseudo-terminal and starts the peer thread; false when no pseudo-terminal could be made.
  bool Start();
  void Stop();
  // The path the link opens ("/dev/pts/N").
  QString DevicePath() const { return path_; }

  // What answers the bytes that arrive (for a peer that does not override OnReceived).
  void SetResponder(TResponder responder);
  // A responder that is called once per complete line (CR or LF ends one; empty lines are skipped),
  // with the line without its end, however the bytes arrive.
  void SetLineResponder(TResponder responder);
  // Answers wait the wire time of the bytes received and of the answer at this line rate (0: none).
  void SetWireBaudRate(int baud);
  // Closes the device side as soon as the next bytes arrive: the link sees the device go away.
  void HangUpOnNextReceive();
  bool HungUp() const { return hungUp_.load(); }
  bool WaitForHangUp(int timeoutMs) const;

  // The bytes received whose answers are written (or dropped), and the bytes of answers written: a clock
  // that paces the peer waits for these (SimPacedClock.h).
  std::int64_t Answered() const { return answered_.load(); }
  std::int64_t Sent() const { return sent_.load(); }

  // Every byte received so far, and a wait (really, with a time-out) for a number of them.
  QByteArray Received() const;
  bool WaitForReceived(int bytes, int timeoutMs) const;

 protected:
  // Called on the peer thread with each piece that arrives; the default asks the responder.
  virtual TSimReplies OnReceived(const QByteArray& bytes);

 private:
  void Run();
  bool LinkHasPortOpen() const;
  bool PauseUs(std::int64_t us);  // false when stopping
  void WriteAll(const QByteArray& bytes);
  void CloseMaster();

  int master_ = -1;
  int wake_[2] = {-1, -1};
  QString path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hangUpNext_{false};
  std::atomic<bool> hungUp_{false};
  std::atomic<int> wireBaud_{0};
  std::atomic<std::int64_t> answered_{0};
  std::atomic<std::int64_t> sent_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable receivedChanged_;
  QByteArray received_;
  TResponder responder_;
};

}  // namespace tyrne::sim
