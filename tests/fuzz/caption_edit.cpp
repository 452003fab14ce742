// A caption edit showing an arbitrary caption (UTF-8): setting it, with its placeholders evaluated, never
// raises or hangs; the markup the edit writes from its text shows again as the same markup (a fixed point
// after one round).
#include <cstdint>
#include <cstdlib>

#include "graph/controls/KvCaptionEdit.h"
#include "tests/fuzz/FuzzApplication.h"

namespace {

QString Round(tyrne::TKvCaptionEdit& edit, const QString& caption) {
  edit.FNeedParse = true;
  edit.SetCaption(caption);
  edit.SetModified(true);
  return edit.GetCaption();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  tyrne::fuzz::EnsureApplication();
  const QString caption = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  tyrne::TKvCaptionEdit edit;
  const QString once = Round(edit, caption);
  const QString twice = Round(edit, once);
  if (twice != once) std::abort();
  return 0;
}
