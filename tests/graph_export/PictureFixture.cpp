/*
 * Builds the graph that the picture tests share and measures pixels of the images they get. The
 * constructor makes a form and a 400 by 300 graph with one red line on it; tests can add further
 * graphs to the same form. Painting goes through the graph's own paint routine into an image,
 * which the counting and bounding helpers then read.
 */
#include "tests/graph_export/PictureFixture.h"

#include <QPainter>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvSeriesClasses.h"

namespace tyrne::test {

PictureTest::PictureTest() {
  RegisterSeriesClasses();
  form = std::make_unique<TComponent>();
  form->SetName(QStringLiteral("F1"));
  RegisterTopLevelComponent(form.get());
  graph = MakeGraph(QStringLiteral("G1"), 400, 300, 0xFFFFFFFF);
  AddLine(graph, {1, 9}, {1, 9}, 0xFFFF0000);
}

PictureTest::~PictureTest() {
  // Unregistering needs the form's pointer, so it comes before the reset.
  UnregisterTopLevelComponent(form.get());
  form.reset();
}

TKvGraph2D* PictureTest::MakeGraph(const QString& name, int width, int height, TKvColor back) {
  auto* g = new TKvGraph2D(form.get());
  g->SetName(name);
  g->SetBounds(0, 0, width, height);
  g->SetBackColor(back);
  g->TestPrimaryAxis();
  for (TKvAxis* a : {g->PrimaryXAxis(), g->PrimaryYAxis()}) {
    // Both axes run from 0 to 10, so a line from 1 to 9 ends inside the plot.
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStartStop(0, 10);
  }
  g->Calculate();
  return g;
}

void PictureTest::AddLine(TKvGraph2D* g, std::initializer_list<double> x, std::initializer_list<double> y,
                          TKvColor color, TKvAxis* xAxis) {
  auto* s = new TKvLineSeries(g);
  s->SetName(g->Name() + QStringLiteral("S"));
  auto* vx = new TKvDoubleVector(form.get());
  auto* vy = new TKvDoubleVector(form.get());
  // Without an axis argument the line uses the graph's primary X axis.
  s->SetXAxis(xAxis ? xAxis : g->PrimaryXAxis());
  s->SetYAxis(g->PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  for (double v : x) vx->Add(v);
  for (double v : y) vy->Add(v);
  s->Line()->SetColor(color);
  s->Line()->SetWidth(3);
  s->Calculate();
  g->Calculate();
  ScreenPaint(g);
}

QImage PictureTest::ScreenPaint(TKvGraph2D* g) {
  QImage image(g->Width(), g->Height(), QImage::Format_ARGB32);
  // A new QImage has undefined pixels; on white, a transparent graph background reads as white.
  image.fill(Qt::white);
  QPainter p(&image);
  TKvPainterGraphics gr(p);
  g->PaintGr(gr);
  return image;
}

int PictureTest::CountColor(const QImage& image, QRgb color, QRect rect) {
  const QImage im = image.convertToFormat(QImage::Format_ARGB32);
  // A null rectangle means the whole image; others are clipped to it, and one wholly outside
  // counts 0.
  if (rect.isNull()) rect = im.rect();
  rect &= im.rect();
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (im.pixel(x, y) == color) ++n;
  return n;
}

QRect PictureTest::InkBox(const QImage& image) {
  const QImage im = image.convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) {
      const QRgb p = im.pixel(x, y);
      // One channel below 240 makes ink, so navy (0, 0, 128) counts and near-white (245, 245, 245)
      // does not. An image without ink gives a null rectangle.
      if (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240) box |= QRect(x, y, 1, 1);
    }
  return box;
}

}  // namespace tyrne::test
