// The series points computed through bound formulas against the text path they stand for: every
// variable's number text written into the expression, the text evaluated by a fresh evaluator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "base/FloatToStrInterceptor.h"
#include "core/expr/BcParser.h"
#include "core/expr/NumberScan.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/SeriesFormula.h"
#include "tests/series_update/SeriesUpdateFixture.h"

namespace tyrne::test {
namespace {

bool SameBits(long double a, long double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, 10) == 0;
}

long double TextNumber(double v) {
  long double r = 0;
  const QString text = FloatToStrDot(std::fabs(v));
  EXPECT_TRUE(ScanDecimalNumber(text, r, QChar('.'))) << text.toStdString();
  return std::signbit(v) && v != 0 ? -r : r;
}

TEST(SubstitutedNumberTest, EqualsTheParsedNumberText) {
  const double cases[] = {1,
                          0.1,
                          -0.1,
                          45000.5,
                          1.0 / 3,
                          -2.0 / 3,
                          100000000000000.5,  // halfway at the 15th digit: rounds to even
                          100000000000001.5,
                          0.000012345678901234567,
                          1e-5,
                          9.99999999999999e-6,
                          123456789012345678.0,
                          1e27,
                          1e28,
                          1e-27,
                          1e-28,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          5e-324 * 12345,
                          -1.7976931348623157e308};
  for (double v : cases) EXPECT_TRUE(SameBits(SubstitutedNumber(v), TextNumber(v))) << v;
  // Either side of the powers of ten, where the digits' scale changes.
  for (int e = -40; e <= 45; ++e) {
    const double p = std::pow(10.0, e);
    double v = p;
    for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 8; ++step, v = std::nextafter(v, INFINITY))
      ASSERT_TRUE(SameBits(SubstitutedNumber(v), TextNumber(v))) << std::hexfloat << v;
  }
  EXPECT_TRUE(SameBits(SubstitutedNumber(-0.0), 0.0L)) << "the text of a negative zero is \"0\"";

  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    const double lab = mantissa(random) * std::pow(10.0, exponent(random));
    for (double v : {any, lab, std::round(lab * 1e3) / 1e3}) {
      if (!std::isfinite(v)) continue;
      ASSERT_TRUE(SameBits(SubstitutedNumber(v), TextNumber(v))) << std::hexfloat << v;
    }
  }
}

// The text path as CalculateSeriePoints went before bound formulas: both sides substituted, a point with
// "NAN" skipped, each side evaluated from its text.
struct TReference {
  bool ok = true;
  QString message;
  std::vector<double> x, y;
};

void ReferencePoint(const TMeasurement& m, int index, const QString& yExpr, const QString& xExpr, const IClock& clock,
                    TReference& r) {
  r.message.clear();
  r.ok = true;
  if (xExpr.isEmpty() || yExpr.isEmpty()) return;
  const QString texts[] = {SubstituteVariables(m, index, xExpr, clock), SubstituteVariables(m, index, yExpr, clock)};
  if (texts[0].contains("NAN", Qt::CaseInsensitive) || texts[1].contains("NAN", Qt::CaseInsensitive)) return;
  double values[2] = {NAN, NAN};
  bool ok[2] = {false, false};
  for (int side = 0; side < 2; ++side) {
    QString errorClass, errorMessage;
    ok[side] = EvaluateSubstituted(side ? "Y_serie" : "X_serie", texts[side], m.StartTime(), values[side], errorClass,
                                   errorMessage);
    if (!ok[side] && r.message.isEmpty())
      r.message = QString(side ? "Y" : "X") + " expression failed: " + errorMessage;
  }
  r.ok = ok[0] && ok[1];
  r.x.push_back(r.ok ? values[0] : NAN);
  r.y.push_back(r.ok ? values[1] : NAN);
}

MATCHER_P(SameValues, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i)
    if (!(std::isnan(arg[i]) && std::isnan(expected[i])) && std::memcmp(&arg[i], &expected[i], sizeof(double)) != 0) {
      *result_listener << "differs at " << i << ": " << arg[i] << " against " << expected[i];
      return false;
    }
  return true;
}

class SeriesFormulaTest : public SeriesUpdateTest {
 protected:
  SeriesFormulaTest() {
    n1 = AddNode("N1", "M2");
    const double v1[] = {100, 100.1, NAN, -0.0, 1e-7, 2.0 / 3, 0, 1e300, -45.25, INFINITY, 100};
    for (double v : v1) AddPoint(n1, v, v * 3, 1);
    n2 = AddNode("N2", "IC");  // shorter than N1: its type suffixes stop at its end
    for (int i = 0; i < 4; ++i) AddPoint(n2, 10 + i, i - 1, 1000);
    n3 = AddNode("N3", "ET");
    for (int i = 0; i < 8; ++i) AddPoint(n3, 500 + i * 0.125, 450, i);
  }

  // Runs CalculateSeriePoints and the reference over every index up to past the longest node's end.
  void ExpectSameAsText(const QString& x, const QString& y) {
    SCOPED_TRACE(("x " + x + ", y " + y).toStdString());
    TbcParser::SetMeasurementStartTime(12345);  // left by another evaluation
    TKvPointSeries* s = AddSeries(x, y);
    s->SetExpressionsValid(true);
    TReference ref;
    for (int index = -1; index < n1->DataCount() + 3; ++index) {
      SCOPED_TRACE(index);
      QString message;
      const bool ok = CalculateSeriePoints(*m, *s, index, y, x, message, clock);
      ReferencePoint(*m, index, y, x, clock, ref);
      EXPECT_EQ(ok, ref.ok);
      EXPECT_EQ(message, ref.message);
      ASSERT_THAT(Xs(s), SameValues(ref.x));
      ASSERT_THAT(Ys(s), SameValues(ref.y));
    }
  }

  TMeasurementNode* n1 = nullptr;
  TMeasurementNode* n2 = nullptr;
  TMeasurementNode* n3 = nullptr;
};

TEST_F(SeriesFormulaTest, PointsEqualTheTextPath) {
  const char* const cases[][2] = {
      {"$I", "$N1.V1*2"},
      {"$I", "SQRT($N1.V1)*2+1"},              // a negative value raises
      {"$N1.TI", "$N1.V1/$N1.V2"},            // 0/0 and division by zero
      {"$I", "$N2.RS+$N2.X"},                 // a type suffix past the node's end stays in the text
      {"$N2.V1", "$N2.Z*1000"},               // common suffixes read missing points past the end
      {"$N1.TM", "($N1.V1-100)^2"},
      {"$I", "-$I^2+2^-$I"},
      {"$I", "1E-$I"},                        // the index would join the exponent
      {"$I", "$N1.V1 * 2 + $i"},              // blanks, lower case
      {"$i", "$n1.v1%3"},
      {"$I", "$N9.V1"},                       // no such node
      {"$I", "$N1.V1$I"},
      {"$I", "2$I"},
      {"$I.3", "$I3+$I"},                     // index powers
      {"$I", "IF($N1.V1>100,$I,-$I)+MAX($N1.V1,$N3.ET)"},
      {"$I", "LN($N1.V1-100)"},               // ln(0) raises at index 0
      {"$I", "$N1.ISNAN1+$N1.MAX1*$N3.WSP"},
      {"1/($I-2)", "$N3.OP"},                 // division by zero in X at index 2
      {"$I", "1/"},                           // a syntax error at every point
      {"$N1.FAM", "$N1.LAM+$N1.TS"},          // the clock
      {"EMin($N1.TI)", "ESec($N3.TI)"},       // the measurement start time
      {"EHour(45000.6)+$I", "EMin(45000.5)*$N1.V1"},  // of constants too, not folded with another start
      {"$I", "(((((($N1.V1))))))"},
      {"$I", "$N1.V1(2)"},
      {"$I", "2*3"},                          // no variable at all
      {"$N1.V1/3+LN(2)*7", "RND(0.5)+$N1.V1^(1/3)+RANDOM(0)"},  // unfolded, as the folded text
      {"$I", "ISNAN($N1.V1)"},                // not a function: the text holds "NAN"
      {"", "$I"},
  };
  for (const auto& c : cases) ExpectSameAsText(c[0], c[1]);
}

TEST_F(SeriesFormulaTest, BoundFormulasFollowNodeChanges) {
  TKvPointSeries* s = AddSeries("$I", "$N1.M2");
  QString message;
  ASSERT_TRUE(CalculateSeriePoints(*m, *s, 0, "$N1.M2", "$I", message, clock));
  // N1 renamed and another node named N1: the variable reads the new one.
  n1->SetName("N7");
  TMeasurementNode* other = AddNode("N1", "M2", {{1, 42, 0, 0}});
  ASSERT_TRUE(CalculateSeriePoints(*m, *s, 0, "$N1.M2", "$I", message, clock));
  // A type without the suffix: the variable stays in the text and the evaluation fails.
  other->NodeType = "ET";
  TReference ref;
  EXPECT_FALSE(CalculateSeriePoints(*m, *s, 0, "$N1.M2", "$I", message, clock));
  ReferencePoint(*m, 0, "$N1.M2", "$I", clock, ref);
  EXPECT_EQ(message, ref.message);
  // A node that resolves a name which did not resolve before.
  EXPECT_FALSE(CalculateSeriePoints(*m, *s, 0, "$N8.V1", "$I", message, clock));
  AddNode("N8", "M2", {{1, 5, 0, 0}});
  EXPECT_TRUE(CalculateSeriePoints(*m, *s, 0, "$N8.V1", "$I", message, clock));
  EXPECT_THAT(Ys(s), SameValues(std::vector<double>{100.0, 42.0, NAN, NAN, 5.0}));
}

// More expressions than the formula cache keeps: it lets its formulas go between the two sides of a
// point, and each point still comes from its own pair.
TEST_F(SeriesFormulaTest, EveryPointRightWhileTheCacheLetsFormulasGo) {
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  s->SetExpressionsValid(true);
  TReference ref;
  for (int k = 0; k < 700; ++k) {
    // The first pair shares one formula, so that the cache fills up between the sides of a later pair.
    const QString x = "$I+" + QString::number(k);
    const QString y = k == 0 ? x : "$N1.V1*" + QString::number(k % 7) + "-" + QString::number(k);
    QString message;
    ASSERT_TRUE(CalculateSeriePoints(*m, *s, 1, y, x, message, clock)) << k;
    ReferencePoint(*m, 1, y, x, clock, ref);
    ASSERT_THAT(Xs(s), SameValues(ref.x)) << k;
    ASSERT_THAT(Ys(s), SameValues(ref.y)) << k;
  }
}

// Two measurements updated in turn, one expression: each point reads its own measurement's node, also
// after the other measurement is gone.
TEST_F(SeriesFormulaTest, MeasurementsInTurnEachReadTheirOwnNodes) {
  TMeasurement* first = m;
  auto* second = new TMeasurement(&window);
  second->SetName("SECONDMEASUREMENTAAA");
  m = second;
  AddNode("N1", "M2", {{1, 7, 0, 0}});
  m = first;
  TKvPointSeries* s = AddSeries("$I", "$N1.V1*2");
  QString message;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(CalculateSeriePoints(*first, *s, 0, "$N1.V1*2", "$I", message, clock));
    EXPECT_EQ(Ys(s).back(), 200) << round;
    ASSERT_TRUE(CalculateSeriePoints(*second, *s, 0, "$N1.V1*2", "$I", message, clock));
    EXPECT_EQ(Ys(s).back(), 14) << round;
  }
  delete second;
  ASSERT_TRUE(CalculateSeriePoints(*first, *s, 0, "$N1.V1*2", "$I", message, clock));
  EXPECT_EQ(Ys(s).back(), 200);
}

// A random function draws anew at every point, as the fresh evaluator of the text path does, also where
// its argument is a constant.
TEST_F(SeriesFormulaTest, RandomFunctionsDrawAtEveryPoint) {
  for (const char* y : {"$N3.ET*0+RANDOM(1000000)", "RND(1E15)-$I*0"}) {
    SCOPED_TRACE(y);
    TKvPointSeries* s = AddSeries("$I", y);
    s->SetExpressionsValid(true);
    QString message;
    for (int index = 0; index < n3->DataCount(); ++index)
      ASSERT_TRUE(CalculateSeriePoints(*m, *s, index, y, "$I", message, clock)) << index;
    std::vector<double> drawn = Ys(s);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "the same number at two points";
  }
}

}  // namespace
}  // namespace tyrne::test
