#include "instruments/catalogue/Device.h"

#include <QStringList>

#include <iterator>

#include "base/DelimitedText.h"
#include "base/TextUtil.h"

// The device text is split into words like the class library's DelimitedText (blank separated,
// double-quoted words may hold blanks). The forms it takes, by the words in order:
//   GPIB instrument:  role, identifier, port, "ADDR:" + address, "EOS:" + code, "GPIB", "IDN?:" + answer
//   silent GPIB:      "No-response", "Device", port, "ADDR:" + address, "EOS:" + code, "GPIB"
//   Modbus controller:"Eurotherm" or "MassFlowController", identifier, port, "ADDR:" + address
//   LAN instrument:   role, identifier, host, TCP port, a word containing "LAN"
//   ziAPI instrument: role, "mf-dev" + number, unused word, data server port, a fifth word
// Addresses and codes are read from fixed character positions ("ADDR:" is five characters, so the
// address is characters 6 to 8; "EOS:" is four, so the code is characters 5 to 7). A position past the
// end of a word gives an empty text, which is not a number.

namespace tyrne {
namespace {

const char* const kInterfaceNames[] = {"ditUndefined", "ditGPIB", "ditAPIZ", "ditLAN", "ditModbus"};

// The class library's Copy(s, index, count) with a 1-based index: past the end gives empty text.
QString Copy(const QString& s, int index, int count) { return s.mid(index - 1, count); }

// The word at `index`, or nullptr when the text has fewer words.
const QString* Word(const QStringList& words, int index) {
  return index < words.size() ? &words[index] : nullptr;
}

bool ReadNumber(const QString& text, int& value) { return TryStrToInt(text, value); }

QString NodePath(const QString& identifierWord) { return "/" + Copy(identifierWord, 4, 10).toUpper(); }

// Eurotherm and mass-flow controllers. A missing word or a bad address leaves empty texts and -1.
void ParseController(const QStringList& words, TDevice& d) {
  const QString* address = Word(words, 3);
  int value = 0;
  if (address && ReadNumber(Copy(*address, 6, 3), value)) {
    d.Role = words[0];
    d.IDString = words[1];
    d.Port = words[2];
    d.Address = value;
    d.EOS = 0;
    return;
  }
  d.Role.clear();
  d.IDString.clear();
  d.Port.clear();
  d.Address = -1;
  d.EOS = -1;
}

bool IsGPIBText(const QStringList& words) {
  return words[4].contains(QLatin1String("GPIB")) || words[4].contains(QLatin1String("***")) ||
         words[0].contains(QLatin1String("Unidentified ")) ||
         (words.size() >= 6 && words[5].contains(QLatin1String("GPIB")));
}

// Fields of a GPIB text (it has at least five words here). A bad number leaves empty texts and -1.
void ParseGPIB(const QStringList& words, TDevice& d) {
  d.InterfaceType = TDeviceInterfaceType::ditGPIB;
  int address = 0;
  int eos = -1;
  bool ok = ReadNumber(Copy(words[3], 6, 3), address);
  if (ok && words[4].startsWith(QLatin1String("EOS"))) ok = ReadNumber(Copy(words[4], 5, 3), eos);
  if (ok) {
    d.Role = words[0];
    d.IDString = words[1];
    d.Port = words[2];
    d.Address = address;
    d.EOS = eos;
  } else {
    d.Address = -1;
    d.EOS = -1;
  }
}

void ParseLAN(const QStringList& words, TDevice& d) {
  d.InterfaceType = TDeviceInterfaceType::ditLAN;
  d.Role = TrimLowChars(words[0]);
  d.IDString = TrimLowChars(words[1]);
  d.IPAddress = TrimLowChars(words[2]);
  d.Port = TrimLowChars(words[3]);
  d.ZNodePath = NodePath(words[1]);
}

void ParseZiAPI(const QStringList& words, TDevice& d) {
  int port = 0;
  if (!ReadNumber(words[3], port))
    throw EDeviceTextError(EDeviceTextError::TKind::BadNumber,
                           QString("'%1' is not a valid data server port in the device text").arg(words[3]));
  d.InterfaceType = TDeviceInterfaceType::ditAPIZ;
  d.Role = words[0];
  d.IDString = "mf-dev";
  d.Port = words[3];
  d.Address = port;
  d.EOS = 0;
  d.ZNodePath = NodePath(words[1]);
}

}  // namespace

QString DeviceInterfaceTypeName(TDeviceInterfaceType type) {
  const int i = int(type);
  return i >= 0 && i < int(std::size(kInterfaceNames)) ? QString::fromLatin1(kInterfaceNames[i]) : QString();
}

EDeviceTextError::EDeviceTextError(TKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

QString EDeviceTextError::Message() const { return QString::fromStdString(what()); }

TDevice TDevice::Create(const QString& aText) {
  TDevice d;
  if (aText.isEmpty()) return d;
  const QStringList words = SplitDelimitedText(aText);
  if (!words.isEmpty() && (words[0] == QLatin1String("Eurotherm") || words[0] == QLatin1String("MassFlowController"))) {
    ParseController(words, d);
    return d;
  }
  if (words.size() < 5)
    throw EDeviceTextError(EDeviceTextError::TKind::MissingWord,
                           QString("The device text \"%1\" has %2 word(s); at least five are needed")
                               .arg(aText.left(200), QString::number(words.size())));
  if (words[4].contains(QLatin1String("LAN")))
    ParseLAN(words, d);
  else if (IsGPIBText(words))
    ParseGPIB(words, d);
  else if (words[1].contains(QLatin1String("mf-dev")))
    ParseZiAPI(words, d);
  return d;
}

TDevice GetInstrumentData2(const QString& aText) { return TDevice::Create(aText); }

QString DeviceInfoText(const TDevice& aDevice) {
  const QString eol = QStringLiteral("\r\n");
  return "Role      : " + aDevice.Role + eol +
         "IDString  : " + aDevice.IDString + eol +
         "Address   : " + QString::number(aDevice.Address) + eol +
         "IP Adress : " + aDevice.IPAddress + eol +
         "Port      : " + aDevice.Port + eol +
         "ZNodePath : " + aDevice.ZNodePath + eol +
         "Interface : " + DeviceInterfaceTypeName(aDevice.InterfaceType) + eol;
}

}  // namespace tyrne
