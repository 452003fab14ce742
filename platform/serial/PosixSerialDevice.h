#pragma once
// A serial device over termios: the port name is mapped to a device path (TSerialPortMap), only character
// devices of the terminal class are opened, exclusive use is taken with flock (and TIOCEXCL where the
// driver allows it), and reads follow the Win32 time-out rules by poll.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/serial/SerialDevice.h"

namespace tyrne {

class TSerialPortMap;

class TPosixSerialDevice final : public ISerialDevice {
 public:
  // `map` resolves port names; nullptr uses the process-wide SerialPortMap().
  explicit TPosixSerialDevice(const TSerialPortMap* map = nullptr);
  ~TPosixSerialDevice() override;
  TPosixSerialDevice(const TPosixSerialDevice&) = delete;
  TPosixSerialDevice& operator=(const TPosixSerialDevice&) = delete;

  bool Open(const QString& portName) override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool Configure(const TSerialConfig& config) override;
  bool SetTimeouts(const TSerialTimeouts& timeouts) override;
  bool SetQueueSizes(std::uint32_t inputBytes, std::uint32_t outputBytes) override;
  std::int64_t Write(const char* data, std::size_t size) override;
  std::int64_t BytesAvailable() override;
  std::int64_t Read(char* buffer, std::size_t max) override;
  bool DiscardInput() override;
  void Close() override;
  QString LastError() const override { return error_; }
  bool SetDTR(bool on) override { return SetModemLine(TModemLine::DTR, on); }
  bool SetRTS(bool on) override { return SetModemLine(TModemLine::RTS, on); }
  bool GetCTS(bool& on) override;

  // The device path opened last (after name mapping and symbolic links).
  QString DevicePath() const { return path_; }

 private:
  class TQueue;
  bool Fail(const QString& why);
  void RaiseModemLines();
  enum class TModemLine { DTR, RTS };
  bool SetModemLine(TModemLine line, bool on);
  std::int64_t QueuedBytes();  // FIONREAD, noting newly arrived bytes; -1 on failure or hang-up

  const TSerialPortMap* map_;
  int fd_ = -1;
  bool exclusive_ = false;
  bool pseudoTerminal_ = false;
  QString path_;
  QString error_;
  TSerialTimeouts timeouts_;
  std::int64_t seenQueued_ = 0;     // queue size at the last look
  std::int64_t lastArrivalUs_ = 0;  // when the queue was last seen to grow
};

// A closed TPosixSerialDevice on the process-wide map (the links' default factory).
std::unique_ptr<ISerialDevice> MakePosixSerialDevice();

}  // namespace tyrne
