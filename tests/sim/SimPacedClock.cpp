/*
 * Keeps virtual time in step with a peer that runs in real time, by comparing byte counts. Writes
 * raise written_, and Sleep first waits until the peer has answered that many. The device also
 * compares what the peer sent since the opening with what the link consumed, so BytesAvailable
 * waits for bytes still on their way. Each of these waits ends after kSettleLimit, so a stalled
 * peer cannot block it for good.
 */
#include "tests/sim/SimPacedClock.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/serial/PosixSerialDevice.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::sim {
namespace {

constexpr auto kSettleLimit = std::chrono::seconds(5);
constexpr auto kSettleStep = std::chrono::microseconds(50);

// Waits really until done() or the limit passed.
template <class F>
void WaitFor(F done) {
  const auto end = std::chrono::steady_clock::now() + kSettleLimit;
  while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(kSettleStep);
}

}  // namespace

class TSimPacedClock::TDevice final : public ISerialDevice {
 public:
  explicit TDevice(TSimPacedClock& clock) : clock_(clock), inner_(MakePosixSerialDevice()) {}
  bool Open(const QString& portName) override {
    clock_.Settle();  // what the peer still says to an earlier opening is not this one's
    sentAtOpen_ = clock_.peer_.Sent();
    consumed_ = 0;
    return inner_->Open(portName);
  }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool Configure(const TSerialConfig& config) override { return inner_->Configure(config); }
  bool SetTimeouts(const TSerialTimeouts& timeouts) override { return inner_->SetTimeouts(timeouts); }
  bool SetQueueSizes(std::uint32_t in, std::uint32_t out) override { return inner_->SetQueueSizes(in, out); }
  std::int64_t Write(const char* data, std::size_t size) override {
    const std::int64_t n = inner_->Write(data, size);
    // Counts just what was accepted; after a refused or partial write Settle would otherwise wait
    // for bytes the peer never gets.
    if (n > 0) clock_.written_ += n;
    return n;
  }
  std::int64_t BytesAvailable() override {
    std::int64_t n = inner_->BytesAvailable();
    // With 10 bytes sent before the opening, 17 by now and 3 read since, 17 - 10 - 3 = 4 are owed,
    // so the queue must show 4.
    const std::int64_t owed = clock_.peer_.Sent() - sentAtOpen_ - consumed_;
    if (n >= 0 && n < owed) {
      WaitFor([&] { return (n = inner_->BytesAvailable()) < 0 || n >= owed; });
    }
    return n;
  }
  std::int64_t Read(char* buffer, std::size_t max) override {
    const std::int64_t n = inner_->Read(buffer, max);
    if (n > 0) consumed_ += n;
    return n;
  }
  bool DiscardInput() override {
    const std::int64_t n = inner_->BytesAvailable();
    // Discarded bytes count as consumed, or they would stay owed and later looks would wait for
    // them up to the limit.
    if (n > 0) consumed_ += n;
    return inner_->DiscardInput();
  }
  void Close() override { inner_->Close(); }
  QString LastError() const override { return inner_->LastError(); }

 private:
  TSimPacedClock& clock_;
  std::unique_ptr<ISerialDevice> inner_;
  std::int64_t sentAtOpen_ = 0;
  std::int64_t consumed_ = 0;
};

TSimPacedClock::TSimPacedClock(TSimPtyPeer& peer, TDateTime start) : TVirtualClock(start), peer_(peer) {}

void TSimPacedClock::Settle() const {
  WaitFor([this] { return peer_.Answered() >= written_.load(); });
}

void TSimPacedClock::Sleep(std::int64_t ms) {
  Settle();
  TVirtualClock::Sleep(ms);
}

TSerialDeviceFactory TSimPacedClock::Factory() {
  return [this]() -> std::unique_ptr<ISerialDevice> { return std::make_unique<TDevice>(*this); };
}

}  // namespace tyrne::sim
