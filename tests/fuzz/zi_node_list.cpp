// The data server's JSON node list on arbitrary input: stripping and parsing never crash, a document
// is active only for valid JSON, and filling a tree from it either works or raises the document's own
// error (nesting too deep included); stripping twice changes nothing more.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "instruments/zi/ZiJSONDocument.h"
#include "instruments/zi/ZiTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString stripped = tyrne::TZIJSONDocument::StripNonJSON(text);
  if (tyrne::TZIJSONDocument::StripNonJSON(stripped) != stripped) std::abort();
  tyrne::TZIJSONDocument doc;
  doc.SetJSONText(text);
  tyrne::TZITree tree;
  try {
    doc.FillTreeViewEx(&tree, "Data server");
  } catch (const tyrne::EZIJSONDocument&) {
    return 0;
  }
  if (doc.IsActive() && tree.TopCount() == 0) std::abort();
  return 0;
}
