/*
 * Gives graph markers their place, dragging and snapping. The place is kept twice, as the values
 * x_ and y_ and as pixel bounds around a hot point: SetX, SetY and UpdatePosition go from values
 * to pixels, SetBounds and dragging go back through SetRealPoint or take a data point. SetHotDelta
 * copies the bounds to saved_ and derives the hot point; ApplySavedBounds writes saved_ back.
 * Changes of looks only set recalculate_, and the next PaintMarker does the layout. Graph, axes,
 * series and undo stack are not owned here and are forgotten when Notification reports their end.
 */
#include "graph/series/KvMovable.h"

#include <QMenu>
#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvFramedBox.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

TKvMovable::TKvMovable(TComponent* owner) : TComponent(owner) {
  // Whether the box is drawn, and so its padding, follows its colour, frame and gradient: laid out again.
  backGradient_ = std::make_unique<TKvGradientSettings>([this] { Modified(); });
  backFrame_ = std::make_unique<TKvLineSettings>([this] { Modified(); });
  // There is no graph yet, so a Modified call caused by these settings only sets recalculate_.
  backFrame_->SetVisible(false);
  backFrame_->SetColor(StringToARGB(QStringLiteral("WindowFrame")));
  font_ = new TKvFont([this] { Invalidate(); }, this);
  font_->OnNeedsResize = [this] { ParseCaption(); };
  font_->SetFillColor(0xFF000000);
  captionRec_.Font = font_;
  line_ = std::make_unique<TKvSimpleLineSettings>([this] { LineModified(); });
  line_->SetColor(ForeColor());
  StartMovingKeys.Include(TKvShiftKey::Left);
}

TKvMovable::~TKvMovable() {
  // A graph that is itself being destroyed is not called back.
  if (graph_ && !graph_->GraphDestroying()) graph_->RemoveChild(this);
}

TKvGraph2D* TKvMovable::Graph() const { return graph_; }
TKvAxis* TKvMovable::XAxis() const { return xAxis_; }
TKvAxis* TKvMovable::YAxis() const { return yAxis_; }
TKvCustomSeries* TKvMovable::SnappedSeriesObject() const { return snappedSeries_; }
TKvUndoStack* TKvMovable::UndoStack() const { return undo_; }

void TKvMovable::SetGraph(TKvGraph2D* graph) {
  if (graph == graph_) return;
  if (graph_) {
    graph_->RemoveChild(this);
    RemoveFreeNotification(graph_);
  }
  // Set before InsertChild, so that code reached from there already sees the new graph.
  graph_ = graph;
  if (graph) {
    FreeNotification(graph);
    graph->InsertChild(this);
    RaiseChildren();
  }
  Modified();
}

void TKvMovable::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Cleared at once: the object is half freed from here on.
  if (component == graph_) graph_ = nullptr;
  // One object can fill several roles, such as both axes, so each pointer is tested on its own.
  if (component == xAxis_) xAxis_ = nullptr;
  if (component == yAxis_) yAxis_ = nullptr;
  if (component == snappedSeries_) {
    snappedSeries_ = nullptr;
    snappedIdx_ = -1;
  }
  // Goes through the setter so that line_ lets go of the stack too.
  if (component == undo_) SetUndoStack(nullptr);
}

// ---- bounds and visibility

void TKvMovable::SetBounds(int left, int top, int width, int height) {
  // Within what a screen can hold, so that sums of places and sizes stay within an int.
  constexpr int kLimit = 10000000;
  left = std::clamp(left, -kLimit, kLimit);
  top = std::clamp(top, -kLimit, kLimit);
  width = std::clamp(width, 0, kLimit);
  height = std::clamp(height, 0, kLimit);
  const bool resized = width != width_ || height != height_;
  // A nested call, or one that leaves the corner in place, only stores the bounds: the values
  // stay, and a new size asks for another layout.
  if (setting_ || (left == left_ && top == top_)) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (resized && !setting_) Modified();
    return;
  }
  setting_ = true;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Reads the bounds just stored, so it follows them. An override may choose other bounds in
  // saved_, which is why ApplySavedBounds runs after the values are found.
  SetHotDelta();
  hotPoint_ = TPoint{saved_.left() + hotDelta_.X, saved_.top() + hotDelta_.Y};
  SetRealPoint();
  ApplySavedBounds();
  setting_ = false;
  Moved();
  Invalidate();
}

void TKvMovable::ApplySavedBounds() {
  // The earlier flag is put back, not cleared, because SetBounds calls this while its own guard is
  // still on.
  const bool was = setting_;
  setting_ = true;
  left_ = saved_.left();
  top_ = saved_.top();
  width_ = saved_.width();
  height_ = saved_.height();
  setting_ = was;
}

void TKvMovable::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  UpdatePosition();
  if (graph_) {  // to the front
    graph_->RemoveChild(this);
    graph_->InsertChild(this);
    RaiseChildren();
  }
  Invalidate();
}

void TKvMovable::Invalidate() const {
  if (graph_ && !graph_->GraphDestroying()) graph_->Invalidate();
}

// Layout waits for the next paint, so several changes in a row cost one layout.
void TKvMovable::Modified() {
  recalculate_ = true;
  Invalidate();
}

void TKvMovable::LineModified() { Modified(); }

// ---- position mapping

int TKvMovable::PixelOf(const TKvAxis* axis, double value, int fallback) {
  // Without an axis the value is itself a pixel. A result that is not finite gives the fallback,
  // and callers pass the present pixel to keep the marker where it is.
  const double p = axis ? double(axis->NumberToWorld(value)) : value;
  return std::isfinite(p) ? RoundPixel(p) : fallback;
}

// The hot point is the middle of the bounds: left 100 and width 21 give a delta of 10 and a hot
// point at 110.
void TKvMovable::SetHotDelta() {
  saved_ = QRect(left_, top_, width_, height_);
  hotDelta_ = TPoint{width_ / 2, height_ / 2};
  hotPoint_ = TPoint{left_ + hotDelta_.X, top_ + hotDelta_.Y};
}

// The way back from PixelOf: the hot point's pixels become values, or stay pixels where there is
// no axis.
void TKvMovable::SetRealPoint() {
  const auto value = [](const TKvAxis* axis, int pixel) {
    return axis ? axis->WorldToNumber(float(pixel)) : double(pixel);
  };
  // A line marker keeps the value it does not move along.
  if (MarkerKind() != TKvMarkerKind::Horizontal) x_ = value(xAxis_, hotPoint_.X);
  if (MarkerKind() != TKvMarkerKind::Vertical) y_ = value(yAxis_, hotPoint_.Y);
}

// On a direction with an axis the value decides and the bounds follow; without one the bounds
// decide. A value at pixel 250 with a delta of 10 puts the left edge at 240.
void TKvMovable::UpdatePosition() {
  SetHotDelta();
  hotPoint_.X = xAxis_ ? PixelOf(xAxis_, x_, hotPoint_.X) : saved_.left() + hotDelta_.X;
  hotPoint_.Y = yAxis_ ? PixelOf(yAxis_, y_, hotPoint_.Y) : saved_.top() + hotDelta_.Y;
  saved_.moveTo(hotPoint_.X - hotDelta_.X, hotPoint_.Y - hotDelta_.Y);
  ApplySavedBounds();
  Invalidate();
}

TGPRectF TKvMovable::ClipRect() const {
  TGPRectF r{0, 0, float(kPixelLimit), float(kPixelLimit)};
  if (graph_) {
    r = clipToData_ ? graph_->DrawingArea() : TGPRectF{0, 0, float(graph_->Width()), float(graph_->Height())};
  }
  // Turned into the marker's own coordinates: an area starting at 50 seen from a marker at left
  // 200 starts at -150.
  r.X -= float(left_);
  r.Y -= float(top_);
  return r;
}

// ---- position setters

void TKvMovable::SetX(double value) {
  if (KvSameValue(x_, value)) return;
  // Recorded before the change. Steps that follow a dragged helper are left out, since the press
  // has already recorded the move.
  if (undo_ && !followingHelper_) undo_->PushProperty(this, Text("Marker set X-position"), QStringLiteral("X"));
  x_ = value;
  // With a layout pending, hotDelta_ may belong to an older size.
  if (recalculate_) SetHotDelta();
  hotPoint_.X = PixelOf(xAxis_, value, hotPoint_.X);
  const bool was = setting_;
  setting_ = true;
  left_ = hotPoint_.X - hotDelta_.X;
  setting_ = was;
  if (OnMarkerMoved) OnMarkerMoved(this);
  Modified();
}

void TKvMovable::SetY(double value) {
  if (KvSameValue(y_, value)) return;
  if (undo_ && !followingHelper_) undo_->PushProperty(this, Text("Marker set Y-position"), QStringLiteral("Y"));
  y_ = value;
  if (recalculate_) SetHotDelta();
  hotPoint_.Y = PixelOf(yAxis_, value, hotPoint_.Y);
  // top_ is written directly and not through SetBounds, which would work the value out again from
  // the rounded pixel.
  const bool was = setting_;
  setting_ = true;
  top_ = hotPoint_.Y - hotDelta_.Y;
  setting_ = was;
  if (OnMarkerMoved) OnMarkerMoved(this);
  Modified();
}

void TKvMovable::SetXAxis(TKvAxis* value) {
  if (value == xAxis_) return;
  if (undo_) undo_->PushProperty(this, Text("Marker X-axis"), QStringLiteral("XAxis"));
  // One notification serves both roles, so it stays while the same axis is still the other one.
  if (xAxis_ && xAxis_ != yAxis_) RemoveFreeNotification(xAxis_);
  xAxis_ = value;
  if (value) FreeNotification(value);
  Modified();
  // Taken over after the axis is set, so the assignment that brings the stack is not itself
  // recorded on it.
  if (!undo_ && value && value->UndoStack()) TakeAxisUndoStack(value->UndoStack());
}

void TKvMovable::SetYAxis(TKvAxis* value) {
  if (value == yAxis_) return;
  if (undo_) undo_->PushProperty(this, Text("Marker Y-axis"), QStringLiteral("YAxis"));
  if (yAxis_ && yAxis_ != xAxis_) RemoveFreeNotification(yAxis_);
  yAxis_ = value;
  if (value) FreeNotification(value);
  Modified();
  if (!undo_ && value && value->UndoStack()) TakeAxisUndoStack(value->UndoStack());
}

void TKvMovable::TakeAxisUndoStack(TKvUndoStack* stack) {
  // During a read the stack is only remembered; taking it at once would record the values still
  // being read.
  if (reading_ > 0) offeredUndo_ = stack;
  else SetUndoStack(stack);
}

TKvMovable::TReadScope::~TReadScope() {
  // Read scopes can nest, as a derived reader calls its base's; the outermost one hands the stack
  // over.
  if (--marker_.reading_ > 0) return;
  TKvUndoStack* offered = marker_.offeredUndo_;
  marker_.offeredUndo_ = nullptr;
  if (offered && !marker_.undo_) marker_.SetUndoStack(offered);
}

void TKvMovable::SetUndoStack(TKvUndoStack* stack) {
  // A cross hair's line records nothing of its own: it follows the cross hair, whose records restore it.
  if (follower_) stack = nullptr;
  if (undo_ && undo_ != stack) RemoveFreeNotification(undo_);
  undo_ = stack;
  if (stack) FreeNotification(stack);
  // The line's settings share the stack, and lose it together with the marker.
  line_->SetUndoStack(stack);
}

// ---- snapping

TComponent* TKvMovable::SnappedSeries() const { return snappedSeries_; }

// The series snapped to, told when it is freed (which forgets it and its index).
void TKvMovable::TakeSnappedSeries(TKvCustomSeries* value) {
  if (snappedSeries_ && snappedSeries_ != value) RemoveFreeNotification(snappedSeries_);
  snappedSeries_ = value;
  if (value) FreeNotification(value);
}

void TKvMovable::SetSnappedSeries(TKvCustomSeries* value) {
  if (undo_) undo_->PushProperty(this, Text("Marker snapped series"), QStringLiteral("SnappedSeries"));
  // A given series becomes the only one searched; null goes back to searching all series related
  // to the axis.
  snapToSingle_ = value != nullptr;
  TakeSnappedSeries(value);
  // Picking a function series implies snapping to functions; the flag is set directly, without an
  // undo record of its own.
  if (!snapToFunctions_ && value && value->IsFunctionSeries()) snapToFunctions_ = true;
}

void TKvMovable::SetSnapToFunctions(bool value) {
  if (!KvSetProperty(undo_, this, "SnapToFunctions", snapToFunctions_, value, [] {},
                     Text("Marker snap to functions")))
    return;
  // A function series may no longer be the target, so it is dropped and the search is open to the
  // other series again.
  if (!value && snappedSeries_ && snappedSeries_->IsFunctionSeries()) {
    TakeSnappedSeries(nullptr);
    snapToSingle_ = false;
  }
}

void TKvMovable::SetSnappedIdx(int index) {
  // Every negative index means no point and is stored as -1.
  index = std::max(index, -1);
  if (index == snappedIdx_) return;
  snappedIdx_ = index;
  if (snappedSeries_ && SnapToSeriesValues) snappedSeries_->RangesModified();
}

void TKvMovable::SnapToNearestPoint() {
  snappedIdx_ = -1;
  if (!xAxis_ && !yAxis_) {
    SetRealPoint();
    return;
  }
  // With one axis only the distance along that axis counts, so a line marker finds a point however
  // far it lies across.
  const auto search = [this](TKvCustomSeries& s) {
    if (xAxis_ && yAxis_) return s.NearestPoint(dragPoint_);
    if (xAxis_) return s.NearestX(dragPoint_.X);
    return s.NearestY(dragPoint_.Y);
  };
  TKvNearestPointResult best;
  best.Distance = std::numeric_limits<float>::infinity();
  TKvCustomSeries* bestSeries = nullptr;
  if (snapToSingle_) {
    if (snappedSeries_) {
      best = search(*snappedSeries_);
      if (best.Found) bestSeries = snappedSeries_;
    }
  } else {
    const TKvAxis* axis = xAxis_ ? xAxis_.data() : yAxis_.data();
    for (TComponent* c : axis->RelatedSeries()) {
      auto* s = qobject_cast<TKvCustomSeries*>(c);
      if (!s || (!snapToFunctions_ && s->IsFunctionSeries())) continue;
      // A point found by its pixels on another Y axis has values the marker's Y axis places elsewhere.
      if (xAxis_ && yAxis_ && s->YAxis() != yAxis_) continue;
      const TKvNearestPointResult r = search(*s);
      // The strict comparison keeps the first series found when two are equally near.
      if (r.Found && r.Distance < best.Distance) {
        best = r;
        bestSeries = s;
      }
    }
    // In the open search the snapped series follows the winner and becomes null without one; a
    // single chosen series is kept even when it has no point to offer.
    TakeSnappedSeries(bestSeries);
  }
  // Without a hit the hot point stays where DragPointTo put it, and the marker moves freely.
  if (!bestSeries) return;
  // Only a series with data points has an index to remember.
  snappedIdx_ = bestSeries->IsFunctionSeries() ? -1 : best.Index;
  x_ = best.X;
  y_ = best.Y;
  hotPoint_ = TPoint{RoundPixel(best.ThePoint.X), RoundPixel(best.ThePoint.Y)};
}

// ---- drag protocol

void TKvMovable::StartDrag(TKvShiftState shift, TPoint clientPos) {
  // The shift state must equal StartMovingKeys exactly; one more key held down keeps the drag from
  // starting.
  if (!CanStartDrag() || !(shift == StartMovingKeys)) return;
  // A cross hair's line moves the cross hair: the move is recorded there.
  TKvMovable* moved = follower_ ? follower_.data() : this;
  if (TKvUndoStack* undo = moved->undo_) {
    const QString comment = Text("Marker move");
    // The group makes X and Y one undo step. A line marker records only the direction it moves in.
    undo->StartGroup(comment);
    if (MarkerKind() != TKvMarkerKind::Horizontal) undo->PushProperty(moved, comment, QStringLiteral("X"));
    if (MarkerKind() != TKvMarkerKind::Vertical) undo->PushProperty(moved, comment, QStringLiteral("Y"));
    undo->StopGroup();
  }
  dragging_ = true;
  dragStart_ = clientPos;
  dragPoint_ = dragPointStart_ = hotPoint_;
}

void TKvMovable::DragPointTo(TPoint clientPos) {
  // Measured from the press and not from the last step, so rounding and snapping do not add up:
  // pressed at 300 with the hot point at 290, a mouse at 320 gives 310.
  dragPoint_ = TPoint{dragPointStart_.X + clientPos.X - dragStart_.X, dragPointStart_.Y + clientPos.Y - dragStart_.Y};
  const int w = graph_ ? graph_->Width() : std::numeric_limits<int>::max();
  const int h = graph_ ? graph_->Height() : std::numeric_limits<int>::max();
  // Only the hot point is held inside the graph, at most 399 for a width of 400; the search for
  // points uses the free drag point.
  hotPoint_ = TPoint{std::clamp(dragPoint_.X, 0, std::max(0, w - 1)), std::clamp(dragPoint_.Y, 0, std::max(0, h - 1))};
  if (SnapToSeriesValues) SnapToNearestPoint();
  else SetRealPoint();
}

void TKvMovable::DragTo(TPoint clientPos) {
  if (!dragging_) return;
  DragPointTo(clientPos);
  SetBounds(hotPoint_.X - hotDelta_.X, hotPoint_.Y - hotDelta_.Y, width_, height_);
  Invalidate();
  FireMarkerMoving();
}

void TKvMovable::FireMarkerMoving() {
  // A handler may free this marker or the cross hair, so both are watched and tested after each
  // call out.
  const QPointer<TKvMovable> self(this), follower(follower_);
  if (follower) {
    // The press recorded the move; its steps record nothing.
    follower->followingHelper_ = true;
    follower->HelperMoving(this);
    if (follower) follower->followingHelper_ = false;
  }
  if (self && OnMarkerMoving) OnMarkerMoving(this);
  if (self && follower && follower->OnMarkerMoving) follower->OnMarkerMoving(this);
}

void TKvMovable::EndDrag() {
  dragging_ = false;
  // Also called after a press that moved nothing, because MouseUp ends the drag in any case.
  if (OnMarkerMoved) OnMarkerMoved(this);
}

bool TKvMovable::MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  const QPointer<TKvMovable> self(this);
  // x and y count from the marker's corner; adding the corner gives client coordinates.
  StartDrag(shift, TPoint{left_ + x, top_ + y});
  if (self && OnMouseDown) OnMouseDown(this, button, shift, x, y);
  return true;
}

void TKvMovable::MouseMove(TKvShiftState shift, int x, int y) {
  const QPointer<TKvMovable> self(this);
  // Uses the corner as it is now, since the marker has moved under the mouse since the press.
  if (dragging_) DragTo(TPoint{left_ + x, top_ + y});
  if (self && OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TKvMovable::MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  const QPointer<TKvMovable> self(this);
  EndDrag();
  if (self && OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TKvMovable::ContextPopup(int x, int y, QPoint global) {
  bool handled = false;
  const QPointer<TKvMovable> self(this);
  if (OnContextPopup) OnContextPopup(this, QPoint(x, y), handled);
  // A marker freed by its own handler reports the click as handled and touches no member.
  if (!self) return true;
  if (!handled && PopupMenu) {
    PopupMenu->popup(global);
    handled = true;
  }
  return handled;
}

void TKvMovable::Click() {
  if (OnClick) OnClick(this);
}

void TKvMovable::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// ---- painting

void TKvMovable::PaintMarker(TKvGraphics& g) {
  if (recalculate_ && graph_) {
    const TPoint before{left_, top_};
    // Cleared before the layout, so that a change reported during it stays pending for the next
    // paint.
    recalculate_ = false;
    ParseCaption();
    SetHotDelta();
    ApplySavedBounds();
    // The graph placed the graphics at the old left-top.
    g.TranslateTransform(float(left_ - before.X), float(top_ - before.Y));
  }
  PaintGr(g);
}

void TKvMovable::PaintGr(TKvGraphics& g) {
  const TKvPen pen = line_->GetPen(TGPRectF{0, 0, float(width_), float(height_)});
  // The last pixel lies one short of the size: for a width of 21 the diagonals end at 20 and cross
  // at 10, the hot point.
  const float r = float(width_ - 1), b = float(height_ - 1);
  g.DrawLine(pen, TGPPointF{0, b}, TGPPointF{r, 0});
  g.DrawLine(pen, TGPPointF{0, 0}, TGPPointF{r, b});
}

}  // namespace tyrne
