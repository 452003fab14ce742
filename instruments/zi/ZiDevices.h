#pragma once
// The devices that the library's discovery reports through a session.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "instruments/zi/ZiTypes.h"

namespace tyrne {

class TSession;
class TziDevices;

struct TziDeviceProperties {
  double TimeStamp = 0;
  QString DeviceID;
  QString DeviceType;
  QString ServerAddress;  // dotted IPv4 address
  std::uint16_t ServerPort = 0;
  std::int32_t APILevel = 0;
  QString ServerVersion;
  std::uint32_t MinClientRev = 0;
  bool Discoverable = false;
  QStringList CommInterfaces;
  QString Connected;
  bool Available = false;
  QString Owner;
  QString Status;
  QString Options;
  std::uint32_t FirmwareRev = 0;
  std::uint32_t MinServerRev = 0;
};

class TziDevice {
 public:
  // The owner must belong to a session (std::bad_cast otherwise); asks discovery for the identifier and
  // reads the properties once.
  TziDevice(TziDevices* owner, const QString& deviceSerial);
  QString CommInterface;
  QString CommInterfaceParams;
  QString Serial;
  QString ID() const { return id_; }
  TziDevices* Owner() const { return owner_; }
  // Read from discovery each time: a JSON object with every key, or std::runtime_error.
  TziDeviceProperties Properties();
  const TziDeviceProperties& LastProperties() const { return properties_; }
  ZIResult LastResult() const { return lastResult_; }

 private:
  TSession& Session() const;
  QString id_;
  ZIResult lastResult_ = 0;
  TziDevices* owner_;
  TziDeviceProperties properties_;
};

class TziDevices {
 public:
  explicit TziDevices(TSession* owner);  // nullptr: a list that cannot discover (the wrapper's)
  ~TziDevices();
  void Clear() { items_.clear(); }
  int Count() const { return int(items_.size()); }
  QStringList Keys() const;
  TziDevice* GetDevice(const QString& key) const;  // nullptr when absent
  // When the session is connected: one device per line of discovery's answer (std::bad_cast without one).
  void Discover();
  TSession* Owner() const { return owner_; }
  ZIResult LastResult() const { return lastResult_; }

 private:
  std::map<QString, std::unique_ptr<TziDevice>> items_;
  ZIResult lastResult_ = 0;
  TSession* owner_;
};

// The host's IPv4 address in dotted form through the system's name lookup; empty when it has none.
QString ZIResolveIPv4(const QString& host);

}  // namespace tyrne
