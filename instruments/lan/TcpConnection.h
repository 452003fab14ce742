#pragma once
// One TCP connection to a LAN instrument, used blocking on the thread that made it: connect, write a
// line, read a line, each within its own time-out, and every wait given up when the abort flag is set.
// The links of LAN instruments talk only to this interface, so tests may put another connection behind
// the factory; the default is a QTcpSocket.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tyrne {

class ITcpConnection {
 public:
  // Destroying a connection aborts it.
  virtual ~ITcpConnection() = default;
  // False when the host was not reached within timeoutMs or the abort flag was set.
  virtual bool Connect(const QString& host, std::uint16_t port, std::int64_t timeoutMs,
                       const std::atomic<bool>* abort) = 0;
  virtual bool IsConnected() const = 0;
  // Writes all bytes; false when they did not all go out within timeoutMs.
  virtual bool Write(const QByteArray& bytes, std::int64_t timeoutMs, const std::atomic<bool>* abort) = 0;
  // Reads up to and including the next LF (at most maxBytes); false when no whole line came within
  // timeoutMs (what did come is in `line`).
  virtual bool ReadLine(QByteArray& line, std::int64_t maxBytes, std::int64_t timeoutMs,
                        const std::atomic<bool>* abort) = 0;
  virtual void Close() = 0;
  // What went wrong last, for the log.
  virtual QString LastError() const = 0;
};

// Makes a fresh, unconnected connection.
using TTcpConnectionFactory = std::function<std::unique_ptr<ITcpConnection>()>;

// A connection over QTcpSocket.
std::unique_ptr<ITcpConnection> MakeSocketConnection();

}  // namespace tyrne
