#pragma once
// The serial-poll wait of the analyser and potentiostat readings and the read of their result through
// the node's controller link, with their Feedback lines.
#include <QString>
#include <cstdint>

namespace tyrne {

class TMeasuringEngine;
class TPrologix;

struct TGpibExchange {
  QString Answer;  // trimmed
  QString Status;  // the exchange's status text, empty when it went well
};

// Polls the status byte ("++spoll") until StatusByteReady(id, answer), the close request, or the time
// passed: waitSeconds from the engine's StartTime, which the caller sets. Each poll shows statusPrefix +
// " *** Elapsed x/y seconds" on the status line; a poll that is not ready is followed by pauseMs.
bool WaitForGpibResult(TMeasuringEngine& engine, TPrologix& link, const QString& id, double waitSeconds,
                       const QString& statusPrefix, std::int64_t pauseMs, TGpibExchange& last);
// "++read eoi" and its lines; false when the exchange failed.
bool ReadGpibResult(TMeasuringEngine& engine, TPrologix& link, TGpibExchange& result);

}  // namespace tyrne
