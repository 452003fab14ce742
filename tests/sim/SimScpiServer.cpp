/*
 * Accepts loopback TCP connections one after another on a single worker thread, splits what
 * arrives into lines and sends the instrument's answers back. Start makes the socket and a wake
 * pipe before the thread runs; Run accepts, and Serve reads until the client closes or Stop writes
 * to the pipe. The thread records connections, bytes and lines under mutex_ and signals
 * linesChanged_, the one condition that all the wait calls share. The instrument is called on the
 * worker thread without that mutex held.
 */
#include "tests/sim/SimScpiServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/sim/SimInstrument.h"

namespace tyrne::sim {

TSimScpiServer::TSimScpiServer(TSimInstrument* instrument) : instrument_(instrument) {}

TSimScpiServer::~TSimScpiServer() { Stop(); }

bool TSimScpiServer::Start() {
  stop_ = false;
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was, in
  // network byte order.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    Stop();
    return false;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TSimScpiServer::Stop() {
  stop_ = true;
  // The byte is never read from the pipe, so the pipe stays readable and each later poll in the
  // thread sees the stop too.
  if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  // The descriptors are closed only after the join, since the thread polls them until it ends.
  // Setting them to -1 makes a second Stop, such as the destructor's, harmless.
  for (int* fd : {&listen_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

int TSimScpiServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool TSimScpiServer::WaitForConnections(int count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return linesChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_ >= count; });
}

QList<QByteArray> TSimScpiServer::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool TSimScpiServer::WaitForLines(int count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return linesChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lines_.size() >= count; });
}

QList<QByteArray> TSimScpiServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool TSimScpiServer::WaitForClosed(int count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return linesChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return closed_ >= count; });
}

void TSimScpiServer::ClearLines() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

bool TSimScpiServer::WaitReadable(int fd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (!stop_) {
    const int n = ::poll(fds, 2, -1);
    if (n < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents) return true;
  }
  return false;
}

bool TSimScpiServer::PauseMs(int ms) {
  pollfd wake{wake_[0], POLLIN, 0};
  // Only a time-out (0) means the whole pause went by; a readable wake pipe ends it early and
  // gives false.
  return ms <= 0 || ::poll(&wake, 1, ms) == 0;
}

void TSimScpiServer::Run() {
  while (WaitReadable(listen_)) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard lock(mutex_);
      ++connections_;
      // Opens this connection's entry before Serve runs, because Serve appends to
      // received_.last().
      received_ << QByteArray();
    }
    linesChanged_.notify_all();
    Serve(fd);
    ::close(fd);
    {
      std::lock_guard lock(mutex_);
      ++closed_;
    }
    linesChanged_.notify_all();
  }
}

void TSimScpiServer::Serve(int fd) {
  QByteArray partial;
  char buffer[512];
  while (WaitReadable(fd)) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;  // the client closed the connection
    partial.append(buffer, qsizetype(n));
    {
      std::lock_guard lock(mutex_);
      received_.last().append(buffer, qsizetype(n));
    }
    qsizetype end;
    // One read may bring several lines or part of one: after "A\nB" the line "A" is handled and
    // "B" stays in partial for the next read.
    while ((end = partial.indexOf('\n')) >= 0) {
      QByteArray line = partial.left(end);
      partial.remove(0, end + 1);
      if (line.endsWith('\r')) line.chop(1);
      {
        std::lock_guard lock(mutex_);
        // The line is recorded before the instrument gets it, so WaitForLines can return while
        // Receive has yet to run.
        lines_ << line;
      }
      linesChanged_.notify_all();
      const QByteArray answer = instrument_->Receive(line);
      if (answer.isEmpty() || silent_) continue;
      if (!PauseMs(delayMs_)) return;
      const QByteArray out = answer + '\n';
      // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
      // SIGPIPE that would end the test process.
      if (::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) < 0) return;
    }
  }
}

}  // namespace tyrne::sim
