/*
 * Translates between COM names and numbers and keeps the serial port map in step with the devices
 * present. The enumerator reads the kernel's terminal list and pairs each device with its by-id
 * link. ListExistingComPorts then gives devices the map does not know yet a free name, and
 * afterwards reads the map again to collect the ports whose path exists. The map is therefore
 * changed by what looks like a query.
 */
#include "instruments/search/ComPortNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

constexpr int kFirstPort = TSerialPortMap::kFirstPort;
constexpr int kLastPort = TSerialPortMap::kLastPort;

// Returns an empty text when the file cannot be opened, and trims the newline that sysfs values
// end with.
QString ReadSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.read(64)).trimmed();
}

}  // namespace

std::uint8_t StringToPortNumber(const QString& aName) {
  const QString name = aName.trimmed();
  if (name.isEmpty()) return 0;
  if (!name.startsWith(QLatin1String("COM"))) return 255;
  // PortNumber gives 0 for a name it does not accept; that becomes 255 here, since 0 is kept for
  // the empty name.
  const int n = TSerialPortMap::PortNumber(name);
  return n != 0 ? std::uint8_t(n) : 255;
}

QString PortNumberToString(std::uint8_t aPort) {
  if (aPort < kFirstPort || aPort > kLastPort) return QString();
  return "COM" + QString::number(aPort);
}

TSysfsPortEnumerator::TSysfsPortEnumerator(const QString& sysRoot, const QString& devRoot)
    : sysRoot_(sysRoot), devRoot_(devRoot) {}

QList<TSerialDeviceEntry> TSysfsPortEnumerator::Devices() const {
  // The by-id links, by the device they point at; the first link in name order wins.
  QHash<QString, QString> stable;
  const QDir byId(devRoot_ + "/serial/by-id");
  // QDir::System is needed because links to device nodes are not listed as ordinary files.
  for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = link.canonicalFilePath();
    // The canonical path is empty for a link whose device is gone; such a link is passed over.
    if (!target.isEmpty() && !stable.contains(target)) stable.insert(target, link.absoluteFilePath());
  }
  QList<TSerialDeviceEntry> devices;
  const QDir ttys(sysRoot_ + "/class/tty");
  // Plain name order puts ttyUSB10 before ttyUSB2. This order decides which of several new devices
  // gets the lower COM number.
  for (const QString& name : ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString node = ttys.filePath(name);
    if (!QFileInfo::exists(node + "/device")) continue;  // virtual consoles, pseudo-terminals
    // A node without a readable type file gives an empty text, not "0", and stays in the list.
    if (ReadSmallFile(node + "/type") == QLatin1String("0")) continue;  // a UART slot with nothing fitted
    const QString path = devRoot_ + "/" + name;
    if (!QFileInfo::exists(path)) continue;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    devices.append({path, stable.value(canonical)});
  }
  return devices;
}

TPortSet ListExistingComPorts(TSerialPortMap& map, const ISerialPortEnumerator& enumerator, QStringList* problems) {
  QList<TSerialPortMap::TEntry> entries = map.Entries();
  QSet<QString> usedNames;
  // The paths the map names, also as the devices they lead to: an entry the user wrote by another path
  // (/dev/serial/by-path/..., a link of his own) names its device, which gets no second name.
  QSet<QString> namedPaths;
  const auto addPath = [&namedPaths](const QString& path) {
    namedPaths.insert(path);
    const QString device = QFileInfo(path).canonicalFilePath();
    if (!device.isEmpty()) namedPaths.insert(device);
  };
  for (const TSerialPortMap::TEntry& e : entries) {
    // Upper case, to match the names PortNumberToString builds below.
    usedNames.insert(e.first.toUpper());
    addPath(e.second);
  }
  // An int, so that it can step past the last port and show that no name is left. It never goes
  // back: with COM1 and COM3 taken, two new devices get COM2 and COM4.
  int next = kFirstPort;
  for (const TSerialDeviceEntry& device : enumerator.Devices()) {
    if (namedPaths.contains(device.StablePath) || namedPaths.contains(device.DevicePath) ||
        namedPaths.contains(QFileInfo(device.DevicePath).canonicalFilePath()))
      continue;
    while (next <= kLastPort && usedNames.contains(PortNumberToString(std::uint8_t(next)))) ++next;
    if (next > kLastPort) {
      if (problems) problems->append("No free COM name for " + device.DevicePath);
      continue;
    }
    const QString name = PortNumberToString(std::uint8_t(next));
    const QString path = device.StablePath.isEmpty() ? device.DevicePath : device.StablePath;
    QString error;
    // When this fails the name is not marked as used, so the next device tries the same number.
    if (!map.SetEntry(name, path, &error)) {
      if (problems) problems->append(error);
      continue;
    }
    usedNames.insert(name);
    addPath(path);
  }
  TPortSet ports;
  // Entries are fetched again because the loop above may have added some. An entry whose device is
  // unplugged keeps its name in the map but is left out of the result.
  for (const TSerialPortMap::TEntry& e : map.Entries()) {
    const std::uint8_t n = StringToPortNumber(e.first.toUpper());
    if (n >= kFirstPort && n <= kLastPort && QFileInfo::exists(e.second)) ports.set(n);
  }
  return ports;
}

void ListExistingComPorts(TPortSet& aPorts) {
  aPorts = ListExistingComPorts(SerialPortMap(), TSysfsPortEnumerator());
}

}  // namespace tyrne
