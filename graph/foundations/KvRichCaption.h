#pragma once
// Rich captions: the layout record a graph object keeps per caption, and the routines that measure and
// draw it (markup in KvCaptionWalk.h, placeholders in KvPlaceholders.h, faces in KvCaptionFonts.h).
//
// Layout follows the original drawing layer's string formats: each piece of text is padded by 1/6 em
// on both sides, so a line's box is its text width plus FormatMargin (1/3 em of the font) and each piece
// is drawn 1/6 em right of its pen position. Neither routine raises: placeholder errors show as error
// texts and unreadable codes as text.
#include <QPointer>
#include <QString>
#include <vector>

#include "graph/foundations/KvFont.h"

class QObject;

namespace tyrne {

class TKvGraphics;

// Which point of the caption's box lies on the anchor; for several lines also how they align.
enum class TKvContentAlignment : std::uint8_t {
  TopLeft, TopCenter, TopRight, MiddleLeft, MiddleCenter, MiddleRight, BottomLeft, BottomCenter, BottomRight
};

struct TKvRichCaptionRec {
  // Written by measuring.
  QString PlainText;         // without markup and line breaks
  float FormatMargin = 0;
  float Width = 0;           // widest line, margin included
  float Height = 0;          // lines times line height
  QString Text;              // Caption with its placeholders replaced
  std::vector<float> LineWidths;  // empty until measured
  float LineHeight = 0;
  // Filled by the owner.
  float Angle = 0;           // degrees, counter-clockwise on screen
  float X = 0;               // anchor
  float Y = 0;
  TKvContentAlignment Alignment = TKvContentAlignment::TopLeft;
  QString Caption;           // source with markup and placeholders
  QPointer<TKvFont> Font;    // not owned; none gives the default font
  TKvColor Color = 0;        // 0: the font's FillColor
  int TitleAlignment = 0;    // of graph titles: 0 left, 1 centre, 2 right
};

// The caption's own colour: Color, or the font's FillColor when Color is 0.
TKvColor RichCaptionColor(const TKvRichCaptionRec& rec);
// The start of line i inside the box, by the alignment.
float RichCaptionLineStart(const TKvRichCaptionRec& rec, int line);

// Replaces the placeholders for `control` (which is registered for updates) and measures. The graphics
// may be null: sizes do not depend on the device.
void MeasureRichCaption(TKvRichCaptionRec& rec, TKvGraphics* graphics, QObject* control);
// Measures Text as it stands (placeholders already replaced).
void MeasureRichCaptionText(TKvRichCaptionRec& rec);
// Draws at the anchor, rotated by Angle; measures first (without control) when never measured. Leaves
// the graphics' transform, clip and smoothing as it found them.
void DrawRichCaption(TKvRichCaptionRec& rec, TKvGraphics& graphics);

}  // namespace tyrne
