#pragma once
// What the routines reach besides the engine: the serial environment of the links they make, the TCP
// connections of LAN instruments, the DDE client of the flow server, and the host whose scheduling timer
// a DDE exchange switches off. RegisterProcessRoutines puts the six routines into a routine set.
#include <QString>

#include "instruments/lan/LanClient.h"
#include "instruments/serial/SerialLink.h"

namespace tyrne {

class IDdeClient;
class IHost;
class TComPort;
class TMeasureRoutines;
class TMeasuringEngine;
class TMeasurementNode;
struct TDevice;

struct TProcessEnvironment {
  // The links' device factory and trace sink; an empty clock is the engine's, the abort flag is always the
  // engine's close request.
  TSerialEnvironment Serial;
  // The connection factory and log sink of LAN links; the abort flag is always the engine's close request.
  TLanEnvironment Lan;
  IDdeClient* Dde = nullptr;  // nullptr: the process-wide DdeClient()
  IHost* Host = nullptr;      // nullptr: no timer to switch

  // The environment a link of the routine gets on this engine.
  TSerialEnvironment LinkEnvironment(TMeasuringEngine& engine) const;
  TLanEnvironment LanEnvironment(TMeasuringEngine& engine) const;
  void Attach(TSerialLink& link, TMeasuringEngine& engine) const;
  void Attach(TComPort& port, TMeasuringEngine& engine) const;
  IDdeClient& DdeClient() const;
};

// ET, FL, OX and the AU Furnace, Flow and COM routines.
void RegisterProcessRoutines(TMeasureRoutines& routines, const TProcessEnvironment& environment);

// The point value of a furnace integer: NaN for the missing marker.
double FurnacePointValue(int value);

// Empty when the device's Modbus address can be sent to; otherwise the problem, which is also written to
// the pass's Feedback and the engine logger as "<what> of node $N not sent: ...".
QString RefusedModbusAddress(TMeasuringEngine& engine, const TMeasurementNode& copy, const TDevice& device,
                             const QString& what);

}  // namespace tyrne
