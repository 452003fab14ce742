#pragma once
// TLanClient: the TCP client of a LAN instrument on the measuring or the main thread. One client is one
// connection: connect, write lines, read lines, disconnect; a query and its answer travel on the same
// connection, since an instrument drops pending output when the querying connection closes. Lines go out
// in the system code page ended by CR LF; a line read ends at LF (CR LF removed).
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "instruments/lan/TcpConnection.h"

namespace tyrne {

// What a client runs on. Every member may be left empty: QTcpSocket connections, no abort flag and the
// "Common" log category.
struct TLanEnvironment {
  // Set by another thread to give up a wait (the measuring thread's close request).
  const std::atomic<bool>* Abort = nullptr;
  TTcpConnectionFactory ConnectionFactory;
  std::function<void(const QString& line)> LogSink;
};

// The TCP port of a device text: a decimal number from 1 to 65535, blanks around it allowed.
bool ParseLanPort(const QString& text, std::uint16_t& port);

class TLanClient {
 public:
  static constexpr std::int64_t kMaxLineBytes = 65536;

  explicit TLanClient(const TLanEnvironment& environment = TLanEnvironment());
  ~TLanClient();
  TLanClient(const TLanClient&) = delete;
  TLanClient& operator=(const TLanClient&) = delete;

  QString Host;
  std::uint16_t Port = 0;
  std::int64_t ConnectTimeoutMs = 1000;
  std::int64_t ReadTimeoutMs = 1000;
  std::int64_t WriteTimeoutMs = 1000;

  // False, with the reason in LastError, when the host was not reached (or the abort flag was set).
  bool Connect();
  bool Connected() const;
  // Writes the line and CR LF; false when not connected or not all of it went out.
  bool WriteLine(const QString& line);
  // The next line without its end; empty, with `ok` false, after the read time-out or without a connection.
  QString ReadLine(bool* ok = nullptr);
  void Disconnect();
  QString LastError() const { return error_; }
  // "host:port".
  QString Target() const;

  const TLanEnvironment& Environment() const { return env_; }
  void Log(const QString& line) const;

 private:
  TLanEnvironment env_;
  std::unique_ptr<ITcpConnection> connection_;
  QString error_;
};

}  // namespace tyrne
