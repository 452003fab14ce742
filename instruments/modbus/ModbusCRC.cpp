/*
 * Computes the CRC one byte at a time from a table made on first use; the same ModbusCRC16 serves
 * to close a request and to check an answer.
 */
#include "instruments/modbus/ModbusCRC.h"

#include <array>

namespace tyrne {
namespace {

// The standard 256-entry table of the reflected polynomial, built once.
const std::array<std::uint16_t, 256>& CrcTable() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t crc = std::uint16_t(i);
      // Eight shifts, low bit first, give the entry: i = 1 goes through 0xA001 and 0xF001 and ends
      // as 0xC0C1.
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
      t[i] = crc;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::uint16_t ModbusCRC16(std::uint16_t initial, const void* buffer, std::size_t length) {
  const auto& table = CrcTable();
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::uint16_t crc = initial;
  for (std::size_t i = 0; i < length; ++i) crc = std::uint16_t((crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}

void AppendModbusCRC(QByteArray& frame) {
  // Taken before its own bytes are appended, so nothing may be added to the frame afterwards.
  const std::uint16_t crc = ModbusCRC16(kModbusCRCInitial, frame.constData(), std::size_t(frame.size()));
  frame.append(char(crc & 0xFF));
  frame.append(char(crc >> 8));
}

}  // namespace tyrne
