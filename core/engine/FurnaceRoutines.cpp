#include "core/engine/FurnaceRoutines.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

#include "base/FormatPattern.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/ModbusRegisters.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kMeasureReadoutMs = 500;
constexpr std::uint32_t kActionReadoutMs = 2000;
constexpr double kPVLimit = 4000;

// The program's lines as a string list holds them: CR, LF or CR LF end a line; a last line end adds none.
QStringList ProgramLines(const QString& program) {
  static const QRegularExpression lineEnd("\r\n|\r|\n");
  QStringList lines = program.split(lineEnd);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A set point or ramp rate sent to the controller: not negative, and one that a register of 16 bits
// means alike whether the controller reads it signed or not (40000 would be -25536 to a signed one).
constexpr int kLargestSentValue = 32767;
bool SendableValue(std::int64_t value) { return value >= 0 && value <= kLargestSentValue; }

// A number of a segment line: a whole number of at least 0 (the minutes), and for the set point and ramp
// rate a value to send.
bool ReadSegmentNumber(const QString& text, int& value, bool sent) {
  return TryStrToInt(text, value) && value >= 0 && (!sent || SendableValue(value));
}

// True when the word read back is the register form of the value written.
bool SameRegister(int readBack, int value) {
  return readBack >= 0 && value >= -32768 && value <= 65535 && readBack == (value & 0xFFFF);
}

// The first word read back, or -1 when the read failed (no value of a register).
int ReadBack(TModbusPort& port, int address, std::uint32_t parameter) {
  const TSerialResponse r = port.QueryWords(std::uint32_t(address), parameter, 2);
  return r.Status.isEmpty() ? r.ValueOfFirstWord : -1;
}

}  // namespace

TSegmentDecision EvaluateSegmentProgram(const TMeasurementNode& node, double fam) {
  TSegmentDecision d;
  if (node.SegmentProgram.trimmed().isEmpty()) {
    d.Message = "No segment program:" + node.SegmentProgram + "*";
    return d;
  }
  const QStringList lines = ProgramLines(node.SegmentProgram);
  const qint64 next = qint64(node.SegmentLine) + 1;  // a line index from a file may be the largest int
  if (next < 0 || next >= lines.size()) {
    d.Message = "Segment program done, line index: " + QString::number(node.SegmentLine);
    return d;
  }
  static const QRegularExpression blanks("[ \t]+");
  const QStringList fields = lines[next].split(blanks, Qt::SkipEmptyParts);
  int minutes = 0, sp = 0, rr = 0;
  if (fields.size() < 3 || !ReadSegmentNumber(fields[0], minutes, false) || !ReadSegmentNumber(fields[1], sp, true) ||
      !ReadSegmentNumber(fields[2], rr, true)) {
    d.Message = "Segment program parameter fail";
    return d;
  }
  LogEngine().Send("GetFAM: " + FloatToStr(fam));
  LogEngine().Send("TimeMinutes: " + QString::number(minutes));
  if (!(fam > minutes)) {
    d.Message = "Insufficient time has elapsed: " + FormatFloat("0.0", fam) + "/" + QString::number(minutes);
    return d;
  }
  if (sp == node.SegmentSPPrev && rr == node.SegmentRRPrev) {
    d.Message = "Values already sent";
    d.Advance = true;
    return d;
  }
  d.Apply = true;
  d.SetPoint = sp;
  d.RampRate = rr;
  d.Message = "Apply new SP/RR: " + QString::number(sp) + "/" + QString::number(rr);
  return d;
}

void TFurnaceRoutines::MeasureET(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  const TDevice device = copy.InstrumentData();
  // No reading and no segment: a frame to another or to every controller is worse than none.
  if (!RefusedModbusAddress(engine, copy, device, "ET reading").isEmpty()) return;
  const auto address = std::uint32_t(device.Address);
  TModbusPort port;
  env_.Attach(port, engine);
  port.SetDropLateAnswers(true);
  port.SetPort(device.Port);
  port.SetReadoutTimeoutMS(kMeasureReadoutMs);

  const TSerialResponse pv = port.QueryD(address, eurotherm::kProcessValue);
  const TSerialResponse wsp = port.QueryWords(address, eurotherm::kWorkingSetpoint, 1);
  const TSerialResponse op = port.QueryD(address, eurotherm::kWorkingOutput);
  // A failed read is a missing value, never the zero of an empty answer.
  const double wspValue = wsp.Status.isEmpty() ? double(wsp.ValueOfFirstWord) : kNaN;
  const double opValue = op.Status.isEmpty() ? op.rDouble : kNaN;

  CommonLog("");
  CommonLog("Port: " + device.Port + "\r\nAddr: " + QString::number(device.Address));
  CommonLog("Response value  : " + FloatToStr(pv.rDouble));
  CommonLog("Response status : " + pv.Status);
  CommonLog("Mem address 3 : " + FormatFloat("0.00", opValue));

  const TDateTime now = engine.Now();
  if (pv.Status.isEmpty() && pv.rDouble > -kPVLimit && pv.rDouble < kPVLimit) {
    copy.AddData(now, pv.rDouble, wspValue, opValue);
  } else {
    TimeStamp_TStringList& fb = engine.Feedback();
    fb.Add("ET type node failed to retrieve result");
    fb.Add("  Node   : $" + copy.Name() + " " + copy.Caption);
    fb.Add("  Status : " + pv.Status);
    fb.Add("  Time   : " + FormatDateTime("mm.dd hh:mm:ss", now));
  }

  const TSegmentDecision decision = EvaluateSegmentProgram(copy, copy.GetFAM(engine.Clock()));
  if (!decision.Apply) {
    const QString line = "ET type node end with Segment message:" + decision.Message;
    engine.Feedback().Add(line);
    LogEngine().Send(line);
    if (decision.Advance) copy.SegmentLine += 1;
    return;
  }
  ApplySegment(engine, copy, device.Port, device.Address, decision);
}

void TFurnaceRoutines::ApplySegment(TMeasuringEngine& engine, TMeasurementNode& copy, const QString& portName,
                                    int address, const TSegmentDecision& decision) const {
  auto say = [&engine](const QString& line) {
    engine.Feedback().Add(line);
    LogEngine().Send(line);
  };
  say("ET type node has decided to apply new SP/RR:" + QString::number(decision.SetPoint) + "/" +
      QString::number(decision.RampRate));
  TModbusPort port;
  env_.Attach(port, engine);
  port.SetDropLateAnswers(true);
  port.SetPort(portName);
  port.SetReadoutTimeoutMS(kMeasureReadoutMs);
  const auto device = std::uint32_t(address);
  // A close request between the steps leaves the segment as it is; it is tried again on a later pass.
  if (!engine.Sleep(350)) return;
  port.WriteWord(device, eurotherm::kTargetSetpoint, decision.SetPoint, false);
  if (!engine.Sleep(500)) return;
  port.WriteWord(device, eurotherm::kRampRate, decision.RampRate, false);
  say("  -> Sent");
  if (!engine.Sleep(350)) return;
  const int sp = ReadBack(port, address, eurotherm::kTargetSetpoint);
  if (!engine.Sleep(350)) return;
  const int rr = ReadBack(port, address, eurotherm::kRampRate);
  engine.Sleep(350);
  say("  -> Readback to verify: SP/RR: " + QString::number(sp) + "/" + QString::number(rr));
  if (SameRegister(sp, decision.SetPoint) && SameRegister(rr, decision.RampRate)) {
    LogEngine().Send("Apply segment OK. Message: " + decision.Message);
    copy.SegmentLine += 1;
    copy.SegmentSPPrev = decision.SetPoint;
    copy.SegmentRRPrev = decision.RampRate;
  } else {
    LogEngine().Send("Apply segment Failed, trying again on next loop. Message:" + decision.Message);
  }
}

void TFurnaceRoutines::ApplyFurnaceSetpoint(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  const double sp = FurnacePointValue(copy.AF1Value);
  const double rr = FurnacePointValue(copy.AF2Value);
  if (copy.AF3Value == 0) {
    copy.AddData(copy.AFTime, sp, rr, 0);
    return;
  }
  if (std::isnan(sp) || std::isnan(rr)) {
    const QString line = "New setpoint for " + copy.Instrument + " not sent: its value is missing";
    engine.Feedback().Add(line);
    LogEngine().Send(line);
    copy.AddData(copy.AFTime, sp, rr, 0);
    return;
  }
  // When the set point or the ramp rate cannot be sent, neither is (a ramp rate without its set point would
  // drive the furnace to the old one at a new rate).
  if (!SendableValue(copy.AF1Value) || !SendableValue(copy.AF2Value)) {
    const QString line = "New setpoint for " + copy.Instrument + " not sent: SP " + QString::number(copy.AF1Value) +
                         " or RR " + QString::number(copy.AF2Value) + " is out of the range 0 to " +
                         QString::number(kLargestSentValue);
    engine.Feedback().Add(line);
    LogEngine().Send(line);
    copy.AddData(copy.AFTime, sp, rr, -1);
    return;
  }
  const TDevice device = copy.InstrumentData();
  if (!RefusedModbusAddress(engine, copy, device, "New setpoint").isEmpty()) {
    copy.AddData(copy.AFTime, sp, rr, -1);
    return;
  }
  const auto address = std::uint32_t(device.Address);
  // A close request between the steps: the values count as not confirmed.
  auto closed = [&](std::int64_t ms) {
    if (engine.Sleep(ms)) return false;
    copy.AddData(copy.AFTime, sp, rr, -1);
    return true;
  };
  if (closed(100)) return;
  TModbusPort port;
  env_.Attach(port, engine);
  port.SetDropLateAnswers(true);
  port.SetPort(device.Port);
  port.SetReadoutTimeoutMS(kActionReadoutMs);
  if (closed(100)) return;
  port.WriteWord(address, eurotherm::kTargetSetpoint, copy.AF1Value, false);
  if (closed(100)) return;
  port.WriteWord(address, eurotherm::kRampRate, copy.AF2Value, false);
  if (closed(100)) return;
  const int spBack = ReadBack(port, device.Address, eurotherm::kTargetSetpoint);
  const int rrBack = ReadBack(port, device.Address, eurotherm::kRampRate);

  QString line = "New setpoint for " + copy.Instrument + " SP:" + QString::number(spBack) + " RR:" +
                 QString::number(rrBack);
  const bool confirmed = SameRegister(spBack, copy.AF1Value) && SameRegister(rrBack, copy.AF2Value);
  if (!confirmed) line += " Failed!";
  engine.Feedback().Add(line);
  copy.AddData(copy.AFTime, sp, rr, confirmed ? copy.AF3Value : -1);
}

}  // namespace tyrne
