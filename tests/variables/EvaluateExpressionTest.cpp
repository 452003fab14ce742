/*
 * Checks the step from an expression text to a number. EvaluateExpression substitutes the
 * variables for a given index, passes the text to TbcParser, and returns success together with a
 * value and a message. On failure the value is NaN and the message explains why. The evaluator
 * also holds a measurement start time shared by all evaluations, so the tests cover how that time
 * and the newest index are derived from the nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VariablesFixture.h"
#include "base/FormatSettings.h"
#include "core/expr/BcParser.h"
#include "core/model/ExpressionVariables.h"

namespace tyrne {
namespace {

class EvaluateExpressionTest : public ::testing::Test {
 protected:
  // N1 has two points and N2 none, so at the default index 1 the first node gives its newest
  // values and the second only missing ones.
  EvaluateExpressionTest() {
    f.AddNode("N1", "M2", {{45000.25, 1.5, 2, 3}, {45000.375, 1.25, 4, 5}});
    f.AddNode("N2", "M2");
  }
  bool Evaluate(const QString& expression, int index = 1) {
    // The odd start value reveals a failure path that forgets to set the result to NaN.
    value = 12345;
    return EvaluateExpression(f.Measurement(), index, expression, message, value, f.Clock());
  }
  test::TVariablesFixture f;
  QString message;
  double value = 0;
};

// $I2 is the index times 100. At index 1 the text becomes (1.25)*100, which is 125.
TEST_F(EvaluateExpressionTest, EvaluatesTheSubstitutedText) {
  ASSERT_TRUE(Evaluate("$N1.V1*$I2"));
  EXPECT_DOUBLE_EQ(value, 125);
  EXPECT_EQ(message, "Evaluated '(1.25)*100' to: 125");
}

TEST_F(EvaluateExpressionTest, SuccessMessageShowsTheValueInTheLocale) {
  TScopedFormatSettings comma(',');
  ASSERT_TRUE(Evaluate("$N1.V1"));
  EXPECT_DOUBLE_EQ(value, 1.25);
  EXPECT_EQ(message, "Evaluated '(1.25)' to: 1,25");  // the text itself keeps its "."
}

TEST_F(EvaluateExpressionTest, EmptyExpression) {
  EXPECT_FALSE(Evaluate(""));
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(message, "Empty expression evaluated as NaN");
}

// The causes differ: an unknown node, a division by zero, a node without a point at the index, a
// syntax error, and a suffix that an M2 node lacks. All must give the same seven lines.
TEST_F(EvaluateExpressionTest, FailuresGiveNaNAndTheFullReport) {
  for (const char* expression : {"$N9.V1+1", "1/0", "$N2.V1*2", "(", "$N1.RS"}) {
    EXPECT_FALSE(Evaluate(expression)) << expression;
    EXPECT_TRUE(std::isnan(value)) << expression;
    const QStringList lines = message.split("\r\n");
    ASSERT_EQ(lines.size(), 7) << message.toStdString();
    EXPECT_EQ(lines[0], "*** ***");
    EXPECT_EQ(lines[1], "  Exception class name");
    EXPECT_EQ(lines[2], "    EbcParserError");
    EXPECT_EQ(lines[3], "  Exception message");
    // The parser's wording is left open; it only has to be there.
    EXPECT_TRUE(lines[4].startsWith("    ") && lines[4].size() > 4) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "  Expression");
    // The report shows the expression as written and not the substituted text, so the user finds
    // "$N2.V1*2" again.
    EXPECT_EQ(lines[6], QString("    ") + expression);
  }
}

TEST_F(EvaluateExpressionTest, GivesTheEvaluatorTheMeasurementStartTime) {
  // The start time is static and may still hold the value of an earlier test, so it is cleared
  // first.
  TbcParser::SetMeasurementStartTime(0);
  ASSERT_TRUE(Evaluate("1"));
  // The start lies one millisecond before the first point, in days.
  EXPECT_DOUBLE_EQ(TbcParser::MeasurementStartTime(), 45000.25 - 1.0 / 86400000.0);
}

// The newest index of active nodes and the start time that the evaluations use.
TEST(MeasurementQueries, NewestIndexAndStartTime) {
  test::TVariablesFixture f;
  const double ms = 1.0 / 86400000.0;
  auto check = [&](const char* what, int maxIndexAll, double startTime) {
    EXPECT_EQ(f.Measurement().MaxIndexAll(), maxIndexAll) << what;
    EXPECT_DOUBLE_EQ(f.Measurement().StartTime(), startTime) << what;
  };
  check("no nodes", 0, -ms);
  f.AddNode("N1", "M2").Active = false;
  check("an inactive empty node", 0, -ms);
  // Only the first time of a node is looked at. 0.5 is not above 1, so the node gives no start
  // time, although its second point would.
  f.AddNode("N2", "IS", {{0.5, 1, 1, 1}, {45000.5, 1, 1, 1}});
  check("first time not above 1", 1, -ms);
  // Three points would raise the newest index to 2 if the inactive node counted.
  f.AddNode("N3", "M2", {{45000.75, 1, 1, 1}, {45001, 1, 1, 1}, {45002, 1, 1, 1}}).Active = false;
  check("an inactive node counts for the start time only", 1, 45000.75 - ms);
  // The earliest first time wins, whatever the order of the nodes.
  f.AddNode("N4", "M2", {{45000.25, 1, 1, 1}});
  check("mixed", 1, 45000.25 - ms);
}

TEST_F(EvaluateExpressionTest, OverlongTextsAreRefusedWithoutSubstitution) {
  // Many unclosed calls would make the LAST search quadratic; the evaluator refuses the length anyway.
  QString text;
  while (text.size() <= TbcParser::kMaxExpressionLength) text += "LAST(GT,$N1.V1";
  EXPECT_EQ(SubstituteVariables(f.Measurement(), 1, text, f.Clock()), text);
  EXPECT_FALSE(Evaluate(text));
  EXPECT_TRUE(message.contains("Expression is too long")) << message.left(200).toStdString();
}

}  // namespace
}  // namespace tyrne
