// The flat program an evaluation runs against the parse tree it was made from: the same value, or the
// same error, for every operator with its right operand on the stack, a constant or a variable, at values
// that include missing ones (NaN), infinities and the arithmetic faults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/expr/BcParser.h"
#include "tests/expr/ExprTestSupport.h"

namespace tyrne {
namespace {

// The value as text, or the error message: NaN equals NaN here.
std::string Outcome(const std::function<NUMBER()>& evaluate) {
  try {
    const NUMBER v = evaluate();
    if (std::isnan(v)) return "NaN";
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", v);
    return text;
  } catch (const EbcParserError& e) {
    return "error: " + e.Message().toStdString();
  }
}

const char* const kOperators[] = {"+", "-", "*", "/", "%", "^", "<", "<=", ">", ">=", "=", "<>", "&", "|"};

// Operands: from the stack (a bracketed sum), a constant (when folding is on) or a variable.
const char* const kLeft[] = {"X", "(X+0)", "-2"};
const char* const kRight[] = {"(Y+0)", "2", "0", "Y", "(-1.5)"};

const NUMBER kOperands[] = {0, 1, -2.5L, 3, 1e4000L, -1e4000L, std::numeric_limits<NUMBER>::infinity(),
                            std::numeric_limits<NUMBER>::quiet_NaN()};

// The program of `text` (folded) against its tree at every pair of the values of X and Y.
template <std::size_t NX, std::size_t NY>
void ExpectAsTheTree(const char* text, const NUMBER (&xs)[NX], const NUMBER (&ys)[NY]) {
  TbcParser p;
  p.SetExpression(text);
  p.Parse();
  NUMBER* x = p.VariableCell("X");
  NUMBER* y = p.VariableCell("Y");
  ASSERT_TRUE(x && y) << text;
  for (NUMBER xv : xs) {
    for (NUMBER yv : ys) {
      *x = xv;
      *y = yv;
      EXPECT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
          << text << " X=" << double(xv) << " Y=" << double(yv);
    }
  }
}

TEST(Program, EveryOperatorAndOperandKindAsTheTreeGivesIt) {
  for (const char* op : kOperators) {
    for (const char* right : kRight) {
     for (const char* left : kLeft) {
      for (bool optimization : {true, false}) {
        const QString text = QString(left) + op + right;
        TbcParser p;
        p.SetOptimizationOn(optimization);
        p.SetExpression(text);
        if (Outcome([&] { p.Parse(); return NUMBER(0); }) != "0") continue;  // a constant fault raises on folding
        NUMBER* x = p.VariableCell("X");
        NUMBER* y = p.VariableCell("Y");
        ASSERT_TRUE(x && y);
        for (NUMBER xv : kOperands) {
          for (NUMBER yv : kOperands) {
            *x = xv;
            *y = yv;
            EXPECT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
                << text.toStdString() << " X=" << double(xv) << " Y=" << double(yv);
          }
        }
      }
     }
    }
  }
}

// Chains of sums, differences and products are checked at their end only: an overflow or invalid
// operation inside a chain, a NaN or infinity flowing through it, and chains ending in other operators
// give what the tree gives.
TEST(Program, ChainsOfArithmeticAsTheTreeGivesThem) {
  const char* const chains[] = {
      "X*Y*Y*0",       "(X+Y)*2-Y",      "2*(X*Y+Y)*Y", "X*1E4000*1E4000*0", "(X-Y)*(X+Y)", "MIN(1,X*Y*Y)",
      "X*Y*Y/Y",       "X*Y*Y>1",        "X-Y-Y-X",     "Y*(X*X-Y)+1",       "IF(X*Y>0,X*Y*Y,Y-X-X)",
      "-(X*Y)*Y",      "(X*Y)^2*Y",      "X*Y+(Y*X-1)*Y",
      // products of a variable and a constant added to or taken from what is below them
      "X*2+Y*3",       "X-Y*0.1",        "Y*X-X*1E4000", "X*1E-3-Y*5.67E-4",   "(1.5*X+2.5*Y-0.5*X)/3",
      "(X+Y*3)*2",     "IF(X>Y,1,2)+Y*3", "X*Y-Y*3>IF(Y>1,X,Y)", "IF(X-Y*2>0,1,2)", "SQRT(X)+Y*2-X*0.5",
  };
  for (const char* chain : chains) ExpectAsTheTree(chain, kOperands, kOperands);
}

// Constants in every operand position, of which a double holds some exactly and others not (more than
// 53 bits, beyond its range, below its subnormals, a rest below a double's subnormals, just above its
// largest value): each keeps its extended value.
TEST(Program, ConstantsKeepTheirExtendedValue) {
  const char* const constants[] = {"0.1", "3", "2.5", "123456789012345678", "1E400", "1E-4940",
                                   "4.9406564584124654E-324", "-0", "1E-3", "45123.25", "273.15",
                                   "1E-300", "2.2250738585072014E-308", "1.79769313486231580794E308"};
  const char* const forms[] = {"X+%1", "%1-X", "X*Y-%1", "%1*(X+Y)", "X>%1", "MIN(%1,X)", "IF(X<%1,%1,X)",
                               "IF(X>0,%1,Y)", "%1", "X/%1", "%1/X"};
  const NUMBER values[] = {0, 1, 0.1L, -3, 1e-4940L, 123456789012345677.0L};
  for (const char* constant : constants) {
    for (const char* form : forms) {
      const QString text = QString(form).arg(constant);
      TbcParser p;
      p.SetExpression(text);
      p.Parse();
      NUMBER* x = p.VariableCell("X");
      NUMBER* y = p.VariableCell("Y");
      for (NUMBER xv : values) {
        *x = xv;
        *y = 2 * xv;
        EXPECT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
            << text.toStdString() << " X=" << double(xv);
      }
    }
  }
}

// An IF whose branches can neither raise nor call jumps over the one it does not take; any other IF
// computes both. Nested, inside sums and calls, with conditions of every comparison, logic and plain
// values, and with branches that raise.
TEST(Program, IfAsTheTreeGivesIt) {
  const char* const texts[] = {
      "IF(X>1,2,3)",          "IF(X<Y,X,Y)",           "IF(X<=2,-X,!Y)",         "IF(X>=Y,MIN(X,Y),MAX(X,2))",
      "IF(X=Y,1,0)",          "IF(X<>Y,Y,X)",          "IF(X,Y,2)",              "IF(X>1&Y<2,X,Y)",
      "IF(X|Y,1,2)",          "IF(!X,1,2)",            "IF(X*Y>1,X,Y)+1",        "X*Y+IF(X>Y,2,3)",
      "2-IF(X,Y,-Y)",         "IF(X>1,2,3)*IF(Y<1,X,Y)", "MIN(IF(X>=Y,X,Y),IF(X<>Y,1,0))",
      "IF(X>100,IF(X>200,3,2),IF(X>50,1,0))",          "IF(X,IF(Y,1,2),IF(Y>X,3,-X))",
      "IF(2>X,Y,X)*Y*Y",      "Y*Y*IF(X-Y,X,Y)",       "IF(Y<X,X,Y)-X-Y",        "POW(IF(X>0,X,2),IF(Y>0,Y,1))",
      "IF(X>0,1/X,0)",        "IF(X>0,0,1/X)",         "IF(X>Y,X*Y,Y)",          "IF(X<1,SQRT(X),X)",
      "IF(X>1,2,Y*3)",        "IF(IF(X>0,Y,X)>1,Y,X)", "IF(2<Y,X<Y,X>Y)",        "-IF(X>=0,X,-X)",
      "SQRT(X)+IF(X>100,X*2,X/2)",
      // conditions that are an IF whose second branch ends in a comparison
      "IF(IF(X,X,X<1),1,5)",  "MIN(X,1)-IF(IF(X,X,X<1),1,5)", "2*X+IF(IF(X>0,Y,X<Y),X,Y)",
      "IF(IF(X<>Y,X>1,Y<=2),X,-Y)",
  };
  for (const char* text : texts) {
    for (bool optimization : {true, false}) {
      TbcParser p;
      p.SetOptimizationOn(optimization);
      p.SetExpression(text);
      p.Parse();
      NUMBER* x = p.VariableCell("X");
      NUMBER* y = p.VariableCell("Y");
      for (NUMBER xv : kOperands) {
        for (NUMBER yv : kOperands) {
          *x = xv;
          *y = yv;
          EXPECT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
              << text << " X=" << double(xv) << " Y=" << double(yv);
        }
      }
    }
  }
}

// A branch that names an unknown variable or calls a function runs whichever way the condition goes:
// the handler is asked once per evaluation, in the order of the text, and the branch's faults raise.
TEST(Program, IfBranchesWithHandlersOrFaultsRunBothWays) {
  const struct {
    const char* text;
    const char* handlerCalls;  // for X = 5 and X = -5
  } cases[] = {
      {"IF(X>0,U,2)", "U"},
      {"IF(X>0,2,U+1)", "U"},
      {"IF(X>0,V,U)", "VU"},
      {"IF(U>0,IF(X>0,1,2),V)", "UV"},
      {"IF(X>0,IF(Y>0,U,1),2)", "U"},
  };
  for (const auto& c : cases) {
    TbcParser p;
    std::string calls;
    p.SetOnVariableFound([&](TbcParser*, const QString& name, NUMBER& value) {
      calls += name.toStdString();
      value = 1;
    });
    p.SetExpression(c.text);
    for (NUMBER xv : {NUMBER(5), NUMBER(-5)}) {
      p.SetX(xv);
      calls.clear();
      p.Value();
      EXPECT_EQ(calls, c.handlerCalls) << c.text << " X=" << double(xv);
    }
  }
  // The division by X is the branch not taken at X = 0.
  for (const char* text : {"IF(X=0,2,1/X)", "IF(X<>0,1/X,2)", "IF(X,1/X,X)"}) {
    TbcParser p;
    p.SetExpression(text);
    p.SetX(0);
    EXPECT_EQ(Outcome([&] { return p.Value(); }), "error: Floating point division by zero in /.") << text;
  }
}

// The elapsed-time functions read the measurement start time (45123 days here).
TEST(Program, CallsPrefixesAndUnknownNames) {
  TbcParser::SetMeasurementStartTime(45123);
  const char* const texts[] = {
      "-X",          "!X",          "+X",         "--X",        "SQRT(X)",         "LN(X)",
      "MAX(X,Y)",    "MIN(Y,X)",    "POW(X,2)",   "MOD(X,Y)",   "IF(X,Y,U)",       "MOSE(X,Y,1,2)",
      "X*U-U/Y",     "IF(X<0,-X,X)+INTPOW(Y,3)",  "-(X+Y)^2",   "TCK(X/1000,Y)",   "!(X=Y)|U",
      "MIN(850,X)",  "MAX(X,-2)",   "MAX(2*X,Y)", "IF(X>1,2,Y*3)",  "IF(X,U,MIN(U,Y))", "IF(1/X,Y,2)",
      "ABS(X)",      "ABS(X-Y)*2",  "SQRT(X)*Y",  "Y+SQRT(X-Y)",    "EMin(X)",         "EHour(X*Y)>30",
      "ESec(Y)+1",   "X*Y+EMin(X)*Y", "SQRT(X)+IF(X>100,X*2,X/2)",  "SQRT(X*Y)*Y",     "1E4000*EHour(X)",
  };
  for (const char* text : texts) {
    for (bool optimization : {true, false}) {
      TbcParser p;
      p.SetOptimizationOn(optimization);
      NUMBER u = 0;
      p.SetOnVariableFound([&](TbcParser*, const QString& name, NUMBER& value) { value = name == "U" ? u : 0; });
      p.SetExpression(text);
      p.Parse();
      for (NUMBER xv : kOperands) {
        for (NUMBER yv : {NUMBER(0), NUMBER(2), NUMBER(-1), NUMBER(45123.5L)}) {
          p.SetX(xv);
          p.SetY(yv);
          u = xv - yv;
          EXPECT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
              << text << " X=" << double(xv) << " Y=" << double(yv);
        }
      }
    }
  }
  TbcParser::SetMeasurementStartTime(0);
}

// IF, MIN, MAX, SQRT, ABS and the elapsed times are computed in place only while they are the built-in
// functions.
TEST(Program, FunctionsRegisteredUnderBuiltInNamesAreCalled) {
  TbcParser p;
  for (const char* name : {"MIN", "IF", "SQRT", "ABS", "EMin"}) p.DeleteFunc(name);
  p.CreateTwoParamFunc("MIN", [](NUMBER a, NUMBER b) -> NUMBER { return a + b; });
  p.CreateNParamFunc("IF", [](const NUMBER* a) -> NUMBER { return a[0] * a[1] * a[2]; }, 3);
  p.CreateOneParamFunc("SQRT", [](NUMBER a) -> NUMBER { return a + 1000; });
  p.CreateOneParamFunc("ABS", [](NUMBER a) -> NUMBER { return a + 10000; });
  p.CreateOneParamFunc("EMin", [](NUMBER a) -> NUMBER { return a + 100000; });
  p.SetExpression("MIN(X,2)+IF(X,3,Y)+SQRT(X)+ABS(-X)+EMin(X)");
  p.SetX(5);
  p.SetY(7);
  EXPECT_EQ(p.Value(), 5 + 2 + 5 * 3 * 7 + 1005 + 9995 + 100005);
}

// A built-in function called again with the same variable gives the first call's value, its faults
// included, as the tree gives them.
TEST(Program, RepeatedCallsOfOneVariableAsTheTreeGivesThem) {
  const char* const texts[] = {
      "LN(X)+LN(X)^3",          "1/(1.129241E-3+2.341077E-4*LN(X)+8.775468E-8*LN(X)^3)-273.15",
      "EXP(X)*EXP(Y)-EXP(X)",   "LOG(X)*LOG(X)*LOG(X)",   "LN(Y)+LN(X)+LN(Y)+LN(X)",
      "SIN(X)/COS(X)-SIN(X)",   "LN(X*2)+LN(X)+LN(X*2)",  "ATAN(X)>LN(X)|ATAN(X)<0",
      "MIN(LN(X),1)+LN(X)",     "SQRT(X)+LN(X)-SQRT(X)*LN(X)",
  };
  const NUMBER ys[] = {2, -1, 0, 1e4000L};
  for (const char* text : texts) ExpectAsTheTree(text, kOperands, ys);
}

// A repeated call is computed again where something between the calls can change the variable (an
// unknown-name handler) or where the function is not the built-in one.
TEST(Program, RepeatedCallsRunAgainWhereTheirValueCanDiffer) {
  TbcParser p;
  NUMBER* x = p.VariableCell("X");
  p.SetOnVariableFound([&](TbcParser*, const QString&, NUMBER& value) { *x = std::exp(NUMBER(2)); value = 0; });
  p.SetExpression("LN(X)+U+LN(X)");
  *x = std::exp(NUMBER(1));
  EXPECT_EQ(p.Value(), std::log(std::exp(NUMBER(1))) + std::log(std::exp(NUMBER(2))));

  static int calls = 0;
  TbcParser own;
  own.DeleteFunc("LN");
  own.CreateOneParamFunc("LN", [](NUMBER a) -> NUMBER { return a + ++calls; });
  own.SetExpression("LN(X)*LN(X)");
  own.SetX(1);
  EXPECT_EQ(own.Value(), 2 * 3);
  EXPECT_EQ(calls, 2);
}

// Deeper than a run's own stack array: the program takes its own cells, also for a nested run.
// Random expressions of every operator, IF, the functions with direct forms, constants a double does and
// does not hold, and three variables: the program gives what the tree gives at every value.
std::string RandomExpression(std::mt19937& rng, int depth) {
  static const char* const leaves[] = {"X", "Y", "Z", "0", "1", "2", "-1.5", "0.1", "3", "1E300", "1E4000"};
  static const char* const unary[] = {"-", "!", "SQRT", "ABS", "EXP", "LN"};
  const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  if (depth == 0 || pick(4) == 0) return pick(2) ? leaves[pick(3)] : leaves[pick(int(std::size(leaves)))];
  const auto sub = [&] { return RandomExpression(rng, depth - 1); };
  switch (pick(5)) {
    case 0: return std::string(unary[pick(int(std::size(unary)))]) + "(" + sub() + ")";
    case 1: return "IF(" + sub() + "," + sub() + "," + sub() + ")";
    case 2: return std::string(pick(2) ? "MIN(" : "MAX(") + sub() + "," + sub() + ")";
    default: {
      // Sums, differences, products and quotients most often, as measured quantities are combined.
      static const char* const arithmetic[] = {"+", "-", "*", "/"};
      const std::string a = sub(), b = sub();
      const char* op = pick(2) ? arithmetic[pick(4)] : kOperators[pick(int(std::size(kOperators)))];
      return pick(2) ? "(" + a + op + b + ")" : a + op + b;
    }
  }
}

TEST(Program, RandomExpressionsAsTheTreeGivesThem) {
  std::mt19937 rng(29);
  // Mostly ordinary values, which faults and missing values elsewhere do not hide.
  const NUMBER values[] = {1,     -2.5L,  3,       0.5L,     7,  -1, 0,
                           1e4000L, -1e4000L, 1e-4000L, std::numeric_limits<NUMBER>::infinity(),
                           std::numeric_limits<NUMBER>::quiet_NaN()};
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomExpression(rng, 1 + round % 5);
    for (bool optimization : {true, false}) {
      TbcParser p;
      p.SetOptimizationOn(optimization);
      p.SetExpression(QString::fromStdString(text));
      if (Outcome([&] { p.Parse(); return NUMBER(0); }) != "0") continue;  // a constant fault raises on folding
      NUMBER* cells[] = {p.VariableCell("X"), p.VariableCell("Y"), p.VariableCell("Z")};
      for (int k = 0; k < 12; ++k) {
        for (NUMBER* cell : cells)
          if (cell) *cell = values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(rng)];
        ASSERT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
            << text << " optimization " << optimization;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 30000);
}

// One variable taken through operators with constants and through functions, of every length and every
// arithmetic operator in every place, the variable on either side of the first: the program gives what
// the tree gives, where a step overflows, divides by zero, meets a NaN, an infinity, a subnormal or a
// signed zero or raises in a function.
TEST(Program, ChainsOfConstantStepsAsTheTreeGivesThem) {
  const char* const ops[] = {"+", "-", "*", "/"};
  const char* const constants[] = {"2", "0", "-0.5", "273.15", "1E4000", "1E-4000", "0.1", "1E-4940"};
  const NUMBER values[] = {0,        -0.0L,     1,        -2.5L,   273.15L, 1e4000L, -1e4000L, 1e-4000L, 1e-4940L,
                           0.1L,     1e4931L,   std::numeric_limits<NUMBER>::infinity(),
                           -std::numeric_limits<NUMBER>::infinity(), std::numeric_limits<NUMBER>::quiet_NaN()};
  std::mt19937 rng(31);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto expectChain = [&](const std::string& text) {
    TbcParser p;
    p.SetExpression(QString::fromStdString(text));
    if (Outcome([&] { p.Parse(); return NUMBER(0); }) != "0") return;  // a constant fault raises on folding
    NUMBER* x = p.VariableCell("X");
    for (NUMBER v : values) {
      *x = v;
      ASSERT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
          << text << " X=" << double(v);
    }
  };
  // Every operator in every place of chains up to three steps long.
  for (int length = 1; length <= 3; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 4;
    for (int c = 0; c < combinations; ++c) {
      for (bool variableFirst : {true, false}) {
        const char* first = constants[pick(std::size(constants))];
        std::string text = variableFirst ? std::string("X") + ops[c % 4] + first : first + std::string(ops[c % 4]) + "X";
        for (int i = 1, rest = c / 4; i < length; ++i, rest /= 4) text += ops[rest % 4] + std::string(constants[pick(std::size(constants))]);
        expectChain(text);
      }
    }
  }
  // Longer chains, and shapes that are no chain (a quotient by the value so far, a second variable).
  for (int round = 0; round < 400; ++round) {
    std::string text = "X";
    for (int i = 0, n = 4 + pick(4); i < n; ++i) text += ops[pick(4)] + std::string(constants[pick(std::size(constants))]);
    expectChain(text);
  }
  for (const char* text : {"2/(X-1)", "1E4000/(X*1E4000)", "X*2+X", "(X-1)/X", "-X*2", "X*Y-1", "2/X-1", "X"})
    expectChain(text);

  // Comparisons, logic, MIN and MAX with a constant on either side, prefixes and functions of one
  // argument wrapped around one another.
  const char* const binary[] = {"+", "-", "*", "/", "<", "<=", ">", ">=", "=", "<>", "&", "|"};
  const char* const functions[] = {"-", "!", "ABS", "SQRT", "LN", "LOG", "EXP", "SIN", "ATAN", "TRUNC"};
  const char* const wrapConstants[] = {"2", "0", "-0", "-0.5", "1E4000", "1E-4000", "273.15", "1"};
  for (int round = 0; round < 3000; ++round) {
    std::string text = pick(2) ? "X" : std::string(functions[pick(std::size(functions))]) + "(X)";
    for (int i = 0, n = 1 + pick(5); i < n; ++i) {
      const std::string c = wrapConstants[pick(std::size(wrapConstants))];
      switch (pick(4)) {
        case 0: text = "(" + text + ")" + binary[pick(std::size(binary))] + c; break;
        case 1: text = c + binary[pick(std::size(binary))] + "(" + text + ")"; break;
        case 2: text = std::string(pick(2) ? "MIN(" : "MAX(") + (pick(2) ? text + "," + c : c + "," + text) + ")"; break;
        default: text = std::string(functions[pick(std::size(functions))]) + "(" + text + ")"; break;
      }
    }
    expectChain(text);
  }
}

// Calibration polynomials in power and in Horner form and one-step conversions, with random coefficients,
// at ordinary values and at the faults: the program gives what the tree gives.
TEST(Program, LaboratoryShapesAsTheTreeGivesThem) {
  std::mt19937 rng(37);
  std::uniform_real_distribution<double> coefficient(-30, 30);
  std::uniform_int_distribution<int> degree(1, 12);
  const auto number = [&] {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", coefficient(rng));
    return std::string(text);
  };
  const NUMBER values[] = {0,      1,       -1,     0.3125L, 17.2L,   -3.75L,  1e300L,
                           1e-300L, 1e4000L, -1e4000L, std::numeric_limits<NUMBER>::infinity(),
                           std::numeric_limits<NUMBER>::quiet_NaN()};
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    const int n = degree(rng);
    std::string power = number(), horner = number();
    for (int k = 1; k <= n; ++k) {
      power += (k % 2 ? "+" : "-") + number() + "*X" + (k > 1 ? "^" + std::to_string(k) : "");
      horner = number() + "+X*(" + horner + ")";
    }
    const std::string shapes[] = {power, horner, "X-" + number(), "X*" + number() + "/" + number() + "+" + number(),
                                  "(X+" + number() + ")*" + number() + ">" + number(),
                                  "IF(X>" + number() + ",X*" + number() + ",X/" + number() + ")"};
    for (const std::string& text : shapes) {
      TbcParser p;
      p.SetExpression(QString::fromStdString(text));
      p.Parse();
      NUMBER* x = p.VariableCell("X");
      for (NUMBER v : values) {
        *x = v;
        ASSERT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); }))
            << text << " at " << double(v);
        ++compared;
      }
      *x = NUMBER(coefficient(rng));
      ASSERT_EQ(Outcome([&] { return p.Value(); }), Outcome([&] { return p.ParseTree()->GetValue(); })) << text;
    }
  }
  EXPECT_GT(compared, 100000);
}

TEST(Program, DeepRightNesting) {
  QString text = "X";
  for (int i = 0; i < 100; ++i) text = "1+(" + text + ")";
  TbcParser p;
  p.SetExpression(text);
  NUMBER* x = p.VariableCell("X");
  for (NUMBER v : {NUMBER(0), NUMBER(-100), NUMBER(0.5)}) {
    *x = v;
    EXPECT_EQ(p.Value(), v + 100);
  }

  int nested = 0;
  p.SetOnVariableFound([&](TbcParser* sender, const QString&, NUMBER& value) {
    if (nested++ == 0) value = sender->Value();  // evaluates this evaluator again
  });
  p.SetExpression(text.replace("X", "U"));
  EXPECT_EQ(p.Value(), 200);
}

TEST(Program, VariableCellsAreThoseTheExpressionReads) {
  TbcParser p;
  EXPECT_EQ(p.VariableCell("nothere"), nullptr);
  p.CreateVar("Rate", 2);
  p.SetExpression("rate*x+pi");
  NUMBER* rate = p.VariableCell("RATE");
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(p.VariableCell("rate"), rate);
  *rate = 10;
  p.SetX(1);
  EXPECT_EQ(p.Value(), 10 + 3.14159265358979L);
  *rate = -1;
  EXPECT_EQ(p.Value(), -1 + 3.14159265358979L);
  EXPECT_EQ(p.GetVar("Rate"), -1);
}

}  // namespace
}  // namespace tyrne
