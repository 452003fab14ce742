// The serial port map reader over arbitrary bytes: never crashes, keeps its bounds, gives absolute paths.
#include <cstdint>
#include <cstdlib>

#include "platform/serial/SerialPortMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto entries = tyrne::TSerialPortMap::Parse(text);
  if (entries.size() > tyrne::TSerialPortMap::kMaxEntries) std::abort();
  for (const auto& e : entries)
    if (e.first.isEmpty() || !e.second.startsWith('/')) std::abort();
  return 0;
}
