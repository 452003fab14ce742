#pragma once
// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF, no final XOR), the one copy every
// Modbus link uses.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace tyrne {

inline constexpr std::uint16_t kModbusCRCInitial = 0xFFFF;

// The CRC of `length` bytes at `buffer`, continuing from `initial`.
std::uint16_t ModbusCRC16(std::uint16_t initial, const void* buffer, std::size_t length);

// Appends the CRC of the frame, low byte first.
void AppendModbusCRC(QByteArray& frame);

}  // namespace tyrne
