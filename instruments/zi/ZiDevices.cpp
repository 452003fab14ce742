/*
 * Turns the library's discovery answers into a list of device objects held by key. A discovery run
 * fetches the answer for the whole list, splits it into lines and builds one device per line; each
 * device asks for its identifier and reads its JSON properties while it is being constructed.
 * Devices reach the connection through their owning list and its session, so both have to outlive
 * them. A new run destroys the earlier devices, and pointers handed out before it no longer hold.
 */
#include "instruments/zi/ZiDevices.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiSession.h"

namespace tyrne {

QString ZIResolveIPv4(const QString& host) {
  addrinfo hints{};
  // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid; the first
  // address found is the one used.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (host.isEmpty() || getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  return QString::fromLatin1(text);
}

namespace {

// A whole number of the answer that T holds, else an error: the JSON reader's own conversion would cut
// it to fit, or leave a fraction out of range undefined.
template <class T>
T WholeNumber(const nlohmann::json& doc, const char* key) {
  const nlohmann::json& v = doc.at(key);
  constexpr auto kMin = std::numeric_limits<T>::min();
  constexpr auto kMax = std::numeric_limits<T>::max();
  bool fits = false;
  // Unsigned goes first because is_number_integer is true for unsigned values too, and one above
  // the int64 range would turn negative there. For a 16-bit port, 65535 passes while 65536 and -1
  // fail, and 8004.0 passes as a float while 8004.5 fails.
  if (v.is_number_unsigned()) {
    fits = v.get<std::uint64_t>() <= std::uint64_t(kMax);
  } else if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    fits = i >= std::int64_t(kMin) && i <= std::int64_t(kMax);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    fits = std::floor(d) == d && d >= double(kMin) && d <= double(kMax);
  }
  if (!fits)
    throw std::runtime_error(std::string("Discovery value of ") + key + " is no whole number in its range: " + v.dump());
  return v.is_number_float() ? T(v.get<double>()) : v.get<T>();
}

}  // namespace

TziDevice::TziDevice(TziDevices* owner, const QString& deviceSerial) : Serial(deviceSerial), owner_(owner) {
  TSession& session = Session();
  const char* answer = nullptr;
  lastResult_ = ZIFunction<ZIDiscoveryFindFn>(TZIEntry::DiscoveryFind)(session.Connection(),
                                                                      deviceSerial.toLatin1().constData(), &answer);
  // When the find fails, the identifier stays empty and the properties are still requested with
  // it; that second call also replaces the result code recorded here.
  if (lastResult_ == ZI_SUCCESS && answer) id_ = QString::fromLatin1(answer);
  properties_ = Properties();
}

TSession& TziDevice::Session() const {
  if (owner_ == nullptr || owner_->Owner() == nullptr) throw std::bad_cast();
  return *owner_->Owner();
}

TziDeviceProperties TziDevice::Properties() {
  const char* answer = nullptr;
  lastResult_ = ZIFunction<ZIDiscoveryFindFn>(TZIEntry::DiscoveryGet)(Session().Connection(),
                                                                     id_.toLatin1().constData(), &answer);
  // With exceptions off, malformed text parses to a discarded value that is no object, so the
  // check below reports it. The result code is recorded but does not stop the reading.
  const auto doc = nlohmann::json::parse(answer ? answer : "", nullptr, false);
  if (!doc.is_object()) throw std::runtime_error("Discovery of " + id_.toStdString() + " gave no JSON object");
  const auto text = [&](const char* key) { return QString::fromStdString(doc.at(key).get<std::string>()); };
  TziDeviceProperties p;
  p.TimeStamp = doc.at("timestamp").get<double>();
  p.DeviceID = text("deviceid");
  p.DeviceType = text("devicetype");
  p.ServerAddress = ZIResolveIPv4(text("serveraddress"));
  p.ServerPort = WholeNumber<std::uint16_t>(doc, "serverport");
  p.APILevel = WholeNumber<std::int32_t>(doc, "apilevel");
  p.ServerVersion = text("serverversion");
  p.MinClientRev = WholeNumber<std::uint32_t>(doc, "minclientrev");
  p.Discoverable = doc.at("discoverable").get<bool>();
  for (const auto& i : doc.at("interfaces")) p.CommInterfaces << QString::fromStdString(i.get<std::string>());
  p.Connected = text("connected");
  p.Available = doc.at("available").get<bool>();
  p.Owner = text("owner");
  p.Status = text("status");
  p.Options = text("options");
  p.FirmwareRev = WholeNumber<std::uint32_t>(doc, "firmwarerev");
  p.MinServerRev = WholeNumber<std::uint32_t>(doc, "minserverrev");
  return p;
}

TziDevices::TziDevices(TSession* owner) : owner_(owner) {}
TziDevices::~TziDevices() = default;

QStringList TziDevices::Keys() const {
  QStringList keys;
  for (const auto& [key, device] : items_) keys << key;
  return keys;
}

TziDevice* TziDevices::GetDevice(const QString& key) const {
  const auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second.get();
}

void TziDevices::Discover() {
  if (owner_ == nullptr) throw std::bad_cast();
  if (!owner_->Connected()) return;
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  lastResult_ = ZIFunction<ZIConnBufferFn>(TZIEntry::DiscoveryFindAll)(owner_->Connection(), buffer.data(),
                                                                       std::uint32_t(buffer.size()));
  // Ends the text even if the library filled the whole buffer; the zero fill above makes an
  // untouched buffer give no lines.
  buffer.back() = '\0';
  const QStringList lines = QString::fromLatin1(buffer.data()).split(QRegularExpression("\r\n|\r|\n"),
                                                                     Qt::SkipEmptyParts);
  items_.clear();
  // The device is built before its map entry is made, so a constructor that throws leaves no null
  // entry, just the devices of earlier lines. A repeated line replaces the device built for it
  // before.
  for (const QString& line : lines) items_[line] = std::make_unique<TziDevice>(this, line);
}

}  // namespace tyrne
