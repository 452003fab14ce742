#pragma once
// A graph painted twice into a 600 x 400 image: the first paint takes up the data ranges.
#include <QImage>
#include <QPainter>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_graph/GraphFixture.h"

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

// A white 600 x 400 graph "G1" of the form "F1", the series classes registered.
inline TKvGraph2D* MakeWhiteGraph(TComponent& owner) {
  RegisterSeriesClasses();
  owner.SetName(QStringLiteral("F1"));
  TKvGraph2D* g = MakeGraph(owner);
  g->SetBackColor(0xFFFFFFFF);
  return g;
}

// A fixed range without rounding.
inline void FixAxisRange(TKvAxis* a, double start, double stop) {
  a->SetStartEnd(TKvAxisEnd::Fixed);
  a->SetStopEnd(TKvAxisEnd::Fixed);
  a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  a->SetStartStop(start, stop);
}

}  // namespace tyrne::test
