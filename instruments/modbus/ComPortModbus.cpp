/*
 * Runs register reads and writes over a serial port by fixed pauses: what has arrived when the
 * pause ends is all that counts as the reply. The public operations build a frame with the
 * ModbusFrame functions and hand it to Transfer, which does the port traffic and reports through
 * Status, empty meaning success. The numeric reads then decode their value from rArray, where the
 * data starts at index 3, after device, function and byte count.
 */
#include "instruments/modbus/ComPortModbus.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "instruments/modbus/ModbusFrame.h"
#include "instruments/modbus/VoegtlinPort.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kSlowPauseMs = 1000;
constexpr std::uint32_t kPauseMs = 50;

}  // namespace

TComPortModbus::TComPortModbus(TComponent* owner) : TComPort(owner) {}

TComPortModbus::~TComPortModbus() = default;

TComPortResponse TComPortModbus::Transfer(const QByteArray& frame, std::uint32_t pauseMs, int expected, bool read) {
  TComPortResponse r;
  r.Status = kStatusUnknownCondition;
  // Remembered so that the end of the call closes only a port opened here; one the caller had open
  // stays open.
  const bool wasOpen = Connected();
  if (!wasOpen && !Open()) {
    r.Status = LastError();
    return r;
  }
  ClearInput();  // a late reply to an earlier request is no answer to this one
  if (!Write(frame)) {
    r.Status = LastError();
  } else {
    Pause(pauseMs);
    if (!read) {
      // Success means that the frame was written and the pause is over; the device's reply is left
      // unread, and the next Transfer clears it.
      r.Status.clear();
    } else {
      const std::int64_t waiting = InputCount();
      if (waiting <= 0) {
        r.Status = kStatusNoResult;
      } else if (expected >= 0 && waiting != expected) {
        // An exception reply has 5 bytes, so a read that expects 7 or 9 ends here and not with an
        // exception text.
        r.Status = kStatusWrongAmount;
      } else {
        const QByteArray answer = ReadAvailable(r.rArray.size());
        std::memcpy(r.rArray.data(), answer.constData(), std::size_t(answer.size()));
        r.Status = expected >= 0 ? ModbusAnswerStatus(frame, answer) : QString();
        // Three header bytes and two CRC bytes are cut off: 13 waiting bytes give mid(3, 8), the
        // eight characters of four registers. Five bytes or fewer give an empty string.
        if (expected < 0) r.StringValue = answer.size() > 5 ? answer.mid(3, answer.size() - 5) : QByteArray();
        if (r.Status.isEmpty()) {
          r.Hex = ModbusHexText(answer);
          r.Int = ModbusIntText(answer);
        }
      }
    }
  }
  if (!wasOpen) Close();
  return r;
}

TComPortResponse TComPortModbus::ReadU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TComPortResponse r = Transfer(ModbusReadRequest(deviceAddress, memoryAddress, 1), kSlowPauseMs, 7, true);
  if (r.Status.isEmpty()) {
    // High byte first and unsigned: bytes 1 and 44 give 1 * 256 + 44 = 300.
    r.IntValue = r.rArray[3] * 256 + r.rArray[4];
    r.FloatValue = r.IntValue;
  }
  return r;
}

TComPortResponse TComPortModbus::ReadU32(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TComPortResponse r = Transfer(ModbusReadRequest(deviceAddress, memoryAddress, 2), kPauseMs, 9, true);
  if (r.Status.isEmpty()) {
    const std::uint32_t value = ModbusUInt32At(&r.rArray[3]);
    // The same 32 bits read as signed, so values from 0x80000000 up turn negative here, while
    // FloatValue keeps the unsigned number exactly.
    r.IntValue = std::int32_t(value);
    r.FloatValue = value;
  }
  return r;
}

TComPortResponse TComPortModbus::ReadS8(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  return Transfer(ModbusReadRequest(deviceAddress, memoryAddress, 4), kPauseMs, -1, true);
}

TComPortResponse TComPortModbus::ReadF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress) {
  TComPortResponse r = Transfer(ModbusReadRequest(deviceAddress, memoryAddress, 2), kPauseMs, 9, true);
  if (r.Status.isEmpty()) {
    r.FloatValue = ModbusFloatAt(&r.rArray[3]);
  } else {
    // Without this a failed read would leave the default 0, which looks like a measurement.
    r.FloatValue = std::numeric_limits<double>::quiet_NaN();
  }
  return r;
}

TComPortResponse TComPortModbus::WriteU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t aValue) {
  QByteArray data;
  data.append(char((aValue >> 8) & 0xFF));
  data.append(char(aValue & 0xFF));
  return Transfer(ModbusWriteMultipleRequest(deviceAddress, memoryAddress, data), kPauseMs, 8, false);
}

TComPortResponse TComPortModbus::WriteF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress, float aValue) {
  // Infinities are refused as well as NaN, before the port is touched.
  if (!std::isfinite(aValue)) {
    TComPortResponse r;
    r.Status = kStatusNotANumber;
    return r;
  }
  return Transfer(ModbusWriteMultipleRequest(deviceAddress, memoryAddress, FloatBytesMSBFirst(aValue)), kPauseMs, 8,
                  false);
}

}  // namespace tyrne
