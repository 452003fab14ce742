#pragma once
// Fonts of the captions, the same on every machine and device: sizes are points at 96 dots per inch,
// the Windows families map to metric-compatible faces (Arial and Helvetica to Liberation Sans, Times New
// Roman to Liberation Serif, Courier New to Liberation Mono), a family that is not installed becomes
// "Arial". Text in "Symbol" shows the Greek letters and signs that face has on its codes, in Liberation
// Serif. Metrics and glyph outlines come from one unhinted reference face per family and style, scaled
// linearly, so what is measured is what is drawn. Caches live for the process; main thread only.
#include <QPainterPath>
#include <QString>
#include <cstdint>

namespace tyrne {

constexpr float kKvPointsToPixels = 96.0f / 72.0f;

// The family a caption uses for `family`: itself when it is installed or mapped, else "Arial".
QString KvCaptionFamily(const QString& family);

struct TKvFontFace {
  QString Family;         // as KvCaptionFamily gives it
  std::uint8_t Style = 0;  // kKvBold ... (KvCaptionWalk.h)
  float Pixels = 13.333f;  // the em size in pixels
};

// Advance width of the text (leading and trailing blanks count), without format padding.
float KvTextWidth(const TKvFontFace& face, const QString& text);
// The line spacing (the height of one caption line) and the ascent.
float KvLineHeight(const TKvFontFace& face);
float KvAscent(const TKvFontFace& face);
// The glyph outlines of the text with its base line starting at (x, y), decorations included.
QPainterPath KvTextPath(const TKvFontFace& face, const QString& text, float x, float y);

}  // namespace tyrne
