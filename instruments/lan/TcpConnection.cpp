/*
 * Gives a TCP connection whose calls block until they succeed, fail, run out of time or see the
 * abort flag. ConnectDescriptor makes the connection with plain system calls, Connect hands the
 * descriptor to the QTcpSocket, and Write and ReadLine then share the loop in Wait. Fail turns the
 * state left by a broken-off wait into the text for LastError. The name lookup in Connect can be
 * cut short by neither the flag nor the time limit.
 */
#include "instruments/lan/TcpConnection.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>

// The socket's own waits are real I/O waits; they run in slices so that the abort flag is seen within
// one slice.

namespace tyrne {
namespace {

constexpr int kSliceMs = 50;

bool Aborted(const std::atomic<bool>* abort) { return abort && abort->load(); }

class TSocketConnection : public ITcpConnection {
 public:
  ~TSocketConnection() override { socket_.abort(); }

  // The socket's waitForConnected gives the attempt up when its own time runs out, so it cannot wait in
  // slices; the handshake is made here on a descriptor of our own, which the socket then takes over.
  bool Connect(const QString& host, std::uint16_t port, std::int64_t timeoutMs,
               const std::atomic<bool>* abort) override {
    socket_.abort();
    const QString what = "connect to " + host + ":" + QString::number(port);
    if (Aborted(abort)) {
      error_ = "Aborted: " + what;
      return false;
    }
    // One deadline for the whole call: the lookup uses up part of it and the addresses share the
    // rest.
    const QDeadlineTimer deadline(std::max<std::int64_t>(timeoutMs, 0));
    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(host)) {
      addresses << literal;
    } else {
      const QHostInfo info = QHostInfo::fromName(host);  // blocking, on this thread
      addresses = info.addresses();
      if (addresses.isEmpty()) {
        error_ = info.errorString() + ": " + what;
        return false;
      }
    }
    for (const QHostAddress& address : addresses) {
      bool outOfTime = false;
      const int fd = ConnectDescriptor(address, port, deadline, abort, outOfTime);
      // The deadline and the flag hold for the remaining addresses too, so those are not tried.
      // Other failures move on to the next address.
      if (outOfTime) break;
      if (fd < 0) continue;
      // On success the socket owns the descriptor; on failure it is still ours and must be closed.
      if (socket_.setSocketDescriptor(fd)) {
        error_.clear();
        return true;
      }
      ::close(fd);
      error_ = socket_.errorString();
    }
    error_ += ": " + what;
    return false;
  }

  bool IsConnected() const override { return socket_.state() == QAbstractSocket::ConnectedState; }

  bool Write(const QByteArray& bytes, std::int64_t timeoutMs, const std::atomic<bool>* abort) override {
    if (!IsConnected()) {
      error_ = "Not connected";
      return false;
    }
    // This only fills the socket's buffer; the wait below ends once bytesToWrite has fallen to 0.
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
    // Bytes received before the peer closed are still handed out.
    if (!IsConnected() && socket_.bytesAvailable() == 0) {
      error_ = "Not connected";
      return false;
    }
    // maxBytes without a line end finish the wait as well; that piece is put in line, but the
    // result is false.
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
    // Gives bytes still buffered one slice to go out; abort then drops what is left.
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

  // A connected non-blocking descriptor, or -1 with error_ set: "Timeout" or "Aborted" (then `outOfTime`),
  // or the system's text.
  int ConnectDescriptor(const QHostAddress& address, std::uint16_t port, const QDeadlineTimer& deadline,
                        const std::atomic<bool>* abort, bool& outOfTime) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
      auto* in = reinterpret_cast<sockaddr_in*>(&storage);
      in->sin_family = AF_INET;
      in->sin_port = htons(port);
      // toIPv4Address gives host byte order, hence htonl; the IPv6 bytes below are in network
      // order already.
      in->sin_addr.s_addr = htonl(address.toIPv4Address());
      length = sizeof *in;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(port);
      const Q_IPV6ADDR bytes = address.toIPv6Address();
      std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
      const QString scope = address.scopeId();
      bool numeric = false;
      // The scope may be a number or an interface name: "2" is used as it is, "eth0" is looked up,
      // and an empty one leaves 0.
      in6->sin6_scope_id = scope.toUInt(&numeric);
      if (!numeric && !scope.isEmpty()) in6->sin6_scope_id = ::if_nametoindex(scope.toLocal8Bit().constData());
      length = sizeof *in6;
    } else {
      error_ = "Not an IP address";
      return -1;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error_ = QString::fromLocal8Bit(std::strerror(errno));
      return -1;
    }
    // A non-blocking connect normally returns at once with EINPROGRESS. After EINTR the handshake
    // goes on in the background too, so both are waited for and connect is not called again.
    int failure = ::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ? 0 : errno;
    while (failure == EINPROGRESS || failure == EINTR) {
      if (Aborted(abort) || deadline.hasExpired()) {
        error_ = Aborted(abort) ? "Aborted" : "Timeout";
        outOfTime = true;
        ::close(fd);
        return -1;
      }
      pollfd p{fd, POLLOUT, 0};
      const int slice = int(std::min<qint64>(kSliceMs, std::max<qint64>(deadline.remainingTime(), 1)));
      const int ready = ::poll(&p, 1, slice);
      if (ready < 0 && errno != EINTR) {
        failure = errno;
      } else if (ready > 0) {
        // Being ready only means that the handshake has ended; SO_ERROR says how, and its 0 for
        // success ends the loop.
        socklen_t size = sizeof failure;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
      }
    }
    if (failure == 0) return fd;
    error_ = QString::fromLocal8Bit(std::strerror(failure));
    ::close(fd);
    return -1;
  }

  // done is asked before the clock, so a condition already met succeeds even with a time-out of 0.
  // When wait returns false with SocketTimeoutError, just a slice ran out; 1000 ms make about 20
  // of them. Another error ends the loop unless done has become true meanwhile.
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
  // The flag is tested first because the socket knows nothing of it. UnknownSocketError is what a
  // QTcpSocket reports before an error has occurred, so it counts as a time-out here.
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
