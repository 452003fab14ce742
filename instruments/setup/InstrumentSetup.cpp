/*
 * Puts GPIB instruments behind a Prologix controller, and instruments on the LAN, into a starting
 * state, and checks whether a LAN device can be reached. The GPIB path validates address and port,
 * drains the link, prepares the controller and then plays the steps that the set-up table lists
 * for the identifier. TGPIBSetup carries the link, the logging and the abort test through that
 * sequence. Both LAN functions share PrepareClient, which must accept the port before a connection
 * is tried.
 */
#include "instruments/setup/InstrumentSetup.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/Device.h"
#include "instruments/serial/PrologixCommands.h"
#include "instruments/serial/SerialPort.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

// One step of an instrument's set-up: a command line (sent with CR, without waiting unless Wait) or,
// with no command, a pause.
struct TSetupStep {
  const char* Command = nullptr;
  std::uint32_t PauseMs = 0;
  bool Wait = false;
};

// The three helpers keep the table readable: a command sent without waiting, a command whose
// answer is awaited, and a pause in milliseconds. Only the pause leaves Command null, which is how
// the run loop recognises it.
TSetupStep C(const char* command) { return {command, 0, false}; }
TSetupStep W(const char* command) { return {command, 0, true}; }
TSetupStep P(std::uint32_t ms) { return {nullptr, ms, false}; }

struct TSetupEntry {
  // Identifiers that share one list of steps, such as "K6500" and "K2000".
  std::vector<const char*> Ids;
  std::vector<TSetupStep> Steps;
};

// The table is built on the first call and lives until the program ends, so the pointers StepsOf
// returns into it stay valid.
const std::vector<TSetupEntry>& SetupTable() {
  static const std::vector<TSetupEntry> table = {
      {{"B2901BL(SMU)"},
       {C("*RST"), P(2000), C(":SYST:BEEP:STAT OFF"), C(":DISP:ENAB ON"), C(":SOUR:VOLT:RANG:AUTO ON"),
        C(":SOUR:CURR:RANG:AUTO ON")}},
      {{"HP4339B"},
       {C("*RST"), P(2000), C("INIT:CONT OFF"), C("ABOR"), C("TRIG:SOUR BUS"), C("ARM:DEL 2 S"), C("FORM ASC"),
        C("STAT:OPER:ENAB 16"), C("*SRE 128"), C(":SOUR:VOLT:LEV 6"), C(":SYST:BEEP "), C(":SYST:BEEP:STAT OFF")}},
      {{"K6514(Electrometer)"}, {C("*RST")}},
      {{"KSB2985B(Electrometer)"}, {C("*RST")}},
      {{"K6430(MeasureOnly)"}, {C("*RST"), C(":SYST:BEEP:STAT OFF")}},
      {{"K6500", "K2000"}, {C("*CLS")}},
      {{"Hioki_3522-50"},
       {C("*RST"), C(":PAR1 G;:PAR2 B;:PAR3 RS;:PAR4 X"), C(":MEAS:ITEM 0,18"), C(":HEAD OFF"), C(":RANG:AUTO ON"),
        C(":TRIG EXT")}},
      {{"Solartron1260"},
       {C("BK"), P(1000), C("RM"), C("*CLS"), P(500), C("TT 2"), P(1000), C("BP 0"), C("*ESE254"), C("*SRE18"),
        C("SO 1,3"), C("CZ 0"), C("OP 2,1")}},
      {{"Solartron1287"},
       {C("BK4"), C("CE"), C("EB1"), C("SV0"), C("OT3"), C("RS0"), C("SE0"), C("GP2"), C("IC0"), C("RP0"), C("PC0"),
        C("PV0"), C("PX3"), C("PY5"), C("BY1")}},
      {{"NovocontrolAlphaAT"}, {C("MBK"), C("MODE=IMP"), C("FRS=4")}},
      {{"34970A"}, {C("*RST"), C("*SRE 16"), C("TRIG:SOUR IMM ")}},
      {{"34420A"}, {C("*RST"), C("*SRE 16"), C("TRIG:SOUR IMM ")}},
      {{"34401A"}, {C("*RST"), C("*CLS"), C("*SRE 0"), C("TRIG:SOUR IMM ")}},
      {{"HP4192A"}, {W("++read eoi"), C("FFR"), C("T3"), C("A2"), C("F1"), C("D1")}},
      {{"PowersupplyE3642A"}, {W("SYST:REM"), C("*RST;*CLS")}},
      {{"K2000-20-5"}, {C("*RST"), C(":VOLT:PROT:STAT 0"), C(":SOUR:CURR:LEVEL 0"), C(":SOUR:VOLT:LEVEL 20")}},
      {{"K2000-30-5"}, {C("*RST"), C(":VOLT:PROT:STAT 0"), C(":SOUR:CURR:LEVEL 0"), C(":SOUR:VOLT:LEVEL 30")}},
      {{"K2401", "K2440"}, {C("*RST"), P(500), C(":SYST:BEEP:STAT OFF")}},
  };
  return table;
}

// Whole identifiers are compared, case included, so "K2000-20-5" does not pick up the steps of
// "K2000". An unknown identifier gives nullptr.
const std::vector<TSetupStep>* StepsOf(const QString& id) {
  for (const TSetupEntry& entry : SetupTable())
    for (const char* known : entry.Ids)
      if (id == QLatin1String(known)) return &entry.Steps;
  return nullptr;
}

// The link of one set-up, its trace on, and what it reports.
class TGPIBSetup {
 public:
  TGPIBSetup(const QString& port, const QString& id, const TSerialEnvironment& environment)
      : id_(id), env_(environment) {
    link_.SetEnvironment(environment);
    link_.SetPort(port);
    link_.SetDebug(true);
  }

  // An environment without an abort flag counts as never aborted.
  bool Aborted() const { return env_.Abort && env_.Abort->load(); }
  void Send(const QByteArray& message, bool wait) { Report(message, link_.Send2(message, wait)); }
  void Report(const QByteArray& message, const TSerialResponse& r) {
    // A time-out is not logged, because the set-up also waits where no answer need come, as in the
    // first drain and after "++addr".
    if (r.Ok() || r.Status == QLatin1String(kStatusTimeout)) return;
    Log("Set-up of " + id_ + " on " + link_.Port() + ": '" + QString::fromLatin1(message).trimmed() + "' " +
        r.Status);
  }
  // Sleeps on the environment's clock, or on the system clock when none is given. The caller takes
  // false as the order to stop.
  bool Pause(std::uint32_t ms) {
    IClock& clock = env_.Clock ? *env_.Clock : SystemClock();
    return InterruptibleSleep(clock, ms, env_.Abort);
  }
  void Log(const QString& line) const {
    if (env_.LogSink)
      env_.LogSink(line);
    else
      CommonLog(line);
  }
  TSerialPort& Link() { return link_; }

 private:
  QString id_;
  // Held by reference, so the environment must outlive this object. The parameter of
  // InitializeGPIBInstrument does, even when it is the default argument, which lives until the
  // call has ended.
  const TSerialEnvironment& env_;
  TSerialPort link_;
};

// A client for the device with the set-up time-outs; false, with a log line, when its port is no number.
bool PrepareClient(TLanClient& client, const TDevice& device) {
  client.Host = device.IPAddress;
  client.ConnectTimeoutMs = 1000;
  client.ReadTimeoutMs = 1000;
  if (ParseLanPort(device.Port, client.Port)) return true;
  client.Log("Faulty LAN port '" + device.Port + "' of " + device.IDString + " @ " + device.IPAddress +
             ": not a port number, nothing sent");
  return false;
}

}  // namespace

void InitializeGPIBInstrument(const QString& aPort, std::int32_t aAddress, std::int32_t aEOS, const QString& aID,
                              const TSerialEnvironment& environment) {
  TGPIBSetup setup(aPort, aID, environment);
  // An empty text means the address is usable. The check comes before the first exchange, so a bad
  // address sends nothing.
  const QString problem = GpibAddressProblem(aAddress);
  if (!problem.isEmpty()) {
    setup.Log("Set-up of " + aID + " on " + aPort + " not run: " + problem);
    return;
  }
  // A name the port map does not know is said so, not reported as a port in use by every step.
  if (!environment.DeviceFactory) {
    // An environment with its own device factory skips this check, so its port names need not be
    // in the port map.
    const QString unmapped = UnmappedPortText(aPort);
    if (!unmapped.isEmpty()) {
      setup.Log("Set-up of " + aID + " on " + aPort + " not run: " + unmapped);
      return;
    }
  }
  TSerialPort& link = setup.Link();
  // Whatever the controller still holds is drained first.
  link.SetReadoutTimeoutMS(200);
  // The empty message writes nothing and only reads, so the short time-out limits what this step
  // costs when nothing is waiting.
  setup.Send(QByteArray(), true);
  if (setup.Aborted()) return;

  // This time-out holds for the rest of the set-up: the "++addr" wait and any awaited step that
  // gets no answer take two seconds each.
  link.SetReadoutTimeoutMS(2000);
  // The controller commands come back as one record, so at most one failure is logged for them,
  // under this label instead of a command text.
  setup.Report("++ (controller set-up)", link.SetupPrologix());
  if (setup.Aborted()) return;
  // The controller does not answer "++addr n": this waits the whole time-out.
  setup.Send("++addr " + QByteArray::number(aAddress) + '\r', true);
  if (setup.Aborted()) return;
  // An aEOS of 0 is still sent; only negative values leave the controller's setting alone.
  if (aEOS < 0)
    setup.Log("No EOS for " + aID + " at address " + QString::number(aAddress) +
              ": the controller keeps its end-of-string setting");
  else
    setup.Send(PrologixEos(aEOS) + '\r', false);

  const std::vector<TSetupStep>* steps = StepsOf(aID);
  // For an identifier without a table entry the set-up ends here, with the controller prepared.
  if (!steps) return;
  for (const TSetupStep& step : *steps) {
    if (setup.Aborted()) return;
    if (!step.Command) {
      // A pause that reports false ends the set-up at once: for "B2901BL(SMU)" the four commands
      // after the 2000 ms reset pause would then not be sent.
      if (!setup.Pause(step.PauseMs)) return;
      continue;
    }
    // The table holds bare commands; the closing CR is added here.
    setup.Send(QByteArray(step.Command) + '\r', step.Wait);
  }
}

void InitializeLANInstrument(const TDevice& aDevice, const TLanEnvironment& environment) {
  TLanClient client(environment);
  if (!PrepareClient(client, aDevice)) return;
  if (!client.Connect()) {
    client.Log("LAN set-up of " + aDevice.IDString + ": failed to connect to " + client.Target() + ": " +
               client.LastError());
    return;
  }
  // Any other identifier is connected and disconnected without a line being sent.
  const bool dmm = aDevice.IDString == u"DMM6500";
  const bool supply = aDevice.IDString == u"2260B";
  if (dmm || supply) {
    for (const char* line : {":SYSTem:BEEPer 500, 0.1", ":SYSTem:BEEPer 600, 0.1", ":SYSTem:BEEPer 800, 0.1"})
      client.WriteLine(line);
  }
  if (supply) {
    client.WriteLine(":SYSTem:COFigure:BEEPer OFF");
    client.WriteLine("SYSTem:KLOCk OFF");
  }
  client.Disconnect();
}

bool ValidateLANDevice(const TDevice& aDevice, QString& aLog, const TLanEnvironment& environment, IHost* host) {
  TLanClient client(environment);
  const bool portOk = PrepareClient(client, aDevice);
  // The short circuit keeps Connect from running with a port that did not parse.
  const bool connected = portOk && client.Connect();
  if (!connected) {
    // This assignment replaces whatever text the caller passed in, while on success the lines are
    // added to it.
    aLog = "Exception\r\n";
    if (!portOk) aLog += "    Faulty LAN port '" + aDevice.Port + "'\r\n";
    if (host) host->ShowMessage("Cannot connect. Bad IP or port?");
  }
  aLog += QString(connected ? "    Connected to " : "    Could not connect to ") + aDevice.IDString + " @ " +
          aDevice.IPAddress + ":" + aDevice.Port + "\r\n";
  // Without a connection nothing is asked: the caller learns it from the result.
  if (!connected) return false;
  // Other devices are judged by the connection alone.
  if (aDevice.IDString == u"DMM6500" || aDevice.IDString == u"2260B") {
    client.WriteLine("*IDN?");
    aLog += "    IDN?: " + client.ReadLine();
  }
  // Upper-casing makes "mf-dev1234" match as well; such a device is sent an empty text and no
  // answer is read.
  if (aDevice.IDString.toUpper().contains("MF-DEV")) client.WriteLine(QString());
  client.Disconnect();
  // The result reports the connection only: an empty reply to "*IDN?" does not turn it into false.
  return true;
}

}  // namespace tyrne
