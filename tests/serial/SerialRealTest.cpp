// The links through real pseudo-terminals with simulated peers (real time, short pauses).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "instruments/serial/Prologix.h"
#include "instruments/serial/SerialPort.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPrologixPeer.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {
namespace {

// Time-outs are generous where only success is checked: a loaded machine must not fail them.
constexpr std::uint32_t kGenerousMs = 5000;

void MakeQuick(TSerialLink& link, const QString& port) {
  link.SetPort(port);
  link.SetWindowsReadLoopTimeoutMS(2);
  link.SetReadoutTimeoutMS(kGenerousMs);
}

class SerialReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    MakeQuick(port, peer.DevicePath());
  }
  sim::TSimPtyPeer peer;
  TSerialPort port;
};

TEST_F(SerialReal, ExchangesFollowEachOtherOnTheSamePort) {
  peer.SetLineResponder([](const QByteArray& line) { return sim::TSimReplies{{0, "re:" + line + "\r\n"}}; });
  for (int i = 0; i < 5; ++i) {
    const QByteArray message = "Q" + QByteArray::number(i) + "\r";
    const TSerialResponse r = port.Send2(message, true);
    EXPECT_EQ(r.Status, "") << i;
    EXPECT_EQ(r.Response, "re:Q" + QByteArray::number(i)) << i;
  }
  EXPECT_EQ(port.Send2(QByteArray("last\r"), false).Status, kStatusNoWait);
  EXPECT_TRUE(peer.WaitForReceived(20, kGenerousMs));
  EXPECT_EQ(peer.Received(), "Q0\rQ1\rQ2\rQ3\rQ4\rlast\r");
}

// The peer answers the first question only after the link gave up on it, while the port is still open
// (the link's last pause runs past its deadline), so the answer waits in the input after the close.
class SerialRealLateAnswer : public SerialReal {
 protected:
  void SetUp() override {
    SerialReal::SetUp();
    peer.SetLineResponder([](const QByteArray& line) {
      if (line == "Q1") return sim::TSimReplies{{100, "late\r\n"}};
      return sim::TSimReplies{{0, "re:" + line + "\r\n"}};
    });
    port.SetReadoutTimeoutMS(50);
    port.SetWindowsReadLoopTimeoutMS(1500);
    ASSERT_EQ(port.Send2(QByteArray("Q1\r"), true).Status, kStatusTimeout);
    MakeQuick(port, peer.DevicePath());
  }
};

TEST_F(SerialRealLateAnswer, TheDrainReturnsTheLateAnswer) {
  const TSerialResponse drained = port.Send2(QByteArray(), true);
  EXPECT_EQ(drained.Status, "");
  EXPECT_EQ(drained.Response, "late");
  const TSerialResponse next = port.Send2(QByteArray("Q2\r"), true);
  EXPECT_EQ(next.Status, "");
  EXPECT_EQ(next.Response, "re:Q2");
}

TEST_F(SerialRealLateAnswer, WithoutADrainTheNextAnswerIsItsOwn) {
  const TSerialResponse next = port.Send2(QByteArray("Q2\r"), true);
  EXPECT_EQ(next.Status, "");
  EXPECT_EQ(next.Response, "re:Q2");
}

TEST_F(SerialReal, FrameExchange) {
  peer.SetResponder([](const QByteArray&) { return sim::TSimReplies{{0, QByteArray("\x01\x03\x02\x01\x2c\xb8\x09", 7)}}; });
  const char frame[] = {1, 3, 0, 1, 0, 1, char(0xd5), char(0xca)};
  const TSerialResponse r = port.SendData(frame, sizeof frame, true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.ResponseLength, 7);
  EXPECT_EQ(r.ValueOfFirstWord, 300);
}

TEST_F(SerialReal, SecondLinkFindsThePortInUse) {
  std::atomic<bool> abort{false};
  port.SetAbortFlag(&abort);
  TSerialResponse first;
  std::thread holder([&] { first = port.Send2(QByteArray("hold\r"), true); });  // the peer never answers
  ASSERT_TRUE(peer.WaitForReceived(5, kGenerousMs));  // the first link has the port open and waits

  TSerialPort second;
  MakeQuick(second, peer.DevicePath());
  EXPECT_EQ(second.Send2(QByteArray("x\r"), true).Status, kStatusPortInUse);
  abort = true;
  holder.join();
  EXPECT_EQ(first.Status, kStatusAborted);
  EXPECT_EQ(second.Send2(QByteArray("x\r"), false).Status, kStatusNoWait);  // free again
}

TEST_F(SerialReal, PeerHangUpIsAReadFailureAndThenAMissingPort) {
  peer.HangUpOnNextReceive();
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, kStatusReadFailed);
  EXPECT_EQ(port.Send2(QByteArray("Q\r"), true).Status, kStatusPortInUse);
}

TEST_F(SerialReal, AnswerSplitByALongGapIsReadUpToTheGap) {
  port.SetWindowsReadLoopTimeoutMS(5);
  // A gap far longer than any scheduling delay; the peer's wait ends with the test, so it costs nothing.
  peer.SetResponder([](const QByteArray&) { return sim::TSimReplies{{0, "12"}, {3000, "34\r\n"}}; });
  EXPECT_EQ(port.Send2(QByteArray("Q\r"), true).Response, "12");
}

// A slow device: its answer comes in pieces, each well within one look interval of the one before, and the
// whole of it takes longer than the first look and the read after it. Every piece up to the line end
// belongs to the answer; one that stops without a line end ends one quiet interval after its last byte.
TEST_F(SerialReal, SlowAnswerIsReadToItsLineEnd) {
  constexpr std::uint32_t kLookMs = 250;
  constexpr std::int64_t kGapMs = 60;
  auto trickled = [](const QByteArray& answer, int pieceBytes) {
    sim::TSimReplies replies;
    for (qsizetype i = 0; i < answer.size(); i += pieceBytes) replies.push_back({kGapMs, answer.mid(i, pieceBytes)});
    return replies;
  };
  const struct {
    const char* name;
    sim::TSimReplies replies;
    QByteArray response;
    QString status;
  } cases[] = {
      {"byte by byte", trickled("+1.23456E-03\r\n", 1), "+1.23456E-03", ""},
      {"in pieces", trickled("-4.56789012E+00,+2.0E-01\n", 2), "-4.56789012E+00,+2.0E-01", ""},
      {"without a line end", trickled("1.5,-2.5", 1), "1.5,-2.5", ""},
      {"past the read size", trickled(QByteArray(84, '7') + "\r\n", 6), QByteArray(80, '7'), TruncatedStatus(80)},
  };
  port.SetWindowsReadLoopTimeoutMS(kLookMs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer.SetResponder([&c](const QByteArray&) { return c.replies; });
    const TSerialResponse r = port.Send2(QByteArray("READ?\r"), true);
    EXPECT_EQ(r.Status, c.status);
    EXPECT_EQ(r.Response, c.response);
  }
}

TEST_F(SerialReal, SilentPeerTimesOut) {
  port.SetReadoutTimeoutMS(50);
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, kStatusTimeout);
}

TEST_F(SerialReal, OneAndAHalfStopBitsFailTheSetUp) {
  peer.SetLineResponder([](const QByteArray& line) { return sim::TSimReplies{{0, line + "\r\n"}}; });
  port.SetStopBits(1);
  EXPECT_EQ(port.Send2(QByteArray("refused\r"), false).Status, kStatusPortInUse);
  // The next exchange is answered: had the refused one written anything, it would have arrived first.
  port.SetStopBits(0);
  EXPECT_EQ(port.Send2(QByteArray("Q\r"), true).Response, "Q");
  EXPECT_EQ(peer.Received(), "Q\r");
}

TEST(SerialRealPaths, PortsThatAreNoSerialDeviceAreInUse) {
  TempFolder folder;
  folder.write("file", "keep");
  for (const QString& name : {QString(), folder.file("file"), QString("COM77")}) {
    TSerialPort port;
    MakeQuick(port, name);
    EXPECT_EQ(port.Send2(QByteArray("data\r"), true).Status, kStatusPortInUse) << name.toStdString();
  }
  EXPECT_EQ(folder.read("file"), "keep");
}

TEST(SerialRealPaths, ComNameFromTheMap) {
  sim::TSimPtyPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.SetResponder([](const QByteArray&) { return sim::TSimReplies{{0, "mapped\r\n"}}; });
  TempFolder folder;
  // The process-wide map points at the test's file until the end of the test, whatever fails.
  struct TMapFile {
    QString previous = SerialPortMap().FileName();
    ~TMapFile() { SerialPortMap().SetFileName(previous); }
  } restore;
  SerialPortMap().SetFileName(folder.file("ports.map"));
  ASSERT_TRUE(SerialPortMap().SetEntry("COM12", peer.DevicePath()));
  TSerialPort port;
  MakeQuick(port, "COM12");
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, "mapped");
}

class PrologixReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    peer.Controller().Attach(9, &meter);
    MakeQuick(link, peer.DevicePath());
  }
  QList<QByteArray> Lines(int count) {
    EXPECT_TRUE(peer.Controller().WaitForLines(count, kGenerousMs));
    return peer.Controller().Lines();
  }
  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,4294229,A19"};
  sim::TSimPrologixPeer peer;
  TPrologix link;
};

TEST_F(PrologixReal, SetupPrologixSendsItsFourCommands) {
  TSerialPort port;
  MakeQuick(port, peer.DevicePath());
  EXPECT_TRUE(port.SetupPrologix().Ok());
  EXPECT_EQ(Lines(4), QList<QByteArray>({"++eoi 1", "++eot_enable 0", "++auto 0", "++read_tmo_ms 2000"}));
  EXPECT_FALSE(peer.Controller().Auto());
  EXPECT_EQ(peer.Controller().ReadTimeoutMs(), 2000);
}

TEST_F(PrologixReal, NodeSequenceReadsTheInstrument) {
  EXPECT_TRUE(link.SetEOIonSend(true).Ok());
  EXPECT_TRUE(link.SetEOTEnabled(false).Ok());
  EXPECT_TRUE(link.SetTerminator(2).Ok());
  const TSerialResponse address = link.SetAddress(9);
  EXPECT_EQ(address.Status, "");
  EXPECT_EQ(link.Address(), 9u);
  EXPECT_EQ(link.GPIBSend2(QString(" *IDN? "), false).Status, kStatusNoWait);
  const TSerialResponse poll = link.GPIBSend2(PrologixSpoll(9), true);
  EXPECT_EQ(poll.Response, "16");
  const TSerialResponse answer = link.GPIBSend2(PrologixReadEoi(), true);
  EXPECT_EQ(answer.Status, "");
  EXPECT_EQ(answer.Response, "KEITHLEY INSTRUMENTS INC.,MODEL 2000,4294229,A19");

  EXPECT_EQ(Lines(7),
            QList<QByteArray>({"++eoi 1", "++eos 2", "++addr 9", "++addr", "*IDN?", "++spoll 9", "++read eoi"}));
  EXPECT_EQ(meter.Commands(), QList<QByteArray>{"*IDN?"});
  EXPECT_EQ(peer.Controller().Eos(), 2);
}

TEST_F(PrologixReal, VersionAnswerNamesTheController) {
  const TSerialResponse r = link.GPIBSend2(PrologixVer(), true);
  EXPECT_EQ(r.Status, "");
  EXPECT_TRUE(r.Response.contains("Prologix"));
}

TEST_F(PrologixReal, CutOffAnswerIsWhatArrived) {
  peer.Controller().SetCutOff(true);
  link.GPIBSend2("++addr 9", false);
  link.GPIBSend2("*IDN?", false);
  const TSerialResponse r = link.GPIBSend2("++read eoi", true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, "KEITHLEY INSTRUMENTS INC");  // the first half of the 49 bytes
}

}  // namespace
}  // namespace tyrne::test
