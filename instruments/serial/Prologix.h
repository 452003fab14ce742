#pragma once
// TPrologix: the serial link to a Prologix USB-GPIB controller, with the controller state this link has
// sent (GPIB address, end-of-string code, EOI and end-of-transmission settings) and a send for instrument
// lines. Nothing here raises: every send passes back its TSerialResponse.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "instruments/serial/PrologixCommands.h"
#include "instruments/serial/SerialPort.h"

namespace tyrne {

class TPrologix : public TSerialPort {
  Q_OBJECT
  Q_PROPERTY(quint32 Address READ Address)
  Q_PROPERTY(qint32 Terminator READ Terminator)
  Q_PROPERTY(bool EOIonSend READ EOIonSend)
  Q_PROPERTY(bool EOTEnabled READ EOTEnabled)
  Q_PROPERTY(bool AutoRead READ AutoRead WRITE SetAutoRead)

 public:
  explicit TPrologix(TComponent* owner = nullptr);
  ~TPrologix() override;

  // The GPIB address that the controller reported last.
  std::uint32_t Address() const { return address_; }
  // Makes the controller talk to `value`: "++addr n" without waiting, then "++addr" with waiting, 50 ms
  // apart, until the controller reports n or one second has passed (the first round always runs).
  // Status: empty when the controller reports n; the exchange's failure when it never answered; else a
  // text that names the answer. Address takes a numeric answer, also another address (reported as a
  // failure); a non-numeric answer leaves it unchanged.
  TSerialResponse SetAddress(std::uint32_t value);

  // The end-of-string code last sent: 0 CR+LF, 1 CR, 2 LF, 3 none.
  std::int32_t Terminator() const { return terminator_; }
  // Sends "++eos n" without waiting. The first set on a link always sends (the devices on one controller
  // differ in it, and the controller keeps what the previous link set), later ones only a change.
  TSerialResponse SetTerminator(std::int32_t value);
  bool EOIonSend() const { return eoiOnSend_; }
  // 50 ms, "++eoi 1" or "++eoi 0" without waiting, 50 ms, when the value differs from the stored one (a
  // fresh link holds False).
  TSerialResponse SetEOIonSend(bool value);
  bool EOTEnabled() const { return eotEnabled_; }
  // 50 ms, "++eot 1" or "++eot 0" without waiting, 50 ms, when the value differs from the stored one (a
  // fresh link holds False).
  TSerialResponse SetEOTEnabled(bool value);
  // A flag for the callers; setting it sends nothing.
  bool AutoRead() const { return autoRead_; }
  void SetAutoRead(bool value) { autoRead_ = value; }

  // Sends the message, trimmed of characters of code 32 and below and ended by CR. waitTimeOverride other
  // than 0 replaces ReadoutTimeoutMS for this call. Without waiting the status is kStatusNoWait on success.
  TSerialResponse GPIBSend2(const QString& message, bool waitForResponse, std::uint32_t waitTimeOverride = 0);
  TSerialResponse GPIBSend2(const QByteArray& message, bool waitForResponse, std::uint32_t waitTimeOverride = 0);
  TSerialResponse GPIBSend2(const char* message, bool waitForResponse, std::uint32_t waitTimeOverride = 0);

 private:
  TSerialResponse SendSetting(const QByteArray& command, bool withPauses, bool& known);

  std::uint32_t address_ = 0;
  std::int32_t terminator_ = 0;
  bool eoiOnSend_ = false;
  bool eotEnabled_ = false;
  bool autoRead_ = false;
  // Whether the stored value counts as the controller's: EOI and EOT from the start (every link sets them
  // alike), the end-of-string code once sent on this link; a failed send makes a setting unknown again.
  bool terminatorKnown_ = false;
  bool eoiKnown_ = true;
  bool eotKnown_ = true;
};

}  // namespace tyrne
