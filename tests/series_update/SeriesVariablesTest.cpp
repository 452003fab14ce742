// The series variables "$S<n>.<suffix>" in the expression substitution.
#include "core/model/ExpressionVariables.h"

#include <climits>
#include <cmath>

#include "core/model/GraphSeriesUpdate.h"
#include "tests/series_update/SeriesUpdateFixture.h"

namespace tyrne::test {
namespace {

class SeriesVariablesTest : public SeriesUpdateTest {
 protected:
  void SetUp() override {
    s1 = AddSeries("$I", "$I");
    for (double x : {1.0, 2.0, 4.0, 8.0}) s1->XData()->Add(x);
    for (double y : {5.0, -1.0, 3.0, 9.0}) s1->YData()->Add(y);
    s1->SetCoefRange(2);
  }
  QString At(int index, const QString& text) { return SubstituteVariables(*m, index, text, clock); }
  TKvPointSeries* s1 = nullptr;
};

TEST_F(SeriesVariablesTest, EverySuffixAtAnIndex) {
  const struct {
    const char* variable;
    int index;
    const char* value;
  } cases[] = {
      {"$S1.C", 2, "(4)"},      {"$S1.XS", 2, "(15)"},     {"$S1.XAV", 2, "(3.75)"}, {"$S1.XMI", 2, "(1)"},
      {"$S1.XMA", 2, "(8)"},    {"$S1.YS", 2, "(16)"},     {"$S1.YAV", 2, "(4)"},    {"$S1.YMI", 2, "(-1)"},
      {"$S1.YMA", 2, "(9)"},    {"$S1.YP", 2, "(-1)"},     {"$S1.YP", 1, "(0)"},     {"$S1.YP", 0, "(0)"},
      {"$S1.Y", 2, "(3)"},      {"$S1.Y", 4, "(NAN)"},     {"$S1.LRR", 2, "(2)"},    {"$S1.LRMI", 3, "(-1)"},
      {"$S1.LRMA", 3, "(9)"},   {"$S1.LRMA", 1, "(5)"},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.index, c.variable), c.value) << c.variable << " at " << c.index;
}

// A negative range (a hand-written file) leaves the window at the point itself, down to INT_MIN.
TEST_F(SeriesVariablesTest, NegativeRangeWindowHoldsThePointOnly) {
  for (int range : {-1, -5, INT_MIN + 1, INT_MIN}) {
    s1->SetCoefRange(range);
    EXPECT_EQ(At(3, "$S1.LRMI $S1.LRMA"), "(9) (9)") << range;
    EXPECT_EQ(At(1, "$S1.LRMI $S1.LRMA"), "(-1) (-1)") << range;
  }
}

TEST_F(SeriesVariablesTest, RegressionSuffixesAreMissingWithoutARegression) {
  for (const char* suffix : {".LRA", ".LRB", ".LRC", ".LRD", ".LRE", ".LRF", ".LRG", ".LRH", ".LRI", ".LRJ", ".LRK"})
    EXPECT_EQ(At(1, QString("$S1") + suffix), "(NAN)") << suffix;
}

// Longer suffixes go first, and a series number never matches inside a longer one.
TEST_F(SeriesVariablesTest, SuffixesAndNumbersDoNotOverlap) {
  EXPECT_EQ(At(2, "$S1.YS-$S1.Y"), "(16)-(3)");
  EXPECT_EQ(At(2, "$S1.YAV*$S1.YMA/$S1.YP"), "(4)*(9)/(-1)");
  EXPECT_EQ(At(2, "$S12.Y+$S1.Y"), "$S12.Y+(3)");
  EXPECT_EQ(At(2, "$S01.Y"), "$S01.Y");
  // The series step runs for texts holding "$S" in that case; it then replaces in either case.
  EXPECT_EQ(At(2, "$s1.yav"), "$s1.yav");
  EXPECT_EQ(At(2, "$S1.C+$s1.yav"), "(4)+(4)");
}

TEST_F(SeriesVariablesTest, UnknownSeriesStayInTheText) {
  // Counter 1: $S2 is beyond it.
  EXPECT_EQ(At(2, "$S2.Y+$S1.C"), "$S2.Y+(4)");
  // Counter 2, but only one series found.
  m->SerieIDCounter = 2;
  EXPECT_EQ(At(2, "$S2.Y+$S1.C"), "$S2.Y+(4)");
  double value = 0;
  QString message;
  EXPECT_FALSE(EvaluateExpression(*m, 2, "$S2.Y+$S1.C", message, value, clock));
  EXPECT_TRUE(std::isnan(value));
  // A measurement read with counter 0 finds none.
  m->SerieIDCounter = 0;
  EXPECT_EQ(At(2, "$S1.C"), "$S1.C");
  // A huge counter costs nothing beyond the numbers in the text.
  m->SerieIDCounter = 2147483647;
  EXPECT_EQ(At(2, "$S1.C+$S2147483647.C+$S99999999999.C"), "(4)+$S2147483647.C+$S99999999999.C");
}

// A point whose evaluation failed leaves a gap in both vectors; the extremes of the newest points pass
// over it. Y = 10 / (V1 - 5) over 7, 5, 15, 10 gives 5, a gap (division by zero), 1, 2.
TEST_F(SeriesUpdateTest, RangeExtremesPassOverAFailedPoint) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "10/($N1.V1-5)");
  s->SetCoefRange(3);
  const char* expected[] = {"(5) (5)", "(5) (5)", "(1) (5)", "(1) (5)"};
  const double values[] = {7, 5, 15, 10};
  for (int i = 0; i < 4; ++i) {
    AddPoint(n1, values[i]);
    UpdateSeries(*m, &host, clock);
    EXPECT_EQ(SubstituteVariables(*m, i, "$S1.LRMI $S1.LRMA", clock), QString(expected[i])) << "pass " << i;
  }
  ASSERT_EQ(Ys(s).size(), 4u);
  EXPECT_TRUE(std::isnan(Ys(s)[1]));
  // A window of gaps only has no extremes.
  s->SetCoefRange(0);
  EXPECT_EQ(SubstituteVariables(*m, 1, "$S1.LRMI $S1.LRMA", clock), "(NAN) (NAN)");
}

TEST_F(SeriesVariablesTest, EvaluatesWithNodeAndIndexVariables) {
  AddNode("N1", "M2", {{1, 10, 0, 0}, {2, 20, 0, 0}, {3, 30, 0, 0}});
  double value = 0;
  QString message;
  ASSERT_TRUE(EvaluateExpression(*m, 2, "$N1.V1 + $S1.YS * $I", message, value, clock)) << message.toStdString();
  EXPECT_EQ(value, 30 + 16 * 2);
}

TEST_F(SeriesVariablesTest, AnEmptySeriesHasNoAverage) {
  TKvPointSeries* s2 = AddSeries("$I", "$I");
  (void)s2;
  EXPECT_EQ(At(0, "$S2.C $S2.XAV $S2.YAV $S2.Y"), "(0) (NAN) (NAN) (NAN)");
}

// A failed point leaves a gap in both vectors. Sums and averages are those of the values present, so a
// formula that reads them still gets its points after the gap.
TEST_F(SeriesVariablesTest, SumsAndAveragesPassOverAFailedPointsGap) {
  s1->XData()->Add(NAN);
  s1->YData()->Add(NAN);
  s1->XData()->Add(5);
  s1->YData()->Add(4);
  EXPECT_EQ(At(2, "$S1.C $S1.XS $S1.XAV $S1.YS $S1.YAV"), "(6) (20) (4) (20) (4)");
  EXPECT_EQ(At(2, "$S1.XMI $S1.XMA $S1.YMI $S1.YMA"), "(1) (8) (-1) (9)");
  // An outlier is counted but not summed, as without a gap.
  s1->YData()->SetOutlier(5, true);
  EXPECT_EQ(At(2, "$S1.YS $S1.YAV"), "(16) (3.2)");
  // Only gaps: nothing present.
  TKvPointSeries* s2 = AddSeries("$I", "$I");
  s2->XData()->Add(NAN);
  EXPECT_EQ(At(0, "$S2.XS $S2.XAV"), "(0) (NAN)");
}

TEST_F(SeriesVariablesTest, AFormulaOfItsOwnSumGoesOnAfterAFailedPoint) {
  // Y reads the series' own Y sum; the point at index 1 fails (a division by zero).
  AddNode("N1", "M2", {{1, 2, 0, 0}, {2, 0, 0, 0}, {3, 5, 0, 0}, {4, 7, 0, 0}});
  TKvPointSeries* s2 = AddSeries("$I", "1/$N1.V1 + 0*$S2.YS");
  QString message;
  for (int i = 0; i < 4; ++i) CalculateSeriePoints(*m, *s2, i, s2->YExpression(), s2->XExpression(), message, clock);
  ASSERT_EQ(s2->YData()->Count(), 4);
  EXPECT_TRUE(std::isnan(s2->YData()->Value(1)));
  EXPECT_DOUBLE_EQ(s2->YData()->Value(2), 1.0 / 5);
  EXPECT_DOUBLE_EQ(s2->YData()->Value(3), 1.0 / 7);
}

}  // namespace
}  // namespace tyrne::test
