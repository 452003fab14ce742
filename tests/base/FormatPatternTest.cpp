/*
 * Checks the pattern-driven formatting of numbers and of dates against tables of exact texts. Each
 * number table is written once for a decimal point and run twice, the second time with the
 * expected text passed through Swapped and with settings that exchange the two separators. The
 * date tables use fixed settings, except where month and day names are taken from the system
 * locale. NaN and infinities are checked apart, since they bypass the patterns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatPattern.h"

namespace tyrne {
namespace {

// Expected texts are written for "." decimals and "," groups; under the "," settings both swap.
QString Swapped(const char* dotText) {
  QString s(dotText);
  // Both exchanges happen in one pass, so "1,234.50" becomes "1.234,50". Two replacements one
  // after the other would turn both marks into the same character.
  for (QChar& c : s) {
    if (c == '.') c = ',';
    else if (c == ',') c = '.';
  }
  return s;
}

// The thousand separator is always the other mark, so that the two can't coincide and make a
// grouped number ambiguous.
TFormatSettings Settings(QChar decimal) {
  TFormatSettings fs;
  fs.DecimalSeparator = decimal;
  fs.ThousandSeparator = decimal == ',' ? QChar('.') : QChar(',');
  return fs;
}

struct PatternCase {
  const char* pattern;
  double value;
  const char* dot;
};

TEST(FormatFloat, PatternsUnderBothSeparators) {
  // Rounding comes before the layout is settled, so a carry can add a digit, a group or an
  // exponent step: 999.5 gives "1,000" and 9.996 gives "1.00E+01". The number of zeros before the
  // point sets the digits of the mantissa there: "00.0E+0" writes 12345 as 12.345E+3, cut to
  // "12.3E+3". With "E-" a plus is left out, while a minus is still written.
  const PatternCase cases[] = {
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -0.5, "-1"},
      {"0", 0.4, "0"},
      {"0", -0.4, "0"},  // rounds to zero: no minus
      {"0", 1.2345678901234568e17, "123456789012345680"},  // 18 digits before the point: all of them
      {"0", 1e18, "1E18"},                                 // more: the general text
      {"0.00", 1.2345678901234568e20, "1.23456789012346E20"},
      {"#,##0.00", -1e300, "-1E300"},
      {"0.0;(0.0)", -1e20, "-1E20"},
      {"0.0E+0", 1e20, "1.0E+20"},
      {"00000", 42, "00042"},
      {"0.000", 3.14159, "3.142"},
      {"0.000", 0.0005, "0.001"},
      {"0.000", -2, "-2.000"},
      {"0.00", 0.125, "0.13"},  // an exact half rounds away from zero
      {"0.00", 2.675, "2.67"},  // stored as 2.67499999...
      {"0.00", 9.995, "9.99"},
      {"0.00", 9.9951, "10.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 12, "12"},
      {"0.###", 1.5, "1.5"},
      {"0.###", 2, "2"},
      {"0.###", 1.23456, "1.235"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.00E-00", 0.000123, "1.23E-04"},
      {"0.00E+00", 9.996, "1.00E+01"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00", -12345, "-1.23E+04"},
      {"0.0e+0", 1e100, "1.0e+100"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"0.0E+0000", 123456789, "1.2E+0008"},
      {"0.0E+00000", 123456789, "1.2E+0008"},  // four exponent digits at most; the fifth zero is no digit
      {"0E+000000", 1, "1E+0000"},
      {"0.0E-00000", 0.5, "5.0E-0001"},
      {"0.0;(0.0);'zero'", -1.25, "(1.3)"},
      {"0.0;(0.0);'zero'", 0, "zero"},
      {"0.0;(0.0);'zero'", 0.01, "zero"},  // rounds to zero under the first section
      {"0.0;(0.0);'zero'", 2, "2.0"},
      {"0.0;;'zero'", -1.25, "-1.3"},  // empty negative section: the first with a minus
      {"0.0;(0.0)", -0.01, "0.0"},
      {"'Value: '0.0", 3, "Value: 3.0"},
      {"0.0\" K\"", 3, "3.0 K"},
      {"0.0 %", 3, "3.0 %"},
      {"", 1.5, "1.5"},
      {"", 1e-7, "1E-7"},
  };
  for (QChar decimal : {QChar('.'), QChar(',')}) {
    const TFormatSettings fs = Settings(decimal);
    for (const auto& c : cases) {
      // Swapped changes the whole expected text, quoted parts included. A new case with a point or
      // comma inside a quoted literal would therefore expect the wrong text under the comma
      // settings.
      const QString want = decimal == '.' ? QString(c.dot) : Swapped(c.dot);
      EXPECT_EQ(FormatFloat(c.pattern, c.value, fs).toStdString(), want.toStdString())
          << "pattern " << c.pattern << " value " << c.value << " separator " << char(decimal.unicode());
    }
  }
}

TEST(FormatFloat, SpecialValues) {
  // Not a number and the infinities give their fixed words whatever the pattern asks for,
  // including an empty one.
  for (const char* pattern : {"0.00", "", "0.00E+00"}) {
    EXPECT_EQ(FormatFloat(pattern, std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat(pattern, INFINITY), "INF");
    EXPECT_EQ(FormatFloat(pattern, -INFINITY), "-INF");
  }
}

TEST(FloatToStrF, FormatsUnderBothSeparators) {
  const struct {
    double value;
    TFloatFormat format;
    // precision is the count of significant digits. digits means decimals for Fixed and Number,
    // but the least count of exponent digits for Exponent and General. Fixed rounds to the
    // precision first and then fills up: 1.23456789 with 4 and 6 becomes 1.235 and then
    // "1.235000".
    int precision, digits;
    const char* dot;
  } cases[] = {
      {1234.5678, TFloatFormat::Fixed, 15, 2, "1234.57"},
      {1234.5678, TFloatFormat::Number, 15, 2, "1,234.57"},
      {1234567, TFloatFormat::Number, 15, 0, "1,234,567"},
      {-999999.996, TFloatFormat::Number, 15, 2, "-1,000,000.00"},
      {0.5, TFloatFormat::Fixed, 15, 0, "1"},
      {-0.001, TFloatFormat::Fixed, 15, 2, "0.00"},
      {1.23456789, TFloatFormat::Fixed, 4, 6, "1.235000"},
      {0.0001234, TFloatFormat::Fixed, 18, 5, "0.00012"},
      {1e20, TFloatFormat::Fixed, 15, 2, "1E20"},  // more integer digits than the precision
      {1234.5, TFloatFormat::Exponent, 4, 2, "1.235E+03"},
      {0.00012, TFloatFormat::Exponent, 3, 0, "1.20E-4"},
      {0, TFloatFormat::Exponent, 3, 2, "0.00E+00"},
      {-9.9999, TFloatFormat::Exponent, 3, 1, "-1.00E+1"},
      {1.5e-6, TFloatFormat::General, 15, 2, "1.5E-06"},
      {123.456, TFloatFormat::General, 4, 0, "123.5"},
      {1.0 / 3.0, TFloatFormat::General, 15, 0, "0.333333333333333"},
  };
  for (QChar decimal : {QChar('.'), QChar(',')}) {
    const TFormatSettings fs = Settings(decimal);
    for (const auto& c : cases) {
      const QString want = decimal == '.' ? QString(c.dot) : Swapped(c.dot);
      EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, fs).toStdString(), want.toStdString())
          << c.dot << " separator " << char(decimal.unicode());
    }
  }
  EXPECT_EQ(FloatToStrF(std::nan(""), TFloatFormat::Fixed, 15, 2), "NAN");
  EXPECT_EQ(FloatToStrF(-INFINITY, TFloatFormat::Exponent, 15, 2), "-INF");
}

TEST(FormatDateTime, Patterns) {
  // Month 6, day 13, hour 14, minute 5, second 3 and millisecond 7 all differ, so a mix-up of two
  // fields shows in the text. The one-digit values also show whether zeros are padded.
  const TDateTime afternoon = EncodeDateTime(2024, 6, 13, 14, 5, 3, 7);
  // With no time of day, this value shows that "c" drops the time and that the 12-hour clock
  // writes hour 0 as 12.
  const TDateTime midnight = EncodeDateTime(2024, 1, 2);
  // The same "mm" means two things in "yyyy-mm-dd hh.mm": the month 06 first, then the minute 05,
  // because an hour came just before it. After seconds, as in "ss mm", it is the month again. The
  // marker for the half of the day switches the hour to 12-hour counting even though it stands
  // behind it, and takes its case from the pattern. A letter with no meaning, such as f, is
  // copied.
  const struct {
    const char* pattern;
    TDateTime value;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd hh.mm", afternoon, "2024-06-13 14.05"},
      {"hh:nn:ss:zzz", afternoon, "14:05:03:007"},
      {"yyyy-mm-dd hh:mm:ss:zzz", afternoon, "2024-06-13 14:05:03:007"},
      {"yy/m/d", afternoon, "24-6-13"},
      {"h:n:s.z", afternoon, "14:5:3.7"},
      {"hh:mm", afternoon, "14:05"},  // m right after an hour is the minute
      {"mm", afternoon, "06"},
      {"ss mm", afternoon, "03 06"},
      {"YYYY-MM-DD", afternoon, "2024-06-13"},
      {"h ampm", afternoon, "2 PM"},
      {"hh am/pm", afternoon, "02 pm"},
      {"HH AM/PM", afternoon, "02 PM"},
      {"h a/p", afternoon, "2 p"},
      {"h am/pm", midnight, "12 am"},
      {"hh", midnight, "00"},
      {"'yyyy' yyyy", afternoon, "yyyy 2024"},
      {"\"at\" hh", afternoon, "at 14"},
      {"yyyy-mm-dd hh:nn", EncodeDateTime(1899, 12, 29, 6, 0), "1899-12-29 06:00"},
      {"c", afternoon, "2024-06-13 14:05:03"},
      {"c", midnight, "2024-01-02"},
      {"s.fff", afternoon, "3.fff"},
  };
  const TFormatSettings fs = TFormatSettings::Invariant();
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.pattern, c.value, fs).toStdString(), c.text) << c.pattern;
}

// In a pattern "/" and ":" are placeholders for the separators of the settings; inside quotes the
// slash stays a slash.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  TFormatSettings fs;
  fs.DateSeparator = '.';
  fs.TimeSeparator = '.';
  const TDateTime t = EncodeDateTime(2024, 6, 13, 14, 5, 3);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", t, fs), "13.06.2024 14.05");
  EXPECT_EQ(FormatDateTime("dd'/'mm", t, fs), "13/06");
}

TEST(FormatDateTime, NamesOfMonthsAndDaysAndInvalidValues) {
  const TDateTime t = EncodeDateTime(2024, 6, 13);  // a Thursday
  // The expected names come from the same system locale, so the test passes on machines in any
  // language. Qt counts weekdays from Monday as 1, which makes Thursday 4.
  const QLocale loc = QLocale::system();
  EXPECT_EQ(FormatDateTime("mmm yy", t), loc.monthName(6, QLocale::ShortFormat) + " 24");
  EXPECT_EQ(FormatDateTime("mmmm yyyy", t), loc.monthName(6, QLocale::LongFormat) + " 2024");
  EXPECT_EQ(FormatDateTime("dddd", t), loc.dayName(4, QLocale::LongFormat));
  EXPECT_TRUE(FormatDateTime("yyyy", std::nan("")).isEmpty());
  // 1e12 days lies far beyond the calendar range, and like NaN it gives an empty text instead of
  // an error.
  EXPECT_TRUE(FormatDateTime("yyyy", 1e12).isEmpty());
}

}  // namespace
}  // namespace tyrne
