#pragma once
// A graph painted twice into a 600 x 400 image: the first paint takes up the data ranges.
#include <QImage>
#include <QPainter>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne::test {

inline QImage Render(TKvGraph2D& g) {
  QImage image(600, 400, QImage::Format_ARGB32);
  for (int pass = 0; pass < 2; ++pass) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TKvPainterGraphics pg(painter);
    g.Paint(QRect(0, 0, 600, 400), pg);
  }
  return image;
}

}  // namespace tyrne::test
