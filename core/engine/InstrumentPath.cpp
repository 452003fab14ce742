/*
 * Measures one node through its instrument: switching before, the instrument's texts, the reading,
 * the texts after it, switching back. MeasureInstrumentPath builds a fresh TPath for each call and
 * Run takes the node through these stages. A GPIB text goes out only while portOk_ and targeted_
 * are true; a LAN text goes to the session in lan_. The controller talks to one address at a time,
 * so Target must come before the texts and the reading meant for a device. Results, and kNaN
 * points for failures, end up in the node copy.
 */
#include "core/engine/InstrumentPath.h"

#include <cmath>
#include <limits>
#include <memory>

#include "base/Clock.h"
#include "base/DateTime.h"
#include "base/DateTimeText.h"
#include "base/DelimitedText.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/TimeStampStringList.h"
#include "core/engine/CommandRunner.h"
#include "core/engine/ExceptionText.h"
#include "core/engine/LanSession.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/GpibResultWait.h"
#include "core/engine/ImpedanceMeasurement.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/ResultConversion.h"
#include "core/engine/SampleCorrection.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/CommandText.h"
#include "instruments/catalogue/Device.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/serial/Prologix.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

class TPath {
 public:
  TPath(TMeasuringEngine& engine, TMeasurementNode& copy, const TProcessEnvironment& environment)
      : e_(engine), env_(environment), n_(copy), fb_(engine.Feedback()) {
    // An unreadable instrument text must not end the pass with an exception: device_ falls back to
    // its defaults and the reason is kept for Unmeasurable(), which makes Run leave the node out.
    try {
      device_ = copy.InstrumentData();
    } catch (...) {
      device_ = TDevice{};
      textError_ = ExceptionText(std::current_exception());
    }
    // A switch text without a readable address leaves it at "none", never at GPIB address 0.
    switch_.Address = -1;
    switch_.EOS = -1;
    copy.SwitchData(switch_);
    // Has to come after device_ is filled, since IsLAN() looks at its interface. For other
    // interfaces lan_ stays null, so it may be used only behind a check for LAN.
    if (IsLAN()) lan_ = std::make_unique<TLanSession>(engine, copy, device_, environment.LanEnvironment(engine));
  }
  void Run();

 private:
  std::unique_ptr<TPrologix> MakeLink(std::uint32_t readoutMs) const;
  bool PortUsable();
  void Target(TPrologix& link, int address, int eos);
  // keepForAnswer: a LAN text keeps its connection for the reading that follows.
  void ParseAndSendGPIB(const QString& text, TPrologix& link, bool keepForAnswer = false,
                        TOnClose onClose = TOnClose::Drop);
  void ReceiveResult(TPrologix& link);
  void MeasureP1(TPrologix& link);
  void SendAutoGPIB();
  void Failed(const QString& answer, const QString& status);
  // Why the node cannot be measured at all (empty when it can); checked before anything is sent.
  QString Unmeasurable() const;
  // The node is left out: the reason goes to the log and the node keeps the point of a failed pass.
  void LeftOut(const QString& what);
  void NotMeasured(const QString& why);
  bool IsGPIB() const { return device_.InterfaceType == TDeviceInterfaceType::ditGPIB; }
  bool IsLAN() const { return device_.InterfaceType == TDeviceInterfaceType::ditLAN; }
  // Node types whose reading gives a point through ReceiveResult or MeasureP1. IC, IS and AU are
  // not among them: Run handles those in branches of their own, and LeftOut treats them
  // separately.
  bool Reads() const {
    const QString& t = n_.NodeType;
    return t == u"M2" || t == u"M4" || t == u"MV" || t == u"MC" || t == u"GF" || t == u"P1";
  }

  TMeasuringEngine& e_;
  const TProcessEnvironment& env_;
  TMeasurementNode& n_;
  TimeStamp_TStringList& fb_;
  TDevice device_;
  TDevice switch_;
  // Set by Run from PortUsable(); false keeps Run from calling Target and ParseAndSendGPIB from
  // sending to a GPIB instrument.
  bool portOk_ = true;
  // The controller confirmed the address last set: a GPIB text goes out only then, since it would reach
  // another device (also when the close request cut the address setting short).
  bool targeted_ = false;
  QString textError_;  // why the instrument text could not be read
  std::unique_ptr<TLanSession> lan_;
};

std::unique_ptr<TPrologix> TPath::MakeLink(std::uint32_t readoutMs) const {
  auto link = std::make_unique<TPrologix>();
  env_.Attach(*link, e_);
  link->SetDebug(false);
  link->SetWindowsReadLoopTimeoutMS(250);
  link->SetReadoutTimeoutMS(readoutMs);
  link->SetAutoRead(false);
  link->SetPort(device_.Port);
  return link;
}

// A COM name the port map does not know is said so, not reported as a port in use later.
bool TPath::PortUsable() {
  // Only a GPIB instrument can fail here, and only when the environment has no DeviceFactory of
  // its own, which skips the check against the port map.
  if (!IsGPIB() || env_.Serial.DeviceFactory) return true;
  const QString line = UnmappedPortText(device_.Port);
  if (line.isEmpty()) return true;
  fb_.Add(line);
  LogEngine().Send(line);
  e_.SetSweepText(" *** " + line);
  e_.ShowEngineStatus();
  return false;
}

// The text error comes first, since device_ then holds defaults that say nothing about the node.
// Addresses matter for GPIB only, and that of the switching device only when the node's Connection
// is Switch.
QString TPath::Unmeasurable() const {
  if (!textError_.isEmpty()) return "its instrument text cannot be read: " + textError_;
  if (!IsGPIB()) return QString();
  const QString problem = GpibAddressProblem(device_.Address);
  if (!problem.isEmpty()) return "instrument: " + problem;
  if (n_.Connection == u"Switch") {
    const QString switchProblem = GpibAddressProblem(switch_.Address);
    if (!switchProblem.isEmpty()) return "switching device: " + switchProblem;
  }
  return QString();
}

void TPath::NotMeasured(const QString& why) { LeftOut("not measured, nothing sent: " + why); }

// What is stored depends on the type: a GPIB action keeps its action values at its own time,
// reading nodes and IC get kNaN, and an IS node gets no point.
void TPath::LeftOut(const QString& what) {
  const QString line = "Node $" + n_.Name() + " (" + n_.Caption + ") " + what;
  fb_.Add(line);
  LogEngine().Send(line);
  if (n_.NodeType == u"AU" && n_.AUType == u"GPIB")
    n_.AddData(n_.GetAGTime(), n_.AG1Value, n_.AG2Value, n_.AG3Value);
  else if (Reads() || n_.NodeType == u"IC")
    n_.AddData(e_.Now(), kNaN, kNaN, kNaN);
}

// Only called with an address that Unmeasurable() let through.
void TPath::Target(TPrologix& link, int address, int eos) {
  link.SetEOIonSend(true);
  link.SetEOTEnabled(false);
  const TSerialResponse r = link.SetAddress(std::uint32_t(address));
  // Overwritten by each call, so a failure here also cancels an earlier success: when the move to
  // a second device fails, no GPIB text goes out, not even one for the first device.
  targeted_ = r.Status.isEmpty();
  if (!targeted_) fb_.Add("Setting GPIB address " + QString::number(address) + " failed: " + r.Status);
  if (eos < 0) {
    fb_.Add("No EOS in the device text: the controller keeps its end-of-string setting");
    return;
  }
  link.SetTerminator(eos);
}

// Sends a text by the way the instrument's interface asks for: a LAN text goes to the session, a
// ZAPI text is dropped with a log line, and a GPIB text goes through link once the address is
// confirmed. keepForAnswer has an effect for LAN only.
void TPath::ParseAndSendGPIB(const QString& text, TPrologix& link, bool keepForAnswer, TOnClose onClose) {
  switch (device_.InterfaceType) {
    case TDeviceInterfaceType::ditAPIZ:
      LogEngine().Send("Inside ParseAndSendGPIB with ZAPI type instrument. Exit");
      return;
    case TDeviceInterfaceType::ditLAN:
      LogEngine().Send("Inside ParseAndSendGPIB with LAN type instrument. Diverting");
      lan_->Send(text, keepForAnswer, onClose);
      return;
    case TDeviceInterfaceType::ditGPIB:
      LogEngine().Send("Inside ParseAndSendGPIB with GPIB type instrument. Proceeding");
      // The text is parsed here so that one without commands raises no complaint. With an unusable
      // port this message is left out too, and the test after the switch returns.
      if (!targeted_ && portOk_ && !TCommandText::Parse(text).isEmpty()) {
        // The controller talks to another device than the one the text is meant for.
        fb_.Add("Commands not sent: the controller did not confirm the GPIB address");
        LogEngine().Send("Commands of node $" + n_.Name() + " not sent: the controller did not confirm the GPIB address");
        return;
      }
      break;
    default: break;
  }
  if (!portOk_) return;
  // Nodes without an instrument (an undefined interface) have no controller to send to.
  if (device_.Port.isEmpty()) {
    if (!TCommandText::Parse(text).isEmpty()) {
      fb_.Add("Commands not sent: the instrument text gives no port");
      LogEngine().Send("Commands of node $" + n_.Name() + " not sent: the instrument text gives no port");
    }
    return;
  }
  fb_.Add("**Sending following commands through Prologix");
  // The callback sends one line at a time. A failed line is only noted in Feedback: the callback
  // returns nothing, so the failure does not reach RunInstrumentText.
  RunInstrumentText(e_, n_, text, [&](const QString& line) {
    const TSerialResponse r = link.GPIBSend2(line, false);
    fb_.Add(ClockText(e_.Now(), false) + " Sent: " + line);
    if (!r.Ok()) fb_.Add(" Send failed: " + r.Status);
  }, onClose);
}

void TPath::Failed(const QString& answer, const QString& status) {
  fb_.Add("Measuring with " + device_.IDString + " on node " + n_.Name() + " failed or timed out.");
  fb_.Add("Result      : " + answer);
  fb_.Add("Read status : " + status);
  n_.AddData(e_.Now(), kNaN, kNaN, kNaN);
}

// Waits until a result is reported, then reads, converts and stores it. Each way out adds exactly
// one point to the node, through Failed or with the converted values, and closes the log entry
// opened at the top.
void TPath::ReceiveResult(TPrologix& link) {
  LogEngine().EnterMethod("ReceiveResult");
  QString answer;
  QString status;
  bool ready = false;
  const TDateTime deadline = e_.Now() + n_.MultiTimeout / 86400.0;  // shown in the log lines
  // Timed on the monotonic tick: a change of the local time must not stretch or cut the wait.
  const std::int64_t start = e_.Clock().TickMs();
  const double waitMs = n_.MultiTimeout * 1000.0;
  link.SetWindowsReadLoopTimeoutMS(100);
  // The limit is tested between rounds, so a round that has begun is finished. A MultiTimeout of 0
  // allows no round at all and ends as a timeout, and so does a close request that comes before a
  // result.
  while (double(e_.Clock().TickMs() - start) < waitMs && !ready && !e_.CloseRequested()) {
    LogEngine().Send("Receive result: while (now < Timeout) and (ResultReady = false) do...");
    LogEngine().Send("Now: " + DateTimeToStr(e_.Now()));
    LogEngine().Send("Timeout: " + DateTimeToStr(deadline));
    e_.Sleep(100);
    // A GPIB round waits 100 + 200 ms before its poll, so a limit of 1 s has room for at most four
    // polls, in rounds that begin no earlier than 0, 300, 600 and 900 ms.
    if (IsGPIB()) {
      e_.Sleep(200);
      fb_.Add(ClockText(e_.Now(), false) + " Serial poll (++spoll) Prologix instrument at: " +
              QString::number(link.Address()));
      const TSerialResponse r = link.GPIBSend2(PrologixSpoll(link.Address()), true);
      answer = r.ResponseText().trimmed();
      status = r.Status.trimmed();
      fb_.Add(ClockText(e_.Now(), false) + " Result=" + answer + " & Status=" + status);
      ready = r.Status.isEmpty() && StatusByteReady(device_.IDString, answer);
      if (ready) LogEngine().Send("SPOLL, result ready");
    } else if (IsLAN()) {
      fb_.Add(" For most LAN instrument there is no check for when measurement is ready.");
      fb_.Add(" Software delays 1000 ms by default.");
      fb_.Add(" For longer wait, use #SLEEP X where X is milliseconds, as the last line of GPIB commands in the "
              "\"GPIB BEFORE\" field.");
      // No poll tells when a LAN instrument is done, so a single round counts as ready after the
      // fixed pause.
      ready = true;
      e_.Sleep(1000);
    }
  }
  LogEngine().Send("END OF: while (now < Timeout) and (ResultReady = false) do...");
  e_.Sleep(100);
  if (!ready) {
    fb_.Add(" Timeout");
    LogEngine().Send(" Timeout");
    Failed(answer, status);
    LogEngine().ExitMethod("ReceiveResult");
    return;
  }
  bool read = false;
  if (IsLAN()) {
    answer = lan_->ReadAnswer(read, status).trimmed();
  } else {
    fb_.Add("GPIB Result is ready, sending (read EOI)");
    fb_.Add(ClockText(e_.Now(), false) + " ++read eoi");
    const TSerialResponse r = link.GPIBSend2(PrologixReadEoi(), true);
    answer = r.ResponseText().trimmed();
    status = r.Status.trimmed();
    read = r.Status.isEmpty();
    const QString t = ClockText(e_.Now(), false);
    fb_.Add(t + " Result -> " + answer);
    fb_.Add(t + " Timeout : " + QString::number(link.ReadoutTimeoutMS()));
    fb_.Add(t + " Looptime: " + QString::number(link.WindowsReadLoopTimeoutMS()));
    fb_.Add(t + " Was sent: " + QString::fromLatin1(r.SentMessage).trimmed());
    fb_.Add(t + " Status  : " + status);
    fb_.Add(t + " Result  : " + answer);
  }
  // An empty answer is a failure even when the read itself went well; its status may then be
  // empty, hence the replacement text.
  if (!read || answer.isEmpty()) {
    Failed(answer, status.isEmpty() ? "empty answer" : status);
    LogEngine().ExitMethod("ReceiveResult");
    return;
  }
  const TConvertedResult c = ConvertResult(device_.IDString, n_.NodeType, answer, n_.AGPIB1, n_.GPIBFreeExp);
  for (const QString& line : c.Log) LogEngine().Send(line);
  for (const QString& line : c.Feedback) fb_.Add(line);
  if (!c.Converted) {
    Failed(answer, status);
  } else {
    // Only the first value takes the sample correction; the other two are stored as converted.
    const double v1 = SampleCorrected(n_, c.Value1);
    n_.AddData(e_.Now(), v1, c.Value2, c.Value3);
    fb_.Add("Format results OK");
    fb_.Add("Format results 1: " + FloatToStr(v1));
    fb_.Add("Format results 2: " + FloatToStr(c.Value2));
    fb_.Add("Format results 3: " + FloatToStr(c.Value3));
    // Converted but not Ok: the values are stored all the same, and the failure is reported in
    // Feedback only.
    if (!c.Ok) {
      fb_.Add("Measuring with " + device_.IDString + " on node " + n_.Name() + " failed or timed out.");
      fb_.Add("Result      : " + answer);
      fb_.Add("Read status : " + status);
    }
  }
  LogEngine().ExitMethod("ReceiveResult");
}

// Reads a potentiostat with a fixed limit of 5 s and a poll pause of 250 ms, independent of the
// node's MultiTimeout.
void TPath::MeasureP1(TPrologix& link) {
  fb_.Add("");
  fb_.Add("MeasureP1 node, InstrumentID " + device_.IDString);
  const bool solartron = device_.IDString == u"Solartron1287";
  if (solartron) {
    link.GPIBSend2(QString("RU1"), false);
    fb_.Add("->RU1");
    e_.Sleep(250);
  }
  e_.SetStartTime(e_.Now());
  TGpibExchange result;
  if (WaitForGpibResult(e_, link, device_.IDString, 5, QString(), 250, result)) {
    bool ok = ReadGpibResult(e_, link, result);
    const QString& answer = result.Answer;
    double v1 = 0, v2 = 0;
    if (solartron) {
      const QStringList fields = SplitCommaText(answer);
      bool a = false, b = false;
      // With fewer than two fields a and b stay false and the reading fails. "0.5,0.002" gives v1
      // = 0.5 and v2 = 0.002, "0.5" alone gives a kNaN point; further fields are ignored.
      if (fields.size() >= 2) {
        v1 = fields[0].toDouble(&a);
        v2 = fields[1].toDouble(&b);
      }
      ok = ok && a && b;
    }
    if (ok) {
      n_.AddData(e_.Now(), v1, v2, kNaN);
    } else {
      fb_.Add("");
      fb_.Add("Reading potentiostat values with  " + device_.IDString + " on node " + n_.Name() +
              " failed with exception.");
      fb_.Add("Result      : " + answer);
      fb_.Add("Read status : " + result.Status);
      n_.AddData(e_.Now(), kNaN, kNaN, kNaN);
    }
  } else {
    n_.AddData(e_.Now(), kNaN, kNaN, kNaN);
    fb_.Add("Timeout or other failure.");
  }
  e_.FlushFeedback();
}

// Sends the evaluated text of an action over a link of its own and stores the action's values,
// whether or not anything was sent.
void TPath::SendAutoGPIB() {
  auto link = MakeLink(2000);
  if (IsGPIB() && portOk_) {
    link->SetEOIonSend(true);
    // The new link needs the address set again. targeted_ is shared with Run, so a failure here
    // holds back the node's after text as well.
    targeted_ = link->SetAddress(std::uint32_t(device_.Address)).Status.isEmpty();
  }
  const QString& code = n_.AGGPIBCode;
  // The unevaluated code shows which values the text uses: with only $AG1 in it, a missing
  // AG1Value holds the action back, while a missing AG2Value does not matter.
  const bool held = (code.contains("$AG1") && IsMissingActionValue(n_.AG1Value)) ||
                    (code.contains("$AG2") && IsMissingActionValue(n_.AG2Value)) ||
                    (code.contains("$AG3") && IsMissingActionValue(n_.AG3Value));
  if (held) {
    fb_.Add("GPIB action held back: a value it uses is missing");
    LogEngine().Send("GPIB action held back: a value it uses is missing");
  } else {
    ParseAndSendGPIB(n_.AGGPIBEvaluated, *link);
  }
  n_.AddData(n_.GetAGTime(), n_.AG1Value, n_.AG2Value, n_.AG3Value);
}

// One link serves the whole pass and is released before the closing lines. Each return ends the
// log entry "Measure", which an added way out must do too.
void TPath::Run() {
  auto link = MakeLink(3000);
  fb_.Add(" GPIB node, serial port component created (even for LAN/ZAPInodes)");
  fb_.Add(" **Serial port component created : " + device_.Port);
  fb_.Add(" **Serial port component address : " + QString::number(device_.Address));
  const QString unmeasurable = Unmeasurable();
  if (!unmeasurable.isEmpty()) {
    NotMeasured(unmeasurable);
    LogEngine().ExitMethod("Measure");
    return;
  }
  portOk_ = PortUsable();

  if (n_.Connection == u"Manual") {
    // Measuring without the switching the user was to make would read the wrong cell.
    if (!e_.ManualSwitchingPause(n_, TSwitchPhase::Before)) {
      NotMeasured("the manual switching pause did not take place");
      LogEngine().ExitMethod("Measure");
      return;
    }
  } else if (n_.Connection == u"Switch") {
    if (portOk_ && IsGPIB()) Target(*link, switch_.Address, switch_.EOS);
    ParseAndSendGPIB(n_.SwitchGPIBBeforePoint, *link);
  } else {
    e_.Sleep(1);
    LogCommon().Send("**1st switching stage PRE: No switching");
  }

  fb_.Add(" **Handling GPIB before");
  LogEngine().Send(ClockText(e_.Now(), true) + " **GPIB before");
  // Without the instrument's address confirmed, its texts and its reading would reach whatever device the
  // controller talks to: the node is left out (the switching stages still run).
  bool addressed = true;
  if (IsGPIB() && portOk_) {
    // Moves the controller from the switching device, if there was one, to the instrument before
    // its text goes out.
    Target(*link, device_.Address, device_.EOS);
    addressed = targeted_;
    if (addressed) ParseAndSendGPIB(n_.GPIBBeforePoint, *link);
  } else if (IsLAN()) {
    ParseAndSendGPIB(n_.GPIBBeforePoint, *link, Reads());
  }
  fb_.Add(" **Handling GPIB after");
  LogEngine().Send(ClockText(e_.Now(), true) + " **GPIB after");

  if (!addressed) {
    LeftOut("not read: the controller did not confirm GPIB address " + QString::number(device_.Address));
  } else {
    if (n_.NodeType == u"AU" && n_.AUType == u"GPIB") SendAutoGPIB();
    // Has to come before the P1 branch, because P1 is also a reading type and would otherwise poll
    // through the unusable port.
    if (!portOk_ && Reads()) {
      Failed("", "No device is mapped to " + device_.Port);
    } else if (n_.NodeType == u"P1") {
      MeasureP1(*link);
    } else if (n_.NodeType == u"IC" || n_.NodeType == u"IS") {
      // A sweep stopped by its node's deactivation leaves the node at once; one stopped by the close
      // request still sends the texts that end the reading.
      if (!MeasureImpedance(e_, n_, device_, *link, env_) && !e_.CloseRequested()) {
        link.reset();
        LogEngine().ExitMethod("Measure");
        return;
      }
    } else if (Reads()) {
      ReceiveResult(*link);
    }

    fb_.Add("");
    fb_.Add("**GPIB after");
    // Also when the program closes: these texts switch sources off.
    ParseAndSendGPIB(n_.GPIBAfterPoint, *link, false, TOnClose::SendLines);
    fb_.Add("");
  }

  if (n_.Connection == u"Manual") {
    e_.ManualSwitchingPause(n_, TSwitchPhase::After);
  } else if (n_.Connection == u"Switch") {
    fb_.Add("**1st switching stage: External switching");
    // The instrument was addressed last, so the controller has to be moved back to the switching
    // device before its text.
    if (portOk_ && IsGPIB()) Target(*link, switch_.Address, switch_.EOS);
    fb_.Add("**Serial port component address : " + QString::number(link->Address()));
    ParseAndSendGPIB(n_.SwitchGPIBAfterPoint, *link, false, TOnClose::SendLines);
  } else {
    fb_.Add("**1st switching stage POST: No switching");
  }
  link.reset();
  fb_.Add("Measuring loop ended");
  fb_.Add("");
  LogEngine().ExitMethod("Measure");
}

}  // namespace

void MeasureInstrumentPath(TMeasuringEngine& engine, TMeasurementNode& copy,
                           const TProcessEnvironment& environment) {
  TPath(engine, copy, environment).Run();
}

void RegisterInstrumentPath(TMeasureRoutines& routines, const TProcessEnvironment& environment) {
  // The environment is captured by value, so the routine keeps its own copy and does not depend on
  // the caller's object.
  routines.Register(TMeasureKind::InstrumentPath, [environment](TMeasuringEngine& engine, TMeasurementNode& copy) {
    MeasureInstrumentPath(engine, copy, environment);
  });
}

}  // namespace tyrne
