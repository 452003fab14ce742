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
class IKvGraphChild {
 public:
  virtual ~IKvGraphChild() = default;
  virtual QRect ChildBounds() const = 0;
  virtual bool ChildVisible() const = 0;
  virtual void SetUndoStack(TKvUndoStack* stack) = 0;
  // The pointer came over the item or left it.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // A press on the item, in its own coordinates: true when the item takes it, and then the moves and the
  // release until the button is let go, wherever the pointer is.
  virtual bool MouseDown(Qt::MouseButton, TKvShiftState, int, int) { return false; }
  virtual void MouseMove(TKvShiftState, int, int) {}
  virtual void MouseUp(Qt::MouseButton, TKvShiftState, int, int) {}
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
};

}  // namespace tyrne
