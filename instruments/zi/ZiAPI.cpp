/*
 * Wraps the C entry points of the data server library around one connection handle. Init creates
 * the handle, Connect or ConnectEx opens the server on it, and the event, node and value calls
 * follow; the flags initialized_ and connected_ turn calls made out of order into wrapper codes or
 * empty results. Event buffers belong to the library but are listed in events_, where callers
 * address them by index. Text passes through the ANSI helpers in both directions, and LastResult
 * words the code kept in lastResult_.
 */
#include "instruments/zi/ZiAPI.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

#include "base/TextUtil.h"
#include "instruments/zi/ZiDevices.h"
#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiJSONDocument.h"
#include "instruments/zi/ZiTree.h"
#include "platform/Cp1252.h"

namespace tyrne {

namespace {

// The highest code for which utlCheckError uses the library's own message: 0x9103 still does,
// 0x9104 gets the wrapper's text.
constexpr ZIResult kLibraryCodeLimit = 0x9103;

// The function type and the entry must belong together. The entry is a run-time value, so the
// compiler cannot check the pairing.
template <class F>
F Fn(TZIEntry entry) {
  return ZIFunction<F>(entry);
}

void RequireLibrary() {
  if (!APILoaded()) throw EZIAPIException(kZIUnavailableText);
}

// The library's JSON node lists are UTF-8, read as ANSI text like every text of the library: their bytes
// again, decoded as UTF-8. A text whose bytes are no UTF-8 stays as read.
QString NodeListCharacters(const QString& ansiText) {
  bool lossless = false;
  // A character outside Windows-1252 shows that the text cannot be turned back into its bytes, so
  // it is returned as read. Otherwise the two characters "Âµ", bytes C2 B5, become the single "µ"
  // they stand for in UTF-8.
  const QByteArray bytes = EncodeCp1252(ansiText, &lossless);
  if (!lossless) return ansiText;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  return utf8.hasError() ? ansiText : text;
}

}  // namespace

QString ZIWrapperCodeText(ZIResult code) {
  switch (code) {
    case ZI_WRAP_ALREADY_INITIALIZED: return QStringLiteral("API is already initialized");
    case ZI_WRAP_NOT_INITIALIZED: return QStringLiteral("API is not initialized");
    case ZI_WRAP_EVENT_INDEX: return QStringLiteral("Event index is out of bounds");
    case ZI_WRAP_EVENT_NOT_ALLOCATED: return QStringLiteral("Event is not allocated");
    case ZI_WRAP_ALREADY_CONNECTED: return QStringLiteral("Data Server is already connected");
    case ZI_WRAP_NOT_CONNECTED: return QStringLiteral("Data Server is not connected");
    case ZI_WRAP_VERSION_MISMATCH: return QStringLiteral("API and Data Server version mismatch");
    case ZI_WRAP_NO_PATH: return QStringLiteral("Path is not specified");
    // An empty text marks a code that is not one of the wrapper's own.
    default: return {};
  }
}

// An empty path stands for the root here, whereas Subscribe and Unsubscribe refuse it.
QByteArray ZIPathText(const QString& path) { return path.isEmpty() ? QByteArray("/") : ZIAnsiText(path); }

QString ZIBufferText(const char* buffer, std::size_t size) {
  // Reading stops at the first zero byte or at size, so a buffer filled to the brim without a
  // terminator is not overrun.
  return DecodeCp1252(QByteArrayView(buffer, qsizetype(qstrnlen(buffer, size))));
}

QString ZILinesText(const QString& text) {
  QString lines = text;
  // CR LF has to be folded before the lone CR, or each pair would become two line breaks. One
  // closing break is then dropped and put back, so "a" LF "b" and "a" CR LF "b" CR LF both end as
  // "a" CR LF "b" CR LF.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (lines.isEmpty()) return {};
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n")) + QLatin1String("\r\n");
}

TziAPI::TziAPI(bool autoInitialize) : devices_(std::make_unique<TziDevices>(nullptr)) {
  if (autoInitialize) {
    RequireLibrary();
    Init();
  }
}

// Teardown runs against the order of set-up: events and devices go while the handle still exists,
// then the connection, and the handle itself last.
TziAPI::~TziAPI() {
  try {
    EventsClear();
    devices_.reset();
    if (connected_) Disconnect();
    if (initialized_) Deinit();
  } catch (...) {
    // a library without the entries: nothing more can be released through it
  }
}

ZIResult TziAPI::Init() {
  // This guard also keeps a live handle from being overwritten by a second one.
  if (initialized_) return ZI_WRAP_ALREADY_INITIALIZED;
  RequireLibrary();
  const ZIResult r = Record(Fn<ZIInitFn>(TZIEntry::Init)(&connection_));
  initialized_ = r == ZI_SUCCESS;
  return r;
}

ZIResult TziAPI::Deinit() {
  if (!initialized_) return ZI_WRAP_NOT_INITIALIZED;
  const ZIResult r = Record(Fn<ZIConnFn>(TZIEntry::Destroy)(connection_));
  // The flag falls only when the library confirms, so after a failure the handle still counts as
  // initialised and Deinit can be called again. Disconnect treats connected_ the same way.
  initialized_ = r != ZI_SUCCESS;
  return r;
}

ZIResult TziAPI::Connect(const QString& host, std::uint16_t port) {
  if (connected_) return ZI_WRAP_ALREADY_CONNECTED;
  const ZIResult r = Record(Fn<ZIConnectFn>(TZIEntry::Connect)(connection_, ZIAnsiText(host).constData(), port));
  connected_ = r == ZI_SUCCESS;
  return r;
}

ZIResult TziAPI::ConnectEx(const QString& host, std::uint16_t port, std::int32_t apiLevel,
                           const QString& implementation) {
  if (connected_) return ZI_WRAP_ALREADY_CONNECTED;
  const ZIResult r = Record(Fn<ZIConnectExFn>(TZIEntry::ConnectEx)(
      connection_, ZIAnsiText(host).constData(), port, apiLevel, ZIAnsiText(implementation).constData()));
  connected_ = r == ZI_SUCCESS;
  // The host is remembered only after success; the plain Connect leaves serverHost_ untouched.
  if (connected_) serverHost_ = host;
  return r;
}

ZIResult TziAPI::Disconnect() {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  const ZIResult r = Record(Fn<ZIConnFn>(TZIEntry::Disconnect)(connection_));
  connected_ = r != ZI_SUCCESS;
  return r;
}

// The library allocates the buffer, so it must go back through EventRemove or EventsClear and not
// through delete. The returned index holds only until an event at a lower or the same position is
// removed.
int TziAPI::EventAdd() {
  TZIEvent* event = Fn<ZIAllocateEventFn>(TZIEntry::AllocateEventEx)();
  if (event == nullptr) throw std::runtime_error("ziAPI could not allocate an event buffer");
  events_.push_back(event);
  return int(events_.size()) - 1;
}

// Turns a bad index into an exception, where PollData answers with a code.
TZIEvent& TziAPI::CheckedEvent(int index) const {
  if (index < 0 || index >= int(events_.size()))
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *events_[std::size_t(index)];
}

void TziAPI::EventRemove(int index) {
  TZIEvent& event = CheckedEvent(index);
  Fn<ZIDeallocateEventFn>(TZIEntry::DeallocateEventEx)(&event);
  // Erasing moves the later events down by one: after removing index 0, the former event 1 is
  // event 0. EventsClear relies on this by removing index 0 until the list is empty.
  events_.erase(events_.begin() + index);
}

void TziAPI::EventsClear() {
  while (!events_.empty()) EventRemove(0);
}

const TZIEvent& TziAPI::Event(int index) const { return CheckedEvent(index); }

void TziAPI::GetEvents(int index, TZIEvent& destination) const {
  // CheckedEvent is called here just for the exception it throws on a negative index. An index
  // past the end does not throw and leaves destination as it was.
  if (index < 0) CheckedEvent(index);
  if (index < int(events_.size())) std::memcpy(&destination, events_[std::size_t(index)], sizeof(TZIEvent));
}

QString TziAPI::GetEventPath(int index) const {
  const TZIEvent& e = CheckedEvent(index);
  return ZIBufferText(e.path, sizeof e.path);
}

int TziAPI::GetEventValueCount(int index) const { return int(CheckedEvent(index).count); }

int TziAPI::GetEventValueType(int index) const { return int(CheckedEvent(index).valueType); }

ZIResult TziAPI::PollData(int index, std::uint32_t timeoutMs) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  // The empty list is tested before the range, so index 0 without any event reports a missing
  // allocation and not a bad index.
  if (events_.empty()) return ZI_WRAP_EVENT_NOT_ALLOCATED;
  if (index < 0 || index >= int(events_.size())) return ZI_WRAP_EVENT_INDEX;
  return Record(Fn<ZIPollDataFn>(TZIEntry::PollDataEx)(connection_, events_[std::size_t(index)], timeoutMs));
}

ZIResult TziAPI::Subscribe(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  if (path.isEmpty()) return ZI_WRAP_NO_PATH;
  // The library's code goes straight to the caller, without passing through Record.
  return Fn<ZIConnTextFn>(TZIEntry::Subscribe)(connection_, ZIAnsiText(path).constData());
}

ZIResult TziAPI::Unsubscribe(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  if (path.isEmpty()) return ZI_WRAP_NO_PATH;
  return Fn<ZIConnTextFn>(TZIEntry::UnSubscribe)(connection_, ZIAnsiText(path).constData());
}

ZIResult TziAPI::GetValueAsPollData(const QString& path) {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  return Record(Fn<ZIConnTextFn>(TZIEntry::GetValueAsPollData)(connection_, ZIPathText(path).constData()));
}

void TziAPI::Synchronize() {
  if (!connected_) {
    // The method returns nothing, so a missing connection can be reported only through Record.
    Record(ZI_WRAP_NOT_CONNECTED);
    return;
  }
  Record(Fn<ZIConnFn>(TZIEntry::Sync)(connection_));
}

QString ZIListNodes(ZIConnection connection, const QString& path, std::uint32_t flags, bool listAsJSON,
                    ZIResult& result) {
  // The buffer starts zeroed, so a call that writes nothing yields an empty text; whether it
  // succeeded is told only by result.
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  const auto fn = Fn<ZIListNodesFn>(listAsJSON ? TZIEntry::ListNodesJSON : TZIEntry::ListNodes);
  result = fn(connection, ZIPathText(path).constData(), buffer.data(), std::uint32_t(buffer.size()), flags);
  buffer.back() = '\0';
  return ZILinesText(ZIBufferText(buffer.data(), buffer.size()));
}

void ZIFillNodeTree(const QString& jsonText, TZITree* tree, bool extended) {
  TZIJSONDocument document;
  // The UTF-8 repair happens only on the way into the tree; the text ListNodes returns to other
  // callers has not had it.
  document.SetJSONText(NodeListCharacters(jsonText));
  if (extended)
    document.FillTreeViewEx(tree, QStringLiteral("Data server"));
  else
    document.FillTreeView(tree, QStringLiteral("Data server"));
}

QString TziAPI::ListNodes(const QString& path, std::uint32_t flags, bool listAsJSON) {
  // Without a connection the text is empty and lastResult_ keeps its earlier code.
  return connected_ ? ZIListNodes(connection_, path, flags, listAsJSON, lastResult_) : QString();
}

void TziAPI::NodeToTreeView(TZITree* tree, const QString& node, bool extended) {
  // The list is requested as JSON because the tree is filled from a parsed JSON document.
  if (connected_) ZIFillNodeTree(ListNodes(node, 0, true), tree, extended);
}

QString TziAPI::GetError(ZIResult code) {
  // The pointer starts as null, so a code for which the library supplies no message gives an empty
  // text.
  const char* message = nullptr;
  std::int32_t base = 0;
  Record(Fn<ZIGetErrorFn>(TZIEntry::GetError)(code, &message, &base));
  return message ? DecodeCp1252(message) : QString();
}

QString TziAPI::LastResult() {
  const char* message = nullptr;
  std::int32_t base = 0;
  // The lookup bypasses Record, so asking for the text leaves lastResult_ as it was and the call
  // can be repeated.
  Fn<ZIGetErrorFn>(TZIEntry::GetError)(lastResult_, &message, &base);
  const QString text = message ? DecodeCp1252(message) : QString();
  switch (base) {
    case 0x0000: return QStringLiteral("INFO: ") + text;
    case 0x4000: return QStringLiteral("WARNING: ") + text;
    case 0x8000: return QStringLiteral("ERROR: ") + text;
    default: return QStringLiteral("OTHER: ") + text;
  }
}

QString TziAPI::LastError() {
  if (!connected_) return {};
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  Fn<ZIConnBufferFn>(TZIEntry::GetLastError)(connection_, buffer.data(), std::uint32_t(buffer.size()));
  return ZIBufferText(buffer.data(), buffer.size());
}

QString TziAPI::APIVersion() {
  const char* version = nullptr;
  Record(Fn<ZIGetVersionFn>(TZIEntry::GetVersion)(&version));
  return version ? DecodeCp1252(version) : QString();
}

QString TziAPI::APIRevision() {
  std::uint32_t revision = 0;
  Record(Fn<ZIGetRevisionFn>(TZIEntry::GetRevision)(&revision));
  // Dots go in at positions 2 and 5 of the digits: 210254321 becomes "21.0254321" and then
  // "21.02.54321". Without qMin, inserting past the end of a short number would pad it with
  // spaces.
  QString text = QString::number(revision);
  text.insert(qMin<qsizetype>(2, text.size()), QLatin1Char('.'));
  text.insert(qMin<qsizetype>(5, text.size()), QLatin1Char('.'));
  return text;
}

QStringList TziAPI::ImplementationList() {
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  Record(Fn<ZIBufferFn>(TZIEntry::ListImplementations)(buffer.data(), std::uint32_t(buffer.size())));
  // Trimming comes before the split, since a closing line break would otherwise add an empty last
  // entry. An empty list still gives one entry, the empty string.
  return TrimLowChars(ZIBufferText(buffer.data(), buffer.size())).split(QLatin1Char('\n'));
}

void TziAPI::SetDebugLevel(TZIDebugLevel level) {
  debugLevel_ = level;
  Fn<ZISetDebugLevelFn>(TZIEntry::SetDebugLevel)(std::int32_t(level));
}

void TziAPI::WriteDebugLog(const QString& msg, TZIDebugLevel level) {
  Fn<ZIWriteDebugLogFn>(TZIEntry::WriteDebugLog)(std::int32_t(level), ZIAnsiText(msg).constData());
}

ZIResult TziAPI::utlAPIServerVersionCheck() {
  if (!connected_) return ZI_WRAP_NOT_CONNECTED;
  const char* version = nullptr;
  Fn<ZIGetVersionFn>(TZIEntry::GetVersion)(&version);
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  std::uint32_t length = 0;
  Fn<ZIGetStringFn>(TZIEntry::GetValueString)(connection_, "/zi/about/version", buffer.data(), &length,
                                               std::uint32_t(buffer.size()));
  buffer.back() = '\0';
  // The texts must match exactly. The buffer starts zeroed, so a server version that could not be
  // read compares as empty and gives a mismatch against any library version text.
  return qstrcmp(version ? version : "", buffer.data()) == 0 ? ZI_SUCCESS : ZI_WRAP_VERSION_MISMATCH;
}

void TziAPI::utlCheckError(ZIResult code) {
  if (code == ZI_SUCCESS) return;
  const char* message = nullptr;
  std::int32_t base = 0;
  Fn<ZIGetErrorFn>(TZIEntry::GetError)(code, &message, &base);
  // A null message becomes an empty text, because a std::string must not be built from a null
  // pointer.
  if (code <= kLibraryCodeLimit) throw std::runtime_error(message ? message : "");
  const QString wrapper = ZIWrapperCodeText(code);
  throw std::runtime_error(wrapper.toStdString());
}

void TziAPI::utlSaveEventToFile(int index, const QString& fileName, TDumpType dumpType) const {
  const TZIEvent& event = CheckedEvent(index);
  // The dump is the event's raw memory, not a text form. The header piece covers the first
  // kZIEventHeaderSize bytes, the data piece starts right behind them, and any other type writes
  // the whole structure.
  const auto* bytes = reinterpret_cast<const char*>(&event);
  qsizetype offset = 0;
  qsizetype size = qsizetype(sizeof(TZIEvent));
  if (dumpType == TDumpType::dtHeader) size = qsizetype(kZIEventHeaderSize);
  if (dumpType == TDumpType::dtData) {
    offset = qsizetype(kZIEventHeaderSize);
    size = qsizetype(kZIEventDataSize);
  }
  QFile file(fileName);
  // An existing file of this name is emptied on opening, before it is known whether the write
  // succeeds.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("Cannot create file \"" + fileName.toStdString() + "\". " +
                             file.errorString().toStdString());
  // The flush counts too: a piece that fits the file's buffer reaches the disk only there.
  if (file.write(bytes + offset, size) != size || !file.flush())
    throw std::runtime_error("Cannot write file \"" + fileName.toStdString() + "\". " +
                             file.errorString().toStdString());
}

}  // namespace tyrne
