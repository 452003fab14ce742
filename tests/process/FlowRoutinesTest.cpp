// "FL" nodes and "AU" "Flow" nodes: a simulated Vögtlin controller on the in-memory line and a fake flow
// server behind DDE.
#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatSettings.h"
#include "core/engine/RunControl.h"
#include "instruments/dde/FlowDde.h"
#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {
namespace {

constexpr char kVoegtlin[] = "MassFlowController GSC COM4 ADDR:3";
constexpr char kDdeFlow[] = "MassFlowController ELFLOW FLOWDDE ADDR:4";

class FlowTest : public ProcessTest {
 protected:
  // What a routine writes to the line goes straight to the simulated controller, whose answer is
  // what the line delivers.
  FlowTest() {
    line.SetResponder([this](const QByteArray& written) { return slave.Receive(written); });
  }
  sim::TSimVoegtlin slave{3};
};

TEST_F(FlowTest, VoegtlinReading) {
  TMeasurementNode* node = Node("FL", kVoegtlin);
  Run({node});
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(1.25, node->Data()[0].Value1);
  EXPECT_EQ(2.0, node->Data()[0].Value2);
  EXPECT_EQ(0, node->Data()[0].Value3);
  ASSERT_EQ(2, slave.Requests().size());
  // One reading takes two requests, which differ in the start address, 0 and 6. left(6) leaves out
  // the Modbus checksum at the end of the frame.
  EXPECT_EQ(QByteArray::fromHex("030300000002"), slave.Requests()[0].left(6));
  EXPECT_EQ(QByteArray::fromHex("030300060002"), slave.Requests()[1].left(6));
  EXPECT_EQ("COM4", line.Sessions()[0].Port);

  // A failed reading still adds a point: Value1 and Value2 are NaN, while Value3 stays 0.
  for (const TFault fault : {TFault::Silent, TFault::Exception, TFault::BadCRC}) {
    slave.SetFault(fault, 1);
    Run({node});
    const TMeasurementResult p = node->Data().back();
    EXPECT_TRUE(std::isnan(p.Value1) && std::isnan(p.Value2)) << int(fault);
    EXPECT_EQ(0, p.Value3);
  }
}

TEST_F(FlowTest, VoegtlinSetpoint) {
  TMeasurementNode* node = Node("AU", kVoegtlin, "Flow");
  // The point takes AMTime as its time. 3.75 is exact in both float and double, so the comparisons
  // need no tolerance.
  node->AMTime = 45000.125;
  node->AM1Value = 3.75f;
  Run({node});
  EXPECT_EQ(3.75f, slave.Setpoint());
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(45000.125, node->Data()[0].Time);
  EXPECT_EQ(3.75, node->Data()[0].Value1);
  EXPECT_TRUE(std::isnan(node->Data()[0].Value2));

  line.Faults.Write = true;
  Run({node});
  EXPECT_TRUE(std::isnan(node->Data()[1].Value1));
  line.Faults.Write = false;

  // A value whose expression failed is never sent, nor is an infinite one.
  const int sessions = line.Sessions().size();
  for (const float v : {std::nanf(""), INFINITY, -INFINITY}) {
    node->AM1Value = v;
    Run({node});
    EXPECT_EQ(sessions, line.Sessions().size()) << v;
    EXPECT_EQ(3.75f, slave.Setpoint()) << v;
    EXPECT_TRUE(std::isnan(node->Data().back().Value1)) << v;
    EXPECT_TRUE(Feedback().contains("not sent: its value is missing")) << v;
  }
}

// Through the run control: a set point expression beyond the number range sends nothing, where the limit
// would have made it the largest flow the node may ask for.
TEST_F(FlowTest, OverflowingSetpointExpressionIsNotSent) {
  TRunControl control(f.Host, f.Clock, *f.Measurements, [this] { return f.MakeEngine(); });
  TMeasurementNode* node = Node("AU", kVoegtlin, "Flow");
  node->StartExpression = "1";
  node->StopExpression = "0";
  node->AM1Max = 10;
  // The member sent is what the controller holds after the case, not necessarily something new:
  // EXP(1000) and -1E300*1E300 overflow, nothing goes out and 4.5 remains. 20 is finite and is cut
  // to AM1Max, 10.
  const struct {
    const char* expression;
    float sent;
  } cases[] = {{"4.5", 4.5f}, {"EXP(1000)", 4.5f}, {"-1E300*1E300", 4.5f}, {"20", 10.0f}};
  for (const auto& c : cases) {
    node->AM1Expression = c.expression;
    control.EngineTick();
    control.EngineTick();
    f.Clock.Advance(1000);
    EXPECT_EQ(c.sent, slave.Setpoint()) << c.expression;
  }
}

// Each pass reads one number with a comma and one with a point and blanks around it; both must
// parse under either separator setting. This leaves four points, 12.5 at even indexes and 7.25 at
// odd ones.
TEST_F(FlowTest, DdeReadingWithEitherSeparator) {
  TMeasurementNode* node = Node("FL", kDdeFlow);
  for (const QChar separator : {QChar('.'), QChar(',')}) {
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = separator;
    TScopedFormatSettings scoped(fs);
    dde.Answers = QStringList{"12,5"};
    Run({node});
    dde.Answers = QStringList{" 7.25 "};
    Run({node});
  }
  ASSERT_EQ(4, node->DataCount());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(i % 2 == 0 ? 12.5 : 7.25, node->Data()[std::size_t(i)].Value1) << i;
    EXPECT_TRUE(std::isnan(node->Data()[std::size_t(i)].Value2));
    EXPECT_EQ(0, node->Data()[std::size_t(i)].Value3);
  }
  // ADDR:4 gives the topic C(4), and 205 is the item of the measured value.
  EXPECT_EQ("request FlowDDE C(4) P(205)", dde.Exchanges.value(0));
}

TEST_F(FlowTest, DdeTextThatIsNoNumberIsReadSixTimes) {
  TMeasurementNode* node = Node("FL", kDdeFlow);
  dde.Answers = QStringList{"busy"};
  const std::int64_t before = f.Clock.TotalSleptMs();
  Run({node});
  EXPECT_EQ(6, dde.Exchanges.size());
  // Six reads have five pauses between them, 50 ms or more each, so at least 250 ms pass on the
  // test's clock.
  EXPECT_GE(f.Clock.TotalSleptMs() - before, 5 * 50);
  // Here Value3 is missing too, unlike after a failed Modbus reading, which leaves 0.
  ASSERT_EQ(1, node->DataCount());
  EXPECT_TRUE(std::isnan(node->Data()[0].Value1) && std::isnan(node->Data()[0].Value2) &&
              std::isnan(node->Data()[0].Value3));

  // A number on the third read ends the reading there.
  dde.Exchanges.clear();
  dde.Answers = QStringList{"", "x", "3,5"};
  Run({node});
  EXPECT_EQ(3, dde.Exchanges.size());
  EXPECT_EQ(3.5, node->Data()[1].Value1);

  // A request that fails is not repeated: no server answers a second time either.
  dde.Exchanges.clear();
  dde.Throws = true;
  const std::int64_t sleptBefore = f.Clock.TotalSleptMs();
  Run({node});
  EXPECT_TRUE(std::isnan(node->Data()[2].Value1));
  EXPECT_EQ(1, dde.Exchanges.size());
  EXPECT_LT(f.Clock.TotalSleptMs() - sleptBefore, 5 * 50) << "no pauses between reads";
  dde.Exchanges.clear();
  dde.Throws = false;
  dde.Available = false;
  Run({node});
  EXPECT_TRUE(std::isnan(node->Data()[3].Value1));
  EXPECT_EQ(1, dde.Exchanges.size());
}

TEST_F(FlowTest, WithoutADdeServerNodesGetMissingValues) {
  env.Dde = nullptr;  // the platform's client: no server
  // Emptying the set and registering again makes the routines work with the changed env.
  f.Fakes.Routines = TMeasureRoutines();
  RegisterProcessRoutines(f.Fakes.Routines, env);
  TMeasurementNode* node = Node("FL", kDdeFlow);
  Run({node});
  ASSERT_EQ(1, node->DataCount());
  EXPECT_TRUE(std::isnan(node->Data()[0].Value1));
  EXPECT_TRUE(Feedback().contains(kDdeUnavailable));
}

// Each exchange switches the timer off and back to what it found: a timer the user stopped stays off.
TEST_F(FlowTest, DdeRestoresTheTimerItFound) {
  TMeasurementNode* reading = Node("FL", kDdeFlow);
  TMeasurementNode* action = Node("AU", kDdeFlow, "Flow");
  action->AM1Value = 2.5f;
  // With 0 here the action would send nothing, and TimerDuring would hold one entry instead of
  // two.
  action->AM3B = 1;
  for (const bool running : {true, false}) {
    f.Host.Timer = running;
    dde.TimerDuring.clear();
    Run({reading, action});
    EXPECT_EQ(running, f.Host.Timer);
    EXPECT_EQ(QList<bool>({false, false}), dde.TimerDuring);
  }
}

TEST_F(FlowTest, DdeSetpoint) {
  TMeasurementNode* node = Node("AU", kDdeFlow, "Flow");
  node->AM1Value = 2.5f;  // rounded halves to even
  node->AM3B = 1;
  Run({node});
  // The server gets the rounded 2 while the point keeps the 2.5 asked for. Value3 tells whether
  // the poke went through: 1 here, 0 after the failing one below.
  EXPECT_EQ("poke FlowDDE C(4) P(9) 2", dde.Exchanges.value(0));
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(2.5, node->Data()[0].Value1);
  EXPECT_EQ(1, node->Data()[0].Value3);

  dde.PokeFails = true;
  Run({node});
  EXPECT_TRUE(std::isnan(node->Data()[1].Value1));
  EXPECT_EQ(0, node->Data()[1].Value3);

  node->AM3B = 0;  // nothing to send
  Run({node});
  // These are still the two earlier pokes, the failed one included. The value is recorded although
  // nothing was sent, and the 0 in Value3 marks that.
  EXPECT_EQ(2, dde.Exchanges.size());
  EXPECT_EQ(2.5, node->Data()[2].Value1);
  EXPECT_EQ(0, node->Data()[2].Value3);

  node->AM3B = 1;
  node->AM1Value = std::nanf("");
  Run({node});
  // AM3B asks for sending, but a missing value stops the poke before an exchange takes place.
  EXPECT_EQ(2, dde.Exchanges.size());
  EXPECT_TRUE(std::isnan(node->Data()[3].Value1));
}

// The topic is built from the device address and the item from a parameter number, in the form the
// exchanges above expect: "C(4) P(205)" for a reading, "C(4) P(9)" for a set point.
TEST(FlowDdeNames, TopicsAndItems) {
  EXPECT_EQ("C(4)", FlowDdeTopic(4));
  EXPECT_EQ("P(205)", FlowDdeItem(flowdde::kMeasured));
  EXPECT_EQ("P(9)", FlowDdeItem(flowdde::kSetpoint));
  EXPECT_EQ("P(90)", FlowDdeItem(flowdde::kIdentity));
}

}  // namespace
}  // namespace tyrne::test
