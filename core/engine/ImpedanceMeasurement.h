#pragma once
// The impedance readings of "IC" nodes (one frequency) and "IS" nodes (a geometric sweep, each point
// handed to the main thread as it is measured), inside the instrument path: the GPIB analysers through
// the node's controller link, the MFIA through the analyser library of the pass's driver.
namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;
class TPrologix;
struct TDevice;
struct TProcessEnvironment;

// The reading or sweep of the copy. False when the sweep was aborted (its origin deactivated or the
// close request): the path then ends at once, without its "after" commands and switching stage.
bool MeasureImpedance(TMeasuringEngine& engine, TMeasurementNode& copy, const TDevice& device, TPrologix& link,
                      const TProcessEnvironment& environment);

}  // namespace tyrne
