#pragma once
// The three grips of a label-with-arrow marker: small child items of the graph, shown while the mouse is
// over the marker, that drag the arrow end (TKvArrowGrip), the bend length (TKvBentLengthGrip) and the
// caption box (TKvCaptionGrip) without moving the point. A grip drag is one undo group.
#include <QPointer>

#include "graph/control/KvGraphChildren.h"
#include "graph/foundations/KvGeometry.h"
#include "platform/Component.h"
#include "platform/Cursors.h"

namespace tyrne {

class TKvGraph2D;
class TKvLabelWithArrowMarker;

class TKvArrowGrip : public TComponent, public IKvGraphMarker {
  Q_OBJECT
 public:
  explicit TKvArrowGrip(TKvLabelWithArrowMarker* marker);
  ~TKvArrowGrip() override;

  TKvLabelWithArrowMarker* Marker() const;
  void SetGraph(TKvGraph2D* graph);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  void SetBounds(int left, int top, int width, int height);
  bool Dragging() const { return dragging_; }
  TCursor Cursor = crSizeAll;

  // IKvGraphChild, IKvGraphMarker
  QRect ChildBounds() const override { return bounds_; }
  bool ChildVisible() const override;
  Qt::CursorShape ChildCursor() const override { return CursorShapeOf(Cursor); }
  void SetUndoStack(TKvUndoStack*) override {}
  void UpdatePosition() override {}
  void PlaceOn(TKvGraph2D* graph) override { SetGraph(graph); }
  TKvGraph2D* PlacedOn() const override { return graph_; }
  void PaintMarker(TKvGraphics& g) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;  // takes every press
  void MouseMove(TKvShiftState shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // One drag step by (mx, my) pixels from where the drag started.
  virtual void DragBy(int mx, int my);
  void Repaint() const;

  QPointer<TKvLabelWithArrowMarker> marker_;
  QPointer<TKvGraph2D> graph_;
  QRect bounds_;
  bool visible_ = false;
  bool dragging_ = false;
  TPoint start_;
  int startArrowX_ = 0, startArrowY_ = 0, startCaptionX_ = 0, startCaptionY_ = 0, startBent_ = 0;
};

class TKvBentLengthGrip : public TKvArrowGrip {
  Q_OBJECT
 public:
  explicit TKvBentLengthGrip(TKvLabelWithArrowMarker* marker);
  void PaintMarker(TKvGraphics& g) override;

 protected:
  void DragBy(int mx, int my) override;
};

class TKvCaptionGrip : public TKvArrowGrip {
  Q_OBJECT
 public:
  explicit TKvCaptionGrip(TKvLabelWithArrowMarker* marker);
  void PaintMarker(TKvGraphics& g) override;

 protected:
  void DragBy(int mx, int my) override;
};

}  // namespace tyrne
