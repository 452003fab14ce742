/*
 * Chooses a serial line by port name at the moment of opening. Factory makes routing devices that
 * have no line yet; Open finds the line in the bench, takes a device from that line's own factory
 * and forwards to it from then on. Until an Open has found a line, settings fail with false and
 * transfers with -1. The devices hold a reference to the bench, so it must outlive them.
 */
#include "tests/sim/SimPortBench.h"

namespace tyrne::sim {

// Opens the line of the name given, then passes every call to that line's device.
class TSimPortBench::TRoutingDevice final : public ISerialDevice {
 public:
  explicit TRoutingDevice(TSimPortBench& bench) : bench_(bench) {}
  bool Open(const QString& portName) override {
    bench_.Opened << portName;
    // Asked first because Line would make the missing line, and no name would ever be refused.
    if (!bench_.HasLine(portName)) {
      error_ = portName + ": no such port";
      return false;
    }
    inner_ = bench_.Line(portName).Factory()();
    return inner_->Open(portName);
  }
  bool IsOpen() const override { return inner_ && inner_->IsOpen(); }
  bool Configure(const TSerialConfig& config) override { return inner_ && inner_->Configure(config); }
  bool SetTimeouts(const TSerialTimeouts& timeouts) override { return inner_ && inner_->SetTimeouts(timeouts); }
  bool SetQueueSizes(std::uint32_t in, std::uint32_t out) override { return inner_ && inner_->SetQueueSizes(in, out); }
  std::int64_t Write(const char* data, std::size_t size) override { return inner_ ? inner_->Write(data, size) : -1; }
  std::int64_t BytesAvailable() override { return inner_ ? inner_->BytesAvailable() : -1; }
  std::int64_t Read(char* buffer, std::size_t max) override { return inner_ ? inner_->Read(buffer, max) : -1; }
  bool DiscardInput() override { return inner_ && inner_->DiscardInput(); }
  void Close() override {
    if (inner_) inner_->Close();
  }
  QString LastError() const override { return inner_ ? inner_->LastError() : error_; }

 private:
  TSimPortBench& bench_;
  std::unique_ptr<ISerialDevice> inner_;
  QString error_;
};

TSimSerialLine& TSimPortBench::Line(const QString& port) {
  // Upper case makes "com3" and "COM3" one line; a new key starts as a null pointer, filled below.
  std::shared_ptr<TSimSerialLine>& line = lines_[port.toUpper()];
  if (!line) line = std::make_shared<TSimSerialLine>(clock_);
  return *line;
}

TSerialDeviceFactory TSimPortBench::Factory() {
  return [this]() -> std::unique_ptr<ISerialDevice> { return std::make_unique<TRoutingDevice>(*this); };
}

}  // namespace tyrne::sim
