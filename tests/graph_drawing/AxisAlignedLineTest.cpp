/*
 * Checks that a horizontal or vertical line filled as a rectangle by KvFillAxisAlignedLine gives
 * exactly the pixels of QPainter::drawLine. Each case is painted into two images, once by the
 * painter alone and once through the fill, and the images must be equal. The fill reports by its
 * return value whether it took the line; on false the caller draws the line itself, so a refusal
 * must leave the image and the painter as they were. Since that fallback also gives equal
 * pictures, the random test counts separately how many lines the fill really took.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <functional>
#include <random>

#include "graph/foundations/KvAxisAlignedLine.h"

namespace tyrne {
namespace {

constexpr int kW = 48, kH = 40;

// Width 0 is Qt's hairline, one pixel wide whatever the transform.
struct TLinePaint {
  QPointF A, B;
  qreal Width;
  Qt::PenCapStyle Cap;
  QPoint Shift;  // the painter's translation
  bool Clipped;
};

// The line drawn by the painter itself, or filled when it takes the rectangle (else by the painter).
QImage Draw(const TLinePaint& l, bool filled, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
  QImage image(kW, kH, format);
  image.fill(Qt::white);
  QPainter p(&image);
  QPen pen(QColor(0, 128, 0), l.Width);
  pen.setCapStyle(l.Cap);
  p.setPen(pen);
  p.translate(l.Shift);
  // The clip is set after the translation and moves with it: shifted by (3,-2), it covers device
  // columns 12 to 34 and rows 5 to 23.
  if (l.Clipped) p.setClipRect(QRect(9, 7, 23, 19));
  if (!filled || !KvFillAxisAlignedLine(p, l.A, l.B)) p.drawLine(l.A, l.B);
  return image;
}

// Seventeen digits bring a double back exactly; with fewer, a coordinate one step below 0.5 would
// be printed as 0.5 and the failing case could not be repeated.
std::string Describe(const TLinePaint& l) {
  return QStringLiteral("(%1,%2)-(%3,%4) width %5 cap %6 shift %7,%8%9")
      .arg(l.A.x(), 0, 'g', 17).arg(l.A.y(), 0, 'g', 17).arg(l.B.x(), 0, 'g', 17).arg(l.B.y(), 0, 'g', 17)
      .arg(l.Width).arg(int(l.Cap)).arg(l.Shift.x()).arg(l.Shift.y()).arg(l.Clipped ? " clipped" : "")
      .toStdString();
}

// Coordinates on and next to whole and half pixels, and anywhere between, some off the image.
double Coordinate(std::mt19937& rng, int size) {
  const double whole = std::uniform_int_distribution<int>(-4, size + 4)(rng);
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return whole;
    case 1: return whole + 0.5;
    // The nearest double below the half, where a rounding slip would move the line by a whole
    // pixel.
    case 2: return std::nextafter(whole + 0.5, -1e9);
    case 3: return std::nextafter(whole, 1e9);
    case 4: return whole + 1.0 / 64;  // one step of the stroker's fixed point
    default: return whole + std::uniform_real_distribution<double>(0, 1)(rng);
  }
}

TEST(AxisAlignedLine, SamePixelsAsThePaintersLine) {
  std::mt19937 rng(12);
  int filled = 0;
  for (int k = 0; k < 4000; ++k) {
    TLinePaint l;
    const bool horizontal = k % 2 == 0;
    const double at = Coordinate(rng, horizontal ? kH : kW);
    const double from = Coordinate(rng, horizontal ? kW : kH), to = Coordinate(rng, horizontal ? kW : kH);
    l.A = horizontal ? QPointF(from, at) : QPointF(at, from);
    l.B = horizontal ? QPointF(to, at) : QPointF(at, to);
    // Going by k / 2 gives both widths to both directions: k = 0 and 1 are hairlines, 2 and 3
    // one-pixel pens.
    l.Width = k / 2 % 2;  // a hairline and a one-pixel pen
    l.Cap = std::array<Qt::PenCapStyle, 3>{Qt::FlatCap, Qt::SquareCap, Qt::RoundCap}[size_t(k / 6 % 3)];
    l.Shift = k % 5 == 0 ? QPoint(3, -2) : QPoint();
    l.Clipped = k % 7 == 0;
    const QImage want = Draw(l, false), got = Draw(l, true);
    ASSERT_EQ(got, want) << Describe(l);
    // This image is left unfilled because its pixels are not read; only the returned bool is
    // counted.
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setPen(QPen(QColor(0, 128, 0), l.Width));
    p.translate(l.Shift);
    filled += KvFillAxisAlignedLine(p, l.A, l.B);
  }
  EXPECT_GT(filled, 3000) << "most of these lines take the rectangle";
}

// Lines the rectangle must leave to the painter: they are drawn, by it, exactly as without.
TEST(AxisAlignedLine, LeavesOtherLinesToThePainter) {
  const struct {
    const char* name;
    TLinePaint line;
    std::function<void(QPainter&)> setUp;
  } cases[] = {
      {"slanted", {{3, 4}, {30, 5}, 1, Qt::FlatCap, {}, false}, [](QPainter&) {}},
      {"a point", {{3, 4}, {3, 4}, 1, Qt::FlatCap, {}, false}, [](QPainter&) {}},
      {"smoothed", {{3, 4.5}, {30, 4.5}, 1, Qt::FlatCap, {}, false},
       [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }},
      {"wide", {{3, 4}, {30, 4}, 2, Qt::FlatCap, {}, false}, [](QPainter&) {}},
      {"half a pixel wide", {{3, 4}, {30, 4}, 0.5, Qt::FlatCap, {}, false}, [](QPainter&) {}},
      {"dashed", {{3, 4}, {30, 4}, 1, Qt::FlatCap, {}, false},
       [](QPainter& p) { p.setPen(QPen(QBrush(QColor(0, 128, 0)), 1, Qt::DashLine, Qt::FlatCap)); }},
      {"translucent", {{3, 4}, {30, 4}, 1, Qt::FlatCap, {}, false},
       [](QPainter& p) { p.setPen(QPen(QColor(0, 128, 0, 100), 1)); }},
      {"half a pixel over", {{3, 4}, {30, 4}, 1, Qt::FlatCap, {}, false},
       [](QPainter& p) { p.translate(0.5, 0); }},
      {"scaled", {{3, 4}, {20, 4}, 1, Qt::FlatCap, {}, false}, [](QPainter& p) { p.scale(2, 2); }},
      {"half transparent", {{3, 4}, {30, 4}, 1, Qt::FlatCap, {}, false}, [](QPainter& p) { p.setOpacity(0.5); }},
      {"shorter than a pixel", {{8.4999999999999982, 34.5}, {8.4999999999999982, 34.499999999999993}, 0, Qt::FlatCap, {}, false},
       [](QPainter& p) { p.setPen(QPen(QBrush(QColor(0, 128, 0)), 0, Qt::SolidLine, Qt::SquareCap)); }},
      {"left of the image", {{-3, 4}, {30, 4}, 1, Qt::FlatCap, {}, false}, [](QPainter&) {}},
  };
  for (const auto& c : cases) {
    QImage want(kW, kH, QImage::Format_ARGB32_Premultiplied), got = want;
    for (QImage* image : {&want, &got}) {
      image->fill(Qt::white);
      QPainter p(image);
      // The pen is set before setUp, so that a case can replace it.
      p.setPen(QPen(QColor(0, 128, 0), c.line.Width));
      c.setUp(p);
      if (image == &want) p.drawLine(c.line.A, c.line.B);
      else EXPECT_FALSE(KvFillAxisAlignedLine(p, c.line.A, c.line.B)) << c.name;
      // Drawn after the refusal: had the refused call painted something or changed the pen or the
      // transform, the two pictures could differ.
      if (image == &got) p.drawLine(c.line.A, c.line.B);
    }
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST(AxisAlignedLine, OpaquePixelsOfOtherImageFormats) {
  const TLinePaint l{{2.7, 9.49}, {40.51, 9.49}, 1, Qt::FlatCap, {}, false};
  for (const QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB16})
    EXPECT_EQ(Draw(l, true, f), Draw(l, false, f)) << int(f);
}

}  // namespace
}  // namespace tyrne
