#pragma once
// A simulated SCPI instrument on TCP: listens on 127.0.0.1 only, on a free port, and serves one
// connection at a time in a thread of its own. Every line received (LF ends one, a CR before it is
// dropped) goes to the instrument; its answer goes back at once on the same connection, ended by LF.
// What a connection had not yet been sent when it closes is lost, as with a real instrument.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tyrne::sim {

class TSimInstrument;

class TSimScpiServer {
 public:
  // The instrument must outlive the server.
  explicit TSimScpiServer(TSimInstrument* instrument);
  ~TSimScpiServer();
  TSimScpiServer(const TSimScpiServer&) = delete;
  TSimScpiServer& operator=(const TSimScpiServer&) = delete;

  // False when no loopback socket could be bound.
  bool Start();
  void Stop();
  std::uint16_t Port() const { return port_; }

  // Connections accepted so far, and a wait (really, with a time-out) for a number of them.
  int Connections() const;
  bool WaitForConnections(int count, int timeoutMs) const;
  // Every line received, in order, and a wait (really, with a time-out) for a number of them.
  QList<QByteArray> Lines() const;
  bool WaitForLines(int count, int timeoutMs) const;
  void ClearLines();
  // Every byte each connection brought, one entry per connection in the order they were made, and a wait
  // (really, with a time-out) until a number of connections were closed by the client.
  QList<QByteArray> Received() const;
  bool WaitForClosed(int count, int timeoutMs) const;

  // Failure knobs: never answer; answer this much later (real time).
  void SetSilent(bool silent) { silent_ = silent; }
  void SetAnswerDelayMs(int ms) { delayMs_ = ms; }

 private:
  void Run();
  void Serve(int fd);
  bool WaitReadable(int fd);  // false when stopping
  bool PauseMs(int ms);       // false when stopping

  TSimInstrument* instrument_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<int> delayMs_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable linesChanged_;
  QList<QByteArray> lines_;
  QList<QByteArray> received_;
  int connections_ = 0;
  int closed_ = 0;
};

}  // namespace tyrne::sim
