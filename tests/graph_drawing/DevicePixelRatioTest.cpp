// Painting on a device of more than one pixel per unit (a high-density screen): a thin line is as wide
// whichever drawing call paints it, so a series' polyline matches the axis lines and its legend sample.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {
namespace {

QImage PaintAtRatio(double ratio, const std::function<void(TKvGraphics&)>& paint) {
  QImage img(int(40 * ratio), int(20 * ratio), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(ratio);
  img.fill(Qt::white);
  QPainter p(&img);
  TKvPainterGraphics g(p);
  paint(g);
  p.end();
  return img;
}

// The device rows of the column in the middle of the image that are not white.
int InkedRows(const QImage& img) {
  int rows = 0;
  for (int y = 0; y < img.height(); ++y) rows += img.pixel(img.width() / 2, y) != 0xFFFFFFFFu;
  return rows;
}

TEST(DevicePixelRatio, ThinPolylinesAreAsWideAsSingleLines) {
  const std::vector<TGPPointF> pts{{2, 10}, {20, 10}, {38, 10}};
  for (double ratio : {1.0, 1.5, 2.0, 3.0}) {
    for (float width : {0.5f, 1.0f}) {
      const TKvPen pen(0xFF0000FF, width);
      const QImage single = PaintAtRatio(ratio, [&](TKvGraphics& g) { g.DrawLine(pen, pts.front(), pts.back()); });
      const QImage poly = PaintAtRatio(ratio, [&](TKvGraphics& g) { g.DrawLines(pen, pts); });
      EXPECT_EQ(InkedRows(poly), InkedRows(single)) << "ratio " << ratio << " width " << width;
      EXPECT_GE(InkedRows(poly), int(ratio * width)) << "ratio " << ratio << " width " << width;
    }
  }
}

}  // namespace
}  // namespace tyrne
