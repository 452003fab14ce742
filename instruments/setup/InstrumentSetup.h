#pragma once
// Bringing instruments into a known state before measuring: the Prologix controller and the reset and
// set-up commands of a GPIB instrument, the set-up lines of LAN instruments and the reachability check of
// a LAN device. Nothing is kept between calls: each call makes its link and frees it before returning.
#include <QString>
#include <cstdint>

#include "instruments/lan/LanClient.h"
#include "instruments/serial/SerialLink.h"

namespace tyrne {

class IHost;
struct TDevice;

// Prepares the Prologix controller on aPort for the instrument at aAddress and sends the commands of aID
// (compared exactly; any other identifier gets only the controller set-up). Every exchange traces to the
// environment's log sink; failed exchanges are logged and the set-up goes on. A port name the serial port
// map does not know is logged as such and nothing is tried. An aEOS below 0 sends no
// "++eos" (the controller keeps its setting). Pauses run on the environment's clock; a set abort flag
// ends the set-up before its next step.
void InitializeGPIBInstrument(const QString& aPort, std::int32_t aAddress, std::int32_t aEOS, const QString& aID,
                              const TSerialEnvironment& environment = TSerialEnvironment());

// Connects to the LAN instrument (time-outs 1000 ms) and sends the set-up lines of "DMM6500" and "2260B".
// A failed connection or a port that is no number is logged and nothing is sent.
void InitializeLANInstrument(const TDevice& aDevice, const TLanEnvironment& environment = TLanEnvironment());

// Tries the connection and appends what happened to aLog; asks "DMM6500" and "2260B" for their identity.
// False when no connection was made (aLog then starts with "Exception" and the host shows "Cannot
// connect. Bad IP or port?"), true otherwise.
bool ValidateLANDevice(const TDevice& aDevice, QString& aLog, const TLanEnvironment& environment = TLanEnvironment(),
                       IHost* host = nullptr);

}  // namespace tyrne
