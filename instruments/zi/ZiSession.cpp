/*
 * Drives the vendor library through one connection handle per session. The constructor creates the
 * handle, Connect or ConnectEx opens the server connection on it, and later calls pass that handle
 * on with a path, serial or buffer. Record keeps a call's code in lastResult_, so a later call
 * overwrites it. Without a connection, reads give defaults and calls such as Subscribe return a
 * code, whereas DeviceConnect throws. TSessions owns the sessions by name.
 */
#include "instruments/zi/ZiSession.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "base/DateTime.h"
#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiDevices.h"
#include "instruments/zi/ZiFunctions.h"
#include "platform/Cp1252.h"

namespace tyrne {

// load_ has tried to load the library before this body runs, and a throw here destroys load_ again
// without running ~TSession. TziDevices receives this before id_ and events_ are constructed, so
// its constructor must not use them. A failing Init does not throw: the session exists with
// Initialized false and the code in LastResult.
TSession::TSession(TZIEventRegistry* events, const QString& key)
    : devices_(std::make_unique<TziDevices>(this)), id_(key), events_(events) {
  if (!APILoaded()) throw EZIAPIException(kZIUnavailableText);
  SetInitialized(true);
}

TSession::~TSession() {
  // ZIFunction throws on an unbound entry, and an exception leaving a destructor would end the
  // program. The connection is closed before its handle is destroyed.
  try {
    if (connected_) Disconnect();
    SetInitialized(false);
  } catch (...) {
    // an incompletely bound library: nothing more to release through it
  }
  // Reset by hand, because id_ and the other members declared after devices_ would otherwise be
  // gone before TziDevices is destroyed.
  devices_.reset();
}

void TSession::SetInitialized(bool value) {
  if (value && !initialized_) {
    if (!APILoaded()) throw EZIAPIException(kZIUnavailableText);
    initialized_ = Record(ZIFunction<ZIInitFn>(TZIEntry::Init)(&connection_)) == ZI_SUCCESS;
  } else if (!value && initialized_) {
    // A failed Destroy leaves the session initialized, so a later call with false tries again.
    initialized_ = Record(ZIFunction<ZIConnFn>(TZIEntry::Destroy)(connection_)) != ZI_SUCCESS;
  }
}

ZIResult TSession::Connect(const QString& host, std::uint16_t port) {
  if (connected_) {
    Record(ZI_WRAP_ALREADY_CONNECTED);
    throw EziAlreadyConnected();
  }
  // The converted host is a temporary that lives to the end of this full expression, so its
  // pointer is valid for the call only.
  connected_ = Record(ZIFunction<ZIConnectFn>(TZIEntry::Connect)(connection_, ZIAnsiText(host).constData(), port)) ==
               ZI_SUCCESS;
  // A failed attempt leaves the address and port of the last success in place.
  if (connected_) {
    serverAddress_ = ZIResolveIPv4(host);
    serverPort_ = port;
  }
  return lastResult_;
}

ZIResult TSession::ConnectEx(const QString& host, std::uint16_t port, std::int32_t level,
                             const QString& implementation) {
  if (connected_) {
    Record(ZI_WRAP_ALREADY_CONNECTED);
    throw EziAlreadyConnected();
  }
  connected_ = Record(ZIFunction<ZIConnectExFn>(TZIEntry::ConnectEx)(connection_, ZIPathText(host).constData(),
                                                                     port, level,
                                                                     ZIAnsiText(implementation).constData())) ==
               ZI_SUCCESS;
  if (connected_) {
    serverAddress_ = ZIResolveIPv4(host);
    serverPort_ = port;
  }
  return lastResult_;
}

ZIResult TSession::Disconnect() {
  // This code is returned without being recorded, so LastResult keeps its earlier value.
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  // Only success clears the flag; after a failure the session still counts as connected and
  // Disconnect can be repeated.
  connected_ = Record(ZIFunction<ZIConnFn>(TZIEntry::Disconnect)(connection_)) != ZI_SUCCESS;
  return lastResult_;
}

void TSession::RequireConnected() {
  if (connected_) return;
  Record(ZI_WRAP_NOT_CONNECTED);
  throw EziNotConnected();
}

ZIResult TSession::DeviceConnect(const QString& serial, const QString& interface, const QString& parameters) {
  RequireConnected();
  return Record(ZIFunction<ZIConnectDeviceFn>(TZIEntry::ConnectDevice)(
      connection_, ZIAnsiText(serial).constData(), ZIAnsiText(interface).constData(),
      ZIAnsiText(parameters).constData()));
}

ZIResult TSession::DeviceDisconnect(const QString& serial) {
  if (!connected_) return 0x800C;
  return Record(ZIFunction<ZIConnTextFn>(TZIEntry::DisconnectDevice)(connection_, ZIAnsiText(serial).constData()));
}

ZIResult TSession::DeviceEcho(const QString& serial) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  return Record(ZIFunction<ZIConnTextFn>(TZIEntry::EchoDevice)(connection_, ZIAnsiText(serial).constData()));
}

ZIResult TSession::DevicesUpdate() { return Record(ZIFunction<ZIConnFn>(TZIEntry::UpdateDevices)(connection_)); }

QString TSession::DiscoverAllDevices() {
  if (!connected_) return {};
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  Record(ZIFunction<ZIConnBufferFn>(TZIEntry::DiscoveryFindAll)(connection_, buffer.data(),
                                                                std::uint32_t(buffer.size())));
  // Guarantees an end mark even if the library fills the whole buffer.
  buffer.back() = '\0';
  return ZIBufferText(buffer.data(), buffer.size()).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

QString TSession::DiscoverDevice(const QString& dev) {
  if (!connected_) return {};
  const char* answer = nullptr;
  Record(ZIFunction<ZIDiscoveryFindFn>(TZIEntry::DiscoveryFind)(connection_, ZIAnsiText(dev).constData(), &answer));
  return answer ? DecodeCp1252(answer) : QString();
}

TziSessionProperties TSession::Properties() {
  TziSessionProperties p;
  if (!connected_) return p;
  // The fields are read one after another through the same lastResult_, so the code left there at
  // the end does not say whether an earlier read failed.
  p.TimeStamp = DateTimeFromQDateTime(QDateTime::currentDateTime());
  p.SessionID = id_;
  p.AvailableOutside = GetValue<bool>("/ZI/CONFIG/OPEN");
  p.ServerPort = GetValue<std::int64_t>("/ZI/CONFIG/PORT");
  p.ServerRevision = QString::number(GetValue<std::int64_t>("/ZI/ABOUT/REVISION"));
  p.ServerVersion = GetValue<QString>("/ZI/ABOUT/VERSION");
  p.ServerCopyright = GetValue<QString>("/ZI/ABOUT/COPYRIGHT");
  Record(ZIFunction<ZIGetAPILevelFn>(TZIEntry::GetConnectionAPILevel)(connection_, &p.APILevel));
  p.ServerFirmwareRevision = GetValue<std::int64_t>("/ZI/ABOUT/FWREVISION");
  p.ServerType = GetValue<QString>("/ZI/ABOUT/DATASERVER");
  p.DebugLevel = GetValue<TZIDebugLevel>("/ZI/DEBUG/LEVEL");
  p.DebugLog = GetValue<QString>("/ZI/DEBUG/LOG");
  p.DebugLogPath = GetValue<QString>("/ZI/DEBUG/LOGPATH");
  p.ServerFallbackClockBase = GetValue<double>("/ZI/CLOCKBASE");
  p.ServerUsageData = GetValue<QString>("/ZI/SYSTEM/USAGEDATA");
  return p;
}

template <>
bool TSession::GetValue<bool>(const QString& path) {
  return GetValue<std::int64_t>(path) != 0;
}

template <>
TZIDebugLevel TSession::GetValue<TZIDebugLevel>(const QString& path) {
  // The range is checked before the cast, so a level of -1 or one above debugLevelFatal becomes
  // debugLevelTrace.
  const std::int64_t level = GetValue<std::int64_t>(path);
  return level >= 0 && level <= std::int64_t(TZIDebugLevel::debugLevelFatal) ? TZIDebugLevel(level)
                                                                              : TZIDebugLevel::debugLevelTrace;
}

ZIResult TSession::GetValueAsPollData(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  return Record(ZIFunction<ZIConnTextFn>(TZIEntry::GetValueAsPollData)(connection_, ZIPathText(path).constData()));
}

QString TSession::ListNodes(const QString& path, std::uint32_t flags, bool listAsJSON) {
  return connected_ ? ZIListNodes(connection_, path, flags, listAsJSON, lastResult_) : QString();
}

void TSession::NodeToTreeView(TZITree* tree, const QString& node, bool extended) {
  if (connected_) ZIFillNodeTree(ListNodes(node, 0, true), tree, extended);
}

ZIResult TSession::Subscribe(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  return Record(ZIFunction<ZIConnTextFn>(TZIEntry::Subscribe)(connection_, ZIPathText(path).constData()));
}

ZIResult TSession::Unsubscribe(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  return Record(ZIFunction<ZIConnTextFn>(TZIEntry::UnSubscribe)(connection_, ZIPathText(path).constData()));
}

ZIResult TSession::PollData(const QString& eventName, std::uint32_t timeoutMs) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  // A missing or empty registry, or an entry without a buffer, returns a code; an unknown name in
  // a filled registry throws. These early exits leave Failed and LastResult as they were.
  if (events_ == nullptr || events_->empty()) return ZI_WRAP_EVENT_NOT_ALLOCATED;
  const auto it = events_->find(eventName);
  if (it == events_->end()) throw std::runtime_error("Event " + eventName.toStdString() + " does not exist.");
  if (it->second.Event == nullptr) return ZI_WRAP_EVENT_NOT_ALLOCATED;
  const ZIResult r = Record(ZIFunction<ZIPollDataFn>(TZIEntry::PollDataEx)(connection_, it->second.Event, timeoutMs));
  it->second.Failed = r != ZI_SUCCESS;
  return r;
}

TSession* TSessions::Add(const QString& key) {
  if (items_.count(key) != 0) throw std::invalid_argument("Duplicates not allowed");
  // Built before it is put in the map, so a throwing constructor leaves no empty entry under the
  // key.
  auto session = std::make_unique<TSession>(events_, key);
  TSession* raw = session.get();
  items_[key] = std::move(session);
  return raw;
}

TSession* TSessions::GetSession(const QString& key) const {
  const auto it = items_.find(key);
  if (it == items_.end()) throw std::runtime_error("Session " + key.toStdString() + " does not exist.");
  return it->second.get();
}

void TSessions::Remove(const QString& key) {
  // Called for its exception on an unknown key, which erase alone would pass over silently.
  // Erasing destroys the session, so pointers to it from Add or GetSession then dangle.
  GetSession(key);
  items_.erase(key);
}

}  // namespace tyrne
