/*
 * Writes the zoom settings in two ways: most setters go through Set, which hands the field, its
 * property name and an undo text to KvSetProperty, while Assign copies the fields straight. The
 * start keys of zooming and panning are tied together: they must differ, so their setters compare
 * them before anything is written.
 */
#include "graph/control/KvZoomSettings.h"

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {

// The defaults, Left for zooming and Shift+Left for panning, already differ, so the rule of
// CheckDistinct holds from the start.
TKvZoomSettings::TKvZoomSettings() {
  startZoom_.Include(TKvShiftKey::Left);
  startPanning_.Include(TKvShiftKey::Shift);
  startPanning_.Include(TKvShiftKey::Left);
}

template <class T>
void TKvZoomSettings::Set(const char* property, T& field, T value, const char* comment) {
  KvSetProperty(UndoStack(), this, property, field, value, [] {}, QString::fromLatin1(comment));
}

void TKvZoomSettings::Assign(const TKvPersistent* source) {
  const auto* s = qobject_cast<const TKvZoomSettings*>(source);
  // A null source or one of another class leaves s null. AssignError must not return, since s is
  // read next.
  if (!s) AssignError(source);
  // Copied without Set, so no undo text is passed on, and the two key sets are taken over as a
  // pair without a check.
  auto_ = s->auto_;
  bufferType_ = s->bufferType_;
  optimizeSeries_ = s->optimizeSeries_;
  backOnClick_ = s->backOnClick_;
  backOnFrame_ = s->backOnFrame_;
  resetOnDoubleClick_ = s->resetOnDoubleClick_;
  resetOnFrame_ = s->resetOnFrame_;
  startZoom_ = s->startZoom_;
  startPanning_ = s->startPanning_;
  panningCursor_ = s->panningCursor_;
  hScrollbar_ = s->hScrollbar_;
  vScrollbar_ = s->vScrollbar_;
  smallIncrement_ = s->smallIncrement_;
  largeIncrement_ = s->largeIncrement_;
}

void TKvZoomSettings::SetAuto(bool v) { Set("Auto", auto_, v, "Graph auto zooming"); }
void TKvZoomSettings::SetOptimizeSeries(bool v) {
  Set("OptimizeSeries", optimizeSeries_, v, "Graph zoom optimize for series data");
}
void TKvZoomSettings::SetBackOnClickBeside(bool v) {
  Set("BackOnClickBeside", backOnClick_, v, "Graph zoom back clicking beside data");
}
void TKvZoomSettings::SetBackOnRightBottomLeftTopFrame(bool v) {
  Set("BackOnRightBottomLeftTopFrame", backOnFrame_, v, "Graph zoom back clicking beside data");
}
void TKvZoomSettings::SetResetOnDoubleClickBeside(bool v) {
  Set("ResetOnDoubleClickBeside", resetOnDoubleClick_, v, "Graph zoom reset double clicking beside data");
}
void TKvZoomSettings::SetResetOnRightBottomLeftTopFrame(bool v) {
  Set("ResetOnRightBottomLeftTopFrame", resetOnFrame_, v, "Graph zoom reset dragging bottom/right top/left");
}
namespace {
void CheckDistinct(TKvShiftState value, TKvShiftState other) {
  if (value == other) throw EKvError("Zooming and panning not allowed to start with same parameters");
}
}  // namespace

void TKvZoomSettings::SetStartZoom(TKvShiftState v) {
  // Compared with the current panning keys, even if those are about to change: with the defaults,
  // SetStartZoom(Shift+Left) throws and leaves both fields as they were.
  if (v != startZoom_) CheckDistinct(v, startPanning_);
  Set("StartZoom", startZoom_, v, "Graph zoom start keys");
}
void TKvZoomSettings::SetStartPanning(TKvShiftState v) {
  if (v != startPanning_) CheckDistinct(v, startZoom_);
  Set("StartPanning", startPanning_, v, "Graph panning start keys");
}
void TKvZoomSettings::SetStartKeys(TKvShiftState zoom, TKvShiftState panning) {
  // Checked once as a pair, then written through Set. SetStartZoom would reject an exchange of the
  // defaults, since Shift+Left is still the panning value then.
  CheckDistinct(zoom, panning);
  Set("StartZoom", startZoom_, zoom, "Graph zoom start keys");
  Set("StartPanning", startPanning_, panning, "Graph panning start keys");
}
void TKvZoomSettings::SetHScrollbarVisible(bool v) {
  Set("HScrollbarVisible", hScrollbar_, v, "Graph zoomed show horizontal scrollbar");
}
void TKvZoomSettings::SetVScrollbarVisible(bool v) {
  Set("VScrollbarVisible", vScrollbar_, v, "Graph zoomed show vertical scrollbar");
}
void TKvZoomSettings::SetScrollSmallIncrement(TKvScrollIncrement v) {
  Set("ScrollSmallIncrement", smallIncrement_, v, "Graph scrollbars small increment");
}
void TKvZoomSettings::SetScrollLargeIncrement(TKvScrollIncrement v) {
  Set("ScrollLargeIncrement", largeIncrement_, v, "Graph scrollbars large increment");
}

}  // namespace tyrne
