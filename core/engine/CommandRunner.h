#pragma once
// Carrying out a command text on the measuring thread, shared by the GPIB, LAN and analyser senders: the
// pauses on the engine's clock ("Sleeping for n ms", cut short by the close request), the command lines
// handed on in order. Once the close request is set, the rest of a text is dropped, except of a text that
// ends a node's reading (its "after" texts, which switch sources off and switching back): its lines are
// still sent, without its pauses.
#include <QString>
#include <functional>

namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;

enum class TOnClose { Drop, SendLines };

void RunCommandSteps(TMeasuringEngine& engine, const QString& text,
                     const std::function<void(const QString& line)>& sendLine, TOnClose onClose = TOnClose::Drop);

// The same for GPIB and LAN texts: every "$GPIB1" replaced by the node's AGPIB1S; a line that uses it
// while the node's value is missing is held back with a log line.
void RunInstrumentText(TMeasuringEngine& engine, const TMeasurementNode& copy, const QString& text,
                       const std::function<void(const QString& line)>& sendLine, TOnClose onClose = TOnClose::Drop);

}  // namespace tyrne
