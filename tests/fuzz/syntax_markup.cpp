// The expression colouring of arbitrary text (UTF-8 after two caret bytes): the markup's plain text is the
// text itself, as drawn (without line breaks and placeholder marks, whose escapes the walk does not read)
// and as the caption edit shows it.
#include <cstdint>
#include <cstdlib>

#include "app/ExpressionSyntax.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "tests/fuzz/FuzzApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  tyrne::fuzz::EnsureApplication();
  const int caret = data[0] | (data[1] << 8);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  const QString markup = tyrne::SyntaxMarkup(text, caret);
  if (!text.contains(QLatin1String("<%")) && !text.contains(QLatin1String("%>"))) {
    QString flat = text;
    flat.remove(QLatin1Char('\r'));
    if (tyrne::RichCaptionPlainText(tyrne::WalkRichCaption(markup, 0)) != flat) std::abort();
  }
  if (text.contains(QLatin1Char('\n')) || text.contains(QChar(0x2029)) || text.contains(QChar(0x2028))) return 0;
  tyrne::TKvCaptionEdit edit;
  edit.FNeedParse = true;
  edit.SetCaption(markup);
  if (edit.PlainText() != text) std::abort();
  return 0;
}
