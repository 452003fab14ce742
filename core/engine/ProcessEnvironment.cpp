/*
 * Ties the instrument connections of the process routines to the engine that runs them. The stored
 * serial and LAN settings stay unchanged: each request copies them and points the copy's abort
 * flag at that engine's close request, and Attach hands such a copy to a link or port.
 * Registration builds the routine objects from the same environment and leaves them owned by the
 * registered lambdas.
 */
#include "core/engine/ProcessEnvironment.h"

#include <cmath>
#include <limits>
#include <memory>

#include "base/Logging.h"
#include "core/engine/FlowRoutines.h"
#include "core/engine/FurnaceRoutines.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/SerialActionRoutines.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/Device.h"
#include "instruments/dde/DdeClient.h"
#include "instruments/serial/ComPort.h"

namespace tyrne {

TSerialEnvironment TProcessEnvironment::LinkEnvironment(TMeasuringEngine& engine) const {
  TSerialEnvironment env = Serial;
  // Filled in on the copy only, so one engine's clock never lingers in Serial for the next engine.
  if (!env.Clock) env.Clock = &engine.Clock();
  // A pointer, not a snapshot: a close requested later is still seen, and the engine must outlive
  // the use of this environment.
  env.Abort = &engine.CloseRequest();
  return env;
}

TLanEnvironment TProcessEnvironment::LanEnvironment(TMeasuringEngine& engine) const {
  TLanEnvironment env = Lan;
  env.Abort = &engine.CloseRequest();
  return env;
}

void TProcessEnvironment::Attach(TSerialLink& link, TMeasuringEngine& engine) const {
  link.SetEnvironment(LinkEnvironment(engine));
}

void TProcessEnvironment::Attach(TComPort& port, TMeasuringEngine& engine) const {
  port.SetEnvironment(LinkEnvironment(engine));
}

// The namespace qualifier is needed: inside the member, a plain DdeClient() would call itself
// without end.
IDdeClient& TProcessEnvironment::DdeClient() const { return Dde ? *Dde : tyrne::DdeClient(); }

// The missing marker is an ordinary integer, so without this test it would enter the data as a
// reading; 25 simply becomes 25.0.
double FurnacePointValue(int value) {
  return IsMissingActionValue(std::int32_t(value)) ? std::numeric_limits<double>::quiet_NaN() : double(value);
}

QString RefusedModbusAddress(TMeasuringEngine& engine, const TMeasurementNode& copy, const TDevice& device,
                             const QString& what) {
  const QString problem = ModbusAddressProblem(device.Address);
  if (problem.isEmpty()) return problem;
  const QString line =
      what + " of node $" + copy.Name() + " not sent: " + problem + " (\"" + copy.Instrument + "\")";
  engine.Feedback().Add(line);
  LogEngine().Send(line);
  return problem;
}

void RegisterProcessRoutines(TMeasureRoutines& routines, const TProcessEnvironment& environment) {
  // Each object serves two measure kinds. The lambdas hold it by shared pointer, so it lives until
  // the last of them is gone, and it is const because both use the same instance.
  auto furnace = std::make_shared<const TFurnaceRoutines>(environment);
  auto flow = std::make_shared<const TFlowRoutines>(environment);
  auto serial = std::make_shared<const TSerialActionRoutines>(environment);
  routines.Register(TMeasureKind::ET, [furnace](TMeasuringEngine& e, TMeasurementNode& n) { furnace->MeasureET(e, n); });
  routines.Register(TMeasureKind::AUFurnace,
                    [furnace](TMeasuringEngine& e, TMeasurementNode& n) { furnace->ApplyFurnaceSetpoint(e, n); });
  routines.Register(TMeasureKind::FL, [flow](TMeasuringEngine& e, TMeasurementNode& n) { flow->MeasureFL(e, n); });
  routines.Register(TMeasureKind::AUFlow,
                    [flow](TMeasuringEngine& e, TMeasurementNode& n) { flow->WriteFlowSetpoint(e, n); });
  routines.Register(TMeasureKind::OX, [serial](TMeasuringEngine& e, TMeasurementNode& n) { serial->MeasureOX(e, n); });
  routines.Register(TMeasureKind::AUCOM,
                    [serial](TMeasuringEngine& e, TMeasurementNode& n) { serial->BroadcastAUCOM(e, n); });
}

}  // namespace tyrne
