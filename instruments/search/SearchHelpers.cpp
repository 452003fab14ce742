/*
 * Carries out the serial and GPIB steps of the instrument search and hands instrument set-up on to
 * hooks or to the set-up routines. A typical routine makes a local port, attaches the shared
 * environment and a COM name, sets a time-out and then exchanges text commands with a Prologix
 * converter, which passes them on to the GPIB bus. Results go into the caller's sets, texts and
 * line sink. The abort flag is looked at between ports, addresses and rounds, so a cancelled scan
 * leaves what it had found so far.
 */
#include "instruments/search/SearchHelpers.h"

#include <memory>

#include "base/Clock.h"
#include "base/Logging.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/Notifier.h"
#include "instruments/setup/InstrumentSetup.h"
#include "instruments/serial/SerialPort.h"
#include "platform/serial/PosixSerialDevice.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kScanTimeoutMs = 2000;
constexpr std::uint32_t kCheckTimeoutMs = 4000;
constexpr std::uint32_t kSetupTimeoutMs = 100;
constexpr std::uint32_t kIdentityTimeoutMs = 3000;
// Highest "++eos" value IdentifyGPIBDevice tries; counted from 0 this makes up to four rounds.
constexpr int kLastEOS = 3;

// Looks at the text only, not at Status, so a silent port simply counts as no converter.
bool ContainsPrologix(const TSerialResponse& r) {
  return r.ResponseText().contains(QLatin1String("Prologix"), Qt::CaseInsensitive);
}

QString Num(std::int64_t n) { return QString::number(n); }

}  // namespace

TSearchHelpers::TSearchHelpers(const TSearchEnvironment& environment) : env_(environment) {}
TSearchHelpers::~TSearchHelpers() = default;

// Without an abort flag in the environment the work cannot be cancelled.
bool TSearchHelpers::Cancelled() const { return env_.Serial.Abort && env_.Serial.Abort->load(); }

void TSearchHelpers::Pause(std::int64_t ms) const {
  InterruptibleSleep(env_.Serial.Clock ? *env_.Serial.Clock : SystemClock(), ms, env_.Serial.Abort);
}

void TSearchHelpers::CommonLog(const QString& line) const {
  if (env_.CommonLog)
    env_.CommonLog(line);
  else
    LogCommon().Send(line);
}

void TSearchHelpers::Notify(const QString& text) const {
  if (env_.Notifier) env_.Notifier->Notify(text);
}

void TSearchHelpers::StepDone() const {
  if (env_.Progress) env_.Progress();
}

// Must run before the first exchange on a port, so that the link shares the abort flag Cancelled
// reads. ScanForPrologix calls it again for each port to move one link along.
void TSearchHelpers::Attach(TSerialLink& link, const QString& port) const {
  link.SetEnvironment(env_.Serial);
  link.SetPort(port);
}

void TSearchHelpers::ListExistingComPorts(TPortSet& aPorts) {
  TSerialPortMap& map = env_.PortMap ? *env_.PortMap : SerialPortMap();
  const TSysfsPortEnumerator kernel;
  QStringList problems;
  // The namespace prefix is needed: inside the class the plain name finds this member, which hides
  // the free function.
  aPorts = tyrne::ListExistingComPorts(map, env_.Enumerator ? *env_.Enumerator : kernel, &problems);
  for (const QString& problem : problems) CommonLog(problem);
}

// Uses the bare device rather than a TSerialPort, so nothing is written to whatever is connected.
// A factory that returns no device counts as a port that cannot be opened.
bool TSearchHelpers::CanOpenPort(const QString& aPortName) {
  std::unique_ptr<ISerialDevice> device =
      env_.Serial.DeviceFactory ? env_.Serial.DeviceFactory() : MakePosixSerialDevice();
  if (!device || !device->Open(aPortName)) return false;
  device->Close();
  return true;
}

void TSearchHelpers::ScanForPrologix(const TPortSet& aPorts, ILineSink& aMemo, TPortSet& aFound) {
  TSerialPort port;
  aFound.reset();
  // An int counter, because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int n = 0; n < 256 && !Cancelled(); ++n) {
    if (!aPorts.test(std::size_t(n))) continue;
    const QString name = PortNumberToString(std::uint8_t(n));
    aMemo.AddLine(QString());
    aMemo.AddLine("  Scanning serial port " + name + " for Prologix USB-GPIB converter");
    Attach(port, name);
    port.SetReadoutTimeoutMS(kScanTimeoutMs);
    // The converter answers commands that begin with "++" itself, so this works with no instrument
    // on the bus.
    const TSerialResponse r = port.Send2("++ver\r", true);
    if (ContainsPrologix(r)) {
      aFound.set(std::size_t(n));
      aMemo.AddLine("    Found Prologix USB-GPIB converter on port: " + name);
      aMemo.AddLine("      Version: " + r.ResponseText().trimmed());
    } else {
      aMemo.AddLine("    No Prologix on this port");
      aMemo.AddLine("      Port status: " + r.Status);
      aMemo.AddLine("      Port response: " + r.ResponseText());
    }
    StepDone();
  }
}

bool TSearchHelpers::IsPrologixPort(const QString& aPortName) {
  TSerialPort port;
  Attach(port, aPortName);
  port.SetDebug(true);
  port.SetReadoutTimeoutMS(kCheckTimeoutMs);
  // Puts the converter in controller mode. No answer is asked for, and the pause gives it time
  // before the version query.
  port.Send2("++mode 1\r", false);
  Pause(100);
  const TSerialResponse r = port.Send2("++ver\r", true);
  CommonLog(r.ResponseText());
  return ContainsPrologix(r);
}

void TSearchHelpers::ScanGPIBAddresses(std::uint8_t aPort, std::uint8_t aFirst, std::uint8_t aLast, ILineSink& aMemo,
                                       TPortSet& aFound) {
  const QString name = PortNumberToString(aPort);
  TSerialPort port;
  Attach(port, name);
  port.SetReadoutTimeoutMS(kScanTimeoutMs);
  // Done once for the port, ahead of the polls, which name their address themselves.
  port.SetupPrologix();
  aFound.reset();
  aMemo.AddLine(QString());
  aMemo.AddLine("Scanning port " + name + " for GPIB devices, addresses " + Num(aFirst) + ".." + Num(aLast));
  // An int counter, so that a last address of 255 still ends the loop.
  for (int a = aFirst; a <= aLast && !Cancelled(); ++a) {
    const QString answer = port.Send2("++spoll " + Num(a) + "\r", true).ResponseText().trimmed();
    QString line;
    // Any text at all marks the address as found; the polled status value is only logged.
    if (!answer.isEmpty()) {
      aFound.set(std::size_t(a));
      line = "  Serial poll " + Num(a) + " responds: " + answer;
    } else {
      // The ending matters: the test below recognises a silent line by its last word "respond".
      // The next line then replaces it, whether silent or not. With 1 and 2 silent, 3 answering
      // and 4 silent, the log keeps only the lines for 3 and 4.
      line = "  Serial poll " + Num(a) + " does not respond";
    }
    // A run of silent addresses shares one line.
    if (aMemo.LastLine().endsWith(QLatin1String("respond")))
      aMemo.ReplaceLastLine(line);
    else
      aMemo.AddLine(line);
    StepDone();
  }
}

// Tries the line-ending settings in turn until the instrument identifies itself, and records the
// one that worked as "EOS:" in the device text. When all rounds fail, the text is that of the last
// one, EOS:3. If the abort flag is set before the first round, aDeviceText stays as the caller
// passed it.
void TSearchHelpers::IdentifyGPIBDevice(const QString& aPortName, std::int32_t aAddress, ILineSink& aMemo,
                                        QString& aDeviceText) {
  const QString problem = GpibAddressProblem(aAddress);
  if (!problem.isEmpty()) {
    aDeviceText = "No-response Device " + aPortName + " ADDR:" + Num(aAddress) + " GPIB";
    aMemo.AddLine("  " + aDeviceText + ": nothing sent, " + problem);
    return;
  }
  TSerialPort port;
  Attach(port, aPortName);
  // These settings normally produce no answer, so each waits out its time-out: about 0.4 s for the
  // four at 100 ms, against 8 s at the scan time-out. The longer time is set again below, before
  // real answers are expected.
  port.SetReadoutTimeoutMS(kSetupTimeoutMs);
  for (const QString& setting : {QString("++eoi 1"), QString("++eot_enable 0"), QString("++auto 0"),
                                 "++addr " + Num(aAddress)})
    port.Send2(setting + "\r", true);
  port.SetReadoutTimeoutMS(kScanTimeoutMs);
  const QString where = " " + aPortName + " ADDR:" + Num(aAddress) + " EOS:";
  for (int e = 0; e <= kLastEOS && !Cancelled(); ++e) {
    // Clears the instrument's status, so that an error left from earlier does not show in the
    // serial poll of this round.
    port.Send2("*CLS\r", false);
    port.Send2("++eos " + Num(e) + "\r", false);
    port.Send2("*IDN?\r", false);
    Pause(100);
    // With "++auto 0" the converter does not read by itself after a query; the answer has to be
    // fetched, up to the EOI signal.
    const QString identity = port.Send2("++read eoi\r", true).ResponseText();
    const QString status = port.Send2("++spoll\r", true).ResponseText();
    // An answer alone is not enough: the serial poll must also give 0. Otherwise the round is
    // logged and the next setting tried.
    if (!identity.isEmpty() && status.trimmed() == QLatin1String("0")) {
      const QString answer = identity.trimmed();
      aDeviceText = RoleFromIDN(answer) + where + Num(e) + " GPIB IDN?:" + answer;
      aMemo.AddLine("  " + aDeviceText);
      return;
    }
    aDeviceText = "No-response Device" + where + Num(e) + " GPIB";
    aMemo.AddLine("  " + aDeviceText);
    aMemo.AddLine("  *IDN?: " + identity);
    aMemo.AddLine("  ++spoll:" + status);
  }
}

void TSearchHelpers::QueryGPIBIdentity(const QString& aPortName, std::int32_t aAddress, std::int32_t aEOS,
                                       QString& aAnswer) {
  // Cleared first, so a refused address leaves an empty answer rather than an old one.
  aAnswer.clear();
  const QString problem = GpibAddressProblem(aAddress);
  if (!problem.isEmpty()) {
    CommonLog("*IDN? to:" + Num(aAddress) + " not sent: " + problem);
    return;
  }
  TSerialPort port;
  Attach(port, aPortName);
  port.SetReadoutTimeoutMS(kIdentityTimeoutMs);
  // The line ending has to be set before the query, since the converter adds it to what it sends
  // on.
  port.Send2("++eos " + Num(aEOS) + "\r", false);
  port.Send2("++addr " + Num(aAddress) + "\r", false);
  port.Send2("*IDN?\r", false);
  TSerialResponse r = port.Send2("++read eoi\r", true);
  // Instruments older than the "*IDN?" convention may know only "ID?". An answer of nothing but
  // line ends counts as none. After a cancel the second query is not sent.
  if (r.ResponseText().trimmed().isEmpty() && !Cancelled()) {
    port.Send2("ID?\r", true);
    r = port.Send2("++read eoi\r", true);
  }
  aAnswer = r.ResponseText().trimmed();
  CommonLog("*IDN? to:" + Num(aAddress) + " responds:" + aAnswer);
  // When "ID?" was tried, this status belongs to that second read, although the line names
  // "*IDN?".
  CommonLog("*IDN? to:" + Num(aAddress) + " status  :" + r.Status);
}

void TSearchHelpers::InitializeGPIBInstrument(const QString& aPort, std::int32_t aAddress, std::int32_t aEOS,
                                              const QString& aID) {
  if (env_.InitializeGPIBInstrument)
    env_.InitializeGPIBInstrument(aPort, aAddress, aEOS, aID);
  else
    tyrne::InitializeGPIBInstrument(aPort, aAddress, aEOS, aID, env_.Serial);
}

namespace {

// The LAN links of the set-up and the check share the serial links' abort flag and trace sink.
TLanEnvironment LanEnvironmentOf(const TSearchEnvironment& env) {
  // Only these two fields are carried over; the rest of the LAN environment keeps its defaults.
  TLanEnvironment lan;
  lan.Abort = env.Serial.Abort;
  lan.LogSink = env.Serial.LogSink;
  return lan;
}

}  // namespace

void TSearchHelpers::InitializeLANInstrument(const TDevice& aDevice) {
  if (env_.InitializeLANInstrument)
    env_.InitializeLANInstrument(aDevice);
  else
    tyrne::InitializeLANInstrument(aDevice, LanEnvironmentOf(env_));
}

bool TSearchHelpers::ValidateLANDevice(const TDevice& aDevice, QString& aLog) {
  // A hook's result is returned as it is; the message box below belongs to the built-in check
  // alone.
  if (env_.ValidateLANDevice) return env_.ValidateLANDevice(aDevice, aLog);
  const bool connected = tyrne::ValidateLANDevice(aDevice, aLog, LanEnvironmentOf(env_));
  if (!connected && env_.Notifier) env_.Notifier->Notify(QStringLiteral("Cannot connect. Bad IP or port?"));
  return connected;
}

}  // namespace tyrne
