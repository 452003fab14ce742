#include <gtest/gtest.h>

#include <cmath>

#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementResult.h"

namespace tyrne {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct TImpCase {
  const char* name;
  double r, x, f;
  TMeasurementImpResult expected;
};

void ExpectQuantity(const char* what, double expected, double actual) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
  } else {
    EXPECT_NEAR(expected, actual, std::fabs(expected) * 1e-12 + 1e-15) << what;
  }
}

void ExpectImp(const TMeasurementImpResult& e, const TMeasurementImpResult& a) {
  ExpectQuantity("P", e.P, a.P);
  ExpectQuantity("PA2", e.PA2, a.PA2);
  ExpectQuantity("Z", e.Z, a.Z);
  ExpectQuantity("Y", e.Y, a.Y);
  ExpectQuantity("G", e.G, a.G);
  ExpectQuantity("B", e.B, a.B);
  ExpectQuantity("RP", e.RP, a.RP);
  ExpectQuantity("LS", e.LS, a.LS);
  ExpectQuantity("LP", e.LP, a.LP);
  ExpectQuantity("CS", e.CS, a.CS);
  ExpectQuantity("CP", e.CP, a.CP);
}

TEST(Impedance, QuantitiesOfReadings) {
  const double w = 2 * kPi * 1000;  // 1 kHz
  const double s = std::sqrt(20000.0);
  const TImpCase cases[] = {
      // Capacitive: -45 degrees either way, G and B from 1/(R + jX).
      {"R=100 X=-100", 100, -100, 1000,
       {-45, -45, s, 1 / s, 0.005, 0.005, 200, -100 / w, -1 / (0.005 * w), 1 / (100 * w), 0.005 / w}},
      // Negative resistance: the phase of atan(X/R) is -45, the full-circle phase 135; G follows R's sign.
      {"R=-100 X=100", -100, 100, 1000,
       {-45, 135, s, 1 / s, -0.005, -0.005, -200, 100 / w, -1 / (-0.005 * w), -1 / (100 * w), -0.005 / w}},
      // Purely resistive: a real reading; what would divide by zero is missing.
      {"R=50 X=0", 50, 0, 1000, {0, 0, 50, 0.02, 0.02, 0, 50, 0, kNaN, kNaN, 0}},
      {"R=-50 X=0", -50, 0, 1000, {0, 180, 50, 0.02, -0.02, 0, -50, 0, kNaN, kNaN, 0}},
      // Purely reactive.
      {"R=0 X=-200", 0, -200, 1000,
       {-90, -90, 200, 0.005, 0, 0.005, kNaN, -200 / w, -1 / (0.005 * w), 1 / (200 * w), 0.005 / w}},
      // No usable frequency: the frequency-dependent quantities are missing.
      {"f=0", 100, -100, 0, {-45, -45, s, 1 / s, 0.005, 0.005, 200, kNaN, kNaN, kNaN, kNaN}},
      {"f=NaN", 100, -100, kNaN, {-45, -45, s, 1 / s, 0.005, 0.005, 200, kNaN, kNaN, kNaN, kNaN}},
      // Nothing is defined without a reading.
      {"R=0 X=0", 0, 0, 1000, MissingImpResult()},
      {"R=NaN", kNaN, 5, 1000, MissingImpResult()},
  };
  for (const TImpCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectImp(c.expected, ImpedanceOf(c.r, c.x, c.f));
  }
}

TEST(Impedance, NodeTakesFrequencyOfPointOrNode) {
  TMeasurementNode node;
  node.NodeType = "IS";
  node.Frequency = 500;
  node.AddData(45000, 100, -100, 2000);  // measured at 2 kHz
  node.AddData(45000, 100, -100, 0);     // no frequency recorded: the node's
  EXPECT_NEAR(-100 / (2 * kPi * 2000), node.Imp(0).LS, 1e-15);
  EXPECT_NEAR(-100 / (2 * kPi * 500), node.Imp(1).LS, 1e-15);
  for (int index : {-1, 2}) {
    SCOPED_TRACE(index);
    ExpectImp(MissingImpResult(), node.Imp(index));
  }
  // The third value of other node types is no frequency.
  node.NodeType = "M2";
  EXPECT_NEAR(-100 / (2 * kPi * 500), node.Imp(0).LS, 1e-15);
}

}  // namespace
}  // namespace tyrne
