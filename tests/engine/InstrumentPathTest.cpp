// The instrument path of GPIB nodes through a simulated Prologix controller and multimeter on a
// pseudo-terminal, on the measuring thread.
#include "core/engine/InstrumentPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatSettings.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/model/ActionEvaluation.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/PathFixture.h"

namespace tyrne::test {
namespace {

using InstrumentPath = TSimMeterPathFixture;

// Makes the node read ":READ?" and end with "*CLS", switched through `connection`.
void ReadAndSwitch(TMeasurementNode* node, const char* connection, const char* switchText, const char* switchBefore) {
  node->Connection = connection;
  node->Switch = switchText;
  node->SwitchGPIBBeforePoint = switchBefore;
  node->GPIBBeforePoint = ":READ?";
  node->GPIBAfterPoint = "*CLS";
}

TEST_F(InstrumentPath, M2NodeReadsTheConvertedValue) {
  meter.SetAnswer(":READ?", "+1.23456789E+03");
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBBeforePoint = ":CONF:RES $GPIB1 // range\r\n#sleep 5\r\n:READ?";
  node->AGPIB1S = "100";
  node->GPIBAfterPoint = "// nothing\r\n*CLS";
  const auto points = Pass({node});
  EXPECT_DOUBLE_EQ(points[0].Value1, 1234.56789);
  EXPECT_EQ(points[0].Value2, 0);
  EXPECT_EQ(meter.Commands(), QList<QByteArray>({":CONF:RES 100", ":READ?", "*CLS"}));
  const QList<QByteArray> lines = peer.Controller().Lines();
  EXPECT_TRUE(lines.contains("++eos 2"));
  EXPECT_TRUE(lines.contains("++spoll 16"));
  EXPECT_TRUE(lines.contains("++read eoi"));
  EXPECT_TRUE(Log().contains("Sleeping for 5 ms"));
  EXPECT_TRUE(Log().contains("Format results 1: 1234.56789\n"));  // all its digits
}

// A slow controller hands every answer on a byte at a time; the reading is the whole number, not the
// digits that had come when the link first read.
TEST_F(InstrumentPath, M2NodeReadsASlowAnswerWhole) {
  meter.SetAnswer(":READ?", "+1.23456E-03");
  peer.Controller().SetBytePauseMs(40);
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBBeforePoint = ":READ?";
  const auto points = Pass({node});
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].Value1, 1.23456e-3);
}

TEST_F(InstrumentPath, FailedReadingsGiveMissingPointsAndFailureLines) {
  meter.SetAnswer(":READ?", "garbage");
  TMeasurementNode* garbled = Node("M2", "Multimeter K2000 COM9 ADDR:16 GPIB");  // no EOS word
  garbled->GPIBBeforePoint = ":READ?";
  TMeasurementNode* unmapped = Node("MV", "Multimeter K2000 COM77 ADDR:16 EOS:2 GPIB");
  TMeasurementNode* unknown = Node("MV", "Multimeter Nameless COM9 ADDR:16 EOS:2 GPIB");
  unknown->GPIBBeforePoint = ":READ?";
  const auto points = Pass({garbled, unmapped, unknown});
  for (const TMeasurementResult& p : points) EXPECT_TRUE(std::isnan(p.Value1));
  EXPECT_FALSE(peer.Controller().Lines().contains("++eos -1"));
  EXPECT_TRUE(Log().contains("No EOS in the device text: the controller keeps its end-of-string setting"));
  EXPECT_TRUE(Log().contains("No device is mapped to COM77"));
  EXPECT_FALSE(Log().contains("port in use"));
  EXPECT_TRUE(Log().contains("Measuring with Nameless on node N3 failed or timed out."));
  EXPECT_TRUE(Log().contains("Measuring with K2000 on node N1 failed or timed out."));
}

// A GPIB action sends its code on a link of its own, set up as the node's: EOI with the last byte,
// then the address.
TEST_F(InstrumentPath, GPIBActionSendsItsCodeOnALinkOfItsOwn) {
  TMeasurementNode* action = Node("AU", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  action->AUType = "GPIB";
  action->AGGPIBCode = ":SOUR:VOLT $AG1";
  action->AGGPIBEvaluated = ":SOUR:VOLT 3.5";
  action->AG1Value = 3.5;
  const auto points = Pass({action});
  EXPECT_EQ(points[0].Value1, 3.5);
  EXPECT_TRUE(SpinUntil([this] { return meter.Commands().contains(":SOUR:VOLT 3.5"); }));
  EXPECT_EQ(meter.Commands(), QList<QByteArray>({":SOUR:VOLT 3.5"}));
  const QList<QByteArray> lines = peer.Controller().Lines();
  const qsizetype code = lines.indexOf(":SOUR:VOLT 3.5");
  ASSERT_GE(code, 3);
  EXPECT_EQ(lines.mid(code - 3, 3), QList<QByteArray>({"++eoi 1", "++addr 16", "++addr"}));
}

// The action's value goes into the command with the point its format asks for, under a decimal comma and
// under the Arabic separator alike.
TEST_F(InstrumentPath, GPIBActionValueKeepsThePointOfItsFormatUnderEveryLocale) {
  for (QChar separator : {QChar(u','), QChar(0x066B)}) {
    const TScopedFormatSettings locale(separator);
    TMeasurementNode* action = Node("AU", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
    action->AUType = "GPIB";
    action->AG1Expression = "1.5";
    action->AG1Max = 10;
    action->AG1Format = "0.00";
    action->AGGPIBCode = ":SOUR:VOLT $AG1";
    UtilityEvaluate(*action);
    Pass({action});
  }
  EXPECT_TRUE(SpinUntil([this] { return meter.Commands().size() == 2; }));
  EXPECT_EQ(meter.Commands(), QList<QByteArray>({":SOUR:VOLT 1.50", ":SOUR:VOLT 1.50"}));
}

TEST_F(InstrumentPath, MissingValuesHoldCommandsBack) {
  TMeasurementNode* action = Node("AU", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  action->AUType = "GPIB";
  action->AGGPIBCode = ":SOUR:VOLT $AG2";
  action->AGGPIBEvaluated = ":SOUR:VOLT NAN";
  action->AG2Value = std::nan("");
  action->AG1Value = 4;
  action->GPIBAfterPoint = ":SOUR:CURR $GPIB1\r\n:OUTP ON";
  action->AGPIB1 = std::nan("");
  action->AGPIB1S = "NAN";
  const auto points = Pass({action});
  EXPECT_EQ(points[0].Value1, 4);
  EXPECT_EQ(meter.Commands(), QList<QByteArray>({":OUTP ON"}));
  EXPECT_TRUE(Log().contains("GPIB action held back: a value it uses is missing"));
  EXPECT_TRUE(Log().contains("Command held back, $GPIB1 has no value: :SOUR:CURR $GPIB1"));
}

// A node whose instrument or switching device cannot be addressed, or whose manual switching message
// cannot be shown, sends nothing at all: no "after" commands to a controller on an empty port, no address 0
// in place of a missing one, no reading of a cell the user was never asked to connect.
TEST_F(InstrumentPath, NodeThatCannotBeAddressedOrSwitchedSendsNothing) {
  const struct {
    const char* instrument;
    const char* connection;
    const char* switchText;
    const char* why;
  } cases[] = {
      {"Multimeter K2000 COM9", "", "",
       "its instrument text cannot be read: The device text \"Multimeter K2000 COM9\" has 3 word(s); at least five "
       "are needed"},
      {"Imp.Spectrometer mf-dev1234 x abc ziAPI", "", "",
       "its instrument text cannot be read: 'abc' is not a valid data server port in the device text"},
      {"Multimeter K2000 COM9 ADDR:-1 EOS:2 GPIB", "", "", "instrument: the device text has no GPIB address (0..30)"},
      {"Multimeter K2000 COM9 ADDR:31 EOS:2 GPIB", "", "", "instrument: GPIB address 31 is outside 0..30"},
      {"Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB", "Switch", "Switch K7001 COM9",
       "switching device: the device text has no GPIB address (0..30)"},
      {"Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB", "Switch", "Switch K7001 COM9 ADDR:45 EOS:0",
       "switching device: GPIB address 45 is outside 0..30"},
      {"Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB", "Manual", "", "the manual switching pause did not take place"},
  };
  meter.SetAnswer(":READ?", "+1.0E+00");
  f.Host.MessageFails = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instrument + std::string(" / ") + c.connection + " " + c.switchText);
    f.Host.LogLines.clear();
    TMeasurementNode* node = Node("M2", c.instrument);
    ReadAndSwitch(node, c.connection, c.switchText, ":CLOS (@1)");
    const auto points = Pass({node});
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(std::isnan(points[0].Value1));
    EXPECT_TRUE(peer.Controller().Lines().isEmpty()) << peer.Controller().Lines().join(' ').toStdString();
    EXPECT_TRUE(Log().contains("Node $" + node->Name() + " (Node) not measured, nothing sent: " + c.why))
        << Log().toStdString();
  }
  EXPECT_TRUE(Log().contains("Manual switching message could not be shown: the message box could not be created"));
  EXPECT_TRUE(meter.Commands().isEmpty());

  f.Host.MessageFails = false;  // shown: measured between the two messages
  TMeasurementNode* manual = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  manual->Connection = "Manual";
  manual->GPIBBeforePoint = ":READ?";
  EXPECT_DOUBLE_EQ(Pass({manual})[0].Value1, 1.0);
  EXPECT_EQ(f.Host.Messages.size(), 2);
}

TEST_F(InstrumentPath, CommandsOfANodeWithoutInstrumentAreNotSentToAnEmptyPort) {
  measurement->MultiTimeout = 0;
  TMeasurementNode* node = Node("M2", "");
  node->GPIBAfterPoint = "// remark only\r\n*CLS";
  const auto points = Pass({node});
  EXPECT_TRUE(std::isnan(points[0].Value1));
  EXPECT_TRUE(Log().contains("Commands not sent: the instrument text gives no port"));
  EXPECT_FALSE(Log().contains("Send failed"));
}

// A controller that does not confirm an address talks to another device: no text meant for that address
// is sent and no reading is taken, which would be the other device's value. Here the controller
// confirms only the switching device's address 7: the switching runs, the meter at 16 gets nothing.
TEST_F(InstrumentPath, UnconfirmedAddressSendsNothingToIt) {
  meter.SetAnswer(":READ?", "+1.23450E+03");
  peer.Controller().SetReportedAddress(7);
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  ReadAndSwitch(node, "Switch", "Switch K7001 COM9 ADDR:7 EOS:2", "CLOSE 1");
  node->SwitchGPIBAfterPoint = "OPEN ALL";
  const auto points = Pass({node});
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(std::isnan(points[0].Value1));
  EXPECT_TRUE(meter.Commands().isEmpty());
  EXPECT_TRUE(SpinUntil([this] { return peer.Controller().Lines().contains("OPEN ALL"); }));  // its last line
  const QList<QByteArray> lines = peer.Controller().Lines();
  EXPECT_FALSE(lines.contains("++read eoi"));
  EXPECT_TRUE(Log().contains("Node $N1 (Node) not read: the controller did not confirm GPIB address 16"));
  EXPECT_TRUE(lines.contains("CLOSE 1"));
  EXPECT_TRUE(lines.contains("OPEN ALL"));

  // Confirming no address at all: the switching texts stay back too.
  peer.Controller().SetReportedAddress(3);
  const qsizetype before = peer.Controller().Lines().size();
  Pass({node});
  const QList<QByteArray> later = peer.Controller().Lines().mid(before);
  EXPECT_FALSE(later.contains("CLOSE 1"));
  EXPECT_FALSE(later.contains("OPEN ALL"));
  EXPECT_TRUE(Log().contains("Commands not sent: the controller did not confirm the GPIB address"));
  EXPECT_TRUE(meter.Commands().isEmpty());
}

// A close during the reading ends the wait, and the texts that end the reading still go out (without
// their pauses): they switch sources off. The switching device's text is not sent, since the close cuts
// the setting of its address short and the text would reach the meter.
TEST_F(InstrumentPath, SilentInstrumentCostsItsTimeOutAndCloseEndsTheWait) {
  const test::TCategoryLogCapture engineLog("Measuring Engine");
  meter.SetReady(false);
  measurement->MultiTimeout = 600;
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBAfterPoint = ":OUTP OFF\r\n#SLEEP 600000\r\n*CLS";
  node->Connection = "Switch";
  node->SwitchGPIBAfterPoint = "OPEN ALL";
  node->Switch = "Switch K7001 COM9 ADDR:7 EOS:2";
  StartPass({node}, &SystemClock());
  ASSERT_TRUE(SpinUntil([this] { return meter.Polls() >= 1; }));
  engine->Terminate();
  EXPECT_TRUE(SpinUntil([this] { return engine->Finished(); }));
  EXPECT_TRUE(std::isnan(engine->Copy(0)->GetData(0).Value1));
  // The simulator takes the last line in on its own thread.
  EXPECT_TRUE(SpinUntil([this] { return meter.Commands().contains("*CLS"); }));
  EXPECT_EQ(meter.Commands().mid(meter.Commands().indexOf(":OUTP OFF")), QList<QByteArray>({":OUTP OFF", "*CLS"}));
  EXPECT_TRUE(Log().contains("Close requested: pause skipped: #SLEEP 600000"));
  EXPECT_FALSE(meter.Commands().contains("OPEN ALL"));
  engine.reset();  // the thread has ended before its log lines are read
  // Each round of the wait logs the time and the deadline.
  EXPECT_TRUE(engineLog.Text().contains("\nNow: "));
  EXPECT_TRUE(engineLog.Text().contains("\nTimeout: "));
}

}  // namespace
}  // namespace tyrne::test
