// The grammar: operators and precedence, numbers, brackets, calls, and the parse errors with their
// invalid portions and sub-expressions.
#include <gtest/gtest.h>

#include <QThread>
#include <cmath>
#include <memory>

#include "base/FormatSettings.h"
#include "tests/expr/ExprTestSupport.h"

namespace tyrne {
namespace {

using test::ErrorOf;
using test::Eval;

struct ValueCase {
  const char* expression;
  NUMBER value;
};

const ValueCase kValues[] = {
    {"1+2*3", 7},
    {"(1+2)*3", 9},
    {"[1+2]*3", 9},
    {"{1+2}*3", 9},
    {"[1+2)*3", 9},  // the bracket kinds are one thing
    {"2^3^2", 64},
    {"8-2-1", 5},
    {"8/4/2", 1},
    {"7%2", 3},
    {"-7%2", -3},
    {"9%4.9", 2},
    {"-2^2", -4},
    {"-2*3", -6},
    {"-2+3", 1},
    {"-(2+3)", -5},
    {"+3", 3},
    {"---1", -1},
    {"2*-3", -6},
    {"2^-1", 0.5},
    {"2--3", 5},
    {"1++2", 3},
    {"1<2", 1},
    {"2<=2", 1},
    {"3>=4", 0},
    {"3>2", 1},
    {"1<>1", 0},
    {"1<>2", 1},
    {"1<=-2", 0},
    {"1<2=1", 1},
    {"1=1&0=0", 1},
    {"1&0", 0},
    {"0|3", 1},
    {"0|0", 0},
    {"!0", 1},
    {"!5", 0},
    {"!1=0", 1},  // the negation of 1=0
    {"!2=2", 0},
    {"!0|1", 1},
    {"1&!0", 1},
    {"0.5", 0.5},
    {".5", 0.5},
    {"-05", -5},
    {"0", 0},
    {"5.", 5},
    {"1E-5", 1e-5L},
    {"2.5E+3", 2500},
    {"2*1E-5+1", 1.00002L},
    {"3-1E+2", -97},
    {"1E4000>1E3999", 1},
    {" 1 + 2 ", 3},
    {"2 * - 3", -6},
    {"\t( 2 )\r\n", 2},
    {"((((1))))", 1},
    {"(1)+(2)", 3},
    {"pi", 3.14159265358979L},
    {"Pi", 3.14159265358979L},
    {"PI", 3.14159265358979L},
    {"2*PI", 2 * 3.14159265358979L},
    {"x+y", 0},
    {"sin(0)", 0},
    {"SIN (0)", 0},
    {"max(1,2)", 2},
    {"MAX((1),(2))", 2},
    {"MAX(MIN(1,2),3)", 3},
    {"MAX(1,MIN(2,3))*2", 4},
    {"IF(1,2,3)", 2},
    {"IF (0 , 2 , 3)", 3},
    {"IF(1,IF(0,5,6),7)", 6},
    {"(12.5+3)*2>30", 1},
    // Prefix signs bind like "+" and "-" at the start and as tight as the number after an operator.
    {"2^-2^2", 0.0625},  // (2^-2)^2: "^" associates to the left as well
    {"-2^-2", -0.25},
    {"2*-3^2", -18},
    {"-+1", -1},
    {"!!1", 1},
    {"!-1", 0},
    {"1-!0", 0},
    // Comparison chains associate to the left and compare the 0 or 1 of the first comparison.
    {"1<2<3", 1},
    {"3>2>1", 0},
    {"2=2=2", 0},
    {"1=1=1", 1},
    {"7%-2", -3},
    {"(-7)%2", -3},
    {"1.E2", 100},
    {"1E3", 1000},
    {"1E+3", 1000},
    {"-.5E1", -5},
    {"2.5E-1-1", -0.75},
    {"1-0.5E+1*2", -9},
    {".5E-3", 0.0005L},  // a whole number text is read before any operator search
};

TEST(Grammar, ValuesWithAndWithoutFolding) {
  for (const ValueCase& c : kValues) {
    for (bool optimization : {true, false}) {
      EXPECT_EQ(Eval(c.expression, optimization), c.value) << c.expression << " optimization " << optimization;
    }
  }
}

TEST(Grammar, PiIsTheRoundedDecimalNotTheFullConstant) {
  EXPECT_NE(Eval("PI"), 3.14159265358979323846L);
}

TEST(Grammar, NumbersUseThePointWhateverTheDecimalSeparator) {
  for (QChar separator : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings settings(separator);
    EXPECT_EQ(Eval("1.5*2"), 3) << separator.toLatin1();
    const auto e = ErrorOf("1,5");
    ASSERT_TRUE(e) << separator.toLatin1();
    EXPECT_EQ(e->Message(), "Syntax error in expression 1,5");
  }
}

TEST(Grammar, NumbersKeepExtendedPrecision) {
  // 0.1 in 80-bit precision differs from 0.1 in double precision.
  EXPECT_EQ(Eval("0.1"), 0.1L);
  EXPECT_NE(Eval("0.1"), static_cast<NUMBER>(0.1));
  EXPECT_EQ(Eval("9223372036854775807"), 9223372036854775807.0L);
}

// Below the normal range of long double a number is its nearest subnormal; only below half the smallest
// subnormal does it read as zero.
TEST(Grammar, NumbersBelowTheNormalRangeKeepTheirValue) {
  const struct {
    const char* expression;
    NUMBER value;
  } cases[] = {
      {"1E-4940", 1e-4940L},
      {"-1E-4940", -1e-4940L},
      {"3.3E-4932", 3.3e-4932L},
      {"0.000025E-4940", 0.000025e-4940L},
      {"2E-4951", 2e-4951L},  // rounds up to the smallest subnormal
      {"1E-4952", 0},
      {"1E-4940*1E4000", 1e-4940L * 1e4000L},
  };
  for (const auto& c : cases) {
    for (bool optimization : {true, false}) {
      EXPECT_EQ(Eval(c.expression, optimization), c.value) << c.expression << " optimization " << optimization;
    }
  }
  EXPECT_GT(Eval("2E-4951"), 0);
}

TEST(Grammar, ExponentMarkAfterANameBelongsToTheName) {
  TbcParser p;
  p.SetOnVariableFound([](TbcParser*, const QString& name, NUMBER& value) { value = name == "X1E" ? 10 : 99; });
  p.SetExpression("X1E-5");
  EXPECT_EQ(p.Value(), 5);
  p.SetExpression("2*1E-5");
  EXPECT_EQ(p.Value(), 2e-5L);
}

struct ErrorCase {
  const char* expression;
  const char* message;
  const char* portion;
  const char* subExpression;
};

const ErrorCase kErrors[] = {
    {"", "Expression is empty.", "", ""},
    {"(1+2))", "Bracket mismatch in expression (1+2)) at index 6.", "(1+2))", "(1+2))"},
    {"[1+2]]*3", "Bracket mismatch in expression (1+2))*3 at index 6.", "(1+2))", "(1+2))*3"},
    // The expression's own "%2" (a remainder) stays in the message as typed.
    {"(1%2))", "Bracket mismatch in expression (1%2)) at index 6.", "(1%2))", "(1%2))"},
    {"(1+2", "Missing bracket \")\" in expression (1+2.", "(1+2", "(1+2"},
    {"sin(1)+cos(", "Missing bracket \")\" in expression SIN(1)+COS(.", "SIN(1)+COS(", "SIN(1)+COS("},
    {"1+", "Syntax error in expression 1+", "1+", "1+"},
    {"1<=", "Syntax error in expression 1<=", "1<=", "1<="},
    {"*3", "Sub expression <> in <*3> is not valid.", "", "*3"},
    {"abc+1", "Sub expression <ABC> in <ABC+1> is not valid.", "ABC", "ABC+1"},
    {"abc", "Syntax error in expression abc", "ABC", "ABC"},
    {"05", "Syntax error in expression 05", "05", "05"},
    {"0E3", "Syntax error in expression 0E3", "0E3", "0E3"},
    {"1+++2", "Syntax error in expression 1+++2", "1+++2", "1+++2"},
    {"1!2", "Syntax error in expression 1!2", "1!2", "1!2"},
    {"1E5000", "Syntax error in expression 1E5000", "1E5000", "1E5000"},
    {"1+(2*)", "Sub expression <(2*)> in <1+(2*)> is not valid.", "(2*)", "1+(2*)"},
    {"2*(1+q)", "Sub expression <Q> in <1+Q> is not valid.", "Q", "1+Q"},  // the innermost level raises
    {"MAX(1,2,3)", "Sub expression <1,2> in <MAX(1,2,3)> is not valid.", "1,2", "MAX(1,2,3)"},
    {"sin(1,2)", "Sub expression <1,2> in <SIN(1,2)> is not valid.", "1,2", "SIN(1,2)"},
    {"IF(1,,3)", "Sub expression <> in <IF(1,,3)> is not valid.", "", "IF(1,,3)"},
    {"IF(1,2,3,4)", "Sub expression <3,4> in <IF(1,2,3,4)> is not valid.", "3,4", "IF(1,2,3,4)"},
    {"IF(1,2)", "Syntax error in expression IF(1,2)", "IF(1,2)", "IF(1,2)"},
    {"IF(1,2,)", "Syntax error in expression IF(1,2,)", "IF(1,2,)", "IF(1,2,)"},
    {"MAX(1,)", "Syntax error in expression MAX(1,)", "MAX(1,)", "MAX(1,)"},
    {"SIN()", "Syntax error in expression SIN()", "SIN()", "SIN()"},
    {"NOSUCH(1)", "Syntax error in expression NOSUCH(1)", "NOSUCH(1)", "NOSUCH(1)"},
    {"()", "Syntax error in expression ()", "()", "()"},
    {"$N1.V1+1", "Sub expression <$N1.V1> in <$N1.V1+1> is not valid.", "$N1.V1", "$N1.V1+1"},
    {"1 E3", "Syntax error in expression 1 E3", "1 E3", "1 E3"},
    // The exponent sign of a number at the start of a text counts only when the text begins with a digit:
    // after a leading point the sign is an operator.
    {"1-.5E-3*2", "Sub expression <.5E> in <.5E-3*2> is not valid.", ".5E", ".5E-3*2"},
    // A text that is no binary operation is still tried as an N-parameter call.
    {"IF(1)!MAX(2,3,4)", "Sub expression <1)!MAX(2> in <IF(1)!MAX(2,3,4)> is not valid.", "1)!MAX(2",
     "IF(1)!MAX(2,3,4)"},
};

TEST(Grammar, ErrorsWithPortionAndSubExpression) {
  for (const ErrorCase& c : kErrors) {
    for (bool optimization : {true, false}) {
      const auto e = ErrorOf(c.expression, optimization);
      ASSERT_TRUE(e) << c.expression;
      EXPECT_EQ(e->Message(), c.message) << c.expression;
      EXPECT_EQ(e->GetInvalidPortionOfExpression(), c.portion) << c.expression;
      EXPECT_EQ(e->GetSubExpression(), c.subExpression) << c.expression;
      EXPECT_STREQ(e->what(), c.message);
    }
  }
}

TEST(Grammar, FunctionNameLongerThan255Raises) {
  const QString name(256, 'A');
  const auto e = ErrorOf(name + "(1)");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Message(), "Function name in " + name + "(1) is too long. Maximum possible name length is 255.");
  EXPECT_EQ(e->GetInvalidPortionOfExpression(), QString(255, 'A'));
  EXPECT_EQ(e->GetSubExpression(), name + "(1)");
}

TEST(Grammar, AFailedParseLeavesNoTreeAndStaysDirty) {
  TbcParser p;
  p.SetExpression("1+2");
  EXPECT_EQ(p.Value(), 3);
  ASSERT_NE(p.ParseTree(), nullptr);
  p.SetExpression("1+(2*)");
  EXPECT_THROW(p.Value(), EbcParserError);
  EXPECT_EQ(p.ParseTree(), nullptr);
  EXPECT_THROW(p.Value(), EbcParserError);  // raises again, nothing half-built survived
  p.SetExpression("4");
  EXPECT_EQ(p.Value(), 4);
}

// Expressions come from files: length and nesting are bounded so that a hostile text raises instead of
// overflowing the stack or taking quadratic time.
TEST(Grammar, LengthAndNestingBounds) {
  const int depth = TbcParser::kMaxNestingDepth;
  const QString deeply = "Expression is nested too deeply. Maximum nesting depth is 512.";
  auto nested = [](int n) { return QString(n, '(') + "1" + QString(n, ')'); };
  EXPECT_EQ(Eval(nested(depth)), 1);
  auto deep = ErrorOf(nested(depth + 1));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Message(), deeply);

  QString ifs = "0";
  for (int i = 0; i < depth + 1; ++i) ifs = "IF(1," + ifs + ",2)";
  deep = ErrorOf(ifs);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Message(), deeply);

  deep = ErrorOf(QString(2000, '-') + "1");  // prefix operators inside one another
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Message(), deeply);

  const QString longText = QString(TbcParser::kMaxExpressionLength - 1, ' ') + "1";
  EXPECT_EQ(Eval(longText), 1);
  const auto tooLong = ErrorOf(longText + " ");
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->Message(), "Expression is too long. Maximum expression length is 16384 characters.");
  EXPECT_TRUE(ErrorOf(nested(1000000)));  // refused by length before any work
}

// "1 op 2 op 3 ..." with `terms` terms; op(i) gives the operator before term i.
template <typename Op, typename Term>
QString Chain(int terms, Op op, Term term) {
  QString s = term(0);
  for (int i = 1; i < terms; ++i) s += op(i) + term(i);
  return s;
}

// A flat chain is no nesting: it parses up to the length limit, with the value of the left-to-right
// reading, also inside brackets, calls and real nesting.
TEST(Grammar, FlatChainsParseUpToTheLengthLimit) {
  auto one = [](int) { return QString("1"); };
  auto plus = [](int) { return QString("+"); };
  const QString longest = Chain(TbcParser::kMaxExpressionLength / 2, plus, one);  // 8192 terms, 16383 characters
  const QString nestedChains = QString(300, '(') + Chain(20, plus, one) + QString(300, ')') + "*2";
  QString chainsInNesting = "1";
  for (int i = 0; i < 200; ++i) chainsInNesting = "ABS(" + Chain(5, plus, one) + "-5+" + chainsInNesting + ")";

  struct Case {
    QString text;
    NUMBER value;
  } cases[] = {
      {Chain(3000, plus, one), 3000},
      {longest, 8192},
      {Chain(4000, [](int) { return QString("-"); }, [](int i) { return QString(i == 0 ? "5000" : "1"); }), 1001},
      {Chain(3000, [](int i) { return QString(i % 2 ? "*" : "/"); }, [](int) { return QString("2"); }), 4},
      {Chain(3000, [](int i) { return QString(i % 2 ? " + " : " - "); }, [](int i) { return QString::number(i % 7); }),
       2},
      {Chain(2000, [](int i) { return QString(i % 3 ? "*" : "+"); }, [](int) { return QString("1.5"); }), 2250},
      {"-" + Chain(3000, plus, one), 2998},  // a prefix sign before a chain binds to the first term
      {".5E+3+" + Chain(2000, plus, one), 2500},  // a whole number at the start of a chain
      {Chain(3000, [](int) { return QString("<"); }, [](int i) { return QString::number(i); }), 1},
      {Chain(3000, [](int) { return QString("|"); }, [](int i) { return QString(i == 2999 ? "1" : "0"); }), 1},
      {"X+" + Chain(3000, [](int i) { return QString(i % 2 ? "*X-" : "+"); }, one), -1500},  // X is 0
      {nestedChains, 40},
      {chainsInNesting, NUMBER(1)},
  };
  for (const Case& c : cases) {
    for (bool optimization : {true, false}) {
      const auto error = ErrorOf(c.text, optimization);
      ASSERT_FALSE(error) << c.text.left(60).toStdString() << ": " << error->Message().left(200).toStdString();
      EXPECT_EQ(Eval(c.text, optimization), c.value) << c.text.left(60).toStdString();
    }
  }
}

// The errors of a chain are those of the left-to-right reading: the leftmost operand that fails raises,
// with the chain up to it.
TEST(Grammar, ErrorsInsideALongChain) {
  QString head = "1";
  for (int i = 1; i < 2000; ++i) head += "+1";
  struct Case {
    QString text, message, portion;
  } cases[] = {
      {"Q+" + head, "Sub expression <Q> in <Q+1> is not valid.", "Q"},
      {head + "+Q+" + head, "Sub expression <Q> in <" + head + "+Q> is not valid.", "Q"},
      {head + "+(2*)+Q", "Sub expression <(2*)> in <" + head + "+(2*)> is not valid.", "(2*)"},
      {head + "+", "Syntax error in expression " + head + "+", head + "+"},
      {"*" + head, "Sub expression <> in <*1> is not valid.", ""},
  };
  for (const Case& c : cases) {
    const auto e = ErrorOf(c.text);
    ASSERT_TRUE(e) << c.text.left(40).toStdString();
    EXPECT_EQ(e->Message(), c.message) << c.text.left(40).toStdString();
    EXPECT_EQ(e->GetInvalidPortionOfExpression(), c.portion) << c.text.left(40).toStdString();
  }
}

// The longest chain and the deepest nesting need little stack: both parse and evaluate on a thread with
// a quarter of the usual stack. The nesting passes every precedence class at each of its levels.
TEST(Grammar, LongChainsAndDeepNestingOnASmallStack) {
  QString chain = "X";
  int products = 0;
  for (; chain.size() + 4 <= TbcParser::kMaxExpressionLength; ++products) chain += "*2-X";  // 2X - 2X ... - X
  QString deep = "X";
  for (int i = 1; i < TbcParser::kMaxNestingDepth; ++i) deep = "1|2&3=4<5+6*(7^" + deep + ")";
  QString quiet = "IF(X>1,X";  // a branch of a long chain of logic
  while (quiet.size() + 6 <= TbcParser::kMaxExpressionLength) quiet += "|X<2";
  quiet += ",0)";
  NUMBER chainValue = -1, deepValue = -1, quietValue = -1;
  QString failure;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      TbcParser p;
      p.SetX(3);
      p.SetExpression(chain);
      chainValue = p.Value();
      p.SetExpression(deep);
      deepValue = p.Value();
      p.SetExpression(quiet);
      quietValue = p.Value();
    } catch (const EbcParserError& e) {
      failure = e.Message();
    }
  }));
  thread->setStackSize(2u << 20);
  thread->start();
  thread->wait();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(chainValue, 3 * (3 - 2 * products));
  EXPECT_EQ(deepValue, 1);
  EXPECT_EQ(quietValue, 1);
}

}  // namespace
}  // namespace tyrne
