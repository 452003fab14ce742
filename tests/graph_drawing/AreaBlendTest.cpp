// Smoothed fills, thin frames and thin lines along the axes are blended straight into the pixels of 32-bit
// images. The picture must stay the painter's own within its smoothing: the same shares of each pixel, the
// same open corners of a frame, the same dot for a line without length, the clip kept, over translucent
// pixels as over opaque ones. Where the blending does not apply, the painter draws, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "graph/foundations/KvAreaBlender.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::ColorDistance;
using test::RandomCoordinate;

constexpr int kSize = 40;

enum class TShape { Fill, Frame, FilledFrame, Segments };

struct TDrawing {
  TShape shape;
  TGPRectF rect{};                // the rectangle (not for segments)
  std::vector<TGPPointF> ends{};  // segments
  TKvColor penColor = 0xFF000000;
  float penWidth = 1;
  TKvColor fillColor = 0xFF3060C0;
};

// Translucent and opaque pixels below, so that what stays of them counts too.
QImage Background(QImage::Format format) {
  QImage img(kSize, kSize, format);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const QColor c = (x / 5 + y / 5) % 2 ? QColor(255, 255, 255) : QColor(200, 40, 40, 120);
      img.setPixelColor(x, y, c);
    }
  return img;
}

QPen PainterPen(const TDrawing& d) {
  QPen pen(QColor::fromRgba(d.penColor), d.penWidth > 0 ? d.penWidth : 0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// The painter's own picture of the drawing, smoothed, moved by `moved`, within `clip` (in pixels) when
// given, set up as the drawing layer sets up the painter.
QImage PainterPicture(const TDrawing& d, QImage::Format format, const QTransform& moved, std::optional<QRectF> clip) {
  QImage img = Background(format);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (!clip) {
    p.setClipRect(img.rect());
  } else if (clip->toRect() == *clip) {
    p.setClipRect(clip->toRect());
  } else {
    QPainterPath path;
    path.addRect(*clip);
    p.setClipPath(path);
  }
  // The layer's pixel centres lie at whole coordinates, the smoothing painter's at halves.
  p.setWorldTransform(moved * QTransform::fromTranslate(0.5, 0.5));
  const QRectF r(d.rect.X, d.rect.Y, d.rect.Width, d.rect.Height);
  switch (d.shape) {
    case TShape::Fill: p.fillRect(r, QColor::fromRgba(d.fillColor)); break;
    case TShape::Frame:
      p.setPen(PainterPen(d));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      break;
    case TShape::FilledFrame:
      p.setPen(PainterPen(d));
      p.setBrush(QColor::fromRgba(d.fillColor));
      p.drawRect(r);
      break;
    case TShape::Segments: {
      p.setPen(PainterPen(d));
      std::vector<QLineF> lines;
      for (size_t i = 0; i + 1 < d.ends.size(); i += 2)
        lines.emplace_back(d.ends[i].X, d.ends[i].Y, d.ends[i + 1].X, d.ends[i + 1].Y);
      p.drawLines(lines.data(), int(lines.size()));
      break;
    }
  }
  return img;
}

void Draw(TKvGraphics& g, const TDrawing& d) {
  const TKvPen pen(d.penColor, d.penWidth);
  const TKvBrush fill = TKvBrush::Solid(d.fillColor);
  switch (d.shape) {
    case TShape::Fill: g.FillRectangle(fill, d.rect); break;
    case TShape::Frame: g.DrawRectangle(pen, d.rect); break;
    case TShape::FilledFrame: g.FillDrawRectangle(fill, pen, d.rect); break;
    case TShape::Segments: g.DrawSegments(pen, d.ends); break;
  }
}

QImage LayerPicture(const TDrawing& d, QImage::Format format, const QTransform& moved, std::optional<QRectF> clip) {
  QImage img = Background(format);
  QPainter p(&img);
  {
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    if (clip) g.SetClip(TGPRectF{float(clip->x()), float(clip->y()), float(clip->width()), float(clip->height())});
    g.SetTransform(moved);
    Draw(g, d);
  }
  return img;
}

struct TComparison {
  int largest = 0;
  double mean = 0;      // over the pixels that either picture changed
  int changed = 0;      // pixels the painter changed
};

TComparison Compare(const QImage& layer, const QImage& painter, const QImage& background) {
  TComparison c;
  long sum = 0, counted = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const QRgb a = layer.pixel(x, y), b = painter.pixel(x, y), under = background.pixel(x, y);
      if (a == under && b == under) continue;
      const int d = ColorDistance(a, b);
      c.largest = std::max(c.largest, d);
      sum += d;
      ++counted;
      c.changed += b != under;
    }
  c.mean = counted ? double(sum) / double(counted) : 0;
  return c;
}

float Extent(std::mt19937& random) {
  static const float sizes[] = {0, 0.25f, 0.5f, 1, 1.5f, 2, 3.75f, 9, -2.5f, -6};
  if (std::uniform_int_distribution<int>(0, 2)(random)) return sizes[std::uniform_int_distribution<int>(0, 9)(random)];
  return std::uniform_real_distribution<float>(-8, 12)(random);
}

TKvColor PaletteColour(std::mt19937& random, bool translucent) {
  static const TKvColor opaque[] = {0xFF000000, 0xFF20A040, 0xFFE0C010, 0xFF3060C0};
  static const TKvColor seeThrough[] = {0x80000000, 0x4020A040, 0xC0E0C010, 0x103060C0, 0x00000000};
  return translucent ? seeThrough[std::uniform_int_distribution<int>(0, 4)(random)]
                     : opaque[std::uniform_int_distribution<int>(0, 3)(random)];
}

TDrawing RandomDrawing(std::mt19937& random) {
  TDrawing d;
  d.shape = TShape(std::uniform_int_distribution<int>(0, 3)(random));
  d.rect = {RandomCoordinate(random, 4, 24), RandomCoordinate(random, 4, 24), Extent(random), Extent(random)};
  d.penWidth = std::uniform_int_distribution<int>(0, 3)(random) ? 1.f : 0.f;  // 0: the hairline
  d.penColor = PaletteColour(random, std::uniform_int_distribution<int>(0, 2)(random) == 0);
  d.fillColor = PaletteColour(random, std::uniform_int_distribution<int>(0, 2)(random) == 0);
  if (d.shape == TShape::Segments) {
    for (int i = 0, n = std::uniform_int_distribution<int>(1, 4)(random); i < n; ++i) {
      const TGPPointF a{RandomCoordinate(random, 4, 24), RandomCoordinate(random, 4, 24)};
      const float length = Extent(random);
      const bool across = std::uniform_int_distribution<int>(0, 1)(random);
      d.ends.push_back(a);
      d.ends.push_back(across ? TGPPointF{a.X + length, a.Y} : TGPPointF{a.X, a.Y + length});
    }
  }
  return d;
}

const char* Name(QImage::Format format) {
  return format == QImage::Format_RGB32 ? "RGB32" : "ARGB32_Premultiplied";
}

// Random rectangles, frames and lines along the axes, moved by whole and by part pixels, on both image
// kinds that take the blending: the painter's own smoothing, within a few levels a channel.
TEST(AreaBlend, SmoothedRectanglesFramesAndLinesMatchThePainter) {
  std::mt19937 random(20261217);
  const QPointF moves[] = {{0, 0}, {3, -2}, {0.5, 0.5}, {-1.25, 2.75}};
  int drawn = 0;
  for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
    const QImage background = Background(format);
    for (int i = 0; i < 600; ++i) {
      const TDrawing d = RandomDrawing(random);
      const QTransform moved = QTransform::fromTranslate(moves[i % 4].x(), moves[i % 4].y());
      const TComparison c =
          Compare(LayerPicture(d, format, moved, std::nullopt), PainterPicture(d, format, moved, std::nullopt), background);
      drawn += c.changed > 0;
      SCOPED_TRACE(testing::Message() << Name(format) << " case " << i << " shape " << int(d.shape) << " rect "
                                      << d.rect.X << "," << d.rect.Y << " " << d.rect.Width << "x" << d.rect.Height
                                      << " pen " << std::hex << d.penColor << " width " << d.penWidth << " fill "
                                      << d.fillColor);
      EXPECT_LE(c.largest, 12);
      EXPECT_LE(c.mean, 3.0);
    }
  }
  EXPECT_GT(drawn, 900);  // the cases draw, not only blend nothing
}

// Shares of pixel areas worked out by hand: black over white, so that each pixel's grey is 255 less the
// share it is covered by.
TEST(AreaBlend, EachPixelTakesTheShareOfItsAreaThatTheRectangleCovers) {
  struct TRow {
    double x0, y0, x1, y1;
    std::vector<std::pair<QPoint, double>> shares;  // pixels and their covered shares
  } rows[] = {
      {1, 1, 3, 2, {{{0, 1}, 0}, {{1, 1}, 1}, {{2, 1}, 1}, {{3, 1}, 0}, {{1, 0}, 0}, {{1, 2}, 0}}},
      {0.25, 0.5, 2, 1.5, {{{0, 0}, 0.375}, {{1, 0}, 0.5}, {{0, 1}, 0.375}, {{1, 1}, 0.5}, {{2, 1}, 0}}},
      {1.2, 1.3, 1.7, 1.9, {{{1, 1}, 0.3}, {{0, 1}, 0}, {{2, 1}, 0}}},
      {3, 2.5, 0.5, 0.5, {{{0, 0}, 0.25}, {{0, 2}, 0.25}, {{1, 1}, 1}, {{2, 2}, 0.5}, {{3, 2}, 0}}},  // corners swapped
      {1, 1, 1, 3, {{{0, 1}, 0}, {{1, 1}, 0}, {{1, 2}, 0}}},                                         // no width
      {-1e30, 1.5, 1e30, 2, {{{0, 1}, 0.5}, {{3, 1}, 0.5}, {{2, 2}, 0}}},                            // far beyond the clip
  };
  for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
    for (const TRow& row : rows) {
      QImage img(4, 4, format);
      img.fill(Qt::white);
      const TKvAreaBlender blender(&img, img.rect());
      ASSERT_TRUE(blender.Active());
      EXPECT_TRUE(blender.Blend(row.x0, row.y0, row.x1, row.y1, 0xFF000000));
      for (const auto& [at, share] : row.shares) {
        SCOPED_TRACE(testing::Message() << Name(format) << " " << row.x0 << "," << row.y0 << " " << row.x1 << ","
                                        << row.y1 << " pixel " << at.x() << "," << at.y());
        EXPECT_NEAR(qRed(img.pixel(at)), 255 * (1 - share), 1.0);
        EXPECT_EQ(qAlpha(img.pixel(at)), 255);
      }
    }
}

TEST(AreaBlend, NonFiniteCornersBlendNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  const QImage before = img;
  const TKvAreaBlender blender(&img, img.rect());
  const QRgb fill = 0xFF000000;
  EXPECT_FALSE(blender.Blend(nan, 0, 2, 2, fill));
  EXPECT_FALSE(blender.Blend(0, 0, inf, 2, fill));
  EXPECT_FALSE(blender.BlendFrame(0, -inf, 2, 2, &fill, fill));
  EXPECT_FALSE(blender.BlendFrame(0, 0, 2, nan, nullptr, fill));
  EXPECT_EQ(img, before);
}

// Through the drawing layer: a clip keeps the pixels beyond it, far and non-finite coordinates neither
// crash nor leave the painter's picture, and a line without length is the painter's dot.
TEST(AreaBlend, ClipFarCoordinatesAndDotsAreThePainters) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const QRect clip(7, 9, 15, 11);
  const struct {
    const char* name;
    TDrawing drawing;
    std::optional<QRectF> clip;
  } cases[] = {
      {"fill across the clip", {TShape::Fill, {2.3f, 4.6f, 30, 30}}, clip},
      {"frame across the clip", {TShape::FilledFrame, {5.5f, 6.25f, 10, 20}, {}, 0x80000000}, clip},
      {"segments across the clip", {TShape::Segments, {}, {{0, 12.5f}, {39, 12.5f}, {15.3f, 0}, {15.3f, 39}}}, clip},
      {"far fill", {TShape::Fill, {-1e30f, 10, 2e30f, 5}}, std::nullopt},
      {"far frame", {TShape::FilledFrame, {-1e30f, -1e30f, 2e30f, 2e30f}}, std::nullopt},
      {"far segment", {TShape::Segments, {}, {{-1e30f, 20}, {1e30f, 20}}}, clip},
      {"NaN fill", {TShape::Fill, {kNaN, 10, 5, 5}}, std::nullopt},
      {"NaN frame", {TShape::Frame, {10, 10, kNaN, 5}}, std::nullopt},
      {"NaN segment among others", {TShape::Segments, {}, {{5, 5}, {15, 5}, {kNaN, 8}, {12, 8}}}, std::nullopt},
      {"dot", {TShape::Segments, {}, {{10.5f, 10.5f}, {10.5f, 10.5f}}}, std::nullopt},
      {"dot among lines", {TShape::Segments, {}, {{4, 4}, {20, 4}, {12.25f, 30}, {12.25f, 30}}}, std::nullopt},
  };
  for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(format) << " " << c.name);
      const QImage background = Background(format);
      const QImage layer = LayerPicture(c.drawing, format, {}, c.clip);
      const TComparison cmp = Compare(layer, PainterPicture(c.drawing, format, {}, c.clip), background);
      EXPECT_LE(cmp.largest, 12);
      if (!c.clip) continue;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          if (c.clip->toRect().contains(x, y)) continue;
          ASSERT_EQ(layer.pixel(x, y), background.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST(AreaBlend, RGB32PixelsStayOpaque) {
  QImage img = Background(QImage::Format_RGB32);
  QPainter p(&img);
  {
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    g.FillDrawRectangle(TKvBrush::Solid(0x40FF0000), TKvPen(0x20000000, 1), TGPRectF{3.3f, 4.7f, 20.2f, 11.9f});
    g.FillRectangle(TKvBrush::Solid(0x08000000), TGPRectF{0.5f, 0.5f, 30, 30});
    const TGPPointF ends[] = {{2.5f, 30.2f}, {35.1f, 30.2f}};
    g.DrawSegments(TKvPen(0x60000000, 0), ends);
  }
  p.end();
  // The stored pixels, not pixel(), which reports such an image opaque whatever it holds.
  for (int y = 0; y < kSize; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(qAlpha(line[x]), 255) << x << "," << y;
  }
}

// Where the blending does not apply, the picture is the painter's own, pixel for pixel.
TEST(AreaBlend, OtherwiseThePainterDraws) {
  const TDrawing frame{TShape::FilledFrame, {6.3f, 7.6f, 17.2f, 9.9f}, {}, 0xFF000000, 1, 0xFF3060C0};
  const TDrawing thick{TShape::Frame, {6.3f, 7.6f, 17.2f, 9.9f}, {}, 0xFF000000, 2};
  const TDrawing half{TShape::Segments, {}, {{3, 5.5f}, {30, 5.5f}}, 0xFF000000, 0.5f};
  const TDrawing slanted{TShape::Segments, {}, {{3, 5.5f}, {30, 9.5f}}};
  const struct {
    const char* name;
    TDrawing drawing;
    QImage::Format format;
    QTransform moved;
    std::optional<QRectF> clip;
  } cases[] = {
      {"unpremultiplied image", frame, QImage::Format_ARGB32, {}, std::nullopt},
      {"scaled", frame, QImage::Format_ARGB32_Premultiplied, QTransform::fromScale(1.5, 1.5), std::nullopt},
      {"rotated", frame, QImage::Format_ARGB32_Premultiplied, QTransform().rotate(10), std::nullopt},
      {"clip of part pixels", frame, QImage::Format_ARGB32_Premultiplied, {}, QRectF(5.5, 5.5, 20, 20)},
      {"wide pen", thick, QImage::Format_ARGB32_Premultiplied, {}, std::nullopt},
      {"thin pen", half, QImage::Format_ARGB32_Premultiplied, {}, std::nullopt},
      {"slanted line", slanted, QImage::Format_RGB32, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage layer = LayerPicture(c.drawing, c.format, c.moved, c.clip);
    EXPECT_TRUE(layer == PainterPicture(c.drawing, c.format, c.moved, c.clip));
    EXPECT_FALSE(layer == Background(c.format));
  }
}

}  // namespace
}  // namespace tyrne
