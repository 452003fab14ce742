#pragma once
// The instrument path of a node copy on the measuring thread: the switching stages, the "before" and
// "after" command texts, the reading by node type (multimeter-type nodes, the potentiostat, GPIB
// actions) and the conversion of the answer.
namespace tyrne {

class TMeasureRoutines;
class TMeasuringEngine;
class TMeasurementNode;
struct TProcessEnvironment;

// The links of the path get their devices and trace sink from `environment`, like the process routines.
void MeasureInstrumentPath(TMeasuringEngine& engine, TMeasurementNode& copy,
                           const TProcessEnvironment& environment);
// Registers MeasureInstrumentPath as the InstrumentPath routine.
void RegisterInstrumentPath(TMeasureRoutines& routines, const TProcessEnvironment& environment);

}  // namespace tyrne
