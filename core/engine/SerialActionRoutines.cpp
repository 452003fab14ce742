#include "core/engine/SerialActionRoutines.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>

#include "base/Common.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/serial/ComPort.h"
#include "instruments/serial/SerialPort3.h"
#include "instruments/serial/SerialText.h"

namespace tyrne {
namespace {

void Configure8N1(TComPort& port, const QString& name) {
  port.SetPort(name);
  port.SetBaudRate(9600);
  port.SetParity(0);
  port.SetStopBits(0);
  port.SetDataBits(8);
}

constexpr std::int64_t kOxygenPauseMs = 100;
constexpr int kOxygenMorePauses = 20;

// What waits after the query's pause. An answer that has begun but not reached its line end is still
// coming from a slow analyser: what arrives within one more pause of the last piece belongs to it. A
// close request meanwhile leaves no answer rather than its first digits.
QByteArray ReadOxygenAnswer(TMeasuringEngine& engine, TComPort& port) {
  QByteArray answer = port.ReadAvailable();
  for (int i = 0; i < kOxygenMorePauses && !answer.isEmpty() && !EndsLine(answer); ++i) {
    if (!engine.Sleep(kOxygenPauseMs)) return QByteArray();
    const QByteArray more = port.ReadAvailable();
    if (more.isEmpty()) break;
    answer += more;
  }
  return answer;
}

}  // namespace

TBroadcastLine ParseBroadcastLine(const QString& line) {
  static const QRegularExpression blanks("[ \t]+");
  TBroadcastLine result;
  for (const QString& field : line.split(blanks, Qt::SkipEmptyParts)) {
    int value = 0;
    if (!TryStrToInt(field, value) || value < 0) break;
    if (value > 255) {
      result.Refused = "byte value " + field + " is above 255";
      result.Bytes.clear();
      return result;
    }
    result.Bytes.append(char(value));
  }
  return result;
}

void TSerialActionRoutines::MeasureOX(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  TimeStamp_TStringList& fb = engine.Feedback();
  const TDevice device = copy.InstrumentData();
  TComPort port;
  env_.Attach(port, engine);
  Configure8N1(port, device.Port);
  port.SetCtsFlowControl(true);
  if (!port.Open()) {
    fb.Add("Oxivan: " + port.LastError());
    copy.AddData(engine.Now(), kNaN, 0, 0);
    return;
  }
  engine.Sleep(100);
  fb.Add("Oxivan: " + device.Port);
  port.ClearInput();  // a late answer to an earlier query is no answer to this one
  if (!port.Write(" OXY\r")) fb.Add("Oxivan: " + port.LastError());
  engine.Sleep(kOxygenPauseMs);
  const QString answer = FromAnsi(TrimLowChars(ReadOxygenAnswer(engine, port)));
  engine.Sleep(kOxygenPauseMs);
  bool cts = false;
  fb.Add(port.GetCTS(cts) && cts ? "CTS ON" : "CTS OFF");
  port.Close();

  fb.Add("Oxivan Original : " + answer);
  QString changed = answer;
  changed.replace('.', ',');
  fb.Add("Oxivan Changed  : " + changed);
  // The analyser's separator is not the program's: either is read.
  double value = 0;
  if (TryStrToFloatEitherSeparator(answer, value)) {
    fb.Add("Oxivan conversion OK");
  } else {
    fb.Add("Oxivan conversion failed");
    value = kNaN;
  }
  copy.AddData(engine.Now(), value, 0, 0);
  fb.Add("Oxivan Number   : " + FloatToStr(value));
}

void TSerialActionRoutines::BroadcastAUCOM(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  TimeStamp_TStringList& fb = engine.Feedback();
  if (copy.AUCOM.isEmpty()) {
    fb.Add("AUCOM broadcast not performed, port not defined");
    return;
  }
  static const QRegularExpression lineEnd("\r\n|\r|\n");
  bool binary = false;
  for (const QString& text : copy.AUCOMBinary.split(lineEnd)) {
    const TBroadcastLine line = ParseBroadcastLine(text);
    if (!line.Refused.isEmpty()) {
      const QString message = "AUCOM line not sent, " + line.Refused + ": " + text;
      fb.Add(message);
      LogEngine().Send(message);
      binary = true;  // the line was meant as bytes: no value goes out in its place
      continue;
    }
    if (line.Bytes.isEmpty()) continue;
    binary = true;
    TSerialPort3 port;
    env_.Attach(port, engine);
    port.SetPort(copy.AUCOM);
    port.SetDebug(true);
    port.SetBaudRate(115200);
    port.SetStopBits(2);
    port.SetParity(0);
    port.SetWindowsReadLoopTimeoutMS(5);
    port.SetReadoutTimeoutMS(50);
    const TSerialResponse3 r = port.SendData(line.Bytes.constData(), std::uint32_t(line.Bytes.size()), true);
    // No answer is the usual end of a broadcast; a port that could not be had is worth a line.
    if (!r.Status.isEmpty() && r.Status != kStatusTimeout) fb.Add("AUCOM line not sent: " + r.Status);
    engine.Sleep(100);
  }
  if (!binary) BroadcastValue(engine, copy);
}

void TSerialActionRoutines::BroadcastValue(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  TimeStamp_TStringList& fb = engine.Feedback();
  if (IsMissingActionValue(copy.AUCOMValue)) {
    const QString line = "AUCOM broadcast not performed, the value is missing";
    fb.Add(line);
    LogEngine().Send(line);
    copy.AddData(engine.Now(), kNaN, kNaN, kNaN);
    return;
  }
  TComPort port;
  env_.Attach(port, engine);
  Configure8N1(port, copy.AUCOM);
  if (!port.Open()) {
    fb.Add("AUCOM broadcast not performed, port could not be opened");
    copy.AddData(engine.Now(), kNaN, kNaN, kNaN);
    return;
  }
  const QString text = FormatFloatKeepSeparator(copy.AUCOMNumberFormat, copy.AUCOMValue);
  const bool written = port.Write(ToAnsi(text + "\r"));
  port.Close();
  if (!written) {
    fb.Add("AUCOM broadcast not performed, " + port.LastError());
    copy.AddData(engine.Now(), kNaN, kNaN, kNaN);
    return;
  }
  fb.Add("AUCOM broadcast: " + text);
  copy.AddData(engine.Now(), copy.AUCOMValue, kNaN, kNaN);
}

}  // namespace tyrne
