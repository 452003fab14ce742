#include <gtest/gtest.h>

#include "base/Clock.h"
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

}  // namespace
}  // namespace tyrne::test
