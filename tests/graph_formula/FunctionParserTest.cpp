/*
 * Feeds formula texts to the parser and checks the numbers, error messages and trees that come
 * out. SetExpression parses a text into a tree and Result evaluates that tree, so a test can fail
 * at either stage, and the two helpers below wrap this pair of calls with a new parser each time.
 * Numbers and results depend on the decimal separator set by a scoped format setting, which is why
 * the result table runs once with a point and once with a comma. The later tests keep one parser
 * alive to look at what it holds between calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"

namespace tyrne {
namespace {

// Lets the exceptions of both stages through, so a caller can expect a throw from it.
double Eval(const QString& text) {
  TKvFunctionParser p;
  p.SetExpression(text);
  return p.Result();
}

// Returns the message of whichever stage fails first. A parse that raises must also leave the
// parser without a tree. A text that parses but cannot be evaluated, such as the empty one, gets
// its message from the second block.
QString ErrorOf(const QString& text) {
  TKvFunctionParser p;
  try {
    p.SetExpression(text);
  } catch (const EKvError& e) {
    EXPECT_FALSE(p.HasTree()) << text.toStdString();
    return e.Message();
  }
  try {
    p.Result();
  } catch (const EKvError& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

struct Case {
  const char* text;  // written with "." for the decimal point
  double value;
};

// Results under both decimal separators: numbers are read with the locale's separator.
class ParserResults : public ::testing::TestWithParam<QChar> {};

// Powers group from the left, so 2^3^2 is 8^2 = 64, and bind tighter than a leading sign, so -2^2
// is -4. In 2+1E+5*2 the plus after E belongs to the number: 2 + 100000*2 = 200002. An E standing
// alone is the constant. round goes half to even (2.5 to 2, 3.5 to 4), and frac and int keep the
// sign of a negative argument.
TEST_P(ParserResults, PrecedenceAssociativityAndSigns) {
  const QChar sep = GetParam();
  TScopedFormatSettings fs(sep);
  const Case cases[] = {
      {"1 + 2 * 3", 7},     {"(1+2)*3", 9},      {"[1+2]*3", 9},     {"2^3^2", 64},     {"-2^2", -4},
      {"2^-2", 0.25},       {"2*(-3)", -6},      {"1E-5+2", 2.00001}, {"2+1E-5", 2.00001},
      {"2+1E+5*2", 200002}, {"10-4-3", 3},       {"100/10/5", 2},    {"2^-2+1", 1.25},  {"+5", 5},
                            {"-(2+3)*2", -10},   {"2*3^2", 18},      {"1.5*2", 3},      {"SQR(3)+sqrt(16)", 13},
      {"abs(-2.5)", 2.5},   {"ln(exp(2))", 2},   {"lg(1000)", 3},    {"LG2(8)", 3},     {"round(2.5)", 2},
      {"round(3.5)", 4},    {"floor(-1.5)", -2}, {"ceil(-1.5)", -1}, {"frac(-2.75)", -0.75}, {"int(-2.75)", -2},
      {"tanh(30)", 1},      {"tanh(-30)", -1},   {"cosh(0)", 1},     {"sinh(0)", 0},    {"arctanh(0.5)", 0.5493061443340549},
      {"arccosh(1)", 0},    {"arcsinh(0)", 0},   {"radtodeg(pi)", 180}, {"degtorad(180)", 3.141592653589793},
      {"pi", 3.141592653589793}, {"PI", 3.141592653589793}, {"Pi", 3.141592653589793},
      {"E", 2.71828182845905},   {"e", 2.71828182845905},
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.text);
    // In the table a point occurs only as a decimal point, so replacing each one is enough to
    // write the text for the other locale.
    text.replace(QLatin1Char('.'), sep);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(ErrorOf(text), "no error");
    // The tolerance is 1e-12 up to a value of 1 and grows with it above that: about 2e-7 for
    // 200002.
    EXPECT_NEAR(Eval(text), c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
  }
}

TEST_P(ParserResults, OtherSeparatorIsNoNumber) {
  const QChar sep = GetParam();
  TScopedFormatSettings fs(sep);
  const QString other = sep == QLatin1Char('.') ? QStringLiteral("1,5") : QStringLiteral("1.5");
  // The message repeats the refused text with its separator as typed, after a carriage return.
  EXPECT_EQ(ErrorOf(other), QStringLiteral("Parsing error in function:\r") + other);
}

INSTANTIATE_TEST_SUITE_P(Separators, ParserResults, ::testing::Values(QChar('.'), QChar(',')));

// Brackets are counted: "(((1)" opens three and closes one, so two are missing. A sign straight
// after "*" or another sign is refused, although 2*(-3) and 2^-2 are accepted. Names that are not
// found come back in upper case. 10^400 and exp(1000) lie beyond the range of a double and raise
// an error instead of giving infinity.
TEST(FunctionParser, ErrorMessages) {
  TScopedFormatSettings fs(QChar('.'));
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"((1)", "1 closing brackets missing"},
      {"(((1)", "2 closing brackets missing"},
      {"(1))", "1 opening brackets missing"},
      {"2*-3", "Parsing error in function:\r"},  // the empty operand after "*"
      {"--3", "Parsing error in function:\r"},
      {"2+x", "Parsing error in function:\rX"},
      {"foo(2)", "Parsing error in function:\rFOO(2)"},
      {"", "No valid expression defined"},
      {"1/0", "Floating point division by zero"},
      {"ln(-1)", "Invalid floating point operation"},
      {"sqrt(-1)", "Invalid floating point operation"},
      {"exp(1000)", "Floating point overflow"},
      {"10^400", "Floating point overflow"},
      {"ceil(3E9)", "Invalid floating point operation"},
      {"floor(-3E9)", "Invalid floating point operation"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
}

// The limit values are results here, not errors, unlike 1/0.
TEST(FunctionParser, ArcTanhIsInfiniteAtOne) {
  EXPECT_EQ(Eval("arctanh(1)"), INFINITY);
  EXPECT_EQ(Eval("arctanh(-1)"), -INFINITY);
}

// Setting the same text again keeps the existing tree, so the count stays at 1. An empty text is
// accepted by SetExpression but drops the tree, and only Result raises.
TEST(FunctionParser, SameExpressionTwiceParsesOnceAndBlanksAreRemoved) {
  TKvFunctionParser p;
  p.SetExpression("1 + 2");
  p.SetExpression("1 + 2");
  EXPECT_EQ(p.ParseCount(), 1);
  EXPECT_EQ(p.Expression(), "1+2");
  p.SetExpression("");
  EXPECT_FALSE(p.HasTree());
  EXPECT_THROW(p.Result(), EExternal);
}

// The tree of 1+1 must not survive the failed second text, or Result would return 2 for an
// expression the caller had replaced.
TEST(FunctionParser, FailedParseLeavesNoTree) {
  TKvFunctionParser p;
  p.SetExpression("1+1");
  EXPECT_THROW(p.SetExpression("1+"), EMathError);
  EXPECT_FALSE(p.HasTree());
  EXPECT_THROW(p.Result(), EExternal);
}

// The nodes lie in one vector with the root last, and NodeOne and NodeTwo are indexes into it.
// Grouping from the right would give 1-(2-3) = 2 instead of -4.
TEST(FunctionParser, TreeShape) {
  TKvFunctionParser p;
  p.SetExpression("1-2-3");  // left associative: (1-2)-3
  const auto& n = p.Nodes();
  const TKvNode* root = &n.back();
  ASSERT_EQ(root->Token, TKvArg::TwoPrm);
  EXPECT_EQ(root->ATwoPrmFunction, &KvSubtract);
  EXPECT_EQ(n[size_t(root->NodeTwo)].AConstant, 3);
  EXPECT_EQ(n[size_t(root->NodeOne)].Token, TKvArg::TwoPrm);
  EXPECT_EQ(p.Result(), -4);
}

// Length and depth are treated differently: 20000 additions in a row evaluate, while 5000 nested
// brackets raise an error and 100 are still accepted.
TEST(FunctionParser, LongChainsAndDeepNesting) {
  QString chain = QStringLiteral("1");
  for (int i = 0; i < 20000; ++i) chain += QStringLiteral("+1");
  EXPECT_EQ(Eval(chain), 20001);
  const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
  EXPECT_THROW(Eval(deep), EMathError);
  const QString fine = QString(100, QLatin1Char('(')) + QStringLiteral("2") + QString(100, QLatin1Char(')'));
  EXPECT_EQ(Eval(fine), 2);
}

// The parser's own lists are searched before the built-in functions. The own Sqr cubes, so x = 2
// gives 8 + sqrt(16) = 12, where the built-in square would give 8.
TEST(FunctionParser, OwnFunctionsAndVariablesComeFirst) {
  TKvFunctionParser p;
  RegisterFunction("Sqr", "", [](double x) { return x * x * x; }, p.FunctionsList);
  double x = 2;
  RegisterDoubleVariable("X", "", nullptr, [&x] { return x; }, p.VariablesList);
  p.SetExpression("sqr(x)+sqrt(x*8)");
  EXPECT_EQ(p.Result(), 12);
  x = 8;  // read afresh at every evaluation
  EXPECT_EQ(p.Result(), 512 + 8);
}

TEST(FunctionParser, RandomIsNotReseededPerParser) {
  // Parsers made within one clock tick must not repeat each other's numbers.
  TKvFunctionParser a, b;
  a.SetExpression("random");
  b.SetExpression("random");
  const double x = a.Result(), y = b.Result();
  EXPECT_GE(x, 0);
  EXPECT_LT(x, 1);
  EXPECT_NE(x, y);
  // A second evaluation of the same tree draws a new number.
  EXPECT_NE(a.Result(), x);
}

TEST(FunctionParser, BuiltInFunctionTable) {
  const TKvFunctionsList& f = GlobalFunctions();
  // Asserted, because index 27 is read below. The lookups that follow ignore case.
  ASSERT_GE(f.size(), 28u);
  EXPECT_EQ(f[0].Id, "Abs");
  EXPECT_EQ(f[27].Id, "Tanh");
  EXPECT_EQ(FindFunction(f, "RADTODEG")->Comment, "Convert angle degrees to radiant");
  EXPECT_EQ(FindFunction(f, "Lg")->Comment, "The logarithm base 10 of a number");
}

}  // namespace
}  // namespace tyrne
