#pragma once
// Virtual time for links that talk to a peer on a pseudo-terminal. The peer answers on its own thread in
// real time; this clock lets the link's waits pass in virtual time all the same: before it moves, it
// waits (really, a few seconds at most) until the peer has taken and answered every byte the link wrote,
// and a look at the input queue waits until the answer the peer wrote has reached it. So the peer seems
// to answer in no time, and a pass of minutes of instrument waits runs in moments, the same every run.
#include <atomic>
#include <cstdint>

#include "base/Clock.h"
#include "platform/serial/SerialDevice.h"

namespace tyrne::sim {

class TSimPtyPeer;

class TSimPacedClock : public TVirtualClock {
 public:
  // The peer must outlive the clock and the devices it makes.
  explicit TSimPacedClock(TSimPtyPeer& peer, TDateTime start = 45000.0);
  void Sleep(std::int64_t ms) override;
  // Termios devices that count what the link writes to the peer and what it reads of its answers.
  TSerialDeviceFactory Factory();

 private:
  class TDevice;
  // Waits until the peer has answered all the link wrote.
  void Settle() const;

  TSimPtyPeer& peer_;
  std::atomic<std::int64_t> written_{0};
};

}  // namespace tyrne::sim
