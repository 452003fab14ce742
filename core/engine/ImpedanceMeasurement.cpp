/*
 * Takes the impedance points of a node and hands them to the node copy or the engine.
 * MeasureImpedance builds one TImpedanceReading, whose MeasureIC handles each point: check the
 * frequency, build the set-up, send it, fetch the answer over GPIB or from the MFIA driver, reset.
 * The whole set-up is built before its first command goes out, so a refused point sends nothing.
 * Points leave through Store, with kNaN values when the reading was refused or timed out.
 */
#include "core/engine/ImpedanceMeasurement.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "base/FormatPattern.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "core/engine/ExceptionText.h"
#include "core/engine/GpibResultWait.h"
#include "core/engine/ImpedanceAnalysers.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/MfiaReading.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/SampleCorrection.h"
#include "core/engine/ZiCommandSender.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/Device.h"
#include "instruments/serial/Prologix.h"
#include "instruments/setup/InstrumentSetup.h"
#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiAPI.h"

namespace tyrne {
namespace {

QString AtText(double f) { return " *** At " + FormatFloat("0.000", f) + "Hz"; }

// Apart from the analyser kind it holds references only, so the engine, node copy, device and link
// must outlive it.
class TImpedanceReading {
 public:
  TImpedanceReading(TMeasuringEngine& e, TMeasurementNode& copy, const TDevice& device, TPrologix& link,
                    const TProcessEnvironment& env)
      : e_(e), n_(copy), d_(device), link_(link), env_(env), fb_(e.Feedback()),
        analyser_(ImpedanceAnalyserOf(device.IDString)) {}
  void MeasureIC(double f);
  bool Sweep();

 private:
  void Store(double r, double x, double f);
  void Refuse(double f, const QString& why);
  void Send(const QList<TAnalyserStep>& steps);
  void Send(const QString& command) { link_.GPIBSend2(command, false); }
  void MeasureGpib(double f);
  void Convert(const TGpibExchange& result, bool read, double f);
  void MeasureMfia(double f);
  void ResetAfter(double f);
  void ResetInstrument();

  TMeasuringEngine& e_;
  TMeasurementNode& n_;
  const TDevice& d_;
  TPrologix& link_;
  const TProcessEnvironment& env_;
  TimeStamp_TStringList& fb_;
  TImpedanceAnalyser analyser_;
};

// A point of an IS node goes through the engine's AddLivePoint, other points straight into the
// node copy. The time stamp is the moment of storing, not the start of the reading.
void TImpedanceReading::Store(double r, double x, double f) {
  const TMeasurementResult point{e_.Now(), r, x, f};
  if (n_.NodeType == u"IS")
    e_.AddLivePoint(n_, point);
  else
    n_.AddData(point);
}

// A reading that cannot be set up: the point is missing, nothing is sent.
void TImpedanceReading::Refuse(double f, const QString& why) {
  const QString line = "No impedance reading at " + FloatToStr(f) + " Hz: " + why;
  fb_.Add(line);
  LogEngine().Send(line);
  Store(kNaN, kNaN, f);
  e_.FlushFeedback();
}

void TImpedanceReading::Send(const QList<TAnalyserStep>& steps) {
  for (const TAnalyserStep& step : steps) {
    // A step with a command ignores its PauseMs: to wait after a command, the sequence needs a
    // separate step with an empty Command.
    if (step.Command.isEmpty()) {
      e_.Sleep(step.PauseMs);
      continue;
    }
    Send(step.Command);
    if (!step.Feedback.isEmpty()) fb_.Add(step.Feedback);
  }
}

void TImpedanceReading::ResetInstrument() {
  InitializeGPIBInstrument(d_.Port, d_.Address, d_.EOS, d_.IDString, env_.LinkEnvironment(e_));
}

void TImpedanceReading::Convert(const TGpibExchange& result, bool read, double f) {
  try {
    // A failed read keeps at most the start of the answer.
    const TImpedanceAnswer a = ConvertImpedanceAnswer(analyser_, result.Answer, f, !read);
    // Thrown to end in the catch below, so that a broken answer is reported the same way as an
    // exception from the conversion.
    if (a.Broken) throw std::runtime_error(a.Problem.toStdString());
    double r = a.R, x = a.X;
    fb_.Add("Raw");
    fb_.Add("RS -> " + FloatToStr(r));
    fb_.Add("X  -> " + FloatToStr(x));
    fb_.Add("F  -> " + FloatToStr(a.F));
    if (!a.Numbers) fb_.Add("Answer not read: " + a.Problem);
    // A frequency or resistance of exactly 0 counts as no result, as does a field that was no
    // number; such an answer leaves feedback lines but no point.
    if (a.Numbers && a.F != 0 && r != 0) {
      if (SampleCorrectionApplies(n_)) {
        r = SampleCorrected(n_, r);
        x = SampleCorrected(n_, x);
        fb_.Add("Corrected");
        fb_.Add("RS ->" + FloatToStr(r));
        fb_.Add("X  ->" + FloatToStr(x));
      } else if (n_.SampleCorrect) {
        fb_.Add("Sample correction skipped: thickness and density must be above 0");
      }
      Store(r, x, a.F);
    } else {
      fb_.Add("");
      fb_.Add("Measuring Impedance with " + d_.IDString + " on node " + n_.Name() + " failed, no proper result found.");
    }
  } catch (...) {
    fb_.Add("");
    fb_.Add("Measuring Impedance with " + d_.IDString + " on node " + n_.Name() + " failed with exception.");
    fb_.Add("Result      : " + result.Answer);
    fb_.Add("Read status : " + result.Status);
    fb_.Add(" -> Resetting instrument.");
    LogEngine().Send("Impedance answer failed: " + ExceptionText(std::current_exception()));
  }
}

void TImpedanceReading::MeasureGpib(double f) {
  // One period of the signal is added to the node's time limit: 0.01 Hz adds 100 s, 1000 Hz only
  // 0.001 s. The test on f is needed for the Solartron1287, which MeasureIC lets through with any
  // frequency, 0 and NaN included.
  const double waitSeconds = n_.ImpTimeout + (f > 0 && std::isfinite(f) ? 1 / f : 0);
  e_.SetStartTime(e_.Now());
  e_.Sleep(250);
  TGpibExchange last;
  const bool ready =
      WaitForGpibResult(e_, link_, d_.IDString, waitSeconds, AtText(f), AnalyserPollPauseMs(analyser_), last);
  // Has to go out before the answer is read below. It is sent after a timed-out wait as well,
  // ahead of the reset.
  if (analyser_ == TImpedanceAnalyser::Novocontrol) Send(QString("ZRE?"));
  if (ready) {
    TGpibExchange result;
    const bool read = ReadGpibResult(e_, link_, result);
    Convert(result, read, f);
    for (const QString& command : AnalyserAfterResult(analyser_)) Send(command);
    return;
  }
  ResetInstrument();
  Store(kNaN, kNaN, f);
  fb_.Add("Timeout or other failure while waiting for result at " + FloatToStr(f) + " Hz");
  fb_.Add("Instrument was reset");
}

void TImpedanceReading::MeasureMfia(double f) {
  TZHInst* driver = e_.MfiaDriver();
  if (driver == nullptr || !driver->API) {
    fb_.Add("No MFIA driver: no reading at " + FloatToStr(f) + " Hz");
    Store(kNaN, kNaN, f);
    return;
  }
  const TMfiaReading r = ReadMfia(e_, *driver->API, n_, d_.ZNodePath, f);
  // Without any sample the analyser reported no frequency: the missing point belongs to the asked one.
  Store(r.R, r.X, r.F != 0 ? r.F : f);
}

// The MFIA outputs are switched off whenever the engine holds a usable driver, whatever instrument
// this node names. The reset steps of the node's analyser follow.
void TImpedanceReading::ResetAfter(double f) {
  if (TZHInst* driver = e_.MfiaDriver(); driver != nullptr && driver->API) {
    for (const char* node : {"/imps/0/bias/enable", "/imps/0/output/on", "/imps/0/enable"})
      driver->API->SetValue<std::int64_t>(driver->DeviceID + node, 0);
  }
  Send(AnalyserReset(analyser_, f));
}

void TImpedanceReading::MeasureIC(double f) {
  fb_.Add("");
  fb_.Add("MeasureIC node, InstrumentID " + d_.IDString);
  // The potentiostat takes no frequency: any stands for its reading (its point holds F = 1).
  const bool usesFrequency = analyser_ != TImpedanceAnalyser::Solartron1287;
  // Written as !(f > 0) so that NaN is refused too: f <= 0 would be false for it.
  if (usesFrequency && (!(f > 0) || !std::isfinite(f))) {
    // No wait or poll time can be had from it.
    Refuse(f, "the frequency must be above 0");
    return;
  }
  QString notFinite;
  const QList<TAnalyserStep> setUp = AnalyserSetUp(analyser_, n_, f, &notFinite);
  if (!notFinite.isEmpty()) {
    Refuse(f, notFinite + " is no finite number");
    return;
  }
  const bool mfia = d_.InterfaceType == TDeviceInterfaceType::ditAPIZ;
  // The before text of this instrument is sent here, with the frequency of the point, and so once
  // for each point of a sweep.
  if (mfia && d_.IDString == u"mf-dev") ParseAndSendZIAPI(e_, n_.GPIBBeforePoint, f);
  Send(setUp);
  if (d_.InterfaceType == TDeviceInterfaceType::ditGPIB)
    MeasureGpib(f);
  else if (mfia)
    MeasureMfia(f);
  ResetAfter(f);
  e_.FlushFeedback();
}

// Each frequency is the previous one times SweepStep: a start of 1000 Hz, a step of 0.5 and 3
// points give 1000, 500 and 250 Hz. The abort is tested between points, so a point that has begun
// still gets its reset. Zero points count as a finished sweep.
bool TImpedanceReading::Sweep() {
  double f = n_.SweepStartHz;
  for (int k = 0; k < n_.SweepPoints; ++k) {
    if (e_.SweepAborted()) {
      fb_.Add("Sweep stopped before " + FloatToStr(f) + " Hz: its node is no longer active or the program closes");
      return false;
    }
    const QString text = AtText(f);
    e_.SetSweepText(text);
    e_.ShowEngineStatus();
    fb_.Add(text);
    MeasureIC(f);
    e_.FlushFeedback();
    f *= n_.SweepStep;
  }
  n_.SweepFinished = true;
  e_.SetSweepText(QString());
  return true;
}

}  // namespace

// A single reading returns true even when it was refused or timed out; its kNaN point tells of
// that.
bool MeasureImpedance(TMeasuringEngine& engine, TMeasurementNode& copy, const TDevice& device, TPrologix& link,
                      const TProcessEnvironment& environment) {
  TImpedanceReading reading(engine, copy, device, link, environment);
  if (copy.NodeType == u"IS") return reading.Sweep();
  reading.MeasureIC(copy.Frequency);
  return true;
}

}  // namespace tyrne
