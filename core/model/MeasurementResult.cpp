#include "core/model/MeasurementResult.h"

#include <cmath>
#include <limits>

namespace tyrne {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;

// a / b, NaN where b is zero or the quotient is not finite.
double Defined(double a, double b) {
  if (b == 0) return kNaN;
  const double q = a / b;
  return std::isfinite(q) ? q : kNaN;
}
}  // namespace

TMeasurementResult MissingMeasurementResult() { return {kNaN, kNaN, kNaN, kNaN}; }

TMeasurementImpResult MissingImpResult() {
  return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
}

// G and B come from the admittance 1/(R + jX) = (R - jX)/(R² + X²), so their signs follow R and X in every
// quadrant (the form cos(-θ)/|Z| with θ = atan(X/R) loses the sign of R). A purely resistive (X = 0) or
// purely reactive (R = 0) reading is a real reading: what divides by zero for it is NaN, the rest is given.
TMeasurementImpResult ImpedanceOf(double r, double x, double frequency) {
  TMeasurementImpResult out = MissingImpResult();
  if (!std::isfinite(r) || !std::isfinite(x) || (r == 0 && x == 0)) return out;
  const double theta = std::atan(x / r);  // ±π/2 for r = 0
  out.P = theta * kDeg;
  out.PA2 = std::atan2(x, r) * kDeg;
  const double z2 = r * r + x * x;
  out.Z = std::sqrt(z2);
  out.Y = 1.0 / out.Z;
  out.G = r / z2;
  out.B = -x / z2;
  out.RP = Defined(1.0, out.G);
  const double omega = 2.0 * kPi * frequency;
  if (std::isfinite(omega) && omega > 0) {
    out.LS = x / omega;
    out.LP = Defined(-1.0, out.B * omega);
    out.CS = Defined(-1.0, x * omega);
    out.CP = out.B / omega;
  }
  return out;
}

}  // namespace tyrne
