#pragma once
// The instrument path of a node copy on the measuring thread: the switching stages, the "before" and
// "after" command texts, the reading by node type (multimeter-type nodes, the potentiostat, GPIB
// actions) and the conversion of the answer.
namespace tyrne {

class TMeasureRoutines;
class TMeasuringEngine;
class TMeasurementNode;

void MeasureInstrumentPath(TMeasuringEngine& engine, TMeasurementNode& copy);
// Registers MeasureInstrumentPath as the InstrumentPath routine.
void RegisterInstrumentPath(TMeasureRoutines& routines);

}  // namespace tyrne
