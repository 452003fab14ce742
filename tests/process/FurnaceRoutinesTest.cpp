// "ET" nodes and "AU" "Furnace" nodes against a simulated Eurotherm controller.
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine/FurnaceRoutines.h"
#include "core/model/ActionEvaluation.h"
#include "instruments/modbus/ModbusFrame.h"
#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {
namespace {

constexpr char kEurotherm[] = "Eurotherm E1 COM5 ADDR:1";

class FurnaceTest : public ProcessTest {
 protected:
  FurnaceTest() {
    line.SetResponder([this](const QByteArray& written) { return slave.Receive(written); });
  }
  // An ET node first active `minutes` ago with the program.
  TMeasurementNode* ET(const QString& program, double minutes) {
    TMeasurementNode* node = Node("ET", kEurotherm);
    node->SegmentProgram = program;
    node->FAM = f.Clock.Now() - minutes / 1440.0;
    return node;
  }
  sim::TSimEurotherm slave{1};
};

TEST_F(FurnaceTest, ReadsProcessValueWorkingSetpointAndOutput) {
  TMeasurementNode* node = ET("", 5);
  Run({node});
  ASSERT_EQ(1, node->DataCount());
  const TMeasurementResult p = node->Data()[0];
  EXPECT_EQ(850.25, p.Value1);
  EXPECT_EQ(880, p.Value2);
  EXPECT_EQ(42.5, p.Value3);
  // Parameter 1 and 3 as floats, parameter 5 as a word.
  const QList<QByteArray> requests = slave.Requests(3);
  ASSERT_EQ(3, requests.size());
  EXPECT_EQ(QByteArray::fromHex("010380020002"), requests[0].left(6));
  EXPECT_EQ(QByteArray::fromHex("010300050001"), requests[1].left(6));
  EXPECT_EQ(QByteArray::fromHex("010380060002"), requests[2].left(6));
  EXPECT_TRUE(Feedback().contains("ET type node end with Segment message:No segment program:*"));
  EXPECT_TRUE(Feedback().contains("Measuring loop ET done"));
}

TEST_F(FurnaceTest, AFailedOrExceptionalReadingStoresNoPoint) {
  slave.SetFault(TFault::Exception, 1, 4);  // the process value read
  TMeasurementNode* node = ET("", 5);
  Run({node});
  EXPECT_EQ(0, node->DataCount());  // never a 0 °C reading
  EXPECT_TRUE(Feedback().contains("ET type node failed to retrieve result"));
  EXPECT_TRUE(Feedback().contains("  Node   : $" + node->Name() + " " + node->Caption));
  EXPECT_TRUE(Feedback().contains("  Status : Modbus exception 4: server device failure"));
  EXPECT_TRUE(Feedback().contains("  Time   : "));

  slave.SetParameter(1, 4000);  // outside -4000 .. 4000
  Run({node});
  EXPECT_EQ(0, node->DataCount());
}

TEST_F(FurnaceTest, FailedWorkingSetpointOrOutputIsMissing) {
  TMeasurementNode* node = ET("", 5);
  // The second request (the working set point) fails, then the third (the output).
  auto answer = [this](int failing) {
    int count = 0;
    line.SetResponder([this, failing, count](const QByteArray& written) mutable {
      sim::TSimReplies replies = slave.Receive(written);
      return ++count == failing ? sim::TSimReplies{} : replies;
    });
  };
  answer(2);
  Run({node});
  answer(3);
  Run({node});
  ASSERT_EQ(2, node->DataCount());
  EXPECT_EQ(850.25, node->Data()[0].Value1);
  EXPECT_TRUE(std::isnan(node->Data()[0].Value2));
  EXPECT_EQ(42.5, node->Data()[0].Value3);
  EXPECT_EQ(880, node->Data()[1].Value2);
  EXPECT_TRUE(std::isnan(node->Data()[1].Value3));
}

TEST(SegmentProgram, Decisions) {
  struct TCase {
    const char* what;
    QString program;
    int line;
    int spPrev, rrPrev;
    double fam;
    bool apply;
    QString message;
  };
  const TCase cases[] = {
      {"empty", " \r\n ", -1, -1, -1, 10, false, "No segment program: \r\n *"},
      {"first line due", "0 800 5\r\n60 900 10", -1, -1, -1, 0.5, true, "Apply new SP/RR: 800/5"},
      {"blanks and tabs", "0\t 800  \t5\n", -1, -1, -1, 0.5, true, "Apply new SP/RR: 800/5"},
      {"leading blanks", "   0 800 5", -1, -1, -1, 0.5, true, "Apply new SP/RR: 800/5"},
      {"not yet due", "0 800 5\r\n60 900 10", 0, 800, 5, 59.96, false, "Insufficient time has elapsed: 60.0/60"},
      {"exactly due is not due", "30 800 5", -1, -1, -1, 30, false, "Insufficient time has elapsed: 30.0/30"},
      {"never active", "0 800 5", -1, -1, -1, -1, false, "Insufficient time has elapsed: -1.0/0"},
      {"second line due", "0 800 5\r\n60 900 10", 0, 800, 5, 61, true, "Apply new SP/RR: 900/10"},
      {"same values", "0 800 5\r\n60 800 5", 0, 800, 5, 61, false, "Values already sent"},
      {"done", "0 800 5\r\n60 900 10\r\n", 1, 900, 10, 100, false, "Segment program done, line index: 1"},
      {"two fields", "0 800", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"no number", "0 8OO 5", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"negative", "0 -5 5", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"no register value", "0 70000 5", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"negative to a signed register", "0 40000 5", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"ramp rate negative to a signed register", "0 500 32768", -1, -1, -1, 1, false, "Segment program parameter fail"},
      {"minutes beyond the signed range", "40000 500 5", -1, -1, -1, 50000, true, "Apply new SP/RR: 500/5"},
      {"minutes beyond 16 bits, due", "0 800 5\r\n70000 500 5", 0, 800, 5, 70000.5, true, "Apply new SP/RR: 500/5"},
      {"minutes beyond 16 bits, not yet due", "0 800 5\r\n100000 500 5", 0, 800, 5, 99999, false,
       "Insufficient time has elapsed: 99999.0/100000"},
      {"empty line", "0 800 5\r\n\r\n60 900 10", 0, 800, 5, 61, false, "Segment program parameter fail"},
      {"extra fields are ignored", "0 800 5 comment", -1, -1, -1, 1, true, "Apply new SP/RR: 800/5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMeasurementNode node;
    node.SegmentProgram = c.program;
    node.SegmentLine = c.line;
    node.SegmentSPPrev = c.spPrev;
    node.SegmentRRPrev = c.rrPrev;
    const TSegmentDecision d = EvaluateSegmentProgram(node, c.fam);
    EXPECT_EQ(c.apply, d.Apply);
    EXPECT_EQ(c.message, d.Message);
  }
}

TEST_F(FurnaceTest, SegmentAdvancesOnlyOnConfirmedReadBack) {
  TMeasurementNode* node = ET("0 950 7\r\n600 1000 3", 2);
  slave.IgnoreWritesTo(35);  // the ramp rate does not take
  Run({node});
  EXPECT_EQ(-1, node->SegmentLine);
  EXPECT_EQ(950, slave.Parameter(2));
  EXPECT_TRUE(Feedback().contains("ET type node has decided to apply new SP/RR:950/7"));
  EXPECT_TRUE(Feedback().contains("  -> Sent"));
  EXPECT_TRUE(Feedback().contains("  -> Readback to verify: SP/RR: 950/10"));
  EXPECT_TRUE(EngineLog().contains("Apply segment Failed, trying again on next loop. Message:Apply new SP/RR: 950/7"));

  // The next pass tries the same segment again; now it takes.
  slave.IgnoreWritesTo(35, false);
  const int before = slave.Requests(6).size();
  Run({node});
  EXPECT_EQ(0, node->SegmentLine);
  EXPECT_EQ(950, node->SegmentSPPrev);
  EXPECT_EQ(7, node->SegmentRRPrev);
  EXPECT_EQ(7, slave.Parameter(35));
  EXPECT_TRUE(EngineLog().contains("Apply segment OK. Message: Apply new SP/RR: 950/7"));
  // Both writes go without waiting, the read-backs read two words each.
  const QList<QByteArray> writes = slave.Requests(6).mid(before);
  ASSERT_EQ(2, writes.size());
  EXPECT_EQ(QByteArray::fromHex("0106000203B6"), writes[0].left(6));
  EXPECT_EQ(QByteArray::fromHex("010600230007"), writes[1].left(6));
  const QList<QByteArray> reads = slave.Requests(3);
  EXPECT_EQ(QByteArray::fromHex("010300020002"), reads.value(reads.size() - 2).left(6));
  EXPECT_EQ(QByteArray::fromHex("010300230002"), reads.value(reads.size() - 1).left(6));

  // The second segment is not due yet: nothing is sent.
  const int requests = slave.Requests().size();
  Run({node});
  EXPECT_EQ(requests + 3, slave.Requests().size());  // the three readings only
  EXPECT_TRUE(Feedback().contains("Insufficient time has elapsed: "));
}

// A hold (a line that repeats the values of the line before) is passed over without sending, so the
// program goes on to its next segment.
TEST_F(FurnaceTest, AHoldLeadsToTheNextSegment) {
  TMeasurementNode* node = ET("0 900 10\r\n60 900 10\r\n120 1000 5", 2);
  Run({node});
  EXPECT_EQ(0, node->SegmentLine);
  EXPECT_EQ(900, slave.Parameter(2));

  node->FAM = f.Clock.Now() - 61 / 1440.0;
  const int writes = slave.Requests(6).size();
  Run({node});
  EXPECT_EQ(writes, slave.Requests(6).size());  // nothing sent for the hold
  EXPECT_EQ(1, node->SegmentLine);
  EXPECT_TRUE(Feedback().contains("ET type node end with Segment message:Values already sent"));

  node->FAM = f.Clock.Now() - 121 / 1440.0;
  Run({node});
  EXPECT_EQ(2, node->SegmentLine);
  EXPECT_EQ(1000, slave.Parameter(2));
  EXPECT_EQ(5, slave.Parameter(35));
}

TEST_F(FurnaceTest, AFailedReadBackNeverConfirms) {
  // A zero set point and ramp rate: a read-back that failed must not pass for the zeros.
  TMeasurementNode* node = ET("0 0 0", 2);
  int count = 0;
  line.SetResponder([this, &count](const QByteArray& written) {
    sim::TSimReplies replies = slave.Receive(written);
    return ++count > 5 ? sim::TSimReplies{} : replies;  // the read-backs stay silent
  });
  Run({node});
  EXPECT_EQ(-1, node->SegmentLine);
  EXPECT_TRUE(Feedback().contains("  -> Readback to verify: SP/RR: -1/-1"));
}

TEST_F(FurnaceTest, SetpointAction) {
  TMeasurementNode* node = Node("AU", kEurotherm, "Furnace");
  node->AFTime = 45000.25;
  node->AF1Value = 640;
  node->AF2Value = 12;
  node->AF3Value = 0;  // nothing new: no port opened
  Run({node});
  EXPECT_TRUE(line.Sessions().isEmpty());
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(45000.25, node->Data()[0].Time);
  EXPECT_EQ(640, node->Data()[0].Value1);
  EXPECT_EQ(0, node->Data()[0].Value3);

  node->AF3Value = 1;
  Run({node});
  EXPECT_EQ(640, slave.Parameter(2));
  EXPECT_EQ(12, slave.Parameter(35));
  EXPECT_EQ(1, node->Data()[1].Value3);
  EXPECT_TRUE(Feedback().contains("New setpoint for " + QString(kEurotherm) + " SP:640 RR:12"));

  slave.IgnoreWritesTo(2);
  node->AF1Value = 700;
  Run({node});
  EXPECT_EQ(-1, node->Data()[2].Value3);
  EXPECT_TRUE(Feedback().contains("SP:640 RR:12 Failed!"));
}

// Evaluation and action pass after pass, as the run control does them: a set point the controller did
// not take is sent again once it can be, also after a pass in which one of the values was missing.
TEST_F(FurnaceTest, UnconfirmedSetpointIsSentAgainAfterAMissingValue) {
  TMeasurementNode* node = Node("AU", kEurotherm, "Furnace");
  node->AF1Max = 1000;
  node->AF2Max = 100;
  auto pass = [&](const QString& sp, const QString& rr) {
    node->AF1Expression = sp;
    node->AF2Expression = rr;
    UtilityEvaluate(*node, f.Clock);
    Run({node});
  };
  slave.IgnoreWritesTo(2);
  pass("800", "5");
  EXPECT_EQ(-1, node->Data().back().Value3);
  slave.IgnoreWritesTo(2, false);
  pass("$N9.V1", "5");  // no such node: the set point is missing, nothing is sent
  pass("800", "5");
  EXPECT_EQ(800, slave.Parameter(2));
  EXPECT_EQ(1, node->Data().back().Value3);

  // A ramp rate evaluated while the set point was missing never went out either.
  pass("$N9.V1", "20");
  pass("800", "20");
  EXPECT_EQ(20, slave.Parameter(35));
}

TEST_F(FurnaceTest, MissingSetpointIsNeverSent) {
  TMeasurementNode* node = Node("AU", kEurotherm, "Furnace");
  node->AF1Value = kMissingActionInt;
  node->AF2Value = 5;
  node->AF3Value = 1;
  Run({node});
  EXPECT_TRUE(line.Sessions().isEmpty());
  ASSERT_EQ(1, node->DataCount());
  EXPECT_TRUE(std::isnan(node->Data()[0].Value1));
  EXPECT_TRUE(Feedback().contains("not sent: its value is missing"));
  // A negative set point or ramp rate, or one that a signed register would read as negative: neither
  // value is written (a ramp rate alone would change how the furnace runs to its old set point), the
  // action is not confirmed.
  const struct {
    std::int32_t sp, rr;
  } refused[] = {{70000, 5}, {500, -1}, {-20, 5}, {500, 65536}, {40000, 5}, {32768, 5}, {500, 65535}};
  for (const auto& c : refused) {
    node->AF1Value = c.sp;
    node->AF2Value = c.rr;
    Run({node});
    EXPECT_TRUE(slave.Requests(6).isEmpty()) << c.sp << " " << c.rr;
    EXPECT_EQ(-1, node->Data().back().Value3) << c.sp << " " << c.rr;
    EXPECT_TRUE(Feedback().contains("is out of the range 0 to 32767")) << c.sp << " " << c.rr;
  }
  EXPECT_TRUE(line.Sessions().isEmpty());
  // The edges of the range are sent.
  node->AF1Value = 32767;
  node->AF2Value = 0;
  Run({node});
  EXPECT_EQ(32767, slave.Parameter(2));
  EXPECT_EQ(0, slave.Parameter(35));
  EXPECT_EQ(1, node->Data().back().Value3);
}

}  // namespace
}  // namespace tyrne::test
