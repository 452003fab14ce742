/*
 * Reads mass-flow controllers and writes their set points, choosing by the device's IDString
 * between a Modbus port set up for the one call and a DDE exchange handed to the main thread. For
 * the two ids handled, each path ends in one AddData call, with kNaN in place of a value that was
 * not obtained. A device with another id adds no data.
 */
#include "core/engine/FlowRoutines.h"

#include <cmath>
#include <limits>

#include "base/Logging.h"
#include "base/NumberText.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/dde/FlowDde.h"
#include "instruments/modbus/ModbusRegisters.h"
#include "instruments/modbus/VoegtlinPort.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kVoegtlinLoopMs = 100;
constexpr std::uint32_t kVoegtlinReadoutMs = 100;

void Skipped(TMeasuringEngine& engine, const TMeasurementNode& copy) {
  const QString line = "Flow set point for " + copy.Instrument + " not sent: its value is missing";
  engine.Feedback().Add(line);
  LogEngine().Send(line);
}

}  // namespace

double TFlowRoutines::ReadFlowDDE(TMeasuringEngine& engine, int channel) const {
  double value = -1;
  QString error;
  engine.RunOnMainThread([&] {
    TFlowDde dde(env_.DdeClient(), env_.Host, engine.Clock());
    if (!dde.ReadFlow(channel, value)) {
      // Puts the failure mark back, whatever ReadFlow left in value.
      value = -1;
      error = dde.LastError();
    }
  });
  if (!error.isEmpty()) engine.Feedback().Add("FlowDDE " + FlowDdeTopic(channel) + " gave no flow: " + error);
  return value;
}

bool TFlowRoutines::WriteFlowDDE(TMeasuringEngine& engine, int channel, double value) const {
  // Starts as failed, so only a WriteSetpoint that returned true counts as written.
  bool ok = false;
  QString error;
  engine.RunOnMainThread([&] {
    TFlowDde dde(env_.DdeClient(), env_.Host, engine.Clock());
    ok = dde.WriteSetpoint(channel, value);
    if (!ok) error = dde.LastError();
  });
  if (!ok) engine.Feedback().Add("FlowDDE " + FlowDdeTopic(channel) + " set point not written: " + error);
  return ok;
}

void TFlowRoutines::MeasureFL(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  const TDevice device = copy.InstrumentData();
  if (device.IDString == u"GSC") {
    // A text that is not empty means the address is refused; the check comes before the port is
    // set up, so nothing is sent.
    if (!RefusedModbusAddress(engine, copy, device, "Flow reading").isEmpty()) {
      copy.AddData(engine.Now(), kNaN, kNaN, 0);
      return;
    }
    TVoegtlinPort port;
    env_.Attach(port, engine);
    port.SetDropLateAnswers(true);
    port.SetPort(device.Port);
    port.SetWindowsReadLoopTimeoutMS(kVoegtlinLoopMs);
    port.SetReadoutTimeoutMS(kVoegtlinReadoutMs);
    const auto address = std::uint32_t(device.Address);
    const TSerialResponse flow = port.ReadF32(address, voegtlin::kMeasuredFlow);
    // The result is not looked at: the set point is read even when a close request cuts this wait
    // short.
    engine.Sleep(50);
    const TSerialResponse setpoint = port.ReadF32(address, voegtlin::kSetpoint);
    // Both reads must succeed. A good flow is dropped when the set point read fails, and the
    // Feedback line then carries the set point's status.
    if (flow.Status.isEmpty() && setpoint.Status.isEmpty()) {
      copy.AddData(engine.Now(), flow.AsFloat, setpoint.AsFloat, 0);
    } else {
      engine.Feedback().Add("FL node " + copy.Caption + ": " + (flow.Status.isEmpty() ? setpoint.Status : flow.Status));
      copy.AddData(engine.Now(), kNaN, kNaN, 0);
    }
    return;
  }
  if (device.IDString == u"ELFLOW") {
    const double flow = ReadFlowDDE(engine, device.Address);
    // The exact comparison is reliable because ReadFlowDDE returns the literal -1 on failure.
    if (flow == -1)
      copy.AddData(engine.Now(), kNaN, kNaN, kNaN);
    else
      copy.AddData(engine.Now(), flow, kNaN, 0);
  }
}

void TFlowRoutines::WriteFlowSetpoint(TMeasuringEngine& engine, TMeasurementNode& copy) const {
  const TDevice device = copy.InstrumentData();
  // Found once for both branches, which use it at different points: GSC before anything else,
  // ELFLOW only when AM3B asks for a write.
  const bool missing = IsMissingActionValue(double(copy.AM1Value));
  if (device.IDString == u"GSC") {
    if (missing) {
      Skipped(engine, copy);
      // Rows of a GSC device carry the action's AMTime; those of an ELFLOW device carry
      // engine.Now().
      copy.AddData(copy.AMTime, kNaN, kNaN, kNaN);
      return;
    }
    if (!RefusedModbusAddress(engine, copy, device, "Flow set point").isEmpty()) {
      copy.AddData(copy.AMTime, kNaN, kNaN, kNaN);
      return;
    }
    TVoegtlinPort port;
    env_.Attach(port, engine);
    port.SetDropLateAnswers(true);
    port.SetPort(device.Port);
    port.SetWindowsReadLoopTimeoutMS(kVoegtlinLoopMs);
    port.SetReadoutTimeoutMS(kVoegtlinReadoutMs);
    const TSerialResponse r = port.WriteF32(std::uint32_t(device.Address), voegtlin::kSetpoint, copy.AM1Value);
    // The write's status alone decides; the set point is not read back from the controller.
    if (r.Status.isEmpty()) {
      copy.AddData(copy.AMTime, copy.AM1Value, kNaN, kNaN);
    } else {
      engine.Feedback().Add("Flow set point for " + copy.Instrument + " not written: " + r.Status);
      copy.AddData(copy.AMTime, kNaN, kNaN, kNaN);
    }
    return;
  }
  if (device.IDString == u"ELFLOW") {
    // Without AM3B == 1 nothing goes to the flow server, and the value is recorded with 0 as its
    // last field. An AM1Value of 20 gives 20, kNaN, 0 here, but 20, kNaN, 1 after a successful
    // write and kNaN, kNaN, 0 after a failed one.
    if (copy.AM3B != 1) {
      copy.AddData(engine.Now(), copy.AM1Value, kNaN, 0);
      return;
    }
    if (missing) {
      Skipped(engine, copy);
      copy.AddData(engine.Now(), kNaN, kNaN, 0);
      return;
    }
    if (WriteFlowDDE(engine, device.Address, copy.AM1Value))
      copy.AddData(engine.Now(), copy.AM1Value, kNaN, 1);
    else
      copy.AddData(engine.Now(), kNaN, kNaN, 0);
  }
}

}  // namespace tyrne
