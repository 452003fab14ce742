/*
 * Converts thermocouple voltages in µV to °C and back, and evaluates a thermistor and a platinum
 * thermopower formula. A type code is the row index in kTypes, whose row holds the range and the
 * polynomial pieces. ThermocoupleToCelsius picks a piece and evaluates it, CelsiusToThermocouple
 * inverts that by bisection, and ThermocoupleCompensated uses both. Unusable input gives false,
 * zero or an EThermocoupleError, depending on the function.
 */
#include "core/expr/Thermocouples.h"

#include <cmath>
#include <limits>
#include <string>

namespace tyrne {
namespace {

// NIST ITS-90 inverse functions (E in µV to t90 in °C), highest power first. Type T below 0 µV uses the
// first-order coefficient 0.025949723641258.
constexpr double kJ0[] = {-8.3823321e-29, -2.396337e-24, -2.8131513e-20, -1.7256713e-16, -5.9086933e-13, -1.0752178e-09, -1.2286185e-06, 0.019528268, 0.0};
constexpr double kJ1[] = {5.09989e-31, -5.344285e-26, 3.585153e-21, -2.549687e-16, 1.036969e-11, -2.001204e-07, 0.01978425, 0.0};
constexpr double kJ2[] = {4.73886084e-21, -1.43033468e-15, 1.7027663e-10, -9.9477323e-06, 0.300543684, -3113.58187};
constexpr double kK0[] = {-5.1920577e-28, -1.0450598e-23, -8.6632643e-20, -3.7342377e-16, -8.977354e-13, -1.0833638e-09, -1.1662878e-06, 0.025173462, 0.0};
constexpr double kK1[] = {-1.052755e-35, 1.057734e-30, -4.41303e-26, 9.804036e-22, -1.228034e-17, 8.31527e-14, -2.503131e-10, 7.860106e-08, 0.02508355, 0.0};
constexpr double kK2[] = {-3.11081e-26, 8.802193e-21, -9.650715e-16, 5.464731e-11, -1.646031e-06, 0.04830222, -131.8058};
constexpr double kE0[] = {-1.156489e-29, -3.403403e-25, -4.1360199e-21, -2.6084314e-17, -9.2502871e-14, -1.5859697e-10, -4.351497e-07, 0.016977288, 0.0};
constexpr double kE1[] = {-3.2447087e-41, 1.0629823e-35, -1.3735879e-30, 8.4036165e-26, -1.7896001e-21, -7.3562749e-17, 6.5435585e-12, -2.3301759e-07, 0.017057035, 0.0};
constexpr double kT0[] = {1.2668171e-24, 2.0241446e-20, 1.3304473e-16, 4.2527777e-13, 7.9018692e-10, -2.1316967e-07, 0.025949723641258, 0.0};
constexpr double kT1[] = {-7.293422e-25, 6.048144e-20, -2.165394e-15, 4.637791e-11, -7.602961e-07, 0.025928, 0.0};
constexpr double kS0[] = {2.7978626e-27, -2.34181944e-23, 8.2302788e-20, -1.59085941e-16, 1.88821343e-13, -1.52248592e-10, 1.0223743e-07, -8.00504062e-05, 0.18494946, 0.0};
constexpr double kS1[] = {8.211272125e-36, -1.447379511e-31, 2.183475087e-26, -1.2916375e-21, 3.187963771e-17, -4.163257839e-13, 3.145945973e-09, -1.534713402e-05, 0.1466298863, 12.91507177};
constexpr double kS2[] = {2.08161889e-19, -1.441693666e-14, 4.719686976e-10, -8.536869453e-06, 0.1621573104, -80.87801117};
constexpr double kS3[] = {6.24720542e-13, -4.265693686e-08, 0.001092657613, -12.35892298, 53338.75126};
constexpr double kR0[] = {-3.3187769e-30, 3.1353611e-26, -1.2607281e-22, 2.8239471e-19, -3.89539e-16, 3.5145659e-13, -2.270358e-10, 1.3068619e-07, -9.383529e-05, 0.1889138, 0.0};
constexpr double kR1[] = {6.481976217e-35, -5.31340179e-30, 1.994710149e-25, -4.458750426e-21, 6.468412046e-17, -6.24942836e-13, 4.031129726e-09, -1.844024844e-05, 0.1472644573, 13.34584505};
constexpr double kR2[] = {1.492290091e-19, -1.19157791e-14, 4.279433549e-10, -8.342197663e-06, 0.1553962042, -81.99599416};
constexpr double kR3[] = {2.560740231e-13, -1.952394635e-08, 0.0005582903813, -7.023729171, 34061.77836};
constexpr double kN0[] = {7.3138868e-30, 1.1582665e-25, 7.7075166e-22, 2.7754916e-18, 5.8488586e-15, 7.2060525e-12, 5.2229312e-09, 1.1010485e-06, 0.038436847, 0.0};
constexpr double kN1[] = {-7.98156e-29, 5.3928e-24, -1.17272e-19, -2.12169e-18, 4.70205e-11, -1.08267e-06, 0.0386896, 0.0};
constexpr double kN2[] = {7.767022e-22, -1.274371e-16, 9.855391e-12, -3.915159e-07, 0.03300943, 19.72485};
constexpr double kB0[] = {-2.474286e-24, 2.988675e-20, -1.5523037e-16, 4.5508542e-13, -8.3345952e-10, 1.0052644e-06, -0.00084765304, 0.699715, 98.423321};
constexpr double kB1[] = {-2.4878585e-30, 1.8661696e-25, -6.0625199e-21, 1.119587e-16, -1.2965303e-12, 9.9160804e-09, -5.2742887e-05, 0.28510504, 213.15071};

// Marks the last piece of a type; the piece search stops before comparing with it.
constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();

struct TPiece {
  double below;  // the piece holds voltages below this bound; a voltage on a bound belongs to the next piece
  // Must be one less than the length of the coefficient array, since EvaluatePolynomial reads
  // indexes 0 to degree.
  int degree;
  const double* coefficients;
};

struct TType {
  char letter;
  double low, high;  // valid range, both ends included
  bool checked;      // ThermocoupleToCelsius checks the range
  const char* rangeMessage;
  // In ascending order of `below`, because the search takes the first piece whose bound exceeds
  // the voltage.
  TPiece pieces[4];
  int pieceCount;  // 0: no conversion available
};

// The order of the rows is the meaning of the codes: J is 0, K is 1, and so on to G at 10. Moving
// a row changes what a stored code selects.
const TType kTypes[] = {
    {'J', -8095, 69553, true, "J Thermocouple \u00b5V out of range.",
     {{0, 8, kJ0}, {42919, 7, kJ1}, {kNoUpperBound, 5, kJ2}}, 3},
    {'K', -6458, 54886, false, "", {{0, 8, kK0}, {20644, 9, kK1}, {kNoUpperBound, 6, kK2}}, 3},
    // The same bounds as type K.
    {'E', -6458, 54886, true, "E Thermocouple \u00b5V out of range.", {{0, 8, kE0}, {kNoUpperBound, 9, kE1}}, 2},
    {'T', -6258, 20872, true, "T Thermocouple \u00b5V out of range.", {{0, 7, kT0}, {kNoUpperBound, 6, kT1}}, 2},
    {'S', -235.55507149267, 18693.544691, false, "",
     {{1874, 9, kS0}, {11950, 9, kS1}, {17536, 5, kS2}, {kNoUpperBound, 4, kS3}}, 4},
    {'R', -226.46518817384, 21102.70234786, true, "R Thermocouple \u00b5V out of range.",
     {{1923, 10, kR0}, {13228, 9, kR1}, {19739, 5, kR2}, {kNoUpperBound, 4, kR3}}, 4},
    {'N', -4345, 47513, true, "N Thermocouple \u00b5V out of range.",
     {{0, 9, kN0}, {20613, 7, kN1}, {kNoUpperBound, 5, kN2}}, 3},
    {'B', -2.579382319873, 13820.279215181, true, "B Thermocouple \u00b5V out of range.",
     {{2430.6259445764, 8, kB0}, {kNoUpperBound, 8, kB1}}, 2},
    // Tungsten-rhenium types: ranges only; their rational functions are not available here.
    {'C', -233, 37065.98, true, "C Thermocouple mV out of range.", {}, 0},
    {'D', -163.23291, 39500.367, true, "D Thermocouple mV out of range.", {}, 0},
    {'G', -15.8, 38564.395990718, true, "G Thermocouple mV out of range.", {}, 0},
};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);
// The first code after the table. A twelfth row would share it and never be reached, because the
// conversions test for this code before they look up a row.
constexpr int kPlainVoltage = 11;
constexpr double kBisectionResolution = 0.01;  // µV

const TType* TypeOf(int code) { return code >= 0 && code < kTypeCount ? &kTypes[code] : nullptr; }

}  // namespace

// Sums from the constant term at the end of the array up to the highest power at index 0. For {2,
// 3}, degree 1 and x = 10 this is 3 * 1 + 2 * 10 = 23.
double EvaluatePolynomial(const double* coefficients, int degree, double x) {
  double sum = 0, power = 1;
  for (int i = degree; i >= 0; --i) {
    sum += coefficients[i] * power;
    power *= x;
  }
  return sum;
}

// An unknown code is out of range, and so is a NaN voltage for a table type, as both comparisons
// fail. Plain voltage has no limits.
bool ThermocoupleInRange(int code, double microvolts) {
  if (code == kPlainVoltage) return true;
  const TType* t = TypeOf(code);
  return t && microvolts >= t->low && microvolts <= t->high;
}

// Plain voltage comes back in volts, not as a temperature; an unknown code gives 0.
double ThermocoupleToCelsius(int code, double microvolts) {
  if (code == kPlainVoltage) return microvolts / 1000000;
  const TType* t = TypeOf(code);
  if (!t) return 0;
  // Types S and K skip this check, so beyond their range the first or last polynomial is
  // extrapolated.
  if (t->checked && !ThermocoupleInRange(code, microvolts)) throw EThermocoupleError(t->rangeMessage);
  if (t->pieceCount == 0)
    throw EThermocoupleError(std::string("Type ") + t->letter + " thermocouple conversion is not supported.");
  // For type K, 0 µV is not below the first bound 0 and moves on to kK1; 20644 µV moves on again
  // to kK2.
  int i = 0;
  while (i < t->pieceCount - 1 && microvolts >= t->pieces[i].below) ++i;
  return EvaluatePolynomial(t->pieces[i].coefficients, t->pieces[i].degree, microvolts);
}

// Relies on the temperature rising with the voltage over the type's range. A temperature beyond
// the range converges on the nearer end instead of failing. Plain voltage and unknown codes start
// with an empty interval and give 0; types C, D and G throw at the first midpoint.
double CelsiusToThermocouple(int code, double celsius) {
  const TType* t = code == kPlainVoltage ? nullptr : TypeOf(code);
  double low = t ? t->low : 0, high = t ? t->high : 0;
  double mid = (low + high) / 2, result = 0;
  // Each pass halves the interval: type J starts with 77648 µV and needs 23 passes to get down to
  // the resolution.
  while (high - low > kBisectionResolution) {
    if (ThermocoupleToCelsius(code, mid) >= celsius) high = mid;
    else low = mid;
    // Keeps the last voltage tested, which is one end of the final interval.
    result = mid;
    mid = (low + high) / 2;
  }
  return result;
}

// Adds the voltage the type would give at the ambient temperature, then converts the sum.
// `celsius` is set only when true is returned.
bool ThermocoupleCompensated(int code, double microvolts, double ambient, double& celsius) {
  if (!ThermocoupleInRange(code, microvolts)) return false;
  // Written as a negation so that a NaN ambient is refused too.
  if (!(ambient >= -100 && ambient <= 100)) return false;
  const double sum = microvolts + CelsiusToThermocouple(code, ambient);
  // The sum is checked again, because a reading inside the range can leave it once the ambient
  // part is added.
  if (!ThermocoupleInRange(code, sum)) return false;
  celsius = ThermocoupleToCelsius(code, sum);
  return true;
}

// The resistance limits correspond to about 55 °C at 2986 ohm and 0 °C at 32600 ohm, as resistance
// falls with temperature. Outside them, or for NaN, `celsius` stays unchanged.
bool ThermistorToCelsius(double ohm, double& celsius) {
  if (!(ohm >= 2986 && ohm <= 32600)) return false;
  celsius = 1373.1696074919496 * std::pow(std::log(ohm + 52.676757508279636), -0.2987916592541921) - 682.1861323649009;
  return true;
}

// A sum of two hyperbolas and a constant, scaled by one millionth; 0 °C gives about -4.24e-6. The
// poles lie at c3 and c5, and the nearer one, about -365 °C, is below absolute zero.
double PlatinumThermopower(double celsius) {
  constexpr double c1 = -33098.605254925606, c2 = -90560233110.23517, c3 = -2737032.9043354113,
                   c4 = -2684.0404132984527, c5 = -365.0826573170825;
  return (c2 / (c3 - celsius) + c1 + c4 / (c5 - celsius)) / 1000000;
}

}  // namespace tyrne
