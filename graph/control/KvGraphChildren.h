#pragma once
// The child items of a graph besides its axes, as the graph and the layout see them. Legends and markers
// live in later layers; they implement these and are put on a graph with TKvCustomGraph::InsertChild.
#include <QRect>
#include <QtCore/qnamespace.h>
#include <cstdint>

#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

class TKvGraph2D;
class TKvGraphics;
class TKvUndoStack;

enum class TKvLegendPosition : std::uint8_t {
  FreeFloating,
  BottomCenterOfGraph,
  BottomCenterOfAxis,
  LeftCenterOfGraph,
  LeftCenterOfAxis,
  LeftTopOfAxis,
  TopCenterOfGraph,
  TopCenterOfAxis,
  RightCenterOfGraph,
  RightCenterOfAxis,
  RightTopOfAxis
};

// A lightweight child item: its bounds in the graph's client coordinates (hit test, z-order by child order).
// Mouse coordinates are the item's own (client coordinates minus the bounds' left-top). The item that took
// a press gets the moves and the release until the release, wherever the pointer is.
class IKvGraphChild {
 public:
  virtual ~IKvGraphChild() = default;
  virtual QRect ChildBounds() const = 0;
  virtual bool ChildVisible() const = 0;
  virtual void SetUndoStack(TKvUndoStack* stack) = 0;
  // Whether a point inside the bounds belongs to the item; a point that does not falls through.
  virtual bool ChildHitTest(int /*x*/, int /*y*/) const { return true; }
  virtual Qt::CursorShape ChildCursor() const { return Qt::ArrowCursor; }
  // The pointer came over the item or left it.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // A press on the item, in its own coordinates: true when the item takes it, and then the moves and the
  // release until the button is let go, wherever the pointer is.
  virtual bool MouseDown(Qt::MouseButton, TKvShiftState, int, int) { return false; }
  virtual void MouseMove(TKvShiftState, int, int) {}
  virtual void MouseUp(Qt::MouseButton, TKvShiftState, int, int) {}
  // A release over the item that took the press, and a double click on it.
  virtual void Click() {}
  virtual void DblClick() {}
  // A context menu asked for over the item (its own coordinates; global: the screen point): true when the
  // item served it.
  virtual bool ContextPopup(int /*x*/, int /*y*/, QPoint /*global*/) { return false; }
};

class IKvGraphLegend : public IKvGraphChild {
 public:
  virtual TKvLegendPosition LegendPosition() const = 0;
  virtual void PreparePaint() = 0;  // computes the legend's size
  virtual void SetLegendPlace(int left, int top) = 0;
  virtual void Modified() = 0;
  // A legend standing on the graph is drawn by the graph's paint pass, in its own coordinates.
  virtual void PaintGr(TKvGraphics&) {}
  // After a graph read the legend's record: the graph becomes its parent when it has none, and its Graph.
  virtual void JoinGraph(TKvGraph2D&) {}
};

class IKvGraphMarker : public IKvGraphChild {
 public:
  virtual void UpdatePosition() = 0;
  // Puts the marker on a graph (its parent; the graph's readers call it for the markers they make).
  virtual void PlaceOn(TKvGraph2D* graph) = 0;
  // The graph the marker stands on; none once that graph was freed.
  virtual TKvGraph2D* PlacedOn() const = 0;
  // Drawn by the graph's paint pass after the legends, in child order, in the marker's own coordinates.
  virtual void PaintMarker(TKvGraphics&) {}
};

// A widget on a graph's window that draws itself into pictures of the graph (rich labels), in its own
// coordinates.
class IKvPictureWidget {
 public:
  virtual ~IKvPictureWidget() = default;
  virtual void PaintPicture(TKvGraphics& g) = 0;
};

}  // namespace tyrne
