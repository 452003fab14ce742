#pragma once
// TComPortModbus: the Vögtlin operations over the plain port TComPort, which stays open between calls.
// Each operation drops what is waiting, writes its request frame, pauses (1000 ms for ReadU16, 50 ms
// otherwise) instead of waiting, and reads only when the expected answer length is waiting. A closed port
// is opened for the one operation and closed again.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "instruments/serial/ComPort.h"

namespace tyrne {

struct TComPortResponse {
  std::array<std::uint8_t, 256> rArray{};
  QString Hex;
  QString Int;
  std::int32_t IntValue = 0;
  double FloatValue = 0;
  QByteArray StringValue;
  QString Status;
};

class TComPortModbus : public TComPort {
  Q_OBJECT
 public:
  explicit TComPortModbus(TComponent* owner = nullptr);
  ~TComPortModbus() override;

  TComPortResponse ReadU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  TComPortResponse ReadU32(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // The characters between the header and the CRC of whatever is waiting, unfiltered.
  TComPortResponse ReadS8(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // FloatValue is NaN on any failure.
  TComPortResponse ReadF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  TComPortResponse WriteU16(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t aValue);
  // A NaN is refused and nothing is sent.
  TComPortResponse WriteF32(std::uint32_t deviceAddress, std::uint32_t memoryAddress, float aValue);

 private:
  // Writes the frame and pauses; then reads the answer when `expected` bytes wait (-1: whatever waits).
  TComPortResponse Transfer(const QByteArray& frame, std::uint32_t pauseMs, int expected, bool read);
};

}  // namespace tyrne
