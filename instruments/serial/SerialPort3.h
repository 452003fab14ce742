#pragma once
// TSerialPort3: a second serial link with the exchange of TSerialPort, text answers as UTF-16 and a step
// timing trace of the byte-frame exchange in DebugMSG instead of log lines. Used by the serial broadcast.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "instruments/serial/SerialLink.h"

namespace tyrne {

class TSerialPort3 : public TSerialLink {
  Q_OBJECT
  Q_PROPERTY(QString DebugMSG READ DebugMSG)

 public:
  explicit TSerialPort3(TComponent* owner = nullptr);
  ~TSerialPort3() override;

  // The timing trace of the last SendData: with Debug, "Time  n: hh:nn:ss.zzz" + CR LF at nine steps.
  QString DebugMSG() const { return debugMsg_; }

  // As TSerialPort::Send2, without trace lines; Response is the trimmed answer as text.
  TSerialResponse3 Send2(const QString& message, bool waitForResponse);
  TSerialResponse3 Send2(const QByteArray& message, bool waitForResponse);
  TSerialResponse3 Send2(const char* message, bool waitForResponse);
  // As TSerialPort::SendData, without log lines; also ValueOfSecondWord = byte 5 x 256 + byte 6.
  TSerialResponse3 SendData(const void* data, std::uint32_t dataSize, bool waitForResponse);

 private:
  QString debugMsg_;
};

}  // namespace tyrne
