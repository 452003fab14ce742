/*
 * Pins down what an action node hands to a furnace, a GPIB device, a flow controller or a serial
 * port. The node tests set expressions and limits on a node, run UtilityEvaluate or
 * GPIBExpressionEvaluate with the fixture's clock, and read the results back from the node's own
 * fields and from the log. The evaluation takes its variables from the points stored in the
 * measurement. A result that is NaN or infinite counts as missing and is held back, never replaced
 * by 0 or by the limit. The change flags depend on the set points stored earlier and on whether
 * they were confirmed.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "VariablesFixture.h"
#include "base/FormatSettings.h"
#include "base/Logging.h"
#include "core/model/ActionEvaluation.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

using test::kNow;

using test::TLogCapture;

// The limit ends up rounded half to even as well: 700 against 650.5 gives 650, against 651.5 it
// gives 652. The number range is checked on the value itself, so 1e30 is missing although the
// limit of 1000 would fit. 3e9 is missing because it exceeds a 32-bit integer, and a NaN limit
// makes even a good value missing.
TEST(ActionValues, FurnaceValuesRoundHalvesToEvenThenTakeTheLimit) {
  struct Case {
    double value, max;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1234.5, 1000, 1000}, {999.5, 1000, 1000}, {998.5, 1000, 998},   {0.5, 1000, 0},
      {-2.5, 1000, -2},     {700, 650.5, 650},   {700, 651.5, 652},    {5, 0, 0},
      {kNaN, 1000, kMissingActionInt},          {INFINITY, 1000, kMissingActionInt},
      {1e30, 1000, kMissingActionInt},          {3e9, 1e12, kMissingActionInt},
      {-3e9, 1000, kMissingActionInt},          {10, kNaN, kMissingActionInt},
  };
  for (const auto& c : cases) EXPECT_EQ(FurnaceActionValue(c.value, c.max), c.expected) << c.value << " / " << c.max;
}

// The sign of the bound is ignored and the sign of the value is kept: -50 against -20 gives -20. A
// bound of 0 therefore ties every finite value to 0.
TEST(ActionValues, BoundsAreMagnitudes) {
  struct Case {
    double value, bound, expected;
  };
  const Case cases[] = {
      {50, 20, 20}, {-50, 20, -20}, {5, 20, 5},    {-5, 20, -5}, {0, 20, 0},
      {50, -20, 20}, {-50, -20, -20}, {5, -20, 5}, {3, 0, 0},    {-3, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BoundByMagnitude(c.value, c.bound), c.expected) << c.value << " / " << c.bound;
  EXPECT_TRUE(std::isnan(BoundByMagnitude(kNaN, 20)));
  EXPECT_TRUE(std::isnan(BoundByMagnitude(5, kNaN)));
  // An infinite value must come through unbounded. Tied to 20 it would look like a valid result,
  // and the callers could no longer tell that the expression overflowed.
  EXPECT_EQ(BoundByMagnitude(INFINITY, 20), INFINITY);
  EXPECT_EQ(BoundByMagnitude(-INFINITY, 20), -INFINITY);
  // An infinite bound limits nothing, so a finite value passes unchanged.
  EXPECT_EQ(BoundByMagnitude(5, INFINITY), 5);
}

class ActionNode : public ::testing::Test {
 protected:
  // Sets both limits because a limit of 0 would tie every positive set point or ramp rate to 0.
  // The expressions stay unevaluated until the test calls UtilityEvaluate.
  TMeasurementNode& Furnace(std::initializer_list<TMeasurementResult> points, const QString& e1, const QString& e2) {
    TMeasurementNode& n = f.AddNode("N1", "AU", points, "Furnace");
    n.AF1Expression = e1;
    n.AF2Expression = e2;
    n.AF1Max = 1000;
    n.AF2Max = 10;
    return n;
  }
  test::TVariablesFixture f;
};

// The flag AF3 is 0 only when the new pair equals the last pair that was really sent and the
// controller confirmed it. Points with a missing set point or ramp rate are passed over in that
// search. Example: after {500, 4, confirmed} and {missing, 10}, the pair 500 and 10 is compared
// with 500 and 4, differs, and is sent.
TEST_F(ActionNode, FurnaceSetpointAndChangeFlag) {
  // A point holds the time, the set point, the ramp rate and the confirmation, where 1 means
  // confirmed and -1 not confirmed.
  struct Case {
    const char* what;
    std::initializer_list<TMeasurementResult> points;
    const char* e1;
    const char* e2;
    int af1, af2;
    double af3;
  };
  // The case with -1 for both values makes sure that a real -1 is not taken for "same as before"
  // when no point exists. The case reading $N1.AF1 gets 400.5 from the newest point, which rounds
  // to the even 400.
  const Case cases[] = {
      {"no points: always send", {}, "1234.5", "2.5", 1000, 2, 1.0},
      {"no points, values equal to -1", {}, "-1", "-1", -1, -1, 1.0},
      {"newest point holds the values", {{kNow - 1, 1, 1, 0}, {kNow, 999, 2, 0}}, "998.5", "2", 998, 2, 1.0},
      {"same values confirmed", {{kNow - 1, 1, 1, 0}, {kNow, 998, 2, 1}}, "998.5", "2", 998, 2, 0},
      {"same values, not confirmed", {{kNow, 998, 2, -1}}, "998.5", "2", 998, 2, 1.0},
      {"ramp rate changed", {{kNow, 998, 2, 1}}, "998", "3", 998, 3, 1.0},
      {"newest missing values: older ones count", {{kNow - 1, 500, 4, 1}, {kNow, kNaN, kNaN, 1}}, "500", "4", 500, 4, 0},
      {"values from the node itself", {{kNow - 1, 1, 1, 0}, {kNow, 400.5, 4, 1}}, "$N1.AF1", "$N1.AF2*2", 400, 8, 1.0},
      // Passes blocked by the rules add points of three NaN values: they must not hide a write the
      // controller did not confirm, or the furnace would keep its old set point for good.
      {"unconfirmed, then blocked passes", {{kNow - 2, 500, 10, -1}, {kNow - 1, kNaN, kNaN, kNaN}, {kNow, kNaN, kNaN, kNaN}},
       "500", "10", 500, 10, 1.0},
      {"confirmed, then a blocked pass", {{kNow - 1, 500, 10, 1}, {kNow, kNaN, kNaN, kNaN}}, "500", "10", 500, 10, 0},
      {"only blocked passes", {{kNow, kNaN, kNaN, kNaN}}, "500", "10", 500, 10, 1.0},
      // A pass with a missing set point or ramp rate sent neither: it hides no unconfirmed write, and the
      // other value it holds was never sent.
      {"unconfirmed, then a missing set point", {{kNow - 2, 500, 10, -1}, {kNow - 1, kNaN, 10, 0}}, "500", "10", 500, 10,
       1.0},
      {"ramp rate held by a pass without set point", {{kNow - 2, 500, 4, 1}, {kNow - 1, kNaN, 10, 0}}, "500", "10", 500,
       10, 1.0},
      {"set point held by a pass without ramp rate", {{kNow - 2, 500, 4, 1}, {kNow - 1, 600, kNaN, 0}}, "600", "4", 600,
       4, 1.0},
      {"confirmed, then a missing set point", {{kNow - 2, 500, 4, 1}, {kNow - 1, kNaN, 4, 0}}, "500", "4", 500, 4, 0},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the points of one case out of the history that the next
    // one compares with.
    test::TVariablesFixture local;
    TMeasurementNode& n = local.AddNode("N1", "AU", c.points, "Furnace");
    n.AF1Expression = c.e1;
    n.AF2Expression = c.e2;
    n.AF1Max = 1000;
    n.AF2Max = 10;
    UtilityEvaluate(n, local.Clock());
    EXPECT_EQ(n.AF1Value, c.af1) << c.what;
    EXPECT_EQ(n.AF2Value, c.af2) << c.what;
    // The set point and the ramp rate share this one flag, so a change of either one sends both.
    EXPECT_EQ(n.AF3Value, c.af3) << c.what;
    EXPECT_EQ(n.AFTime, kNow) << c.what;
  }
}

// The newest index of a measurement can lie past an action's own points: a node before it given the point
// of a pass its rules blocked, or a sweep of many points. A ramp on the action's own elapsed time (as the
// ramp tool writes it) still reads the action's newest point there, not the value past its ramp's end.
TEST(ActionNodeIndex, ARampReadsItsOwnNewestPointWhereOtherNodesReachFurther) {
  // The action's third point lies 10 minutes after its first, so $N2.TM is 10 there and the ramp
  // gives 900. A result of 25 means that the elapsed time was read somewhere else than at that
  // point.
  const QString ramp = "IF(($N2.TM>=0)&($N2.TM<=600), 900, 25)";
  // Times are counted in days, so one minute is 1/1440.
  const double minute = 1.0 / 1440;
  struct Case {
    const char* what;
    // The action has three points, with 2 as its last index. Four points here move the newest
    // index to 3 and fifty move it to 49, both past the action's end.
    int otherPoints;
    const char* otherType;
    const char* expression;
    int af1;
  };
  const Case cases[] = {
      {"other node as long", 3, "M2", "", 900},
      {"other node a point ahead (blocked before the action)", 4, "M2", "", 900},
      {"a sweep of fifty points", 50, "IS", "", 900},
      {"the other node's newest value", 4, "M2", "$N1.V1", 3},
      {"the sweep's newest value", 50, "IS", "$N1.V1", 49},
  };
  for (const auto& c : cases) {
    test::TVariablesFixture f;
    TMeasurementNode& other = f.AddNode("N1", c.otherType);
    // Each value equals its own index, so the result of $N1.V1 shows which point was read: 3 of
    // four points, 49 of fifty.
    for (int i = 0; i < c.otherPoints; ++i) other.AddData(kNow - 1 + i * minute, i, 0, 0);
    TMeasurementNode& action = f.AddNode("N2", "AU", {}, "Furnace");
    for (int i = 0; i < 3; ++i) action.AddData(kNow - 1 + i * 5 * minute, 900, 5, 1);
    // An empty expression in the table stands for the ramp.
    action.AF1Expression = *c.expression ? QString(c.expression) : ramp;
    action.AF2Expression = "5";
    action.AF1Max = 1000;
    action.AF2Max = 10;
    UtilityEvaluate(action, f.Clock());
    EXPECT_EQ(action.AF1Value, c.af1) << c.what;
  }
}

// A node without points is read at the index as before: its values stay unresolved, and the set point is
// held back rather than sent as 0.
TEST(ActionNodeIndex, ANodeWithoutPointsGivesNoValue) {
  test::TVariablesFixture f;
  TMeasurementNode& other = f.AddNode("N1", "M2");
  // Three points move the newest index to 2. This matters because an empty node reads as 0 at
  // index 0, which would be a valid set point; past index 0 its values are missing.
  for (int i = 0; i < 3; ++i) other.AddData(kNow - 1 + i, i, 0, 0);
  f.AddNode("N3", "M2");
  TMeasurementNode& action = f.AddNode("N2", "AU", {}, "Furnace");
  action.AF1Expression = "$N3.V1";
  action.AF2Expression = "5";
  action.AF1Max = 1000;
  action.AF2Max = 10;
  UtilityEvaluate(action, f.Clock());
  EXPECT_EQ(action.AF1Value, kMissingActionInt);
}

// The two values are evaluated independently, so one can fail while the other is good, but a
// furnace needs both. With either one missing the flag stays 0.
TEST_F(ActionNode, FailedFurnaceExpressionIsNeverSent) {
  TLogCapture log;
  // No node is called N9, so the variable stays in the text as it is and the evaluator refuses it.
  TMeasurementNode& n = Furnace({{kNow, 500, 4, 1}}, "$N9.V1", "3");
  UtilityEvaluate(n, f.Clock());
  EXPECT_EQ(n.AF1Value, kMissingActionInt);  // not 0: the furnace must not be driven to 0 degrees
  EXPECT_TRUE(IsMissingActionValue(n.AF1Value));
  // The ramp rate is still worked out although the set point failed.
  EXPECT_EQ(n.AF2Value, 3);
  EXPECT_EQ(n.AF3Value, 0);  // nothing to send
  EXPECT_TRUE(log.Has("holds no value for the setpoint"));
  EXPECT_TRUE(log.Has("Exception class name"));  // the evaluation message
  EXPECT_TRUE(log.Has("Furnace Requires new setpoint: 0"));

  // Now the other half fails: the set point is valid, but an empty ramp rate expression gives no
  // value either.
  n.AF1Expression = "100";
  n.AF2Expression = "";
  UtilityEvaluate(n, f.Clock());
  EXPECT_EQ(n.AF1Value, 100);
  EXPECT_EQ(n.AF2Value, kMissingActionInt);
  EXPECT_EQ(n.AF3Value, 0);
}

TEST_F(ActionNode, EvaluatesAtTheNewestIndexOfAllActiveNodes) {
  f.AddNode("N2", "M2", {{kNow, 1, 0, 0}, {kNow, 2, 0, 0}, {kNow, 3, 0, 0}});
  TMeasurementNode& n = f.AddNode("N1", "AU", {}, "Flow");
  n.AM1Expression = "$N2.V1+$I";
  n.AM1Max = 100;
  UtilityEvaluate(n, f.Clock());
  EXPECT_EQ(n.AM1Value, 5.0f);
}

// The decimal separator in the text comes from each format and not from the locale: "0.0" writes a
// dot and "0,00" a comma. The placeholder $AG1 occurs twice in the code, and both places must be
// filled.
TEST_F(ActionNode, GPIBValuesBoundedAndFilledIntoTheCode) {
  TMeasurementNode& n = f.AddNode("N1", "AU", {}, "GPIB");
  n.AG1Expression = "-50";
  n.AG2Expression = "50";
  n.AG3Expression = "7.25";
  n.AG1Max = 20;
  n.AG2Max = -20;  // a negative bound still bounds by its magnitude
  n.AG3Max = 100;
  n.AG1Format = "0.0";
  n.AG2Format = "0,00";
  n.AG3Format = "0.000";
  n.AGGPIBCode = "SOUR:VOLT $AG1;CURR $AG2;X $AG3;$AG1";
  {
    // The comma locale is active only during the evaluation, which is where it could leak into the
    // "0.0" and "0.000" formats.
    TScopedFormatSettings comma(',');
    UtilityEvaluate(n, f.Clock());
  }
  EXPECT_EQ(n.AG1Value, -20);
  EXPECT_EQ(n.AG2Value, 20);
  EXPECT_EQ(n.AG3Value, 7.25);
  EXPECT_EQ(n.AGGPIBEvaluated, "SOUR:VOLT -20.0;CURR 20,00;X 7.250;-20.0");
  EXPECT_EQ(n.GetAGTime(), kNow);
}

// A missing value blocks the code only if the code uses its placeholder. The same failed $AG2 is
// harmless in the first code and empties the whole text in the second.
TEST_F(ActionNode, GPIBCodeWithAMissingValueIsHeldBack) {
  TLogCapture log;
  TMeasurementNode& n = f.AddNode("N1", "AU", {}, "GPIB");
  n.AG1Expression = "5";
  n.AG2Expression = "$N9.V1";
  n.AG1Max = n.AG2Max = 20;
  n.AG1Format = n.AG2Format = "0.0";
  n.AGGPIBCode = "SOUR:VOLT $AG1";
  UtilityEvaluate(n, f.Clock());
  EXPECT_TRUE(std::isnan(n.AG2Value));
  EXPECT_EQ(n.AGGPIBEvaluated, "SOUR:VOLT 5.0");  // $AG2 is not used

  n.AGGPIBCode = "SOUR:VOLT $AG1;CURR $AG2";
  UtilityEvaluate(n, f.Clock());
  // The whole code is dropped, not just the part with $AG2, because the SOUR:VOLT half alone would
  // be a different command. The valid text of the evaluation before must not remain here.
  EXPECT_EQ(n.AGGPIBEvaluated, "");
  EXPECT_FALSE(n.AGGPIBEvaluated.contains("NAN", Qt::CaseInsensitive));
  EXPECT_TRUE(log.Has("$AG2 holds no value"));
}

// The flow has one set point instead of a pair, held in the first value of a point, with the
// confirmation in the third. Here a confirmation of 0 already counts as sent, and only -1 asks for
// a repeat. A point without a set point is passed over, so an unconfirmed write before a blocked
// pass is still sent again.
TEST_F(ActionNode, FlowSetpointAndChangeFlag) {
  struct Case {
    const char* what;
    std::initializer_list<TMeasurementResult> points;
    const char* expression;
    // This is a float because the node keeps the set point in single precision. The new value must
    // be compared in that precision: 0.1 as a double differs from the stored double(0.1f) and
    // would be sent again on every pass.
    float am1;
    int am3b;
  };
  const Case cases[] = {
      {"no points", {}, "1.5", 1.5f, 1},
      {"limit", {}, "20", 10.0f, 1},
      {"equals the newest set point", {{kNow, 1.5, kNaN, 0}}, "1.5", 1.5f, 0},
      {"an older one counts when the newest is missing", {{kNow - 1, 1.5, 0, 0}, {kNow, kNaN, kNaN, kNaN}}, "1.5", 1.5f, 0},
      {"differs", {{kNow, 1.25, kNaN, 0}}, "1.5", 1.5f, 1},
      {"not confirmed", {{kNow, 1.5, kNaN, -1}}, "1.5", 1.5f, 1},
      {"single precision", {{kNow, double(0.1f), kNaN, 0}}, "0.1", 0.1f, 0},
      {"unconfirmed, then a blocked pass", {{kNow - 1, 1.5, kNaN, -1}, {kNow, kNaN, kNaN, kNaN}}, "1.5", 1.5f, 1},
  };
  for (const auto& c : cases) {
    test::TVariablesFixture local;
    TMeasurementNode& n = local.AddNode("N1", "AU", c.points, "Flow");
    n.AM1Expression = c.expression;
    n.AM1Max = 10;
    UtilityEvaluate(n, local.Clock());
    EXPECT_EQ(n.AM1Value, c.am1) << c.what;
    EXPECT_EQ(n.AM3B, c.am3b) << c.what;
    EXPECT_EQ(n.AMTime, kNow) << c.what;
  }
}

// The node holds an earlier set point of 2, so a failed value differs from it. The flag must stay
// 0 all the same.
TEST_F(ActionNode, FailedFlowAndSerialValuesStayMissing) {
  TLogCapture log;
  TMeasurementNode& flow = f.AddNode("N1", "AU", {{kNow, 2, kNaN, 0}}, "Flow");
  flow.AM1Expression = "1/0";
  flow.AM1Max = 10;
  UtilityEvaluate(flow, f.Clock());
  EXPECT_TRUE(std::isnan(flow.AM1Value));
  EXPECT_EQ(flow.AM3B, 0);
  EXPECT_TRUE(log.Has("holds no setpoint"));

  // A value beyond the double (or, for the flow, the single) range is infinite: never a set point.
  flow.AM1Max = 1e300;
  // The first product, -1E400, is beyond a double. 1E39 fits a double but not a float, whose
  // largest value is about 3.4E38. It shows this only because the limit was raised to 1e300;
  // against 10 it would have been tied to 10.
  for (const char* beyond : {"-1E300*1E100", "1E39"}) {
    flow.AM1Expression = beyond;
    UtilityEvaluate(flow, f.Clock());
    EXPECT_TRUE(std::isinf(flow.AM1Value)) << beyond;
    EXPECT_TRUE(IsMissingActionValue(double(flow.AM1Value))) << beyond;
    EXPECT_EQ(flow.AM3B, 0) << beyond;
  }

  TMeasurementNode& com = f.AddNode("N2", "AU", {}, "COM");
  // $N1.V1 is the stored point of the flow node, 2, and not its failed new value, so the result is
  // 6.
  com.AUCOMExpression = "$N1.V1*3";
  UtilityEvaluate(com, f.Clock());
  EXPECT_EQ(com.AUCOMValue, 6);
  com.AUCOMExpression = "$N9.V1";
  UtilityEvaluate(com, f.Clock());
  EXPECT_TRUE(std::isnan(com.AUCOMValue));
  com.AUCOMExpression = "1E300*1E300";
  UtilityEvaluate(com, f.Clock());
  EXPECT_TRUE(IsMissingActionValue(com.AUCOMValue)) << com.AUCOMValue;
}

// An expression beyond the number range gives an infinity: the bound or limit must not turn it into the
// largest value the node may send.
TEST_F(ActionNode, OverflowingExpressionsAreNotTiedToTheirBounds) {
  // The fixture is shared by the rounds of the loop, so the counter gives each pair of nodes names
  // of its own.
  int k = 0;
  for (const char* beyond : {"1E300*1E300", "-1E300*1E300", "EXP(1000)"}) {
    SCOPED_TRACE(beyond);
    ++k;
    TLogCapture log;
    TMeasurementNode& gpib = f.AddNode("G" + QString::number(k), "AU", {}, "GPIB");
    gpib.AG1Expression = beyond;
    gpib.AG1Max = 20;
    gpib.AG1Format = "0.0";
    gpib.AGGPIBCode = "SOUR:VOLT $AG1";
    gpib.AGPIB1Expression = beyond;
    gpib.AGPIB1Bound = 5;
    // The two calls fill different fields: UtilityEvaluate sets $AG1 and the code,
    // GPIBExpressionEvaluate sets AGPIB1 and its text. Both paths apply a bound, so both are
    // checked.
    UtilityEvaluate(gpib, f.Clock());
    GPIBExpressionEvaluate(gpib, f.Clock());
    EXPECT_TRUE(std::isinf(gpib.AG1Value)) << gpib.AG1Value;
    EXPECT_EQ(gpib.AGGPIBEvaluated, "");
    EXPECT_TRUE(std::isinf(gpib.AGPIB1)) << gpib.AGPIB1;
    EXPECT_EQ(gpib.AGPIB1S, "");

    // The stored 2 differs from any tied value, so an overflow turned into 10 or -10 would raise
    // the flag.
    TMeasurementNode& flow = f.AddNode("F" + QString::number(k), "AU", {{kNow, 2, kNaN, 0}}, "Flow");
    flow.AM1Expression = beyond;
    flow.AM1Max = 10;
    UtilityEvaluate(flow, f.Clock());
    EXPECT_TRUE(std::isinf(flow.AM1Value)) << flow.AM1Value;
    EXPECT_EQ(flow.AM3B, 0);
    EXPECT_TRUE(log.Has("holds no setpoint"));
  }
}

// Both the node type and the action type decide. An M2 node is skipped even with complete furnace
// settings, and an unknown action type evaluates nothing. The time stamps still at 0 show that no
// branch ran.
TEST_F(ActionNode, OtherNodesAndActionTypesAreLeftAlone) {
  TMeasurementNode& m2 = f.AddNode("N1", "M2");
  m2.AUType = "Furnace";
  m2.AF1Expression = "500";
  m2.AF1Max = 1000;
  UtilityEvaluate(m2, f.Clock());
  EXPECT_EQ(m2.AF1Value, 0);
  EXPECT_EQ(m2.AFTime, 0);
  TMeasurementNode& other = f.AddNode("N2", "AU", {}, "Something");
  UtilityEvaluate(other, f.Clock());
  EXPECT_EQ(other.AFTime, 0);
  EXPECT_EQ(other.AMTime, 0);
}

// FormatA counts the significant digits and FormatB the digits of the exponent: 6 and 2 write 15
// as 1.50000E+01, while 3 and 3 write 0.00125 as 1.25E-003. Nodes other than action nodes are
// evaluated as well, here an M2 node.
TEST_F(ActionNode, GPIB1AlwaysWrittenWithADot) {
  struct Case {
    const char* expression;
    double bound;
    int a, b;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"", 100, 6, 2, 0, "0.00000E+00"},   // no expression: the placeholder is 0
      {"15", 100, 6, 2, 15, "1.50000E+01"},
      {"15", 10, 6, 2, 10, "1.00000E+01"},
      {"15", -10, 6, 2, 10, "1.00000E+01"},
      {"-50", 20, 6, 2, -20, "-2.00000E+01"},
      {"0.00125", 1, 3, 3, 0.00125, "1.25E-003"},
      {"15", 0, 6, 2, 0, "0.00000E+00"},   // the creation bound 0 ties everything to 0
  };
  // The whole table runs under both separators and expects the same text, since the locale must
  // not reach the command.
  for (QChar separator : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings settings(separator);
    for (const auto& c : cases) {
      test::TVariablesFixture local;
      TMeasurementNode& n = local.AddNode("N1", "M2");
      n.AGPIB1Expression = c.expression;
      n.AGPIB1Bound = c.bound;
      n.AGPIB1FormatA = c.a;
      n.AGPIB1FormatB = c.b;
      GPIBExpressionEvaluate(n, local.Clock());
      EXPECT_EQ(n.AGPIB1, c.value) << c.expression;
      EXPECT_EQ(n.AGPIB1S, c.text) << c.expression << " under " << separator.toLatin1();
    }
  }
}

TEST_F(ActionNode, FailedGPIB1IsNeverFormatted) {
  TLogCapture log;
  TMeasurementNode& n = f.AddNode("N1", "M2");
  n.AddData(45000, NAN, NAN, NAN);
  n.AGPIB1Expression = "$N1.V1";  // the newest point is missing
  n.AGPIB1Bound = 100;
  // An old text must be cleared on failure, or it would still stand there as if it were the new
  // result.
  n.AGPIB1S = "old";
  GPIBExpressionEvaluate(n, f.Clock());
  EXPECT_TRUE(std::isnan(n.AGPIB1));
  EXPECT_EQ(n.AGPIB1S, "");
  EXPECT_TRUE(log.Has("$GPIB1 expression *** ***"));
  EXPECT_TRUE(log.Has("$GPIB1 of  holds no value"));
  EXPECT_FALSE(log.Has("tied to bounds"));

  n.AGPIB1Expression = "15";
  GPIBExpressionEvaluate(n, f.Clock());
  // 15 lies well within the bound of 100, yet the message appears. It reports the value after
  // bounding, not that the bound changed it.
  EXPECT_TRUE(log.Has("$GPIB1 value tied to bounds: 15"));
}

// A node outside any measurement has no other nodes to look up. Constants still work, while a
// variable stays unresolved and makes the value NaN.
TEST_F(ActionNode, NodeWithoutMeasurementStillEvaluatesConstants) {
  TMeasurementNode n;
  n.NodeType = "AU";
  n.AUType = "COM";
  n.AUCOMExpression = "2*3";
  UtilityEvaluate(n, f.Clock());
  EXPECT_EQ(n.AUCOMValue, 6);
  n.AUCOMExpression = "$N1.V1";
  UtilityEvaluate(n, f.Clock());
  EXPECT_TRUE(std::isnan(n.AUCOMValue));
}

}  // namespace
}  // namespace tyrne
