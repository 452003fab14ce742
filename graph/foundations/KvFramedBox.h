#pragma once
// The framed box behind legends and marker captions: fill, frame, bevel bands and a drop shadow.
#include "graph/foundations/KvGraphics.h"

namespace tyrne {

struct TKvBoxStyle {
  bool Framed = false;
  bool Shadow = false;
  bool Raised = false;
  bool Lowered = false;
};

void DrawFramedBox(TKvGraphics& g, const TKvBrush& brush, const TKvPen& pen, TGPRectF r, float cornerSize,
                   TKvBoxStyle style);
// Paints the shadow of a path offset by (dx, dy), outside the path only; the clip is left as it was.
void DrawDropShadow(TKvGraphics& g, const TKvPath& path, float dx, float dy);
// The rectangle with rounded corners of the given size (a plain rectangle for 0 or less).
TKvPath RoundedBoxPath(TGPRectF r, float cornerSize);

}  // namespace tyrne
