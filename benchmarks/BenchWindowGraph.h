#pragma once
// A graph on a shown window of the offscreen platform with one line series of the first points of the
// benchmark walk on its primary axes, laid out and painted once. Mouse events go through its window and
// repaints are the window's own synchronous paints, as a user's drag produces them.
#include <QPoint>
#include <Qt>

#include "platform/Component.h"

namespace tyrne {
class TKvGraph2D;
class TKvLineSeries;
}  // namespace tyrne

namespace tyrne::bench {

class TBenchWindowGraph {
 public:
  TBenchWindowGraph(int points, int width, int height);
  ~TBenchWindowGraph();

  TKvGraph2D* Graph() const { return graph_; }
  TKvLineSeries* Series() const { return series_; }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {});
  void Move(QPoint p, Qt::KeyboardModifiers mods = {});  // with the left button held
  void Release(QPoint p, Qt::KeyboardModifiers mods = {});
  void Repaint();

 private:
  TComponent owner_;
  TKvGraph2D* graph_;
  TKvLineSeries* series_;
};

}  // namespace tyrne::bench
