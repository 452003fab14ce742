/*
 * Drives one impedance analyser through a TziAPI wrapper that it owns. APIWorks has to initialise
 * the library before Connect, which uses the handle made there. Connect derives DeviceID from
 * Serial, and InitMFIA and Disengage put it in front of their node paths, so both need a
 * successful Connect first. Messages for the user go through the host, if there is one.
 */
#include "instruments/zi/ZHInst.h"

#include <QStringList>

#include "base/Host.h"
#include "base/TextUtil.h"
#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"

namespace tyrne {

namespace {

constexpr std::int32_t kApiLevel = 6;
const char* const kImplementation = "ziAPI_Core";

// One node and its value. The value is kept as a double for both kinds; isDouble selects whether
// InitMFIA writes it as a double or casts it to a 32-bit integer.
struct TNodeWrite {
  const char* node;
  bool isDouble;
  double value;
};

// The idle state of the impedance unit, written in this order.
constexpr TNodeWrite kMfiaDefaults[] = {
    {"/imps/0/confidence/suppression/enable", false, 0},
    {"/imps/0/confidence/compensation/enable", false, 0},
    {"/imps/0/confidence/lowdut2t/enable", false, 0},
    {"/imps/0/confidence/opendetect/enable", false, 0},
    {"/imps/0/confidence/underflow/enable", false, 0},
    {"/imps/0/confidence/overflow/enable", false, 0},
    {"/imps/0/confidence/freqlimit/enable", false, 0},
    {"/imps/0/confidence/qfactor/enable", false, 0},
    {"/imps/0/auto/inputrange", false, 1},
    {"/imps/0/auto/output", false, 0},
    {"/imps/0/voltage/range", true, 1.1},
    {"/imps/0/current/range", true, 0.1},
    {"/imps/0/bias/enable", false, 0},
    {"/imps/0/bias/value", true, 0.0},
    {"/imps/0/mode", false, 0},
    {"/imps/0/output/amplitude", false, 0},
    {"/imps/0/output/on", false, 0},
    {"/imps/0/enable", false, 0},
};

// The text is parsed into an int and range-checked before the cast, because the cast alone would
// wrap: 65536 would become port 0.
std::uint16_t PortNumber(const QString& text) {
  int port = 0;
  if (!TryStrToInt(text, port) || port < 0 || port > 65535)
    throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
  return std::uint16_t(port);
}

}  // namespace

// False leaves the library uninitialised, so constructing the driver makes no Init call.
TZHInst::TZHInst(IHost* host) : API(std::make_unique<TziAPI>(false)), host_(host) {}

TZHInst::~TZHInst() {
  try {
    API->Disconnect();
  } catch (...) {
    // a library without the entry: the wrapper's own teardown follows
  }
}

void TZHInst::Show(const QString& text) const {
  if (host_) host_->ShowMessage(text);
}

// Only the call that performs the initialisation gives true; Init answers a repeated call with its
// already-initialized code.
bool TZHInst::APIWorks() { return API->Init() == ZI_SUCCESS; }

QString TZHInst::APIVersion() { return API->APIVersion(); }

bool TZHInst::Connect() {
  Show(QStringLiteral("Message from API connect procedure. Serial used is: ") + Serial +
       QStringLiteral("\r\nCorrect format is mf-devXXXX"));
  // A faulty port text leaves Connect here as an EConvertError, before any connection attempt.
  const std::uint16_t port = PortNumber(Port);
  // The device identifier is the part after the first "-"; without one there is nothing to measure on.
  const QStringList parts = Serial.split(QLatin1Char('-'));
  // "mf-dev1234" splits into "mf" and "dev1234", which later gives "/dev1234". Testing this first
  // avoids opening a connection for which no DeviceID could be formed.
  if (parts.size() < 2 || parts[1].isEmpty()) return false;
  ZIResult code = API->ConnectEx(Serial, port, kApiLevel, QString::fromLatin1(kImplementation));
  if (code != ZI_SUCCESS) code = API->ConnectEx(Serial, port, kApiLevel, QString::fromLatin1(kImplementation));
  if (code != ZI_SUCCESS) {
    Show(QStringLiteral("Message from API connect procedure. Failed to connect. Feedback code, write it down: ") +
         QStringLiteral("\r\nDec: ") + TZIIntegerHelper::ToString(std::int32_t(code)) + QStringLiteral("\r\nHex: ") +
         TZIIntegerHelper::ToHex(std::int32_t(code)));
    return false;
  }
  DeviceID = QLatin1Char('/') + parts[1];
  return true;
}

void TZHInst::InitMFIA() {
  for (const TNodeWrite& w : kMfiaDefaults) {
    const QString path = DeviceID + QLatin1String(w.node);
    if (w.isDouble)
      API->SetValue<double>(path, w.value);
    else
      API->SetValue<std::int32_t>(path, std::int32_t(w.value));
  }
  // Without "F5M" among the options the limit is left unchanged; it starts at 500000.
  if (API->GetValue<QString>(DeviceID + QStringLiteral("/features/options")).contains(QLatin1String("F5M")))
    maxFrequency_ = 5000000;
}

void TZHInst::Disengage() {
  API->SetValue<std::int32_t>(DeviceID + QStringLiteral("/imps/0/output/on"), 0);
  API->SetValue<std::int32_t>(DeviceID + QStringLiteral("/imps/0/enable"), 0);
}

}  // namespace tyrne
