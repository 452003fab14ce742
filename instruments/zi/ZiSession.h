/*
 * Declares the session that wraps one connection handle and the collection that owns sessions by
 * name. A session loads the library on construction, and Connect or ConnectEx must succeed before
 * its node reads, subscriptions and polls do their work. PollData fills buffers from a registry
 * that the caller keeps and that both classes only point to. GetValue turns a node path into a
 * typed value, with bool and TZIDebugLevel derived from the integer read.
 */
#pragma once
// Named data server connections of the library, each with its own connection handle, and their collection.
#include <QString>
#include <map>
#include <memory>
#include <stdexcept>

#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiTypes.h"
#include "instruments/zi/ZiValues.h"

namespace tyrne {

class TziDevices;
class TZITree;

class EziException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EziUnsupportedType : public EziException {
 public:
  EziUnsupportedType() : EziException("Unknown or unsupported value type") {}
};
// Thrown by Connect and ConnectEx on a session that is already connected; the existing connection
// stays open.
class EziAlreadyConnected : public EziException {
 public:
  EziAlreadyConnected() : EziException("Connection already established.") {}
};
// Thrown by DeviceConnect; calls such as Subscribe return ZI_WRAP_NOT_CONNECTED instead.
class EziNotConnected : public EziException {
 public:
  EziNotConnected() : EziException("Connection not established.") {}
};

// The named event buffers a session polls into; the caller owns the buffers.
struct TZIEventEntry {
  TZIEvent* Event = nullptr;
  // The outcome of the last poll that reached the library: a failed poll sets it, the next good
  // one clears it.
  bool Failed = false;
};
using TZIEventRegistry = std::map<QString, TZIEventEntry>;

struct TziSessionProperties {
  // Local time at the start of the read; 0 when the session was not connected.
  double TimeStamp = 0;
  QString SessionID;
  bool AvailableOutside = false;
  std::int64_t ServerPort = 0;
  QString ServerVersion;
  QString ServerRevision;
  QString ServerCopyright;
  std::int64_t ServerFirmwareRevision = 0;
  QString ServerType;
  QString DebugLog;
  TZIDebugLevel DebugLevel = TZIDebugLevel::debugLevelTrace;
  QString DebugLogPath;
  std::int32_t APILevel = 0;
  QString ServerAddress;
  double ServerFallbackClockBase = 0;
  QString ServerUsageData;
};

class TSession {
 public:
  // Loads the library and opens the connection handle; EZIAPIException when the library is not loaded.
  TSession(TZIEventRegistry* events, const QString& key);
  // Defined in the source file, where TziDevices can be complete, as unique_ptr needs for the
  // deletion.
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  bool Initialized() const { return initialized_; }
  void SetInitialized(bool value);
  bool Connected() const { return connected_; }
  ZIConnection Connection() const { return connection_; }
  TziDevices* Devices() const { return devices_.get(); }
  QString ID() const { return id_; }
  ZIResult LastResult() const { return lastResult_; }

  ZIResult Connect(const QString& host, std::uint16_t port);
  ZIResult ConnectEx(const QString& host, std::uint16_t port, std::int32_t level, const QString& implementation);
  ZIResult Disconnect();
  ZIResult DeviceConnect(const QString& serial, const QString& interface, const QString& parameters);
  ZIResult DeviceDisconnect(const QString& serial);
  ZIResult DeviceEcho(const QString& serial);
  ZIResult DevicesUpdate();
  QString DiscoverAllDevices();
  QString DiscoverDevice(const QString& dev);
  TziSessionProperties Properties();
  QString ServerAddress() const { return serverAddress_; }
  std::uint16_t ServerPort() const { return serverPort_; }
  ZIResult GetValueAsPollData(const QString& path);
  QString ListNodes(const QString& path, std::uint32_t flags, bool listAsJSON);
  void NodeToTreeView(TZITree* tree, const QString& node, bool extended);
  ZIResult Subscribe(const QString& path);
  ZIResult Unsubscribe(const QString& path);
  ZIResult PollData(const QString& eventName, std::uint32_t timeoutMs);

  // Reads for the types of ZiValues.h; the default while not connected.
  template <class T>
  T GetValue(const QString& path);

 private:
  ZIResult Record(ZIResult r) { return lastResult_ = r; }
  void RequireConnected();

  TZILibraryLoad load_;  // first: released after everything else
  bool connected_ = false;
  ZIConnection connection_ = nullptr;
  std::unique_ptr<TziDevices> devices_;
  QString id_;
  bool initialized_ = false;
  ZIResult lastResult_ = 0;
  // Not owned and may be nullptr; a registry must outlive the session that polls with it.
  TZIEventRegistry* events_;
  QString serverAddress_;
  std::uint16_t serverPort_ = 0;
};

// Declared ahead of any use, since a specialization that follows an implicit instantiation for the
// same type is an error.
template <> bool TSession::GetValue<bool>(const QString&);
template <> TZIDebugLevel TSession::GetValue<TZIDebugLevel>(const QString&);

template <class T>
T TSession::GetValue(const QString& path) {
  // An empty path reads "/". T{} gives 0 for numbers and an empty text for strings.
  return connected_ ? ZIReadValue<T>(connection_, path.isEmpty() ? QByteArray("/") : path.toLatin1(), lastResult_)
                    : T{};
}

class TSessions {
 public:
  explicit TSessions(TZIEventRegistry* events = nullptr) : events_(events) {}
  int Count() const { return int(items_.size()); }
  // A name already there raises std::invalid_argument.
  TSession* Add(const QString& key);
  // Destroys the sessions, so pointers handed out by Add and GetSession become invalid.
  void Clear() { items_.clear(); }
  // A name not there raises std::runtime_error "Session <key> does not exist.".
  TSession* GetSession(const QString& key) const;
  void Remove(const QString& key);

 private:
  std::map<QString, std::unique_ptr<TSession>> items_;
  TZIEventRegistry* events_;
};

}  // namespace tyrne
