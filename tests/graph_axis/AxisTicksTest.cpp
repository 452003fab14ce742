/*
 * Lays out a TKvAxis and compares the ticks, major and grid flags, labels, extra exponent and
 * caption it then reports, for normal, logarithmic, rubric, date-time and seconds scaling. A test
 * prepares the axis with MakeTestAxis or FixedParts, sets its properties, calls Layout with the
 * two ends and then reads the results; a property changed later is followed by another Layout.
 * Tick positions, values and flags are parallel lists read with a common index. Expected pixels
 * are worked out from an axis length of 400 unless a test sets its own geometry. Tests whose
 * expected texts hold a decimal separator run under both '.' and ','.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph/control/KvStringList.h"
#include "tests/graph_axis/AxisFixture.h"
#include "tests/graph_helpers/SeparatorFixture.h"

namespace tyrne::test {
namespace {

// The expected state of one tick: value is in axis units, not pixels, and major and grid are
// separate flags because a major tick need not carry a grid line.
struct TTick {
  double value;
  bool major, grid;
};

// The count is asserted first because the loop indexes four lists by the expected size. A failed
// ASSERT leaves only this helper, so the calling test carries on with its next check.
void ExpectTicks(const TKvAxis& axis, const std::vector<TTick>& expected) {
  ASSERT_EQ(axis.Ticks().Count(), int(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const double v = axis.TickValues()[i];
    // The tolerance is absolute up to 1 and relative above it: a tick at 1000 may be off by 1e-6,
    // one at 0.5 by 1e-9.
    EXPECT_NEAR(v, expected[i].value, 1e-9 * std::max(1.0, std::fabs(v))) << i;
    // The position is derived from the axis's own value rather than the expected one, so it can be
    // compared exactly.
    EXPECT_EQ(axis.Ticks()[int(i)], axis.NumberToWorld(v)) << i;
    EXPECT_EQ(axis.MajorTicks()[int(i)], expected[i].major) << i;
    EXPECT_EQ(axis.MajoGridrTick()[int(i)], expected[i].grid) << i;
  }
}

// An axis with fixed parts and unrounded ends.
void FixedParts(TKvAxis& axis, TFixedMeasurer& m, double tick, double major, double label) {
  MakeTestAxis(axis, m);
  // The automatic choice of parts is switched off so that the three steps given here decide the
  // ticks, whatever the range and pixel length.
  axis.SetAutoTickParts(false);
  axis.SetTickPart(tick);
  axis.SetMajorTickPart(major);
  axis.SetLabelPart(label);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
}

// The parameter is the decimal separator; Sep writes an expected text with the one in force.
class AxisTicks : public UnderBothSeparators {};

// Uses ticks every 1 with majors and labels every 5, first with ends that fall on ticks, then with
// ends between them.
TEST_P(AxisTicks, NormalGeneratorOnAndBetweenTheGrid) {
  TFixedMeasurer m;
  TKvAxis axis;
  FixedParts(axis, m, 1, 5, 5);
  Layout(axis, 0, 9);
  std::vector<TTick> ticks;
  for (int i = 0; i <= 9; ++i) ticks.push_back({double(i), i % 5 == 0, i % 5 == 0});
  ExpectTicks(axis, ticks);
  EXPECT_EQ(LabelTexts(axis), QStringList({"0", "5"}));
  // 400 pixels cover 9 units, so the label "5" stands at 5 * 400 / 9, about 222.2.
  EXPECT_FLOAT_EQ(axis.Labels().GetValue(1).X, 5 * 400.f / 9);

  Layout(axis, 0.3, 9.7);
  ticks.clear();
  // Unrounded ends at 0.3 and 9.7 leave the whole numbers 1 to 9. The multiples of 5 at 0 and 10
  // lie outside, so 5 is the only major tick left.
  for (int i = 1; i <= 9; ++i) ticks.push_back({double(i), i == 5, i == 5});
  ExpectTicks(axis, ticks);
  // The first tick is not at pixel 0: (1 - 0.3) / 9.4 * 400 is about 29.8.
  EXPECT_FLOAT_EQ(axis.Ticks()[0], float((1 - 0.3) / 9.4 * 400));

  // With the grid at the major ticks and labels every 2.5.
  axis.SetMajorGridMode(TKvMajorGridMode::AtMajorTick);
  // The major part stays at 5 from FixedParts. A label step of 2.5 needs one decimal, and the
  // texts share it, so the ends read 0.0 and 5.0 rather than 0 and 5.
  axis.SetLabelPart(2.5);
  axis.SetTickPart(0.5);
  Layout(axis, 0, 5);
  EXPECT_EQ(LabelTexts(axis), QStringList({Sep("0.0"), Sep("2.5"), Sep("5.0")}));
  for (int i = 0; i < axis.Ticks().Count(); ++i) EXPECT_EQ(axis.MajoGridrTick()[i], axis.MajorTicks()[i]);
}

TEST_P(AxisTicks, ExtraExponentBesideTheLastLabels) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  // At 1e5 the labels show the value divided by 10^5, and the common factor moves to the extra
  // label. The text 0.2 thus stands for 20000.
  Layout(axis, 0, 1e5);
  EXPECT_EQ(LabelTexts(axis), QStringList({Sep("0.0"), Sep("0.2"), Sep("0.4"), Sep("0.6"), Sep("0.8"), Sep("1.0")}));
  ASSERT_TRUE(axis.HasExtraExponentLabel());
  const TKvRichCaptionRec& e = axis.ExtraExponentLabel();
  EXPECT_EQ(e.Caption, QStringLiteral("\u00B710\\+5"));
  EXPECT_EQ(int(e.Alignment), 1);
  EXPECT_FLOAT_EQ(e.X, 360);                          // between the labels at 320 and 400
  EXPECT_FLOAT_EQ(e.Y, axis.LabelLine() + 10);
  EXPECT_FLOAT_EQ(axis.LabelLine(), 10);               // below the major ticks
  // 51 ticks make 50 intervals of 2000 each over the range.
  EXPECT_EQ(axis.Ticks().Count(), 51);
}

TEST(AxisTicksLog, DecadesWithMantissaTicks) {
  TFixedMeasurer m;
  TKvAxis ee;
  MakeTestAxis(ee, m);
  ee.SetScaling(TKvAxisScaling::LogEE);
  Layout(ee, 1, 1000);
  std::vector<TTick> ticks;
  for (double decade : {1.0, 10.0, 100.0}) {
    // Each decade gives nine ticks, its start times 1 to 9, and only the start is major. Ten times
    // the start belongs to the next decade, which avoids a duplicate.
    for (int k = 1; k <= 9; ++k) ticks.push_back({k * decade, k == 1, k == 1});
  }
  // The loop ends at 900, so the closing decade tick is added by hand, making 28.
  ticks.push_back({1000, true, true});
  ExpectTicks(ee, ticks);
  EXPECT_EQ(LabelTexts(ee), QStringList({"10\\+0", "10\\+1", "10\\+2", "10\\+3"}));

  struct Case {
    double start, stop, first;
  };
  // Both ranges begin inside a decade: 20 to 90 gives 8 ticks, 100 to 900 gives 9 and 1000 one
  // more, 18 in all. The range 0.02 to 1 has the same pattern with values below 1.
  for (Case c : {Case{20, 1000, 20}, Case{0.02, 1, 0.02}}) {
    TKvAxis log;
    MakeTestAxis(log, m);
    log.SetScaling(TKvAxisScaling::Log);
    log.SetEndRounding(TKvAxisEndRounding::RndNothing);
    Layout(log, c.start, c.stop);
    ASSERT_EQ(log.Ticks().Count(), 18) << c.start;
    EXPECT_NEAR(log.TickValues().front(), c.first, c.first * 1e-9);
    EXPECT_NEAR(log.TickValues().back(), c.stop, c.stop * 1e-9);
    // Neighbours must be more than a pixel apart, which a repeated or misplaced tick would break.
    // The closest pair, 9 and 10 times a decade, is still about 10 pixels apart here.
    for (size_t i = 1; i < log.TickValues().size(); ++i) EXPECT_GT(log.Ticks()[int(i)] - log.Ticks()[int(i) - 1], 1);
  }
}

// Ends left unrounded fall between ticks: the ticks stop at the last one inside the range, on the axis.
TEST(AxisTicksLog, UnroundedEndsKeepTheTicksOnTheAxis) {
  struct Case {
    TKvAxisScaling scaling;
    int length;
    double start, stop, last;
  };
  using S = TKvAxisScaling;
  // The last value is the largest tick not above stop: after 40 comes 50, which is past 45. In the
  // four-decade case the ticks run 1e-6, 1e-2, 1e2, 1e6, and the next, 1e10, would pass 5e9.
  const Case cases[] = {
      {S::Log, 400, 1, 45, 40},
      {S::Log, 400, 20, 450, 400},
      {S::Log, 400, 0.02, 0.95, 0.9},
      {S::LogEE, 150, 3e-9, 5e9, 1e6},  // ticks four decades apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 .. %2").arg(c.start).arg(c.stop).toStdString());
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    // The bounds and the axis geometry are set to the same length, so the pixel limits checked
    // below are the ends of the axis.
    axis.SetBounds(0, 0, c.length, 20);
    axis.SetAxGeometry(0, 0, float(c.length));
    axis.SetScaling(c.scaling);
    axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
    Layout(axis, c.start, c.stop);
    ASSERT_GT(axis.Ticks().Count(), 1);
    EXPECT_NEAR(axis.TickValues().back(), c.last, c.last * 1e-9);
    for (int i = 0; i < axis.Ticks().Count(); ++i) {
      EXPECT_GE(axis.Ticks()[i], 0) << i;
      EXPECT_LE(axis.Ticks()[i], float(c.length)) << i;
    }
  }
}

// However many decades a log axis spans, its labels stand at major ticks one label step apart; the rounded
// ends fall on decades that are multiples of three, which need not be multiples of the label step.
TEST(AxisTicksLog, ManyDecadesKeepTheirLabels) {
  struct Case {
    TKvAxisScaling scaling;
    TKvAxisPosition position;
    int length;
    double start, stop;
  };
  using S = TKvAxisScaling;
  using P = TKvAxisPosition;
  const Case cases[] = {
      {S::Log, P::Left, 200, 2e-9, 5e9},        // 1e-9 .. 1e12, a label every sixth decade
      {S::LogEE, P::Bottom, 400, 1e-20, 1e20},  // 1e-21 .. 1e21, every ninth
      {S::LogEE, P::Left, 150, 1e-3, 1e30},
      {S::LogEE, P::Bottom, 120, 1e-12, 1e12},
      {S::Log, P::Bottom, 400, 1e-6, 1e6},      // every third decade
      {S::LogEE, P::Bottom, 400, 1, 1000},      // every decade
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 px, %2 .. %3").arg(c.length).arg(c.start).arg(c.stop).toStdString());
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m, c.position);
    const bool h = axis.Horizontal();
    // The length goes to the width of a horizontal axis or the height of a vertical one; the other
    // side stays 20.
    axis.SetBounds(0, 0, h ? c.length : 20, h ? 20 : c.length);
    axis.SetAxGeometry(0, 0, float(c.length));
    axis.SetScaling(c.scaling);
    Layout(axis, c.start, c.stop);
    // Two labels are the minimum for the spacing check at the end of the loop to compare anything.
    EXPECT_GE(axis.Labels().Count(), 2);
    std::vector<double> decades;
    for (int k = 0; k < axis.Labels().Count(); ++k) {
      const TKvRichCaptionRec r = axis.Labels().GetValue(k);
      // Labels carry no tick index, so the tick is found by its position along the axis. The value
      // -1 means no tick lies within a thousandth of a pixel of the label.
      int tick = -1;
      for (int i = 0; i < axis.Ticks().Count(); ++i)
        if (std::fabs(axis.Ticks()[i] - (h ? r.X : r.Y)) < 1e-3f) tick = i;
      ASSERT_GE(tick, 0) << k;
      EXPECT_TRUE(axis.MajorTicks()[tick]) << k;
      decades.push_back(std::log10(axis.TickValues()[size_t(tick)]));
    }
    // On a log axis LabelPart counts decades. The spacing is measured between neighbouring labels,
    // not from the ends: 1e-9 to 1e12 is 21 decades, which is no whole number of six-decade steps.
    for (size_t k = 1; k < decades.size(); ++k) EXPECT_NEAR(decades[k] - decades[k - 1], axis.LabelPart(), 1e-9) << k;
  }
}

TEST_P(AxisTicks, LogLabelsUseTheLocaleSeparator) {
  TFixedMeasurer m;
  TKvAxis log;
  MakeTestAxis(log, m);
  log.SetScaling(TKvAxisScaling::Log);
  Layout(log, 0.01, 10);
  // Only the texts below 1 have decimals, so 1 and 10 are the same under both separators.
  EXPECT_EQ(LabelTexts(log), QStringList({Sep("0.01"), Sep("0.1"), "1", "10"}));
}

TEST(AxisTicksRubrics, EachTextBetweenItsTickAndTheNext) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::Rubrics);
  axis.Rubrics()->Assign({"A", "B", "C"});
  Layout(axis, 0, 3);
  // Three rubrics span 0 to 3 and need four ticks, as each text fills the interval after its tick;
  // there are therefore only three labels.
  ExpectTicks(axis, {{0, true, true}, {1, true, true}, {2, true, true}, {3, true, true}});
  ASSERT_EQ(LabelTexts(axis), QStringList({"A", "B", "C"}));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(axis.Labels().GetValue(i).X, axis.Ticks()[i] + 67);  // round(400 / 3 / 2)

  // Vertical: the text stands above its tick.
  TKvAxis left;
  MakeTestAxis(left, m, TKvAxisPosition::Left);
  left.SetScaling(TKvAxisScaling::Rubrics);
  left.Rubrics()->Assign({"A", "B", "C"});
  Layout(left, 0, 3);
  // Pixel Y grows downwards, so moving up the axis by half an interval subtracts the 67.
  EXPECT_FLOAT_EQ(left.Labels().GetValue(0).Y, left.Ticks()[0] - 67);

  // More rubrics than pixels: every tenth one, each beside its tick.
  TKvAxis many;
  MakeTestAxis(many, m);
  many.SetScaling(TKvAxisScaling::Rubrics);
  QStringList texts;
  for (int i = 0; i < 5000; ++i) texts << QString::number(i);
  many.Rubrics()->Assign(texts);
  Layout(many, 0, 5000);
  // Steps of ten from 0 to 5000 give 501 ticks and 500 intervals with a label each. The label with
  // index 3 therefore shows rubric 30.
  EXPECT_EQ(many.Ticks().Count(), 501);
  EXPECT_EQ(many.Labels().Count(), 500);
  EXPECT_EQ(many.Labels().GetValue(3).Caption, "30");

  // A range shorter than half a step: one tick, no label.
  TKvAxis one;
  MakeTestAxis(one, m);
  one.SetScaling(TKvAxisScaling::Rubrics);
  one.SetEndRounding(TKvAxisEndRounding::RndNothing);
  one.Rubrics()->Assign({"only"});
  Layout(one, 0, 0.4);
  EXPECT_EQ(one.Ticks().Count(), 1);
  EXPECT_TRUE(one.Labels().Count() == 0);
}

TEST(AxisTicksDateTime, TwoWeeksWithSundaysMajor) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::DateTime);
  Layout(axis, EncodeDateTime(2024, 3, 4), EncodeDateTime(2024, 3, 18));  // Monday to Monday
  // Rounded out to the Sundays 2024-03-03 and 2024-03-24: daily ticks, every second Sunday labelled.
  EXPECT_DOUBLE_EQ(axis.Start(), EncodeDateTime(2024, 3, 3));
  EXPECT_DOUBLE_EQ(axis.Stop(), EncodeDateTime(2024, 3, 24));
  ASSERT_EQ(axis.Ticks().Count(), 22);
  for (int i = 0; i < 22; ++i) {
    // DayOfWeek counts from Sunday as 1. The range starts on a Sunday, so the index test below
    // must pick out the same ticks: 0, 7, 14 and 21.
    EXPECT_EQ(axis.MajorTicks()[i], DayOfWeek(axis.TickValues()[size_t(i)]) == 1) << i;
    EXPECT_EQ(axis.MajorTicks()[i], i % 7 == 0) << i;
  }
  EXPECT_EQ(LabelTexts(axis), QStringList({"24-03-3", "24-03-17"}));
  // Grid lines go with the labelled Sundays: tick 14 is 17 March and has one, while tick 7, 10
  // March, is major without label or grid line.
  EXPECT_EQ(axis.MajoGridrTick()[14], true);
  EXPECT_EQ(axis.MajoGridrTick()[7], false);
  EXPECT_NEAR(axis.MajorIncrement(), 7 * 0.99, 1e-12);
}

TEST(AxisTicksDateTime, SixHoursLabelledEveryThreeHoursInHoursAndMinutes) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::DateTime);
  Layout(axis, EncodeDateTime(2024, 3, 15, 9), EncodeDateTime(2024, 3, 15, 15));
  EXPECT_EQ(axis.DtParameters().MinorRgn, TKvDtRegion::Minute);
  EXPECT_EQ(axis.DtParameters().Increment, 15);
  EXPECT_EQ(LabelTexts(axis), QStringList({"09:00", "12:00", "15:00"}));  // "mm" after "hh" is minutes
  // Six hours in steps of 15 minutes are 24 intervals, hence 25 ticks.
  EXPECT_EQ(axis.Ticks().Count(), 25);
  int majors = 0;
  for (int i = 0; i < axis.Ticks().Count(); ++i) majors += axis.MajorTicks()[i];
  EXPECT_EQ(majors, 7);  // every hour
}

// Before 1899-12-30 a date-time's hours run against its number (-1.25 is 1899-12-29 06:00): the ticks
// of a day, of a span across that date and of ends in the number's reverse order run as after it.
TEST(AxisTicksDateTime, BeforeTheEpochHoursRunAsAfterIt) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::DateTime);
  // Returns the clock time of each tick and checks on the way that positions strictly increase.
  // Comparing clock times lets spans on different dates be matched against each other.
  const auto hoursOfTicks = [&] {
    QStringList hours;
    for (int i = 0; i < axis.Ticks().Count(); ++i) {
      hours << DateTimeToStringMs("hh:nn", axis.TickValues()[size_t(i)]);
      if (i > 0) EXPECT_GT(axis.Ticks()[i], axis.Ticks()[i - 1]) << i;
    }
    return hours;
  };
  struct TSpan {
    int y0, m0, d0, h0, min0, y1, m1, d1, h1, min1;
  };
  // Each row pairs a span after the epoch, used as the reference, with one of equal clock times
  // before or across it. In the first row the early span runs from -10.375 to -10.625, so its
  // start is the larger number although it is the earlier moment.
  const TSpan spans[][2] = {
      {{2024, 3, 15, 9, 0, 2024, 3, 15, 15, 0}, {1899, 12, 20, 9, 0, 1899, 12, 20, 15, 0}},
      {{2024, 3, 15, 9, 0, 2024, 3, 15, 15, 0}, {1850, 6, 1, 9, 0, 1850, 6, 1, 15, 0}},
      {{2024, 3, 14, 18, 0, 2024, 3, 15, 6, 0}, {1899, 12, 29, 18, 0, 1899, 12, 30, 6, 0}},
      {{2024, 3, 14, 12, 0, 2024, 3, 14, 14, 24}, {1899, 12, 20, 12, 0, 1899, 12, 20, 14, 24}},
  };
  for (const auto& pair : spans) {
    QStringList expected;
    for (const TSpan& s : pair) {
      SCOPED_TRACE(std::to_string(s.y0) + "-" + std::to_string(s.m0) + "-" + std::to_string(s.d0));
      Layout(axis, EncodeDateTime(s.y0, s.m0, s.d0, s.h0, s.min0), EncodeDateTime(s.y1, s.m1, s.d1, s.h1, s.min1));
      // A plain subtraction would be negative for such a span, so the order of the ends is checked
      // by elapsed time.
      EXPECT_GT(SignedDateTimeDiff(axis.Start(), axis.Stop()), 0);
      const QStringList hours = hoursOfTicks();
      // Guards the comparison below, which two empty lists would also pass.
      EXPECT_GT(hours.size(), 4);
      if (expected.isEmpty()) expected = hours;
      else EXPECT_EQ(hours, expected);
    }
  }
}

// Elapsed days from 0 on a date-time axis: hourly ticks go on past midnight to the end of the axis.
TEST(AxisTicksDateTime, HoursFromDayZeroGoOnPastMidnight) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetBounds(0, 0, 1600, 20);
  axis.SetAxGeometry(0, 0, 1600);
  axis.SetScaling(TKvAxisScaling::DateTime);
  Layout(axis, 0, 1.25);
  // Asserted first because the rest is only meaningful with hourly ticks, and the region is chosen
  // by the axis during Layout.
  ASSERT_EQ(axis.DtParameters().MinorRgn, TKvDtRegion::Hour);
  const int n = axis.Ticks().Count();
  ASSERT_GT(n, 0);
  // Compared with the axis's own Stop rather than 1.25, since this test leaves end rounding as
  // MakeTestAxis set it. Ticks that ended at midnight would stop at 1.
  EXPECT_NEAR(axis.TickValues()[size_t(n - 1)], axis.Stop(), 1e-9);
  for (int i = 1; i < n; ++i) EXPECT_GT(axis.Ticks()[i], axis.Ticks()[i - 1]) << i;
}

TEST_P(AxisTicks, SecondsLabelsFieldsAndMajors) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::Seconds);
  Layout(axis, 0, 100);
  EXPECT_EQ(LabelTexts(axis), QStringList({"00:00", "00:30", "01:00", "01:30"}));
  // 0 to 105 in steps of 5 is 21 intervals. Every third tick is major, so majors come every 15 s
  // while labels come every 30 s.
  ASSERT_EQ(axis.Ticks().Count(), 22);  // every 5 s up to 105 s
  for (int i = 0; i < 22; ++i) EXPECT_EQ(axis.MajorTicks()[i], i % 3 == 0) << i;
  Layout(axis, 0, 2.5);
  // A range this short needs fractions of a second; contains looks for a whole label equal to 0.5,
  // not for a part of one.
  EXPECT_TRUE(LabelTexts(axis).contains(Sep("0.5"))) << LabelTexts(axis).join(' ').toStdString();
}

TEST(AxisTicksEvents, OnGetTicksAndScaleLabelReplacement) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  int calls = 0;
  QObject::connect(&axis, &TKvAxis::OnGetTicks, [&](TKvAxis*) { ++calls; });
  // The handler changes the caption in place. The labels stay in the list with zero width, so
  // their count remains above zero while LabelHeight falls to 0.
  axis.OnGetScaleLabel = [](TKvScaleLabelEventArgs& e) { e.Caption.clear(); };
  Layout(axis, 0, 1);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(axis.Labels().Count() == 0);
  for (int i = 0; i < axis.Labels().Count(); ++i) EXPECT_EQ(axis.Labels().GetValue(i).Width, 0);
  EXPECT_EQ(axis.LabelHeight(), 0);  // no room reserved
}

// Unrotated labels sit half their box off the label line; rotated ones move by the quadrant.
TEST(AxisTicksAnchors, PerPositionAndQuadrant) {
  struct Case {
    TKvAxisPosition pos;
    float angle;
    float dx, dy;  // from (tick, label line) or (label line, tick)
  };
  // Label "0": 10 x 20 at font size 12 (ox = 12 * sin * 0.8, oy = 12 * cos * 0.8).
  const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
  // Width and height of the upright box around the 10 x 20 label turned by 30 degrees: about 18.66
  // by 22.32. The font offsets are 4.8 and about 8.31.
  const float w30 = float(10 * c30 + 20 * s30), h30 = float(10 * s30 + 20 * c30);
  const float ox30 = float(12 * s30 * 0.8), oy30 = float(12 * c30 * 0.8);
  // The turned rows reuse the 30 degree sizes because 150, 210 and 330 only change the signs of
  // sine and cosine. For Bottom at 30 the shift is 4.8 - 9.33, about -4.53, across and 11.16 down.
  // At 90 the box is 20 x 10, so half its height is 5.
  const Case cases[] = {
      {TKvAxisPosition::Bottom, 0, 0, 10},
      {TKvAxisPosition::Top, 0, 0, -10},
      {TKvAxisPosition::Left, 0, -5, 0},
      {TKvAxisPosition::Right, 0, 5, 0},
      {TKvAxisPosition::Bottom, 30, ox30 - w30 / 2, h30 / 2},
      {TKvAxisPosition::Bottom, 150, w30 / 2 - ox30, h30 / 2},
      {TKvAxisPosition::Left, 30, -w30 / 2, h30 / 2 - oy30},
      {TKvAxisPosition::Right, 330, w30 / 2, h30 / 2 - oy30},
      {TKvAxisPosition::Top, 210, w30 / 2 - ox30, -h30 / 2},
      {TKvAxisPosition::Bottom, 90, 0, 5},  // a quarter turn is no rotation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pos) * 1000 + c.angle);
    TFixedMeasurer m;
    TKvAxis axis;
    FixedParts(axis, m, 1, 5, 5);
    // FixedParts has set the axis up with the default position, so the position under test is
    // applied after it and before Layout.
    axis.SetPosition(c.pos);
    axis.SetRubricsAngle(c.angle);
    Layout(axis, 0, 9);
    ASSERT_FALSE(axis.Labels().Count() == 0);
    const TKvRichCaptionRec r = axis.Labels().GetValue(0);
    const bool h = c.pos == TKvAxisPosition::Bottom || c.pos == TKvAxisPosition::Top;
    const float tick = axis.Ticks()[0];
    EXPECT_NEAR(r.X, (h ? tick : axis.LabelLine()) + c.dx, 1e-4);
    EXPECT_NEAR(r.Y, (h ? axis.LabelLine() : tick) + c.dy, 1e-4);
    // The anchor is 4 in every case, so the differences between positions and angles lie in the
    // offsets alone.
    EXPECT_EQ(int(r.Alignment), 4);
  }
}

TEST(AxisTicksCaption, PlacementTable) {
  struct Case {
    TKvAxisPosition pos;
    TAlignment align;
    bool horizontalCaption;
    float along;  // X for horizontal axes, Y for vertical ones
    int anchor;
    float angle;
  };
  using P = TKvAxisPosition;
  using A = TAlignment;
  // The axis starts at (30, 40) and is 300 long. Horizontal captions thus stand at 30, 180 or 330;
  // on vertical axes left-justified means the lower end, 340, and right-justified the upper end,
  // 40, with the centre at 190.
  const Case cases[] = {
      {P::Bottom, A::taLeftJustify, false, 30, 0, 0},   {P::Bottom, A::taRightJustify, false, 330, 2, 0},
      {P::Bottom, A::taCenter, false, 180, 1, 0},       {P::Top, A::taLeftJustify, false, 30, 6, 0},
      {P::Top, A::taRightJustify, false, 330, 8, 0},    {P::Top, A::taCenter, false, 180, 7, 0},
      {P::Left, A::taLeftJustify, false, 340, 6, 90},   {P::Left, A::taRightJustify, false, 40, 8, 90},
      {P::Left, A::taCenter, false, 190, 7, 90},        {P::Left, A::taLeftJustify, true, 340, 8, 0},
      {P::Left, A::taRightJustify, true, 40, 2, 0},     {P::Left, A::taCenter, true, 190, 5, 0},
      {P::Right, A::taLeftJustify, false, 340, 0, 90},  {P::Right, A::taRightJustify, false, 40, 2, 90},
      {P::Right, A::taCenter, false, 190, 1, 90},       {P::Right, A::taLeftJustify, true, 340, 6, 0},
      {P::Right, A::taRightJustify, true, 40, 0, 0},    {P::Right, A::taCenter, true, 190, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pos) * 100 + int(c.align) * 10 + c.horizontalCaption);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m, c.pos);
    axis.SetAxGeometry(30, 40, 300);
    axis.SetCaption("Temperature");
    axis.SetCaptionAlignment(c.align);
    axis.SetCaptionHorizontalOnVerticalAxis(c.horizontalCaption);
    axis.SetDistanceNumbersCaption(4);
    Layout(axis, 0, 1);
    const TKvRichCaptionRec& r = axis.CaptionRec();
    const bool h = c.pos == P::Bottom || c.pos == P::Top;
    EXPECT_FLOAT_EQ(h ? r.X : r.Y, c.along);
    EXPECT_EQ(int(r.Alignment), c.anchor);
    EXPECT_EQ(r.Angle, c.angle);
    // Points away from the axis: down for Bottom and right for Right are positive, up and left
    // negative.
    const float sign = c.pos == P::Bottom || c.pos == P::Right ? 1 : -1;
    const float room = h ? axis.LabelHeight() : axis.LabelWidth();
    // Without this check a zero label size would let the distance below pass with the labels left
    // out of it.
    EXPECT_GT(room, 0);
    EXPECT_FLOAT_EQ(h ? r.Y : r.X, axis.LabelLine() + sign * (4 + room));
  }
  // Without numbers the caption stands at the label line.
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetNumbersVisible(false);
  Layout(axis, 0, 1);
  EXPECT_TRUE(axis.Labels().Count() == 0);
  EXPECT_FLOAT_EQ(axis.CaptionRec().Y, axis.LabelLine());
}

// Runs the TEST_P cases once for each separator. The plain TEST cases use other suite names
// because GoogleTest does not allow different fixture classes within one suite.
INSTANTIATE_TEST_SUITE_P(Separators, AxisTicks, ::testing::Values('.', ','));

}  // namespace
}  // namespace tyrne::test
