/*
 * Simulates a serial port in memory, with a virtual clock in place of real waiting. A TDevice
 * forwards an opening to the line, which keeps a TSession record of it; a write goes to the
 * responder, whose replies become timed entries in input_. Reads run ReadWithTimeouts over a
 * TQueue, which takes the entries that are due and advances the clock to the next one or to the
 * end of the wait. input_ is kept sorted by arrival time, and the look-ups rely on that.
 */
#include "tests/sim/SimSerialLine.h"

#include <algorithm>

#include "base/Clock.h"
#include "platform/serial/SerialInputQueue.h"

namespace tyrne::sim {

// The input queue of the line for ReadWithTimeouts; waiting moves the virtual clock to the next arrival.
class TSimSerialLine::TQueue final : public ISerialInputQueue {
 public:
  explicit TQueue(TSimSerialLine& line) : line_(line) {}
  std::int64_t NowUs() override { return line_.clock_.TickMs() * 1000; }
  std::int64_t Take(char* buffer, std::size_t max) override { return line_.TakeArrived(buffer, max); }
  int WaitReadable(std::int64_t timeoutUs) override {
    // Rounds up to whole milliseconds, so a wait of 1 to 999 us still moves the clock by 1 ms;
    // 1500 us becomes 2 ms. Rounding down would let a short wait pass no time at all.
    const std::int64_t timeoutMs = (timeoutUs + 999) / 1000;
    const std::int64_t now = line_.clock_.TickMs();
    // Only arrivals later than now count here; bytes already due are fetched with Take.
    const std::int64_t next = line_.NextArrivalMs();
    if (next >= 0 && next <= now + timeoutMs) {
      line_.clock_.Advance(std::max<std::int64_t>(0, next - now));
      return 1;
    }
    line_.clock_.Advance(timeoutMs);
    return 0;
  }
  std::int64_t LastArrivalUs() override { return line_.lastArrivalMs_ * 1000; }

 private:
  TSimSerialLine& line_;
};

// One opening of the line.
class TSimSerialLine::TDevice final : public ISerialDevice {
 public:
  explicit TDevice(TSimSerialLine& line) : line_(line) {}
  ~TDevice() override { Close(); }

  bool Open(const QString& portName) override {
    open_ = line_.OpenSession(portName);
    return open_;
  }
  bool IsOpen() const override { return open_; }
  bool Configure(const TSerialConfig& config) override {
    if (!open_ || line_.Faults.Configure) return Fail("line settings refused");
    // The same rules as the termios device.
    if (config.BaudRate <= 0 || config.Parity < 0 || config.Parity > 4 || (config.StopBits != 0 && config.StopBits != 2))
      return Fail("line settings refused");
    Session().Config = config;
    Session().Configured = true;
    return true;
  }
  bool SetTimeouts(const TSerialTimeouts& timeouts) override {
    if (!open_ || line_.Faults.Timeouts) return Fail("time-outs refused");
    Session().Timeouts = timeouts;
    timeouts_ = timeouts;
    return true;
  }
  bool SetQueueSizes(std::uint32_t input, std::uint32_t output) override {
    if (!open_ || line_.Faults.QueueSizes) return Fail("queue sizes refused");
    Session().InputQueue = input;
    Session().OutputQueue = output;
    return true;
  }
  bool DiscardInput() override {
    if (!open_) return Fail("not open");
    line_.DropArrived();
    return true;
  }
  std::int64_t Write(const char* data, std::size_t size) override {
    // A refused or unopened write reaches neither the session record nor the responder.
    if (!open_ || line_.Faults.Write) {
      Fail("write failed");
      return -1;
    }
    std::size_t n = size;
    if (Session().Config.CtsFlowControl && !line_.Cts) n = 0;  // held back until the write time-out
    if (line_.Faults.WriteLimit >= 0) n = std::min<std::size_t>(size, std::size_t(line_.Faults.WriteLimit));
    const QByteArray written(data, qsizetype(n));
    // Nothing was accepted, so nothing is recorded and no answer is triggered. A write of size 0
    // does go on, and is recorded as an empty entry.
    if (n == 0 && size > 0) return 0;
    Session().Writes.append(written);
    // The responder sees only the accepted bytes: with a WriteLimit of 3, a write of 8 bytes hands
    // it the first 3 and returns 3.
    if (line_.responder_) line_.Schedule(line_.responder_(written));
    return std::int64_t(n);
  }
  std::int64_t BytesAvailable() override {
    if (!open_ || line_.Faults.Look) {
      Fail("device gone");
      return -1;
    }
    ++Session().Looks;
    // The look's time passes before the count, so bytes due in 3 ms are included when a look costs
    // 5 ms.
    if (line_.LookCostMs > 0) line_.clock_.Advance(line_.LookCostMs);
    return line_.Queued();
  }
  std::int64_t Read(char* buffer, std::size_t max) override {
    if (!open_ || line_.Faults.Read) {
      Fail("read failed");
      return -1;
    }
    Session().ReadSizes.append(max);
    TQueue queue(line_);
    return ReadWithTimeouts(queue, buffer, max, timeouts_);
  }
  void Close() override {
    // A device that failed to open must not get past here, or it would end the session of the
    // device that holds the line.
    if (!open_) return;
    open_ = false;
    line_.CloseSession();
  }
  QString LastError() const override { return error_; }
  bool SetDTR(bool on) override {
    if (!open_) return Fail("not open");
    ++Session().DtrSets;
    Session().Dtr = on;
    return true;
  }
  bool SetRTS(bool on) override {
    if (!open_) return Fail("not open");
    ++Session().RtsSets;
    Session().Rts = on;
    return true;
  }
  bool GetCTS(bool& on) override {
    if (!open_) return Fail("not open");
    on = line_.Cts;
    return true;
  }

 private:
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  // The newest session belongs to the open device, as only one can be open; callers check open_
  // first.
  TSession& Session() { return line_.sessions_.last(); }

  TSimSerialLine& line_;
  bool open_ = false;
  TSerialTimeouts timeouts_;
  QString error_;
};

TSimSerialLine::TSimSerialLine(TVirtualClock& clock) : clock_(clock) {}

TSimSerialLine::~TSimSerialLine() = default;

TSerialDeviceFactory TSimSerialLine::Factory() {
  // Each device keeps a reference to this line and uses it when closing, so the line must outlive
  // the factory and its devices.
  return [this]() -> std::unique_ptr<ISerialDevice> { return std::make_unique<TDevice>(*this); };
}

void TSimSerialLine::SetResponder(TResponder responder) { responder_ = std::move(responder); }

void TSimSerialLine::AnswerEveryWrite(const QByteArray& answer, std::int64_t delayMs) {
  // Captured by value, because the function runs at later writes, when the caller's answer may be
  // gone. It replaces any responder set before.
  responder_ = [answer, delayMs](const QByteArray&) { return TSimReplies{{delayMs, answer}}; };
}

void TSimSerialLine::ArriveAfterOpen(const QByteArray& bytes, std::int64_t delayMs) {
  unasked_.append({delayMs, bytes});
}

QByteArray TSimSerialLine::Written() const {
  QByteArray all;
  for (const TSession& s : sessions_)
    for (const QByteArray& w : s.Writes) all += w;
  return all;
}

bool TSimSerialLine::OpenSession(const QString& port) {
  if (open_ || Faults.Open) return false;  // one opener at a time, as with a real port
  open_ = true;
  TSession session;
  session.Port = port;
  session.OpenedMs = clock_.TickMs();
  sessions_.append(session);
  // Must come before the unasked bytes are added, or those would be cleared with the old input.
  DropInput();  // a port starts with an empty queue
  lastArrivalMs_ = clock_.TickMs();
  // The stored delay becomes a time on the clock here: a delay of 20 ms and an opening at 1000
  // give 1020. The list is then emptied, so a later opening does not get the bytes again.
  for (const TArrival& a : unasked_) input_.push_back({clock_.TickMs() + a.AtMs, a.Bytes});
  unasked_.clear();
  std::stable_sort(input_.begin(), input_.end(), [](const TArrival& a, const TArrival& b) { return a.AtMs < b.AtMs; });
  return true;
}

void TSimSerialLine::CloseSession() {
  open_ = false;
  sessions_.last().ClosedMs = clock_.TickMs();
  DropInput();
}

void TSimSerialLine::DropInput() {
  // With ReopenedAtOnce a piece survives only if it is due after both the close and the next
  // opening. Closed at 100, a piece due at 110 is kept when the port reopens at 105 but dropped
  // when it reopens at 120.
  if (ReopenedAtOnce)
    DropArrived();
  else
    input_.clear();
}

void TSimSerialLine::Schedule(const TSimReplies& replies) {
  std::int64_t at = clock_.TickMs();
  for (const TSimReply& r : replies) {
    // Delays add up: replies with delays 5 and 10 to a write at 100 arrive at 105 and 115. A reply
    // without bytes still delays those after it.
    at += r.DelayMs;
    if (!r.Bytes.isEmpty()) input_.push_back({at, r.Bytes});
  }
  // The new replies may be due before pieces already waiting. The stable sort keeps pieces with
  // the same time in the order they were scheduled.
  std::stable_sort(input_.begin(), input_.end(), [](const TArrival& a, const TArrival& b) { return a.AtMs < b.AtMs; });
}

void TSimSerialLine::DropArrived() {
  const std::int64_t now = clock_.TickMs();
  std::erase_if(input_, [now](const TArrival& a) { return a.AtMs <= now; });
}

std::int64_t TSimSerialLine::Queued() const {
  const std::int64_t now = clock_.TickMs();
  std::int64_t n = 0;
  for (const TArrival& a : input_)
    if (a.AtMs <= now) n += a.Bytes.size();
  return n;
}

std::int64_t TSimSerialLine::NextArrivalMs() const {
  const std::int64_t now = clock_.TickMs();
  for (const TArrival& a : input_)
    if (a.AtMs > now) return a.AtMs;
  return -1;
}

std::int64_t TSimSerialLine::TakeArrived(char* buffer, std::size_t max) {
  const std::int64_t now = clock_.TickMs();
  std::size_t got = 0;
  // May join several pieces or split one: with pieces of 4 and 6 bytes due and max 7, it takes 4
  // and 3 and leaves 3 at the front under their old arrival time.
  while (got < max && !input_.empty() && input_.front().AtMs <= now) {
    TArrival& a = input_.front();
    const std::size_t n = std::min<std::size_t>(max - got, std::size_t(a.Bytes.size()));
    std::copy_n(a.Bytes.constData(), n, buffer + got);
    got += n;
    // The time the piece arrived, not the time it is taken, so that a late read does not make the
    // line look recently active.
    lastArrivalMs_ = a.AtMs;
    if (n == std::size_t(a.Bytes.size()))
      input_.erase(input_.begin());
    else
      a.Bytes.remove(0, qsizetype(n));
  }
  return std::int64_t(got);
}

}  // namespace tyrne::sim
