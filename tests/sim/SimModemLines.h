#pragma once
// The modem lines of a simulated peer on a pseudo-terminal, which has none of its own. The link's devices
// are wrapped: CTS reads what the peer drives, DTR and RTS settings are recorded, and with CTS flow control
// configured a write while CTS is low is held back (nothing is written, as after a write time-out).
// Thread-safe: the test drives the lines while the link uses them.
#include <atomic>

#include "platform/serial/SerialDevice.h"

namespace tyrne::sim {

class TSimModemLines {
 public:
  void SetCts(bool on) { cts_ = on; }
  bool Cts() const { return cts_.load(); }
  // The last levels the link set (false before any set) and the number of sets.
  bool Dtr() const { return dtr_.load(); }
  bool Rts() const { return rts_.load(); }
  int LineSets() const { return sets_.load(); }
  // Whether the last opening configured CTS flow control.
  bool FlowControl() const { return flow_.load(); }

  // Devices of `inner` (the termios device when empty) with these lines. The lines must outlive them.
  TSerialDeviceFactory Wrap(TSerialDeviceFactory inner = {});

 private:
  class TDevice;
  std::atomic<bool> cts_{false}, dtr_{false}, rts_{false}, flow_{false};
  std::atomic<int> sets_{0};
};

}  // namespace tyrne::sim
