#pragma once
// The window side of a measurement's graphs: each graph read from a measurement file is shown on the main
// window's graph panel, and its mouse-down goes to the window's graph handler
// and a click on one of its label-with-arrow markers to the marker page.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/model/GraphStore.h"

namespace tyrne {

class TKvCustomGraph;
class TKvLabelWithArrowMarker;

class TGraphPanelHost final : public IGraphHost {
 public:
  using TMouseDown = std::function<void(TKvCustomGraph* sender, Qt::MouseButton button, int x, int y)>;
  explicit TGraphPanelHost(QWidget* panel) : panel_(panel) {}

  void GraphCreated(TKvGraph2D& graph) override;
  void GraphRead(TKvGraph2D& graph) override;

  // The window's GraphMouseDown; nothing while it is not set.
  TMouseDown GraphMouseDown;
  // A click on a label-with-arrow marker of a read graph (the Graphs tab's marker page).
  std::function<void(TKvLabelWithArrowMarker* marker)> MarkerClick;

 private:
  QPointer<QWidget> panel_;
};

}  // namespace tyrne
