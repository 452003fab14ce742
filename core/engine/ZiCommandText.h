#pragma once
// The analyser lines of a command text ("node path|<TYPE>|value|comment") applied to the MFIA through
// the pass's driver.
#include <QString>

namespace tyrne {

class TMeasuringEngine;

// "_FREQ_" in a value stands for frequency. Pauses as in every command text; a faulty line is skipped
// with its Feedback lines. Nothing is set without a driver of the pass.
void ParseAndSendZIAPI(TMeasuringEngine& engine, const QString& text, double frequency);

}  // namespace tyrne
