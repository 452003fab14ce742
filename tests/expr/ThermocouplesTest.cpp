// Thermocouple conversions against the NIST ITS-90 thermocouple reference tables (NIST Monograph 175,
// emf in mV at the reference junction 0 °C, rounded to 1 µV), the thermistor formula against the
// manufacturer's R/T characteristic 8016 of the EPCOS B57861S0103F45 (10 kΩ at 25 °C).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/expr/Thermocouples.h"

namespace tyrne {
namespace {

// Codes number the types in the order of the table below, 0 for J up to 7 for B. The voltage is in
// millivolts as the tables print it, while the conversions take microvolts, so the tests multiply
// by 1000.
struct TableRow {
  int code;
  double celsius;
  double millivolts;
  double tolerance;  // °C: the inverse functions' own error plus the table's 1 µV rounding
};

// Tolerances are wider where the voltage changes little per degree. Type B gains 0.811 mV from 300
// to 500 °C, about 4 µV per degree, so half a microvolt of rounding is already some 0.12 °C; type
// K near 100 °C gains about 40 µV per degree.
const TableRow kNist[] = {
    // J
    {0, -200, -7.890, 0.07}, {0, -100, -4.633, 0.07}, {0, -50, -2.431, 0.07}, {0, 100, 5.269, 0.07},
    {0, 300, 16.327, 0.07}, {0, 500, 27.393, 0.07}, {0, 700, 39.132, 0.07}, {0, 800, 45.494, 0.07},
    {0, 1000, 57.953, 0.07}, {0, 1200, 69.553, 0.07},
    // K
    {1, -200, -5.891, 0.1}, {1, -100, -3.554, 0.07}, {1, -50, -1.889, 0.07}, {1, 100, 4.096, 0.07},
    {1, 200, 8.138, 0.07}, {1, 400, 16.397, 0.07}, {1, 600, 24.905, 0.07}, {1, 800, 33.275, 0.07},
    {1, 1000, 41.276, 0.07}, {1, 1200, 48.838, 0.07}, {1, 1372, 54.886, 0.07},
    // E (within the bounds of type K, which type E uses)
    {2, -100, -5.237, 0.07}, {2, 100, 6.319, 0.07}, {2, 300, 21.036, 0.07},
    {2, 500, 37.005, 0.07}, {2, 700, 53.112, 0.07},
    // T
    {3, -200, -5.603, 0.07}, {3, -100, -3.379, 0.07}, {3, 100, 4.279, 0.07}, {3, 200, 9.288, 0.07},
    {3, 300, 14.862, 0.07}, {3, 400, 20.872, 0.07},
    // S
    {4, -50, -0.236, 0.25}, {4, 100, 0.646, 0.15}, {4, 200, 1.441, 0.15}, {4, 300, 2.323, 0.15},
    {4, 500, 4.233, 0.15}, {4, 1000, 9.587, 0.15}, {4, 1300, 13.159, 0.15}, {4, 1500, 15.582, 0.15},
    {4, 1700, 17.947, 0.15}, {4, 1768.1, 18.693, 0.15},
    // R
    {5, -50, -0.226, 0.25}, {5, 100, 0.647, 0.15}, {5, 500, 4.471, 0.15}, {5, 1000, 10.506, 0.15},
    {5, 1300, 14.629, 0.15}, {5, 1500, 17.451, 0.15}, {5, 1700, 20.222, 0.15},
    // N
    {6, -200, -3.990, 0.1}, {6, -100, -2.407, 0.07}, {6, 100, 2.774, 0.07}, {6, 500, 16.748, 0.07},
    {6, 700, 24.527, 0.07}, {6, 1000, 36.256, 0.07}, {6, 1300, 47.513, 0.07},
    // B
    {7, 300, 0.431, 0.25}, {7, 500, 1.242, 0.15}, {7, 800, 3.154, 0.15}, {7, 1000, 4.834, 0.15},
    {7, 1500, 10.099, 0.15}, {7, 1800, 13.591, 0.15}, {7, 1820, 13.820, 0.15},
};

TEST(Thermocouples, InverseFunctionsMatchTheReferenceTables) {
  for (const TableRow& r : kNist) {
    EXPECT_NEAR(ThermocoupleToCelsius(r.code, r.millivolts * 1000), r.celsius, r.tolerance)
        << "code " << r.code << " at " << r.celsius;
  }
}

TEST(Thermocouples, BisectionInvertsTheConversion) {
  for (const TableRow& r : kNist) {
    // The margin of 5 µV drops rows such as K at 1372 °C: 54886 + 5 is above the upper bound of
    // 54886 µV.
    const double tableUv = r.millivolts * 1000;
    // Temperatures at the very ends of a range may lie just outside what the range converts to.
    if (!ThermocoupleInRange(r.code, tableUv - 5) || !ThermocoupleInRange(r.code, tableUv + 5)) continue;
    const double uv = CelsiusToThermocouple(r.code, r.celsius);
    // Much tighter than the table's tolerance, because the voltage was found for this same inverse
    // function and its approximation error cancels in the round trip. The next check ties the
    // voltage itself to the table, within 10 µV.
    EXPECT_NEAR(ThermocoupleToCelsius(r.code, uv), r.celsius, 0.005) << "code " << r.code << " at " << r.celsius;
    EXPECT_NEAR(uv / 1000, r.millivolts, 0.01) << "code " << r.code << " at " << r.celsius;
  }
  EXPECT_NEAR(CelsiusToThermocouple(1, 0), 0, 0.01);
  // Codes 11 and 12 give exactly 0 in this direction, although code 11 does convert from
  // microvolts.
  EXPECT_EQ(CelsiusToThermocouple(11, 25), 0);
  EXPECT_EQ(CelsiusToThermocouple(12, 25), 0);
}

TEST(Thermocouples, PiecesJoinAtTheirBoundaries) {
  const struct {
    int code;
    double boundary;
  } joins[] = {{0, 0}, {0, 42919}, {1, 0}, {1, 20644}, {2, 0}, {3, 0}, {4, 1874}, {4, 11950}, {4, 17536},
               {5, 1923}, {5, 13228}, {5, 19739}, {6, 0}, {6, 20613}, {7, 2430.6259445764}};
  for (const auto& j : joins) {
    // A millionth of a microvolt moves the temperature by far less than the 0.15 °C allowed, so a
    // larger difference means that the two neighbouring pieces do not meet.
    const double below = ThermocoupleToCelsius(j.code, j.boundary - 1e-6);
    const double at = ThermocoupleToCelsius(j.code, j.boundary);
    EXPECT_NEAR(at, below, 0.15) << "code " << j.code << " at " << j.boundary;
  }
}

TEST(Thermocouples, Ranges) {
  // Both bounds belong to the range: 54886 is accepted and 54886.1 is not, and likewise at -6458.
  EXPECT_TRUE(ThermocoupleInRange(1, 54886));
  EXPECT_FALSE(ThermocoupleInRange(1, 54886.1));
  EXPECT_TRUE(ThermocoupleInRange(1, -6458));
  EXPECT_FALSE(ThermocoupleInRange(1, -6458.1));
  EXPECT_TRUE(ThermocoupleInRange(4, 18693.544691));
  EXPECT_TRUE(ThermocoupleInRange(2, 54886));  // type E has the bounds of type K
  EXPECT_FALSE(ThermocoupleInRange(2, 60000));
  EXPECT_TRUE(ThermocoupleInRange(11, 1e12));
  EXPECT_FALSE(ThermocoupleInRange(12, 0));
  EXPECT_FALSE(ThermocoupleInRange(-1, 0));
  // Every ordered comparison with NaN is false, so a check that only looked for values below or
  // above the bounds would let it through.
  EXPECT_FALSE(ThermocoupleInRange(1, std::numeric_limits<double>::quiet_NaN()));
}

TEST(Thermocouples, OutOfRangeMessages) {
  // Codes 1 and 4 are absent because their conversion does not raise beyond the range. The texts
  // are compared exactly, with the micro sign U+00B5 and not the Greek letter mu.
  const struct {
    int code;
    const char* message;
  } cases[] = {{0, "J Thermocouple \u00b5V out of range."}, {2, "E Thermocouple \u00b5V out of range."},
               {3, "T Thermocouple \u00b5V out of range."}, {5, "R Thermocouple \u00b5V out of range."},
               {6, "N Thermocouple \u00b5V out of range."}, {7, "B Thermocouple \u00b5V out of range."},
               {8, "C Thermocouple mV out of range."},       {9, "D Thermocouple mV out of range."},
               {10, "G Thermocouple mV out of range."}};
  for (const auto& c : cases) {
    try {
      ThermocoupleToCelsius(c.code, 1e6);
      // Without this a conversion that returned normally would pass unnoticed.
      ADD_FAILURE() << "code " << c.code << " did not raise";
    } catch (const EThermocoupleError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(ThermocoupleToCelsius(0, 70000), EThermocoupleError);
  EXPECT_NO_THROW(ThermocoupleToCelsius(0, 69553));
  // Types K and S are checked by their callers only.
  EXPECT_NO_THROW(ThermocoupleToCelsius(1, 60000));
  EXPECT_NO_THROW(ThermocoupleToCelsius(4, 20000));
  // Code 12 gives 0 instead of raising; code 11 only scales by a millionth, 1500 to 0.0015.
  EXPECT_EQ(ThermocoupleToCelsius(12, 1000), 0);
  EXPECT_EQ(ThermocoupleToCelsius(11, 1500), 0.0015);
}

TEST(Thermocouples, TungstenRheniumTypesAreNotConverted) {
  for (int code : {8, 9, 10}) {
    // Being in range does not promise a conversion for these codes: the same 1000 raises below,
    // and the compensated form lets the exception through instead of returning false.
    EXPECT_TRUE(ThermocoupleInRange(code, 1000));
    EXPECT_THROW(ThermocoupleToCelsius(code, 1000), EThermocoupleError) << code;
    double c = 0;
    EXPECT_THROW(ThermocoupleCompensated(code, 1000, 25, c), EThermocoupleError) << code;
  }
}

TEST(Thermocouples, ColdJunctionCompensation) {
  double c = 0;
  ASSERT_TRUE(ThermocoupleCompensated(1, 4096, 25, c));
  EXPECT_NEAR(c, 124.3, 0.05);  // 4.096 mV + 1.000 mV (K at 25 °C) = 5.096 mV
  // A junction at 0 °C adds nothing, so the table's own 1000 °C comes back.
  ASSERT_TRUE(ThermocoupleCompensated(4, 9587, 0, c));
  EXPECT_NEAR(c, 1000, 0.15);
  // The junction temperature may be from -100 to 100 °C, both ends included.
  EXPECT_TRUE(ThermocoupleCompensated(1, 1000, 100, c));
  EXPECT_TRUE(ThermocoupleCompensated(1, 1000, -100, c));
  EXPECT_FALSE(ThermocoupleCompensated(1, 4096, 100.5, c));
  EXPECT_FALSE(ThermocoupleCompensated(1, 4096, -100.5, c));
  EXPECT_FALSE(ThermocoupleCompensated(1, 4096, std::numeric_limits<double>::quiet_NaN(), c));
  EXPECT_FALSE(ThermocoupleCompensated(1, 54886.1, 25, c));
  // 54800 µV alone is in range, but the junction adds about 1000 µV, and 55800 exceeds 54886.
  EXPECT_FALSE(ThermocoupleCompensated(1, 54800, 25, c));  // the compensated sum leaves the range
  // Code 11 takes no account of the junction: 2500 gives 0.0025 even at 25 °C.
  ASSERT_TRUE(ThermocoupleCompensated(11, 2500, 25, c));
  EXPECT_EQ(c, 0.0025);
  EXPECT_FALSE(ThermocoupleCompensated(12, 0, 25, c));
}

TEST(Thermistor, MatchesTheResistanceTable) {
  const struct {
    double ohm, celsius;
  } table[] = {{32650, 0}, {19903, 10}, {12493, 20}, {10000, 25}, {8057, 30}, {5326, 40}, {3602, 50}, {2986, 55}};
  for (const auto& r : table) {
    double c = 0;
    // The 0 °C row, 32650 ohm, lies above the accepted 32600 and may be refused; every other row
    // must convert.
    ASSERT_TRUE(ThermistorToCelsius(r.ohm, c) || r.ohm > 32600) << r.ohm;
    if (r.ohm <= 32600) { EXPECT_NEAR(c, r.celsius, 0.02) << r.ohm; }
  }
  double c = 0;
  EXPECT_TRUE(ThermistorToCelsius(2986, c));
  EXPECT_TRUE(ThermistorToCelsius(32600, c));
  EXPECT_FALSE(ThermistorToCelsius(2985.9, c));
  EXPECT_FALSE(ThermistorToCelsius(32600.1, c));
  EXPECT_FALSE(ThermistorToCelsius(std::numeric_limits<double>::quiet_NaN(), c));
}

TEST(Thermopower, Platinum) {
  EXPECT_NEAR(PlatinumThermopower(25), -5.02e-6, 0.01e-6);
}

TEST(Polynomial, HighestPowerFirst) {
  const double c[] = {2, -3, 1};  // 2x^2 - 3x + 1
  // The second argument is the degree, not the number of coefficients: degree 2 reads three of
  // them, 8 - 6 + 1 = 3 at x = 2, and degree 0 reads only the first, giving 2 whatever x is.
  EXPECT_EQ(EvaluatePolynomial(c, 2, 0), 1);
  EXPECT_EQ(EvaluatePolynomial(c, 2, 2), 3);
  EXPECT_EQ(EvaluatePolynomial(c, 0, 5), 2);
}

}  // namespace
}  // namespace tyrne
