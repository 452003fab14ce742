// The set-up and the check of LAN instruments against the simulated SCPI instrument on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "instruments/catalogue/Device.h"
#include "instruments/setup/InstrumentSetup.h"
#include "tests/common/RecordingHost.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

using Lines = QList<QByteArray>;

class LanSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    env.LogSink = [this](const QString& line) { log << line; };
  }
  TDevice Device(const QString& id, const QString& port = QString()) const {
    TDevice d;
    d.InterfaceType = TDeviceInterfaceType::ditLAN;
    d.IDString = id;
    d.IPAddress = "127.0.0.1";
    d.Port = port.isNull() ? QString::number(server.Port()) : port;
    return d;
  }
  QString Target() const { return "127.0.0.1:" + QString::number(server.Port()); }

  sim::TSimInstrument instrument{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  sim::TSimScpiServer server{&instrument};
  TLanEnvironment env;
  QStringList log;
  TRecordingHost host;
};

TEST_F(LanSetup, EachIdentifierSendsItsLines) {
  const Lines beeps = {":SYSTem:BEEPer 500, 0.1", ":SYSTem:BEEPer 600, 0.1", ":SYSTem:BEEPer 800, 0.1"};
  struct {
    const char* Id;
    Lines Expected;
  } cases[] = {{"DMM6500", beeps},
               {"2260B", beeps + Lines({":SYSTem:COFigure:BEEPer OFF", "SYSTem:KLOCk OFF"})},
               {"dmm6500", {}},
               {"K2000", {}}};
  int connections = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    server.ClearLines();
    InitializeLANInstrument(Device(c.Id), env);
    EXPECT_TRUE(server.WaitForConnections(++connections, 5000));
    server.WaitForLines(int(c.Expected.size()), 5000);
    EXPECT_EQ(server.Lines(), c.Expected);
  }
}

TEST_F(LanSetup, AFaultyPortOrAnUnreachableHostSendsNothing) {
  InitializeLANInstrument(Device("DMM6500", "50x5"), env);
  EXPECT_TRUE(log.join('\n').contains("Faulty LAN port '50x5' of DMM6500 @ 127.0.0.1: not a port number, nothing sent"));
  const TDevice gone = Device("DMM6500");
  server.Stop();
  InitializeLANInstrument(gone, env);
  EXPECT_TRUE(log.join('\n').contains("LAN set-up of DMM6500: failed to connect to " + Target()));
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(LanSetup, ValidationAsksKnownInstrumentsForTheirIdentity) {
  QString text = "Devices:\r\n";
  EXPECT_TRUE(ValidateLANDevice(Device("DMM6500"), text, env, &host));
  EXPECT_EQ(text, "Devices:\r\n    Connected to DMM6500 @ " + Target() +
                      "\r\n    IDN?: KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7");
  EXPECT_EQ(server.Lines(), Lines({"*IDN?"}));
  EXPECT_TRUE(host.Messages.isEmpty());
}

TEST_F(LanSetup, ValidationOfOtherInstruments) {
  QString text;
  EXPECT_TRUE(ValidateLANDevice(Device("mf-dev1234"), text, env, &host));
  EXPECT_EQ(text, "    Connected to mf-dev1234 @ " + Target() + "\r\n");
  server.WaitForLines(1, 5000);
  EXPECT_EQ(server.Lines(), Lines({""}));  // one empty line wakes the analyser's server
  server.ClearLines();
  EXPECT_TRUE(ValidateLANDevice(Device("K2000"), text, env, &host));
  EXPECT_TRUE(server.Lines().isEmpty());
}

TEST_F(LanSetup, ValidationWithoutAConnectionIsFalse) {
  const TDevice gone = Device("DMM6500");
  server.Stop();
  QString text = "kept?";
  EXPECT_FALSE(ValidateLANDevice(gone, text, env, &host));
  EXPECT_EQ(text, "Exception\r\n    Could not connect to DMM6500 @ " + gone.IPAddress + ":" + gone.Port + "\r\n");
  EXPECT_EQ(host.Messages, QStringList({"Cannot connect. Bad IP or port?"}));

  text.clear();
  EXPECT_FALSE(ValidateLANDevice(Device("2260B", "port"), text, env, &host));
  EXPECT_EQ(text, "Exception\r\n    Faulty LAN port 'port'\r\n    Could not connect to 2260B @ 127.0.0.1:port\r\n");
}

// A loopback peer that takes one connection, answers the first line it gets with `answer` and keeps
// every byte it receives until the client closes.
class RawPeer {
 public:
  explicit RawPeer(QByteArray answer = QByteArray()) : answer_(std::move(answer)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 1);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &size);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawPeer() {
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
  }
  std::uint16_t Port() const { return port_; }
  // Every byte of the connection, once the client has closed it.
  QByteArray Received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void Serve() {
    pollfd waiting{listen_, POLLIN, 0};
    if (::poll(&waiting, 1, 5000) != 1) return;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    bool answered = answer_.isEmpty();
    char buffer[256];
    pollfd data{fd, POLLIN, 0};
    while (::poll(&data, 1, 5000) == 1) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      received_.append(buffer, n);
      if (!answered && received_.contains('\n')) {
        answered = ::write(fd, answer_.constData(), size_t(answer_.size())) == answer_.size();
      }
    }
    ::close(fd);
  }

  QByteArray answer_;
  int listen_ = -1;
  std::uint16_t port_ = 0;
  QByteArray received_;
  std::thread thread_;
};

// The exact bytes on the wire: every line ends with CR LF, nothing else is sent.
TEST(LanSetupWire, LinesEndWithCRLF) {
  TLanEnvironment env;
  const auto device = [](const char* id, std::uint16_t port) {
    TDevice d;
    d.IDString = id;
    d.IPAddress = "127.0.0.1";
    d.Port = QString::number(port);
    return d;
  };
  {
    RawPeer peer;
    InitializeLANInstrument(device("2260B", peer.Port()), env);
    EXPECT_EQ(peer.Received(),
              ":SYSTem:BEEPer 500, 0.1\r\n:SYSTem:BEEPer 600, 0.1\r\n:SYSTem:BEEPer 800, 0.1\r\n"
              ":SYSTem:COFigure:BEEPer OFF\r\nSYSTem:KLOCk OFF\r\n");
  }
  {
    RawPeer peer("KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7\r\n");
    QString log;
    EXPECT_TRUE(ValidateLANDevice(device("DMM6500", peer.Port()), log, env));
    EXPECT_EQ(peer.Received(), "*IDN?\r\n");
    EXPECT_TRUE(log.endsWith("\r\n    IDN?: KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7")) << log.toStdString();
  }
  {
    RawPeer peer;
    QString log;
    EXPECT_TRUE(ValidateLANDevice(device("mf-dev1234", peer.Port()), log, env));
    EXPECT_EQ(peer.Received(), "\r\n");
  }
}

}  // namespace
}  // namespace tyrne::test
