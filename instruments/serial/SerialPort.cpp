/*
 * Forwards text and byte messages to the exchange routines inherited from the serial link. The
 * text overloads of Send2 end in the QByteArray one, which calls TextExchange, while SendData
 * hands raw bytes to FrameExchange; both pass the Debug() setting along.
 */
#include "instruments/serial/SerialPort.h"

#include "instruments/serial/PrologixCommands.h"
#include "instruments/serial/SerialText.h"

namespace tyrne {

TSerialPort::TSerialPort(TComponent* owner) : TSerialLink(owner) {}

TSerialPort::~TSerialPort() = default;

TSerialResponse TSerialPort::Send2(const QString& message, bool waitForResponse) {
  return Send2(ToAnsi(message), waitForResponse);
}

TSerialResponse TSerialPort::Send2(const QByteArray& message, bool waitForResponse) {
  return TextExchange(message, waitForResponse, Debug());
}

TSerialResponse TSerialPort::Send2(const char* message, bool waitForResponse) {
  return Send2(QByteArray(message), waitForResponse);
}

QByteArray TSerialPort::Send(const QByteArray& message, bool waitForResponse) {
  return Send2(message, waitForResponse).Response;
}

TSerialResponse TSerialPort::SendData(const void* data, std::uint32_t dataSize, bool waitForResponse) {
  return FrameExchange(data, dataSize, waitForResponse, Debug());
}

TSerialResponse TSerialPort::SetupPrologix() {
  TSerialResponse result;
  bool failed = false;
  for (const QByteArray& command : PrologixSetupCommands()) {
    TSerialResponse r = Send2(command + '\r', false);
    // The result follows each exchange until one fails and then stays frozen, though the later
    // commands are still sent: if the second fails, its record is returned.
    if (!failed) result = r;
    failed = failed || !r.Ok();
  }
  return result;
}

}  // namespace tyrne
