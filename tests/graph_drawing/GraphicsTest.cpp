#include <gtest/gtest.h>

#include <QPicture>
#include <cmath>
#include <random>

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::Pixel;
using test::Render;

TEST(Transforms, OperationsPrependAndShearLikeTheOriginal) {
  TKvRecordingGraphics g;
  g.TranslateTransform(10, 20);
  g.ScaleTransform(2, 3);
  // Scaling applies first, then the translation.
  EXPECT_EQ(g.Transform().map(QPointF(1, 1)), QPointF(12, 23));
  g.ResetTransform();
  g.ShearTransform(0.5f, 0);
  EXPECT_EQ(g.Transform().map(QPointF(0, 10)), QPointF(5, 10));  // x' = x + shearX * y
  g.ResetTransform();
  g.ShearTransform(0, 2);
  EXPECT_EQ(g.Transform().map(QPointF(3, 0)), QPointF(3, 6));
  g.ResetTransform();
  g.RotateTransform(90);  // clockwise with Y down
  const QPointF p = g.Transform().map(QPointF(1, 0));
  EXPECT_NEAR(p.x(), 0, 1e-9);
  EXPECT_NEAR(p.y(), 1, 1e-9);
}

TEST(Clip, ExcludeIntersectAndSaveRestore) {
  TKvRecordingGraphics g(QRectF(0, 0, 100, 100));
  EXPECT_TRUE(g.IsClipInfinite());
  const TKvGraphicsState outer = g.Save();
  g.SetClip(TGPRectF{10, 10, 50, 50});
  g.ExcludeClip(TGPRectF{20, 20, 10, 10});
  EXPECT_TRUE(g.ClipPath().contains(QPointF(15, 15)));
  EXPECT_FALSE(g.ClipPath().contains(QPointF(25, 25)));
  EXPECT_FALSE(g.ClipPath().contains(QPointF(70, 70)));
  const QPainterPath before = g.ClipPath();
  const TKvGraphicsState inner = g.Save();
  g.TranslateTransform(5, 5);
  g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  g.IntersectClip(TGPRectF{0, 0, 10, 10});  // (5,5)-(15,15) on the device
  EXPECT_TRUE(g.ClipPath().contains(QPointF(12, 12)));
  EXPECT_FALSE(g.ClipPath().contains(QPointF(16, 16)));
  g.Restore(inner);
  EXPECT_EQ(g.ClipPath(), before);
  EXPECT_TRUE(g.Transform().isIdentity());
  EXPECT_EQ(g.SmoothingMode(), TKvSmoothingMode::None);
  g.Restore(outer);
  EXPECT_TRUE(g.IsClipInfinite());
  g.Restore(inner);  // already dropped: nothing happens
  EXPECT_TRUE(g.IsClipInfinite());
}

TEST(Clip, PaintingStaysInsideTheClipOnTheImage) {
  const QImage img = Render(40, 40, [](TKvGraphics& g) {
    g.SetClip(TGPRectF{10, 10, 20, 20});
    g.ExcludeClip(TGPRectF{15, 15, 5, 5});
    g.FillRectangle(TKvBrush::Solid(0xFFFF0000), {0, 0, 40, 40});
  });
  EXPECT_EQ(Pixel(img, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(img, 11, 11), 0xFFFF0000u);
  EXPECT_EQ(Pixel(img, 17, 17), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(img, 29, 29), 0xFFFF0000u);
  EXPECT_EQ(Pixel(img, 30, 30), 0xFFFFFFFFu);
}

TEST(Arcs, AnglesRunClockwiseAndAreTrueAnglesOnTheEllipse) {
  const struct {
    TGPRectF rect;
    float start, sweep;
    QPointF from, to;
  } cases[] = {
      {{0, 0, 100, 50}, 0, 90, {100, 25}, {50, 50}},
      {{0, 0, 100, 50}, 270, 90, {50, 0}, {100, 25}},
      {{0, 0, 100, 100}, 180, -90, {0, 50}, {50, 100}},
      // 45 degrees on an ellipse with radii 100 and 50: the point where the diagonal meets it.
      {{0, 0, 200, 100}, 0, 45, {200, 50}, {100 + std::sqrt(2000.0), 50 + std::sqrt(2000.0)}},
  };
  for (const auto& c : cases) {
    TKvPath path;
    path.AddArc(c.rect, c.start, c.sweep);
    const QPainterPath p = path.ToPainterPath();
    EXPECT_NEAR(p.elementAt(0).x, c.from.x(), 1e-3) << c.start << " " << c.sweep;
    EXPECT_NEAR(p.elementAt(0).y, c.from.y(), 1e-3);
    // The painter path draws arcs as cubic curves: within a few hundredths of a pixel.
    EXPECT_NEAR(p.currentPosition().x(), c.to.x(), 0.05) << c.start << " " << c.sweep;
    EXPECT_NEAR(p.currentPosition().y(), c.to.y(), 0.05);
  }
  // Elements of one figure join with lines; a closed figure ends where it began.
  TKvPath box;
  box.AddArc({0, 0, 10, 10}, 180, 90);
  box.AddArc({90, 0, 10, 10}, 270, 90);
  box.CloseFigure();
  const QPainterPath p = box.ToPainterPath();
  EXPECT_TRUE(p.contains(QPointF(50, 3)));
  EXPECT_NEAR(p.boundingRect().width(), 100, 1e-3);
  TKvPath bad;
  bad.AddArc({0, 0, 10, 10}, NAN, 90);
  EXPECT_TRUE(bad.ToPainterPath().isEmpty());
}

TEST(PixelCentres, IntegerCoordinatesAreCentresWithAndWithoutSmoothing) {
  for (auto mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
    const QImage img = Render(20, 20, [](TKvGraphics& g) { g.DrawLine(TKvPen(0xFF000000, 1), {2, 5}, {18, 5}); }, mode);
    EXPECT_EQ(Pixel(img, 10, 5), 0xFF000000u) << int(mode);
    EXPECT_EQ(Pixel(img, 10, 4), 0xFFFFFFFFu) << int(mode);
    EXPECT_EQ(Pixel(img, 10, 6), 0xFFFFFFFFu) << int(mode);
  }
  // A filled rectangle from a pixel centre: half-covered edge pixels with smoothing.
  const QImage soft = Render(20, 20, [](TKvGraphics& g) { g.FillRectangle(TKvBrush::Solid(0xFF000000), {5, 5, 4, 4}); },
                             TKvSmoothingMode::AntiAlias);
  EXPECT_EQ(Pixel(soft, 7, 7), 0xFF000000u);
  EXPECT_NEAR(qRed(Pixel(soft, 5, 7)), 128, 2);
  const QImage hard = Render(20, 20, [](TKvGraphics& g) { g.FillRectangle(TKvBrush::Solid(0xFF000000), {5, 5, 4, 4}); });
  EXPECT_EQ(Pixel(hard, 5, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(hard, 8, 8), 0xFF000000u);
  EXPECT_EQ(Pixel(hard, 9, 9), 0xFFFFFFFFu);
}

TEST(Polylines, ThinLinesWithoutSmoothingHitWholePixels) {
  const std::vector<TGPPointF> pts{{1, 1}, {10, 1}, {10, 8.4f}, {3, 8.4f}};
  const QImage fast = Render(12, 12, [&](TKvGraphics& g) { g.DrawLines(TKvPen(0xFF0000FF, 1), pts); });
  for (auto [x, y] : {std::pair{1, 1}, {5, 1}, {10, 4}, {10, 8}, {3, 8}}) EXPECT_EQ(Pixel(fast, x, y), 0xFF0000FFu) << x << "," << y;
  EXPECT_EQ(Pixel(fast, 5, 5), 0xFFFFFFFFu);
  // The general path (a dash) draws the same corner points.
  TKvPen dotted(0xFF0000FF, 1);
  dotted.SetDashStyle(TKvDashStyle::Dot);
  const QImage slow = Render(12, 12, [&](TKvGraphics& g) { g.DrawLines(dotted, pts); });
  EXPECT_EQ(Pixel(slow, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(slow, 2, 1), 0xFFFFFFFFu);
}

TEST(Devices, APictureRecordsAndReplaysTheSameDrawing) {
  QPicture picture;
  {
    QPainter p(&picture);
    TKvPainterGraphics g(p);
    DrawPointSymbol(g, TKvPen(0xFF000000, 1), TKvBrush::Solid(0xFFFF0000), {10, 10}, 11, TKvPointSymbol::Square);
  }
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.drawPicture(0, 0, picture);
  p.end();
  EXPECT_EQ(Pixel(img, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(img, 5, 10), 0xFF000000u);
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// Shapes of pens and brushes that take turns (two colours, then a third, a hatch across a moved
// transform) paint what each paints on a graphics of its own; lines between them leave the brush to the
// next filled shape and fill no outline drawn after them.
TEST(PensAndBrushes, TakingTurnsPaintsWhatEachPaintsAlone) {
  const TKvPen pens[] = {TKvPen(0xFF008000, 1), TKvPen(0xFFC00000, 1), TKvPen(0xFF0000FF, 2)};
  const TKvBrush brushes[] = {TKvBrush::Solid(0xFF80FF80), TKvBrush::Solid(0xFFFF8080),
                              TKvBrush::Hatch(TKvAreaStyle(1), 0xFF000000, 0xFFFFFFFF)};
  const int order[] = {0, 1, 0, 1, 1, 0, 2, 2, 1, 2, 2, 1, 0};
  for (const TKvSmoothingMode mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
    const auto shape = [&](TKvGraphics& g, int k, int n) {
      const TGPRectF r{5.0f + 9 * n, 10.0f + 2 * k, 7, 30};
      g.FillDrawRectangle(brushes[k], pens[k], r);
      const TGPPointF wick[] = {{r.X + 3, r.Y}, {r.X + 3, r.Y - 6}, {r.X + 3, r.Y + r.Height}, {r.X + 3, r.Y + 36}};
      g.DrawSegments(pens[(k + 1) % 3], wick);
      const TGPRectF below{r.X, 50, 7, 8};
      const TGPPointF corners[] = {{below.X, below.Y}, {below.X + 7, below.Y}, {below.X + 3, below.Y + 8}};
      switch (n % 4) {
        case 0: g.DrawEllipse(pens[k], below); break;
        case 1: g.DrawRectangle(pens[k], below); break;
        case 2: g.DrawPolygon(pens[k], corners); break;
        default: g.DrawLine(pens[k], corners[0], corners[2]), g.FillRectangle(brushes[k], below); break;
      }
    };
    const QImage turns = Render(130, 62, [&](TKvGraphics& g) {
      int n = 0;
      for (const int k : order) {
        if (n == 7) g.TranslateTransform(1, 0);  // the hatch after this follows the device grid anew
        shape(g, k, n++);
      }
    }, mode);
    QImage alone(130, 62, QImage::Format_ARGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      int n = 0;
      for (const int k : order) {
        TKvPainterGraphics g(p);
        g.SetSmoothingMode(mode);
        if (n >= 7) g.TranslateTransform(1, 0);
        shape(g, k, n);
        ++n;
      }
    }
    EXPECT_EQ(turns, alone) << int(mode);
    for (int n = 0; n < int(std::size(order)); ++n) {
      if (n % 4 != 3) {
        EXPECT_EQ(Pixel(turns, 9 + 9 * n, 52), 0xFFFFFFFFu) << "outline " << n << " filled";
      }
    }
  }
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// A rectangle filled without an outline paints what the painter's rectangle with no pen paints: at any
// fraction of a pixel, of either sign of extent, whole or not, in plain, translucent and hatched
// brushes, with and without smoothing, under a pen that stays set.
TEST(FillRectangle, PaintsWhatARectangleWithoutPenPaints) {
  std::mt19937 random(5);
  const auto unit = [&] { return double(random() % 10000) / 10000; };
  const TKvBrush brushes[] = {TKvBrush::Solid(0xFFC01E1E), TKvBrush::Solid(0x801E1EC0),
                              TKvBrush::Hatch(TKvAreaStyle(3), 0xFF000000, 0xFFFFFF00)};
  for (const TKvSmoothingMode mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
    for (int t = 0; t < 300; ++t) {
      TGPRectF r{float(5 + unit() * 20), float(5 + unit() * 20), float((unit() - 0.2) * 12), float((unit() - 0.2) * 12)};
      if (t % 5 == 0) r.Width = std::round(r.Width);
      if (t % 7 == 0) r.X = std::round(r.X) + (mode == TKvSmoothingMode::AntiAlias ? 0.5f : 0);
      const TKvBrush& brush = brushes[t % 3];
      const QImage filled = Render(40, 40, [&](TKvGraphics& g) {
        g.DrawLine(TKvPen(0xFF000000, 1), TGPPointF{-9, -5}, TGPPointF{-3, -5});  // a pen set before, off the image
        g.FillRectangle(brush, r);
      }, mode);
      QImage reference(40, 40, QImage::Format_ARGB32);
      reference.fill(Qt::white);
      {
        QPainter p(&reference);
        TKvPainterGraphics g(p);
        g.SetSmoothingMode(mode);
        p.setPen(Qt::NoPen);
        p.setBrush(g.ToQBrush(brush));
        p.drawRect(QRectF(r.X, r.Y, r.Width, r.Height));
      }
      EXPECT_EQ(filled, reference) << int(mode) << ": " << r.X << " " << r.Y << " " << r.Width << " " << r.Height;
    }
  }
}

}  // namespace
}  // namespace tyrne
