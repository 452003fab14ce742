#include "graph/series/KvArrowGrip.h"

#include <algorithm>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLabelWithArrowMarker.h"

namespace tyrne {
namespace {

constexpr TKvColor kButtonShadow = 0xFFA0A0A0;
constexpr TKvColor kButtonFace = 0xFFF0F0F0;

int Sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

TKvArrowGrip::TKvArrowGrip(TKvLabelWithArrowMarker* marker) : TComponent(marker), marker_(marker) {
  bounds_ = QRect(0, 0, 8, 8);
}

TKvArrowGrip::~TKvArrowGrip() {
  if (graph_ && !graph_->GraphDestroying()) graph_->RemoveChild(this);
}

TKvLabelWithArrowMarker* TKvArrowGrip::Marker() const { return marker_; }

void TKvArrowGrip::SetGraph(TKvGraph2D* graph) {
  if (graph_ == graph) return;
  if (graph_) {
    graph_->RemoveChild(this);
    RemoveFreeNotification(graph_);
  }
  graph_ = graph;
  if (graph) {
    FreeNotification(graph);
    graph->InsertChild(this);
  }
}

// A graph that is being freed (the marker's owner, say) is no graph to ask anything any more.
void TKvArrowGrip::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == graph_) graph_ = nullptr;
}


void TKvArrowGrip::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Repaint();
}

void TKvArrowGrip::SetBounds(int left, int top, int width, int height) { bounds_ = QRect(left, top, width, height); }

void TKvArrowGrip::Repaint() const {
  if (graph_ && !graph_->GraphDestroying()) graph_->Invalidate();
}

// ---- hovering

void TKvArrowGrip::MouseEnter() { SetVisible(true); }

void TKvArrowGrip::MouseLeave() {
  if (!marker_ || !graph_ || dragging_) return;
  if (marker_->ChildBounds().contains(graph_->LastMousePos())) marker_->ShowGrips();
  else SetVisible(false);
}

// ---- dragging

bool TKvArrowGrip::MouseDown(Qt::MouseButton, TKvShiftState shift, int x, int y) {
  if (!marker_ || dragging_ || !(shift == marker_->StartMovingKeys)) return true;
  TKvLabelWithArrowMarker& m = *marker_;
  if (TKvUndoStack* undo = m.UndoStack()) {
    undo->StartGroup(QStringLiteral("Marker arrow hovered grip moved"));
    // The marker's left and top follow from its point and these; restoring them would move the point.
    for (const char* p : {"ArrowDeltaX", "ArrowDeltaY", "CaptionDeltaX", "CaptionDeltaY", "BentLength"})
      undo->PushProperty(&m, QString(), QLatin1String(p));
    undo->StopGroup();
  }
  dragging_ = true;
  start_ = TPoint{bounds_.left() + x, bounds_.top() + y};
  startArrowX_ = m.ArrowDeltaX();
  startArrowY_ = m.ArrowDeltaY();
  startCaptionX_ = m.CaptionDeltaX();
  startCaptionY_ = m.CaptionDeltaY();
  startBent_ = m.BentLength();
  return true;
}

void TKvArrowGrip::MouseMove(TKvShiftState, int x, int y) {
  if (!dragging_ || !marker_) return;
  DragBy(bounds_.left() + x - start_.X, bounds_.top() + y - start_.Y);
  Repaint();
}

void TKvArrowGrip::MouseUp(Qt::MouseButton, TKvShiftState, int, int) {
  dragging_ = false;
  if (marker_ && marker_->OnArrowEndMoved) marker_->OnArrowEndMoved(marker_);
}

void TKvArrowGrip::DragBy(int mx, int my) {
  TKvLabelWithArrowMarker& m = *marker_;
  m.arrowDeltaX_ = startArrowX_ + mx;
  m.arrowDeltaY_ = startArrowY_ + my;
  m.UpdatePosition();
  if (m.OnArrowEndMoving) m.OnArrowEndMoving(&m);
}

bool TKvArrowGrip::ChildVisible() const {
  // Grips belong to the screen: pictures of the graph leave them out.
  return visible_ && marker_ && marker_->Visible() && !(graph_ && graph_->DoingImage());
}

void TKvArrowGrip::PaintMarker(TKvGraphics& g) {
  // A grey round knob; the corners stay transparent.
  g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  const TGPRectF r{0.5f, 0.5f, float(bounds_.width()) - 1.f, float(bounds_.height()) - 1.f};
  g.FillDrawEllipse(TKvBrush::Solid(0xFFC0C0C0), TKvPen(0xFF404040, 1), r);
}

// ---- bend length

TKvBentLengthGrip::TKvBentLengthGrip(TKvLabelWithArrowMarker* marker) : TKvArrowGrip(marker) {
  bounds_ = QRect(0, 0, 4, 20);
  Cursor = crHSplit;
}

void TKvBentLengthGrip::DragBy(int mx, int my) {
  TKvLabelWithArrowMarker& m = *marker_;
  // Written directly; dragged back past the arrow end it is no bend, 0 (the setter, which the forms and
  // undo go through, would turn a negative length into a bend of that size).
  const int bend = m.CaptionVertical() ? startBent_ + Sign(m.ArrowDeltaY()) * my : startBent_ + Sign(m.ArrowDeltaX()) * mx;
  m.bentLength_ = std::max(0, bend);
  m.UpdatePosition();
}

void TKvBentLengthGrip::PaintMarker(TKvGraphics& g) {
  const float w = float(bounds_.width()), h = float(bounds_.height());
  g.FillDrawRectangle(TKvBrush::Solid(kButtonShadow), TKvPen(kButtonShadow, 1), TGPRectF{0, 0, w - 1, h - 1});
  g.DrawRectangle(TKvPen(kButtonFace, 1), TGPRectF{1, 1, w - 3, h - 3});
}

// ---- caption box

TKvCaptionGrip::TKvCaptionGrip(TKvLabelWithArrowMarker* marker) : TKvArrowGrip(marker) {
  bounds_ = QRect(0, 0, 14, 14);
}

void TKvCaptionGrip::DragBy(int mx, int my) {
  TKvLabelWithArrowMarker& m = *marker_;
  m.SetCaptionDeltasQuiet(startCaptionX_ + mx, startCaptionY_ + my);
  m.UpdatePosition();
}

void TKvCaptionGrip::PaintMarker(TKvGraphics& g) {
  // A resize hatch: three diagonal ridges towards the lower right corner.
  const float s = float(bounds_.width());
  const TKvPen dark(0xFF808080, 1), light(0xFFFFFFFF, 1);
  for (int i = 0; i < 3; ++i) {
    const float d = 3.f + 4.f * float(i);
    g.DrawLine(dark, TGPPointF{d, s - 1}, TGPPointF{s - 1, d});
    g.DrawLine(light, TGPPointF{d + 1, s - 1}, TGPPointF{s - 1, d + 1});
  }
}

}  // namespace tyrne
