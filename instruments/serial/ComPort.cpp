/*
 * Keeps one serial device open across calls and reports failure through return values and a stored
 * error text. Open takes a device from the environment's factory, or the POSIX one without a
 * factory, and sets it up step by step; a refused step drops the device, so no half-configured
 * port stays open. Calls that move bytes or touch the modem lines check Connected first. Port and
 * line settings changed while open take effect at the next Open.
 */
#include "instruments/serial/ComPort.h"

#include <algorithm>
#include <vector>

#include "base/Clock.h"
#include "platform/serial/PosixSerialDevice.h"

namespace tyrne {
namespace {

// Reads return at once with what is waiting; writes may take 10 ms a byte plus a second.
const TSerialTimeouts kReadAtOnceTimeouts{0, 0, 0, 10, 1000};

}  // namespace

TComPort::TComPort(TComponent* owner) : TComponent(owner) {}

TComPort::~TComPort() { Close(); }

bool TComPort::Fail(const QString& why) {
  error_ = why;
  // The device's own reason must be read before the reset below destroys the device.
  if (device_ && !device_->LastError().isEmpty()) error_ += ": " + device_->LastError();
  device_.reset();
  return false;
}

bool TComPort::Open() {
  Close();
  error_.clear();
  device_ = env_.DeviceFactory ? env_.DeviceFactory() : MakePosixSerialDevice();
  if (!device_) return Fail("No serial device");
  if (!device_->Open(port_)) return Fail("The port " + port_ + " could not be opened");
  if (!device_->Configure(config_)) return Fail("The line settings of " + port_ + " were refused");
  if (!device_->SetTimeouts(kReadAtOnceTimeouts)) return Fail("The time-outs of " + port_ + " were refused");
  if (!device_->SetQueueSizes(kSerialQueueBytes, kSerialQueueBytes))
    return Fail("The queue sizes of " + port_ + " were refused");
  return true;
}

void TComPort::Close() {
  if (device_) device_->Close();
  device_.reset();
}

bool TComPort::Connected() const { return device_ && device_->IsOpen(); }

bool TComPort::Write(const QByteArray& bytes) {
  if (!Connected()) {
    error_ = "The port is not open";
    return false;
  }
  if (bytes.isEmpty()) return true;
  // The time allowed grows with the length: 20 bytes get 20 * 10 + 1000 = 1200 ms.
  const std::int64_t n = device_->Write(bytes.constData(), std::size_t(bytes.size()));
  if (n == bytes.size()) return true;
  error_ = n < 0 ? "Write failed" : QString("Only %1 of %2 bytes written").arg(n).arg(bytes.size());
  return false;
}

std::int64_t TComPort::InputCount() { return Connected() ? device_->BytesAvailable() : -1; }

QByteArray TComPort::ReadAvailable(std::size_t max) {
  const std::int64_t waiting = InputCount();
  // A closed port (-1), an empty queue and a failed read all give an empty array. With 5000 bytes
  // waiting and max 4096, 904 stay for the next call.
  if (waiting <= 0 || max == 0) return QByteArray();
  std::vector<char> buffer(std::min<std::size_t>(std::size_t(waiting), max));
  const std::int64_t n = device_->Read(buffer.data(), buffer.size());
  return n > 0 ? QByteArray(buffer.data(), qsizetype(n)) : QByteArray();
}

// Stops at the first empty read, so at most 64 * 4096 = 262144 bytes are dropped.
void TComPort::ClearInput() {
  // Bounded: a device that talks without pause must not keep the caller here.
  for (int i = 0; i < 64 && !ReadAvailable().isEmpty(); ++i) {
  }
}

bool TComPort::GetCTS(bool& on) { return Connected() && device_->GetCTS(on); }
bool TComPort::SetDTR(bool on) { return Connected() && device_->SetDTR(on); }
bool TComPort::SetRTS(bool on) { return Connected() && device_->SetRTS(on); }

bool TComPort::Pause(std::uint32_t ms) const {
  return InterruptibleSleep(env_.Clock ? *env_.Clock : SystemClock(), ms, env_.Abort);
}

}  // namespace tyrne
