/*
 * Plays the far end of a serial cable: a thread reads what the link writes to a pseudo-terminal
 * and sends back replies through the master side. Start opens the terminal and a wake pipe, then
 * runs the thread; Stop ends it and closes both. Run stores the bytes, asks OnReceived for replies
 * and writes each after its delay. mutex_ guards the received bytes and the responder, while
 * running counts of bytes sent and answered show how far the thread has come.
 */
#include "tests/sim/SimPtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>

namespace tyrne::sim {
namespace {

// How long the peer waits before looking again while the port is closed.
constexpr std::int64_t kIdleUs = 200;

}  // namespace

TSimPtyPeer::TSimPtyPeer() = default;

// A derived class has to call Stop in its own destructor: by now its members and its OnReceived
// are gone, while a running thread would still need them.
TSimPtyPeer::~TSimPtyPeer() { Stop(); }

bool TSimPtyPeer::Start() {
  if (master_ >= 0) return true;
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) return false;
  ::close(slave);  // the link opens the slave side by its path
  path_ = QString::fromLocal8Bit(name);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
    CloseMaster();
    return false;
  }
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TSimPtyPeer::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    const char c = 0;
    // Wakes a poll or a pause at once. stop_ is set first, so the woken thread sees it.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
    thread_.join();
  }
  CloseMaster();
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TSimPtyPeer::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void TSimPtyPeer::SetResponder(TResponder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  responder_ = std::move(responder);
}

void TSimPtyPeer::SetLineResponder(TResponder responder) {
  // Shared, because OnReceived copies the responder for each arrival; a piece of a line held by
  // value would be lost with the copy.
  auto partial = std::make_shared<QByteArray>();
  SetResponder([partial, responder = std::move(responder)](const QByteArray& bytes) {
    TSimReplies replies;
    for (const char c : bytes) {
      if (c != '\r' && c != '\n') {
        *partial += c;
        continue;
      }
      if (partial->isEmpty()) continue;
      for (TSimReply& r : responder(*partial)) replies.push_back(std::move(r));
      partial->clear();
    }
    return replies;
  });
}

void TSimPtyPeer::SetWireBaudRate(int baud) { wireBaud_ = baud; }

void TSimPtyPeer::HangUpOnNextReceive() { hangUpNext_ = true; }

QByteArray TSimPtyPeer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool TSimPtyPeer::WaitForReceived(int bytes, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return receivedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return received_.size() >= bytes; });
}

bool TSimPtyPeer::WaitForHangUp(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return receivedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return hungUp_.load(); });
}

TSimReplies TSimPtyPeer::OnReceived(const QByteArray& bytes) {
  TResponder responder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied out so that the responder runs without the mutex and may itself call Received or
    // SetResponder.
    responder = responder_;
  }
  return responder ? responder(bytes) : TSimReplies{};
}

bool TSimPtyPeer::LinkHasPortOpen() const {
  if (master_ < 0) return false;
  pollfd p{master_, POLLOUT, 0};
  return ::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool TSimPtyPeer::PauseUs(std::int64_t us) {
  if (stop_) return false;
  if (us <= 0) return true;
  timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
  pollfd p{wake_[0], POLLIN, 0};
  ::ppoll(&p, 1, &ts, nullptr);
  return !stop_;
}

void TSimPtyPeer::WriteAll(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size() && !stop_) {
    const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) {
      done += n;
      sent_ += n;
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    } else {
      return;
    }
  }
}

void TSimPtyPeer::Run() {
  char buffer[4096];
  while (!stop_) {
    if (master_ < 0) {  // hung up: nothing more to do until stopped
      pollfd p{wake_[0], POLLIN, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, 100) < 0 && errno != EINTR) break;
    if (stop_) break;
    if (!(fds[0].revents & POLLIN)) {
      // The port is closed (the master reports a hang-up): wait for the next opening.
      if (fds[0].revents & (POLLHUP | POLLERR)) PauseUs(kIdleUs);
      continue;
    }
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {  // EIO: the last opener closed and nothing is left to read
      // Without the pause, a closed port would make this loop spin.
      PauseUs(kIdleUs);
      continue;
    }
    const QByteArray bytes(buffer, qsizetype(n));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_ += bytes;
    }
    receivedChanged_.notify_all();
    if (hangUpNext_.exchange(false)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        CloseMaster();
        // Set under the mutex, so WaitForHangUp cannot miss the change between its test and its
        // wait.
        hungUp_ = true;
      }
      receivedChanged_.notify_all();
      answered_ += n;
      continue;
    }
    const TSimReplies replies = OnReceived(bytes);
    const int baud = wireBaud_.load();
    // Ten bits a byte: 8 bytes at 9600 baud take 8 * 10 * 1000000 / 9600 = 8333 us. The request's
    // time is added to the first reply's delay alone.
    std::int64_t wireUs = baud > 0 ? std::int64_t(n) * 10 * 1000000 / baud : 0;
    for (const TSimReply& reply : replies) {
      if (baud > 0) wireUs += std::int64_t(reply.Bytes.size()) * 10 * 1000000 / baud;
      if (!PauseUs(reply.DelayMs * 1000 + wireUs)) break;
      wireUs = 0;
      // What is written while the port is closed could reach the next opening, so it is dropped.
      if (LinkHasPortOpen()) WriteAll(reply.Bytes);
    }
    // Raised last, and even without a reply: whoever sees these bytes answered finds their replies
    // already in sent_, and a silent peer does not keep the paced clock waiting.
    answered_ += n;
  }
}

}  // namespace tyrne::sim
