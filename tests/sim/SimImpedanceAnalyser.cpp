/*
 * Plays five impedance analysers, each with its own command words and answer format. Answer()
 * takes the settings out of the commands; a start command runs Measure(), which notes the
 * frequency, starts the countdown to ready in the base class and builds the answer text from the
 * sample. The Novocontrol model holds that text back until "ZRE?", the others return it at once,
 * while readiness shows through the base's status byte. Commands without an early return go on to
 * the base. Settings and results share the base's recursive mutex.
 */
#include "tests/sim/SimImpedanceAnalyser.h"

#include <cmath>
#include <cstdio>

namespace tyrne::sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

int ReadyMaskOf(TSimImpedanceAnalyser::TModel model) {
  using M = TSimImpedanceAnalyser::TModel;
  switch (model) {
    case M::Hioki: return 16;
    case M::Solartron1260: return 18;
    case M::Solartron1287: return 128;
    case M::Novocontrol: return 1;
    case M::HP4192A: return 65;
  }
  return 16;
}

QByteArray Sci(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%+.5E", v);
  return text;
}

// The number after `prefix` in the command, or NaN.
double After(const QByteArray& command, int prefixLength) {
  bool ok = false;
  QByteArray text = command.mid(prefixLength).trimmed();
  // The ending is cut before the conversion: "FR1.5EN" leaves "1.5". Text that is no number gives
  // NaN.
  if (text.endsWith("EN")) text.chop(2);
  const double v = text.toDouble(&ok);
  return ok ? v : std::nan("");
}

// HP 4192A display value: sign, 4.1 digits mantissa form, exponent: 11 characters.
QByteArray HpValue(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%+011.4E", v);  // "+1.2345E+03"
  return text;
}

}  // namespace

TSimImpedanceAnalyser::TSimImpedanceAnalyser(TModel model) : TSimInstrument("SIM,ImpedanceAnalyser,0,1.0"), model_(model) {
  SetReadyMask(ReadyMaskOf(model));
  // The base starts out ready, and a poll before the first measurement would otherwise show a
  // result.
  SetReady(false);
}

void TSimImpedanceAnalyser::SetImpedance(double r, double x) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  r_ = r;
  x_ = x;
  farad_ = 0;
}

void TSimImpedanceAnalyser::SetSeriesRC(double r, double farad) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  r_ = r;
  farad_ = farad;
}

void TSimImpedanceAnalyser::SetHPDisplay(char function) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  hpDisplay_ = function;
}

void TSimImpedanceAnalyser::SetNovocontrolState(int state) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  novoState_ = state;
}

void TSimImpedanceAnalyser::SetRawAnswer(const QByteArray& answer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  raw_ = answer;
}

void TSimImpedanceAnalyser::SetSilent(bool silent) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  silent_ = silent;
  // Also cancels a countdown that is under way. SetReady() locks the mutex again, which a
  // recursive one allows.
  if (silent) SetReady(false);
}

void TSimImpedanceAnalyser::SetPollsToReady(int polls) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  pollsToReady_ = polls;
}

double TSimImpedanceAnalyser::Frequency() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return frequency_;
}

double TSimImpedanceAnalyser::AcLevel() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return level_;
}

double TSimImpedanceAnalyser::DcBias() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return biasOn_ ? bias_ : 0;
}

QList<double> TSimImpedanceAnalyser::Measured() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return measured_;
}

double TSimImpedanceAnalyser::Reactance(double f) const {
  if (farad_ <= 0) return x_;
  // At 1000 Hz and 1e-6 F this gives about -159.15; at zero frequency the capacitor blocks, hence
  // minus infinity.
  return f > 0 ? -1 / (2 * kPi * f * farad_) : -HUGE_VAL;
}

QByteArray TSimImpedanceAnalyser::Measure() {
  const double f = model_ == TModel::Solartron1287 ? 1 : frequency_;
  const double x = Reactance(f);
  measured_ << frequency_;
  // Comes before the raw answer is returned, so that one becomes ready too. When silent, no
  // countdown starts.
  if (!silent_) SetPollsUntilReady(pollsToReady_);
  if (!raw_.isEmpty()) return raw_;
  switch (model_) {
    case TModel::Hioki: return Sci(r_) + "," + Sci(x);
    case TModel::Solartron1260: return Sci(f) + "," + Sci(r_) + "," + Sci(x);
    case TModel::Solartron1287: return Sci(r_) + "," + Sci(x);
    case TModel::Novocontrol:
      return "ZRE=" + Sci(r_) + "," + Sci(x) + "," + Sci(f) + "," + QByteArray::number(novoState_);
    case TModel::HP4192A: {
      char freq[40];
      std::snprintf(freq, sizeof freq, "K%+010.4f", f / 1000);  // kHz, 10 characters after the 'K'
      if (hpDisplay_ == 'G') {
        const double d = r_ * r_ + x * x;
        // The admittance of r + jx: 1000 and -500 give d = 1250000, g = 0.0008 and b = 0.0004.
        // With d = 0 both are 0.
        const double g = d == 0 ? 0 : r_ / d, b = d == 0 ? 0 : -x / d;
        return "NGFN" + HpValue(g) + ",NBFN" + HpValue(b) + "," + freq;
      }
      return "NRFN" + HpValue(r_) + ",NXFN" + HpValue(x) + "," + freq;
    }
  }
  return {};
}

QByteArray TSimImpedanceAnalyser::Answer(const QByteArray& line) {
  const QByteArray c = line.trimmed().toUpper();
  switch (model_) {
    case TModel::Hioki:
      if (c.startsWith(":FREQ ")) frequency_ = After(c, 6);
      if (c.startsWith(":LEV:CVOLT ")) level_ = After(c, 11);
      if (c.startsWith(":LEV:CCURR ")) level_ = After(c, 11);
      if (c == "*TRG;:MEAS?") return Measure();
      break;
    case TModel::Solartron1260:
      if (c.startsWith("FR ")) frequency_ = After(c, 3);
      if (c.startsWith("VA ")) level_ = After(c, 3);
      if (c.startsWith("VB ")) {
        bias_ = After(c, 3);
        // This command set has no separate switch here: "VB 0" turns the bias off, another value
        // turns it on.
        biasOn_ = bias_ != 0;
      }
      if (c == "SI") return Measure();
      break;
    case TModel::Solartron1287:
      // No frequency command is handled for this model, so Measured() records 0 though the sample
      // is taken at 1 Hz.
      if (c == "RU1") return Measure();
      break;
    case TModel::Novocontrol:
      if (c.startsWith("GFR=")) frequency_ = After(c, 4);
      if (c.startsWith("ACV=")) level_ = After(c, 4);
      if (c.startsWith("DCV=")) bias_ = After(c, 4);
      if (c.startsWith("DCE=")) biasOn_ = c.mid(4) == "1";
      // pending_ survives the read, so a repeated "ZRE?" gives the same result until the next
      // "MST".
      if (c == "MST") pending_ = Measure();
      if (c == "ZRE?") return pending_;
      break;
    case TModel::HP4192A:
      // The command gives kHz: "FR1.5EN" sets 1500 Hz.
      if (c.startsWith("FR")) frequency_ = After(c, 2) * 1000;
      if (c.startsWith("OL")) level_ = After(c, 2);
      if (c == "EX") return Measure();
      break;
  }
  return TSimInstrument::Answer(line);
}

}  // namespace tyrne::sim
