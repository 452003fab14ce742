// A furnace controller on a pseudo-terminal that answers every request some 1.1 s late, after the
// reading's time-out (real time: a pass takes some seconds). Its answer to one request would reach the
// link while the next request on the port is awaited; the output power read last in a pass has the
// shape of the temperature read first in the next.
#include <gtest/gtest.h>

#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimModbusPeer.h"

namespace tyrne::test {
namespace {

using LateModbusAnswer = ProcessTest;

TEST_F(LateModbusAnswer, IsNeverTakenForTheNextReading) {
  sim::TSimEurotherm slave{1};
  slave.SetParameter(1, 500.0);  // temperature
  slave.SetParameter(5, 480);    // working set point
  slave.SetParameter(3, 35.5);   // output power
  slave.SetReplyDelayMs(1100);
  sim::TSimModbusPeer peer{slave};
  ASSERT_TRUE(peer.Start());
  ServeRealTime({});
  TMeasurementNode* node = Node("ET", "Eurotherm E1 " + peer.DevicePath() + " ADDR:1");
  RunRealTime(node);
  RunRealTime(node);
  // A late controller gives failed readings (no point); any point it gives holds its own values.
  for (int i = 0; i < node->DataCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(node->Data()[i].Value1, 500.0);
    EXPECT_EQ(node->Data()[i].Value2, 480.0);
    EXPECT_EQ(node->Data()[i].Value3, 35.5);
  }
}

}  // namespace
}  // namespace tyrne::test
