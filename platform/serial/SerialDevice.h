#pragma once
// The serial device interface that stands in for the Win32 communications API: a port opened for exclusive
// use, its line settings, the read and write time-outs, the input queue and the reads and writes. The links
// of instruments/serial talk only to this interface, so their logic also runs on an in-memory device.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tyrne {

// Line settings, with the codes of the Windows communications API.
struct TSerialConfig {
  std::int32_t BaudRate = 9600;
  std::int32_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::int32_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
  int DataBits = 8;
  // Hardware flow control of the output: writing waits while CTS is low.
  bool CtsFlowControl = false;
};

// Read and write time-outs in milliseconds, as in the Win32 COMMTIMEOUTS record. A read ends when the
// buffer is full, when the total time (multiplier x bytes asked + constant) has passed, or when no new
// byte came for the interval after the first one. A write ends when it is done or its total time passed.
struct TSerialTimeouts {
  std::uint32_t ReadIntervalMs = 0;
  std::uint32_t ReadTotalMultiplierMs = 0;
  std::uint32_t ReadTotalConstantMs = 0;
  std::uint32_t WriteTotalMultiplierMs = 0;
  std::uint32_t WriteTotalConstantMs = 0;
};

class ISerialDevice {
 public:
  // Destroying a device closes it.
  virtual ~ISerialDevice() = default;
  // Opens the port for exclusive use. False when it is missing, not a serial device or held elsewhere.
  virtual bool Open(const QString& portName) = 0;
  virtual bool IsOpen() const = 0;
  // Each of the three set-up steps is false for a closed device and when the settings are refused.
  virtual bool Configure(const TSerialConfig& config) = 0;
  virtual bool SetTimeouts(const TSerialTimeouts& timeouts) = 0;
  virtual bool SetQueueSizes(std::uint32_t inputBytes, std::uint32_t outputBytes) = 0;
  // Writes within the write time-outs: the number of bytes written (fewer on a time-out), -1 on failure.
  virtual std::int64_t Write(const char* data, std::size_t size) = 0;
  // The number of bytes in the input queue (clears a pending line error); -1 when the device failed or the
  // other side hung up.
  virtual std::int64_t BytesAvailable() = 0;
  // Reads at most `max` bytes within the read time-outs: the number read (0 after a time-out), -1 on failure.
  virtual std::int64_t Read(char* buffer, std::size_t max) = 0;
  // Drops what is in the input queue now; false for a closed device or when the drop failed.
  virtual bool DiscardInput() = 0;
  virtual void Close() = 0;
  // What went wrong last, for traces and tests.
  virtual QString LastError() const = 0;

  // The modem lines. A device without them (a pseudo-terminal, a closed device) answers false.
  virtual bool SetDTR(bool on) { return false; }
  virtual bool SetRTS(bool on) { return false; }
  // The CTS input line into `on`.
  virtual bool GetCTS(bool& on) { return false; }
};

// Makes a fresh, closed device for one exchange.
using TSerialDeviceFactory = std::function<std::unique_ptr<ISerialDevice>()>;

}  // namespace tyrne
