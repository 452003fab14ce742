#pragma once
// The binding of the analyser's vendor library: loaded at run time from the program folder and bound
// name by name, in the library's order. One binding per process.
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "instruments/zi/ZiTypes.h"

namespace tyrne {

// The library failed to load or lacks a function that an operation needs.
class EZIAPIException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of EZIAPIException when the library is not loaded.
extern const char* const kZIUnavailableText;

// The bound entries, in binding order.
enum class TZIEntry : int {
  Init, Destroy, Connect, Disconnect, ConnectEx, ListNodes, ListNodesJSON, AllocateEventEx,
  DeallocateEventEx, GetError, ListImplementations, GetConnectionAPILevel, GetVersion, GetRevision,
  UpdateDevices, ConnectDevice, DisconnectDevice, GetValueD, GetComplexData, GetValueI, GetDemodSample,
  GetDIOSample, GetAuxInSample, GetValueB, GetValueString, GetValueStringUnicode, SetValueD, SetComplexData,
  SetValueI, SetValueB, SetValueString, SetValueStringUnicode, SyncSetValueD, SyncSetValueI, SyncSetValueB,
  SyncSetValueString, SyncSetValueStringUnicode, Sync, EchoDevice, Subscribe, UnSubscribe, PollDataEx,
  GetValueAsPollData, GetLastError, SetDebugLevel, WriteDebugLog, ReadMEMFile, ModCreate, ModSetDoubleData,
  ModSetIntegerData, ModSetByteArray, ModSetString, ModSetStringUnicode, ModSetVector, ModGetInteger,
  ModGetDouble, ModGetString, ModGetStringUnicode, ModGetVector, ModListNodes, ModListNodesJSON, ModSubscribe,
  ModUnSubscribe, ModExecute, ModTrigger, ModProgress, ModFinished, ModFinish, ModSave, ModRead, ModNextNode,
  ModGetChunk, ModEventDeallocate, ModClear, SetVector, DiscoveryFindAll, DiscoveryFind, DiscoveryGet,
  DiscoveryGetValueI, DiscoveryGetValueS,
  Count
};
constexpr int kZIEntryCount = int(TZIEntry::Count);
static_assert(kZIEntryCount == 80);

// The library's exported name of an entry.
const char* ZIEntryName(TZIEntry entry);

// The signatures of the functions the program calls (C calling convention).
extern "C" {
using ZIInitFn = ZIResult (*)(ZIConnection*);
using ZIConnFn = ZIResult (*)(ZIConnection);
using ZIConnectFn = ZIResult (*)(ZIConnection, const char* host, std::uint16_t port);
using ZIConnectExFn = ZIResult (*)(ZIConnection, const char* host, std::uint16_t port, std::int32_t level,
                                   const char* implementation);
using ZIListNodesFn = ZIResult (*)(ZIConnection, const char* path, char* buffer, std::uint32_t size,
                                   std::uint32_t flags);
using ZIAllocateEventFn = TZIEvent* (*)();
using ZIDeallocateEventFn = ZIResult (*)(TZIEvent*);
using ZIGetErrorFn = ZIResult (*)(ZIResult code, const char** message, std::int32_t* base);
using ZIBufferFn = ZIResult (*)(char* buffer, std::uint32_t size);
using ZIConnBufferFn = ZIResult (*)(ZIConnection, char* buffer, std::uint32_t size);
using ZIGetAPILevelFn = ZIResult (*)(ZIConnection, std::int32_t* level);
using ZIGetVersionFn = ZIResult (*)(const char** version);
using ZIGetRevisionFn = ZIResult (*)(std::uint32_t* revision);
using ZIConnectDeviceFn = ZIResult (*)(ZIConnection, const char* serial, const char* interface,
                                       const char* parameters);
using ZIConnTextFn = ZIResult (*)(ZIConnection, const char* text);  // device serial or node path
using ZIGetValueDFn = ZIResult (*)(ZIConnection, const char* path, double* value);
using ZIGetComplexFn = ZIResult (*)(ZIConnection, const char* path, double* real, double* imag);
using ZIGetValueIFn = ZIResult (*)(ZIConnection, const char* path, std::int64_t* value);
using ZIGetDemodFn = ZIResult (*)(ZIConnection, const char* path, TZIDemodSample* value);
using ZIGetDIOFn = ZIResult (*)(ZIConnection, const char* path, TZIDIOSample* value);
using ZIGetAuxInFn = ZIResult (*)(ZIConnection, const char* path, TZIAuxInSample* value);
using ZIGetBytesFn = ZIResult (*)(ZIConnection, const char* path, std::uint8_t* buffer, std::uint32_t* length,
                                  std::uint32_t size);
using ZIGetStringFn = ZIResult (*)(ZIConnection, const char* path, char* buffer, std::uint32_t* length,
                                   std::uint32_t size);
// Wide texts: buffer sizes and lengths count wchar_t characters.
using ZIGetStringUnicodeFn = ZIResult (*)(ZIConnection, const char* path, wchar_t* buffer,
                                          std::uint32_t* length, std::uint32_t size);
using ZISetValueDFn = ZIResult (*)(ZIConnection, const char* path, double value);
using ZISetValueIFn = ZIResult (*)(ZIConnection, const char* path, std::int64_t value);
using ZISetStringFn = ZIResult (*)(ZIConnection, const char* path, const char* value);
using ZISetStringUnicodeFn = ZIResult (*)(ZIConnection, const char* path, const wchar_t* value);
using ZIPollDataFn = ZIResult (*)(ZIConnection, TZIEvent* event, std::uint32_t timeoutMs);
using ZISetDebugLevelFn = ZIResult (*)(std::int32_t level);
using ZIWriteDebugLogFn = ZIResult (*)(std::int32_t level, const char* message);
using ZIDiscoveryFindFn = ZIResult (*)(ZIConnection, const char* text, const char** answer);
}

// The entry's address; nullptr until bound (or when the last load stopped before it).
void* ZIEntryAddress(TZIEntry entry);

// The entry as a function of type F; raises EZIAPIException when it is not bound, so an incompletely bound
// library is never called through a missing entry.
template <class F>
F ZIFunction(TZIEntry entry) {
  void* address = ZIEntryAddress(entry);
  if (address == nullptr) throw EZIAPIException(std::string("ziAPI function ") + ZIEntryName(entry) +
                                                " is not bound");
  return reinterpret_cast<F>(address);
}

// True when the last load returned a handle.
bool LibraryLoaded();
// True when the last load that returned a handle found every name.
bool AllFunctionsBound();
// The number of entries bound by the last load (a missing name ends the look-ups).
int BoundFunctionCount();
// The loads of the library last loaded that are not yet released.
int LibraryLoads();
// LibraryLoaded.
bool APILoaded();

class TZIUtilities {
 public:
  TZIUtilities() = delete;

  // The library file's absolute path: the setting "ziAPI/LibraryPath" when set (made absolute), else
  // the program folder + "Utility/" + kLibraryFile. Never a bare name, so no search path is consulted.
  static QString LibraryPath();
  // The program's own folder, whose Utility folder holds the library (set once at start).
  static void SetProgramFolder(const QString& folder);
  static const char* const kLibraryFile;
  // Replaces the path for this process (tests, stand-in libraries); empty returns to the default.
  static void SetLibraryPath(const QString& path);

  // Loads the library and binds every entry; a failed load raises nothing.
  static void LoadAPI();
  // Releases one load when a handle is held; handle, flags and entries stay.
  static void UnloadAPI();
  // True when the library file exists (symbolic links followed).
  static bool DLLAvailable();

  static bool IsApp64Bit();
  // The calling thread's stack size, and the part of it in use.
  static std::uint32_t MaximumStackUsage();
  static std::uint32_t CurrentStackUsage();

  // The bytes up to the first zero byte, as ANSI (Windows-1252) text.
  static QString ByteArrayAsString(const QByteArray& arr);
  // Two upper-case hexadecimal digits per byte, a blank after each when separate; trimmed.
  static QString ByteArrayToHexString(const QByteArray& arr, bool separate);
  // separator + item for every item, trimmed of blanks and control characters at both ends.
  static QString StringArrayToString(const QStringList& value, const QString& separator);
};

// One load of the library for the life of its holder (a wrapper or a session): released when it was had,
// and on the library it was had from, so a holder whose load failed takes no load from the others.
class TZILibraryLoad {
 public:
  TZILibraryLoad();
  ~TZILibraryLoad();
  TZILibraryLoad(const TZILibraryLoad&) = delete;
  TZILibraryLoad& operator=(const TZILibraryLoad&) = delete;

 private:
  void* handle_;
};

class TZIIntegerHelper {
 public:
  TZIIntegerHelper() = delete;
  static QString ToHex(std::int32_t value);  // exactly 8 upper-case digits, two's complement
  static QString ToString(std::int32_t value);
};

// The first impedance sample of an event, read in place. The destination is written only when the event's
// value pointer is set (its count and value type are not looked at); true then.
bool EventToImpedanceSample(const TZIEvent& event, TZIImpedanceSample& sample);

}  // namespace tyrne
