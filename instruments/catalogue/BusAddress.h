#pragma once
// The device addresses that a device text may give a bus: Modbus RTU devices 1..247 (0 is the broadcast
// every device obeys, 248..255 are reserved), GPIB primary addresses 0..30. A device text without a
// readable "ADDR:" word has the address -1.
#include <QString>

namespace tyrne {

constexpr int kFirstModbusAddress = 1;
constexpr int kLastModbusAddress = 247;
constexpr int kLastGpibAddress = 30;

// Empty when the address can go into a frame; otherwise why it cannot, as a phrase for a log line
// ("the device text has no Modbus address", "Modbus address 300 is outside 1..247").
QString ModbusAddressProblem(int address);
QString GpibAddressProblem(int address);

}  // namespace tyrne
