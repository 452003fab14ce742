#pragma once
// Thermocouple voltage and temperature conversions for the type codes 0 to 11 (voltages in microvolts,
// temperatures in °C), the NTC thermistor formula and the absolute thermopower of platinum.
// Codes: 0 J, 1 K, 2 E, 3 T, 4 S, 5 R, 6 N, 7 B, 8 C, 9 D, 10 G, 11 plain voltage. The tungsten-rhenium
// codes 8 to 10 have their ranges but no conversion: converting them raises.
#include <stdexcept>

namespace tyrne {

class EThermocoupleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool ThermocoupleInRange(int code, double microvolts);
// Raises EThermocoupleError for a voltage outside the range of codes 0, 2, 3 and 5 to 10 (codes 1 and 4
// are not checked here) and for the unsupported codes 8 to 10. Codes above 11 give 0.
double ThermocoupleToCelsius(int code, double microvolts);
// The inverse by bisection over the code's range, to 0.01 µV.
double CelsiusToThermocouple(int code, double celsius);
// Cold-junction-compensated conversion with the reference junction at `ambient` °C (-100 to 100).
bool ThermocoupleCompensated(int code, double microvolts, double ambient, double& celsius);
// EPCOS B57861S0103F45 NTC thermistor, valid for 2986 to 32600 ohm.
bool ThermistorToCelsius(double ohm, double& celsius);
// Volts per kelvin.
double PlatinumThermopower(double celsius);
// coefficients[0] belongs to x^degree, coefficients[degree] is the constant term.
double EvaluatePolynomial(const double* coefficients, int degree, double x);

}  // namespace tyrne
