#pragma once
// The commands that act on whole graphs of the graph pane: the right-click menu of a graph, the readout
// of a data point under the mouse, the square single-graph view, equal main axes, the graph images and a
// label-with-arrow marker on a series.
#include <QObject>
#include <QPointer>
#include <functional>

#include "graph/foundations/KvStringFunctions.h"

class QMenu;
class QWidget;

namespace tyrne {

class IHost;
class TKvCustomGraph;
class TKvGraph2D;
class TKvLabelWithArrowMarker;
class TKvMovable;
class TKvPointSeries;

// "1:1 Graph proprtions": every control of the pane hidden, the graph shown alone as a square of the
// pane's smaller side less 20 at (10, 10).
void Arrange3(QWidget& pane, TKvCustomGraph& graph);
// "1:1 and zero start main axes": both primary axes fixed at both ends, starting at 0 and stopping at the
// larger of their two stops.
void EqualizeMainAxes(TKvGraph2D& graph);
// "Save image as...": the save dialog in the data folder's picture folder (TStartup::SavedImagesFolder),
// then the chosen name + ".bmp", ".jpg" and ".png", transparent areas white. The first file that cannot be
// written is shown with its name and reason, and ends the command; the files written before it stay. False
// when cancelled or failed.
bool SaveGraphImage(TKvGraph2D& graph, IHost& host);
// "Add marker for: ": a label-with-arrow marker owned by the series' graph (saved and freed with it, its
// name unique there) on the series' axes, at the data position of the graph's ClickPoint; then
// `updateMarker` with it (the marker's settings page), which is also its OnClick.
TKvLabelWithArrowMarker* AddMarker(TKvPointSeries& serie, const std::function<void(TKvMovable*)>& updateMarker);

// The mouse handlers of every graph of the pane and the menu they open.
class TGraphCommands : public QObject {
  Q_OBJECT
 public:
  TGraphCommands(IHost& host, QWidget& pane, QObject* parent = nullptr);
  ~TGraphCommands() override;

  // Filled by the Graphs tab: select the tree item of the graph / show the marker's settings page.
  std::function<void(TKvCustomGraph*)> SelectGraphItem;
  std::function<void(TKvMovable*)> UpdateMarker;

  // Rebuilt at every right click; its actions hold their graph or series weakly and do nothing once it
  // is freed.
  QMenu* PopupMenu1 = nullptr;

  // Stores the press in the graph's ClickPoint. Right button: the menu, popped up at the press.
  // Left button with Shift: SelectGraphItem with the graph.
  void GraphMouseDown(TKvCustomGraph* sender, Qt::MouseButton button, TKvShiftState shift, int x, int y);
  // With Shift alone held over a data point of a series: its caption and X and Y values in a message
  // (one at a time). The keys are looked at before the point is searched.
  void GraphMouseMove(TKvCustomGraph* sender, TKvShiftState shift, int x, int y);
  // The menu's items for the graph (GraphMouseDown makes them before it pops the menu up).
  void BuildPopupMenu(TKvGraph2D& graph);

 private:
  IHost& host_;
  QPointer<QWidget> pane_;
  bool readoutShown_ = false;
};

}  // namespace tyrne
