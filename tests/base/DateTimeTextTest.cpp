/*
 * Checks reading date and time texts into a TDateTime, refusing bad ones, and writing values back
 * to text. A TDateTime counts days from 1899-12-30 with the time of day as the fraction, so a time
 * without a date lands on that day. The cases run under the default settings and, where marked,
 * under the German ones.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "base/DateTimeText.h"

namespace tyrne {
namespace {

TFormatSettings German() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.TimeAMString = "vorm.";
  fs.TimePMString = "nachm.";
  return fs;
}

TEST(DateTimeText, ReadsDatesAndTimesInTheSettingsOrder) {
  struct Case {
    const char* text;
    TDateTime expected;
    bool german;
  };
  // Before day zero the fraction still counts forward from midnight: 1899-12-29 06:00 is day -1
  // with a quarter day, hence -1.25 and not -0.75.
  const Case cases[] = {
      {"2024-03-05", EncodeDateTime(2024, 3, 5), false},
      {" 2024-03-05  14:07:09 ", EncodeDateTime(2024, 3, 5, 14, 7, 9), false},
      {"2024-3-5 2:07 PM", EncodeDateTime(2024, 3, 5, 14, 7), false},
      {"2024-03-05 12:00:00 am", EncodeDateTime(2024, 3, 5, 0, 0), false},
      {"14:07:09.25", EncodeDateTime(1899, 12, 30, 14, 7, 9, 250), false},
      {"7 PM", EncodeDateTime(1899, 12, 30, 19), false},
      {"0001-01-01", -693593, false},
      {"1899-12-29 06:00", -1.25, false},
      {"24-03-05", EncodeDateTime(2024, 3, 5), false},
      {"05.03.2024 14:07:09,5", EncodeDateTime(2024, 3, 5, 14, 7, 9, 500), true},
      {"05.03.2024 2:07 nachm.", EncodeDateTime(2024, 3, 5, 14, 7), true},
  };
  for (const Case& c : cases) {
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDateTime(c.text, v, c.german ? German() : TFormatSettings())) << c.text;
    // 1e-9 of a day is about 0.09 milliseconds, finer than the smallest unit in the cases.
    EXPECT_NEAR(v, c.expected, 1e-9) << c.text;
  }
}

TEST(DateTimeText, RefusesImpossibleAndMalformedTexts) {
  for (const char* bad : {"", "  ", "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10", "10000-01-01",
                          "2024-03", "2024-03-05-01", "25:00", "12:60", "12:00:60", "13:00 PM", "0:30 AM",
                          "12", "x", "2024-03-05 x", "1e5", "12:00:00.1234", "-1:00"}) {
    // The start value 42 shows that a refused text leaves the output variable untouched.
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
    EXPECT_EQ(v, 42) << bad;
  }
}

TEST(DateTimeText, WritesWhatItReads) {
  for (TDateTime t : {EncodeDateTime(2024, 3, 5, 14, 7, 9), EncodeDateTime(1850, 7, 1, 1, 2, 3), EncodeDateTime(2000, 1, 1)}) {
    const QString text = DateTimeToStr(t);
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDateTime(text, back)) << text.toStdString();
    EXPECT_NEAR(back, t, 1e-9);
    // The time is left out at midnight, when the value has no fraction. fabs lets the same test
    // serve for the negative value of 1850.
    EXPECT_EQ(text, std::fmod(std::fabs(t), 1.0) == 0 ? QDateTimeFromDateTime(t).toString("yyyy-MM-dd")
                                                         : QDateTimeFromDateTime(t).toString("yyyy-MM-dd HH:mm:ss"));
  }
}

}  // namespace
}  // namespace tyrne
