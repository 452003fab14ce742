#pragma once
// The formatting state of one character of a caption edit, as the markup sees it.
#include <QString>
#include <cstdint>

#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvColor.h"

namespace tyrne {

struct TKvCaptionState {
  std::uint8_t style = 0;  // kKvBold, kKvItalic, kKvUnderline, kKvStrikeOut
  int script = 0;          // -1 subscript, 1 superscript
  TKvColor argb = 0;
  QString font;
  bool operator==(const TKvCaptionState&) const = default;
};

// The colour of a channel text ("A=255, R=255, G=0, B=0"), or the fallback for a text that is none.
TKvColor ChannelColorOr(const QString& text, TKvColor fallback);

// A caption holding "<%" or "%>": shown unparsed, its placeholders and the escapes of literal marks
// would read as typed text and be escaped once more when written back.
inline bool HoldsPlaceholderMarks(const QString& caption) {
  return caption.contains(QLatin1String("<%")) || caption.contains(QLatin1String("%>"));
}

}  // namespace tyrne
