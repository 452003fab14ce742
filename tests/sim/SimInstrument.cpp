/*
 * Keeps the state of a simulated instrument behind one recursive mutex. Receive() logs a command
 * and passes it to the overridable Answer(); StatusByte() counts polls and reports the mask once
 * the instrument is ready. A derived class can start the countdown with SetPollsUntilReady() from
 * inside Answer(), where the lock is already held, and this needs the mutex to be recursive.
 */
#include "tests/sim/SimInstrument.h"

namespace tyrne::sim {

TSimInstrument::TSimInstrument(const QByteArray& identity) : identity_(identity) {}

TSimInstrument::~TSimInstrument() = default;

QByteArray TSimInstrument::Receive(const QByteArray& command) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  commands_.append(command);
  return Answer(command);
}

QByteArray TSimInstrument::Answer(const QByteArray& command) {
  const QByteArray key = command.trimmed().toUpper();
  if (key == "*IDN?") return identity_;
  return answers_.value(key);
}

int TSimInstrument::StatusByte() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ++polls_;
  // With 2 polls set, the first returns 0 and the second the mask.
  if (pollsUntilReady_ > 0 && --pollsUntilReady_ == 0) ready_ = true;
  return ready_ ? readyMask_ : 0;
}

void TSimInstrument::Clear() {}

void TSimInstrument::SetIdentity(const QByteArray& identity) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  identity_ = identity;
}

void TSimInstrument::SetAnswer(const QByteArray& command, const QByteArray& answer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  answers_.insert(command.trimmed().toUpper(), answer);
}

void TSimInstrument::SetReadyMask(int mask) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  readyMask_ = mask;
}

void TSimInstrument::SetReady(bool ready) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ready_ = ready;
  // A countdown left running would set ready_ again later.
  pollsUntilReady_ = 0;
}

void TSimInstrument::SetPollsUntilReady(int polls) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  pollsUntilReady_ = polls;
  ready_ = polls <= 0;
}

QList<QByteArray> TSimInstrument::Commands() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return commands_;
}

int TSimInstrument::Polls() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return polls_;
}

}  // namespace tyrne::sim
