#pragma once
// The register numbers the program uses on its Modbus controllers: the Eurotherm furnace controllers
// (parameters, see TModbusPort) and the Vögtlin mass-flow controllers (registers of TVoegtlinPort).
#include <QByteArray>
#include <QList>
#include <cstdint>

namespace tyrne {

// The register numbers of one furnace controller model.
struct TControllerAddresses {
  QByteArray Model;
  std::uint32_t Temperature = 0;
  std::uint32_t TargetSetpoint = 0;
  std::uint32_t WorkingSetPoint = 0;
  std::uint32_t SPSelected = 0;
  std::uint32_t SP1 = 0;
  std::uint32_t SP2 = 0;
  std::uint32_t Proportional = 0;
  std::uint32_t Integral = 0;
  std::uint32_t Derivate = 0;
  std::uint32_t WorkingOutput = 0;
  std::uint32_t RampRate = 0;
  std::uint32_t PContribute = 0;
  std::uint32_t IContribute = 0;
  std::uint32_t DContribute = 0;
  std::uint32_t ThermocoupleType = 0;
  std::uint32_t ModelAddr = 0;
};

// The known controller models (one row: "Eurotherm 2400 serie").
const QList<TControllerAddresses>& ControllerAddresses();

// Eurotherm parameters as the callers pass them.
namespace eurotherm {
inline constexpr std::uint32_t kProcessValue = 1;     // float through QueryD, word through QueryWords
inline constexpr std::uint32_t kTargetSetpoint = 2;   // word, written and read back
inline constexpr std::uint32_t kWorkingOutput = 3;    // output power, float through QueryD
inline constexpr std::uint32_t kWorkingSetpoint = 5;  // word
inline constexpr std::uint32_t kProportional = 6;
inline constexpr std::uint32_t kIntegral = 8;
inline constexpr std::uint32_t kDerivative = 9;
inline constexpr std::uint32_t kRampRate = 35;        // word, written and read back
inline constexpr std::uint32_t kSetpointLimit = 111;
inline constexpr std::uint32_t kModelCode = 122;
inline constexpr std::uint32_t kTimerConfiguration = 320;
inline constexpr std::uint32_t kRampUnit = 531;
}  // namespace eurotherm

// Vögtlin mass-flow controller registers.
namespace voegtlin {
inline constexpr std::uint32_t kMeasuredFlow = 0;      // 32-bit float
inline constexpr std::uint32_t kTotalizer = 4;         // 32-bit float
inline constexpr std::uint32_t kSetpoint = 6;          // 32-bit float, read and written
inline constexpr std::uint32_t kAlarmFlags = 13;       // 16-bit word
inline constexpr std::uint32_t kSerialNumber = 30;     // unsigned 32-bit
inline constexpr std::uint32_t kGasSelect = 0x4139;    // 16-bit word, written with the gas number
inline constexpr std::uint32_t kGasNumber = 0x5FFF;    // 16-bit word, read and written
inline constexpr std::uint32_t kRange = 0x6020;        // 32-bit float, full scale
inline constexpr std::uint32_t kGasName = 0x6042;      // 8 characters
inline constexpr std::uint32_t kUnit = 0x6046;         // 8 characters
}  // namespace voegtlin

}  // namespace tyrne
