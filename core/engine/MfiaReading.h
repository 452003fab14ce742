#pragma once
// One impedance reading of the MFIA through the analyser library: subscribe to the impedance samples,
// then cycles of wait, drain, poll (and a second poll for the repeatability test) and the flag test,
// until a cycle is accepted or the node's time-out passed.
#include <QString>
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

// f must be above 0. The event buffer is the connection's own (read in place) and released at the end.
TMfiaReading ReadMfia(TMeasuringEngine& engine, TziAPI& api, const TMeasurementNode& copy,
                      const QString& zNodePath, double f);

}  // namespace tyrne
