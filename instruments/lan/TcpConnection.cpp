#include "instruments/lan/TcpConnection.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <algorithm>

// The socket's own waits are real I/O waits; they run in slices so that the abort flag is seen within
// one slice.

namespace tyrne {
namespace {

constexpr int kSliceMs = 50;

bool Aborted(const std::atomic<bool>* abort) { return abort && abort->load(); }

class TSocketConnection : public ITcpConnection {
 public:
  ~TSocketConnection() override { socket_.abort(); }

  bool Connect(const QString& host, std::uint16_t port, std::int64_t timeoutMs,
               const std::atomic<bool>* abort) override {
    socket_.abort();
    socket_.connectToHost(host, port);
    const bool ok = Wait(timeoutMs, abort, [this] { return socket_.state() == QAbstractSocket::ConnectedState; },
                         [this](int ms) { return socket_.waitForConnected(ms); });
    if (!ok) {
      Fail(abort, "connect to " + host + ":" + QString::number(port));
      socket_.abort();
    }
    return ok;
  }

  bool IsConnected() const override { return socket_.state() == QAbstractSocket::ConnectedState; }

  bool Write(const QByteArray& bytes, std::int64_t timeoutMs, const std::atomic<bool>* abort) override {
    if (!IsConnected()) {
      error_ = "Not connected";
      return false;
    }
    if (socket_.write(bytes) != bytes.size()) {
      error_ = socket_.errorString();
      return false;
    }
    const bool ok = Wait(timeoutMs, abort, [this] { return socket_.bytesToWrite() == 0; },
                         [this](int ms) { return socket_.waitForBytesWritten(ms); });
    if (!ok) Fail(abort, "write");
    return ok;
  }

  bool ReadLine(QByteArray& line, std::int64_t maxBytes, std::int64_t timeoutMs,
                const std::atomic<bool>* abort) override {
    line.clear();
    if (!IsConnected() && socket_.bytesAvailable() == 0) {
      error_ = "Not connected";
      return false;
    }
    auto whole = [&] { return socket_.canReadLine() || socket_.bytesAvailable() >= maxBytes; };
    const bool ok = Wait(timeoutMs, abort, whole, [this](int ms) { return socket_.waitForReadyRead(ms); });
    if (ok && socket_.canReadLine())
      line = ReadBufferedLine(maxBytes + 1);
    else
      line = socket_.read(maxBytes);
    if (!ok) Fail(abort, "read");
    return ok && line.endsWith('\n');
  }

  void Close() override {
    if (socket_.state() == QAbstractSocket::UnconnectedState) return;
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.waitForDisconnected(kSliceMs);
    socket_.abort();
  }

  QString LastError() const override { return error_; }

 private:
  // The buffered line, at most `max` bytes. QIODevice::readLine(max) would set aside all of `max` for
  // every line; the line is taken in pieces instead.
  QByteArray ReadBufferedLine(qint64 max) {
    QByteArray line;
    char piece[512];
    while (line.size() < max) {
      // readLine(data, n) reads at most n - 1 bytes and ends them with a zero.
      const qint64 room = std::min<qint64>(qint64(sizeof piece), max - line.size() + 1);
      const qint64 n = socket_.readLine(piece, room);
      if (n <= 0) break;
      line.append(piece, qsizetype(n));
      if (piece[n - 1] == '\n') break;
    }
    return line;
  }

  template <typename Done, typename WaitOnce>
  bool Wait(std::int64_t timeoutMs, const std::atomic<bool>* abort, Done done, WaitOnce wait) {
    QDeadlineTimer deadline(std::max<std::int64_t>(timeoutMs, 0));
    while (!done()) {
      if (Aborted(abort) || deadline.hasExpired()) return false;
      const int slice = int(std::min<qint64>(kSliceMs, std::max<qint64>(deadline.remainingTime(), 1)));
      if (!wait(slice) && !done() && socket_.error() != QAbstractSocket::SocketTimeoutError) return false;
    }
    return true;
  }
  void Fail(const std::atomic<bool>* abort, const QString& what) {
    if (Aborted(abort))
      error_ = "Aborted: " + what;
    else if (socket_.error() == QAbstractSocket::SocketTimeoutError || socket_.error() == QAbstractSocket::UnknownSocketError)
      error_ = "Timeout: " + what;
    else
      error_ = socket_.errorString() + ": " + what;
  }

  QTcpSocket socket_;
  QString error_;
};

}  // namespace

std::unique_ptr<ITcpConnection> MakeSocketConnection() { return std::make_unique<TSocketConnection>(); }

}  // namespace tyrne
