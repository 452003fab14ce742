/*
 * Paints a box in layers: the shadow first, then the fill and frame, and the bevel bands last so
 * that they lie on top of the fill. A corner size above 0 selects a rounded path and smooth edges,
 * any other a plain rectangle drawn without smoothing. The corner size is the diameter of the
 * corner arcs, not their radius, throughout.
 */
#include "graph/foundations/KvFramedBox.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"

namespace tyrne {
namespace {

constexpr float kBand = 1.5f;
constexpr TKvColor kLight = 0xD2FFFFFF;  // white, alpha 210
constexpr TKvColor kDark = 0x5A000000;   // black, alpha 90
constexpr int kMaxShadowSteps = 255;     // alpha 255 div n stays at least 1

void FillBand(TKvGraphics& g, TGPRectF r, float c, bool upperLeft, TKvColor color) {
  const float x = r.X, y = r.Y, w = r.Width, h = r.Height, b = kBand;
  const TKvBrush brush = TKvBrush::Solid(color);
  // A corner no wider than the band leaves no room for an inner arc, so the band becomes a mitred
  // polygon.
  if (b >= c) {
    if (upperLeft) {
      const TGPPointF pts[] = {{x, y}, {x + w, y}, {x + w - b, y + b}, {x + b, y + b}, {x + b, y + h - b}, {x, y + h}};
      g.FillPolygon(brush, pts);
    } else {
      const TGPPointF pts[] = {{x + w, y + h}, {x + w, y}, {x + w - b, y + b}, {x + w - b, y + h - b},
                               {x + b, y + h - b}, {x, y + h}};
      g.FillPolygon(brush, pts);
    }
    return;
  }
  // The inner arcs are smaller by the band width, for example 8.5 for a corner of 10. Each outline
  // runs along one edge and back along the other, so the sweeps change sign halfway; the band
  // thins out at the two corners where light meets dark.
  const float i = c - b;
  TKvPath path;
  if (upperLeft) {
    path.AddArc({x + b, y + h - c + b, i, i}, 90, 90);
    path.AddArc({x + b, y + b, i, i}, 180, 90);
    path.AddArc({x + w - c + b, y + b, i, i}, 270, 90);
    path.AddArc({x + w - c, y, c, c}, 0, -90);
    path.AddArc({x, y, c, c}, 270, -90);
    path.AddArc({x, y + h - c, c, c}, 180, -90);
  } else {
    path.AddArc({x + w - c, y, c, c}, 270, 90);
    path.AddArc({x + w - c, y + h - c, c, c}, 0, 90);
    path.AddArc({x, y + h - c, c, c}, 90, 90);
    path.AddArc({x, y + h - c, i, i}, 180, -90);
    path.AddArc({x + w - c, y + h - c, i, i}, 90, -90);
    path.AddArc({x + w - c, y, i, i}, 0, -90);
  }
  path.CloseFigure();
  g.FillPath(brush, path);
}

}  // namespace

TKvPath RoundedBoxPath(TGPRectF r, float c) {
  TKvPath path;
  if (!(c > 0)) {
    path.AddRectangle(r);
    return path;
  }
  // Arcs wider than the box would overlap: a 100 by 20 box with corner 30 gets 20, which makes its
  // ends half circles.
  c = std::min({c, r.Width, r.Height});
  path.AddArc({r.X, r.Y, c, c}, 180, 90);
  path.AddArc({r.X + r.Width - c, r.Y, c, c}, 270, 90);
  path.AddArc({r.X + r.Width - c, r.Y + r.Height - c, c, c}, 0, 90);
  path.AddArc({r.X, r.Y + r.Height - c, c, c}, 90, 90);
  path.CloseFigure();
  return path;
}

void DrawDropShadow(TKvGraphics& g, const TKvPath& path, float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // At least one step, so the step size never divides by zero; at most as many as alpha levels.
  const std::int64_t rounded = RoundHalfEven(double(dx));
  // For an offset of 5 by 4 this gives 5 steps of 1 by 0.8 with alpha 51. The translucent copies
  // add up where they overlap, so the shadow fades towards its outer edge.
  const int n = int(std::clamp<std::int64_t>(rounded, 1, kMaxShadowSteps));
  const float sx = dx / float(n), sy = dy / float(n);
  const TKvBrush brush = TKvBrush::Solid(MakeARGB(255 / n, 0, 0, 0));
  // Saving and restoring the clip, rather than combining the path back in, never enlarges the clip
  // when the path sticks out of it.
  const TKvGraphicsState state = g.Save();
  // Keeps the shadow out of the box itself, where a translucent fill would let it show through.
  g.ExcludeClip(path);
  TKvPath moved = path;
  for (int i = 0; i <= n; ++i) {
    moved.Translate(sx, sy);
    g.FillPath(brush, moved);
  }
  g.Restore(state);
}

void DrawFramedBox(TKvGraphics& g, const TKvBrush& brush, const TKvPen& pen, TGPRectF r, float cornerSize,
                   TKvBoxStyle style) {
  // A frame rules out the bevels, so no band is painted over the frame line.
  if (style.Framed) style.Raised = style.Lowered = false;
  if (style.Shadow) DrawDropShadow(g, RoundedBoxPath(r, cornerSize), 5, 4);
  float c = cornerSize;
  if (!(c > 0)) {
    const TKvSmoothingMode mode = g.SmoothingMode();
    g.SetSmoothingMode(TKvSmoothingMode::None);
    g.FillRectangle(brush, r);
    if (style.Framed) g.DrawRectangle(pen, r);
    g.SetSmoothingMode(mode);
  } else {
    c = std::min({c, r.Width, r.Height});
    const TKvPath path = RoundedBoxPath(r, c);
    g.FillPath(brush, path);
    if (style.Framed) g.DrawPath(pen, path);
  }
  if (style.Raised && !style.Lowered) {
    FillBand(g, r, c, true, kLight);
    FillBand(g, r, c, false, kDark);
  } else if (style.Lowered && !style.Raised) {
    FillBand(g, r, c, true, kDark);
    FillBand(g, r, c, false, kLight);
  } else if (style.Raised && style.Lowered) {
    FillBand(g, r, c, true, kLight);
    FillBand(g, r, c, false, kDark);
    // With both flags set, a sunken bevel is drawn one band width inside the raised one, which
    // takes 3 off the width and the height.
    const TGPRectF inner{r.X + kBand, r.Y + kBand, r.Width - 2 * kBand, r.Height - 2 * kBand};
    FillBand(g, inner, c, true, kDark);
    FillBand(g, inner, c, false, kLight);
  }
}

}  // namespace tyrne
