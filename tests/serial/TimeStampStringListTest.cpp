#include <gtest/gtest.h>

#include <limits>

#include "base/Clock.h"
#include "base/FormatPattern.h"
#include "base/FormatSettings.h"
#include "base/TimeStampStringList.h"

namespace tyrne::test {
namespace {

TEST(TimeStampStringList, EveryLineStartsWithTheTimeOfDay) {
  TVirtualClock clock(EncodeDateTime(2024, 6, 13, 14, 3, 7, 42));
  TimeStamp_TStringList list(&clock);
  EXPECT_EQ(list.Add("first"), 0);
  clock.Advance(1000 * 3600 * 10 + 5);  // into the next day
  EXPECT_EQ(list.Add(""), 1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "14:03:07:042 : first");
  EXPECT_EQ(list[1], "00:03:07:047 : ");
  EXPECT_EQ(list.Text(), "14:03:07:042 : first\r\n00:03:07:047 : \r\n");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TimeStampStringList, ColonsWhateverTheLocaleSeparator) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.TimeSeparator = '.';
  TScopedFormatSettings scoped(fs);
  TVirtualClock clock(EncodeDateTime(2024, 6, 13, 9, 5, 0, 7));
  TimeStamp_TStringList list(&clock);
  list.Add("x");
  EXPECT_EQ(list[0], "09:05:00:007 : x");
}

// The stamp is written digit by digit; it must say what the pattern formatter says, on both sides of the
// epoch, where milliseconds round into the next second or day, and for a value that is no date.
TEST(TimeStampStringList, StampIsThePatternText) {
  const TDateTime values[] = {
      0.0,
      EncodeDateTime(2024, 6, 13, 23, 59, 59, 999),
      EncodeDateTime(2024, 6, 13, 0, 0, 0, 1),
      EncodeDateTime(2024, 6, 13, 12, 0, 9, 990),
      45000.99999999,  // 23:59:59.999 and a little: rounds to the next day
      45000.5 + 0.4999 / kMsPerDay,
      -1.25,
      -693593.75,
      2958465.999,
      std::numeric_limits<double>::quiet_NaN(),
      1e300,
  };
  for (const TDateTime v : values)
    EXPECT_EQ(TimeStampText(v), FormatDateTime(QStringLiteral("hh':'nn':'ss':'zzz"), v)) << v;

  // The engine's stamps of sent lines and log lines, in the locale's separator.
  TFormatSettings fs = TFormatSettings::Invariant();
  for (const QChar separator : {QChar(u':'), QChar(u'.')}) {
    fs.TimeSeparator = separator;
    TScopedFormatSettings scoped(fs);
    for (const TDateTime v : values) {
      EXPECT_EQ(ClockText(v, true), FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), v)) << v;
      EXPECT_EQ(ClockText(v, false), FormatDateTime(QStringLiteral("ss:zzz"), v)) << v;
    }
  }
}

}  // namespace
}  // namespace tyrne::test
