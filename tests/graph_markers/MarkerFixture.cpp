/*
 * Paints the fixture's graph over a white image, through a painter that lives for one call.
 */
#include "tests/graph_markers/MarkerFixture.h"

#include <QImage>
#include <QPainter>

#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne::test {

void MarkerTest::Render(QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  TKvPainterGraphics g(p);
  graph->PaintGr(g);
}

}  // namespace tyrne::test
