/*
 * Checks how an axis turns a requested range into rounded ends and into label, major and minor
 * steps, on linear, logarithmic, seconds and calendar scalings. The axis tests set up a TKvAxis
 * with MakeTestAxis and a TFixedMeasurer, apply their settings, then call Round or Layout and read
 * the outcome back from the axis. Settings therefore have to come before that call, and a second
 * call on the same axis replaces the steps of the first. The calendar and clock tests call
 * RoundDateTime directly with hand-written parameters. Hand-computed tables pin exact results,
 * while seeded random ranges and extreme inputs check general rules such as enclosure, distinct
 * labels and a bounded tick count.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <random>

#include "base/FormatPattern.h"
#include "graph/control/KvAxisCalendar.h"
#include "tests/graph_axis/AxisFixture.h"
#include "tests/graph_helpers/SeparatorFixture.h"

namespace tyrne::test {
namespace {

struct TRounded {
  double start, stop;
};

// RoundEnds changes its arguments in place, so the by-value parameters serve as working copies and
// come back as the rounded ends. The steps it chose stay in the axis, which is why callers read
// LabelPart, MajorTickPart and the like after this call.
TRounded Round(TKvAxis& axis, double start, double stop) {
  axis.RoundEnds(start, stop);
  return {start, stop};
}

// Only the TEST_P cases use this fixture and run once per separator. The plain TEST cases share
// the suite name but run once on the default gtest fixture, so they must not depend on a separator
// being set.
class AxisSteps : public UnderBothSeparators {};

// Hand-computed steps for a 400-pixel axis at font size 10 (16 pixels per character in the estimate).
TEST_P(AxisSteps, NormalLadderTable) {
  // The label, major and tick columns are in units of ten to the power rangeExponent. For
  // 0.13..0.87 the exponent is -1, so a label step of 2 means 0.2 on the axis and a tick of 0.2
  // means 0.02.
  struct Case {
    double start, stop;
    bool zoomed;
    TRounded ends;
    double label, major, tick;
    int rangeExponent, digits;
    bool extra;
    const char* firstLabel;
  };
  const Case cases[] = {
      // 0..1: candidates 10, 5, 2, 1, 0.5 fit the estimate; 0.2 needs 6 * 48 + 5 * 70 = 638 pixels.
      {0, 1, false, {0, 1}, 0.2, 0.1, 0.02, 0, 1, false, "0.0"},
      // 0.13..0.87 (normalised 7.4): the candidate 2 is kept; major rounding to 0.1, minor (zoomed) to 0.02.
      {0.13, 0.87, false, {0.1, 0.9}, 2, 1, 0.2, -1, 0, false, "0.1"},
      {0.13, 0.87, true, {0.12, 0.88}, 2, 1, 0.2, -1, 0, false, "0.1"},
      // 0..1e5 is written with an extra exponent: labels 0.0 .. 1.0.
      {0, 1e5, false, {0, 1e5}, 0.2, 0.1, 0.02, 5, 1, true, "0.0"},
  };
  for (const Case& c : cases) {
    // Adding the bool tells the two 0.87 rows apart in a failure message: 0.87 unzoomed, 1.87
    // zoomed.
    SCOPED_TRACE(c.stop + c.zoomed);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    // The zoom has to precede Round, because a zoomed axis rounds its ends to the minor step
    // instead of the major one. The range being rounded is still the one passed to Round.
    if (c.zoomed) axis.ZoomIn(0, 1);
    const TRounded r = Round(axis, c.start, c.stop);
    // The tolerance grows with the range, 1e-7 for a stop of 1e5, and is a valid bound only while
    // the stop in the table is positive.
    EXPECT_NEAR(r.start, c.ends.start, 1e-12 * c.stop);
    EXPECT_NEAR(r.stop, c.ends.stop, 1e-12 * c.stop);
    EXPECT_DOUBLE_EQ(axis.LabelPart(), c.label);
    EXPECT_DOUBLE_EQ(axis.MajorTickPart(), c.major);
    EXPECT_DOUBLE_EQ(axis.TickPart(), c.tick);
    EXPECT_EQ(axis.RangeExponent(), c.rangeExponent);
    EXPECT_EQ(axis.DisplayDigits(), c.digits);
    EXPECT_EQ(axis.ExtraExponentShown(), c.extra);
    EXPECT_EQ(axis.NumberLabelText(r.start), Sep(c.firstLabel));
  }
}

TEST_P(AxisSteps, ExtraDigitsWidenTheLabels) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  // The range 0..1 needs one digit by itself, as the first row of the ladder table shows, so two
  // extra digits give three and 0.4 is written as 0.400.
  axis.SetExtraDigits(2);
  Round(axis, 0, 1);
  EXPECT_EQ(axis.DisplayDigits(), 3);
  EXPECT_EQ(axis.NumberLabelText(0.4), Sep("0.400"));
}

TEST(AxisSteps, DegenerateRangesBeforeRounding) {
  struct Case {
    TKvAxisScaling scaling;
    TKvAxisEnd startEnd;
    double start, stop;
    TRounded ends;
  };
  const double t = EncodeDateTime(2024, 3, 15, 10, 20);
  // An empty linear range opens by a power of ten taken from its value: 5 gives 4..6, 300 gives
  // 200..400 and 0.3 gives 0.2..0.4, while zero opens by 1. A fixed start stays put and only the
  // stop moves, so 5 gives 5..6. Reversed linear and logarithmic ranges fall back to 0..100 and
  // 1..10, whereas reversed dates are swapped. An empty date range opens by one minute, 1/1440 of
  // a day, and past the last date it becomes the final minute before it.
  const Case cases[] = {
      {TKvAxisScaling::Normal, TKvAxisEnd::AutoRange, 5, 5, {4, 6}},
      {TKvAxisScaling::Normal, TKvAxisEnd::AutoRange, 0, 0, {-1, 1}},
      {TKvAxisScaling::Normal, TKvAxisEnd::Fixed, 5, 5, {5, 6}},
      {TKvAxisScaling::Normal, TKvAxisEnd::AutoRange, 300, 300, {200, 400}},
      // Ends apart by rounding noise only count as equal.
      {TKvAxisScaling::Normal, TKvAxisEnd::AutoRange, 0.3, 0.1 + 0.2, {0.2, 0.4}},
      {TKvAxisScaling::Normal, TKvAxisEnd::Fixed, 1, 1 + 4e-16, {1, 2}},
      {TKvAxisScaling::Normal, TKvAxisEnd::AutoRange, 9, 2, {0, 100}},
      {TKvAxisScaling::Log, TKvAxisEnd::AutoRange, 9, 2, {1, 10}},
      {TKvAxisScaling::Log, TKvAxisEnd::AutoRange, 0, 100, {0.01, 100}},
      {TKvAxisScaling::Seconds, TKvAxisEnd::AutoRange, -5, -1, {0, 1}},
      {TKvAxisScaling::Rubrics, TKvAxisEnd::AutoRange, -2, 3, {0, 3}},
      {TKvAxisScaling::DateTime, TKvAxisEnd::AutoRange, t, t, {t, t + 1.0 / 1440}},
      {TKvAxisScaling::DateTime, TKvAxisEnd::AutoRange, t + 1, t, {t, t + 1}},  // reversed ends exchanged
      {TKvAxisScaling::DateTime, TKvAxisEnd::AutoRange, 3e6, 3e6, {kKvLastDateTime - 1.0 / 1440, kKvLastDateTime}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.scaling) * 1000 + c.start);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    axis.SetScaling(c.scaling);
    axis.SetStartEnd(c.startEnd);
    // With end rounding on, the ends would move again to a step, and the table could no longer
    // show what the correction of the range alone produced.
    axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
    const TRounded r = Round(axis, c.start, c.stop);
    EXPECT_DOUBLE_EQ(r.start, c.ends.start);
    EXPECT_DOUBLE_EQ(r.stop, c.ends.stop);
  }
}

TEST(AxisSteps, LogDecisionAndStart) {
  TFixedMeasurer m;
  TKvAxis linear;
  MakeTestAxis(linear, m);
  linear.SetScaling(TKvAxisScaling::Log);
  linear.SetLogToNormalScalingLevel(2);
  // The choice between logarithmic and linear is made anew on each rounding, so the same axis goes
  // from linear at one decade to logarithmic at four.
  Round(linear, 1, 10);  // one decade is below the level
  EXPECT_FALSE(linear.HasLogScaling());
  Round(linear, 1, 10000);
  EXPECT_TRUE(linear.HasLogScaling());

  // 0.01 .. 100: four decades, labels "0.01" estimated 0.51 * 64 wide: every decade labelled.
  TKvAxis log;
  MakeTestAxis(log, m);
  log.SetScaling(TKvAxisScaling::Log);
  // Zero has no logarithm, so the start is replaced before the steps are chosen. Label and major
  // parts then count decades, which is why 1 stands for a label at each power of ten.
  const TRounded r = Round(log, 0, 100);
  EXPECT_DOUBLE_EQ(r.start, 0.01);
  EXPECT_EQ(log.LabelPart(), 1);
  EXPECT_EQ(log.MajorTickPart(), 1);
  EXPECT_DOUBLE_EQ(log.TickPart(), 0.1);
  EXPECT_EQ(log.RangeExponent(), 4);

  // Twelve decades: labels every third decade.
  TKvAxis shortAxis;
  MakeTestAxis(shortAxis, m);
  shortAxis.SetScaling(TKvAxisScaling::LogEE);
  // A label part of 3 puts labels at 1e-6, 1e-3, 1, 1e3 and 1e6. The minor part rises to 1, one
  // tick per decade, where the four-decade axis above had 0.1.
  Round(shortAxis, 1e-6, 1e6);
  EXPECT_EQ(shortAxis.LabelPart(), 3);
  EXPECT_EQ(shortAxis.MajorTickPart(), 3);
  EXPECT_DOUBLE_EQ(shortAxis.TickPart(), 1);
}

// The ladder measures the decade labels drawn near the ends, not the ends' own digits: data or a zoom rarely
// end on a decade, and "1.23456789012345" estimated 0.51 * 256 wide would leave every third decade labelled
// and round 9876.5 up to 1e6. Labels "1" .. "10000" (0.51 * 80 wide) fit every decade into 400 pixels.
TEST(AxisSteps, LogLadderMeasuresTheDecadesNearTheEnds) {
  const struct {
    const char* name;
    double start, stop;
  } cases[] = {{"decades", 1, 1e4}, {"data between decades", 1.23456789012345, 9876.54321098765},
               {"below and above", 0.987654321098765, 10123.4567890123}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    axis.SetScaling(TKvAxisScaling::Log);
    const TRounded r = Round(axis, c.start, c.stop);
    EXPECT_EQ(axis.LabelPart(), 1);
    EXPECT_EQ(axis.MajorTickPart(), 1);
    EXPECT_DOUBLE_EQ(axis.TickPart(), 0.1);
    // A major part of 1 rounds the ends outwards to whole decades: 1.23 goes down to 1 and 9876.5
    // up to 1e4. Ends just past a decade take in one more, so 0.987 goes to 0.1 and 10123 to 1e5.
    EXPECT_DOUBLE_EQ(r.start, c.start < 1 ? 0.1 : 1);
    EXPECT_DOUBLE_EQ(r.stop, c.stop > 1e4 ? 1e5 : 1e4);
  }
}

TEST(AxisSteps, LogStartFromTheSeriesData) {
  class Series : public TComponent, public IKvAxisSeries {
   public:
    int AxisValueCount(bool) const override { return 6; }
    // Index 5 writes NaN and returns false, so a caller has to look at the result before using v.
    // The count of 6 in AxisValueCount must match the array, since i is not checked here.
    bool AxisValue(bool, int i, double& v) const override {
      static const double values[] = {-1, 0, 3, 0.5, 200, kNaN};
      v = values[i];
      return i != 5;  // its transformation fails
    }
    QList<TKvDoubleVector*> SpreadVectors() const override { return {}; }
  };
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::Log);
  // Without this the start of 0.5 would be rounded down to a decade, and the value picked from the
  // data would no longer be visible.
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  Series s;
  axis.AddRelatedSeries(&s);
  // Of the values -1, 0, 3, 0.5 and 200, the smallest positive one is taken: -1 and 0 cannot lie
  // on a logarithmic axis, and 0.5 wins although 3 comes before it.
  EXPECT_DOUBLE_EQ(Round(axis, 0, 100).start, 0.5);
  axis.SetValuesRange(2, 50);  // the collected data range comes first
  EXPECT_DOUBLE_EQ(Round(axis, 0, 100).start, 2);
  // Nothing positive below the stop, which lies below 0.01: two decades below it.
  axis.SetValuesRange(0, 0);
  // The series is still attached, but its smallest positive value 0.5 lies above the stop of 0.2
  // and cannot serve as a start, so the fixed 0.01 is used.
  EXPECT_DOUBLE_EQ(Round(axis, -3, 0.2).start, 0.01);
  EXPECT_DOUBLE_EQ(Round(axis, -3, 0.005).start, 0.005 / 100);
}

TEST_P(AxisSteps, SecondsLadder) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetScaling(TKvAxisScaling::Seconds);
  // 100 s: seconds counted in hundreds; labels every 0.3 (30 s), majors 15 s, minor ticks 5 s.
  const TRounded r = Round(axis, 0, 100);
  EXPECT_EQ(axis.SecParameters().Rgn, TKvDtRegion::Second);
  EXPECT_EQ(axis.SecParameters().Exponent, 2);
  EXPECT_EQ(axis.SecParameters().Format, TKvSecondsFormatRange::Minute);
  EXPECT_DOUBLE_EQ(axis.LabelPart(), 0.3);
  EXPECT_DOUBLE_EQ(axis.MajorTickPart(), 0.15);
  EXPECT_DOUBLE_EQ(axis.TickPart(), 0.05);
  EXPECT_DOUBLE_EQ(r.start, 0);
  // The major step is 0.15 hundreds, or 15 s. Six of them reach only 90 s, so the stop goes to the
  // seventh at 105 s, while 0 is already on a step.
  EXPECT_DOUBLE_EQ(r.stop, 105);
  // Five days are counted in days.
  Round(axis, 0, 5 * 86400);
  EXPECT_EQ(axis.SecParameters().Rgn, TKvDtRegion::Day);
  EXPECT_EQ(axis.SecParameters().Format, TKvSecondsFormatRange::Day);
}

TEST(AxisSteps, DateTimeLadderKeepsTheFirstRowThatIsNotTooDense) {
  // The increment and both moduli count units of the minor region. In the one-minute row that
  // means a tick every 5 s, a major tick every 30 s and a label every 60 s.
  struct Case {
    double days;
    TKvDtRegion major, minor;
    int increment, majorMod, labelMod;
  };
  const Case cases[] = {
      {14, TKvDtRegion::Day, TKvDtRegion::Day, 1, 7, 2},               // row "14 days"
      {1.0 / 1440, TKvDtRegion::Minute, TKvDtRegion::Second, 5, 30, 60},  // one minute, "hh:mm" labels
      {3650, TKvDtRegion::Year, TKvDtRegion::Year, 1, 5, 5},
      {1e7, TKvDtRegion::Year, TKvDtRegion::Year, 100, 1000, 2000},   // clamped to the date range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    axis.SetScaling(TKvAxisScaling::DateTime);
    axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
    const double start = EncodeDateTime(2024, 3, 4);
    // The row of 1e7 days asks for some 27000 years, far beyond the last date, and its steps of
    // 100, 1000 and 2000 years suit the roughly 8000 years left after clamping.
    Round(axis, start, start + c.days);
    const TKvDtParameters& p = axis.DtParameters();
    EXPECT_EQ(p.MajorRgn, c.major);
    EXPECT_EQ(p.MinorRgn, c.minor);
    EXPECT_EQ(p.Increment, c.increment);
    EXPECT_EQ(p.MajorMod, c.majorMod);
    EXPECT_EQ(p.LabelMod, c.labelMod);
  }
}

TEST(AxisSteps, CalendarRounding) {
  auto at = [](int y, int mo, int d, int h = 0, int mi = 0) { return EncodeDateTime(y, mo, d, h, mi); };
  struct Case {
    TKvDtParameters p;
    bool major, up;
    double in, out;
  };
  // The initialisers give major region, minor region, increment, major modulus and label modulus.
  // Minor rounding goes to the increment: years steps by 5, so 2023 goes up to 2025. Major
  // rounding goes to the modulus, here 25 years, so 2023 goes down to 2000. In monthOfDays the
  // major region is the month, so major rounding lands on the first of a month whatever its
  // length.
  TKvDtParameters months{TKvDtRegion::Year, TKvDtRegion::Month, 1, 12, 1, {}};
  TKvDtParameters weeks{TKvDtRegion::Day, TKvDtRegion::Day, 1, 7, 1, {}};
  TKvDtParameters monthOfDays{TKvDtRegion::Month, TKvDtRegion::Day, 1, 1, 1, {}};
  TKvDtParameters years{TKvDtRegion::Year, TKvDtRegion::Year, 5, 25, 25, {}};
  TKvDtParameters hours{TKvDtRegion::Hour, TKvDtRegion::Hour, 3, 12, 24, {}};
  TKvDtParameters millis{TKvDtRegion::MilliSecond, TKvDtRegion::MilliSecond, 1, 5, 5, {}};
  // t is 10:20:30.123, deliberately off the 5 ms major step. Rounding t + 0.4 ms up to a major
  // step first reaches .124 and then .125, hence the expected t + 2 ms.
  const double ms = 1 / kMsPerDay, t = at(2024, 3, 15, 10, 20) + 30123 * ms;
  const Case cases[] = {
      {months, false, false, at(2024, 3, 15, 10, 20), at(2024, 3, 1)},
      {months, false, true, at(2024, 3, 15, 10, 20), at(2024, 4, 1)},
      {months, true, true, at(2024, 3, 15, 10, 20), at(2025, 1, 1)},
      {months, false, true, at(2024, 12, 31, 23, 59), at(2025, 1, 1)},
      {weeks, true, false, at(2024, 3, 14, 8), at(2024, 3, 10)},  // back to Sunday
      {weeks, true, true, at(2024, 3, 14, 8), at(2024, 3, 17)},
      {weeks, true, true, at(2024, 3, 17), at(2024, 3, 17)},
      {monthOfDays, true, true, at(2024, 1, 31, 1), at(2024, 2, 1)},
      {monthOfDays, true, false, at(2024, 2, 29, 1), at(2024, 2, 1)},
      {years, false, true, at(2023, 6, 10), at(2025, 1, 1)},
      {years, true, false, at(2023, 6, 10), at(2000, 1, 1)},
      {hours, false, true, at(2024, 3, 15, 10, 20), at(2024, 3, 15, 12)},
      {hours, true, false, at(2024, 3, 15, 10, 20), at(2024, 3, 15, 0)},
      // Between whole milliseconds (a zoom below one): to the millisecond beyond, then to the step.
      {millis, false, false, t + 0.4 * ms, t},
      {millis, false, true, t + 0.4 * ms, t + ms},
      {millis, true, true, t + 0.4 * ms, t + 2 * ms},
      {millis, false, true, t, t},
      // Before the epoch the time of day counts backwards: 1898-01-29 06:00:00.0004.
      {millis, false, false, -700.25 - 0.4 * ms, -700.25},
      {millis, false, true, -700.25 - 0.4 * ms, -700.25 - ms},
  };
  for (const Case& c : cases) {
    // The tolerance of 1e-11 days is below a microsecond, yet just above the spacing of doubles
    // near present-day dates, about 7e-12, so it admits little more than the last bit.
    EXPECT_NEAR(RoundDateTime(c.in, c.up, c.major, c.p), c.out, 1e-11)
        << FormatDateTime("yyyy-mm-dd hh:nn", c.in).toStdString() << (c.up ? " up" : " down") << (c.major ? " major" : "");
  }
  EXPECT_NEAR(IncMonth(at(2024, 1, 31, 6), 1), at(2024, 2, 29, 6), 1e-9);  // day clamped at the month end
  // 2024-03-17 is a Sunday, so days of the week count from Sunday as 1, in line with the seven-day
  // major step above that also lands on Sundays.
  EXPECT_EQ(DayOfWeek(at(2024, 3, 17)), 1);
}

// Ends rounded to the major or minor step of the clock-time rows lie on that step, counted in whole
// milliseconds of the day, and enclose the value within one step. The 5 s row puts a major tick every 2.5 s.
TEST(AxisSteps, ClockRoundingLandsOnTheStep) {
  using R = TKvDtRegion;
  // unitMs is the length in milliseconds of one unit of the row's minor region. It must agree with
  // the second region given in p, or the expected step below would be wrong.
  const struct {
    TKvDtParameters p;
    std::int64_t unitMs;
  } rows[] = {
      {{R::MilliSecond, R::MilliSecond, 5, 20, 50, {}}, 1},   {{R::MilliSecond, R::MilliSecond, 50, 200, 500, {}}, 1},
      {{R::Second, R::MilliSecond, 100, 500, 1000, {}}, 1},   {{R::Second, R::MilliSecond, 500, 2500, 5000, {}}, 1},
      {{R::Second, R::Second, 2, 10, 30, {}}, 1000},          {{R::Minute, R::Second, 30, 300, 300, {}}, 1000},
      {{R::Minute, R::Minute, 15, 60, 180, {}}, 60000},       {{R::Hour, R::Hour, 6, 24, 48, {}}, 3600000},
  };
  auto msOfDay = [](double t) {
    int y, mo, d, h, mi, s, ms;
    EXPECT_TRUE(DecodeDateTime(t, y, mo, d, h, mi, s, ms));
    return ((std::int64_t(h) * 60 + mi) * 60 + s) * 1000 + ms;
  };
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::int64_t> msIn(0, 86399999);
  for (const auto& row : rows) {
    for (const bool major : {false, true}) {
      // For the 15-minute row this gives 900000 ms for minor and 3600000 ms for major rounding.
      // The 24-hour major step equals a whole day, so there the remainder test passes only at
      // midnight.
      const std::int64_t step = (major ? row.p.MajorMod : row.p.Increment) * row.unitMs;
      for (int i = 0; i < 200; ++i) {
        const double day = 46009 + i % 3;  // 2025-12-19 ... 21
        const double t = day + double(msIn(rng)) / kMsPerDay;
        for (const bool up : {false, true}) {
          const double r = RoundDateTime(t, up, major, row.p);
          // Distance the end moved in the direction of rounding, so one check serves both
          // directions. A negative value would mean the end stopped short of t.
          const double ahead = (up ? r - t : t - r) * kMsPerDay;
          EXPECT_EQ(msOfDay(r) % step, 0) << FormatDateTime("hh:nn:ss.zzz", t).toStdString() << (up ? " up" : " down")
                                          << " step " << step << " gives " << FormatDateTime("hh:nn:ss.zzz", r).toStdString();
          // Half a millisecond is allowed for the binary fraction of a day. The strict upper bound
          // catches an end that went one step too far, for instance from a value already on a
          // step.
          EXPECT_TRUE(ahead > -0.5 && ahead < double(step)) << ahead << " ms, step " << step;
        }
      }
    }
  }
}

// Rounded ends enclose the range and lie on the step, on random ranges.
TEST(AxisSteps, RoundedEndsEncloseTheRangeAndLieOnTheStep) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> exponent(-8, 8), unit(0, 1);
  for (int i = 0; i < 300; ++i) {
    const double magnitude = std::pow(10, exponent(rng));
    const double a = (unit(rng) - 0.5) * magnitude;
    // The width runs from the full magnitude down to a ten-thousandth of it, so some ranges are
    // narrow compared with their own values and differ only in later digits.
    const double b = a + magnitude * std::pow(10, -4 * unit(rng));
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    axis.SetBounds(0, 0, 100 + i * 3, 20);
    const TRounded r = Round(axis, a, b);
    // The major part is kept without its power of ten and has to be scaled before ends can be
    // compared with it.
    const double step = axis.MajorTickPart() * std::pow(10, axis.RangeExponent());
    const double slack = (b - a) * 1e-9;
    EXPECT_LE(r.start, a + slack) << a << ".." << b;
    EXPECT_GE(r.stop, b - slack) << a << ".." << b;
    for (double end : {r.start, r.stop}) {
      const double q = end / step;
      // The end divided by the step should be a whole number. The tolerance scales with the
      // quotient because a narrow range far from zero gives a large one, whose absolute rounding
      // error is larger too.
      EXPECT_NEAR(q, std::nearbyint(q), 1e-6 * std::max(1.0, std::fabs(q))) << a << ".." << b;
    }
  }
}

// A range of a few units in the last place (a constant reading with rounding noise, a deep zoom) is drawn
// as ticks that climb along the axis and labels that differ, not as a pile at one end.
TEST(AxisSteps, RangesOfRoundingNoiseGiveDistinctTicksAndLabels) {
  // Moves v upwards by n neighbouring doubles, the smallest change that can be represented. For -7
  // that means towards zero.
  auto ulpsAbove = [](double v, int n) {
    for (int i = 0; i < n; ++i) v = std::nextafter(v, kInf);
    return v;
  };
  struct Range {
    double start, stop;
  };
  const Range ranges[] = {{1, ulpsAbove(1, 1)}, {0.3, 0.1 + 0.2}, {100, ulpsAbove(100, 2)}, {-7, ulpsAbove(-7, 3)},
                          {0.3, ulpsAbove(0.3, 45)}, {1e6, ulpsAbove(1e6, 20)}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(QString::number(r.start, 'g', 17).toStdString() + ".." + QString::number(r.stop, 'g', 17).toStdString());
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    Layout(axis, r.start, r.stop);
    EXPECT_LE(axis.Start(), r.start);
    EXPECT_GE(axis.Stop(), r.stop);
    // An assertion that stops the test is needed, since with fewer than two ticks the loop below
    // would have no pair to compare and would pass without showing anything.
    ASSERT_GE(axis.Ticks().Count(), 2);
    for (int i = 0; i < axis.Ticks().Count(); ++i) {
      // Positions are checked in pixels of the 400-pixel axis with half a pixel of slack, while
      // the order is checked strictly on the tick values, so two equal values fail.
      EXPECT_GE(axis.Ticks()[i], -0.5f) << i;
      EXPECT_LE(axis.Ticks()[i], 400.5f) << i;
      if (i > 0) EXPECT_GT(axis.TickValues()[size_t(i)], axis.TickValues()[size_t(i) - 1]) << i;
    }
    const QStringList labels = LabelTexts(axis);
    ASSERT_GE(labels.size(), 2);
    // The set drops repeated texts, so its size equals the list's only if no two labels read the
    // same.
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(' ').toStdString();
  }
}

// Every ladder and generator ends on hostile ranges and axis sizes, with a bounded tick count.
TEST(AxisSteps, EveryLoopEndsOnHostileInput) {
  struct Range {
    double start, stop;
  };
  // The entries break different calculations: the width of -1e308..1e308 overflows to infinity,
  // 1e-320 is a subnormal number, 1..1 + 1e-15 spans only a few doubles, and the last range is
  // reversed as well as huge.
  const Range ranges[] = {{kNaN, 1}, {0, kInf}, {-kInf, kInf}, {-1e308, 1e308}, {1, 1 + 1e-15},
                          {1e-300, 2e-300}, {0, 1e-320}, {5, 5}, {1e300, -1e300}};
  const TKvAxisScaling scalings[] = {TKvAxisScaling::Normal,  TKvAxisScaling::Log,      TKvAxisScaling::LogEE,
                                     TKvAxisScaling::Seconds, TKvAxisScaling::DateTime, TKvAxisScaling::Rubrics};
  // Six scalings, two widths, two label settings and nine ranges make 216 layouts, each on a fresh
  // axis so that no state carries over.
  for (TKvAxisScaling s : scalings)
    for (int width : {1, 400})
      for (bool wideLabels : {false, true})
        for (const Range& r : ranges) {
          SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4..%5").arg(int(s)).arg(width).arg(wideLabels).arg(r.start).arg(r.stop).toStdString());
          TFixedMeasurer m;
          TKvAxis axis;
          MakeTestAxis(axis, m);
          axis.SetScaling(s);
          axis.SetBounds(0, 0, width, 20);
          axis.SetAxGeometry(0, 0, float(width));
          axis.SetRubricsAngle(1e30f);
          // Two hundred characters at about 16 pixels each come to some 3200 pixels, wider than
          // either axis, so no label step can make neighbouring labels fit.
          if (wideLabels) axis.OnGetScaleLabel = [](TKvScaleLabelEventArgs& e) { e.Caption = QString(200, 'W'); };
          // Returning from this call is itself part of the test, as a ladder or generator without
          // an end condition would hang here. The checks below then require finite ends even where
          // the input was NaN or infinite.
          Layout(axis, r.start, r.stop);
          EXPECT_TRUE(std::isfinite(axis.Start()));
          EXPECT_TRUE(std::isfinite(axis.Stop()));
          EXPECT_LE(axis.Ticks().Count(), TKvAxis::MaxTickCount(float(width)));
        }
}

TEST(AxisSteps, AFineFixedTickPartIsCappedByTheAxisLength) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  // The automatic choice has to be off for the three parts set below to be used instead of
  // computed ones.
  axis.SetAutoTickParts(false);
  axis.SetTickPart(0.0001);
  axis.SetMajorTickPart(1);
  axis.SetLabelPart(5);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  Layout(axis, 0, 1000);
  // A step of 0.0001 over 0..1000 asks for ten million ticks. The lower bound makes sure that the
  // cap thins them out rather than removing nearly everything.
  EXPECT_GT(axis.Ticks().Count(), 100);
  EXPECT_LE(axis.Ticks().Count(), TKvAxis::MaxTickCount(400));
  // The ticks stay on the grid of the step.
  for (double v : axis.TickValues()) EXPECT_NEAR(v, std::nearbyint(v), 1e-9);
}

// Supplies the decimal separators for the TEST_P cases, which gtest would otherwise have no
// parameter values to run with.
INSTANTIATE_TEST_SUITE_P(Separators, AxisSteps, ::testing::Values('.', ','));

}  // namespace
}  // namespace tyrne::test
