/*
 * Turns the byte stream from the computer into lines and answers them as the controller would.
 * Feed cuts the lines, HandleLine passes each to HandleCommand or to the instrument at address_,
 * and an instrument's answer rests in pending_ until a read takes it. Answers leave through Reply,
 * where the failure knobs act. One mutex guards the state: the public methods lock it and the
 * private ones rely on that, so an instrument must not call back into the controller from Receive,
 * StatusByte or Clear.
 */
#include "tests/sim/SimPrologix.h"

#include <chrono>

#include "tests/sim/SimInstrument.h"

namespace tyrne::sim {
namespace {

bool ReadNumber(const QByteArray& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}

}  // namespace

TSimPrologix::TSimPrologix() = default;
TSimPrologix::~TSimPrologix() = default;

void TSimPrologix::Attach(int address, TSimInstrument* instrument) {
  std::lock_guard<std::mutex> lock(mutex_);
  instruments_.insert(address, instrument);
}

TSimInstrument* TSimPrologix::InstrumentAt(int address) const { return instruments_.value(address, nullptr); }

TSimReplies TSimPrologix::Feed(const QByteArray& bytes) {
  TSimReplies replies;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const char c : bytes) {
    if (c != '\r' && c != '\n') {
      partial_ += c;
      continue;
    }
    // The LF of a CR LF pair finds nothing collected and makes no empty line.
    if (partial_.isEmpty()) continue;
    const QByteArray line = partial_;
    partial_.clear();
    lines_.append(line);
    HandleLine(line, replies);
  }
  linesChanged_.notify_all();
  return replies;
}

void TSimPrologix::HandleLine(const QByteArray& line, TSimReplies& replies) {
  if (line.startsWith("++")) {
    const QByteArray body = line.mid(2).trimmed();
    const int blank = body.indexOf(' ');
    // "++ADDR 9" gives the command "addr" and the argument "9"; without a blank the argument is
    // empty.
    const QByteArray command = (blank < 0 ? body : body.left(blank)).toLower();
    const QByteArray argument = blank < 0 ? QByteArray() : body.mid(blank + 1).trimmed();
    HandleCommand(command, argument, replies);
    return;
  }
  TSimInstrument* instrument = InstrumentAt(address_);
  if (!instrument) return;
  const QByteArray answer = instrument->Receive(line);
  if (answer.isEmpty()) return;
  // Replaces an answer not yet read at this address; one waiting at another address stays.
  pending_[address_] = answer + '\n';
  if (auto_) Reply(pending_.take(address_), replies);
}

void TSimPrologix::HandleCommand(const QByteArray& command, const QByteArray& argument, TSimReplies& replies) {
  int n = 0;
  if (command == "addr") {
    if (argument.isEmpty()) {
      // The faked address changes just this report; lines still go to address_.
      Reply(QByteArray::number(reportedAddress_ >= 0 ? reportedAddress_ : address_) + "\r\n", replies);
    } else if (ReadNumber(argument, n) && n >= 0 && n <= 30) {
      // Reached for 0 to 30 only: "31" or "5 96" leaves the address alone.
      address_ = n;
    }
  } else if (command == "ver") {
    Reply(version_ + "\r\n", replies);
  } else if (command == "spoll") {
    int target = address_;
    if (!argument.isEmpty() && !ReadNumber(argument, target)) return;
    if (TSimInstrument* instrument = InstrumentAt(target))
      Reply(QByteArray::number(instrument->StatusByte()) + "\r\n", replies);
  } else if (command == "read") {
    if (!pending_.contains(address_)) return;  // nothing to read: the controller's read times out silently
    // Taken out, so a second read finds nothing. The answer "1.5" waits as "1.5\n"; with
    // eotEnabled_ set and eotChar_ at 10 it goes out as "1.5\n\n".
    QByteArray answer = pending_.take(address_);
    if (eotEnabled_) answer += char(eotChar_);
    // From here on a bad number fails the branch's condition, and as no later branch has the same
    // name, the setting is kept.
    Reply(answer, replies);
  } else if (command == "eos" && ReadNumber(argument, n)) {
    eos_ = n;
  } else if (command == "eoi" && ReadNumber(argument, n)) {
    eoi_ = n != 0;
  } else if ((command == "eot_enable" || command == "eot") && ReadNumber(argument, n)) {
    eotEnabled_ = n != 0;
  } else if (command == "eot_char" && ReadNumber(argument, n)) {
    eotChar_ = n;
  } else if (command == "auto" && ReadNumber(argument, n)) {
    auto_ = n != 0;
  } else if (command == "mode" && ReadNumber(argument, n)) {
    mode_ = n;
  } else if (command == "read_tmo_ms" && ReadNumber(argument, n)) {
    readTimeoutMs_ = n;
  } else if (command == "clr") {
    if (TSimInstrument* instrument = InstrumentAt(address_)) instrument->Clear();
    pending_.remove(address_);
  }
}

void TSimPrologix::Reply(const QByteArray& bytes, TSimReplies& replies) const {
  if (silent_) return;
  QByteArray out = bytes;
  // Replaced before the halving, so with both knobs set the link gets the first half of the
  // garbage.
  if (garbage_) out = QByteArray("\x7f#\xfe?garbage\x01", 11) + "\r\n";
  // "12\r\n" shrinks to "12", and an answer of one byte to nothing, which is not sent.
  if (cutOff_) out = out.left(out.size() / 2);
  if (out.isEmpty()) return;
  if (bytePauseMs_ <= 0) {
    replies.push_back({delayMs_, out});
    return;
  }
  // Each delay counts from the reply before: with delayMs_ 20 and bytePauseMs_ 5, three bytes
  // carry 20, 5 and 5.
  for (qsizetype i = 0; i < out.size(); ++i) replies.push_back({i == 0 ? delayMs_ : bytePauseMs_, out.mid(i, 1)});
}

int TSimPrologix::Address() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return address_;
}
int TSimPrologix::Eos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eos_;
}
bool TSimPrologix::Eoi() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eoi_;
}
bool TSimPrologix::EotEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eotEnabled_;
}
bool TSimPrologix::Auto() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return auto_;
}
int TSimPrologix::Mode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mode_;
}
int TSimPrologix::ReadTimeoutMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return readTimeoutMs_;
}
void TSimPrologix::SetVersion(const QByteArray& version) {
  std::lock_guard<std::mutex> lock(mutex_);
  version_ = version;
}

QList<QByteArray> TSimPrologix::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool TSimPrologix::WaitForLines(int count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait gives up the mutex, so Feed can add lines meanwhile. Lines already logged count,
  // cleared ones do not.
  return linesChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lines_.size() >= count; });
}

void TSimPrologix::ClearLines() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

void TSimPrologix::SetSilent(bool silent) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = silent;
}
void TSimPrologix::SetReportedAddress(int address) {
  std::lock_guard<std::mutex> lock(mutex_);
  reportedAddress_ = address;
}
void TSimPrologix::SetAnswerDelayMs(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  delayMs_ = ms;
}
void TSimPrologix::SetGarbage(bool garbage) {
  std::lock_guard<std::mutex> lock(mutex_);
  garbage_ = garbage;
}
void TSimPrologix::SetCutOff(bool cutOff) {
  std::lock_guard<std::mutex> lock(mutex_);
  cutOff_ = cutOff;
}
void TSimPrologix::SetBytePauseMs(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytePauseMs_ = ms;
}

}  // namespace tyrne::sim
