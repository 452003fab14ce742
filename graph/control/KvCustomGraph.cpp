/*
 * Runs a graph component that is no widget itself but drives a separate view widget. The view
 * passes its Qt events to the graph's View methods, which paint or raise signals; event work,
 * painting and the polling tick go through Guarded under a name for the place. Setters store a
 * value together with the undo stack and then ask for a repaint through Invalidate or for more
 * through Modified. The two objects point at each other, so the destructor cuts the view's pointer
 * before it deletes the view.
 */
#include "graph/control/KvCustomGraph.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "base/Logging.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

// Combines keyboard modifiers with the buttons held down. In a release event Qt no longer counts
// the released button among them, so it is missing from the set.
TKvShiftState ShiftOf(const QMouseEvent* e) {
  TKvShiftState s;
  const Qt::KeyboardModifiers m = e->modifiers();
  if (m.testFlag(Qt::ShiftModifier)) s.Include(TKvShiftKey::Shift);
  if (m.testFlag(Qt::ControlModifier)) s.Include(TKvShiftKey::Ctrl);
  if (m.testFlag(Qt::AltModifier)) s.Include(TKvShiftKey::Alt);
  if (e->buttons().testFlag(Qt::LeftButton)) s.Include(TKvShiftKey::Left);
  if (e->buttons().testFlag(Qt::RightButton)) s.Include(TKvShiftKey::Right);
  if (e->buttons().testFlag(Qt::MiddleButton)) s.Include(TKvShiftKey::Middle);
  return s;
}

}  // namespace

// ---- the window

TKvGraphView::TKvGraphView(TKvCustomGraph* graph) : graph_(graph) {
  // Qt keeps clearing the background before a paint, so the graph need not cover each pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Without tracking, Qt sends move events just while a button is down, and OnMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
}

void TKvGraphView::paintEvent(QPaintEvent* event) {
  // graph_ becomes null when the graph is being destroyed, so the handlers test it before use.
  if (graph_) graph_->ViewPaint(event->rect());
}

void TKvGraphView::resizeEvent(QResizeEvent*) {
  if (graph_) graph_->ViewResized();
}

void TKvGraphView::mousePressEvent(QMouseEvent* e) {
  if (!graph_) return;
  const QPoint p = e->position().toPoint();
  graph_->Guarded("mouse down", [&] { graph_->ViewMouseDown(e->button(), ShiftOf(e), p.x(), p.y()); });
}

void TKvGraphView::mouseMoveEvent(QMouseEvent* e) {
  if (!graph_) return;
  const QPoint p = e->position().toPoint();
  graph_->Guarded("mouse move", [&] { graph_->ViewMouseMove(ShiftOf(e), p.x(), p.y()); });
}

void TKvGraphView::mouseReleaseEvent(QMouseEvent* e) {
  if (!graph_) return;
  const QPoint p = e->position().toPoint();
  graph_->Guarded("mouse up", [&] { graph_->ViewMouseUp(e->button(), ShiftOf(e), p.x(), p.y()); });
}

void TKvGraphView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt delivers this event in place of the second press. Without the forwarding, a quick second
  // right click would not reach ViewMouseDown.
  if (!graph_) return;
  // Only the left button double clicks; a second press of another one is a press.
  if (e->button() != Qt::LeftButton) return mousePressEvent(e);
  const QPoint p = e->position().toPoint();
  graph_->Guarded("double click", [&] { graph_->ViewDblClick(p.x(), p.y()); });
}

void TKvGraphView::contextMenuEvent(QContextMenuEvent* e) {
  if (!graph_) return;
  bool served = false;
  graph_->Guarded("context menu", [&] { served = graph_->ViewContextPopup(e->pos().x(), e->pos().y(), e->globalPos()); });
  // Ignoring the event lets Qt offer it to the parent widget. served stays false unless
  // ViewContextPopup reports that it dealt with the request.
  if (!served) e->ignore();
}

void TKvGraphView::leaveEvent(QEvent*) {
  if (graph_) graph_->Guarded("mouse leave", [&] { graph_->ViewLeave(); });
}

// ---- the graph

TKvCustomGraph::TKvCustomGraph(TComponent* owner) : TComponent(owner), backColor_(StringToARGB(QStringLiteral("Control"))) {
  // The view starts without a parent widget and is not shown until SetParent gives it one; until
  // then the graph alone is responsible for deleting it.
  view_ = new TKvGraphView(this);
  view_->resize(600, 400);
  titleFont_ = new TKvFont([this] { Invalidate(); }, this);
  title_.Font = titleFont_;
  title_.TitleAlignment = 1;
  backgroundGradient_ = std::make_unique<TKvGradientSettings>([this] { Invalidate(); });
  // The variables are registered with functions, not values, so a reader gets the current name and
  // caption. The functions capture this, which is why the destructor has to unregister them.
  RegisterStringVariable(QStringLiteral("Name"), QStringLiteral("Internal name of the graph control"), this,
                         [this] { return Name(); });
  RegisterStringVariable(QStringLiteral("Caption"), QStringLiteral("Caption used in title of graph"), this,
                         [this] { return Caption(); });
  pollingTimer_ = new QTimer(this);
  // Twenty ticks a second once the timer runs; it is not started here.
  pollingTimer_->setInterval(50);
  connect(pollingTimer_, &QTimer::timeout, this, [this] { Guarded("polling", [this] { PollingTick(); }); });
}

TKvCustomGraph::~TKvCustomGraph() {
  // Set first, so that Notification ignores the components removed while the graph is being taken
  // apart.
  destroying_ = true;
  pollingTimer_->stop();
  UnregisterStringVariables(this);
  if (view_) {
    // Cleared before the delete, so that events reaching the view during its destruction find no
    // graph.
    view_->graph_ = nullptr;
    delete view_.data();
  }
}

QWidget* TKvCustomGraph::Parent() const { return view_ ? view_->parentWidget() : nullptr; }

// Qt hides a widget and moves it when its parent changes, so the geometry is saved and restored
// and the visibility applied again. With a null parent the view stays hidden instead of opening as
// a window of its own.
void TKvCustomGraph::SetParent(QWidget* parent) {
  if (!view_ || view_->parentWidget() == parent) return;
  const QRect r = view_->geometry();
  view_->setParent(parent);
  view_->setGeometry(r);
  if (parent) view_->setVisible(visible_);
  Modified();
}

// Without a parent widget the value is just remembered; SetParent applies it later.
void TKvCustomGraph::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (view_ && view_->parentWidget()) view_->setVisible(value);
}

int TKvCustomGraph::Left() const { return view_ ? view_->x() : 0; }
int TKvCustomGraph::Top() const { return view_ ? view_->y() : 0; }

int TKvCustomGraph::Width() const { return view_ ? view_->width() : 0; }
int TKvCustomGraph::Height() const { return view_ ? view_->height() : 0; }

// Setting the geometry can call resizeEvent at once. The flag makes ViewResized skip that call, so
// the layout is renewed one time, here, and also for a view that is hidden. A mere move renews
// nothing.
void TKvCustomGraph::SetBounds(int left, int top, int width, int height) {
  if (!view_) return;
  const bool resized = width != view_->width() || height != view_->height();
  inSetBounds_ = true;
  view_->setGeometry(left, top, width, height);
  inSetBounds_ = false;
  if (resized) {
    CheckResize();
    Modified();
  }
}

// Serves size changes that come from outside, such as a layout of the parent widget; those made by
// SetBounds are dealt with there.
void TKvCustomGraph::ViewResized() {
  if (inSetBounds_) return;
  Guarded("resize", [this] {
    CheckResize();
    Modified();
  });
}

// update() schedules a paint and Qt merges several requests into one. The counter rises with each
// request, even without a view.
void TKvCustomGraph::Invalidate() {
  ++invalidates_;
  if (view_) view_->update();
}

// The painter is declared before the graphics object that draws on it, so it is also destroyed
// after it.
void TKvCustomGraph::ViewPaint(const QRect& clip) {
  QPainter painter(view_);
  TKvPainterGraphics g(painter);
  Guarded("paint handler", [&] { Paint(clip, g); });
}

void TKvCustomGraph::Paint(const QRect&, TKvGraphics& g) { PaintBoundary(g); }

// Draws nothing at this level; PaintBoundary calls it as the place for the actual drawing.
void TKvCustomGraph::PaintGr(TKvGraphics&) {}

// An exception leaving a noexcept function ends the program, so the drawing runs inside Guarded.
// Its place name differs from the one in ViewPaint, which tells a failure of the drawing from one
// around it.
void TKvCustomGraph::PaintBoundary(TKvGraphics& g) noexcept {
  Guarded("paint", [&] { PaintGr(g); });
}

// Keeps the last message for each place and drops a repeat, so a paint that fails the same way on
// each repaint fills one log line. A different message is logged again. Errors while logging are
// swallowed, as the function is noexcept.
void TKvCustomGraph::LogFailure(const char* where, const char* message) noexcept {
  try {
    const QString place = QLatin1String(where), text = QString::fromUtf8(message);
    auto it = failures_.find(place);
    if (it != failures_.end() && *it == text) return;
    failures_.insert(place, text);
    CommonLog(QStringLiteral("Graph %1: %2 failed: %3").arg(Name(), QString::fromLatin1(where), QString::fromUtf8(message)));
  } catch (...) {
  }
}

void TKvCustomGraph::EndUpdate() {
  // Calls may be nested: going from 2 to 1 does nothing, going to 0 repaints if recalculate_ is
  // set. A surplus call cannot make the count negative.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && recalculate_) Invalidate();
}

// Tests direct ownership; a component owned by one of the graph's components does not count.
bool TKvCustomGraph::Contains(const TComponent* value) const {
  return value && value->Owner() == this;
}

void TKvCustomGraph::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove || destroying_) return;
  // A removed component must leave the update list and the undo pointer, or both would refer to a
  // deleted object.
  objectsToUpdate_.Remove(component);
  if (component == undo_) SetUndoStack(nullptr);
}

void TKvCustomGraph::ViewMouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  emit OnMouseDown(this, button, x, y, shift);
}
void TKvCustomGraph::ViewMouseMove(TKvShiftState shift, int x, int y) { emit OnMouseMove(this, x, y, shift); }
void TKvCustomGraph::ViewMouseUp(Qt::MouseButton button, TKvShiftState, int x, int y) {
  emit OnMouseUp(this, button, x, y);
  // The click follows the release signal, and does so for all buttons.
  emit OnClick(this);
}
void TKvCustomGraph::ViewDblClick(int, int) { emit OnDblClick(this); }

// ---- published setters

void TKvCustomGraph::SetUndoStack(TKvUndoStack* stack) {
  if (undo_ == stack) return;
  // The stack is not owned. The free notification lets Notification reset undo_ when the stack is
  // deleted, so it has to move along with the pointer.
  if (undo_) RemoveFreeNotification(undo_);
  undo_ = stack;
  if (undo_) FreeNotification(undo_);
}

void TKvCustomGraph::SetBackColor(TKvColor value) {
  KvSetProperty(undo_, this, "BackColor", backColor_, value, [this] { Invalidate(); }, Text("Graph background color"));
}

void TKvCustomGraph::SetSmoothingMode(TKvSmoothingMode value) {
  KvSetProperty(undo_, this, "SmoothingMode", smoothing_, value, [this] { Invalidate(); });
}

void TKvCustomGraph::SetCaption(const QString& value) {
  QString text = value;
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  // Set even when the text stays the same, so it records that a caption was assigned, not that it
  // changed.
  captionSet_ = true;
  // The callback is empty because the work depends on the result: for a changed text the title is
  // parsed first, and then the dependent objects are told, which may read the parsed title.
  if (KvSetProperty(undo_, this, "Caption", title_.Caption, text, [] {}, Text("Caption used in title of graph"))) {
    ParseCaption();
    UpdateCaptions(objectsToUpdate_);
  }
}

void TKvCustomGraph::SetCaptionAlignment(TAlignment value) {
  // The enumeration runs left, right, centre, while the title counts left 0, centre 1, right 2, so
  // a plain cast would swap two of them.
  KvSetProperty(undo_, this, "CaptionAlignment", captionAlignment_, value, [this] {
    title_.TitleAlignment = captionAlignment_ == TAlignment::taLeftJustify ? 0
                            : captionAlignment_ == TAlignment::taCenter     ? 1
                                                                            : 2;
    Modified();
  }, Text("Graph title alignment"));
}

TKvColor TKvCustomGraph::CaptionColor() const { return titleFont_->FillColor(); }

void TKvCustomGraph::SetCaptionColor(TKvColor value) {
  if (value == titleFont_->FillColor()) return;
  // The colour lives in the font and not in a field KvSetProperty could set, so the undo entry is
  // made by hand, before the old colour is overwritten.
  if (undo_) undo_->PushProperty(this, Text("Color of graph title"), QStringLiteral("CaptionColor"));
  titleFont_->SetFillColor(value);
  Invalidate();
}

void TKvCustomGraph::SetCaptionDistanceAfter(float value) {
  KvSetProperty(undo_, this, "CaptionDistanceAfter", captionDistanceAfter_, value, [this] { Modified(); },
                Text("Distance below graph title"));
}

void TKvCustomGraph::SetCaptionDistanceBefore(float value) {
  KvSetProperty(undo_, this, "CaptionDistanceBefore", captionDistanceBefore_, value, [this] { Modified(); },
                Text("Distance above graph title"));
}

void TKvCustomGraph::SetCaptionVisible(bool value) {
  KvSetProperty(undo_, this, "CaptionVisible", captionVisible_, value, [this] { Modified(); },
                Text("Visibility of graph title"));
}

void TKvCustomGraph::SetCaptionFont(const TKvFont& value) {
  // Assigning the font to itself would leave an undo entry that changes nothing.
  if (&value == titleFont_) return;
  titleFont_->PushToUndoStack(undo_, Text("Font of graph title"));
  // The contents are taken over and the object stays, so title_.Font remains valid.
  titleFont_->Assign(value);
}

QString TKvCustomGraph::CaptionAsString() const {
  // Empty LineWidths mark a title that has not been measured yet. It is measured on a copy, since
  // this method is const. If no plain text results, the component name is returned.
  if (title_.LineWidths.empty() && !title_.Caption.isEmpty()) {
    TKvRichCaptionRec rec = title_;
    MeasureRichCaption(rec, nullptr, nullptr);
    if (!rec.PlainText.isEmpty()) return rec.PlainText;
  } else if (!title_.PlainText.isEmpty()) {
    return title_.PlainText;
  }
  return Name();
}

// Measuring needs no window: a graph that is on none lays its title out as well.
void TKvCustomGraph::ParseCaption() {
  MeasureRichCaption(title_, nullptr, this);
  // The title takes part in the layout, so a new text needs more than a repaint.
  Modified();
}

void TKvCustomGraph::UpdateCaption() {
  ParseCaption();
  Invalidate();
}

}  // namespace tyrne
