// The bytes a LAN node's instrument path writes, connection by connection, to an instrument on 127.0.0.1
// that keeps what each connection brought and answers a query ("?" at the end of a line) on the
// connection that asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "tests/engine/PathFixture.h"

namespace tyrne::test {
namespace {

class TLoopbackInstrument {
 public:
  explicit TLoopbackInstrument(QByteArray answer) : answer_(std::move(answer)) {}
  ~TLoopbackInstrument() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
  }
  bool Start() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return false;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  int Port() const { return port_; }
  // What each connection brought, in the order they were made (complete once the client closed it).
  QList<QByteArray> Connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Serve(fd);
      ::close(fd);
    }
  }
  void Serve(int fd) {
    qsizetype index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      index = connections_.size();
      connections_.append(QByteArray());
    }
    QByteArray line;
    char buffer[512];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;  // the client closed the connection
      std::lock_guard<std::mutex> lock(mutex_);
      connections_[index].append(buffer, n);
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\n') {
          line += buffer[i];
          continue;
        }
        if (line.endsWith('\r')) line.chop(1);
        if (line.endsWith('?')) (void)!::write(fd, (answer_ + "\n").constData(), size_t(answer_.size() + 1));
        line.clear();
      }
    }
  }

  const QByteArray answer_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  QList<QByteArray> connections_;
};

class LanWire : public TPathFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(instrument.Start());
    TPathFixture::SetUp();
  }
  // The connections once `count` of them were made and closed (the last one closes as the node ends).
  QList<QByteArray> Connections(int count) {
    SpinUntil([&] { return instrument.Connections().size() >= count; });
    return instrument.Connections();
  }

  TLoopbackInstrument instrument{"+1.25E+02"};
};

// Each text goes on a connection of its own as lines ended by CR LF, written as they stand when they
// have no remark (trailing blanks too); the query's answer comes on the connection that asked. The
// switching texts of a LAN node take its instrument's connection as well.
TEST_F(LanWire, EachTextGoesOnAConnectionOfItsOwn) {
  TMeasurementNode* node = Node("M2", QString("Multimeter DMM6500 127.0.0.1 %1 LAN").arg(instrument.Port()));
  node->Connection = "Switch";
  node->Switch = "Switch K7001 COM9 ADDR:7 EOS:1";
  node->SwitchGPIBBeforePoint = "ROUT:CLOS (@1)";
  node->SwitchGPIBAfterPoint = "ROUT:OPEN:ALL // all channels";
  node->GPIBBeforePoint = ":CONF:RES $GPIB1  \r\n#SLEEP 5\r\n:READ?";
  node->AGPIB1S = "100";
  node->GPIBAfterPoint = "  *CLS";
  const auto points = Pass({node}, &SystemClock());
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].Value1, 125);
  EXPECT_EQ(Connections(4), QList<QByteArray>({"ROUT:CLOS (@1)\r\n", ":CONF:RES 100  \r\n:READ?\r\n", "  *CLS\r\n",
                                               "ROUT:OPEN:ALL\r\n"}));
}

}  // namespace
}  // namespace tyrne::test
