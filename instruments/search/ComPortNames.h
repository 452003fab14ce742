#pragma once
// Serial port names and numbers ("COM3" is 3) and the list of the serial ports this computer has. The
// ports are the names of the serial port map: every terminal device found gets a name there (the lowest
// free one from COM1), kept across restarts by the device's stable path under /dev/serial/by-id when it
// has one, and every entry whose device exists is a port.
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>

namespace tyrne {

class TSerialPortMap;

// A set of port numbers (or GPIB addresses) 0 to 255.
using TPortSet = std::bitset<256>;

// 0 for an empty name; n for "COM" followed by n (1..254) without leading zeros; 255 for any other name.
// The name is trimmed first; "COM" must be upper case.
std::uint8_t StringToPortNumber(const QString& aName);
// "COM" + n for 1..254; the empty text for 0 and 255.
QString PortNumberToString(std::uint8_t aPort);

// One serial device present on the machine.
struct TSerialDeviceEntry {
  QString DevicePath;  // "/dev/ttyUSB0"
  QString StablePath;  // "/dev/serial/by-id/usb-FTDI_..." or empty
  bool operator==(const TSerialDeviceEntry&) const = default;
};

class ISerialPortEnumerator {
 public:
  virtual ~ISerialPortEnumerator() = default;
  virtual QList<TSerialDeviceEntry> Devices() const = 0;
};

// The serial devices the kernel lists under <sys>/class/tty: those with a device behind them, except the
// legacy UARTs whose port type is 0 (nothing fitted), with their links under <dev>/serial/by-id.
class TSysfsPortEnumerator : public ISerialPortEnumerator {
 public:
  explicit TSysfsPortEnumerator(const QString& sysRoot = "/sys", const QString& devRoot = "/dev");
  QList<TSerialDeviceEntry> Devices() const override;

 private:
  QString sysRoot_;
  QString devRoot_;
};

// Gives every device a name in the map (by its stable path when it has one) and returns the numbers of
// the map's COM names whose device exists. A name that cannot be written to the map is skipped, with the
// reason in `problems` when given.
TPortSet ListExistingComPorts(TSerialPortMap& map, const ISerialPortEnumerator& enumerator,
                              QStringList* problems = nullptr);
// The same on the process-wide map and the kernel's devices.
void ListExistingComPorts(TPortSet& aPorts);

}  // namespace tyrne
