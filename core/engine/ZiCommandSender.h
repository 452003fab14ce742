#pragma once
// The analyser's command texts on the measuring thread: "node path|<TYPE>|value|comment" lines applied to
// the pass's MFIA driver.
#include <QString>

namespace tyrne {

class TMeasuringEngine;

// Sets the node of every "<INTEGER>" and "<DOUBLE>" line through the API of engine.MfiaDriver(); "_FREQ_"
// as the value is `frequency`. A line without 3 or 4 fields, or whose value is no number of its type, is
// skipped with the faulty-line log lines and the text goes on; pauses as in every command text. Without a
// connected driver nothing is set and each line says so.
void ParseAndSendZIAPI(TMeasuringEngine& engine, const QString& text, double frequency);

}  // namespace tyrne
