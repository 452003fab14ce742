#pragma once
// The sample correction of a reading: a value times the sample's area, divided by its thickness and by
// the square of its density. A node whose thickness or density is not above 0 gets no correction, so a
// missing geometry never turns a reading into an infinity.
namespace tyrne {

class TMeasurementNode;

// The node asks for the correction and its geometry allows it.
bool SampleCorrectionApplies(const TMeasurementNode& node);
// value corrected when SampleCorrectionApplies, else unchanged.
double SampleCorrected(const TMeasurementNode& node, double value);

}  // namespace tyrne
