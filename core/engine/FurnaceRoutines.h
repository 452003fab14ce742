#pragma once
// The furnace routines of the measuring thread: "ET" nodes read a Eurotherm controller (process value,
// working set point, output power) and run its time-based segment program; "AU" "Furnace" nodes write a
// set point and ramp rate and check them by reading them back.
#include <QString>

#include "core/engine/ProcessEnvironment.h"

namespace tyrne {

class TMeasurementNode;
class TMeasuringEngine;

// The next segment of a node's program, when it is due.
struct TSegmentDecision {
  bool Apply = false;  // false: nothing to send, Message says why
  // The line's values are the ones the controller confirmed for the line before (a hold): the program
  // goes on to the next line without sending, or it would stay at this one for good.
  bool Advance = false;
  int SetPoint = 0;
  int RampRate = 0;
  QString Message = "Undefined";
};

// One segment per program line: time in minutes after the node was first active (0 to 65535), set point
// and ramp rate (0 to 32767), whole numbers separated by blanks or tabs. `fam` is the node's minutes since it
// was first active. Writes "GetFAM: " and "TimeMinutes: " to the engine logger.
TSegmentDecision EvaluateSegmentProgram(const TMeasurementNode& node, double fam);

class TFurnaceRoutines {
 public:
  explicit TFurnaceRoutines(const TProcessEnvironment& environment) : env_(environment) {}

  void MeasureET(TMeasuringEngine& engine, TMeasurementNode& copy) const;
  void ApplyFurnaceSetpoint(TMeasuringEngine& engine, TMeasurementNode& copy) const;

 private:
  // Writes the segment's values, reads them back and advances the segment state when both match.
  void ApplySegment(TMeasuringEngine& engine, TMeasurementNode& copy, const QString& port, int address,
                    const TSegmentDecision& decision) const;

  TProcessEnvironment env_;
};

}  // namespace tyrne
