// The bytes a LAN node's instrument path writes, connection by connection, to a simulated instrument on
// 127.0.0.1 that answers its query on the connection that asked.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Clock.h"
#include "tests/engine/PathFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

class LanWire : public TPathFixture {
 protected:
  void SetUp() override {
    instrument.SetAnswer(":READ?", "+1.25E+02");
    ASSERT_TRUE(server.Start());
    TPathFixture::SetUp();
  }
  // The connections once `count` of them were made and closed (the last one closes as the node ends).
  QList<QByteArray> Connections(int count) {
    EXPECT_TRUE(server.WaitForClosed(count, 5000));
    return server.Received();
  }
  // An "M2" node on the simulated LAN instrument `model`, switched through a K7001 on COM9.
  TMeasurementNode* SwitchedNode(const char* model, const QString& beforePoint, const QString& afterPoint) {
    TMeasurementNode* node = Node("M2", QString("%1 127.0.0.1 %2 LAN").arg(QLatin1String(model)).arg(server.Port()));
    node->Connection = "Switch";
    node->Switch = "Switch K7001 COM9 ADDR:7 EOS:1";
    node->SwitchGPIBBeforePoint = "ROUT:CLOS (@1)";
    node->GPIBBeforePoint = beforePoint;
    node->GPIBAfterPoint = afterPoint;
    return node;
  }

  sim::TSimInstrument instrument;
  sim::TSimScpiServer server{&instrument};
};

// Each text goes on a connection of its own as lines ended by CR LF, written as they stand when they
// have no remark (trailing blanks too); the query's answer comes on the connection that asked. The
// switching texts of a LAN node take its instrument's connection as well.
TEST_F(LanWire, EachTextGoesOnAConnectionOfItsOwn) {
  TMeasurementNode* node = SwitchedNode("Multimeter DMM6500", ":CONF:RES $GPIB1  \r\n#SLEEP 5\r\n:READ?", "  *CLS");
  node->SwitchGPIBAfterPoint = "ROUT:OPEN:ALL // all channels";
  node->AGPIB1S = "100";
  const auto points = Pass({node}, &SystemClock());
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].Value1, 125);
  EXPECT_EQ(Connections(4), QList<QByteArray>({"ROUT:CLOS (@1)\r\n", ":CONF:RES 100  \r\n:READ?\r\n", "  *CLS\r\n",
                                               "ROUT:OPEN:ALL\r\n"}));
}

// A close request during the reading ends the wait, and the texts that end the reading still go out on
// connections of their own (without their pauses): they switch sources off.
TEST_F(LanWire, TheTextsThatEndTheReadingGoOutAfterACloseRequest) {
  server.SetSilent(true);
  measurement->MultiTimeout = 600;
  TMeasurementNode* node = SwitchedNode("Supply 2260B", ":READ?", ":OUTP OFF\r\n#SLEEP 600000\r\n*CLS");
  node->SwitchGPIBAfterPoint = "ROUT:OPEN:ALL";
  StartPass({node}, &SystemClock());
  // The engine hands its status to this thread while it waits: the wait runs events.
  ASSERT_TRUE(SpinUntil([this] { return server.Lines().size() >= 2; }));
  engine->Terminate();
  EXPECT_TRUE(SpinUntil([this] { return engine->Finished(); }));
  EXPECT_TRUE(std::isnan(engine->Copy(0)->GetData(0).Value1));
  EXPECT_EQ(Connections(4), QList<QByteArray>({"ROUT:CLOS (@1)\r\n", ":READ?\r\n", ":OUTP OFF\r\n*CLS\r\n",
                                               "ROUT:OPEN:ALL\r\n"}));
  EXPECT_TRUE(Log().contains("Close requested: pause skipped: #SLEEP 600000"));
}

}  // namespace
}  // namespace tyrne::test
