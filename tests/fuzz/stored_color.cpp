// A stored colour value of arbitrary text: the reader never raises; what it takes is written back as the
// signed decimal the form stores and reads again as the same colour; what it refuses leaves the colour.
#include <cstdint>
#include <cstdlib>

#include "graph/controls/KvColorImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  tyrne::TKvColor color = 0x12345678;
  if (!tyrne::ParseStoredColor(text, color)) {
    if (color != 0x12345678) std::abort();
    return 0;
  }
  tyrne::TKvColor again = 0;
  if (!tyrne::ParseStoredColor(QString::number(qint32(color)), again) || again != color) std::abort();
  return 0;
}
