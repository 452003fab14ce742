#pragma once
// The markup walk of rich captions, as a pure function: the caption text (placeholders already
// replaced) becomes text pieces, each with its line, style, family, colour, size factor and the pen
// offsets of super- and subscripts. Measuring and every drawing pass lay out these pieces.
//
// Codes (case-sensitive): \b bold, \i italic, \u underline, \o strike-out, \+ superscript, \- subscript
// (toggles; each of the last two leaves the other first), \c[A=..,R=..,G=..,B=..] colour, \c[] the
// caption's own colour, \f[family] font family, \f[] the font's own family, \\ a backslash. A backslash
// before any other character is dropped; one at the very end too. An unclosed \c[ or \f[ shows its
// letters; a colour code that is no channel text shows as text, code and all. CR breaks the line.
#include <QString>
#include <cstdint>
#include <vector>

#include "graph/foundations/KvColor.h"

namespace tyrne {

// Font style bits of the captions (as the original drawing layer's font styles).
enum : std::uint8_t { kKvBold = 1, kKvItalic = 2, kKvUnderline = 4, kKvStrikeOut = 8 };

struct TKvCaptionPiece {
  QString Text;
  int Line = 0;
  QString Family;            // empty: the font's own family
  std::uint8_t Style = 0;    // kKvBold ... relative to nothing: the full style of the piece
  float SizeFactor = 1;      // 0.66 in super- and subscripts
  bool Superscript = false;
  bool Subscript = false;
  float Rise = 0;            // pen Y offset from the line's top, in line heights (down positive)
  int Shift = 0;             // pen X offset within the line, in units of h (0.045 line heights)
  bool OwnColor = true;      // false: Color holds a colour code's colour
  TKvColor Color = 0;
  bool operator==(const TKvCaptionPiece&) const = default;
};

struct TKvCaptionWalk {
  std::vector<TKvCaptionPiece> Pieces;  // in text order; empty texts are left out
  std::vector<int> LineShifts;          // per line: the h units its super/subscript changes add
  int LineCount() const { return int(LineShifts.size()); }
};

// `style` is the font's style at the start (and the state every line keeps from the line before).
TKvCaptionWalk WalkRichCaption(const QString& text, std::uint8_t style);

// The caption's text without markup and without line breaks.
QString RichCaptionPlainText(const TKvCaptionWalk& walk);

}  // namespace tyrne
