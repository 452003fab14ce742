#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <thread>

#include "base/Clock.h"
#include "base/DateTime.h"
#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "base/Rounding.h"

namespace tyrne {
namespace {

struct FloatCase {
  double value;
  const char* dot;
};

TEST(FloatToStr, GeneralFormatUnderBothSeparators) {
  const FloatCase cases[] = {
      {0, "0"},         {1.5, "1.5"},          {-2.25, "-2.25"},       {100, "100"},
      {1e15, "1E15"},   {123456789012345, "123456789012345"},          {1e-5, "0.00001"},
      {1.5e-6, "1.5E-6"}, {0.1, "0.1"},        {1.0 / 3.0, "0.333333333333333"},
      {41192.68600215277, "41192.6860021528"}, {-1.25e20, "-1.25E20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(c.value, TFormatSettings::Invariant()).toStdString(), c.dot) << c.dot;
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(c.value, comma), QString(c.dot).replace('.', ',')) << c.dot;
  }
  EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
  EXPECT_EQ(FloatToStr(INFINITY), "INF");
  EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

// The double form takes its digits another way than the long double form (its digits from printf): both
// give one text, at every precision and with either separator, also appended to a text: exact ties
// (1.25 to 2 digits, 2^-k), the 1e-5 and 10^precision edges of the fixed form, halves of the last digit,
// the subnormals, the largest double, random values of every magnitude and random bit patterns.
TEST(FloatToStr, DoubleAndWidenedDoubleGiveOneText) {
  std::vector<double> values = {1.25,  2.5,    0.125,  0.5,      1e-5,    std::nextafter(1e-5, 0.0), 9.99995e-6,
                                1e15,  999999999999999.5,  999999999999999.0, 1e15 - 0.5, 1e16,  0.1, 0.1 + 0.2,
                                5e-324,  2.5e-300, 1e-310, 2.2250738585072014e-308,
                                std::nextafter(2.2250738585072014e-308, 0.0), 1.7976931348623157e308,
                                -3.0517578125e-05,  123456.785,  0.000123455, 1234567.0000005};
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-320, 308);
  for (int i = 0; i < 20000; ++i) values.push_back((i % 2 ? -1 : 1) * mantissa(rng) * std::pow(10.0, exponent(rng)));
  std::mt19937_64 random(20240305);
  for (int i = 0; i < 20000; ++i) {
    double v;
    const std::uint64_t bits = random();
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(std::ldexp(double(random() % 100000000), int(random() % 80) - 60));
  }
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  for (const double v : values)
    for (const int precision : {1, 2, 3, 7, 15, 17, 18})
      for (const TFormatSettings& fs : {TFormatSettings::Invariant(), comma}) {
        const QString text = FloatToStr(v, fs, precision);
        ASSERT_EQ(text, FloatToStr(static_cast<long double>(v), fs, precision))
            << std::hexfloat << v << " at " << precision;
        QString appended = QStringLiteral("x;");
        AppendFloatToStr(appended, v, fs, precision);
        ASSERT_EQ(appended, "x;" + text);
      }
}

TEST(TryStrToFloat, ReadsWithTheGivenSeparatorOnly) {
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 1,5 ", v, QChar(',')));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_FALSE(TryStrToFloat("1.5", v, QChar(',')));
  EXPECT_TRUE(TryStrToFloat("-2.5E-3", v, QChar('.')));
  EXPECT_DOUBLE_EQ(v, -2.5e-3);
  EXPECT_TRUE(TryStrToFloat("1e999", v, QChar('.')));
  EXPECT_TRUE(std::isinf(v));
  EXPECT_TRUE(TryStrToFloat("nan", v, QChar('.')));
  EXPECT_TRUE(std::isnan(v));
  for (const char* bad : {"", "abc", "1..2", "1,000.5", "--1", "+-1", "++1", "0x10"}) EXPECT_FALSE(TryStrToFloat(bad, v, QChar('.'))) << bad;
}

// "." and "," read under every locale; the locale's own separator reads too, also when it is neither
// (the Arabic one), so a text the program wrote under that locale reads back on the same computer.
TEST(TryStrToFloatEitherSeparator, ReadsBothSeparatorsAndTheLocalesOwn) {
  const struct {
    char16_t locale;
    const char16_t* text;
    bool read;
  } cases[] = {
      {'.', u"2.5", true},        {'.', u"2,5", true},        {',', u"2.5", true},
      {u'\u066B', u"2\u066B5", true}, {u'\u066B', u"2,5", true}, {'.', u"2\u066B5", false},
      {',', u"2;5", false},       {u'\u066B', u"1.000,5", false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(QString(QChar(c.locale) + QStringLiteral(" ") + text).toStdString());
    const TScopedFormatSettings locale{QChar(c.locale)};
    double v = 0;
    EXPECT_EQ(TryStrToFloatEitherSeparator(text, v), c.read);
    if (c.read) {
      EXPECT_DOUBLE_EQ(v, 2.5);
    }
  }
}

TEST(Rounding, HalvesToEvenAndInvalidGivesSmallest) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.5000001), 3);
  EXPECT_EQ(RoundHalfEven(std::nan("")), kInvalidInt64);
  EXPECT_EQ(RoundHalfEven(1e300), kInvalidInt64);
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), kInvalidInt64 /* is the smallest itself */);
  EXPECT_EQ(TruncToInt64(-3.9), -3);
  EXPECT_EQ(ClampToInt32(1LL << 40), INT32_MAX);
}

TEST(DateTime, EpochAndRoundTrip) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1, 12), 2.5);
  const TDateTime t = EncodeDateTime(2024, 6, 13, 14, 5, 7, 123);
  int y, mo, d, h, mi, s, ms;
  ASSERT_TRUE(DecodeDateTime(t, y, mo, d, h, mi, s, ms));
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 6, 13, 14, 5, 7, 123}));
  EXPECT_FALSE(DecodeDateTime(std::nan(""), y, mo, d, h, mi, s, ms));
  EXPECT_FALSE(QDateTimeFromDateTime(1e12).isValid());
}

TEST(Clock, VirtualSleepAdvancesAndCancelStopsWaits) {
  TVirtualClock clock(100.0);
  clock.Sleep(kMsPerDay / 2);
  EXPECT_DOUBLE_EQ(clock.Now(), 100.5);
  std::atomic<bool> cancel{false};
  EXPECT_TRUE(InterruptibleSleep(clock, 1000, &cancel));
  cancel = true;
  EXPECT_FALSE(InterruptibleSleep(clock, 1000, &cancel));
}

// The system clock's wait: never shorter than asked; a flag raised with RaiseCancel ends it at once, one
// set directly within a look.
TEST(Clock, SystemWaitLastsItsTimeAndEndsOnCancel) {
  using namespace std::chrono;
  std::atomic<bool> cancel{false};
  const auto start = steady_clock::now();
  EXPECT_TRUE(InterruptibleSleep(SystemClock(), 30, &cancel, 1));
  EXPECT_TRUE(InterruptibleSleep(SystemClock(), 5, nullptr));
  EXPECT_GE(steady_clock::now() - start, milliseconds(35));
  EXPECT_TRUE(InterruptibleSleep(SystemClock(), 0, &cancel, 0));

  for (const bool raised : {true, false}) {
    SCOPED_TRACE(raised ? "raised" : "set directly");
    cancel = false;
    std::thread stopper([&] {
      std::this_thread::sleep_for(milliseconds(20));
      if (raised)
        RaiseCancel(cancel);
      else
        cancel = true;
    });
    EXPECT_FALSE(InterruptibleSleep(SystemClock(), 600000, &cancel, 5));
    stopper.join();
    EXPECT_FALSE(InterruptibleSleep(SystemClock(), 600000, &cancel));
  }
}

}  // namespace
}  // namespace tyrne
