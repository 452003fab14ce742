#pragma once
// The flow routines of the measuring thread: "FL" nodes read a mass-flow controller, "AU" "Flow" nodes
// write its set point. Vögtlin controllers ("GSC") are reached over Modbus RTU, controllers behind the
// flow server ("ELFLOW") through DDE on the main thread while the measuring thread waits.
#include "core/engine/ProcessEnvironment.h"

namespace tyrne {

class TMeasurementNode;
class TMeasuringEngine;

class TFlowRoutines {
 public:
  explicit TFlowRoutines(const TProcessEnvironment& environment) : env_(environment) {}

  void MeasureFL(TMeasuringEngine& engine, TMeasurementNode& copy) const;
  void WriteFlowSetpoint(TMeasuringEngine& engine, TMeasurementNode& copy) const;

  // The two DDE exchanges, each run on the main thread. ReadFlowDDE gives the flow or -1 when the server
  // gave no number; WriteFlowDDE the success of the poke.
  double ReadFlowDDE(TMeasuringEngine& engine, int channel) const;
  bool WriteFlowDDE(TMeasuringEngine& engine, int channel, double value) const;

 private:
  TProcessEnvironment env_;
};

}  // namespace tyrne
