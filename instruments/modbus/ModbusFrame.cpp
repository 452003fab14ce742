/*
 * Builds Modbus RTU requests and judges answers against them. Each request builder starts with
 * Header, adds its words or data and closes with AppendModbusCRC, which covers everything before
 * it. ModbusAnswerStatus takes the finished request again and reads from its bytes which device,
 * function and length the answer must have, so no state is kept between sending and checking. The
 * other public functions turn answer bytes into numbers or bytes and codes into text.
 */
#include "instruments/modbus/ModbusFrame.h"

#include <cstring>

#include "instruments/modbus/ModbusCRC.h"

namespace tyrne {
namespace {

constexpr int kMinAnswer = 5;  // device, function, one byte, CRC: the shortest reply (an exception)

void AppendWord(QByteArray& frame, std::uint32_t word) {
  frame.append(char((word >> 8) & 0xFF));
  frame.append(char(word & 0xFF));
}

// Fills bytes 0 to 3; the word a builder appends next lands in bytes 4 and 5, where ReplyLength
// looks for the register count of a read.
TArrayOfByte Header(std::uint32_t device, TModbusFunction function, std::uint32_t reg) {
  TArrayOfByte frame;
  frame.append(char(device & 0xFF));
  frame.append(char(function));
  AppendWord(frame, reg);
  return frame;
}

// Plain char may be signed: without the cast a byte of 0x83 would compare as -125.
std::uint8_t Byte(const QByteArray& bytes, int index) { return std::uint8_t(bytes[index]); }

// The length of the normal reply to a request.
int ReplyLength(const QByteArray& request) {
  // Two registers give 5 + 2 * 2 = 9 bytes: device, function, byte count, four data bytes and the
  // CRC.
  if (Byte(request, 1) == kModbusReadHolding) return kMinAnswer + 2 * (Byte(request, 4) * 256 + Byte(request, 5));
  return 8;  // write single and diagnostics echo the request; write multiple answers register and count
}

}  // namespace

TArrayOfByte ModbusReadRequest(std::uint32_t device, std::uint32_t reg, std::uint32_t count) {
  TArrayOfByte frame = Header(device, kModbusReadHolding, reg);
  AppendWord(frame, count);
  AppendModbusCRC(frame);
  return frame;
}

TArrayOfByte ModbusWriteSingleRequest(std::uint32_t device, std::uint32_t reg, std::uint16_t value) {
  TArrayOfByte frame = Header(device, kModbusWriteSingle, reg);
  AppendWord(frame, value);
  AppendModbusCRC(frame);
  return frame;
}

TArrayOfByte ModbusDiagnosticRequest(std::uint32_t device, std::uint16_t data) {
  TArrayOfByte frame = Header(device, kModbusDiagnostics, 0);
  AppendWord(frame, data);
  AppendModbusCRC(frame);
  return frame;
}

TArrayOfByte ModbusWriteMultipleRequest(std::uint32_t device, std::uint32_t reg, const QByteArray& data) {
  TArrayOfByte frame = Header(device, kModbusWriteMultiple, reg);
  // Register count and byte count both come from the data size, so the data must be whole
  // registers and fit a one-byte count. The four bytes of a float give 2 and 4.
  AppendWord(frame, std::uint32_t(data.size() / 2));
  frame.append(char(data.size() & 0xFF));
  frame.append(data);
  AppendModbusCRC(frame);
  return frame;
}

QString ModbusExceptionStatus(int code) {
  const char* meaning = "unknown exception";
  switch (code) {
    case 1: meaning = "illegal function"; break;
    case 2: meaning = "illegal data address"; break;
    case 3: meaning = "illegal data value"; break;
    case 4: meaning = "server device failure"; break;
    case 5: meaning = "acknowledge"; break;
    case 6: meaning = "server device busy"; break;
    case 8: meaning = "memory parity error"; break;
    case 10: meaning = "gateway path unavailable"; break;
    case 11: meaning = "gateway target device failed to respond"; break;
    default: break;
  }
  return "Modbus exception " + QString::number(code) + ": " + meaning;
}

QString ModbusAnswerStatus(const QByteArray& request, const QByteArray& answer) {
  if (request.size() < 8) return kModbusWrongFunction;  // no request of ours
  const int n = int(answer.size());
  if (n < kMinAnswer) return kModbusTooShort;
  // Covers all but the last two bytes. Checking it first keeps a corrupted byte from being
  // reported as a wrong device or function.
  const std::uint16_t crc = ModbusCRC16(kModbusCRCInitial, answer.constData(), std::size_t(n - 2));
  if (Byte(answer, n - 2) != (crc & 0xFF) || Byte(answer, n - 1) != (crc >> 8)) return kModbusBadCRC;
  if (Byte(answer, 0) != Byte(request, 0)) return kModbusWrongDevice;
  const std::uint8_t function = Byte(request, 1);
  // An exception reply sets the top bit of the function code, so a refused read answers 0x83, with
  // the exception code in byte 2. This test must precede the next one, which would call it another
  // function code.
  if (Byte(answer, 1) == (function | 0x80) && n == kMinAnswer) return ModbusExceptionStatus(Byte(answer, 2));
  if (Byte(answer, 1) != function) return kModbusWrongFunction;
  const int expected = ReplyLength(request);
  if (function == kModbusReadHolding) {
    // For two registers the byte count must be 4 and the whole answer 9 bytes; callers rely on
    // this when they index the data after an empty status.
    if (Byte(answer, 2) != expected - kMinAnswer || n != expected) return kModbusWrongByteCount;
    return QString();
  }
  // A write multiple reply repeats the first six bytes of its request; the others echo all of it.
  const int same = function == kModbusWriteMultiple ? 6 : 8;
  // The six bytes are device, function, register and count; after them the request has its byte
  // count but the reply its CRC.
  if (n != expected || answer.left(same) != request.left(same)) return kModbusNoEcho;
  return QString();
}

std::uint32_t ModbusUInt32At(const std::uint8_t* bytes) {
  // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 as an int
  // would reach the sign bit.
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
         std::uint32_t(bytes[3]);
}

float ModbusFloatAt(const std::uint8_t* bytes) {
  const std::uint32_t bits = ModbusUInt32At(bytes);
  float value;
  // Copies the bit pattern without a pointer cast that would break aliasing rules: 0x41200000
  // becomes 10.0.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QString ModbusHexText(const QByteArray& frame) {
  QString text;
  for (const char c : frame) text += QString::asprintf("%02X ", unsigned(std::uint8_t(c)));
  return text;
}

QString ModbusIntText(const QByteArray& frame) {
  QString text;
  for (const char c : frame) text += QString::number(unsigned(std::uint8_t(c))) + ' ';
  return text;
}

}  // namespace tyrne
