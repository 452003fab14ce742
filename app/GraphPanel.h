#pragma once
// The window side of a measurement's graphs: each graph read from a measurement file is shown on the main
// window's graph panel, its mouse presses and moves go to the window's graph handlers, and a click on
// one of its label-with-arrow markers to the marker page.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/model/GraphStore.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

class TKvCustomGraph;
class TKvLabelWithArrowMarker;

class TGraphPanelHost final : public IGraphHost {
 public:
  using TMouseDown =
      std::function<void(TKvCustomGraph* sender, Qt::MouseButton button, TKvShiftState shift, int x, int y)>;
  using TMouseMove = std::function<void(TKvCustomGraph* sender, TKvShiftState shift, int x, int y)>;
  explicit TGraphPanelHost(QWidget* panel) : panel_(panel) {}

  void GraphCreated(TKvGraph2D& graph) override;
  void GraphRead(TKvGraph2D& graph) override;

  // The window's GraphMouseDown and GraphMouseMove; nothing while they are not set.
  TMouseDown GraphMouseDown;
  TMouseMove GraphMouseMove;
  // A click on a label-with-arrow marker of a read graph (the Graphs tab's marker page).
  std::function<void(TKvLabelWithArrowMarker* marker)> MarkerClick;

 private:
  QPointer<QWidget> panel_;
};

}  // namespace tyrne
