// The graph library's text readers on arbitrary input: colour texts, channel texts, number lists, time
// spans and invariant numbers never crash or hang; they return a value or raise their conversion error,
// and a colour read back from its written text keeps its 32 bits.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStringFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const tyrne::TKvColor c = tyrne::StringToARGB(text);
  if (tyrne::StringToARGB(tyrne::ARGBToString(c, true)) != c) std::abort();
  auto guarded = [](auto f) {
    try {
      f();
    } catch (const tyrne::EConvertError&) {
    }
  };
  guarded([&] { tyrne::ChannelTextToARGB(text); });
  guarded([&] { tyrne::InvariantStrToFloat(text); });
  guarded([&] { tyrne::TextToTimeSpan(text); });
  guarded([&] {
    QStringView rest(text);
    while (!rest.isEmpty()) {
      const qsizetype before = rest.size();
      tyrne::ExtractFloat(rest);
      if (rest.size() >= before) std::abort();  // every call consumes text
    }
  });
  guarded([&] {
    QStringView rest(text);
    while (!rest.isEmpty()) {
      const qsizetype before = rest.size();
      tyrne::ExtractInteger(rest);
      if (rest.size() >= before) std::abort();
    }
  });
  return 0;
}
