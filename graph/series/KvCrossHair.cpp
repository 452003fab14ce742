/*
 * Keeps a caption box and two line markers on one shared point, with the same axes, line, clipping
 * and visibility. Control runs both ways: the setters hand a new value on to the markers, and a
 * dragged marker comes back through HelperMoving, which moves the matching coordinate.
 * UpdatePosition ends in SyncHelpers, which copies the whole shared state again. SetHotDelta lays
 * out the box and leaves the hot point, its offset and the caption rectangle in members that
 * dragging and painting then work from.
 */
#include "graph/series/KvCrossHair.h"

#include <algorithm>
#include <cmath>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {

TKvCrossHair::TKvCrossHair(TComponent* owner) : TKvMovable(owner) {
  cursor_ = crSizeAll;
  captionRec_.Alignment = TKvContentAlignment::BottomLeft;
  horizontal_ = new TKvHorizontalMarker(this);
  horizontal_->SetName(QStringLiteral("HorizontalMarker"));
  vertical_ = new TKvVerticalMarker(this);
  // The XML form uses this name, spelled as it stands, as the tag of the helper's element; with
  // another name, elements already stored would no longer be found.
  vertical_->SetName(QStringLiteral("VertikalMarker"));
  horizontal_->follower_ = this;
  vertical_->follower_ = this;
  SetCaptionVisible(true);
}

// A helper was dragged: the cross hair follows along the helper's direction (before the helper's own
// moving event and then the cross hair's, with the helper as sender).
void TKvCrossHair::HelperMoving(TKvMovable* helper) {
  // Each line fixes one coordinate only: the horizontal one gives Y, the vertical one X. The
  // setter hands the same value back to the helper, which already holds it.
  if (helper == horizontal_) SetY(horizontal_->Y());
  else if (helper == vertical_) SetX(vertical_->X());
}

void TKvCrossHair::SyncHelpers() {
  horizontal_->SetYAxis(YAxis());
  vertical_->SetXAxis(XAxis());
  horizontal_->SetY(Y());
  vertical_->SetX(X());
  for (TKvMovable* m : {static_cast<TKvMovable*>(horizontal_), static_cast<TKvMovable*>(vertical_)}) {
    m->Line()->Assign(Line());
    // Clipping and visibility are set only where they differ, since this runs at each position
    // update.
    if (m->ClipToData() != ClipToData()) m->SetClipToData(ClipToData());
    if (m->Visible() != Visible()) m->SetVisible(Visible());
    m->UpdatePosition();
  }
}

void TKvCrossHair::SetCaptionPosition(TKvXHairCaptionPosition value) {
  if (value == position_) return;
  // The undo record is pushed while position_ still holds the old quadrant.
  if (UndoStack())
    UndoStack()->PushProperty(this, QStringLiteral("Cross hair caption in quadrant"), QStringLiteral("CaptionPosition"));
  position_ = value;
  UpdatePosition();
}

void TKvCrossHair::SetCaptionPositionValue(int value) {
  // Values outside 0 .. 3 are ignored and the old quadrant stays: SetHotDelta uses it as an index
  // into a table of four rows.
  if (value < 0 || value > int(TKvXHairCaptionPosition::LeftTop)) return;
  SetCaptionPosition(TKvXHairCaptionPosition(value));
}

// ---- what the helpers follow

void TKvCrossHair::SetGraph(TKvGraph2D* graph) {
  // The helpers first: the cross hair stands above its lines.
  horizontal_->SetGraph(graph);
  vertical_->SetGraph(graph);
  TKvMovable::SetGraph(graph);
  // Only now do all three have the graph, so the shared state is copied last.
  SyncHelpers();
}

// Raises nothing, which leaves the stacking that SetGraph sets up.
void TKvCrossHair::RaiseChildren() {}

void TKvCrossHair::SetVisible(bool value) {
  TKvMovable::SetVisible(value);
  horizontal_->SetVisible(value);
  vertical_->SetVisible(value);
}

void TKvCrossHair::SetX(double value) {
  TKvMovable::SetX(value);
  vertical_->SetX(value);
}

void TKvCrossHair::SetY(double value) {
  TKvMovable::SetY(value);
  horizontal_->SetY(value);
}

void TKvCrossHair::SetClipToData(bool value) {
  horizontal_->SetClipToData(value);
  vertical_->SetClipToData(value);
  TKvMovable::SetClipToData(value);
}

void TKvCrossHair::SetRealPoint() {
  TKvMovable::SetRealPoint();
  vertical_->SetX(X());
  horizontal_->SetY(Y());
}

void TKvCrossHair::UpdatePosition() {
  TKvMovable::UpdatePosition();
  // The helpers are null until the constructor has created them, and an update may arrive before
  // that.
  if (horizontal_ && vertical_) SyncHelpers();
}

// OnMarkerMoving hears of the new point before the cross hair moves.
void TKvCrossHair::DragTo(TPoint clientPos) {
  if (!Dragging()) return;
  DragPointTo(clientPos);
  FireMarkerMoving();
  // The top left corner is the hot point less its offset: a hot point at (200, 150) with an offset
  // of (7, 7) puts the corner at (193, 143). The size stays.
  SetBounds(hotPoint_.X - hotDelta_.X, hotPoint_.Y - hotDelta_.Y, Width(), Height());
  horizontal_->SetY(Y());
  vertical_->SetX(X());
  Invalidate();
}

void TKvCrossHair::Modified() {
  TKvMovable::Modified();
  if (Graph() && horizontal_ && vertical_) {
    horizontal_->Invalidate();
    vertical_->Invalidate();
  }
}

void TKvCrossHair::LineModified() {
  // Without a graph the helpers keep their old line here; SetGraph brings them up to date through
  // SyncHelpers.
  if (Graph() && horizontal_ && vertical_) {
    horizontal_->Line()->Assign(Line());
    vertical_->Line()->Assign(Line());
  }
  TKvMovable::LineModified();
}

// ---- layout and painting

void TKvCrossHair::SetHotDelta() {
  // left, right, up and down below are distances from the crossing to the edges of the control;
  // each starts at half the line width.
  saved_ = QRect(Left(), Top(), Width(), Height());
  const int t = RoundPixel(Line()->Width() / 2);
  int left = t, right = t, up = t, down = t;
  captionRect_ = QRect();
  if (!CaptionShown()) {
    left = right = up = down = t + 6;
  } else {
    const float p = CaptionPadding();
    double w = captionRec_.Width + 2 * p, h = captionRec_.Height + 2 * p;
    if (CaptionVertical()) std::swap(w, h);
    const bool toRight = position_ == TKvXHairCaptionPosition::RightTop || position_ == TKvXHairCaptionPosition::RightBottom;
    const bool below = position_ == TKvXHairCaptionPosition::RightBottom || position_ == TKvXHairCaptionPosition::LeftBottom;
    // The box's corner nearest the crossing, relative to it.
    const int cx = toRight ? CaptionDeltaX() : -CaptionDeltaX(), cy = below ? CaptionDeltaY() : -CaptionDeltaY();
    // Example for RightTop with both deltas 10 and a box of 60 by 20: cx = 10, cy = -10, so the
    // box is at (10, -30). Then right = 70 and up = 30, while left and down keep t.
    const QRect box(toRight ? cx : cx - RoundPixel(w), below ? cy : cy - RoundPixel(h), RoundPixel(w), RoundPixel(h));
    left = std::max(left, -box.left());
    // Left plus width is used because QRect::right() lies one pixel further in.
    right = std::max(right, box.left() + box.width());
    up = std::max(up, -box.top());
    down = std::max(down, box.top() + box.height());
    if (DoDropShadow()) {
      right += 5;
      down += 5;
    }
    // Moves the box from coordinates relative to the crossing to those of the control.
    captionRect_ = box.translated(left, up);
    using A = TKvContentAlignment;
    // The rows follow the order of TKvXHairCaptionPosition and the second column is for vertical
    // captions; a change to the enum must be made here too.
    static const A kAlign[4][2] = {{A::BottomLeft, A::TopLeft}, {A::TopLeft, A::TopRight},
                                   {A::TopRight, A::BottomRight}, {A::BottomRight, A::BottomLeft}};
    captionRec_.Alignment = kAlign[int(position_)][CaptionVertical() ? 1 : 0];
    AnchorCaptionIn(captionRect_);
  }
  hotDelta_ = TPoint{left, up};
  hotPoint_ = TPoint{saved_.left() + left, saved_.top() + up};
  // The extra pixel is the crossing itself, which neither side counts.
  saved_.setSize(QSize(left + right + 1, up + down + 1));
}

void TKvCrossHair::PaintGr(TKvGraphics& g) {
  if (!CaptionShown()) return;
  if (ClipToData() && Graph()) g.IntersectClip(ClipRect());
  DrawCaptionBox(g);
  Font()->SetFillColor(ForeColor());
  DrawRichCaption(captionRec_, g);
  g.ResetClip();
}

}  // namespace tyrne
