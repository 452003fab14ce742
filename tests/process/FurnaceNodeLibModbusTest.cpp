// "ET" and "AU" "Furnace" nodes against libmodbus as an independent Modbus RTU server over
// pseudo-terminals (real time): the registers the controller ends with are what another implementation
// of the protocol makes of the frames, and the read-backs it answers confirm them.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "tests/modbus/LibModbusServer.h"
#include "tests/process/ProcessFixture.h"

namespace tyrne::test {
namespace {

class FurnaceNodeLibModbus : public ProcessTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    ServeRealTime({});
    device = "Eurotherm 2416 " + server.DevicePath() + " ADDR:1";
  }
  TLibModbusServer server{1, 0x8100};
  QString device;
};

TEST_F(FurnaceNodeLibModbus, SetpointActionWritesAndConfirms) {
  TMeasurementNode* node = Node("AU", device, "Furnace");
  const struct {
    std::int32_t sp, rr;
  } cases[] = {{32767, 0}, {256, 255}};  // each byte of the register alone, its edges
  for (const auto& c : cases) {
    node->AF1Value = c.sp;
    node->AF2Value = c.rr;
    node->AF3Value = 1;
    RunRealTime(node);
    EXPECT_EQ(c.sp, server.Register(2)) << c.sp;
    EXPECT_EQ(c.rr, server.Register(35)) << c.rr;
    EXPECT_EQ(1, node->Data().back().Value3) << c.sp << " " << c.rr;
    EXPECT_TRUE(Feedback().contains("New setpoint for " + device + " SP:" + QString::number(c.sp) +
                                    " RR:" + QString::number(c.rr)));
  }
  EXPECT_FALSE(Feedback().contains("Failed!"));
}

TEST_F(FurnaceNodeLibModbus, ReadingAndSegment) {
  server.SetFloat(0x8002, 850.25f);  // parameter 1
  server.SetFloat(0x8006, 42.5f);    // parameter 3
  server.SetRegister(5, 880);
  TMeasurementNode* node = Node("ET", device);
  node->SegmentProgram = "0 950 7\r\n600 1000 3";
  node->FAM = SystemClock().Now() - 2 / 1440.0;
  RunRealTime(node);
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(850.25, node->Data()[0].Value1);
  EXPECT_EQ(880, node->Data()[0].Value2);
  EXPECT_EQ(42.5, node->Data()[0].Value3);
  EXPECT_EQ(950, server.Register(2));
  EXPECT_EQ(7, server.Register(35));
  EXPECT_EQ(0, node->SegmentLine);
  EXPECT_EQ(950, node->SegmentSPPrev);
  EXPECT_EQ(7, node->SegmentRRPrev);
}

}  // namespace
}  // namespace tyrne::test
