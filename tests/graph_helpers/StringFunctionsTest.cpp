/*
 * Checks the conversions between numbers and text, and the extraction functions that consume a
 * text number by number. Invariant conversions write a dot whatever the decimal separator is,
 * while fitted text follows the separator, so those tests run under both. An extraction call takes
 * its text by reference and removes what it read; repeated calls walk through a list until the
 * text is empty, and a call that finds no number throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "base/FormatSettings.h"
#include "tests/graph_helpers/SeparatorFixture.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace {

// The base class sets the decimal separator to the test parameter for as long as a test runs, then
// its scoped setting ends.
class NumberTexts : public test::UnderBothSeparators {};
INSTANTIATE_TEST_SUITE_P(Separators, NumberTexts, ::testing::Values('.', ','));

TEST_P(NumberTexts, InvariantTextAlwaysUsesADot) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.5, "1.5"},
               {-0.001, "-0.001"},
               {1e20, "1E20"},
               {1.5e-7, "1.5E-7"},
               {std::nan(""), "NAN"},
               {HUGE_VAL, "INF"},
               {-HUGE_VAL, "-INF"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToInvariantStr(c.value), QString(c.text)) << c.text;
}

TEST_P(NumberTexts, InvariantReadingTakesTheDotAndTheLocaleSeparator) {
  EXPECT_EQ(InvariantStrToFloat("1.5"), 1.5);
  // Under the comma this reads "1,5", so both notations must be accepted with the same setting.
  EXPECT_EQ(InvariantStrToFloat(Sep("1.5")), 1.5);
  EXPECT_TRUE(std::isnan(InvariantStrToFloat("NAN")));
  EXPECT_EQ(InvariantStrToFloat("-INF"), -HUGE_VAL);
  EXPECT_THROW(InvariantStrToFloat("1.5x"), EConvertError);
  EXPECT_THROW(InvariantStrToFloat(""), EConvertError);
}

TEST_P(NumberTexts, InvariantTextReadsBackBitForBit) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-300, 300);
  for (int i = 0; i < 2000; ++i) {
    // The exponent is binary, so the values reach about 1e91 in size. They have more digits than
    // the text keeps, hence the relative tolerance; the list below has at most 15 significant
    // digits and must come back exactly.
    const double x = std::ldexp(mantissa(rng), exponent(rng));
    const double back = InvariantStrToFloat(FloatToInvariantStr(x));
    // 15 significant digits: equal to within one part in 1e14.
    EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << FloatToInvariantStr(x).toStdString();
  }
  for (double x : {0.0, 1.0, 0.1, 123456789012345.0, 1e-300, -2.5})
    EXPECT_EQ(InvariantStrToFloat(FloatToInvariantStr(x)), x);
}

TEST_P(NumberTexts, FittedTextDropsDigitsUntilItFits) {
  EXPECT_EQ(FloatToStrFit(0, 1.0 / 3), Sep("0.333333333333333"));
  EXPECT_EQ(FloatToStrFit(6, 1.0 / 3), Sep("0.3333"));
  EXPECT_EQ(FloatToStrFit(6, 5.5), Sep("5.5"));
  // Three characters leave room for one digit and an exponent, so 12345 becomes 1E4.
  EXPECT_EQ(FloatToStrFit(3, 12345.0), "1E4");
  // Even one digit needs its sign and exponent, so the text may be longer than a very small len;
  // up to 5 characters are accepted there.
  for (int len = 1; len <= 12; ++len) EXPECT_LE(FloatToStrFit(len, -123.456789).size(), std::max(len, 5));
  EXPECT_EQ(FloatToStrFit(1 << 30, 0.5), Sep("0.5"));  // a stored huge length does not loop for long
}

TEST(ExtractFloat, ReadsAListAndEmptiesTheText) {
  TScopedFormatSettings comma(QChar(','));  // extraction is invariant
  QString text = "1.5 2.5E3 NAN -4";
  EXPECT_EQ(ExtractFloat(text), 1.5);
  EXPECT_EQ(ExtractFloat(text), 2500);
  EXPECT_TRUE(std::isnan(ExtractFloat(text)));
  EXPECT_EQ(ExtractFloat(text), -4);
  EXPECT_TRUE(text.isEmpty());
}

TEST(ExtractFloat, SkipsLettersAndALoneExponentLetter) {
  // The comma is a separator here, never a decimal sign, so "1,5" gives two numbers. Values beyond
  // the range of a double become infinity or zero; -0.0 equals 0.0, so the sign of the zero is not
  // checked.
  const struct {
    const char* text;
    std::vector<double> values;
  } cases[] = {
      {"Eq 3", {3}},
      {"x=1;y=2", {1, 2}},
      {"1,5", {1, 5}},
      {"nan;nAn 7", {NAN, NAN, 7}},
      {".5 5.", {0.5, 5}},
      {"1e400 -1e-400", {HUGE_VAL, -0.0}},
      // Numbers of any length, their exponent after the 64th character too.
      {"1000000000000000000000000000000000000000000000000000000000000000000000",
       {1e69}},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000001e3 2", {1e-67, 2}},
  };
  for (const auto& c : cases) {
    QString text = c.text;
    for (double expected : c.values) {
      const double v = ExtractFloat(text);
      // NaN is unequal to itself, so an expected NaN cannot go through EXPECT_EQ.
      if (std::isnan(expected)) EXPECT_TRUE(std::isnan(v)) << c.text;
      else EXPECT_EQ(v, expected) << c.text;
    }
    EXPECT_TRUE(text.isEmpty()) << c.text << " left " << text.toStdString();
  }
}

TEST(ExtractFloat, ReadsInfinitiesOfEitherSign) {
  QString text = "INF -inf +Inf 2";
  EXPECT_EQ(ExtractFloat(text), HUGE_VAL);
  EXPECT_EQ(ExtractFloat(text), -HUGE_VAL);
  EXPECT_EQ(ExtractFloat(text), HUGE_VAL);
  EXPECT_EQ(ExtractFloat(text), 2);
  EXPECT_TRUE(text.isEmpty());
  QString word = "Info 3";  // a word that begins with the letters is no infinity
  EXPECT_EQ(ExtractFloat(word), 3);
}

TEST(ExtractFloat, RaisesItsMessageOnTextWithoutANumber) {
  // The loop ends only through the exception. "1.5 - x" gives 1.5 first and throws on the second
  // call, where a lone minus is no number.
  for (const char* t : {"abc", "", "-", "1.5 - x"}) {
    QString text = t;
    try {
      while (true) ExtractFloat(text);
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Error during floating point number extraction") << t;
    }
  }
}

TEST(ExtractFloat, TheCursorFormLeavesTheRestInPlace) {
  const QString text = "10 20 30";
  QStringView rest(text);
  EXPECT_EQ(ExtractFloat(rest), 10);
  // The view has moved past "10" and the blank after it, three characters, and still points into
  // the original text: nothing is copied.
  EXPECT_EQ(rest.data(), text.constData() + 3);
  EXPECT_EQ(ExtractFloat(rest), 20);
  EXPECT_EQ(ExtractFloat(rest), 30);
  EXPECT_TRUE(rest.isEmpty());
}

TEST(ExtractInteger, ReadsAListWithoutSkippingAfterTheSeparator) {
  QString text = "a12 -34,+5";
  EXPECT_EQ(ExtractInteger(text), 12);
  EXPECT_EQ(ExtractInteger(text), -34);
  EXPECT_EQ(ExtractInteger(text), 5);
  EXPECT_TRUE(text.isEmpty());
  // 99999999999 does not fit a 32-bit integer and raises the same message as a text without
  // digits.
  for (const char* bad : {"x", "99999999999", "-"}) {
    QString t = bad;
    try {
      ExtractInteger(t);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Error during integer extraction");
    }
  }
}

TEST(ColumnLetters, CountLikeASpreadsheet) {
  // There is no letter for zero, so this is not plain base 26: 27 is 1 * 26 + 1, "AA", and 702 is
  // 26 * 26 + 26, "ZZ", after which a third letter starts. Numbers below 1 give an empty text.
  const struct {
    long long n;
    const char* letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
               {0, ""},  {-5, ""}};
  for (const auto& c : cases) EXPECT_EQ(NumberToColumnLetters(c.n), QString(c.letters)) << c.n;
}

TEST(TextPositions, AreOneBasedAndMinusOneWhenMissing) {
  EXPECT_EQ(LastDotPos("a.b.c"), 4);
  EXPECT_EQ(LastDotPos("abc"), -1);
  EXPECT_EQ(LastCharPos('a', "a"), 1);
  EXPECT_TRUE(CharInStr('b', "abc"));
  EXPECT_FALSE(CharInStr('x', ""));
}

TEST(ShiftState, TextAndNumberHoldTheBits) {
  TKvShiftState s;
  s.Include(TKvShiftKey::Ctrl);
  s.Include(TKvShiftKey::Left);
  // Each key is one bit, and these two make 4 + 8 = 12. The text form is that number in decimal,
  // so key names are rejected.
  EXPECT_EQ(ShiftStateToInt(s), 12);
  EXPECT_EQ(ShiftStateToStr(s), "12");
  EXPECT_EQ(StrToShiftState("12"), s);
  EXPECT_TRUE(IntToShiftState(1 << 10).Has(TKvShiftKey::Horizontal));
  // Bit 16 belongs to no key and is dropped, while bit 13 is kept.
  EXPECT_EQ(ShiftStateToInt(IntToShiftState(0x12345)), 0x2345);
  EXPECT_THROW(StrToShiftState("ctrl"), EConvertError);
}

}  // namespace
}  // namespace tyrne
