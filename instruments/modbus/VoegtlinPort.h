#pragma once
// TVoegtlinPort: the Modbus RTU link to the Vögtlin mass-flow controllers. Reads (function 3) decode an
// answer only when it has the expected length and is a valid reply to the request; writes (function 16)
// go without waiting for the reply, followed by a 10 ms pause.
#include <QByteArray>
#include <cstdint>

#include "instruments/serial/SerialPort.h"

namespace tyrne {

inline constexpr char kStatusUnknownCondition[] = "Unknown condition";
inline constexpr char kStatusNoResult[] = "No result to read";
inline constexpr char kStatusWrongAmount[] = "Wrong amount of data waiting";
inline constexpr char kStatusNotANumber[] = "Value is not a finite number; nothing sent";

// The bit order routines of WriteF32.
std::uint32_t ReverseBits32(std::uint32_t value);
std::uint8_t ReverseByteBits(std::uint8_t value);
// The four bytes of a single, most significant first, built as WriteF32 builds them.
QByteArray FloatBytesMSBFirst(float value);

class TVoegtlinPort : public TSerialPort {
  Q_OBJECT
 public:
  explicit TVoegtlinPort(TComponent* owner = nullptr);
  ~TVoegtlinPort() override;

  // One register; AsInteger and AsFloat the unsigned word.
  TSerialResponse ReadU8(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  TSerialResponse ReadU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // Two registers as an unsigned 32-bit number (kept in the signed AsInteger; AsFloat the unsigned value).
  TSerialResponse ReadU32(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // Four registers as eight characters; AsString keeps blanks, "/", digits and the letters A-Z, a-z.
  TSerialResponse ReadS8(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // Two registers as a single; AsFloat is NaN on any failure.
  TSerialResponse ReadF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // One register with the low 16 bits of aValue.
  TSerialResponse WriteU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t aValue);
  // Two registers with the single, most significant byte first. A NaN is refused and nothing is sent.
  TSerialResponse WriteF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress, float aValue);

 private:
  // Reads `count` registers; the result is decoded by the caller only when its Status is empty.
  TSerialResponse Read(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t count);
  TSerialResponse Write(std::uint32_t deviceAddress, std::uint32_t memoryAddress, const QByteArray& data);
};

}  // namespace tyrne
