/*
 * Checks how variables in an expression are turned into numbers before it is evaluated. Index and
 * time variables are replaced first, then LAST calls, then the variables of the nodes, so the
 * result of an earlier step can form a variable for a later one. What cannot be resolved stays in
 * the text. The tables at the start fix single rules by hand, and the last tests compare
 * SubstituteVariables with a plain ordered replacement on fixed and random texts. The order of the
 * steps is thus part of the expected result.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "OrderedReplacementOracle.h"
#include "VariablesFixture.h"
#include "base/FloatToStrInterceptor.h"
#include "base/FormatSettings.h"
#include "core/model/ExpressionVariables.h"

namespace tyrne {
namespace {

using test::kNow;

const double t0 = 45000.25;            // first point of most nodes
const double t1 = 45000.25 + 0.0625;   // 90 minutes later

struct TextCase {
  const char* expression;
  const char* expected;
};

// The message names the expression and the index, because a failure in any table is reported at
// this one line.
void ExpectSubstitutions(TMeasurement& m, int index, const IClock& clock, std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(SubstituteVariables(m, index, c.expression, clock).toStdString(), c.expected)
        << c.expression << " at index " << index;
  }
}

// $In multiplies the index by 10 to the power n and $I.n divides by it: at index 3, $I9 is
// 3000000000 and $I.1 is 0.3. Small numbers change to the exponent form between 0.00003 and 3E-6.
// The text keeps its dot under both separators.
TEST(IndexVariables, ScaledIndexesAndTime) {
  for (QChar separator : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings settings(separator);
    QString s;
    const TextCase at3[] = {
        {"$i", "3"},           {"$I9", "3000000000"},  {"$I.1", "0.3"},   {"$i.12", "3E-12"},
        {"$I12", "3000000000000"}, {"$I.3*$I3", "0.003*3000"}, {"$I.6", "3E-6"}, {"$I.5", "0.00003"},
        {"$I10", "300"},  // "$I1" is replaced before "$I": 30 followed by the 0
        {"$Index", "3ndex"},
    };
    for (const auto& c : at3) {
      // The substitution works in place, so the text is set anew for each case.
      s = c.expression;
      SubstituteIndexVariables(s, 3, kNow);
      EXPECT_EQ(s.toStdString(), c.expected) << c.expression;
    }
    s = "$TIME-$time";
    SubstituteIndexVariables(s, 0, 45000.125);
    EXPECT_EQ(s, "45000.125-45000.125");
    // At index 0 every scaled form must be a plain 0, without decimals or exponent.
    s = "$I1+$I.1+$I";
    SubstituteIndexVariables(s, 0, kNow);
    EXPECT_EQ(s, "0+0+0");
  }
}

TEST(IndexVariables, ReplacedTextCanFormLaterVariables) {
  // At index 10 "$I.1" gives 1, which joins the "$I" before it into "$I1".
  QString s = "$I$I.1";
  // The 1 from $I.1 completes "$I1", which is then replaced by 10 times 10. This works only
  // because $I.1 has its turn before $I1 and $I.
  SubstituteIndexVariables(s, 10, kNow);
  EXPECT_EQ(s, "100");
}

class NodeVariables : public ::testing::Test {
 protected:
  // The two references below are bound to this fixture, so it has to be declared before them.
  test::TVariablesFixture f;
  TMeasurement& m = f.Measurement();
  const IClock& clock = f.Clock();
};

// At index 1 the node lies 0.0625 days after its first point, which is 5400 seconds, 90 minutes or
// 1.5 hours. FAM and LAM are minutes before now: 0.25 days give 360. The maximum covers all points
// and skips the NaN in the second value.
TEST_F(NodeVariables, CommonSuffixesOfEveryNode) {
  TMeasurementNode& n1 = f.AddNode("N1", "M2", {{t0, 10, 20, 30}, {t1, 1.5, kNaN, -2}});
  n1.FAM = kNow - 0.25;  // six hours ago
  n1.LAM = kNow - 0.125;
  ExpectSubstitutions(m, 1, clock,
                      {
                          {"$N1.V1", "(1.5)"},
                          {"$n1.df1+$N1.Df2*$N1.DF3", "(1.5)+(NAN)*(-2)"},
                          {"$N1.V2/$N1.V3", "(NAN)/(-2)"},
                          {"$N1.TI", "(45000.3125)"},
                          {"$N1.TS;$N1.TM;$N1.TH;$N1.TD", "(5400);(90);(1.5);(0.0625)"},
                          {"$N1.ISNAN1", "(0)"},
                          {"$N1.FAM", "(360)"},
                          {"$N1.LAM", "(180)"},
                          {"$N1.MAX1 $N1.MAX2 $N1.MAX3", "(10) (20) (30)"},
                          {"$N1.AM1", "(1.5)"},
                          {"$N1.M2", "(1.5)"},
                          {"$N1.SF", "$N1.SF"},   // IS nodes only
                          {"$N1.RS", "$N1.RS"},   // IC and IS only
                          {"$N1.V12", "(1.5)2"},  // a suffix is a prefix of the rest
                          {"$N1.XYZ", "$N1.XYZ"},
                          {"$N1V1", "$N1V1"},
                          {"$N2.V1", "$N2.V1"},   // no such node
                      });
  // The same node at its first point: the elapsed time is 0 and V2 is now a number.
  ExpectSubstitutions(m, 0, clock, {{"$N1.ISNAN1", "(0)"}, {"$N1.TS", "(0)"}, {"$N1.V2", "(20)"}});
}

// The parentheses belong to the result: without them "+-0.5" would put two operators side by side.
TEST_F(NodeVariables, NumbersAreWrittenWithADotUnderEveryLocale) {
  f.AddNode("N1", "MV", {{t0, 1.25, -0.5, 2e-7}});
  TScopedFormatSettings comma(',');
  ExpectSubstitutions(m, 0, clock, {{"$N1.V1+$N1.V2+$N1.V3+$N1.MV", "(1.25)+(-0.5)+(2E-7)+(1.25)"}});
}

struct TypeCase {
  const char* type;
  const char* auType;
  const char* expression;
  const char* expected;
};

// The point holds 1, 2 and 3, so each result shows which value a suffix reads; FLS, for example,
// reads the second. A suffix of another node type stays in the text, which later makes the
// evaluation fail instead of using a wrong value.
TEST_F(NodeVariables, TypeSuffixesPerNodeType) {
  const TypeCase cases[] = {
      {"P1", "", "$N1.PV $N1.PC $N1.OX", "(1) (2) $N1.OX"},
      {"OX", "", "$N1.OX $N1.PV", "(1) $N1.PV"},
      {"M2", "", "$N1.M2 $N1.M4", "(1) $N1.M4"},
      {"M4", "", "$N1.M4 $N1.M2", "(1) $N1.M2"},
      {"MV", "", "$N1.MV $N1.MC", "(1) $N1.MC"},
      {"MC", "", "$N1.MC $N1.MV", "(1) $N1.MV"},
      {"ET", "", "$N1.ET $N1.WSP $N1.OP", "(1) (2) (3)"},
      {"FL", "", "$N1.FLS $N1.FL $n1.fl", "(2) (1) (1)"},
      {"AU", "Furnace", "$N1.AF1 $N1.AF2 $N1.AG1", "(1) (2) $N1.AG1"},
      {"AU", "GPIB", "$N1.AG1 $N1.AG2 $N1.AG3 $N1.AF1", "(1) (2) (3) $N1.AF1"},
      {"AU", "Flow", "$N1.AM1 $N1.AF1 $N1.AG1", "(1) $N1.AF1 $N1.AG1"},
      {"TI", "", "$N1.AM1 $N1.V3 $N1.ET", "(1) (3) $N1.ET"},
      {"GF", "", "$N1.V2 $N1.RS", "(2) $N1.RS"},
  };
  for (const auto& c : cases) {
    // The name N1 is used again with another type, so each case needs a measurement of its own.
    test::TVariablesFixture local;
    local.AddNode("N1", c.type, {{t0, 1, 2, 3}}, c.auType);
    EXPECT_EQ(SubstituteVariables(local.Measurement(), 0, c.expression, local.Clock()).toStdString(), c.expected)
        << c.type << " " << c.auType;
  }
}

// The point is a resistance of 100, a reactance of -100 and a frequency of 1000. The phase is then
// -45 degrees, and both G and B are 100/20000 = 0.005.
TEST_F(NodeVariables, ImpedanceSuffixesAndTheirOrder) {
  TMeasurementNode& n = f.AddNode("N1", "IC", {{t0, 100, -100, 1000}});
  // The other expected values come from the node itself, so the test checks which suffix gets
  // which result and not the formulas.
  const TMeasurementImpResult imp = n.Imp(0);
  auto par = [](double v) { return ('(' + FloatToStrDot(v) + ')').toStdString(); };
  EXPECT_EQ(SubstituteVariables(m, 0, "$N1.RS $N1.X $N1.F", clock), "(100) (-100) (1000)");
  EXPECT_EQ(SubstituteVariables(m, 0, "$N1.P $N1.PA2 $N1.G $N1.B", clock), "(-45) (-45) (0.005) (0.005)");
  const std::string rest = SubstituteVariables(m, 0, "$N1.Z $N1.Y $N1.RP $N1.LS $N1.LP $N1.CS $N1.CP", clock).toStdString();
  EXPECT_EQ(rest, par(imp.Z) + " " + par(imp.Y) + " " + par(imp.RP) + " " + par(imp.LS) + " " + par(imp.LP) + " " +
                      par(imp.CS) + " " + par(imp.CP));
  // Longer suffixes go first: .FAM before .F, .PA2 before .P; a shorter one still takes what is left.
  EXPECT_EQ(SubstituteVariables(m, 0, "$N1.FAM $N1.FA $N1.PA2 $N1.PA", clock), "(0) (1000)A (-45) (-45)A");
}

// The flag belongs to the node and not to a point, which is why an index past the points still
// gives it.
TEST_F(NodeVariables, SweepFinishedFlagOfSweepNodes) {
  TMeasurementNode& n = f.AddNode("N1", "IS", {{t0, 100, 100, 10}});
  ExpectSubstitutions(m, 0, clock, {{"$N1.SF", "(0)"}});
  n.SweepFinished = true;
  ExpectSubstitutions(m, 0, clock, {{"$N1.SF", "(1)"}});
  ExpectSubstitutions(m, 5, clock, {{"$N1.SF", "(1)"}});  // also beyond the points
}

// N1 is the beginning of N10 and N100. A name may match only as a whole, or $N10.V1 would be read
// as N1 with a 0 behind it.
TEST_F(NodeVariables, SimilarNamesStayApart) {
  f.AddNode("N1", "M2", {{t0, 1, 0, 0}});
  for (int i = 2; i <= 9; ++i) f.AddNode("N" + QString::number(i), "M2", {{t0, double(i), 0, 0}});
  f.AddNode("N10", "M2", {{t0, 10, 0, 0}});
  f.AddNode("N100", "M2", {{t0, 100, 0, 0}});
  ExpectSubstitutions(m, 0, clock, {{"$N1.V1+$N10.V1+$n100.v1-$N1.M2", "(1)+(10)+(100)-(1)"}});
}

// Common suffixes give NAN past the node's points, ISNAN1 gives 1 and the elapsed time -1.
// Suffixes of the node type and the maximum are not replaced at all there.
TEST_F(NodeVariables, NodeWithoutPointAtTheIndexGivesMissingValues) {
  f.AddNode("N1", "M2", {{t0, 1, 2, 3}, {t1, 4, 5, 6}, {t1, 7, 8, 9}});
  f.AddNode("N2", "IC", {{t0, 100, 100, 1000}});
  // Not the values of N1, read just before.
  ExpectSubstitutions(m, 2, clock,
                      {
                          {"$N1.V1 $N2.V1 $N2.DF3 $N2.TI", "(7) (NAN) (NAN) (NAN)"},
                          {"$N2.ISNAN1 $N2.TS", "(1) (-1)"},
                          {"$N2.RS $N2.MAX1 $N2.AM1 $N2.P", "$N2.RS $N2.MAX1 $N2.AM1 $N2.P"},
                      });
  // A negative index is treated like one past the end, as long as the node has points.
  ExpectSubstitutions(m, -1, clock, {{"$N1.V1 $N1.M2", "(NAN) $N1.M2"}});
}

// An empty node gives 0 at index 0, not NAN. Its maximum is the lowest double, since no point has
// raised it.
TEST_F(NodeVariables, EmptyNodeAtIndexZero) {
  TMeasurementNode& n = f.AddNode("N1", "M2");
  ExpectSubstitutions(m, 0, clock,
                      {
                          {"$N1.MAX1", "(-1.79769313486232E308)"},
                          {"$N1.V1 $N1.M2 $N1.AM1 $N1.V3 $N1.TI $N1.ISNAN1", "(0) (0) (0) (0) (0) (0)"},
                          {"$N1.FAM", "(0)"},
                      });
  // Here V1 is 0 even at index -1, where a node with points gives NAN. Only the elapsed time shows
  // that there is no point.
  ExpectSubstitutions(m, -1, clock, {{"$N1.V1 $N1.TS", "(0) (-1)"}});
  ExpectSubstitutions(m, 1, clock, {{"$N1.MAX1", "$N1.MAX1"}});
  // Never ran: LAM of -1 is a very large number of minutes.
  EXPECT_EQ(SubstituteVariables(m, 0, "$N1.LAM", clock), '(' + FloatToStrDot((kNow + 1) * 1440) + ')');
  n.FAM = 0;  // not a real stamp either
  ExpectSubstitutions(m, 0, clock, {{"$N1.FAM", "(0)"}});
}

// The index is 0, where V1 is 1, but MAX1 gives 5 from the later point: the maximum does not stop
// at the index.
TEST_F(NodeVariables, EveryMaxSuffixIsReplacedWhateverItsCase) {
  f.AddNode("N1", "M2", {{t0, 1, 2, 3}, {t1, 5, kNaN, 0}});
  ExpectSubstitutions(m, 0, clock, {{"$N1.MAX1+$n1.max2-$N1.Max3*$N1.MAX1", "(5)+(2)-(3)*(5)"}});
}

// LAST gives 1 if all points of the last minutes meet the condition, else 0, with blanks around
// the digit. The arguments are the comparison, the node without "$", the value number, the minutes
// and the limit. Over 10 minutes the second value is 0.6 and 0.7, so GT 0.5 holds; 30 minutes also
// reach 0.1, so it fails. LT lets the limit itself pass: 0.9 against 0.9 gives 1.
TEST_F(NodeVariables, LastCallsAreReplacedBeforeNodeVariables) {
  f.AddNode("N1", "M2", {{kNow - 20 / 1440.0, 0.1, 0.1, 0}, {kNow - 5 / 1440.0, 0.9, 0.6, 0}, {kNow, 0.8, 0.7, 0}});
  f.AddNode("N2", "M2");
  ExpectSubstitutions(m, 2, clock,
                      {
                          {"LAST(GT,N1,2,10,0.5)", " 1 "},
                          {"last(gt,n1,2,30,0.5)", " 0 "},
                          {"LAST(LT,N1,1,10,0.9)*LAST(GT,N1,1,10,0.75)+$N1.V1", " 1 * 1 +(0.8)"},
                          {"LAST(XX,N1,2,10,0.5)", "## Error in LAST-function ##"},
                          {"LAST(GT,N7,2,10,0.5)", "## Error in LAST-function ##"},
                          {"LAST(GT,N1,2,$I,0.65)", " 1 "},    // the index: 2 minutes, the newest point only
                          {"LAST(GT,N1,2,$I1,0.55)", " 0 "},   // 20 minutes reach the low point, inclusive
                          {"LAST(GT,N1,2,19,0.55)", " 1 "},
                          {"LAST(GT,N1,2,10,0.5", "LAST(GT,N1,2,10,0.5"},
                          {"LAST(LT,n2,1,10,1)", " 0 "},  // an empty node
                          {"LAST(GT,N1,2,10,0.5)LAST(GT,N1,2,10,0.5)", " 1  1 "},
                      });
}

// Without any node the call is left as it is. With nodes present, an unknown name gives the error
// text instead.
TEST(LastInSubstitution, NeedsANodeToBeReplacedAtAll) {
  test::TVariablesFixture f;
  EXPECT_EQ(SubstituteVariables(f.Measurement(), 0, "LAST(GT,N1,2,10,0.5)", f.Clock()), "LAST(GT,N1,2,10,0.5)");
}

// The names must be looked up as they stand at the time of each call. A result kept from an
// earlier call would point to a renamed or deleted node here.
TEST_F(NodeVariables, RenamedRemovedAndReplacedNodesAreFoundAnew) {
  TMeasurementNode& a = f.AddNode("N1", "M2", {{t0, 1, 0, 0}});
  f.AddNode("N2", "M2", {{t0, 2, 0, 0}});
  ExpectSubstitutions(m, 0, clock, {{"$N1.V1 $N2.V1", "(1) (2)"}});
  a.SetName("N5");
  ExpectSubstitutions(m, 0, clock, {{"$N1.V1 $N5.V1", "$N1.V1 (1)"}});
  // Deleting the node must also take it out of the measurement, since the next substitution goes
  // through the nodes again.
  delete &a;
  ExpectSubstitutions(m, 0, clock, {{"$N5.V1 $N2.V1", "$N5.V1 (2)"}});
  f.AddNode("N5", "M2", {{t0, 55, 0, 0}});
  ExpectSubstitutions(m, 0, clock, {{"$n5.V1", "(55)"}});
  // Another measurement with the same names.
  test::TVariablesFixture other;
  // The same name with another value shows whether a lookup leaks from one measurement into the
  // other.
  other.AddNode("N2", "M2", {{t0, 222, 0, 0}});
  EXPECT_EQ(SubstituteVariables(other.Measurement(), 0, "$N2.V1", clock), "(222)");
  ExpectSubstitutions(m, 0, clock, {{"$N2.V1", "(2)"}});
}

// Without a hook a series variable stays in the text. With one, the hook edits the text in place,
// and the other variables are still replaced.
TEST_F(NodeVariables, SeriesVariablesGoThroughTheHookOnly) {
  f.AddNode("N1", "M2", {{t0, 1, 0, 0}});
  ExpectSubstitutions(m, 0, clock, {{"$S1.Y+$N1.V1", "$S1.Y+(1)"}});
  int calls = 0;
  SetSeriesSubstitution([&](const TMeasurement& mm, int index, QString& text) {
    ++calls;
    EXPECT_EQ(&mm, &m);
    EXPECT_EQ(index, 0);
    text.replace("$S1.Y", "(7)");
  });
  ExpectSubstitutions(m, 0, clock, {{"$S1.Y+$N1.V1", "(7)+(1)"}, {"$N1.V1", "(1)"}, {"$s1.y", "$s1.y"}});
  // Of the three texts only the first contains "$S"; the lower-case one does not reach the hook.
  EXPECT_EQ(calls, 1);  // only texts holding "$S" (exact case)
  // The hook is global and holds references to local variables, so it must be removed before this
  // test returns.
  SetSeriesSubstitution(nullptr);
}

// ---- against the literal ordered replacement -------------------------------------------------------------

class AgainstOrderedReplacement : public ::testing::Test {
 protected:
  // The nodes differ in type and length, and one name begins another. N3 has four points, the
  // others at most three, so the same index is valid for some nodes and past the end for others.
  // N4 is empty, and N1 ends with a missing value.
  AgainstOrderedReplacement() {
    f.AddNode("N1", "IC", {{kNow - 0.02, 100, -100, 1000}, {kNow - 0.01, -50, 25, 10}, {kNow, kNaN, 3, 7}});
    f.AddNode("N10", "FL", {{kNow - 0.02, 1.5, 2.5, 0}, {kNow, 1.75, 2.25, 0}}).FAM = kNow - 0.5;
    f.AddNode("N2", "IS", {{kNow, 10, 20, 30}}).SweepFinished = true;
    f.AddNode("N3", "AU", {{kNow - 0.1, 800, 5, 1}, {kNow - 0.05, 900, 5, 1}, {kNow, 950, 5, -1}, {kNow, 1, 2, 3}},
              "Furnace");
    f.AddNode("N4", "M2");
    f.AddNode("N5", "AU", {{kNow, 1, 2, 3}}, "GPIB").LAM = kNow - 1;
  }
  // The oracle gets kNow directly and the other call gets the fixture's clock. Both must show the
  // same time, or $TIME, FAM and LAM would differ. ASSERT leaves only this function, so the
  // callers have to check for a fatal failure themselves.
  void Compare(const QString& expression, int index) {
    const QString oracle = test::OracleSubstitute(f.Measurement(), index, expression, kNow);
    const QString fast = SubstituteVariables(f.Measurement(), index, expression, f.Clock());
    ASSERT_EQ(fast.toStdString(), oracle.toStdString()) << "expression: " << expression.toStdString() << " index " << index;
  }
  test::TVariablesFixture f;
};

// Many entries form a variable only after a first replacement. "$N1$I.V1" at index 0 becomes
// $N10.V1, another node than the text seems to name.
TEST_F(AgainstOrderedReplacement, TableOfExpressions) {
  const char* expressions[] = {
      "$N1.V1+$N10.V1",
      "$N1.FAM*$N1.F+$N1.FA",
      "$N1.PA2-$N1.P+$N1.PA",
      "$N10.FLS/$N10.FL+$N10.F",
      "$N2.SF+$N2.RS+$N2.MAX3",
      "$N3.AF1+$N3.AF2+$N3.AF3+$N3.AG1",
      "$N5.AG1*$N5.AG2*$N5.AG3+$N5.LAM",
      "$N4.MAX1+$N4.V1+$N4.AM1",
      "$N$I.V1",          // forms $N1.V1 at index 1
      "$N1$I.V1",         // forms $N10.V1 at index 0
      "$N1.V$I",          // forms $N1.V1, $N1.V2 ...
      "$I$I.1+$I.$I1",
      "LAST(GT,N1,2,30,0)+LAST(lt,n10,1,$I,2)",
      "LAST(GT,N1,2,30,$N1.V1)",
      "LAST(GT,N99,2,30,0)$N1.V1",
      "$$N1.V1$",
      "$N1..V1 $N1. $.V1 $",
      "$TIME-$N1.TI",
      "$n1.dF1 $N1.iSnAn1 $n10.TS $N10.tm $N10.TH $N10.td",
      "$N1.MAX1+$N1.MAX2+$n1.max1",
  };
  // Index 3 exists only in N3 and index 10 in no node. With its two digits, 10 also turns
  // "$N$I.V1" into $N10.V1.
  for (const char* e : expressions)
    for (int index : {0, 1, 2, 3, 10})
      ASSERT_NO_FATAL_FAILURE(Compare(e, index));
}

// The pieces are cut inside the variables, so that names, suffixes and LAST calls arise by chance,
// whole or broken.
TEST_F(AgainstOrderedReplacement, RandomExpressions) {
  const char* pieces[] = {
      "$N1", "$N10", "$N2", "$N3", "$N4", "$N5", "$N9", "$n1", "$", "$I", "$i", "$TIME", "$I1", "$I.1", "$I.12",
      ".DF1", ".V1", ".V2", ".V3", ".TI", ".TS", ".TD", ".ISNAN1", ".FAM", ".LAM", ".SF", ".MAX1", ".max2", ".MAX3",
      ".RS", ".X", ".F", ".FA", ".PA2", ".PA", ".P", ".Z", ".Y", ".G", ".B", ".RP", ".LS", ".LP", ".CS", ".CP",
      ".FLS", ".FL", ".AF1", ".AF2", ".AG1", ".AG3", ".AM1", ".M2", ".", "1", "0", "2", "+", "*", "(", ")", " ",
      "LAST(GT,N1,2,30,0)", "LAST(lt,N10,1,", ",", "N1", "last(", "M", "A", "S", "$S1.Y",
  };
  const int n = int(sizeof pieces / sizeof *pieces);
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  QRandomGenerator rng(20240613);
  for (int round = 0; round < 5000; ++round) {
    QString e;
    // This gives 1 to 12 pieces, never an empty text.
    const int count = 1 + int(rng.bounded(12));
    for (int k = 0; k < count; ++k) e += pieces[rng.bounded(n)];
    // Indexes run from 0 to 4, and 4 is already past the end of every node.
    ASSERT_NO_FATAL_FAILURE(Compare(e, int(rng.bounded(5))));
  }
}

}  // namespace
}  // namespace tyrne
