/*
 * Gives a device the modem lines its terminal lacks: data calls go to the inner device, while CTS,
 * DTR and RTS are served from the atomic members of the TSimModemLines that wrapped it. Configure
 * decides whether later writes look at CTS, so flow control takes hold only once the link has
 * configured the port.
 */
#include "tests/sim/SimModemLines.h"

#include <QString>
#include <memory>

#include "platform/serial/PosixSerialDevice.h"

namespace tyrne::sim {

class TSimModemLines::TDevice final : public ISerialDevice {
 public:
  TDevice(TSimModemLines& lines, std::unique_ptr<ISerialDevice> inner) : lines_(lines), inner_(std::move(inner)) {}
  bool Open(const QString& portName) override { return inner_->Open(portName); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool Configure(const TSerialConfig& config) override {
    if (!inner_->Configure(config)) return false;
    flow_ = config.CtsFlowControl;
    // Taken over only when the inner device accepted the settings; a failed Configure leaves the
    // earlier flow control in force.
    lines_.flow_ = flow_;
    return true;
  }
  bool SetTimeouts(const TSerialTimeouts& timeouts) override { return inner_->SetTimeouts(timeouts); }
  bool SetQueueSizes(std::uint32_t in, std::uint32_t out) override { return inner_->SetQueueSizes(in, out); }
  std::int64_t Write(const char* data, std::size_t size) override {
    // A write to a closed device is passed on, so the inner one gives its own result instead of a
    // held-back 0.
    if (IsOpen() && flow_ && !lines_.Cts() && size > 0) return 0;
    return inner_->Write(data, size);
  }
  std::int64_t BytesAvailable() override { return inner_->BytesAvailable(); }
  std::int64_t Read(char* buffer, std::size_t max) override { return inner_->Read(buffer, max); }
  bool DiscardInput() override { return inner_->DiscardInput(); }
  void Close() override { inner_->Close(); }
  QString LastError() const override { return inner_->LastError(); }
  bool SetDTR(bool on) override { return Set(lines_.dtr_, on); }
  bool SetRTS(bool on) override { return Set(lines_.rts_, on); }
  bool GetCTS(bool& on) override {
    if (!IsOpen()) return false;
    on = lines_.Cts();
    return true;
  }

 private:
  bool Set(std::atomic<bool>& line, bool on) {
    if (!IsOpen()) return false;
    line = on;
    // Repeats count too: setting a line high twice adds 2, while a set on a closed device adds
    // nothing.
    ++lines_.sets_;
    return true;
  }
  TSimModemLines& lines_;
  std::unique_ptr<ISerialDevice> inner_;
  bool flow_ = false;
};

TSerialDeviceFactory TSimModemLines::Wrap(TSerialDeviceFactory inner) {
  return [this, inner]() -> std::unique_ptr<ISerialDevice> {
    return std::make_unique<TDevice>(*this, inner ? inner() : MakePosixSerialDevice());
  };
}

}  // namespace tyrne::sim
