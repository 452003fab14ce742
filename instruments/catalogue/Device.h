#pragma once
// A configured device as the rest of the program knows it: one line of text (the device text) and its
// parsed form TDevice.
#include <QString>

#include <stdexcept>

namespace tyrne {

enum class TDeviceInterfaceType { ditUndefined, ditGPIB, ditAPIZ, ditLAN, ditModbus };

// The enumeration name ("ditGPIB"); empty for a value outside the enumeration.
QString DeviceInterfaceTypeName(TDeviceInterfaceType type);

// Raised by TDevice::Create for a device text it cannot take at all.
class EDeviceTextError : public std::runtime_error {
 public:
  enum class TKind { MissingWord, BadNumber };
  EDeviceTextError(TKind kind, const QString& message);
  TKind Kind() const { return kind_; }
  QString Message() const;

 private:
  TKind kind_;
};

struct TDevice {
  TDeviceInterfaceType InterfaceType = TDeviceInterfaceType::ditUndefined;
  QString Role;       // first word: "Multimeter", "Imp.Spectrometer", "Eurotherm" ...
  QString IDString;   // instrument identifier, the second word ("K2000", "mf-dev" ...)
  QString Port;       // COM port; TCP port for LAN devices; data server port for ziAPI devices
  int Address = 0;    // GPIB or Modbus address; the data server port for ziAPI devices
  QString IPAddress;  // LAN devices
  int EOS = 0;        // Prologix end-of-string code 0..3; -1 when the text has none
  QString Extra;      // not filled by the parser
  QString IDN;        // not filled by the parser
  QString ZNodePath;  // "/DEV1234" for ziAPI and LAN devices

  // Parses a device text. Raises EDeviceTextError (MissingWord) for a text that is not a controller
  // text and has fewer than five words, and (BadNumber) for a ziAPI text whose port is not a number.
  static TDevice Create(const QString& aText);

  bool operator==(const TDevice&) const = default;
};

// The same as TDevice::Create.
TDevice GetInstrumentData2(const QString& aText);

// Seven lines "Role      : ..." to "Interface : ditGPIB", each ended by CR LF.
QString DeviceInfoText(const TDevice& aDevice);

}  // namespace tyrne
