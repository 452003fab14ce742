#pragma once
// TModbusPort: the Modbus RTU link to the Eurotherm furnace controllers. Each operation builds its frame,
// sends it with SendData (one opening of the port) and checks the answer against the request: a reply with
// a bad CRC, from another device, with another function code or byte count, and an exception reply, all end
// in a status text and never in a value.
#include <QByteArray>
#include <cstdint>

#include "instruments/serial/SerialPort.h"

namespace tyrne {

inline constexpr char kStatusWordCount[] = "Maximum wordcount read is 32";
// WriteWord refuses values that fit no 16-bit register (signed or unsigned).
QString RegisterRangeStatus(std::int64_t value);

class TModbusPort : public TSerialPort {
  Q_OBJECT
 public:
  explicit TModbusPort(TComponent* owner = nullptr);
  ~TModbusPort() override;

  // Diagnostic echo test (function 8) with a random number; switches Debug on for good. True when the
  // device echoed the number.
  bool Test(std::uint32_t deviceAddress);
  // One parameter as an IEEE float from the controller's float area (FloatRegister), in rDouble (0 when the
  // read failed).
  TSerialResponse QueryD(std::uint32_t deviceAddress, std::uint32_t memoryAddress);
  // Up to 32 registers; the first 16 of the words the answer carries land in WordArray (the rest stay 0)
  // and ValueOfFirstWord. Response, rArray and ResponseLength stay empty.
  TSerialResponse QueryWords(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::uint32_t wordCount);
  // Writes one register (function 6), waiting for the echo only when asked. Values from -32768 to -1 go
  // as 16-bit two's complement; values outside -32768..65535 are refused and nothing is sent. True when
  // the status is empty (without waiting: the frame was written).
  bool WriteWord(std::uint32_t deviceAddress, std::uint32_t memoryAddress, std::int32_t value, bool waitForResponse);
  // The status of the last WriteWord.
  QString LastWriteStatus() const { return lastWriteStatus_; }

  // The single-precision float in answer bytes 3 to 6, most significant first (0 for a shorter answer).
  static double BytesToFloat(const QByteArray& answer);
  // The register that holds a parameter as a float: parameter x 2 + 0x8000.
  static std::uint32_t FloatRegister(std::uint32_t parameter) { return parameter * 2 + 0x8000; }

 private:
  // SendData of the frame, then the check of the answer when the exchange succeeded and waited.
  TSerialResponse Exchange(const QByteArray& frame, bool waitForResponse);
  void TraceRequest(const QByteArray& frame) const;

  QString lastWriteStatus_;
};

}  // namespace tyrne
