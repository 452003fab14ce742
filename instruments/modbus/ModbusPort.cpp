/*
 * Carries out single request and answer exchanges with a controller and turns the answers into
 * values. Exchange puts transport failures and rejected answers into the same Status, so the
 * operations test one field before they decode. The frame is traced after its exchange, whether or
 * not that succeeded. WriteWord returns only a bool and keeps its text in lastWriteStatus_, the
 * one field this class holds between calls.
 */
#include "instruments/modbus/ModbusPort.h"

#include <QRandomGenerator>

#include "instruments/modbus/ModbusFrame.h"

namespace tyrne {
namespace {

// Pads the label to 25 characters so that the traced values line up.
QString Label(const char* label) { return QString::fromLatin1(label).leftJustified(25, ' ') + ": "; }

}  // namespace

QString RegisterRangeStatus(std::int64_t value) {
  return "Value " + QString::number(value) + " does not fit a register; nothing sent";
}

TModbusPort::TModbusPort(TComponent* owner) : TSerialPort(owner) {}

TModbusPort::~TModbusPort() = default;

void TModbusPort::TraceRequest(const QByteArray& frame) const {
  if (!Debug()) return;  // the frame texts are made only for a trace
  Trace(Label("Modbus in Hex") + ModbusHexText(frame));
  Trace(Label("Modbus in Int") + ModbusIntText(frame));
}

TSerialResponse TModbusPort::Exchange(const QByteArray& frame, bool waitForResponse) {
  TSerialResponse r = SendData(frame.constData(), std::uint32_t(frame.size()), waitForResponse);
  // A transport failure keeps its own status, and without waiting there is no answer to check.
  if (waitForResponse && r.Status.isEmpty()) r.Status = ModbusAnswerStatus(frame, r.Response);
  return r;
}

bool TModbusPort::Test(std::uint32_t deviceAddress) {
  SetDebug(true);
  // Gives 0 to 64999, which fits the 16 data bits, so the cast below loses nothing.
  const std::uint32_t r = QRandomGenerator::global()->bounded(65000u);
  const QByteArray frame = ModbusDiagnosticRequest(deviceAddress, std::uint16_t(r));
  const TSerialResponse answer = Exchange(frame, true);
  TraceRequest(frame);
  if (!answer.Status.isEmpty()) {
    Log(answer.Status);
    return false;
  }
  // The data follows device, function and the two sub-function bytes: 300 comes back as 1 and 44.
  // The -1 for a short answer can equal no number sent.
  const int echo = answer.ResponseLength >= 7 ? answer.rArray[4] * 256 + answer.rArray[5] : -1;
  Trace(Label("Sent to diagnostic loop") + QString::number(r));
  Trace(Label("Response") + QString::number(echo));
  return echo == int(r);
}

double TModbusPort::BytesToFloat(const QByteArray& answer) {
  // The float starts at byte 3, so its four bytes need a length of at least 7.
  if (answer.size() < 7) return 0;
  return ModbusFloatAt(reinterpret_cast<const std::uint8_t*>(answer.constData()) + 3);
}

TSerialResponse TModbusPort::QueryD(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  // Parameter 1 is read from register 1 * 2 + 0x8000 = 0x8002; a single takes two registers.
  const QByteArray frame = ModbusReadRequest(deviceAddress, FloatRegister(memoryAddress), 2);
  TSerialResponse r = Exchange(frame, true);
  r.rDouble = 0;
  TraceRequest(frame);
  if (r.Status.isEmpty() && r.ResponseLength >= 9)
    r.rDouble = BytesToFloat(r.Response);
  else if (!r.Status.isEmpty())
    Trace(r.Status);
  return r;
}

TSerialResponse TModbusPort::QueryWords(std::uint32_t deviceAddress, std::uint32_t memoryAddress,
                                        std::uint32_t wordCount) {
  TSerialResponse result;
  if (wordCount > 32) {
    result.Status = kStatusWordCount;
    return result;
  }
  const QByteArray frame = ModbusReadRequest(deviceAddress, memoryAddress, wordCount);
  const TSerialResponse r = Exchange(frame, true);
  TraceRequest(frame);
  if (!r.Status.isEmpty()) {
    Log(r.Status);
    result.Status = r.Status;
    return result;
  }
  // Only the data words of the answer: byte count / 2 of them, at most 16.
  const int words = std::min(r.rArray[2] / 2, int(result.WordArray.size()));
  // Word j lies in bytes 3 + 2j and 4 + 2j, high byte first, so word 1 comes from bytes 5 and 6.
  for (int j = 0; j < words; ++j) result.WordArray[std::size_t(j)] = std::uint16_t(r.rArray[3 + 2 * j] * 256 + r.rArray[4 + 2 * j]);
  result.ValueOfFirstWord = result.WordArray[0];
  return result;
}

bool TModbusPort::WriteWord(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::int32_t value,
                            bool waitForResponse) {
  // Accepts the signed and the unsigned reading of 16 bits; the check must come before the mask
  // below, which would wrap 65536 to 0.
  if (value < -32768 || value > 65535) {
    lastWriteStatus_ = RegisterRangeStatus(value);
    Log(lastWriteStatus_);
    return false;
  }
  // The mask turns -1 into 0xFFFF and -32768 into 0x8000, so -1 and 65535 send the same bits.
  const QByteArray frame = ModbusWriteSingleRequest(deviceAddress, memoryAddress, std::uint16_t(value & 0xFFFF));
  const TSerialResponse r = Exchange(frame, waitForResponse);
  TraceRequest(frame);
  // Stored on success too, so that an empty status replaces the text of an earlier failure.
  lastWriteStatus_ = r.Status;
  return r.Status.isEmpty();
}

}  // namespace tyrne
