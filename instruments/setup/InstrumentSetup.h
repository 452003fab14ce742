#pragma once
// Bringing instruments into a known state before measuring: the Prologix controller and the reset and
// set-up commands of a GPIB instrument. Nothing is kept between calls: each call makes its link and frees
// it before returning.
#include <QString>
#include <cstdint>

#include "instruments/serial/SerialLink.h"

namespace tyrne {

// Prepares the Prologix controller on aPort for the instrument at aAddress and sends the commands of aID
// (compared exactly; any other identifier gets only the controller set-up). Every exchange traces to the
// environment's log sink; failed exchanges are logged and the set-up goes on. An aEOS below 0 sends no
// "++eos" (the controller keeps its setting). Pauses run on the environment's clock; a set abort flag
// ends the set-up before its next step.
void InitializeGPIBInstrument(const QString& aPort, std::int32_t aAddress, std::int32_t aEOS, const QString& aID,
                              const TSerialEnvironment& environment = TSerialEnvironment());

}  // namespace tyrne
