#pragma once
// One connection of the analyser's library: the connection handle, the data server connection, the event
// buffers polled into, node subscriptions, typed node reads and writes, node lists, result code texts.
// Not for two threads at once.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiTypes.h"
#include "instruments/zi/ZiValues.h"
#include "platform/Cp1252.h"

namespace tyrne {

class TziDevices;
class TZITree;

// Wrapper result codes, answered in place of a library call when the state does not allow it.
enum : ZIResult {
  ZI_WRAP_ALREADY_INITIALIZED = 0xF001,
  ZI_WRAP_NOT_INITIALIZED = 0xF002,
  ZI_WRAP_EVENT_INDEX = 0xF003,
  ZI_WRAP_EVENT_NOT_ALLOCATED = 0xF004,
  ZI_WRAP_ALREADY_CONNECTED = 0xF005,
  ZI_WRAP_NOT_CONNECTED = 0xF006,
  ZI_WRAP_VERSION_MISMATCH = 0xF007,
  ZI_WRAP_NO_PATH = 0xF008,
};
// The text of a wrapper code; empty for any other code.
QString ZIWrapperCodeText(ZIResult code);

// A text as the library gets it: ANSI.
inline QByteArray ZIAnsiText(const QString& text) { return EncodeCp1252(text); }
// The path as the library gets it: ANSI, "/" when empty.
QByteArray ZIPathText(const QString& path);
// The text of the zero-terminated ANSI bytes of the buffer.
QString ZIBufferText(const char* buffer, std::size_t size);
// The text with every line ending in CR LF (a string list's text).
QString ZILinesText(const QString& text);
// The node list under path ("/" when empty) as lines or JSON, each line ending in CR LF.
QString ZIListNodes(ZIConnection connection, const QString& path, std::uint32_t flags, bool listAsJSON,
                    ZIResult& result);
// Fills the tree from a JSON node list as ListNodes reads it (the library's UTF-8 as ANSI text), with the root
// caption "Data server".
void ZIFillNodeTree(const QString& jsonText, TZITree* tree, bool extended);

class TziAPI {
 public:
  // Loads the library (one load per instance); with autoInitialize also Init, raising EZIAPIException when
  // the library did not load.
  explicit TziAPI(bool autoInitialize);
  // Releases every event buffer, disconnects, releases the handle and the load, in that order.
  virtual ~TziAPI();
  TziAPI(const TziAPI&) = delete;
  TziAPI& operator=(const TziAPI&) = delete;

  ZIResult Init();
  ZIResult Deinit();
  ZIResult Connect(const QString& host, std::uint16_t port);
  ZIResult ConnectEx(const QString& host, std::uint16_t port, std::int32_t apiLevel,
                     const QString& implementation);
  ZIResult Disconnect();

  // Event buffers, allocated and released by the library. An index outside the list raises
  // std::out_of_range (GetEvents leaves its destination alone instead when the index is too high).
  int EventAdd();
  void EventRemove(int index);
  void EventsClear();
  int AllocatedEventCount() const { return int(events_.size()); }
  // The buffer itself: never copied.
  const TZIEvent& Event(int index) const;
  // Copies the whole buffer into destination when index is below the count.
  void GetEvents(int index, TZIEvent& destination) const;
  QString GetEventPath(int index) const;
  int GetEventValueCount(int index) const;
  int GetEventValueType(int index) const;
  ZIResult PollData(int index, std::uint32_t timeoutMs);

  ZIResult Subscribe(const QString& path);
  ZIResult Unsubscribe(const QString& path);
  ZIResult GetValueAsPollData(const QString& path);
  void Synchronize();

  // The node list (JSON or lines), each line ending with CR LF; empty when not connected.
  QString ListNodes(const QString& path, std::uint32_t flags, bool listAsJSON);
  // Fills the tree from the JSON node list under node (root caption "Data server"); nothing when not connected.
  void NodeToTreeView(TZITree* tree, const QString& node, bool extended);

  QString GetError(ZIResult code);
  QString LastResult();
  QString LastError();
  ZIResult LastResultCode() const { return lastResult_; }
  QString APIVersion();
  QString APIRevision();
  QStringList ImplementationList();
  TZIDebugLevel DebugLevel() const { return debugLevel_; }
  void SetDebugLevel(TZIDebugLevel level);
  void WriteDebugLog(const QString& msg, TZIDebugLevel level);

  ZIResult utlAPIServerVersionCheck();
  // Raises std::runtime_error with the code's text; returns for 0.
  void utlCheckError(ZIResult code);
  void utlSaveEventToFile(int index, const QString& fileName, TDumpType dumpType) const;

  // Typed node writes and reads for the types of ZiValues.h. Nothing is written or read while not
  // connected (nothing recorded either); reads then give the type's default.
  template <class T>
  void SetValue(const QString& path, const T& value) {
    if (connected_) ZIWriteValue<T>(connection_, ZIPathText(path), value, lastResult_);
  }
  template <class T>
  T GetValue(const QString& path) {
    return connected_ ? ZIReadValue<T>(connection_, ZIPathText(path), lastResult_) : T{};
  }

  bool Connected() const { return connected_; }
  void SetConnected(bool connected) { connected_ = connected; }
  ZIConnection Connection() const { return connection_; }
  bool Initialized() const { return initialized_; }
  QString ServerHost() const { return serverHost_; }
  TziDevices* Devices() const { return devices_.get(); }

 private:
  ZIResult Record(ZIResult result) { return lastResult_ = result; }
  TZIEvent& CheckedEvent(int index) const;

  TZILibraryLoad load_;  // first: released after everything else
  bool connected_ = false;
  ZIConnection connection_ = nullptr;
  TZIDebugLevel debugLevel_ = TZIDebugLevel::debugLevelFatal;
  std::unique_ptr<TziDevices> devices_;
  std::vector<TZIEvent*> events_;
  bool initialized_ = false;
  ZIResult lastResult_ = 0;
  QString serverHost_;
};

}  // namespace tyrne
