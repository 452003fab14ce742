#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/FormatSettings.h"
#include "tests/graph_helpers/SeparatorFixture.h"
#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

class DatesUnderBothSeparators : public test::UnderBothSeparators {};
INSTANTIATE_TEST_SUITE_P(Separators, DatesUnderBothSeparators, ::testing::Values('.', ','));

TEST_P(DatesUnderBothSeparators, SecondsTextUpToTheLargestUnit) {
  using R = TKvSecondsFormatRange;
  const struct {
    R range;
    double seconds;
    const char* text;
  } cases[] = {
      {R::Hour, 3725.5, "01:02:05.5"}, {R::Day, 90000, "1.01:00:00"}, {R::Second, 5.25, "5.25"},
      {R::Hour, 3600, "01:00:00"},     {R::Minute, 59.9996, "01:00"}, {R::Minute, 75, "01:15"},
      {R::Second, 0, "0"},             {R::Hour, 36000 + 12.25, "10:00:12.25"},
      // An axis panned left of zero: the text of the span with a minus, none when nothing is left to show.
      {R::Second, -5.25, "-5.25"},     {R::Second, -30, "-30"},       {R::Minute, -30, "-00:30"},
      {R::Minute, -75, "-01:15"},      {R::Hour, -3725.5, "-01:02:05.5"}, {R::Day, -90000, "-1.01:00:00"},
      {R::Second, -1e-9, "0"},         {R::Minute, -0.0004, "00:00"},
  };
  for (const auto& c : cases) {
    QString expected = Sep(c.text);
    if (c.range == R::Day) expected = QString(c.text);  // the day separator is always "."
    EXPECT_EQ(SecondsToText(c.range, c.seconds), expected) << c.text;
  }
  EXPECT_EQ(SecondsToText(R::Day, NAN), "NAN");
  // Beyond whole milliseconds the fields would overflow: the number itself.
  EXPECT_EQ(SecondsToText(R::Day, 1e300), Sep("1E300"));
  EXPECT_EQ(SecondsToText(R::Hour, -2.5e16), Sep("-2.5E16"));
}

TEST_P(DatesUnderBothSeparators, TimeSpanTextAndBack) {
  const struct {
    double days;
    const char* text;
  } cases[] = {{1.5, "1.12:00:00.000"}, {2, "2."}, {0, ""}, {0.25 + 1.0 / 86400000 * 7, "06:00:00.007"}};
  for (const auto& c : cases) {
    QString expected = QString::fromLatin1(c.text);
    const qsizetype ms = expected.lastIndexOf('.');
    if (expected.contains(':') && ms > 0) expected[ms] = QChar(GetParam());
    EXPECT_EQ(TimeSpanToText(c.days), expected) << c.text;
    EXPECT_NEAR(TextToTimeSpan(expected), c.days, 1e-12) << c.text;
  }
  std::mt19937 rng(3);
  std::uniform_int_distribution<long long> ms(0, 100LL * 86400000);
  for (int i = 0; i < 500; ++i) {
    const double days = double(ms(rng)) / 86400000;
    EXPECT_NEAR(TextToTimeSpan(TimeSpanToText(days)), days, 1e-9) << TimeSpanToText(days).toStdString();
  }
}

TEST(TimeSpan, MissingPartsCountZeroAndNegativeSpansRaise) {
  TScopedFormatSettings dot(QChar('.'));
  EXPECT_EQ(TextToTimeSpan("2."), 2);
  EXPECT_EQ(TextToTimeSpan(""), 0);
  EXPECT_DOUBLE_EQ(TextToTimeSpan("3:30"), 3 / 1440.0 + 30 / 86400.0);
  EXPECT_DOUBLE_EQ(TextToTimeSpan("1:2:3"), 1 / 24.0 + 2 / 1440.0 + 3 / 86400.0);
  EXPECT_THROW(TextToTimeSpan("x.01:00"), EConvertError);
  try {
    TimeSpanToText(-1);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Error no negative Time Span allowed");
  }
}

TEST(SignedIncrements, StayOnTheRightDayBeforeTheEpoch) {
  const double h = 1.0 / 24;
  const struct {
    double hours, t, result;
  } cases[] = {
      {1, -1.25, -(1 + 7 * h)},      // the same day, 07:00
      {0, -1.25, -1.25},
      {1, 2.5, 2.5 + h},             // plain increment after the epoch
      {3, -1.9, -(0.9 + 3 * h - 1)}, // past midnight into day 0
      {-12, -1.25, -2.75},           // back across midnight: 1899-12-28 18:00
      {-12, 0.25, -1.75},            // back across the epoch: 1899-12-29 18:00
      {36, -3.9, -1.4},              // forward by more than a day
      {2, -23 * h, 1 + h},           // day 0 23:00 written with a minus, past midnight into day 1
      {12, -0.75, 1.25},
  };
  for (const auto& c : cases) EXPECT_NEAR(IncHourSigned(c.hours, c.t), c.result, 1e-9) << c.hours << " h at " << c.t;
  EXPECT_NEAR(IncMinuteSigned(30, -1.25), -(1.25 + 0.5 * h), 1e-12);
  EXPECT_NEAR(IncSecondSigned(60, -1.25), -(1.25 + h / 60), 1e-12);
  EXPECT_NEAR(IncMilliSecondSigned(1000, -1.25), -(1.25 + h / 3600), 1e-12);
}

TEST(SignedIncrements, StepsAcrossTheEpochReachEveryTick) {
  // Ticks of a date axis 12 hours apart, from 1899-12-29 18:00 on.
  const int expected[][2] = {{29, 18}, {30, 6}, {30, 18}, {31, 6}, {31, 18}};
  TDateTime t = EncodeDateTime(1899, 12, 29, 18);
  for (const auto& tick : expected) {
    int y, m, d, hh, mi, s, ms;
    ASSERT_TRUE(DecodeDateTime(t, y, m, d, hh, mi, s, ms));
    EXPECT_EQ(d, tick[0]) << t;
    EXPECT_EQ(hh, tick[1]) << t;
    t = IncHourSigned(12, t);
  }
}

// Ticks of a date axis are steps added one after another; each has to meet midnight, or the axis maps it
// a day early (a time part at the day's end counts 0) and stops there.
TEST(SignedIncrements, StepsAddedInTurnMeetMidnight) {
  const struct {
    TDateTime (*inc)(double, TDateTime);
    double count, days;
  } steps[] = {{IncHourSigned, 1, 1.0 / 24}, {IncHourSigned, 4, 4.0 / 24}, {IncMinuteSigned, 10, 10.0 / 1440},
               {IncMinuteSigned, 1, 1.0 / 1440}, {IncSecondSigned, 30, 30.0 / 86400}};
  for (const auto& step : steps) {
    for (const TDateTime start : {0.0, 1.0, -1.25}) {
      TDateTime t = start;
      for (int k = 1; k * step.days <= 3; ++k) {
        t = step.inc(step.count, t);
        const double diff = SignedDateTimeDiff(start, t);
        if (std::fabs(diff - k * step.days) > 1e-9) {
          ADD_FAILURE() << "step " << step.days << " from " << start << ": step " << k << " lands on " << t
                        << ", " << diff << " days on";
          break;
        }
      }
    }
  }
}

TEST(SignedDiff, IsTheSecondMinusTheFirst) {
  EXPECT_DOUBLE_EQ(SignedDateTimeDiff(1.25, 3.5), 2.25);
  EXPECT_DOUBLE_EQ(SignedDateTimeDiff(3.5, 1.25), -2.25);
  EXPECT_DOUBLE_EQ(SignedDateTimeDiff(-1.25, 1.25), 2);  // day -1 06:00 to day 1 06:00
  EXPECT_DOUBLE_EQ(SignedDateTimeDiff(0, 2.999999999999999), 2);  // a time part at the day's end counts 0
  EXPECT_DOUBLE_EQ(DaysToMilliseconds(1.5), 129600000);
  EXPECT_DOUBLE_EQ(DaysToSeconds(0.5), 43200);
  EXPECT_DOUBLE_EQ(DaysToMinutes(0.5), 720);
  EXPECT_DOUBLE_EQ(DaysToHours(0.5), 12);
}

TEST(DateTimeMs, FillsTheMillisecondsIntoFff) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 10, 20, 30, 456);
  EXPECT_EQ(DateTimeToStringMs("hh:nn:ss.fff", t), "10:20:30.456");
  EXPECT_EQ(DateTimeToStringMs("yyyy-mm-dd hh:nn:ss", t), "2024-03-05 10:20:30");
  EXPECT_EQ(DateTimeToStringMs("ss.fff", EncodeDateTime(2024, 3, 5, 10, 20, 30, 999)), "30.999");
}

}  // namespace
}  // namespace tyrne
