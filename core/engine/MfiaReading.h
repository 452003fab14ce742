#pragma once
// One impedance reading of the MFIA through the analyser library: subscribe to the impedance samples,
// then cycles of wait, drain, poll (and a second poll for the repeatability test) and the flag test,
// until a cycle is accepted, the node's time-out passed or a close is requested (which ends the waits
// within one poll slice and leaves the reading without result).
#include <QString>
#include <cstdint>
#include <limits>

namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;
class TziAPI;

struct TMfiaReading {
  bool Accepted = false;
  double R = std::numeric_limits<double>::quiet_NaN();  // NaN unless accepted
  double X = std::numeric_limits<double>::quiet_NaN();
  double F = 0;    // the frequency the analyser reported (0 when no sample came)
  int Cycles = 0;
};

// The most events one drain reads before it gives up on the queue running dry.
inline constexpr int kMfiaMaxDrainEvents = 10000;
// The longest single library poll: waits for a sample are made of polls this long, so that a close request
// is seen within one.
inline constexpr std::uint32_t kMfiaPollSliceMs = 200;

// f must be above 0. The event buffer is the connection's own (read in place) and released at the end.
TMfiaReading ReadMfia(TMeasuringEngine& engine, TziAPI& api, const TMeasurementNode& copy,
                      const QString& zNodePath, double f);

}  // namespace tyrne
