#include "instruments/zi/ZiDevices.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiSession.h"

namespace tyrne {

QString ZIResolveIPv4(const QString& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (host.isEmpty() || getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  return QString::fromLatin1(text);
}

TziDevice::TziDevice(TziDevices* owner, const QString& deviceSerial) : Serial(deviceSerial), owner_(owner) {
  TSession& session = Session();
  const char* answer = nullptr;
  lastResult_ = ZIFunction<ZIDiscoveryFindFn>(TZIEntry::DiscoveryFind)(session.Connection(),
                                                                      deviceSerial.toLatin1().constData(), &answer);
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
  const auto doc = nlohmann::json::parse(answer ? answer : "", nullptr, false);
  if (!doc.is_object()) throw std::runtime_error("Discovery of " + id_.toStdString() + " gave no JSON object");
  const auto text = [&](const char* key) { return QString::fromStdString(doc.at(key).get<std::string>()); };
  TziDeviceProperties p;
  p.TimeStamp = doc.at("timestamp").get<double>();
  p.DeviceID = text("deviceid");
  p.DeviceType = text("devicetype");
  p.ServerAddress = ZIResolveIPv4(text("serveraddress"));
  p.ServerPort = doc.at("serverport").get<std::uint16_t>();
  p.APILevel = doc.at("apilevel").get<std::int32_t>();
  p.ServerVersion = text("serverversion");
  p.MinClientRev = doc.at("minclientrev").get<std::uint32_t>();
  p.Discoverable = doc.at("discoverable").get<bool>();
  for (const auto& i : doc.at("interfaces")) p.CommInterfaces << QString::fromStdString(i.get<std::string>());
  p.Connected = text("connected");
  p.Available = doc.at("available").get<bool>();
  p.Owner = text("owner");
  p.Status = text("status");
  p.Options = text("options");
  p.FirmwareRev = doc.at("firmwarerev").get<std::uint32_t>();
  p.MinServerRev = doc.at("minserverrev").get<std::uint32_t>();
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
  buffer.back() = '\0';
  const QStringList lines = QString::fromLatin1(buffer.data()).split(QRegularExpression("\r\n|\r|\n"),
                                                                     Qt::SkipEmptyParts);
  items_.clear();
  for (const QString& line : lines) items_[line] = std::make_unique<TziDevice>(this, line);
}

}  // namespace tyrne
