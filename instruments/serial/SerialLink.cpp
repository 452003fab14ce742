#include "instruments/serial/SerialLink.h"

#include <algorithm>
#include <vector>

#include "base/Clock.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "instruments/serial/SerialText.h"
#include "platform/serial/PosixSerialDevice.h"

// The exchange follows the Win32 program it replaces step by step: open with no sharing, a device control
// block, fixed time-outs and queue sizes, one write, a polling wait for the first byte with a pause after
// every look, one read of a fixed maximum size, close. The input is not emptied at the opening, so an
// exchange without a message returns what was waiting (a drain); one that writes a message and awaits its
// answer drops what was waiting just before the write. Four points go beyond it: an answer longer than the
// read size and a write that wrote fewer bytes than asked are reported in the status rather than passing
// as success, a device that fails while the answer is awaited ends the wait with a read failure, and a
// text answer that stops short of its line end is read on while its bytes keep coming, so the first digits
// of a slow device's number are not taken for the number.

namespace tyrne {
namespace {

constexpr std::int64_t kPauseSliceMs = 20;

QString Label(const char* label) { return QString::fromLatin1(label).leftJustified(25, ' ') + ": "; }

}  // namespace

TSerialLink::TSerialLink(TComponent* owner) : TComponent(owner) {}

TSerialLink::~TSerialLink() = default;

bool TSerialLink::SetDCBState(ISerialDevice* device) const {
  if (!device || !device->IsOpen()) return false;
  TSerialConfig config;
  config.BaudRate = baudRate_;
  config.Parity = parity_;
  config.StopBits = stopBits_;
  config.DataBits = 8;
  return device->Configure(config);
}

bool TSerialLink::SetTimeOuts(ISerialDevice* device) const {
  if (!device || !device->IsOpen()) return false;
  return device->SetTimeouts(kSerialLinkTimeouts);
}

bool TSerialLink::SetBuffers(ISerialDevice* device) const {
  if (!device || !device->IsOpen()) return false;
  return device->SetQueueSizes(kSerialQueueBytes, kSerialQueueBytes);
}

IClock& TSerialLink::Clock() const { return env_.Clock ? *env_.Clock : SystemClock(); }

bool TSerialLink::Aborted() const { return env_.Abort && env_.Abort->load(); }

bool TSerialLink::Pause(std::uint32_t ms) const { return InterruptibleSleep(Clock(), ms, env_.Abort, kPauseSliceMs); }

void TSerialLink::Log(const QString& line) const {
  if (env_.LogSink)
    env_.LogSink(line);
  else
    CommonLog(line);
}

void TSerialLink::Trace(const QString& line) const {
  if (debug_) Log(line);
}

void TSerialLink::TraceOpened() const {
  Trace(QString(44, '*'));
  Trace(Label("PortName") + port_);
}

void TSerialLink::TraceTimeout() const {
  Trace(Label("Message") + "Timeout " + FloatToStr(double(readoutMs_) / 1000.0) + "s ");
}

std::unique_ptr<ISerialDevice> TSerialLink::OpenPort(QString& status, const std::function<void(int)>& afterStep) const {
  auto step = [&afterStep](int n) {
    if (afterStep) afterStep(n);
  };
  std::unique_ptr<ISerialDevice> device = env_.DeviceFactory ? env_.DeviceFactory() : MakePosixSerialDevice();
  // A failed open shows as a refused control block, as with a bad handle; the device's reason is logged.
  if (device && !device->Open(port_)) Log("Cannot open " + port_ + ": " + device->LastError());
  step(2);
  if (!SetDCBState(device.get())) {
    status = kStatusPortInUse;
    return nullptr;
  }
  step(3);
  if (!SetTimeOuts(device.get())) {
    status = kStatusTimeoutsRefused;
    return nullptr;
  }
  step(4);
  if (!SetBuffers(device.get())) {
    status = kStatusBuffersRefused;
    return nullptr;
  }
  step(5);
  return device;
}

TSerialLink::TWaitResult TSerialLink::WaitForInput(ISerialDevice& device) const {
  IClock& clock = Clock();
  const std::int64_t deadline = clock.TickMs() + std::int64_t(readoutMs_);
  bool seen = false;
  while (!seen && clock.TickMs() < deadline) {
    if (Aborted()) return TWaitResult::Aborted;
    const std::int64_t queued = device.BytesAvailable();
    if (queued < 0) return TWaitResult::Failed;
    seen = queued > 0;
    // The pause follows the look also when it found bytes: the rest of the answer gets one more pause.
    if (!Pause(readLoopMs_)) return TWaitResult::Aborted;
  }
  return seen ? TWaitResult::BytesSeen : TWaitResult::Timeout;
}

QString TSerialLink::WaitFailureStatus(TWaitResult result) const {
  switch (result) {
    case TWaitResult::Timeout: return kStatusTimeout;
    case TWaitResult::Aborted: return kStatusAborted;
    case TWaitResult::Failed: return kStatusReadFailed;
    case TWaitResult::BytesSeen: break;
  }
  return QString();
}

bool TSerialLink::ReadAnswer(ISerialDevice& device, int cap, bool text, QByteArray& bytes, bool& truncated) const {
  // Bytes past the cap tell an answer that did not fit from one that did. A text answer is trimmed of
  // blanks and control characters, so only a printable byte past the cap cuts it off: a line end just
  // beyond it (a full-length reading and its CR LF) does not, while a tail that fills what was read
  // might hide more.
  constexpr int kTextTail = 16;
  std::vector<char> buffer(std::size_t(cap) + (text ? kTextTail : 1));
  const std::int64_t n = device.Read(buffer.data(), buffer.size());
  if (n < 0) return false;
  truncated = n > cap;
  if (truncated && text && n < std::int64_t(buffer.size()))
    truncated = std::any_of(buffer.begin() + cap, buffer.begin() + n, [](char c) { return quint8(c) > 32; });
  bytes = QByteArray(buffer.data(), qsizetype(std::min<std::int64_t>(n, cap)));
  if (truncated) DropRestOfAnswer(device, cap);
  return true;
}

// The next exchange drops only what waits when it writes; a tail still arriving then would become its
// answer. The tail goes here, until the line has been quiet for the read interval or one read's time
// has passed.
void TSerialLink::DropRestOfAnswer(ISerialDevice& device, int cap) const {
  IClock& clock = Clock();
  const std::int64_t deadline = clock.TickMs() + std::int64_t(kSerialLinkTimeouts.ReadTotalMultiplierMs) * cap +
                                std::int64_t(kSerialLinkTimeouts.ReadTotalConstantMs);
  do {
    if (!device.DiscardInput() || !Pause(kSerialLinkTimeouts.ReadIntervalMs)) return;
  } while (device.BytesAvailable() > 0 && clock.TickMs() < deadline);
}

void TSerialLink::DropLateAnswer(ISerialDevice& device) const {
  IClock& clock = Clock();
  const std::int64_t deadline = clock.TickMs() + std::int64_t(readoutMs_);
  while (clock.TickMs() < deadline) {
    const std::int64_t queued = device.BytesAvailable();
    if (queued < 0) return;
    if (queued > 0) {
      DropRestOfAnswer(device, kFrameReadCap);
      return;
    }
    if (!Pause(kSerialLinkTimeouts.ReadIntervalMs)) return;
  }
}

QString TSerialLink::ReadOnToLineEnd(ISerialDevice& device, QByteArray& bytes, bool& truncated) const {
  IClock& clock = Clock();
  const std::int64_t deadline = clock.TickMs() + std::int64_t(readoutMs_);
  while (!truncated && !EndsLine(bytes) && clock.TickMs() < deadline) {
    // A part of an answer is no answer: the abort gives none.
    if (!Pause(readLoopMs_)) return kStatusAborted;
    const std::int64_t queued = device.BytesAvailable();
    if (queued < 0) return kStatusReadFailed;
    if (queued == 0) break;
    QByteArray more;
    if (!ReadAnswer(device, kTextReadCap - int(bytes.size()), true, more, truncated)) return kStatusReadFailed;
    bytes += more;
  }
  return QString();
}

bool TSerialLink::WriteAll(ISerialDevice& device, const char* data, std::size_t size, bool answerFollows,
                           bool trace) const {
  if (answerFollows && size > 0) device.DiscardInput();
  const std::int64_t written = size == 0 ? 0 : data ? device.Write(data, size) : -1;
  if (trace && written >= 0) Trace(Label("Bytes written") + QString::number(written));
  return written == std::int64_t(size);
}

bool TSerialLink::AnswerCame(TWaitResult waited, bool trace, QString& status) const {
  if (waited == TWaitResult::BytesSeen) return true;
  if (trace && waited == TWaitResult::Timeout) TraceTimeout();
  status = WaitFailureStatus(waited);
  return false;
}

// In both exchanges the device closes the port when it goes out of scope, on every path.
TSerialResponse TSerialLink::TextExchange(const QByteArray& message, bool waitForResponse, bool trace) const {
  TSerialResponse r;
  r.SentMessage = message;
  const std::unique_ptr<ISerialDevice> device = OpenPort(r.Status);
  if (!device) return r;
  if (trace) TraceOpened();

  if (!WriteAll(*device, message.constData(), std::size_t(message.size()), waitForResponse, trace)) {
    r.Status = kStatusWriteFailed;
    return r;
  }
  if (trace) Trace(Label("As string") + FromAnsi(message));
  if (!waitForResponse) {
    if (trace) Trace(kStatusNoWait);
    r.Status = kStatusNoWait;
    return r;
  }
  if (!AnswerCame(WaitForInput(*device), trace, r.Status)) return r;

  QByteArray bytes;
  bool truncated = false;
  if (!ReadAnswer(*device, kTextReadCap, true, bytes, truncated)) {
    r.Status = kStatusReadFailed;
    return r;
  }
  r.Status = ReadOnToLineEnd(*device, bytes, truncated);
  if (!r.Status.isEmpty()) return r;
  r.Response = TrimLowChars(bytes);
  if (truncated) r.Status = TruncatedStatus(kTextReadCap);
  return r;
}

TSerialResponse TSerialLink::FrameExchange(const void* data, std::uint32_t size, bool waitForResponse, bool trace,
                                           const std::function<void(int)>& timePoint) const {
  auto mark = [&timePoint](int n) {
    if (timePoint) timePoint(n);
  };
  TSerialResponse r;
  r.Status = kStatusUnknown;
  r.ResponseLength = 0;
  mark(1);
  const std::unique_ptr<ISerialDevice> device = OpenPort(r.Status, timePoint);
  if (!device) return r;
  if (trace) TraceOpened();

  const bool written = WriteAll(*device, static_cast<const char*>(data), size, waitForResponse, trace);
  mark(6);
  if (!written) {
    r.Status = kStatusWriteFailed;
    return r;
  }
  if (!waitForResponse) {
    if (trace) Trace(kStatusNoWait);
    r.Status.clear();
    return r;
  }

  // A frame answer gets one pause before the first look.
  TWaitResult waited = Pause(readLoopMs_) ? TWaitResult::BytesSeen : TWaitResult::Aborted;
  mark(7);
  if (waited == TWaitResult::BytesSeen) waited = WaitForInput(*device);
  mark(8);
  if (!AnswerCame(waited, trace, r.Status)) {
    if (waited == TWaitResult::Timeout && dropLateAnswers_) DropLateAnswer(*device);
    return r;
  }

  QByteArray bytes;
  bool truncated = false;
  if (!ReadAnswer(*device, kFrameReadCap, false, bytes, truncated)) {
    r.Status = kStatusReadFailed;
    return r;
  }
  std::copy(bytes.begin(), bytes.end(), r.rArray.begin());
  r.Response = bytes;
  r.Status = truncated ? TruncatedStatus(kFrameReadCap) : QString();
  r.ResponseLength = int(bytes.size());
  r.ValueOfFirstWord = bytes.size() >= 5 ? r.rArray[3] * 256 + r.rArray[4] : 0;
  mark(9);
  if (trace) {
    QString numbers;
    for (const char c : bytes) numbers += QString::number(static_cast<unsigned char>(c)) + ' ';
    Trace(Label("Response Str") + FromAnsi(r.Response));
    Trace(Label("Response Int") + numbers);
    Trace(Label("Response Status") + r.Status);
  }
  return r;
}

}  // namespace tyrne
