#pragma once
// Smoothed rectangles along the axes blended straight into the pixels of a 32-bit image: each pixel takes
// the colour by the share of its area that the rectangle covers, as the painter's smoothing gives solid
// fills and one-pixel lines along the axes. Bars, frames and ticks by the hundred thousand cost a few
// pixel writes each this way instead of a pass through the painter's rasterizer.
#include <QRect>
#include <QRgb>

class QImage;

namespace tyrne {

class TKvAreaBlender {
 public:
  TKvAreaBlender() = default;
  // Pixels of `image` (Format_ARGB32_Premultiplied or Format_RGB32, else nothing is taken) inside `clip`.
  TKvAreaBlender(QImage* image, QRect clip);
  bool Active() const { return image_ != nullptr; }

  // Blends `color` (ARGB, not premultiplied) over x0..x1 by y0..y1 in device coordinates, where pixel
  // (i, j) spans i..i+1 and j..j+1. Corners in any order; a rectangle without area blends nothing.
  // False, blending nothing, for a corner that is not a finite number.
  bool Blend(double x0, double y0, double x1, double y1, QRgb color) const;
  // The same rectangle filled with `*fill` (unless null), then framed as the painter strokes a frame of a
  // one-pixel pen: four lines from corner to corner, each blended on its own, so that the outer corners
  // stay open and the inner ones take the pen twice. Each pixel is written once.
  bool BlendFrame(double x0, double y0, double x1, double y1, const QRgb* fill, QRgb pen) const;

 private:
  QImage* image_ = nullptr;
  QRect clip_;
};

}  // namespace tyrne
