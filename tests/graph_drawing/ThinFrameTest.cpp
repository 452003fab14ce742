// Frames of thin solid pens without smoothing are filled as whole pixels instead of stroked. The picture
// must stay a frame: each edge in the pixel row or column its line runs through, closed, one pixel thick,
// the fill inside it and nowhere else, and placed as the painter's own stroke places it. Every other
// frame (smoothed, translucent over a fill, wide, dashed, moved by part of a pixel, scaled) is still the
// painter's stroke, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <random>

#include "graph/foundations/KvPainterGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::Pixel;
using test::RandomCoordinate;
using test::Render;

constexpr int kFrameImageSize = 48;
constexpr TKvColor kWhite = 0xFFFFFFFF;

struct TCase {
  TKvPen pen;
  std::optional<TKvBrush> brush;
};

// The painter's own frame of the same pen and brush, as the drawing layer sets them up.
QImage PainterFrame(const TCase& c, TGPRectF r, TKvSmoothingMode mode, QTransform moved = {}) {
  QImage img(kFrameImageSize, kFrameImageSize, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  {
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(mode);
    // The layer's own line of this pen sets the painter's pen exactly as its frames would.
    g.DrawLine(c.pen, TGPPointF{-20, -20}, TGPPointF{-10, -20});
    if (c.brush) p.setBrush(g.ToQBrush(*c.brush));
    else p.setBrush(Qt::NoBrush);
    p.setWorldTransform(moved * p.worldTransform());
    p.drawRect(QRectF(r.X, r.Y, r.Width, r.Height));
  }
  return img;
}

QImage LayerFrame(const TCase& c, TGPRectF r, TKvSmoothingMode mode, QTransform moved = {}) {
  return Render(kFrameImageSize, kFrameImageSize, [&](TKvGraphics& g) {
    if (moved.type() == QTransform::TxTranslate) g.TranslateTransform(float(moved.dx()), float(moved.dy()));
    else if (moved.type() != QTransform::TxNone) g.ScaleTransform(float(moved.m11()), float(moved.m22()));
    if (c.brush) g.FillDrawRectangle(*c.brush, c.pen, r);
    else g.DrawRectangle(c.pen, r);
  }, mode);
}

TGPRectF RandomFrameRect(std::mt19937& random) {
  static const float widths[] = {0, 0.5f, 1, 1, 1.5f, 2, 3, 7.25f};
  const float w = widths[std::uniform_int_distribution<int>(0, 7)(random)];
  const float h = std::uniform_int_distribution<int>(0, 3)(random) ? std::uniform_real_distribution<float>(0, 14)(random)
                                                                  : widths[std::uniform_int_distribution<int>(0, 7)(random)];
  return {RandomCoordinate(random, 6, 20), RandomCoordinate(random, 6, 20), w, h};
}

// The box of the pixels in `colour` (or, without one, of every pixel not white); empty when there are none.
QRect Box(const QImage& img, std::optional<TKvColor> colour) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (colour ? Pixel(img, x, y) == *colour : Pixel(img, x, y) != kWhite) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(ThinFrames, WithoutSmoothingEachEdgeFillsThePixelsItsLineRunsThrough) {
  const TKvColor ink = 0xFF103070, paper = 0xFFE0C040;
  const TCase cases[] = {
      {TKvPen(ink, 1), TKvBrush::Solid(paper)},
      {TKvPen(ink, 0), TKvBrush::Solid(paper)},
      {TKvPen(ink, 1), std::nullopt},
      {TKvPen(0x80103070, 1), std::nullopt},  // translucent without a fill: each pixel once
  };
  std::mt19937 random(17);
  for (const TCase& c : cases) {
    for (int t = 0; t < 400; ++t) {
      const TGPRectF r = RandomFrameRect(random);
      const QImage ours = LayerFrame(c, r, TKvSmoothingMode::None);
      const QImage painter = PainterFrame(c, r, TKvSmoothingMode::None);
      const TKvColor frameColour = Pixel(ours, int(std::floor(r.X)), int(std::floor(r.Y)));
      const QRect box = Box(ours, frameColour);
      SCOPED_TRACE(testing::Message() << "pen " << c.pen.GetWidth() << " alpha " << (c.pen.GetColor() >> 24)
                                      << (c.brush ? " filled" : "") << ": " << r.X << " " << r.Y << " " << r.Width
                                      << " " << r.Height);
      // Each edge lies in the pixel its line runs through.
      ASSERT_FALSE(box.isEmpty());
      EXPECT_TRUE(box.left() <= r.X && r.X < box.left() + 1);
      EXPECT_TRUE(box.right() <= r.X + r.Width && r.X + r.Width < box.right() + 1);
      EXPECT_TRUE(box.top() <= r.Y && r.Y < box.top() + 1);
      EXPECT_TRUE(box.bottom() <= r.Y + r.Height && r.Y + r.Height < box.bottom() + 1);
      // Closed and one pixel thick, the fill inside, nothing outside.
      int wrong = 0;
      for (int y = 0; y < kFrameImageSize; ++y)
        for (int x = 0; x < kFrameImageSize; ++x) {
          const bool inside = box.contains(x, y);
          const bool edge = inside && (x == box.left() || x == box.right() || y == box.top() || y == box.bottom());
          const TKvColor want = edge ? frameColour : inside && c.brush ? paper : kWhite;
          wrong += Pixel(ours, x, y) != want;
        }
      EXPECT_EQ(wrong, 0);
      // Where the painter strokes it: its frame's box lies within a pixel of ours. (The painter leaves
      // out some frames less than a pixel across, which are drawn here.)
      const QRect theirs = Box(painter, std::nullopt);
      if (theirs.isEmpty()) {
        EXPECT_TRUE(r.Width < 1 || r.Height < 1);
        continue;
      }
      EXPECT_LE(std::abs(theirs.left() - box.left()), 1);
      EXPECT_LE(std::abs(theirs.right() - box.right()), 1);
      EXPECT_LE(std::abs(theirs.top() - box.top()), 1);
      EXPECT_LE(std::abs(theirs.bottom() - box.bottom()), 1);
    }
  }
}

TEST(ThinFrames, EveryOtherFrameIsThePaintersStroke) {
  const TKvColor ink = 0xFF103070;
  TKvPen dashed(ink, 1);
  dashed.SetDashStyle(TKvDashStyle::Dash);
  struct TOther {
    const char* name;
    TCase frame;
    TKvSmoothingMode mode;
    QTransform moved;
  };
  const TOther others[] = {
      {"smoothed", {TKvPen(ink, 1), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::AntiAlias, {}},
      {"translucent over a fill", {TKvPen(0x80103070, 1), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::None, {}},
      {"wide", {TKvPen(ink, 2), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::None, {}},
      {"thinner than a pixel, faded", {TKvPen(ink, 0.5f), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::None, {}},
      {"dashed", {dashed, std::nullopt}, TKvSmoothingMode::None, {}},
      {"moved by part of a pixel", {TKvPen(ink, 1), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::None,
       QTransform::fromTranslate(0.25, 0.5)},
      {"scaled", {TKvPen(ink, 1), TKvBrush::Solid(0xFFE0C040)}, TKvSmoothingMode::None, QTransform::fromScale(1.5, 1.5)},
  };
  std::mt19937 random(29);
  for (const TOther& o : others)
    for (int t = 0; t < 60; ++t) {
      const TGPRectF r = RandomFrameRect(random);
      EXPECT_EQ(LayerFrame(o.frame, r, o.mode, o.moved), PainterFrame(o.frame, r, o.mode, o.moved))
          << o.name << ": " << r.X << " " << r.Y << " " << r.Width << " " << r.Height;
    }
}

TEST(ThinFrames, AFrameMovedByWholePixelsMovesWithIt) {
  const TCase c{TKvPen(0xFF103070, 1), TKvBrush::Solid(0xFFE0C040)};
  const TGPRectF r{8.3f, 9.7f, 1, 6.2f};
  const QImage moved = LayerFrame(c, r, TKvSmoothingMode::None, QTransform::fromTranslate(5, -3));
  const QImage there = LayerFrame(c, {r.X + 5, r.Y - 3, r.Width, r.Height}, TKvSmoothingMode::None);
  EXPECT_EQ(moved, there);
  EXPECT_NE(Box(moved, 0xFF103070), QRect());
}

}  // namespace
}  // namespace tyrne
