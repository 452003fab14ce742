// The oxygen and broadcast routines through real pseudo-terminals: an oxygen analyser that drives CTS and
// a raw recorder (real time for the links; the oxygen pass also sleeps in real time, 0.3 s and more for
// an answer still coming).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimOxygenAnalyser.h"

namespace tyrne::test {
namespace {

using PtyProcessTest = ProcessTest;

TEST_F(PtyProcessTest, OxygenAnalyserOnAPseudoTerminal) {
  sim::TSimOxygenPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.Analyser.SetReading("1,25E-3");
  peer.Lines.SetCts(true);
  ServeRealTime(peer.Lines.Wrap());
  TMeasurementNode* node = Node("OX", "OXIVAN OX " + peer.DevicePath() + " ADDR:1 EOS:0 GPIB");
  RunRealTime(node);
  ASSERT_EQ(1, node->DataCount());
  EXPECT_DOUBLE_EQ(1.25e-3, node->Data()[0].Value1);
  EXPECT_TRUE(peer.Lines.FlowControl());
  EXPECT_TRUE(Feedback().contains("CTS ON"));
  EXPECT_EQ(QByteArray(" OXY\r"), peer.Received());

  peer.Lines.SetCts(false);  // the analyser holds the line: the query stays back
  RunRealTime(node);
  EXPECT_TRUE(Feedback().contains("CTS OFF"));
  EXPECT_TRUE(std::isnan(node->Data()[1].Value1));
  EXPECT_EQ(QByteArray(" OXY\r"), peer.Received());
}

// An answer that came after the routine had read is still waiting at the next opening; the next query
// must not read it as part of its own answer.
TEST_F(PtyProcessTest, LateOxygenAnswerIsNotReadWithTheNextOne) {
  sim::TSimOxygenPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.Lines.SetCts(true);
  ServeRealTime(peer.Lines.Wrap());
  TMeasurementNode* node = Node("OX", "OXIVAN OX " + peer.DevicePath() + " ADDR:1 EOS:0 GPIB");
  peer.Analyser.SetReading("19.5");
  peer.Analyser.SetAnswerDelayMs(150);  // after the read, before the port closes
  RunRealTime(node);  // reads nothing: the answer comes later
  ASSERT_EQ(1, node->DataCount());

  peer.Analyser.SetReading("20.95");
  peer.Analyser.SetAnswerDelayMs(0);
  RunRealTime(node);
  ASSERT_EQ(2, node->DataCount());
  EXPECT_DOUBLE_EQ(20.95, node->Data()[1].Value1);
  EXPECT_TRUE(Feedback().contains("Oxivan Original : 20.95\n"));
}

// A slow analyser sends its answer a byte at a time, each within the routine's pause of the one before;
// only the first digits have come when the routine first reads.
TEST_F(PtyProcessTest, SlowOxygenAnswerIsReadWhole) {
  const struct {
    const char* name;
    QByteArray answer;
  } cases[] = {{"with its line end", "20.95\r\n"}, {"without a line end", "20.95"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::TSimOxygenPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetLineResponder([&c](const QByteArray& line) {
      sim::TSimReplies replies;
      if (line.trimmed() == "OXY")
        for (const char byte : c.answer) replies.push_back({40, QByteArray(1, byte)});
      return replies;
    });
    peer.Lines.SetCts(true);
    ServeRealTime(peer.Lines.Wrap());
    TMeasurementNode* node = Node("OX", "OXIVAN OX " + peer.DevicePath() + " ADDR:1 EOS:0 GPIB");
    RunRealTime(node);
    ASSERT_EQ(1, node->DataCount());
    EXPECT_DOUBLE_EQ(20.95, node->Data()[0].Value1);
  }
}

TEST_F(PtyProcessTest, BroadcastToARecorder) {
  sim::TSimSerialRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  ServeRealTime(recorder.Lines.Wrap());
  TMeasurementNode* node = Node("AU", "", "COM");
  node->AUCOM = recorder.DevicePath();
  node->AUCOMBinary = "2 65 66 3\n\n200 13";
  Run({node});
  EXPECT_TRUE(recorder.WaitForReceived(6, 5000));
  EXPECT_EQ(QByteArray::fromHex("02414203c80d"), recorder.Received());
  EXPECT_EQ(0, node->DataCount());

  node->AUCOMBinary.clear();
  node->AUCOMValue = 21.5;
  node->AUCOMNumberFormat = "0.00";
  Run({node});
  EXPECT_TRUE(recorder.WaitForReceived(12, 5000));
  EXPECT_EQ(QByteArray("21.50\r"), recorder.Received().mid(6));
  EXPECT_EQ(21.5, node->Data()[0].Value1);
}

}  // namespace
}  // namespace tyrne::test
