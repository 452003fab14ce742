#pragma once
// Modbus RTU request frames and the check of an answer against its request. Device and register numbers
// are taken in their low 8 and 16 bits; 16-bit values go high byte first; every frame ends with its CRC,
// low byte first.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tyrne {

// The growable byte array each operation assembles its request in.
using TArrayOfByte = QByteArray;

enum TModbusFunction : std::uint8_t {
  kModbusReadHolding = 3,
  kModbusWriteSingle = 6,
  kModbusDiagnostics = 8,
  kModbusWriteMultiple = 16,
};

// Function 3: `count` registers from `reg`.
TArrayOfByte ModbusReadRequest(std::uint32_t device, std::uint32_t reg, std::uint32_t count);
// Function 6: one register. `value` is a 16-bit pattern.
TArrayOfByte ModbusWriteSingleRequest(std::uint32_t device, std::uint32_t reg, std::uint16_t value);
// Function 8, sub-function 0 (return query data) with the 16-bit data.
TArrayOfByte ModbusDiagnosticRequest(std::uint32_t device, std::uint16_t data);
// Function 16: the data bytes (two per register) from `reg`.
TArrayOfByte ModbusWriteMultipleRequest(std::uint32_t device, std::uint32_t reg, const QByteArray& data);

// The status texts of answers that are no valid reply to their request.
inline constexpr char kModbusTooShort[] = "Modbus answer too short";
inline constexpr char kModbusBadCRC[] = "Modbus answer with bad CRC";
inline constexpr char kModbusWrongDevice[] = "Modbus answer from another device address";
inline constexpr char kModbusWrongFunction[] = "Modbus answer with another function code";
inline constexpr char kModbusWrongByteCount[] = "Modbus answer with wrong byte count";
inline constexpr char kModbusNoEcho[] = "Modbus answer does not echo the request";

// "Modbus exception <code>: <meaning>" for an exception code.
QString ModbusExceptionStatus(int code);

// Empty when `answer` is a valid reply to `request` (a frame built above), else the status text. Checked in
// this order: length, CRC, device address, function code (an exception reply gives its exception text),
// then the byte count and length of a read reply, or the echo of a write or diagnostic reply.
QString ModbusAnswerStatus(const QByteArray& request, const QByteArray& answer);

// Four bytes from `bytes`, most significant first, as an unsigned number and as an IEEE single.
std::uint32_t ModbusUInt32At(const std::uint8_t* bytes);
float ModbusFloatAt(const std::uint8_t* bytes);

// The frame's bytes as two hexadecimal digits or as decimal numbers, each followed by a blank.
QString ModbusHexText(const QByteArray& frame);
QString ModbusIntText(const QByteArray& frame);

}  // namespace tyrne
