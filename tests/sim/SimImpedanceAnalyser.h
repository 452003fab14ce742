#pragma once
// A simulated impedance analyser behind the simulated GPIB controller, speaking one of five command sets:
// it takes its set-up commands (frequency, AC level, DC bias), measures a sample when its start command
// comes, reports the result ready in its status byte and answers the next read in its own answer form.
// The sample is a resistance and a reactance, or a resistor in series with a capacitor.
#include <QByteArray>
#include <QList>

#include "tests/sim/SimInstrument.h"

namespace tyrne::sim {

class TSimImpedanceAnalyser : public TSimInstrument {
 public:
  enum class TModel { Hioki, Solartron1260, Solartron1287, Novocontrol, HP4192A };

  explicit TSimImpedanceAnalyser(TModel model);

  void SetImpedance(double r, double x);
  // X = -1 / (2 pi f C) at the frequency set.
  void SetSeriesRC(double r, double farad);
  // HP 4192A display A function: 'R' (R and X shown) or 'G' (conductance and susceptance shown).
  void SetHPDisplay(char function);
  // Novocontrol: the state field of the answer (2: measurement done).
  void SetNovocontrolState(int state);
  // The answer to the next reads in place of the measured one (empty: the measured one).
  void SetRawAnswer(const QByteArray& answer);
  // Never reports a result ready.
  void SetSilent(bool silent);
  // Polls after the start command until the result is ready (1: the first poll).
  void SetPollsToReady(int polls);

  double Frequency() const;    // the last frequency set, in Hz
  double AcLevel() const;      // the last AC level set
  double DcBias() const;       // the DC bias now on (0 when off)
  QList<double> Measured() const;  // the frequencies of the measurements started

 protected:
  QByteArray Answer(const QByteArray& command) override;

 private:
  QByteArray Measure();
  double Reactance(double f) const;

  TModel model_;
  double r_ = 1000, x_ = -500, farad_ = 0;
  char hpDisplay_ = 'R';
  int novoState_ = 2;
  QByteArray raw_;
  bool silent_ = false;
  int pollsToReady_ = 1;
  double frequency_ = 0, level_ = 0, bias_ = 0;
  bool biasOn_ = false;
  QByteArray pending_;  // Novocontrol: the result waiting for "ZRE?"
  QList<double> measured_;
};

}  // namespace tyrne::sim
