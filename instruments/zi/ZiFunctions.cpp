/*
 * Loads the analyser's shared library at run time and keeps the addresses of its functions in one
 * process-wide table. The path comes from an override, a setting or the program folder; a load
 * then looks up the names in order and publishes each address for callers on other threads, which
 * read the table without the lock. Loads are counted, and each one taken has to be given back with
 * its own dlclose, either by an explicit unload or by the destructor of a load object. Helpers for
 * stack sizes, text conversion and impedance samples complete it.
 */
#include "instruments/zi/ZiFunctions.h"

#include <dlfcn.h>
#include <pthread.h>

#include <QFileInfo>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "base/TextUtil.h"
#include "platform/Cp1252.h"
#include "platform/settings/SettingsStore.h"

namespace tyrne {

const char* const kZIUnavailableText = "Utility\\ziAPI-win32.dll is unavailable";
const char* const TZIUtilities::kLibraryFile = "libziAPI-linux64.so";

namespace {

// A name's position is the value of its TZIEntry, so both lists have to change together; a name
// out of place would bind another function under that entry. Position also matters when a name is
// missing, because binding stops there.
constexpr std::array<const char*, kZIEntryCount> kEntryNames = {
    "ziAPIInit", "ziAPIDestroy", "ziAPIConnect", "ziAPIDisconnect", "ziAPIConnectEx", "ziAPIListNodes",
    "ziAPIListNodesJSON", "ziAPIAllocateEventEx", "ziAPIDeallocateEventEx", "ziAPIGetError",
    "ziAPIListImplementations", "ziAPIGetConnectionAPILevel", "ziAPIGetVersion", "ziAPIGetRevision",
    "ziAPIUpdateDevices", "ziAPIConnectDevice", "ziAPIDisconnectDevice", "ziAPIGetValueD",
    "ziAPIGetComplexData", "ziAPIGetValueI", "ziAPIGetDemodSample", "ziAPIGetDIOSample", "ziAPIGetAuxInSample",
    "ziAPIGetValueB", "ziAPIGetValueString", "ziAPIGetValueStringUnicode", "ziAPISetValueD",
    "ziAPISetComplexData", "ziAPISetValueI", "ziAPISetValueB", "ziAPISetValueString",
    "ziAPISetValueStringUnicode", "ziAPISyncSetValueD", "ziAPISyncSetValueI", "ziAPISyncSetValueB",
    "ziAPISyncSetValueString", "ziAPISyncSetValueStringUnicode", "ziAPISync", "ziAPIEchoDevice",
    "ziAPISubscribe", "ziAPIUnSubscribe", "ziAPIPollDataEx", "ziAPIGetValueAsPollData", "ziAPIGetLastError",
    "ziAPISetDebugLevel", "ziAPIWriteDebugLog", "ReadMEMFile", "ziAPIModCreate", "ziAPIModSetDoubleData",
    "ziAPIModSetIntegerData", "ziAPIModSetByteArray", "ziAPIModSetString", "ziAPIModSetStringUnicode",
    "ziAPIModSetVector", "ziAPIModGetInteger", "ziAPIModGetDouble", "ziAPIModGetString",
    "ziAPIModGetStringUnicode", "ziAPIModGetVector", "ziAPIModListNodes", "ziAPIModListNodesJSON",
    "ziAPIModSubscribe", "ziAPIModUnSubscribe", "ziAPIModExecute", "ziAPIModTrigger", "ziAPIModProgress",
    "ziAPIModFinished", "ziAPIModFinish", "ziAPIModSave", "ziAPIModRead", "ziAPIModNextNode",
    "ziAPIModGetChunk", "ziAPIModEventDeallocate", "ziAPIModClear", "ziAPISetVector", "ziAPIDiscoveryFindAll",
    "ziAPIDiscoveryFind", "ziAPIDiscoveryGet", "ziAPIDiscoveryGetValueI", "ziAPIDiscoveryGetValueS"};

// Written only by LoadAPI (under the lock); read by the callers on any thread.
struct TBinding {
  // Guards the handle, the load count and both path texts. The atomics are written during a load
  // too, but are read without the lock.
  std::mutex lock;
  void* handle = nullptr;
  int loads = 0;  // loads not yet released
  std::atomic<bool> loaded{false};
  std::atomic<bool> allBound{false};
  std::atomic<int> boundCount{0};
  std::array<std::atomic<void*>, kZIEntryCount> entries{};
  QString pathOverride;
  QString programFolder;  // with a trailing "/"; empty: the current folder
};

TBinding& Binding() {
  static TBinding binding;
  return binding;
}

const QString kPathSetting = QStringLiteral("ZIAPILibrary");

}  // namespace

const char* ZIEntryName(TZIEntry entry) { return kEntryNames[std::size_t(entry)]; }

void* ZIEntryAddress(TZIEntry entry) {
  const int i = int(entry);
  if (i < 0 || i >= kZIEntryCount) return nullptr;
  // Null while the entry is not bound. The acquire pairs with the release store in LoadLibrary, so
  // a caller that sees the address also sees what was written before it.
  return Binding().entries[std::size_t(i)].load(std::memory_order_acquire);
}

bool LibraryLoaded() { return Binding().loaded.load(); }
bool AllFunctionsBound() { return Binding().allBound.load(); }
int BoundFunctionCount() { return Binding().boundCount.load(); }
int LibraryLoads() {
  std::lock_guard guard(Binding().lock);
  return Binding().loads;
}
bool APILoaded() { return LibraryLoaded(); }

QString TZIUtilities::LibraryPath() {
  QString path;
  {
    std::lock_guard guard(Binding().lock);
    path = Binding().pathOverride;
  }
  // Read with the lock released, so a settings access does not hold up other threads. An override
  // wins over the setting, and the program folder is the last resort: "/opt/app/" gives
  // "/opt/app/Utility/libziAPI-linux64.so".
  if (path.isEmpty()) path = ReadRegistryString(kPathSetting).trimmed();
  if (path.isEmpty()) {
    std::lock_guard guard(Binding().lock);
    path = Binding().programFolder + QStringLiteral("Utility/") + QString::fromLatin1(kLibraryFile);
  }
  // Always absolute: a name without a folder would make the loader search for it.
  return QFileInfo(path).absoluteFilePath();
}

void TZIUtilities::SetProgramFolder(const QString& folder) {
  std::lock_guard guard(Binding().lock);
  Binding().programFolder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void TZIUtilities::SetLibraryPath(const QString& path) {
  std::lock_guard guard(Binding().lock);
  Binding().pathOverride = path;
}

namespace {

// LoadAPI: the handle of the load it took, nullptr when the library did not load.
void* LoadLibrary() {
  // The path has to be worked out before the lock is taken: LibraryPath locks the same mutex,
  // which is not recursive, and would deadlock below.
  const QByteArray file = QFile::encodeName(TZIUtilities::LibraryPath());
  TBinding& b = Binding();
  std::lock_guard guard(b.lock);
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // library's symbols from resolving references in libraries loaded afterwards.
  void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  b.loaded = handle != nullptr;
  if (handle == nullptr) {
    b.handle = nullptr;
    return nullptr;
  }
  if (b.handle != handle) b.loads = 0;  // another file: its loads are no longer counted here
  b.handle = handle;
  // For a file that is already loaded, dlopen returns the same handle and raises its own reference
  // count, so this count goes up with it.
  ++b.loads;
  int found = 0;
  // Counts the unbroken run of names from the start. If "ziAPIConnect" at position 2 were missing,
  // the count would be 2 and the entries from there on would be null, even those whose names exist
  // in the library.
  for (; found < kZIEntryCount; ++found) {
    void* address = dlsym(handle, kEntryNames[std::size_t(found)]);
    if (address == nullptr) break;
    b.entries[std::size_t(found)].store(address, std::memory_order_release);
  }
  // The entries after a missing name are cleared, so none is left pointing into an earlier library.
  for (int i = found; i < kZIEntryCount; ++i) b.entries[std::size_t(i)].store(nullptr);
  b.boundCount = found;
  b.allBound = found == kZIEntryCount;
  return handle;
}

}  // namespace

void TZIUtilities::LoadAPI() { LoadLibrary(); }

void TZIUtilities::UnloadAPI() {
  TBinding& b = Binding();
  std::lock_guard guard(b.lock);
  if (b.handle == nullptr || b.loads == 0) return;
  // One call gives back one load; the library can stay mapped as long as other loads remain.
  --b.loads;
  dlclose(b.handle);
}

TZILibraryLoad::TZILibraryLoad() : handle_(LoadLibrary()) {}

TZILibraryLoad::~TZILibraryLoad() {
  // A load that failed in the constructor raised nothing and holds nothing, so there is nothing to
  // release.
  if (handle_ == nullptr) return;
  TBinding& b = Binding();
  std::lock_guard guard(b.lock);
  // The shared count drops only while the binding still refers to this object's library. The
  // dlclose follows in either case, since the reference belongs to this object.
  if (handle_ == b.handle && b.loads > 0) --b.loads;
  dlclose(handle_);
}

// Tests that the file exists, without trying to load it.
bool TZIUtilities::DLLAvailable() { return QFileInfo::exists(LibraryPath()); }

bool TZIUtilities::IsApp64Bit() { return sizeof(void*) == 8; }

namespace {

bool StackRange(char*& low, std::size_t& size) {
  pthread_attr_t attr;
  // Fills attr with the running thread's actual attributes; once that has succeeded, attr must be
  // destroyed whether or not the stack query works.
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
  void* address = nullptr;
  const bool ok = pthread_attr_getstack(&attr, &address, &size) == 0;
  pthread_attr_destroy(&attr);
  low = static_cast<char*>(address);
  return ok;
}

}  // namespace

std::uint32_t TZIUtilities::MaximumStackUsage() {
  char* low = nullptr;
  std::size_t size = 0;
  // The full size of the calling thread's stack, not the highest use so far; 0 when it cannot be
  // found out.
  return StackRange(low, size) ? std::uint32_t(size) : 0;
}

std::uint32_t TZIUtilities::CurrentStackUsage() {
  char* low = nullptr;
  std::size_t size = 0;
  if (!StackRange(low, size)) return 0;
  char here = 0;
  const char* base = low + size;
  const char* sp = &here;
  // The stack grows down from base, so the distance from there to a local variable is the part in
  // use: a variable 4096 bytes below base gives 4096. An address outside the range, as on a stack
  // switched to by other means, gives 0.
  return sp >= low && sp <= base ? std::uint32_t(base - sp) : 0;
}

QString TZIUtilities::ByteArrayAsString(const QByteArray& arr) {
  // Text ends at the first zero byte, or at the array's end when there is none.
  const qsizetype end = arr.indexOf('\0');
  return DecodeCp1252(end < 0 ? QByteArrayView(arr) : QByteArrayView(arr).first(end));
}

QString TZIUtilities::ByteArrayToHexString(const QByteArray& arr, bool separate) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  text.reserve(arr.size() * 3);
  for (const char c : arr) {
    // Unsigned, because a negative char would shift to a negative index; 0xF3 gives "F" and then
    // "3".
    const auto byte = std::uint8_t(c);
    text += QLatin1Char(kDigits[byte >> 4]);
    text += QLatin1Char(kDigits[byte & 0x0F]);
    if (separate) text += QLatin1Char(' ');
  }
  return TrimLowChars(text);
}

QString TZIUtilities::StringArrayToString(const QStringList& value, const QString& separator) {
  QString text;
  for (const QString& item : value) text += separator + item;
  return TrimLowChars(text);
}

QString TZIIntegerHelper::ToHex(std::int32_t value) {
  // The unsigned cast gives negative values their two's complement digits instead of a minus sign:
  // -1 becomes FFFFFFFF and 255 becomes 000000FF.
  return QStringLiteral("%1").arg(std::uint32_t(value), 8, 16, QLatin1Char('0')).toUpper();
}

QString TZIIntegerHelper::ToString(std::int32_t value) { return QString::number(value); }

// Only the value pointer counts: the event's count and value type are the library's, which other
// libraries may fill otherwise (whether a poll delivered anything is its caller's business).
bool EventToImpedanceSample(const TZIEvent& event, TZIImpedanceSample& sample) {
  if (event.value == nullptr) return false;
  // Copies one sample from the start of the data; memcpy puts no alignment demand on the buffer.
  // On the false return above, sample keeps its old content.
  std::memcpy(&sample, event.data, sizeof sample);
  return true;
}

}  // namespace tyrne
