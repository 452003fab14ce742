// Furnace and flow nodes whose device text gives no usable Modbus address send nothing and say why: an
// address of -1 would go out as the byte 0xFF, 0 is the broadcast every controller on the line obeys.
// The wire is a pseudo-terminal with a simulated controller on it; the missing address word, which also
// empties the port, on the in-memory line that takes any port.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimModbusPeer.h"

namespace tyrne::test {
namespace {

struct TNodeKind {
  const char* type;
  const char* auType;
  const char* text;  // %1 the port, %2 the address word
  const char* what;  // the refusal's subject
};

const TNodeKind kKinds[] = {
    {"ET", "", "Eurotherm E1 %1 %2", "ET reading"},
    {"AU", "Furnace", "Eurotherm E1 %1 %2", "New setpoint"},
    {"FL", "", "MassFlowController GSC %1 %2", "Flow reading"},
    {"AU", "Flow", "MassFlowController GSC %1 %2", "Flow set point"},
};

class ModbusAddressTest : public ProcessTest {
 protected:
  TMeasurementNode* Make(const TNodeKind& kind, const QString& port, const QString& addressWord) {
    TMeasurementNode* node = Node(kind.type, QString(kind.text).arg(port, addressWord).trimmed(), kind.auType);
    node->AF1Value = 900;
    node->AF2Value = 5;
    node->AF3Value = 1;
    node->AFTime = f.Clock.Now();
    node->AM1Value = 2.5f;
    node->AMTime = f.Clock.Now();
    return node;
  }
  // The point a refused node keeps: none for a reading of the furnace, else one that says it failed.
  static void ExpectRefusedPoint(const TNodeKind& kind, const TMeasurementNode& node) {
    const QString type = kind.type, au = kind.auType;
    if (type == "ET") {
      EXPECT_EQ(0, node.DataCount());
      return;
    }
    ASSERT_EQ(1, node.DataCount());
    if (au == "Furnace")
      EXPECT_EQ(-1, node.Data()[0].Value3);  // not confirmed
    else
      EXPECT_TRUE(std::isnan(node.Data()[0].Value1));
  }
};

TEST_F(ModbusAddressTest, AddressOutsideTheBusRangeSendsNothing) {
  sim::TSimEurotherm slave{247};
  sim::TSimModbusPeer peer{slave};
  ASSERT_TRUE(peer.Start());
  ServeRealTime({});
  const struct {
    const char* word;
    const char* problem;
  } cases[] = {
      {"ADDR:-1", "the device text has no Modbus address (1..247)"},
      {"ADDR:0", "Modbus address 0 is outside 1..247"},
      {"ADDR:248", "Modbus address 248 is outside 1..247"},
      {"ADDR:999", "Modbus address 999 is outside 1..247"},
  };
  for (const auto& c : cases) {
    for (const TNodeKind& kind : kKinds) {
      SCOPED_TRACE(QString("%1 %2 %3").arg(kind.type, kind.auType, c.word).toStdString());
      f.Host.LogLines.clear();
      TMeasurementNode* node = Make(kind, peer.DevicePath(), c.word);
      RunRealTime(node);
      EXPECT_TRUE(peer.Received().isEmpty());
      EXPECT_TRUE(Feedback().contains(QString(kind.what) + " of node $" + node->Name() + " not sent: " + c.problem))
          << Feedback().toStdString();
      EXPECT_TRUE(EngineLog().contains(c.problem));
      ExpectRefusedPoint(kind, *node);
    }
  }
  // The last address of the range reaches the controller.
  TMeasurementNode* node = Make(kKinds[0], peer.DevicePath(), "ADDR:247");
  RunRealTime(node);
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(850.25, node->Data()[0].Value1);
  EXPECT_EQ(char(247), slave.Requests().value(0).at(0));
}

TEST_F(ModbusAddressTest, DeviceTextWithoutAddressWordSendsNothing) {
  line.AnswerEveryWrite(QByteArray::fromHex("ff0304000000"));
  // The furnace kinds: a flow text without the word loses its identifier too and is no GSC controller.
  for (const TNodeKind& kind : {kKinds[0], kKinds[1]}) {
    SCOPED_TRACE(QString("%1 %2").arg(kind.type, kind.auType).toStdString());
    TMeasurementNode* node = Make(kind, "COM5", "");
    Run({node});
    EXPECT_TRUE(line.Sessions().isEmpty());
    EXPECT_TRUE(Feedback().contains(QString(kind.what) + " of node $" + node->Name() +
                                    " not sent: the device text has no Modbus address (1..247)"));
    ExpectRefusedPoint(kind, *node);
  }
}

}  // namespace
}  // namespace tyrne::test
