// The painter layer clips to the whole image when it has no clip of its own, because Qt's raster engine
// strokes thin lines far faster inside a clip. That is only sound while such a clip changes no pixel:
// every kind of shape, smoothed or not, partly off the image, painted both ways.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <random>

#include "graph/foundations/KvPainterGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

constexpr int kW = 160, kH = 120;

struct TShapeKind {
  const char* name;
  std::function<void(QPainter&, std::mt19937&)> draw;
};

double Coordinate(std::mt19937& rng, int size) {
  // Whole and half pixels as often as anything between; some off the image.
  const double whole = std::uniform_int_distribution<int>(-30, size + 30)(rng);
  switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0: return whole;
    case 1: return whole + 0.5;
    default: return whole + std::uniform_real_distribution<double>(0, 1)(rng);
  }
}

QPointF Point(std::mt19937& rng) { return QPointF(Coordinate(rng, kW), Coordinate(rng, kH)); }

QColor RandomColour(std::mt19937& rng) {
  std::uniform_int_distribution<int> c(0, 255);
  return QColor(c(rng), c(rng), c(rng), std::uniform_int_distribution<int>(0, 3)(rng) ? 255 : c(rng));
}

QPen Pen(std::mt19937& rng) {
  static const double widths[] = {0, 1, 1, 1.5, 3};
  QPen pen(RandomColour(rng), widths[std::uniform_int_distribution<int>(0, 4)(rng)]);
  if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) pen.setDashPattern({3, 2});
  pen.setCapStyle(std::uniform_int_distribution<int>(0, 1)(rng) ? Qt::FlatCap : Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QRectF RandomBox(std::mt19937& rng) {
  const QPointF a = Point(rng);
  // Bars a pixel wide or less, as dense series draw, and larger boxes.
  static const double widths[] = {0.5, 1, 1, 7, 40};
  const double w = widths[std::uniform_int_distribution<int>(0, 4)(rng)];
  return QRectF(a.x(), a.y(), w, std::uniform_real_distribution<double>(0, 60)(rng));
}

const TShapeKind kKinds[] = {
    {"lines", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       p.drawLine(Point(rng), Point(rng));
     }},
    {"axis-aligned lines", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       const QPointF a = Point(rng);
       const QPointF b = std::uniform_int_distribution<int>(0, 1)(rng) ? QPointF(a.x(), Coordinate(rng, kH))
                                                                      : QPointF(Coordinate(rng, kW), a.y());
       const QLineF pair[] = {QLineF(a, b), QLineF(b, b + QPointF(0, 3))};
       p.drawLines(pair, 2);
     }},
    {"polylines", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       QPointF pts[6];
       for (QPointF& q : pts) q = Point(rng);
       p.drawPolyline(pts, 6);
     }},
    {"framed rectangles", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       p.setBrush(RandomColour(rng));
       p.drawRect(RandomBox(rng));
     }},
    {"filled rectangles", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Qt::NoPen);
       p.setBrush(RandomColour(rng));
       p.drawRect(RandomBox(rng));
     }},
    {"ellipses", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       p.setBrush(RandomColour(rng));
       p.drawEllipse(RandomBox(rng));
     }},
    {"polygons and paths", [](QPainter& p, std::mt19937& rng) {
       p.setPen(Pen(rng));
       p.setBrush(RandomColour(rng));
       QPainterPath path(Point(rng));
       path.lineTo(Point(rng));
       path.cubicTo(Point(rng), Point(rng), Point(rng));
       path.closeSubpath();
       p.drawPath(path);
     }},
};

QImage Paint(const TShapeKind& kind, bool smooth, bool clipped, unsigned seed) {
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  if (clipped) p.setClipRect(QRect(0, 0, kW, kH));
  // Our layer's half-pixel shift of smoothed painting.
  if (smooth) p.translate(0.5, 0.5);
  std::mt19937 rng(seed);
  for (int i = 0; i < 150; ++i) kind.draw(p, rng);
  return image;
}

TEST(DeviceClip, AClipOfTheWholeImageChangesNoPixel) {
  for (const TShapeKind& kind : kKinds)
    for (const bool smooth : {false, true})
      for (unsigned seed = 1; seed <= 4; ++seed) {
        int differing = 0;
        const QImage plain = Paint(kind, smooth, false, seed), clipped = Paint(kind, smooth, true, seed);
        const int largest = test::LargestDifference(plain, clipped, &differing);
        EXPECT_EQ(largest, 0) << kind.name << (smooth ? " smoothed" : "") << " seed " << seed << ": " << differing
                              << " pixels differ";
      }
}

// What the layer relies on: its own clip of the whole image still lets shapes reach every edge pixel,
// and a clip the graph sets replaces it.
TEST(DeviceClip, TheLayerPaintsToEveryEdgeAndHonoursItsOwnClip) {
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    TKvPainterGraphics g(p);
    g.FillRectangle(TKvBrush::Solid(0xFF0000FF), TGPRectF{-10, -10, kW + 20.f, kH + 20.f});
  }
  EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(kW - 1, kH - 1), 0xFF0000FFu);

  image.fill(Qt::white);
  {
    QPainter p(&image);
    TKvPainterGraphics g(p);
    g.IntersectClip(TGPRectF{10, 10, 20, 20});
    g.FillRectangle(TKvBrush::Solid(0xFF0000FF), TGPRectF{0, 0, float(kW), float(kH)});
    g.ResetClip();
    g.DrawLine(TKvPen(0xFF00FF00, 1), TGPPointF{0, 100}, TGPPointF{float(kW), 100});
  }
  EXPECT_EQ(image.pixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(kW - 1, 100), 0xFF00FF00u);

  // A caller's window onto the device: the layer's clip must not cut the device down to the window.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setWindow(0, 0, 2 * kW, 2 * kH);
    TKvPainterGraphics g(p);
    g.FillRectangle(TKvBrush::Solid(0xFF0000FF), TGPRectF{0, 0, 2.f * kW, 2.f * kH});
  }
  EXPECT_EQ(image.pixel(kW - 1, kH - 1), 0xFF0000FFu);
}

}  // namespace
}  // namespace tyrne
