// The instrument path of GPIB nodes through a simulated Prologix controller and multimeter on a
// pseudo-terminal, on the measuring thread.
#include "core/engine/InstrumentPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/ProcessEnvironment.h"
#include "tests/engine/PathFixture.h"

namespace tyrne::test {
namespace {

using InstrumentPath = TSimMeterPathFixture;

TEST_F(InstrumentPath, M2NodeReadsTheConvertedValue) {
  meter.SetAnswer(":READ?", "+1.23450E+03");
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBBeforePoint = ":CONF:RES $GPIB1 // range\r\n#sleep 5\r\n:READ?";
  node->AGPIB1S = "100";
  node->GPIBAfterPoint = "// nothing\r\n*CLS";
  const auto points = Pass({node});
  EXPECT_DOUBLE_EQ(points[0].Value1, 1234.5);
  EXPECT_EQ(points[0].Value2, 0);
  EXPECT_EQ(meter.Commands(), QList<QByteArray>({":CONF:RES 100", ":READ?", "*CLS"}));
  const QList<QByteArray> lines = peer.Controller().Lines();
  EXPECT_TRUE(lines.contains("++eos 2"));
  EXPECT_TRUE(lines.contains("++spoll 16"));
  EXPECT_TRUE(lines.contains("++read eoi"));
  EXPECT_TRUE(Log().contains("Sleeping for 5 ms"));
  EXPECT_TRUE(Log().contains("Format results 1: 1234.5"));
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

TEST_F(InstrumentPath, SilentInstrumentCostsItsTimeOutAndCloseEndsTheWait) {
  meter.SetReady(false);
  measurement->MultiTimeout = 600;
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  TEngineEnvironment env = f.Environment(true);
  env.Clock = &SystemClock();
  env.Routines = &routines;
  engine = std::make_unique<TMeasuringEngine>(env);
  engine->AddCopy(*node, *measurement);
  engine->Start();
  ASSERT_TRUE(SpinUntil([this] { return meter.Polls() >= 1; }));
  engine->Terminate();
  EXPECT_TRUE(SpinUntil([this] { return engine->Finished(); }));
  EXPECT_TRUE(std::isnan(engine->Copy(0)->GetData(0).Value1));
}

}  // namespace
}  // namespace tyrne::test
