/*
 * Checks the number texts made for instruments and the reading of the second field of an answer.
 * Each test runs once with a point and once with a comma as the decimal separator, and the
 * expected texts are the same in both runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/FormatSettings.h"
#include "instruments/catalogue/InstrumentText.h"

namespace tyrne {
namespace {

// The command texts must not follow the locale's decimal separator.
class InstrumentText : public ::testing::TestWithParam<char> {
 protected:
  // GoogleTest builds a new fixture for each test, so the separator is in place before the body
  // starts.
  TScopedFormatSettings settings_{QChar(GetParam())};
};

// Seven decimals are kept, and rounding may carry into the exponent: 9.99999999 becomes
// 1.0000000E+01. The exponent has at least two digits. The signed form adds a plus to positive
// values only, so zero, negative zero and NaN stay without a sign.
TEST_P(InstrumentText, ScientificTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    const char* plain;
    const char* sign;
  } cases[] = {
      {0.001, "1.0000000E-03", "+1.0000000E-03"},
      {0, "0.0000000E+00", "0.0000000E+00"},
      {-0.0, "0.0000000E+00", "0.0000000E+00"},
      {-2, "-2.0000000E+00", "-2.0000000E+00"},
      {123456789, "1.2345679E+08", "+1.2345679E+08"},
      {9.99999999, "1.0000000E+01", "+1.0000000E+01"},
      {-0.000012345678, "-1.2345678E-05", "-1.2345678E-05"},
      {1e-300, "1.0000000E-300", "+1.0000000E-300"},
      {std::numeric_limits<double>::max(), "1.7976931E+308", "+1.7976931E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9406565E-324", "+4.9406565E-324"},
      {std::nan(""), "NAN", "NAN"},
      {inf, "INF", "+INF"},
      {-inf, "-INF", "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToSciStr(c.x), c.plain) << c.plain;
    EXPECT_EQ(FloatToSignedSciStr(c.x), c.sign) << c.sign;
  }
}

// Blanks separate fields as commas do, and quotes protect both. A missing second field and an
// empty one give the same empty text.
TEST_P(InstrumentText, SecondCommaField) {
  const struct {
    const char* answer;
    const char* field;
  } cases[] = {
      {"+1.234E+00,+5.6E-03", "+5.6E-03"},
      {"12 34", "34"},
      {" 1.5 , 2.5 ,3.5\r\n", "2.5"},
      {"\"1,2\",3", "3"},
      {"a,\"x y\",b", "x y"},
      {"a,,b", ""},
      {"single", ""},
      {"single,", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SecondCommaField(c.answer), c.field) << c.answer;
}

INSTANTIATE_TEST_SUITE_P(DecimalSeparators, InstrumentText, ::testing::Values('.', ','));

}  // namespace
}  // namespace tyrne
