#pragma once
// Carrying out a command text on the measuring thread, shared by the GPIB, LAN and analyser senders: the
// pauses on the engine's clock ("Sleeping for n ms", cut short by the close request), the command lines
// handed on in order, and the rest of the text dropped once the close request is set.
#include <QString>
#include <functional>

namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;

void RunCommandSteps(TMeasuringEngine& engine, const QString& text,
                     const std::function<void(const QString& line)>& sendLine);

// The same for GPIB and LAN texts: every "$GPIB1" replaced by the node's AGPIB1S; a line that uses it
// while the node's value is missing is held back with a log line.
void RunInstrumentText(TMeasuringEngine& engine, const TMeasurementNode& copy, const QString& text,
                       const std::function<void(const QString& line)>& sendLine);

}  // namespace tyrne
