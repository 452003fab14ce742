#include "app/GraphLayout.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

#include "base/Rounding.h"
#include "graph/control/KvGraph2D.h"

namespace tyrne {
namespace {

int ChildControlCount(const QWidget* pane) {
  return int(pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

int Round(double value) { return ClampToInt32(RoundHalfEven(value)); }

// The hourglass while the graphs move, undone on every path. The moves need no held-back repaints: the
// graphs paint only once the event loop runs again, each once; switching the pane's updates off and on
// around them would cost every graph a second paint.
class TArranging {
 public:
  TArranging() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TArranging() { QApplication::restoreOverrideCursor(); }
  TArranging(const TArranging&) = delete;
  TArranging& operator=(const TArranging&) = delete;
};

// The graphs of the list that are on the pane, in list order.
QList<TKvGraph2D*> OnPane(const QWidget* pane, const QList<TKvGraph2D*>& graphs) {
  QList<TKvGraph2D*> out;
  for (TKvGraph2D* graph : graphs)
    if (graph && graph->Widget() && graph->Widget()->parentWidget() == pane) out << graph;
  return out;
}

// True when the pane's lowest children are the graphs' views in reverse order.
bool StackedBackwards(const QWidget* pane, const QList<TKvGraph2D*>& graphs) {
  const QObjectList& children = pane->children();
  QList<const QObject*> widgets;
  for (const QObject* c : children)
    if (c->isWidgetType()) widgets << c;
  if (widgets.size() < graphs.size()) return false;
  for (qsizetype k = 0; k < graphs.size(); ++k)
    if (widgets[k] != graphs[graphs.size() - 1 - k]->Widget()) return false;
  return true;
}

void Place(TKvGraph2D* graph, int left, int top, int width, int height) {
  graph->SetVisible(true);
  graph->SetBounds(left, top, width, height);
}

}  // namespace

void Arrange(QWidget* pane, const QList<TKvGraph2D*>& graphs, int padding) {
  if (!pane) return;
  const int n = ChildControlCount(pane);
  if (n == 0) return;
  if (n == 1) padding = 0;
  const TArranging arranging;
  const double root = std::sqrt(double(n));
  int cols = int(root);
  if (double(cols) * cols < n) ++cols;
  const int rows = n <= (cols - 1) * cols ? cols - 1 : cols;
  const int width = Round((pane->width() - (cols + 1) * padding) / double(cols));
  const int height = Round((pane->height() - (rows + 1) * padding) / double(rows));
  const QList<TKvGraph2D*> placed = OnPane(pane, graphs);
  // Each graph goes to the back in turn, so the last one ends lowest; a pane already stacked so is left
  // as it is (restacking repaints every graph).
  const bool stacked = StackedBackwards(pane, placed);
  int i = 0;
  for (TKvGraph2D* graph : placed) {
    Place(graph, (i % cols) * (width + padding) + padding, (i / cols) * (height + padding) + padding, width, height);
    if (!stacked) graph->Widget()->lower();
    ++i;
  }
}

void Arrange2(QWidget* pane, const QList<TKvGraph2D*>& graphs, const TKvGraph2D* focus, int padding) {
  if (!pane) return;
  if (!focus) {
    Arrange(pane, graphs, padding);
    return;
  }
  const int n = ChildControlCount(pane);
  if (n == 0) return;
  const TArranging arranging;
  if (n == 1) {
    const QList<TKvGraph2D*> only = OnPane(pane, graphs);
    if (!only.isEmpty())
      Place(only.first(), 0, 0, pane->width(), pane->height());
    else
      pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first()->setGeometry(pane->rect());
    return;
  }
  const int smallWidth = Round(pane->width() * 0.25 - padding);
  const int smallHeight = Round((pane->height() - (n - 2) * padding) / double(n - 1));
  int k = 0;
  for (TKvGraph2D* graph : OnPane(pane, graphs)) {
    if (graph == focus) {
      Place(graph, Round(pane->width() * 0.25), 0, Round(pane->width() * 0.75 - padding), pane->height());
    } else {
      Place(graph, 0, k * (smallHeight + padding), smallWidth, smallHeight);
      ++k;
    }
  }
}

}  // namespace tyrne
