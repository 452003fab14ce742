#pragma once
// A simulated Modbus RTU slave: holding registers read with function 3 and written with functions 6 and
// 16, the diagnostic echo (function 8), exception replies for unknown registers, and faults on demand
// (an exception, a bad CRC, another device address or function code, a wrong byte count, a short or long
// reply, silence). Requests may arrive in pieces; each complete request gets its reply. Thread-safe: the
// peer thread feeds it, the test sets it up. The CRC is worked out here bit by bit, apart from the link's.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <cstdint>
#include <mutex>

#include "tests/sim/SimReply.h"

namespace tyrne::sim {

class TSimModbusSlave {
 public:
  enum class TFault { None, Silent, Exception, BadCRC, WrongAddress, WrongFunction, WrongByteCount, Short, Long };

  explicit TSimModbusSlave(int address = 1);
  virtual ~TSimModbusSlave();

  // The replies to what arrived (nothing until a request is complete).
  TSimReplies Receive(const QByteArray& bytes);

  int Address() const;
  void SetAddress(int address);
  // The fault for the next `count` requests (-1: every request until cleared); the exception code of an
  // Exception fault.
  void SetFault(TFault fault, int count = -1, int exceptionCode = 4);
  void SetReplyDelayMs(std::int64_t ms);

  void SetRegister(std::uint16_t reg, std::uint16_t value);
  std::uint16_t Register(std::uint16_t reg) const;
  bool HasRegister(std::uint16_t reg) const;
  // Two registers, most significant word first.
  void SetFloat(std::uint16_t reg, float value);
  float Float(std::uint16_t reg) const;
  void SetU32(std::uint16_t reg, std::uint32_t value);
  // Eight characters in four registers.
  void SetText(std::uint16_t reg, const QByteArray& eightBytes);

  // Every complete request received, in order.
  QList<QByteArray> Requests() const;
  // The requests of one function code.
  QList<QByteArray> Requests(int function) const;

  // CRC-16/MODBUS, bit by bit.
  static std::uint16_t Crc(const QByteArray& bytes);
  static QByteArray WithCrc(QByteArray frame);

 protected:
  // A register as the device reads it; false for an address it does not have (exception 2).
  virtual bool ReadRegister(std::uint16_t reg, std::uint16_t& value) const;
  virtual bool WriteRegister(std::uint16_t reg, std::uint16_t value);

  mutable std::recursive_mutex mutex_;
  QMap<std::uint16_t, std::uint16_t> registers_;

 private:
  QByteArray Answer(const QByteArray& request);
  QByteArray ApplyFault(const QByteArray& request, QByteArray reply);

  int address_;
  TFault fault_ = TFault::None;
  int faultCount_ = 0;
  int exceptionCode_ = 4;
  std::int64_t delayMs_ = 0;
  QByteArray partial_;
  QList<QByteArray> requests_;
};

// A Eurotherm 2400 controller: parameter p is a word at register p and an IEEE float at 0x8000 + 2p.
// Writing the word of a parameter sets its value; negative values are 16-bit two's complement. Word reads
// of parameters it does not have give 0; float reads and writes of them an exception.
class TSimEurotherm : public TSimModbusSlave {
 public:
  explicit TSimEurotherm(int address = 1);
  void SetParameter(std::uint16_t parameter, double value);
  double Parameter(std::uint16_t parameter) const;
  // Writes of this parameter are taken but not kept (the controller refuses the value silently), or
  // kept again.
  void IgnoreWritesTo(std::uint16_t parameter, bool ignore = true);

 protected:
  bool ReadRegister(std::uint16_t reg, std::uint16_t& value) const override;
  bool WriteRegister(std::uint16_t reg, std::uint16_t value) override;

 private:
  QMap<std::uint16_t, double> parameters_;
  QList<std::uint16_t> ignored_;
};

// A Vögtlin mass-flow controller with its measured flow, set point, serial number, gas and unit.
class TSimVoegtlin : public TSimModbusSlave {
 public:
  explicit TSimVoegtlin(int address = 3);
  void SetFlow(float flow);
  float Setpoint() const;
};

}  // namespace tyrne::sim
