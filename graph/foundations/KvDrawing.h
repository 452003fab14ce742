#pragma once
// Stateless drawing routines shared by the graph objects: point symbols, the clip exclusion that stops
// lines at a symbol's outline, rectangle conversions and the three gradient brush makers.
#include "graph/foundations/KvGraphics.h"

namespace tyrne {

enum class TKvPointSymbol : std::uint8_t { Dot, Cross, Ex, Star, FiveStar, Circle, Square, Diamond, Delta, Nabla };

// One symbol centred at `centre`; the closed shapes are filled with the brush, then outlined with the pen.
void DrawPointSymbol(TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, TGPPointF centre, float size,
                     TKvPointSymbol symbol);
// The same symbol at each centre, in order. On a backend that takes stamps (antialiased, solid pen and
// brush, symbols of up to 64 pixels) each is drawn from images of the symbol rendered once per eighth of
// a pixel of position; otherwise DrawPointSymbol at each.
void DrawPointSymbols(TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, std::span<const TGPPointF> centres,
                      float size, TKvPointSymbol symbol);

// Many copies of one small drawing at `origins`, in order, each from an image of the drawing made once per
// eighth of a pixel of position: `paint` draws it (antialiased) with its origin at the given point, which
// lies at (X, Y) plus that fraction in an image of Width x Height. Only where CanDrawStamped holds: an
// antialiasing backend that takes stamps, a solid pen of up to 16 pixels and a solid brush, a drawing of up to
// 64 pixels across, and at least 16 copies.
struct TStampFrame {
  int X, Y, Width, Height;
};
// A borrowed callable that draws the copy: Call(Context, graphics, origin).
struct TStampPaint {
  void (*Call)(const void*, TKvGraphics&, TGPPointF);
  const void* Context;
  template <class F>
  static TStampPaint Of(const F& f) {
    return {[](const void* c, TKvGraphics& g, TGPPointF o) { (*static_cast<const F*>(c))(g, o); }, &f};
  }
};
bool CanDrawStamped(const TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, size_t count, float width,
                    float height);
// `images`, when given, keeps the rendered images for later calls with the same drawing and frame.
void DrawStamped(TKvGraphics& g, std::span<const TGPPointF> origins, TStampFrame frame, TStampPaint paint,
                 std::vector<QImage>* images = nullptr);
// Removes a closed symbol's area (outline of a pen width of 1) from the clip; the others change nothing.
void ExcludePointSymbolClip(TKvGraphics& g, TKvPointSymbol symbol, TGPPointF centre, float size);
// Adds that area (a closed symbol's outline) to a path; false for the open symbols, which add nothing.
bool AddPointSymbolOutline(TKvPath& path, TKvPointSymbol symbol, TGPPointF centre, float size);

TRect RectFromCorners(int x1, int y1, int x2, int y2);
TGPRectF GPRectFFromCorners(float x1, float y1, float x2, float y2);  // a side of 0 or less becomes 0.0001
TGPRectF RectToGPRectF(const TRect& r);
TGPRectF RectToGPRectF(const TGPRect& r);

// A relative position in a rectangle: (0.5, 0.5) is the middle.
struct TKvRelativePoint {
  float X;
  float Y;
};

// Linear: first, middle and last colour at 0, centre and 1, at `angle` degrees over the rectangle grown
// by a pixel up and left.
TKvBrush CreateGradientBrush(TGPRectF r, TKvColor first, TKvColor middle, TKvColor last, float centre, float angle);
// Radial: the first colour on the circle through the rectangle's corners, the last at the centre point.
TKvBrush CreateRadialGradientBrush(TGPRectF r, TKvRelativePoint p, TKvColor first, TKvColor middle, TKvColor last);
// Elliptical: as the radial brush on the ellipse through the corners (the rectangle's sides times sqrt 2).
TKvBrush CreateEllipticalGradientBrush(TGPRectF r, TKvRelativePoint p, TKvColor first, TKvColor middle, TKvColor last);
TKvBrush CreateGradientBrushForRect(const TRect& r, TKvColor first, TKvColor middle, TKvColor last, float centre,
                                    float angle);
TKvBrush CreateRadialGradientBrushForRect(const TRect& r, TKvRelativePoint p, TKvColor first, TKvColor middle,
                                          TKvColor last);
TKvBrush CreateEllipticalGradientBrushForRect(const TRect& r, TKvRelativePoint p, TKvColor first, TKvColor middle,
                                              TKvColor last);

}  // namespace tyrne
