#pragma once
// What differs between the impedance analysers reached through a GPIB controller: the set-up commands of
// a reading and their pauses, the pause between two status polls, the commands after the result, the
// reset commands, and the conversion of the answer into resistance, reactance and frequency.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tyrne {

class TMeasurementNode;

enum class TImpedanceAnalyser { Other, Hioki, Solartron1260, Solartron1287, Novocontrol, HP4192A };

// By the instrument keyword (exact case); Other for any keyword that is none of the five.
TImpedanceAnalyser ImpedanceAnalyserOf(const QString& idString);

// One step of a command sequence: a command sent through the controller without awaiting an answer
// (with the line it gets in Feedback, empty for none), or a pause.
struct TAnalyserStep {
  QString Command;   // empty: a pause
  QString Feedback;
  std::int64_t PauseMs = 0;
};

// The settling wait before a measurement is started: DCBiasWait seconds when above 1, else 1 s.
std::int64_t SettlingWaitMs(double dcBiasWait);
// The set-up of one reading at f Hz, ending with the command that starts the measurement. notFinite, when
// given and empty, receives the first node value the set-up uses that is no finite number ("DCBias = NAN");
// a set-up that fills it must not be sent.
QList<TAnalyserStep> AnalyserSetUp(TImpedanceAnalyser analyser, const TMeasurementNode& node, double f,
                                   QString* notFinite = nullptr);
// The pause after a status poll that did not report a result.
std::int64_t AnalyserPollPauseMs(TImpedanceAnalyser analyser);
// Sent once the result was read (whether or not it could be used).
QStringList AnalyserAfterResult(TImpedanceAnalyser analyser);
// The reset after a reading: outputs and bias back to 0.
QList<TAnalyserStep> AnalyserReset(TImpedanceAnalyser analyser, double f);

struct TImpedanceAnswer {
  bool Broken = false;  // the answer lacks a field the analyser must give (the "exception" case)
  bool Numbers = true;  // every field used was a number
  double R = 0, X = 0, F = 0;
  QString Problem;      // why the answer is broken or not a number
};

// The answer (as read, untrimmed) of a reading at f Hz. cutOff: the read kept only the start of a longer
// answer; the answer is broken unless the cut lies beyond the fields the conversion reads.
TImpedanceAnswer ConvertImpedanceAnswer(TImpedanceAnalyser analyser, const QString& answer, double f,
                                        bool cutOff = false);

}  // namespace tyrne
