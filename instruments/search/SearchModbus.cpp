// The Modbus, Wachendorf, Eurotherm, flow-server and mass-flow routines of the search helpers.
#include <exception>

#include "instruments/catalogue/BusAddress.h"
#include "instruments/dde/DdeClient.h"
#include "instruments/dde/FlowDde.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/VoegtlinPort.h"
#include "instruments/search/SearchHelpers.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kEurothermModelRegister = 122;
// 0xE280 in decimal. EurothermModel must test for it first, because its digit rules would turn it
// into "2208".
constexpr int kE280 = 57984;
// Lies above 247, the highest single-device address of the Modbus standard, and is used without
// the address check the other routines make.
constexpr int kWachendorfAddress = 254;
constexpr int kWachendorfIdentity = 8218;
constexpr std::uint32_t kVoegtlinSerialRegister = 30;

// The model text of the word in register 122.
QString EurothermModel(int word) {
  if (word == kE280) return "3208";
  // Four hex digits with leading zeros, so the indexes 0 to 3 below exist. Word 9264 is "2430":
  // the "4" gives "24", the "3" gives "32", together "2432". A second or third digit without a
  // rule adds nothing.
  const QString code = QString("%1").arg(word & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
  if (code[0] != u'2' && code[0] != u'E') return "Unknown model: " + code;
  QString model;
  if (code[1] == u'2') model = "22";
  if (code[1] == u'4') model = "24";
  switch (code[2].unicode()) {
    case u'3': model += "32"; break;
    case u'4': model += "04"; break;
    case u'6': model += "16"; break;
    case u'8': model += "08"; break;
    default: break;
  }
  // Replaces the whole text, not just its end: 9265, or "2431", gives this message instead of
  // "2432".
  if (code[3] != u'0') model = "Controller not configured as PID";
  return model;
}

}  // namespace

// False stands both for an address that was refused, with no port made, and for a device that
// failed the test.
bool TSearchHelpers::TestModbusDevice(std::uint8_t aPort, std::uint8_t aDeviceAddress) {
  if (!ModbusAddressProblem(aDeviceAddress).isEmpty()) return false;  // 0 would reach every device
  TModbusPort port;
  Attach(port, PortNumberToString(aPort));
  port.SetReadoutTimeoutMS(1000);
  return port.Test(aDeviceAddress);
}

bool TSearchHelpers::ValidateWachendorf(std::uint8_t aPort) {
  TModbusPort port;
  Attach(port, PortNumberToString(aPort));
  port.SetBaudRate(19200);
  port.SetWindowsReadLoopTimeoutMS(333);
  port.SetReadoutTimeoutMS(2000);
  const TSerialResponse r = port.QueryWords(kWachendorfAddress, 1, 1);
  // Shown before the comparison and whatever its outcome. On a worker thread the routine waits
  // here until the box is closed.
  Notify(QString::number(r.ValueOfFirstWord));
  return r.ValueOfFirstWord == kWachendorfIdentity;
}

// A failed read says so, rather than reading as the word 0.
void TSearchHelpers::ReadEurothermModel(const QString& aPortName, std::int32_t aDeviceAddress, QString& aModel) {
  const QString problem = ModbusAddressProblem(aDeviceAddress);
  if (!problem.isEmpty()) {
    // Has the same prefix as a failed exchange, so callers can recognise both by
    // kEurothermReadFailed.
    aModel = kEurothermReadFailed + problem;
    return;
  }
  TModbusPort port;
  Attach(port, aPortName);
  port.SetReadoutTimeoutMS(1000);
  const TSerialResponse r = port.QueryWords(std::uint32_t(aDeviceAddress), kEurothermModelRegister, 1);
  aModel = r.Status.isEmpty() ? EurothermModel(r.ValueOfFirstWord) : kEurothermReadFailed + r.Status;
}

// Succeeds only when the server's identity item reads exactly "DMFC". A refused request and a
// thrown exception show the same box, while a different identity is shown as received. Exceptions
// from the request end here, so every such outcome reaches the pause and returns a plain bool.
bool TSearchHelpers::ValidateFlowDDE(const QString& aServer, std::int32_t aChannel) {
  IDdeClient& client = Environment().Dde ? *Environment().Dde : DdeClient();
  bool ok = false;
  try {
    QString text, error;
    if (!client.Request(aServer, FlowDdeTopic(aChannel), FlowDdeItem(flowdde::kIdentity), text, error)) {
      Notify("Exception");
    } else if (text == QLatin1String("DMFC")) {
      ok = true;
    } else {
      Notify(text);
    }
  } catch (const std::exception&) {
    Notify("Exception");
  } catch (...) {
    Notify("Exception");
  }
  Pause(500);
  return ok;
}

bool TSearchHelpers::ValidateMassFlowController(const QString& aPortName, std::int32_t aDeviceAddress, QString& aText) {
  const QString problem = ModbusAddressProblem(aDeviceAddress);
  if (!problem.isEmpty()) {
    aText = "Communication not tried: " + problem;
    return false;
  }
  TVoegtlinPort port;
  Attach(port, aPortName);
  port.SetWindowsReadLoopTimeoutMS(10);
  port.SetReadoutTimeoutMS(50);
  const TSerialResponse r = port.ReadU32(std::uint32_t(aDeviceAddress), kVoegtlinSerialRegister);
  // Comes before the status test, so the line gets its rest after a failed read too.
  Pause(20);
  if (!r.Status.isEmpty()) {
    aText = "Communication failed, feedbback: " + r.Status;
    return false;
  }
  // Undoes the signed storage of ReadU32: a serial number of 4294967295 is held as -1 and printed
  // correctly only after this cast.
  aText = "Communication works, serial number: " + QString::number(std::uint32_t(r.AsInteger));
  return true;
}

}  // namespace tyrne
