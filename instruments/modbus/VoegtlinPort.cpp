/*
 * Turns typed register reads and writes into Modbus frames and decodes the answers. The typed
 * reads go through Read, which sends the request, checks the answer's length and content and
 * leaves Status empty only when both fit; the caller then decodes the raw bytes, whose data start
 * at index 3. The writes lay out their data high byte first and hand them to Write, which sends
 * the frame and pauses.
 */
#include "instruments/modbus/VoegtlinPort.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "instruments/modbus/ModbusFrame.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kWritePauseMs = 10;

// Filter for ReadS8. Padding such as NUL bytes fails it, and so do "-" and ".", so "AB-1" comes
// out as "AB1".
bool Printable(char c) {
  return c == ' ' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::uint32_t ReverseBits32(std::uint32_t value) {
  std::uint32_t result = 0;
  // Runs all 32 rounds even once value is zero, because the remaining shifts move the bits to
  // their final place: 1 becomes 0x80000000.
  for (int i = 0; i < 32; ++i, value >>= 1) result = (result << 1) | (value & 1);
  return result;
}

std::uint8_t ReverseByteBits(std::uint8_t value) {
  std::uint8_t result = 0;
  for (int i = 0; i < 8; ++i, value >>= 1) result = std::uint8_t((result << 1) | (value & 1));
  return result;
}

// 1.0f is 0x3F800000, which reversed is 0x000001FC. Its low byte 0xFC reversed gives 0x3F, the
// next byte 0x01 gives 0x80, and two zero bytes follow: 3F 80 00 00. The bytes are taken by
// shifts, so the host's byte order does not matter.
QByteArray FloatBytesMSBFirst(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The lowest 8 bits of the reversed pattern are the top byte reversed; reversing each gives the bytes
  // from the most significant down.
  std::uint32_t running = ReverseBits32(bits);
  QByteArray bytes;
  for (int i = 0; i < 4; ++i, running >>= 8) bytes.append(char(ReverseByteBits(std::uint8_t(running & 0xFF))));
  return bytes;
}

TVoegtlinPort::TVoegtlinPort(TComponent* owner) : TSerialPort(owner) {}

TVoegtlinPort::~TVoegtlinPort() = default;

TSerialResponse TVoegtlinPort::Read(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t count) {
  const QByteArray frame = ModbusReadRequest(deviceAddress, memoryAddress, count);
  TSerialResponse r;
  r.Status = kStatusUnknownCondition;
  r = SendData(frame.constData(), std::uint32_t(frame.size()), true);
  // Address, function, byte count and a two-byte CRC surround the data, so 2 registers make 9
  // bytes. A Modbus exception reply has 5 bytes and therefore ends as a wrong amount of data.
  const int expected = 5 + 2 * int(count);
  if (r.ResponseLength == expected) {
    r.Status = ModbusAnswerStatus(frame, r.Response);
  } else {
    r.Status = r.ResponseLength == 0 ? kStatusNoResult : kStatusWrongAmount;
  }
  if (r.Status.isEmpty()) {
    r.AsHex = ModbusHexText(r.Response);
    r.AsInt = ModbusIntText(r.Response);
  }
  return r;
}

TSerialResponse TVoegtlinPort::ReadU8(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  return ReadU16(deviceAddress, memoryAddress);
}

TSerialResponse TVoegtlinPort::ReadU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TSerialResponse r = Read(deviceAddress, memoryAddress, 1);
  if (r.Status.isEmpty()) {
    // High byte first: 0x01 0x2C gives 1 * 256 + 44 = 300.
    r.AsInteger = r.rArray[3] * 256 + r.rArray[4];
    r.AsFloat = float(r.AsInteger);
  }
  return r;
}

TSerialResponse TVoegtlinPort::ReadU32(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TSerialResponse r = Read(deviceAddress, memoryAddress, 2);
  if (r.Status.isEmpty()) {
    const std::uint32_t value = ModbusUInt32At(&r.rArray[3]);
    // Values above 2147483647 turn negative here; a caller that needs the number casts it back to
    // unsigned. AsFloat is exact only up to 16777216.
    r.AsInteger = std::int32_t(value);
    r.AsFloat = float(value);
  }
  return r;
}

TSerialResponse TVoegtlinPort::ReadS8(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TSerialResponse r = Read(deviceAddress, memoryAddress, 4);
  if (r.Status.isEmpty()) {
    r.AsString.clear();
    // Four registers are eight data bytes, at indexes 3 to 10; the CRC after them is left out.
    for (int i = 3; i <= 10; ++i)
      if (Printable(char(r.rArray[std::size_t(i)]))) r.AsString.append(char(r.rArray[std::size_t(i)]));
  }
  return r;
}

TSerialResponse TVoegtlinPort::ReadF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TSerialResponse r = Read(deviceAddress, memoryAddress, 2);
  if (r.Status.isEmpty()) {
    r.AsFloat = ModbusFloatAt(&r.rArray[3]);
  } else {
    r.AsFloat = std::numeric_limits<float>::quiet_NaN();
  }
  return r;
}

TSerialResponse TVoegtlinPort::Write(std::uint32_t deviceAddress, std::uint32_t memoryAddress, const QByteArray& data) {
  const QByteArray frame = ModbusWriteMultipleRequest(deviceAddress, memoryAddress, data);
  // The returned Status can tell only about the sending, not whether the device took the value.
  TSerialResponse r = SendData(frame.constData(), std::uint32_t(frame.size()), false);
  Pause(kWritePauseMs);
  return r;
}

TSerialResponse TVoegtlinPort::WriteU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t aValue) {
  QByteArray data;
  data.append(char((aValue >> 8) & 0xFF));
  data.append(char(aValue & 0xFF));
  return Write(deviceAddress, memoryAddress, data);
}

TSerialResponse TVoegtlinPort::WriteF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress, float aValue) {
  // Infinities are refused as well as NaN. This path returns before Write, so it neither touches
  // the port nor pauses.
  if (!std::isfinite(aValue)) {
    TSerialResponse r;
    r.Status = kStatusNotANumber;
    Log(r.Status);
    return r;
  }
  return Write(deviceAddress, memoryAddress, FloatBytesMSBFirst(aValue));
}

}  // namespace tyrne
