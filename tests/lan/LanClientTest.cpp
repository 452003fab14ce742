// The TCP client of LAN instruments against the simulated SCPI instrument on 127.0.0.1.
#include "instruments/lan/LanClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

// Accepted text is a plain decimal number from 1 to 65535, with blanks around it tolerated; signs,
// hex notation, stray letters and an empty text are refused. 65536 is the first value past 16 bits
// and must not wrap round to 0.
TEST(LanPort, OnlyDecimalPortNumbersAreTaken) {
  struct {
    const char* Text;
    bool Ok;
    std::uint16_t Port;
  } cases[] = {{"5025", true, 5025}, {" 5025 ", true, 5025}, {"1", true, 1},       {"65535", true, 65535},
               {"0", false, 0},      {"65536", false, 0},    {"-5025", false, 0}, {"+5025", false, 0},
               {"50a5", false, 0},   {"", false, 0},         {"0x13", false, 0},  {"99999999999", false, 0}};
  for (const auto& c : cases) {
    std::uint16_t port = 0;
    EXPECT_EQ(ParseLanPort(c.Text, port), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(port, c.Port) << c.Text;
    }
  }
}

// Members are built in the order declared and destroyed in reverse: the server is given the
// meter's address and the client its environment, so both come after what they use.
class LanClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.ReadTimeoutMs = 5000;  // only success is timed by it
  }
  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS,MODEL DMM6500,1,1.0"};
  sim::TSimScpiServer server{&meter};
  TLanEnvironment env;
  TLanClient client{env};
};

TEST_F(LanClient, AQueryAndItsAnswerShareOneConnection) {
  meter.SetAnswer(":READ?", "+1.5E+00");
  ASSERT_TRUE(client.Connect());
  EXPECT_TRUE(client.WriteLine(":CONF:VOLT"));
  EXPECT_TRUE(client.WriteLine(":READ?"));
  bool ok = false;
  EXPECT_EQ(client.ReadLine(&ok), "+1.5E+00");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(client.WriteLine("*IDN?"));
  EXPECT_EQ(client.ReadLine(), "KEITHLEY INSTRUMENTS,MODEL DMM6500,1,1.0");
  client.Disconnect();
  EXPECT_EQ(server.Lines(), QList<QByteArray>({":CONF:VOLT", ":READ?", "*IDN?"}));
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(LanClient, AHostNameIsLookedUpOnTheCallingThread) {
  client.Host = "localhost";
  ASSERT_TRUE(client.Connect()) << client.LastError().toStdString();
  client.WriteLine("*IDN?");
  EXPECT_EQ(client.ReadLine(), "KEITHLEY INSTRUMENTS,MODEL DMM6500,1,1.0");
}

TEST_F(LanClient, AnAnswerLeftOnAClosedConnectionIsNotReadOnTheNext) {
  meter.SetAnswer(":READ?", "1");
  ASSERT_TRUE(client.Connect());
  client.WriteLine(":READ?");
  // Without this wait the client could close before the server has the query, and no answer would
  // be left over to test.
  ASSERT_TRUE(server.WaitForLines(1, 5000));
  client.Disconnect();
  client.ReadTimeoutMs = 200;
  ASSERT_TRUE(client.Connect());
  // ok starts as the opposite of what is expected, so the check below fails if ReadLine leaves it
  // alone.
  bool ok = true;
  EXPECT_EQ(client.ReadLine(&ok), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(client.LastError().startsWith("Timeout")) << client.LastError().toStdString();
}

TEST_F(LanClient, ASilentInstrumentGivesAnEmptyLineAfterTheTimeOut) {
  server.SetSilent(true);
  client.ReadTimeoutMs = 100;
  ASSERT_TRUE(client.Connect());
  client.WriteLine("*IDN?");
  bool ok = true;
  EXPECT_EQ(client.ReadLine(&ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(LanClient, TheAbortFlagEndsEveryWait) {
  std::atomic<bool> abort{false};
  env.Abort = &abort;
  TLanClient aborted(env);
  aborted.Host = "127.0.0.1";
  aborted.Port = server.Port();
  // Ten minutes: a wait that ignored the flag would hang the test instead of ending by time-out.
  aborted.ReadTimeoutMs = 600000;
  server.SetSilent(true);
  ASSERT_TRUE(aborted.Connect());
  aborted.WriteLine("*IDN?");
  // Raised only after connecting, because a raised flag makes Connect() fail too, as the last
  // check shows.
  abort = true;
  bool ok = true;
  EXPECT_EQ(aborted.ReadLine(&ok), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(aborted.LastError().startsWith("Aborted"));
  EXPECT_FALSE(aborted.Connect());
}

TEST_F(LanClient, NoConnectionNoExchange) {
  // The port is noted while the server runs; after Stop() nothing listens there, so the connection
  // fails.
  const std::uint16_t closedPort = server.Port();
  server.Stop();
  client.Port = closedPort;
  EXPECT_FALSE(client.Connect());
  EXPECT_FALSE(client.LastError().isEmpty());
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.WriteLine("*RST"));
  bool ok = true;
  EXPECT_EQ(client.ReadLine(&ok), "");
  EXPECT_FALSE(ok);
}

// A loopback listener whose accept queue is full: the kernel drops the handshake of the next connection,
// and the client sends it again about a second later. Taking the connection that fills the queue makes
// room for it: a handshake that takes longer than one wait but less than the connect time-out.
class SlowHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 in addr lets the kernel choose a free one; getsockname below writes it back into addr
    // for both the filler and port_.
    ASSERT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listen_, 0), 0);
    ASSERT_EQ(::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes this handshake without an accept, and the connection stays queued,
    // which is enough to fill a backlog of 0.
    ASSERT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    port_ = ntohs(addr.sin_port);
  }
  void TearDown() override {
    // The thread uses listen_ and sets accepted_, so it must end before the descriptors are
    // closed.
    if (room_.joinable()) room_.join();
    for (int fd : {listen_, filler_, accepted_})
      if (fd >= 0) ::close(fd);
  }
  // Takes the queued connection a little after the client's first handshake went unanswered.
  void MakeRoomSoon() {
    room_ = std::thread([this] {
      ::usleep(200000);
      // This takes the filler, the oldest in the queue, not the client's connection, which the
      // kernel completes by itself once there is room.
      accepted_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    });
  }

  // -1 marks a descriptor that was not opened, so TearDown also works after a SetUp that stopped
  // halfway.
  int listen_ = -1, filler_ = -1, accepted_ = -1;
  std::uint16_t port_ = 0;
  std::thread room_;
};

TEST_F(SlowHandshake, TheConnectionIsWaitedForUpToTheConnectTimeOut) {
  TLanClient client;
  client.Host = "127.0.0.1";
  client.Port = port_;
  client.ConnectTimeoutMs = 5000;
  // Started first, since Connect() holds this thread until the handshake is through or the
  // time-out has passed.
  MakeRoomSoon();
  EXPECT_TRUE(client.Connect()) << client.LastError().toStdString();
  EXPECT_TRUE(client.Connected());
}

}  // namespace
}  // namespace tyrne::test
