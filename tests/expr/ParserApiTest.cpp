// Variables, function registration, the unknown-name handler, tree queries and the shared function table.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/expr/BcParser.h"
#include "tests/expr/ExprTestSupport.h"

namespace tyrne {
namespace {

NUMBER Triple(NUMBER x) { return 3 * x; }
NUMBER Diff(NUMBER x, NUMBER y) { return x - y; }
// The parameters arrive as one array and three elements are read, so this must be registered with
// a count of 3.
NUMBER Sum3(const NUMBER* a) { return a[0] + a[1] + a[2]; }

// Runs the action and hands its error back by value, so that several parts of one error can be
// checked after the throw. Another exception type is not caught and reaches the test itself. When
// nothing is thrown, the test is marked failed but goes on with an error made of empty texts.
EbcParserError Raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const EbcParserError& e) {
    return e;
  }
  ADD_FAILURE() << "no EbcParserError raised";
  return EbcParserError({}, {}, {});
}

TEST(ParserVariables, DefaultsAndLookupWithoutRegardToCase) {
  TbcParser p;
  EXPECT_EQ(p.GetVariables(), QStringList({"PI", "X", "Y"}));
  // The built-in PI has fifteen digits, so the exact comparison holds with this literal and not
  // with pi to full long double precision.
  EXPECT_EQ(p.GetVar("pi"), 3.14159265358979L);
  p.SetX(2.5);
  p.SetY(4);
  EXPECT_EQ(p.GetVar("x"), 2.5L);
  p.SetExpression("x*Y");
  EXPECT_EQ(p.Value(), 10);
  p.CreateVar("alpha", 1);
  p.CreateVar("_b2", 2);
  // The list is ordered without regard to case, and the underscore comes after the letters, as
  // when upper-case forms are compared ('_' is 0x5F, 'Z' is 0x5A). Lower-case forms would put _b2
  // first.
  EXPECT_EQ(p.GetVariables(), QStringList({"alpha", "PI", "X", "Y", "_b2"}));
  EXPECT_TRUE(p.IsVariable("ALPHA"));
  // This removes the predefined PI, X and Y as well, so GetX has nothing left to read and raises.
  p.DeleteAllVars();
  EXPECT_TRUE(p.GetVariables().isEmpty());
  EXPECT_THROW(p.GetX(), EbcParserError);
}

TEST(ParserVariables, NameErrors) {
  TbcParser p;
  const QString longName(256, 'V');
  EbcParserError e = Raised([&] { p.CreateVar(longName, 1); });
  EXPECT_EQ(e.Message(), longName + " is too long. Maximum variable or function name length is 255.");
  // The message and the subexpression carry the whole 256 characters, while the invalid portion is
  // cut to the 255 that are allowed.
  EXPECT_EQ(e.GetInvalidPortionOfExpression(), QString(255, 'V'));
  EXPECT_EQ(e.GetSubExpression(), longName);
  p.CreateVar(QString(255, 'V'), 1);  // 255 is allowed

  e = Raised([&] { p.CreateVar("1A", 1); });
  EXPECT_EQ(e.Message(), "1A is not a valid variable name.");
  EXPECT_EQ(e.GetInvalidPortionOfExpression(), "1A");
  EXPECT_EQ(e.GetSubExpression(), "1A");
  EXPECT_THROW(p.CreateVar("A.B", 1), EbcParserError);
  EXPECT_THROW(p.CreateVar("", 1), EbcParserError);

  e = Raised([&] { p.GetVar("nothere"); });
  EXPECT_EQ(e.Message(), "Variable nothere is not found.");
}

TEST(ParserVariables, ValueChangesNeedNoNewParse) {
  TbcParser p;
  p.SetExpression("2*3+X");
  // X starts at 0, so the sum is the constant part alone.
  EXPECT_EQ(p.Value(), 6);
  const TNode* tree = p.ParseTree();
  // The constant part is folded into one node.
  const auto* sum = dynamic_cast<const TTwoParamNode*>(tree);
  ASSERT_NE(sum, nullptr);
  const auto* folded = dynamic_cast<const TBasicNode*>(sum->Left.get());
  ASSERT_NE(folded, nullptr);
  EXPECT_EQ(folded->Value, 6);
  EXPECT_NE(dynamic_cast<const TVarNode*>(sum->Right.get()), nullptr);

  p.SetX(10);
  EXPECT_EQ(p.Value(), 16);
  p.AssignVar("x", -6);
  EXPECT_EQ(p.Value(), 0);
  p.CreateVar("X", 1);  // an existing name only gets the new value
  EXPECT_EQ(p.Value(), 7);
  // The same root after SetX, AssignVar and CreateVar on an existing name: the values 16, 0 and 7
  // came from the cell that the variable's node reads, not from a tree built again.
  EXPECT_EQ(p.ParseTree(), tree);
}

// X and Y are set without a search while they exist; deleting and creating them again must reach the new
// cells, and a deleted X or Y is not found.
TEST(ParserVariables, XAndYFollowDeletionAndRecreation) {
  TbcParser p;
  p.SetExpression("X*10+Y");
  p.SetX(2);
  p.SetY(3);
  EXPECT_EQ(p.Value(), 23);

  p.DeleteVar("x");
  // GetX names the variable in upper case, whatever case it was deleted by; GetVar repeats the
  // name as it was asked for.
  EXPECT_EQ(Raised([&] { p.GetX(); }).Message(), "Variable X is not found.");
  EXPECT_EQ(Raised([&] { p.GetVar("x"); }).Message(), "Variable x is not found.");
  EXPECT_EQ(p.GetY(), 3);
  p.SetX(4);  // creates X again, and the next evaluation parses onto its new cell
  EXPECT_EQ(p.GetVariables(), QStringList({"PI", "X", "Y"}));
  // Y was left alone by the deletion of X, so this is 4*10+3.
  EXPECT_EQ(p.Value(), 43);
  p.AssignVar("x", 5);
  EXPECT_EQ(p.Value(), 53);

  p.DeleteAllVars();
  EXPECT_EQ(Raised([&] { p.GetY(); }).Message(), "Variable Y is not found.");
  EXPECT_THROW(p.Value(), EbcParserError);  // no X and no handler
  p.CreateVar("y", 7);  // the name keeps the case it was created in
  p.CreateVar("x", 1);
  p.CreateVar("Y", 8);  // an existing name in another case only gets the new value
  EXPECT_EQ(p.GetVariables(), QStringList({"x", "y"}));
  EXPECT_EQ(p.GetY(), 8);
  // The expression set at the start outlives the failed evaluation and is parsed onto the new
  // cells: 1*10+8.
  EXPECT_EQ(p.Value(), 18);
  p.SetY(9);
  EXPECT_EQ(p.GetVar("Y"), 9);
  EXPECT_EQ(p.Value(), 19);
}

// The stores that SetX and SetY use write the bytes that the plain assignment writes, for every double
// (zeros, subnormals, both limits, infinities, NaNs with payloads) and for values no double holds.
TEST(ParserVariables, StoredValuesHaveTheBytesOfTheAssignment) {
  // Both cells start with the same filler, so a byte that the store fails to write keeps 0xAB and
  // differs from the assigned one, unless that byte is 0xAB too. Bytes are compared because ==
  // would take -0.0 for 0.0 and would find a NaN unequal to itself.
  const auto bytesAlike = [](auto value, auto store) {
    NUMBER assigned, stored;
    std::memset(&assigned, 0xAB, sizeof assigned);
    std::memset(&stored, 0xAB, sizeof stored);
    assigned = value;
    store(&stored, value);
    return std::memcmp(&assigned, &stored, 10) == 0;  // the 80 bits of the value; the rest is padding
  };
  // The two stores are tried apart: StoreNumber gets a long double, into which a double argument
  // is widened first, and StoreDouble gets the double itself, so its own widening is tested.
  const auto same = [&](NUMBER value) { return bytesAlike(value, StoreNumber); };
  const auto sameDouble = [&](double d) { return bytesAlike(d, StoreDouble); };
  const auto fromBits = [](std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  const NUMBER fixed[] = {0.0, -0.0, 1.0, -1.0, 250.0, 273.15, -40.0, 0.1, 1e-300, -1e300,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          fromBits(0x7FF8000000000001), fromBits(0xFFF0000000000001), fromBits(0x000FFFFFFFFFFFFF),
                          1.0L / 3, 273.15L, 1e4000L, -1e-4000L, std::numeric_limits<NUMBER>::denorm_min(),
                          std::numeric_limits<NUMBER>::max(), std::numeric_limits<NUMBER>::quiet_NaN()};
  for (const NUMBER v : fixed) EXPECT_TRUE(same(v)) << double(v);
  // Narrowing changes the values beyond a double's range before the store sees them: 1e4000
  // becomes infinity and -1e-4000 becomes -0.0.
  for (const NUMBER v : fixed) EXPECT_TRUE(sameDouble(double(v))) << double(v);
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    // Random bits, rather than random numbers, reach every exponent alike. About one pattern in
    // 2048 has all exponent bits set and is an infinity or, nearly always, a NaN: some hundred in
    // this loop.
    const std::uint64_t bits = random();
    ASSERT_TRUE(same(fromBits(bits))) << std::hex << bits;
    ASSERT_TRUE(sameDouble(fromBits(bits))) << std::hex << bits;
    ASSERT_TRUE(same(NUMBER(fromBits(bits)) * (1 + 0x1p-60L))) << std::hex << bits;  // no double holds it
  }
  TbcParser p;
  p.SetExpression("X*2+Y");
  p.SetX(0.1);
  p.SetY(-0.0);
  // The expected value is built from the double 0.1, not from 0.1L: SetX must keep the double's
  // exact value and not the decimal it was written as.
  EXPECT_EQ(p.Value(), NUMBER(0.1) * 2);
  // Comparing with == could not tell -0.0 from 0.0, so the sign bit is read.
  EXPECT_TRUE(std::signbit(p.GetY()));
}

// SetX and SetY take any number type and keep every value exactly, also the whole numbers no double
// holds, with or without a variable created before.
TEST(ParserVariables, SetXAndSetYKeepValuesOfEveryNumberType) {
  // 2^62+1 needs 63 significant bits and a double has 53, so a detour through double would lose
  // the 1. The unsigned value made from it below, 2^63+3, lies above the largest int64 and fills
  // all 64 bits of the long double's significand.
  const std::int64_t big = (std::int64_t(1) << 62) + 1;
  for (const bool created : {true, false}) {
    SCOPED_TRACE(created ? "created" : "new");
    TbcParser p;
    // With the variables gone, the first SetX and the first SetY of this pass must create theirs;
    // the later calls find them in place.
    if (!created) p.DeleteAllVars();
    p.SetX(7);
    EXPECT_EQ(p.GetX(), 7);
    p.SetX(2.5f);
    EXPECT_EQ(p.GetX(), 2.5L);
    p.SetX(big);
    EXPECT_EQ(p.GetX(), NUMBER(big));
    p.SetX(std::uint64_t(big) * 2 + 1);
    EXPECT_EQ(p.GetX(), NUMBER(std::uint64_t(big) * 2 + 1));
    p.SetY(1.0L / 3);
    EXPECT_EQ(p.GetY(), 1.0L / 3);
    p.SetY(-3);
    EXPECT_EQ(p.GetY(), -3);
    p.SetY(0.1);
    EXPECT_EQ(p.GetY(), NUMBER(0.1));
    p.SetExpression("X-Y");
    EXPECT_EQ(p.Value(), NUMBER(std::uint64_t(big) * 2 + 1) - NUMBER(0.1));
  }
}

TEST(ParserVariables, WithoutFoldingTheTreeKeepsTheOperators) {
  TbcParser p;
  p.SetOptimizationOn(false);
  p.SetExpression("2*3+X");
  EXPECT_EQ(p.Value(), 6);
  const auto* sum = dynamic_cast<const TTwoParamNode*>(p.ParseTree());
  ASSERT_NE(sum, nullptr);
  // The product 2*3 is still an operator node here, where folding would have left a single
  // constant node of 6.
  EXPECT_NE(dynamic_cast<const TTwoParamNode*>(sum->Left.get()), nullptr);
}

TEST(ParserVariables, NewAndDeletedNamesTakeEffectAtTheNextEvaluation) {
  TbcParser p;
  int calls = 0;
  // The handler gets the name in upper case although the expression has z, and a value preset to 0
  // that it overwrites with its answer.
  p.SetOnVariableFound([&](TbcParser* sender, const QString& name, NUMBER& value) {
    EXPECT_EQ(sender, &p);
    EXPECT_EQ(name, "Z");
    EXPECT_EQ(value, 0);
    ++calls;
    value = 100;
  });
  p.SetExpression("z+1");
  EXPECT_EQ(p.Value(), 101);
  EXPECT_EQ(p.Value(), 101);
  EXPECT_EQ(calls, 2);  // resolved at every evaluation, never folded
  p.CreateVar("Z", 5);  // a new name makes the evaluator parse again
  EXPECT_EQ(p.Value(), 6);
  EXPECT_EQ(calls, 2);
  p.DeleteVar("z");
  // With the variable gone the name is unknown again, so the next evaluation goes back to the
  // handler: 100+1, and a third call.
  EXPECT_EQ(p.Value(), 101);
  EXPECT_EQ(calls, 3);
  p.SetOnVariableFound(nullptr);
  // Setting the expression lies outside the check: an unknown name without a handler must raise at
  // the evaluation, not here.
  p.SetExpression("z+1");
  EXPECT_THROW(p.Value(), EbcParserError);
}

TEST(ParserVariables, HandlerErrorsPassThrough) {
  TbcParser p;
  // The exception is deliberately not an EbcParserError, to show that the evaluator neither wraps
  // nor swallows what a handler throws.
  p.SetOnVariableFound([](TbcParser*, const QString&, NUMBER&) { throw std::runtime_error("no such node"); });
  p.SetExpression("N1+1");
  EXPECT_THROW(p.Value(), std::runtime_error);
}

TEST(ParserFunctions, RegistrationAndErrors) {
  TbcParser p;
  p.CreateOneParamFunc("Triple", Triple);
  p.CreateTwoParamFunc("DIFF", Diff);
  p.CreateNParamFunc("sum3", Sum3, 3);
  p.SetExpression("TRIPLE(2)+diff(10,4)+SUM3(1,2,3)");
  // Each of the three terms gives 6: 3*2, 10-4 and 1+2+3.
  EXPECT_EQ(p.Value(), 18);
  p.SetExpression("SUM3(1,2)");
  EXPECT_THROW(p.Value(), EbcParserError);
  EXPECT_TRUE(p.IsOneParamFunction("triple"));
  EXPECT_TRUE(p.IsNParamFunction("SUM3"));
  EXPECT_TRUE(p.IsFunction("Diff"));

  EXPECT_EQ(Raised([&] { p.CreateOneParamFunc("sin", Triple); }).Message(), "Function sin already exists.");
  // A name is taken across all kinds of function: SIN has one parameter, yet it cannot be
  // registered with two. The message repeats the case given.
  EXPECT_EQ(Raised([&] { p.CreateTwoParamFunc("SIN", Diff); }).Message(), "Function SIN already exists.");
  EXPECT_EQ(Raised([&] { p.CreateNParamFunc("IF", Sum3, 3); }).Message(), "Function IF already exists.");
  EXPECT_EQ(Raised([&] { p.CreateOneParamFunc("2X", Triple); }).Message(), "2X is not a valid function name.");
  const QString longName(256, 'F');
  const EbcParserError e = Raised([&] { p.CreateOneParamFunc(longName, Triple); });
  EXPECT_EQ(e.Message(), longName + " is too long. Maximum variable or function name length is 255.");
  EXPECT_EQ(e.GetInvalidPortionOfExpression(), QString(255, 'F'));
}

TEST(ParserFunctions, ListsAndDescriptions) {
  TbcParser p;
  const QStringList names = p.GetFunctions();
  ASSERT_EQ(names.size(), 37);
  QStringList sorted = names;
  sorted.sort(Qt::CaseInsensitive);
  // The names must come in order without regard to case, so the mixed-case EHour, EMin and ESec
  // stand among the upper-case names.
  EXPECT_EQ(names, sorted);
  const auto at = [&](const char* n) { return names.indexOf(n); };
  EXPECT_EQ(at("EHour"), at("COTAN") + 1);
  EXPECT_EQ(at("EMin"), at("EHour") + 1);
  EXPECT_EQ(at("ESec"), at("EMin") + 1);

  // The descriptions are not in alphabetical order (TT2 at 31 comes before NERPO2 at 35), so the
  // fixed indexes below shift when one is inserted ahead of them. GetFunctionDecriptions gives the
  // sorted list.
  const QStringList& desc = p.FunctionDesc();
  ASSERT_EQ(desc.size(), 37);
  EXPECT_EQ(desc.first(), "ABS(A)\r\n  Absolute value\r\n  Return the absolute value of A.\r\n");
  EXPECT_TRUE(desc[6].startsWith("EHour(T)\r\n  Elapsed hours\r\n  returns amount of hours"));
  EXPECT_TRUE(desc[31].startsWith("TT2(R)\r\n  Thermistor To Temperature\r\n"));
  EXPECT_TRUE(desc[31].endsWith("B57861S0103F45)\r\n\r\n"));
  EXPECT_TRUE(desc[29].contains(QString::fromUtf8("Returns a temperature in °C.")));
  EXPECT_EQ(desc[35], "NERPO2(E,T,R)\r\n  Return pO2 in ATM when E is the sensor voltage, T is the temperature in Celsius, "
                      "R is the reference gas pO2 in ATM.\r\n");
  EXPECT_TRUE(desc[36].startsWith("NEREMF(REF,EXP,T)\r\n  Returns electromotive force"));
  for (const QString& d : desc) EXPECT_FALSE(d.contains('\t')) << d.toStdString();

  const QStringList sortedDesc = p.GetFunctionDecriptions();
  ASSERT_EQ(sortedDesc.size(), 37);
  EXPECT_TRUE(sortedDesc.first().startsWith("ABS(A)"));
  EXPECT_LT(sortedDesc.indexOf(desc[13]), sortedDesc.indexOf(desc[14]));  // LN before LOG
  EXPECT_EQ(EvaluatorFunctionHelp(), desc);
}

TEST(ParserFunctions, DeletingChangesOnlyThisEvaluator) {
  TbcParser a, b;
  a.DeleteFunc("sin");
  a.DeleteFunc("nosuch");
  a.CreateOneParamFunc("TRIPLE", Triple);
  // SIN is gone and TRIPLE is new, which leaves 37; deleting the unknown name neither raised nor
  // removed anything.
  EXPECT_EQ(a.GetFunctions().size(), 37);
  a.SetExpression("SIN(0)");
  EXPECT_THROW(a.Value(), EbcParserError);
  b.SetExpression("SIN(0)");
  EXPECT_EQ(b.Value(), 0);
  EXPECT_FALSE(b.IsFunction("TRIPLE"));
  // Evaluator b was made before the changes to a, and c after them: both must still have the
  // built-in set.
  TbcParser c;
  EXPECT_EQ(c.GetFunctions().size(), 37);
  EXPECT_TRUE(c.IsFunction("SIN"));

  a.DeleteAllFuncs();
  EXPECT_TRUE(a.GetFunctions().isEmpty());
  EXPECT_EQ(a.FunctionDesc().size(), 37);  // the descriptions stay
  a.CreateDefaultFuncs();
  EXPECT_EQ(a.GetFunctions().size(), 37);
  // The default functions add their descriptions to those that stayed, so there are twice 37.
  EXPECT_EQ(a.FunctionDesc().size(), 74);
  EXPECT_EQ(Raised([&] { b.CreateDefaultFuncs(); }).Message(), "Function ABS already exists.");
}

TEST(ParserQueries, VariablesUsedInListOrderThenUnknownNamesInWalkOrder) {
  TbcParser p;
  p.CreateVar("B", 2);
  p.CreateVar("A", 1);
  p.SetOnVariableFound([](TbcParser*, const QString&, NUMBER& v) { v = 1; });
  p.SetExpression("IF(U1,U2,U3)+B*U4-A+U1");
  // Known variables come first in list order, A before B although B is written first. Unknown
  // names follow as the walk meets them, the arguments of IF from last to first, and a name used
  // twice is listed twice.
  EXPECT_EQ(p.GetVariablesUsed(), QStringList({"A", "B", "U3", "U2", "U1", "U4", "U1"}));
  EXPECT_TRUE(p.IsVariableUsed("a"));
  EXPECT_FALSE(p.IsVariableUsed("X"));
  EXPECT_TRUE(p.IsVariableUsed("U4"));
  EXPECT_FALSE(p.IsVariableUsed("u4"));  // unknown names compare with regard to case
  EXPECT_FALSE(p.IsVariableUsed("U9"));

  TbcParser empty;
  EXPECT_TRUE(empty.GetVariablesUsed().isEmpty());
}

TEST(ParserQueries, FunctionsUsed) {
  TbcParser p;
  p.SetExpression("SIN(X)+MAX(X,1)+IF(X,1,2)");
  EXPECT_TRUE(p.IsFunctionUsed("sin"));
  EXPECT_TRUE(p.IsFunctionUsed("MAX"));
  EXPECT_FALSE(p.IsFunctionUsed("COS"));
  EXPECT_FALSE(p.IsFunctionUsed("IF"));  // N-parameter functions are not looked for
  p.SetExpression("SIN(1)+X");
  EXPECT_FALSE(p.IsFunctionUsed("SIN"));  // folded away
  p.SetOptimizationOn(false);
  // No new SetExpression is needed: once folding is off, the query already sees the tree with SIN
  // in it.
  EXPECT_TRUE(p.IsFunctionUsed("SIN"));
}

TEST(ParserComponent, OwnedAndNamed) {
  auto* owner = new TComponent();
  auto* p = new TbcParser(owner);
  p->SetName("Evaluation_Parser");
  EXPECT_EQ(owner->FindComponent("evaluation_parser"), p);
  EXPECT_EQ(p->ClassName(), "TbcParser");
  delete owner;  // frees the evaluator
}

// The measuring thread and the main thread both evaluate: the shared table stays untouched while one
// evaluator replaces a built-in function of its own and others read it.
TEST(ParserComponent, EvaluatorsOnSeveralThreadsShareTheFunctionTable) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The loop variable is copied because it changes while the threads run; the counter is shared
    // by reference and outlives them, as all are joined before it is read.
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i) {
        TbcParser p;
        // Each thread and round has its own value (0 to 199, 1000 to 1199 and so on), so a value
        // leaking from another evaluator would show.
        p.SetX(t * 1000 + i);
        if (t == 0) {
          p.DeleteFunc("MAX");
          p.CreateTwoParamFunc("MAX", Diff);  // MAX(X,0) is X here as well
        }
        p.SetExpression("MAX(X,0)+SQRT(16)+EHour(0)*0");
        // The expected value is X+4, as the last term is multiplied by 0. The count stays 37 in
        // thread 0 too, where one function was deleted and one added.
        if (p.Value() != t * 1000 + i + 4 || p.GetFunctions().size() != 37) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  TbcParser fresh;
  // Had thread 0's Diff reached the shared table, this would give 1-5 = -4.
  fresh.SetExpression("MAX(1,5)");
  EXPECT_EQ(fresh.Value(), 5);
}

}  // namespace
}  // namespace tyrne
