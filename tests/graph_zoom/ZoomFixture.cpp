/*
 * Sets up the graph that the tests work on, and holds the helpers that paint it, send it mouse
 * events and save its markers. The constructor builds form, undo stack and graph, fixes the axes
 * and shows the widget. Picture lays the graph out and paints it into an image; Settle does the
 * same and drops the image, which is how the other helpers bring pixel positions up to date.
 */
#include "tests/graph_zoom/ZoomFixture.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QPainter>

#include "base/IniDocument.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/series/KvMovable.h"

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_markers/SeriesOnGraph.h"

namespace tyrne::test {

namespace {
void FixAxes(std::initializer_list<TKvAxis*> axes, double start = 0, double stop = 10) {
  for (TKvAxis* a : axes) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStartStop(start, stop);
  }
}
}  // namespace

ZoomTest::ZoomTest() {
  RegisterSeriesClasses();
  form = std::make_unique<TComponent>();
  form->SetName(QStringLiteral("F1"));
  undo = new TKvUndoStack(form.get());
  undo->SetName(QStringLiteral("Undo"));
  undo->SetToMemoryStream(true);
  graph = new TKvGraph2D(form.get());
  graph->SetName(QStringLiteral("G1"));
  graph->SetBounds(0, 0, 600, 400);
  graph->SetBackColor(0xFFFFFFFF);
  graph->TestPrimaryAxis();
  // X() and Y() read the primary axes from the graph, so this has to follow TestPrimaryAxis.
  FixAxes({X(), Y()});
  graph->Calculate();
  // Attached after the set-up above, so that an Undo in a test does not reach back into it.
  graph->SetUndoStack(undo);
  View()->show();
  Settle();
}

// The undo stack and the graph were made with the form as owner and go with it; their raw pointers
// are dead afterwards.
ZoomTest::~ZoomTest() { form.reset(); }

TKvGraph2D* ZoomTest::AddCoupledGraph() {
  auto* g = new TKvGraph2D(form.get());
  g->SetName(QStringLiteral("G2"));
  g->SetBounds(0, 400, 600, 400);
  // Set before TestPrimaryAxis, so that the graph takes the shared X axis. Its range is fixed
  // already, which leaves only the new Y axis to fix.
  g->SetPrimaryXAxis(X());
  g->TestPrimaryAxis();
  FixAxes({g->PrimaryYAxis()});
  g->Calculate();
  graph->Calculate();
  g->Widget()->show();
  return g;
}

TKvAxis* ZoomTest::AddAxis(TKvAxisPosition position, double start, double stop) {
  auto* a = new TKvAxis(form.get());
  a->SetName(QStringLiteral("Added%1").arg(form->ComponentCount()));
  a->SetPosition(position);
  FixAxes({a}, start, stop);
  graph->InsertChild(a);
  Settle();
  return a;
}

void ZoomTest::AddSeries(std::initializer_list<double> x, std::initializer_list<double> y) {
  MakeSeriesOn<TKvPointSeries>(graph, form.get(), x, y, QStringLiteral("S1"));
  Settle();
}

void ZoomTest::Settle() { Picture(QString()); }

QImage ZoomTest::Picture(const QString& fileName) {
  graph->Calculate();
  // The same size as the graph, so image pixels are graph coordinates; change both together.
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The block ends the painter before the image is saved or returned.
    QPainter p(&image);
    TKvPainterGraphics g(p);
    graph->PaintGr(g);
  }
  if (!fileName.isEmpty()) image.save(QDir::temp().filePath(fileName));
  return image;
}

void ZoomTest::ReadBackEachForm(const TKvMovable& marker,
                                const std::function<void(TKvMovable&, const char*)>& check) {
  TIniDocument ini;
  marker.WriteTo(ini, QStringLiteral("M"));
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("R"));
  doc.appendChild(root);
  marker.WriteTo(root);
  QByteArray bytes;
  {
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    marker.WriteTo(b);
  }
  const TKvNestedClass* cls = FindNestedClass(marker.ClassName(), TKvNestedKind::Marker);
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_TRUE(cls && cls->create) << marker.ClassName().toStdString();
  for (const char* kind : {"INI", "XML", "stream"}) {
    // Each copy lives for one pass, so check must not keep a reference to it.
    std::unique_ptr<TComponent> made(cls->create(form.get()));
    auto* r = qobject_cast<TKvMovable*>(made.get());
    ASSERT_TRUE(r && r->metaObject() == marker.metaObject()) << kind;
    // Comes before reading, so that the saved axes can be found on this graph.
    r->SetGraph(graph);
    if (kind[0] == 'I') {
      r->ReadFrom(ini, QStringLiteral("M"));
    } else if (kind[0] == 'X') {
      r->ReadFrom(root.firstChildElement());
    } else {
      QBuffer b(&bytes);
      b.open(QIODevice::ReadOnly);
      r->ReadFrom(b);
    }
    check(*r, kind);
  }
}

void ZoomTest::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
  QTest::mousePress(View(), Qt::LeftButton, mods, from);
  // Moves in quarters, rounded to pixels: from 100,100 to 300,250 the pointer passes 150,138 first
  // and is at the end point before the release.
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(View(), from + (to - from) * i / 4);
  QTest::mouseRelease(View(), Qt::LeftButton, mods, to);
}

void ZoomTest::Click(QPoint at) {
  QTest::mousePress(View(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(View(), Qt::LeftButton, {}, at);
}

}  // namespace tyrne::test
