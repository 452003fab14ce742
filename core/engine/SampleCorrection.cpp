/*
 * Scales one reading by the sample geometry stored in its node.
 */
#include "core/engine/SampleCorrection.h"

#include "core/model/MeasurementNode.h"

namespace tyrne {

bool SampleCorrectionApplies(const TMeasurementNode& node) {
  return node.SampleCorrect && node.SampeThickness > 0 && node.SampleDensity > 0;
}

double SampleCorrected(const TMeasurementNode& node, double value) {
  if (!SampleCorrectionApplies(node)) return value;
  // Area 2, thickness 4, density 0.5: 10 becomes 10 * 2 / 4 / 0.25 = 20.
  return value * node.SampleArea / node.SampeThickness / (node.SampleDensity * node.SampleDensity);
}

}  // namespace tyrne
