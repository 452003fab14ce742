/*
 * Checks a bus address against its inclusive range and words the complaint, one shared helper
 * serving both buses.
 */
#include "instruments/catalogue/BusAddress.h"

namespace tyrne {
namespace {

QString Problem(const char* bus, int address, int first, int last) {
  if (address >= first && address <= last) return QString();
  const QString range = QString::number(first) + ".." + QString::number(last);
  // Tested after the range, so -1 is reported as missing rather than outside; GPIB address 31
  // gives "outside 0..30".
  if (address == -1) return QString("the device text has no %1 address (%2)").arg(bus, range);
  return QString("%1 address %2 is outside %3").arg(bus).arg(address).arg(range);
}

}  // namespace

QString ModbusAddressProblem(int address) {
  return Problem("Modbus", address, kFirstModbusAddress, kLastModbusAddress);
}

QString GpibAddressProblem(int address) { return Problem("GPIB", address, 0, kLastGpibAddress); }

}  // namespace tyrne
