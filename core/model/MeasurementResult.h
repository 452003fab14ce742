#pragma once
// One data point of a node and the impedance quantities derived from it.
#include <limits>

namespace tyrne {

// NaN: a missing value, or a quantity that is not defined.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A time stamp (date-time) and up to three values; NaN marks a missing value.
struct TMeasurementResult {
  double Time = 0;
  double Value1 = 0;
  double Value2 = 0;
  double Value3 = 0;
};

// A point whose time and values are all missing.
TMeasurementResult MissingMeasurementResult();

// Impedance quantities of one reading: phase (P, PA2 in degrees), |Z|, |Y|, conductance G, susceptance B,
// parallel resistance RP, series/parallel inductance LS/LP and series/parallel capacitance CS/CP.
struct TMeasurementImpResult {
  double P, PA2, Z, Y, G, B, RP, LS, LP, CS, CP;
};

// All eleven quantities NaN.
TMeasurementImpResult MissingImpResult();

// The quantities of resistance r and reactance x measured at `frequency` Hz. Quantities that are not
// defined for the reading (a zero denominator, no usable frequency) are NaN.
TMeasurementImpResult ImpedanceOf(double r, double x, double frequency);

}  // namespace tyrne
