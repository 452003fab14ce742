/*
 * Draws point symbols, singly or in bulk, and builds gradient brushes, keeping no state of its own
 * between calls. DrawPointSymbols calls DrawPointSymbol for each centre or, when CanDrawStamped
 * allows it, passes it as a callback to DrawStamped, which renders a small set of images and
 * places copies of them. The polygon tables serve both the drawing and AddPointSymbolOutline, so
 * the area that ExcludePointSymbolClip removes follows the drawn shape. The gradient makers turn a
 * rectangle into brush geometry, and their ForRect variants only convert the rectangle first.
 */
#include "graph/foundations/KvDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <QImage>
#include <QPainter>
#include <vector>

#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {
namespace {

// Polygon factors (of the radius) of the closed symbols drawn as polygons.
struct TFactor {
  // Offset from the symbol's centre in units of its radius; ScalePolygon turns it into a point.
  float X, Y;
};
// Ten corners, alternately tip and notch, followed by the first two again, so the outline runs
// over its first edge a second time. The other tables end the same way. At 12 entries this is the
// longest one and sets the size of the point arrays below.
constexpr std::array<TFactor, 12> kFiveStar = {{{0, -1.08f}, {0.27f, -0.3f}, {1, -0.3f}, {0.4f, 0.12f},
                                                {0.64f, 0.82f}, {0, 0.4f}, {-0.64f, 0.82f}, {-0.4f, 0.12f},
                                                {-1, -0.3f}, {-0.27f, -0.3f}, {0, -1.08f}, {0.27f, -0.3f}}};
constexpr std::array<TFactor, 6> kDiamond = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}}};
constexpr std::array<TFactor, 5> kDelta = {
    {{0, -1.0076133f}, {1, 0.58124f}, {-1, 0.58124f}, {0, -1.0076133f}, {1, 0.58124f}}};
constexpr std::array<TFactor, 5> kNabla = {
    {{-1, -0.58124f}, {1, -0.58124f}, {0, 1.0076133f}, {-1, -0.58124f}, {1, -0.58124f}}};

// The polygon of a symbol drawn as one, empty for the others.
std::span<const TFactor> PolygonFactors(TKvPointSymbol s) {
  // Circle and Square also fall to the default, though they are closed: callers must handle them
  // before taking an empty result to mean an open symbol. The spans stay valid because the tables
  // are constants.
  switch (s) {
    case TKvPointSymbol::FiveStar: return kFiveStar;
    case TKvPointSymbol::Diamond: return kDiamond;
    case TKvPointSymbol::Delta: return kDelta;
    case TKvPointSymbol::Nabla: return kNabla;
    default: return {};
  }
}

// The caller provides room for f.size() points. With centre (10, 10) and radius 4, the top of
// kDelta lands at about (10, 5.97).
void ScalePolygon(std::span<const TFactor> f, TGPPointF c, float r, TGPPointF* out) {
  for (size_t i = 0; i < f.size(); ++i) out[i] = TGPPointF{c.X + f[i].X * r, c.Y + f[i].Y * r};
}

}  // namespace

void DrawPointSymbol(TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, TGPPointF c, float size,
                     TKvPointSymbol symbol) {
  // A pen width of 0 counts as 1 in the geometry. The radius gives up half the pen width so that
  // the outline of a circle or square stays within size: size 9 with pen 1 gives radius 4, and 2 *
  // 4 + 1 is 9 again.
  const float w = pen.GetWidth() > 0 ? pen.GetWidth() : 1;
  const float r = (size - w) / 2;
  const float h = w / 2;
  const TGPRectF box{c.X - r, c.Y - r, 2 * r, 2 * r};
  switch (symbol) {
    case TKvPointSymbol::Dot:
      // A dot is a filled square as wide as the pen, in the pen's colour; neither size nor the
      // brush affects it.
      g.FillRectangle(TKvBrush::Solid(pen.GetColor()), TGPRectF{c.X - h, c.Y - h, 2 * h, 2 * h});
      return;
    case TKvPointSymbol::Cross:
    case TKvPointSymbol::Star: {
      // Scales the diagonal arms of the star to the same length r as the upright ones. The array
      // holds pairs of centre and end; the first 8 points are the cross, all 16 the star.
      const float a = 0.7071067f * r;
      const TGPPointF ends[] = {c, {c.X + r, c.Y}, c, {c.X - r, c.Y}, c, {c.X, c.Y + r}, c, {c.X, c.Y - r},
                                c, {c.X + a, c.Y + a}, c, {c.X + a, c.Y - a}, c, {c.X - a, c.Y + a},
                                c, {c.X - a, c.Y - a}};
      g.DrawSegments(pen, std::span<const TGPPointF>(ends, symbol == TKvPointSymbol::Star ? 16 : 8));
      return;
    }
    case TKvPointSymbol::Ex: {
      // These arms run to the corners of the box, so they are longer than the star's diagonals by
      // a factor of the square root of 2.
      const TGPPointF ends[] = {c, {c.X + r, c.Y + r}, c, {c.X + r, c.Y - r}, c, {c.X - r, c.Y + r},
                                c, {c.X - r, c.Y - r}};
      g.DrawSegments(pen, ends);
      return;
    }
    case TKvPointSymbol::Circle:
      g.FillDrawEllipse(brush, pen, box);
      return;
    case TKvPointSymbol::Square:
      g.FillDrawRectangle(brush, pen, box);
      return;
    case TKvPointSymbol::FiveStar:
    case TKvPointSymbol::Diamond:
    case TKvPointSymbol::Delta:
    case TKvPointSymbol::Nabla: {
      const auto f = PolygonFactors(symbol);
      std::array<TGPPointF, 12> pts;
      ScalePolygon(f, c, r, pts.data());
      g.FillDrawPolygon(brush, pen, std::span<const TGPPointF>(pts.data(), f.size()));
      return;
    }
  }
}

// Uses the radius DrawPointSymbol would use for a pen of width 1, whatever pen the symbol is drawn
// with. For Dot, Cross, Ex and Star it returns false and the path is left as it was.
bool AddPointSymbolOutline(TKvPath& path, TKvPointSymbol symbol, TGPPointF c, float size) {
  const float r = (size - 1) / 2;
  const TGPRectF box{c.X - r, c.Y - r, 2 * r, 2 * r};
  if (symbol == TKvPointSymbol::Square) {
    path.AddRectangle(box);
  } else if (symbol == TKvPointSymbol::Circle) {
    path.AddEllipse(box);
  } else {
    const auto f = PolygonFactors(symbol);
    if (f.empty()) return false;
    std::array<TGPPointF, 12> pts;
    ScalePolygon(f, c, r, pts.data());
    path.AddPolygon(std::span<const TGPPointF>(pts.data(), f.size()));
  }
  return true;
}

namespace {

constexpr int kStampSteps = 8;       // positions per pixel of the stamped images
constexpr size_t kMinStamped = 16;   // fewer copies are drawn as shapes

}  // namespace

// One image stands for many copies, which works only if the colours do not depend on position;
// hence the demand for a solid pen and brush.
bool CanDrawStamped(const TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, size_t count, float width,
                    float height) {
  return count >= kMinStamped && g.SmoothingMode() == TKvSmoothingMode::AntiAlias && g.CanStamp() &&
         brush.Kind() == TKvBrushKind::Solid && pen.Brush().Kind() == TKvBrushKind::Solid && width > 0 &&
         height > 0 && width <= 64 && height <= 64 && pen.GetWidth() <= 16;
}

void DrawStamped(TKvGraphics& g, std::span<const TGPPointF> origins, TStampFrame frame, TStampPaint paint,
                 std::vector<QImage>* kept) {
  if (origins.empty()) return;
  // Image (fx, fy) holds the drawing with its origin at (frame.X + fx / 8, frame.Y + fy / 8).
  std::vector<QImage> own;
  std::vector<QImage>& images = kept ? *kept : own;
  // A kept vector of 64 entries is taken as it is, including images already rendered, so the
  // caller must empty it when the drawing or frame changes. The size is fixed from here on, which
  // keeps the pointers stored in the stamps valid.
  if (images.size() != size_t(kStampSteps * kStampSteps)) images.assign(size_t(kStampSteps * kStampSteps), QImage());
  const auto image = [&](int fx, int fy) -> const QImage* {
    QImage& img = images[size_t(fy * kStampSteps + fx)];
    // A null image has not been needed yet. Rendering on first use limits the work to the
    // fractions that occur, 64 at the most.
    if (img.isNull()) {
      img = QImage(frame.Width, frame.Height, QImage::Format_ARGB32_Premultiplied);
      // A new QImage has undefined pixels, so it has to be cleared before painting.
      img.fill(Qt::transparent);
      QPainter painter(&img);
      TKvPainterGraphics sg(painter);
      sg.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
      const float step = 1.0f / kStampSteps;
      paint.Call(paint.Context, sg, TGPPointF{frame.X + fx * step, frame.Y + fy * step});
    }
    return &img;
  };
  // Stamps are placed at whole pixels, so the translation is added first and the fraction is taken
  // from the final position.
  const double dx = g.Transform().dx(), dy = g.Transform().dy();
  std::vector<TKvGraphics::TStamp> stamps;
  stamps.reserve(origins.size());
  for (const TGPPointF c : origins) {
    const double x = (c.X + dx) * kStampSteps, y = (c.Y + dy) * kStampSteps;
    // Written as a negation so that NaN is skipped too. The limit also keeps the rounded value
    // within a 32-bit long.
    if (!(std::fabs(x) < 1e8) || !(std::fabs(y) < 1e8)) continue;  // off any device
    const long qx = std::lround(x), qy = std::lround(y);
    // Integer division truncates towards zero, so negative positions need their own formula. For
    // qx = -3 it gives -(10 / 8) = -1, leaving a fraction of 5: -1 + 5/8 is -0.375, as is -3/8.
    // For qx = 83 it gives 10 and a fraction of 3.
    const long ix = qx >= 0 ? qx / kStampSteps : -((-qx + kStampSteps - 1) / kStampSteps);  // floor
    const long iy = qy >= 0 ? qy / kStampSteps : -((-qy + kStampSteps - 1) / kStampSteps);
    // Subtracting the frame offset puts the image's origin on the point. With ix = 10, fraction 3
    // and frame.X = 8, the image starts at 2 and its origin falls at 2 + 8 + 3/8 = 10.375.
    stamps.push_back(
        {image(int(qx - ix * kStampSteps), int(qy - iy * kStampSteps)), int(ix) - frame.X, int(iy) - frame.Y});
  }
  g.DrawStamps(stamps);
}

void DrawPointSymbols(TKvGraphics& g, const TKvPen& pen, const TKvBrush& brush, std::span<const TGPPointF> centres,
                      float size, TKvPointSymbol symbol) {
  if (!CanDrawStamped(g, pen, brush, centres.size(), size, size)) {
    for (const TGPPointF c : centres) DrawPointSymbol(g, pen, brush, c, size, symbol);
    return;
  }
  // The margin takes the pen and the smoothed edge. The polygons' mitred corners reach further: a
  // five-star's tips, 1.08 radii out, by up to 1.66 pen widths.
  const float w = std::max(pen.GetWidth(), 1.0f);
  // For size 9 and pen 1 a circle reaches 5, so half is 7 and the image 15 pixels square. A
  // five-star reaches 4.32 + 1.7 = 6.02, which gives half 9 and 19 pixels.
  float reach = size / 2 + w / 2;
  if (!PolygonFactors(symbol).empty()) reach = std::max(reach, 1.08f * (size - w) / 2 + 1.7f * w);
  const int half = int(std::ceil(reach)) + 2;
  // TStampPaint::Of keeps only the address of this lambda, so it must be a named local that lives
  // until DrawStamped returns.
  const auto paint = [&](TKvGraphics& sg, TGPPointF c) { DrawPointSymbol(sg, pen, brush, c, size, symbol); };
  DrawStamped(g, centres, TStampFrame{half, half, 2 * half + 1, 2 * half + 1}, TStampPaint::Of(paint));
}

// A square goes to the clip as a plain rectangle without building a path. For open symbols no
// outline is added and the clip stays unchanged.
void ExcludePointSymbolClip(TKvGraphics& g, TKvPointSymbol symbol, TGPPointF c, float size) {
  if (symbol == TKvPointSymbol::Square) {
    const float r = (size - 1) / 2;
    g.ExcludeClip(TGPRectF{c.X - r, c.Y - r, 2 * r, 2 * r});
    return;
  }
  TKvPath path(TKvFillMode::Alternate);
  if (AddPointSymbolOutline(path, symbol, c, size)) g.ExcludeClip(path);
}

// Accepts the corners in either order, so Left <= Right and Top <= Bottom hold in the result.
TRect RectFromCorners(int x1, int y1, int x2, int y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TGPRectF GPRectFFromCorners(float x1, float y1, float x2, float y2) {
  float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  // The negated test catches a NaN difference as well as 0. Corners (5, 2) and (5, 8) give a width
  // of 0.0001 and a height of 6.
  if (!(w > 0)) w = 0.0001f;
  if (!(h > 0)) h = 0.0001f;
  return TGPRectF{std::min(x1, x2), std::min(y1, y2), w, h};
}

TGPRectF RectToGPRectF(const TRect& r) {
  return TGPRectF{float(r.Left), float(r.Top), float(r.Right - r.Left), float(r.Bottom - r.Top)};
}

TGPRectF RectToGPRectF(const TGPRect& r) { return TGPRectF{float(r.X), float(r.Y), float(r.Width), float(r.Height)}; }

TKvBrush CreateGradientBrush(TGPRectF r, TKvColor first, TKvColor middle, TKvColor last, float centre, float angle) {
  // Only the left and top edges move: X = 10 with Width = 20 becomes 9 with 21, and the right edge
  // stays at 30.
  const TGPRectF grown{r.X - 1, r.Y - 1, r.Width + 1, r.Height + 1};
  return TKvBrush::LinearGradient(grown, angle, {{0, first}, {centre, middle}, {1, last}});
}

namespace {

// Centres an ellipse of w by h on the rectangle. The point p moves only the gradient's centre, not
// the ellipse: with X = 0, Width = 100 and p.X = 0.25 it lies at 25.
TKvBrush PathGradientThroughCorners(TGPRectF r, TKvRelativePoint p, TKvColor first, TKvColor middle, TKvColor last,
                                    float w, float h) {
  const TGPRectF ellipse{r.X + (r.Width - w) / 2, r.Y + (r.Height - h) / 2, w, h};
  const TGPPointF centre{r.X + r.Width / 2 + (p.X - 0.5f) * r.Width, r.Y + r.Height / 2 + (p.Y - 0.5f) * r.Height};
  return TKvBrush::EllipseGradient(ellipse, centre, {{0, first}, {0.5f, middle}, {1, last}});
}

}  // namespace

TKvBrush CreateRadialGradientBrush(TGPRectF r, TKvRelativePoint p, TKvColor first, TKvColor middle, TKvColor last) {
  // The diameter is the rectangle's diagonal. A 30 x 40 rectangle gives 50, and each corner is 25
  // from the middle.
  const float d = 2 * std::sqrt((r.Width / 2) * (r.Width / 2) + (r.Height / 2) * (r.Height / 2));
  return PathGradientThroughCorners(r, p, first, middle, last, d, d);
}

TKvBrush CreateEllipticalGradientBrush(TGPRectF r, TKvRelativePoint p, TKvColor first, TKvColor middle,
                                       TKvColor last) {
  // The factor puts the corners on the ellipse while keeping the rectangle's proportions: at a
  // corner each axis contributes (1 / sqrt 2) squared, that is 0.5, and the two add up to 1.
  const float s = std::sqrt(2.0f);
  return PathGradientThroughCorners(r, p, first, middle, last, r.Width * s, r.Height * s);
}

TKvBrush CreateGradientBrushForRect(const TRect& r, TKvColor first, TKvColor middle, TKvColor last, float centre,
                                    float angle) {
  return CreateGradientBrush(RectToGPRectF(r), first, middle, last, centre, angle);
}

TKvBrush CreateRadialGradientBrushForRect(const TRect& r, TKvRelativePoint p, TKvColor first, TKvColor middle,
                                          TKvColor last) {
  return CreateRadialGradientBrush(RectToGPRectF(r), p, first, middle, last);
}

TKvBrush CreateEllipticalGradientBrushForRect(const TRect& r, TKvRelativePoint p, TKvColor first, TKvColor middle,
                                              TKvColor last) {
  return CreateEllipticalGradientBrush(RectToGPRectF(r), p, first, middle, last);
}

}  // namespace tyrne
