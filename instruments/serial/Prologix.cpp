#include "instruments/serial/Prologix.h"

#include "base/Clock.h"
#include "instruments/serial/SerialText.h"

// A controller keeps its settings between links. EOI and EOT are set alike by every link, so a fresh link
// takes its initial values for the controller's and sends only a change. The end-of-string code differs
// between the devices on one controller, so its first set on a link is always sent. A send that failed
// leaves the setting unknown, so the next set tries again.

namespace tyrne {
namespace {

constexpr std::uint32_t kSettingPauseMs = 50;
constexpr std::uint32_t kAddressPauseMs = 50;
constexpr std::int64_t kAddressDeadlineMs = 1000;

// The controller's answer to "++addr" as an address: a decimal number that is not negative.
bool ParseAddress(const QByteArray& text, std::uint32_t& value) {
  int parsed = 0;
  if (!TryStrToInt(FromAnsi(text), parsed) || parsed < 0) return false;
  value = std::uint32_t(parsed);
  return true;
}

}  // namespace

TPrologix::TPrologix(TComponent* owner) : TSerialPort(owner) {}

TPrologix::~TPrologix() = default;

TSerialResponse TPrologix::SetAddress(std::uint32_t value) {
  const QByteArray wanted = QByteArray::number(value);
  IClock& clock = Clock();
  const std::int64_t deadline = clock.TickMs() + kAddressDeadlineMs;
  TSerialResponse last;
  QByteArray answer;
  do {
    if (!Pause(kAddressPauseMs)) break;
    Send2(PrologixAddr(value) + '\r', false);
    if (!Pause(kAddressPauseMs)) break;
    last = Send2(PrologixAddrQuery() + '\r', true);
    answer = TrimLowChars(last.Response);
  } while (answer != wanted && clock.TickMs() < deadline);

  if (Aborted()) {
    last.Status = kStatusAborted;
    return last;
  }
  std::uint32_t reported = 0;
  if (ParseAddress(answer, reported)) {
    address_ = reported;
    if (reported != value)
      last.Status = QString("Prologix controller reports address %1 instead of %2").arg(reported).arg(value);
    return last;
  }
  if (last.Status.isEmpty()) last.Status = "Prologix controller gave no address: '" + FromAnsi(answer) + "'";
  return last;
}

TSerialResponse TPrologix::SendSetting(const QByteArray& command, bool withPauses, bool& known) {
  if (withPauses) Pause(kSettingPauseMs);
  TSerialResponse r = Send2(command + '\r', false);
  if (withPauses) Pause(kSettingPauseMs);
  known = r.Ok();
  return r;
}

TSerialResponse TPrologix::SetTerminator(std::int32_t value) {
  if (terminatorKnown_ && value == terminator_) return {};
  terminator_ = value;
  return SendSetting(PrologixEos(value), false, terminatorKnown_);
}

TSerialResponse TPrologix::SetEOIonSend(bool value) {
  if (eoiKnown_ && value == eoiOnSend_) return {};
  eoiOnSend_ = value;
  return SendSetting(PrologixEoi(value), true, eoiKnown_);
}

TSerialResponse TPrologix::SetEOTEnabled(bool value) {
  if (eotKnown_ && value == eotEnabled_) return {};
  eotEnabled_ = value;
  return SendSetting(PrologixEot(value), true, eotKnown_);
}

TSerialResponse TPrologix::GPIBSend2(const QString& message, bool waitForResponse, std::uint32_t waitTimeOverride) {
  const std::uint32_t saved = ReadoutTimeoutMS();
  if (waitTimeOverride != 0) SetReadoutTimeoutMS(waitTimeOverride);
  TSerialResponse r = Send2(TrimLowChars(message) + '\r', waitForResponse);
  SetReadoutTimeoutMS(saved);
  return r;
}

TSerialResponse TPrologix::GPIBSend2(const QByteArray& message, bool waitForResponse, std::uint32_t waitTimeOverride) {
  return GPIBSend2(FromAnsi(message), waitForResponse, waitTimeOverride);
}

TSerialResponse TPrologix::GPIBSend2(const char* message, bool waitForResponse, std::uint32_t waitTimeOverride) {
  return GPIBSend2(QByteArray(message), waitForResponse, waitTimeOverride);
}

}  // namespace tyrne
