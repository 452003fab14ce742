#pragma once
// TSerialPort: the serial link to instruments. Every exchange opens the port, configures it, writes one
// message or byte frame, optionally waits for and reads one answer, and closes the port again; the result
// is a TSerialResponse whose Status is empty on success.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "instruments/serial/SerialLink.h"

namespace tyrne {

class TSerialPort : public TSerialLink {
  Q_OBJECT
 public:
  explicit TSerialPort(TComponent* owner = nullptr);
  ~TSerialPort() override;

  // One text exchange. The text overload converts to the system code page first. Without waiting the
  // status is kStatusNoWait; waiting, Response is the answer (at most 80 bytes) trimmed of characters of
  // code 32 and below. An empty message writes nothing and reads what is already waiting.
  TSerialResponse Send2(const QString& message, bool waitForResponse);
  TSerialResponse Send2(const QByteArray& message, bool waitForResponse);
  TSerialResponse Send2(const char* message, bool waitForResponse);
  // Send2 and only its Response.
  QByteArray Send(const QByteArray& message, bool waitForResponse);
  // One byte-frame exchange (the Modbus links build their frames and call this): the answer, at most 256
  // bytes, in rArray and Response; ResponseLength; ValueOfFirstWord = byte 3 x 256 + byte 4.
  TSerialResponse SendData(const void* data, std::uint32_t dataSize, bool waitForResponse);

  // Prepares a Prologix controller on Port: "++eoi 1", "++eot_enable 0", "++auto 0", "++read_tmo_ms 2000",
  // each with CR and without waiting, one exchange each. Returns the first failed exchange, else the last.
  TSerialResponse SetupPrologix();
};

}  // namespace tyrne
