#pragma once
// The records the analyser's library exchanges with its callers. Their layouts are the library's, so sizes
// and offsets are fixed and checked here.
#include <cstddef>
#include <cstdint>

namespace tyrne {

using ZIResult = std::uint32_t;     // the library's result code; 0 is success
using ZIConnection = void*;         // the library's opaque connection handle
constexpr ZIResult ZI_SUCCESS = 0;

// The library's value-type code of an event that carries impedance samples.
constexpr std::uint32_t ZI_VALUE_TYPE_IMPEDANCE_SAMPLE = 0x0060;

constexpr std::size_t kZIEventHeaderSize = 272;
constexpr std::size_t kZIEventDataSize = 4u * 1024u * 1024u;
constexpr std::size_t kZIPathSize = 256;

struct TZIImpedanceSample {
  std::uint64_t timeStamp;
  double realz;
  double imagz;
  double frequency;
  double phase;
  std::uint32_t flags;
  std::uint32_t trigger;
  double param0;
  double param1;
  double drive;
  double bias;
};

struct TZIDemodSample {
  std::uint64_t timeStamp;
  double x;
  double y;
  double frequency;
  double phase;
  std::uint32_t dioBits;
  std::uint32_t trigger;
  double auxIn0;
  double auxIn1;
};

struct TZIAuxInSample {
  std::uint64_t timeStamp;
  double ch0;
  double ch1;
};

struct TZIDIOSample {
  std::uint64_t timeStamp;
  std::uint32_t bits;
  std::uint32_t reserved;
};

// One polled event: a 272-byte header and a 4 MiB data area. Far too large for a thread's stack: it lives
// in buffers the library allocates and is only ever passed by reference.
struct TZIEvent {
  std::uint32_t valueType;
  std::uint32_t count;
  char path[kZIPathSize];
  // The library's pointer to the first value (nullptr: none). On a 64-bit build the pointer fills the
  // place of the 32-bit pointer and the alignment word after it, so the data area stays at offset 272.
  void* value;
#if UINTPTR_MAX == 0xFFFFFFFFu
  std::uint32_t alignment;
#endif
  alignas(8) std::uint8_t data[kZIEventDataSize];
};

static_assert(sizeof(TZIImpedanceSample) == 80);
static_assert(offsetof(TZIImpedanceSample, realz) == 8 && offsetof(TZIImpedanceSample, imagz) == 16);
static_assert(offsetof(TZIImpedanceSample, frequency) == 24 && offsetof(TZIImpedanceSample, phase) == 32);
static_assert(offsetof(TZIImpedanceSample, flags) == 40 && offsetof(TZIImpedanceSample, trigger) == 44);
static_assert(offsetof(TZIImpedanceSample, param0) == 48 && offsetof(TZIImpedanceSample, param1) == 56);
static_assert(offsetof(TZIImpedanceSample, drive) == 64 && offsetof(TZIImpedanceSample, bias) == 72);
static_assert(sizeof(TZIDemodSample) == 64 && offsetof(TZIDemodSample, dioBits) == 40);
static_assert(offsetof(TZIDemodSample, auxIn0) == 48 && offsetof(TZIDemodSample, auxIn1) == 56);
static_assert(sizeof(TZIAuxInSample) == 24 && offsetof(TZIAuxInSample, ch1) == 16);
static_assert(sizeof(TZIDIOSample) == 16 && offsetof(TZIDIOSample, bits) == 8);
static_assert(offsetof(TZIEvent, valueType) == 0 && offsetof(TZIEvent, count) == 4);
static_assert(offsetof(TZIEvent, path) == 8 && offsetof(TZIEvent, value) == 264);
static_assert(offsetof(TZIEvent, data) == kZIEventHeaderSize);
static_assert(sizeof(TZIEvent) == 4194576);

enum class TZIDebugLevel : std::int32_t {
  debugLevelTrace,
  debugLevelDebug,
  debugLevelInfo,
  debugLevelStatus,
  debugLevelWarning,
  debugLevelError,
  debugLevelFatal
};

enum class TDumpType { dtAll, dtHeader, dtData };

constexpr std::size_t kAnsiCharBufferSize = 524288;  // node lists, errors, ANSI texts and byte values
constexpr std::size_t kWideCharBufferChars = 524288; // wide texts, in the library's unit (wchar_t)

}  // namespace tyrne
