/*
 * Sets up a real, visible graph window for benchmarks and drives it with synthetic mouse events.
 * The constructor does the costly work of filling, exposing and settling the graph, so that later
 * calls start from a painted state. Events and repaints run synchronously: each call returns after
 * the widget has handled it.
 */
#include "benchmarks/BenchWindowGraph.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "benchmarks/BenchLines.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLineSeries.h"

namespace tyrne::bench {

namespace {

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  const QPointF local(p), global(w->mapToGlobal(p));
  // A move event names no button of its own; the held ones travel in the buttons argument.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, local, local, global, button, buttons, mods);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TBenchWindowGraph::TBenchWindowGraph(int points, int width, int height) {
  graph_ = new TKvGraph2D(&owner_);
  graph_->SetName(QStringLiteral("Bench"));
  graph_->SetBounds(0, 0, width, height);
  graph_->SetBackColor(0xFFFFFFFF);
  graph_->TestPrimaryAxis();
  // The cap keeps the ranges copied below inside the shared walk, which has kLinePoints entries.
  const int n = std::min(points, kLinePoints);
  auto* x = new TKvDoubleVector(graph_);
  auto* y = new TKvDoubleVector(graph_);
  x->SetInternalArray(std::vector<double>(Walk().X.begin(), Walk().X.begin() + n));
  y->SetInternalArray(std::vector<double>(Walk().Y.begin(), Walk().Y.begin() + n));
  series_ = new TKvLineSeries(graph_);
  series_->SetName(QStringLiteral("Walk"));
  series_->SetXAxis(graph_->PrimaryXAxis());
  series_->SetYAxis(graph_->PrimaryYAxis());
  series_->SetXData(x);
  series_->SetYData(y);
  QWidget* w = graph_->Widget();
  // The wait that follows is limited to 100 passes, so a window that is never exposed does not
  // hang the benchmark.
  w->show();
  // A window paints only once the platform has exposed it.
  for (int i = 0; i < 100 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Laid out, the data's ranges taken up at a polling tick, laid out again with the points computed.
  for (int i = 0; i < 2; ++i) {
    // Each tick follows a layout and a paint; the last layout and paint come after the loop, so
    // that the second tick's effects are on screen too.
    graph_->Calculate();
    Repaint();
    graph_->PollingTick();
  }
  graph_->Calculate();
  Repaint();
}

// Hides the widget while the graph still exists; the members, owner_ among them, are destroyed
// only after this body.
TBenchWindowGraph::~TBenchWindowGraph() { graph_->Widget()->hide(); }

void TBenchWindowGraph::Press(QPoint p, Qt::KeyboardModifiers mods) {
  Send(graph_->Widget(), QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
}

void TBenchWindowGraph::Move(QPoint p, Qt::KeyboardModifiers mods) {
  Send(graph_->Widget(), QEvent::MouseMove, p, Qt::LeftButton, mods);
}

// No buttons are passed as held, since the left one is already up when a release is reported.
void TBenchWindowGraph::Release(QPoint p, Qt::KeyboardModifiers mods) {
  Send(graph_->Widget(), QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
}

void TBenchWindowGraph::Repaint() { graph_->Widget()->repaint(); }

}  // namespace tyrne::bench
