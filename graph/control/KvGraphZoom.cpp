// Zoom, pan and scroll of TKvGraph2D: the zoom history over the axes of the graph family, the mouse's zoom
// rectangle and pan drag, the clicks beside the data area and the scroll bars.
#include <QRubberBand>
#include <QScrollBar>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvUndoStack.h"
#include "platform/Cursors.h"

namespace tyrne {
namespace {

using TKvZoomBufferType = KvZoomEnums::TKvZoomBufferType;
using TKvScrollIncrement = KvZoomEnums::TKvScrollIncrement;

// A range that may reach an axis: both ends finite.
bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The mouse buttons of a shift state.
TKvShiftState ButtonsOf(TKvShiftState s) {
  TKvShiftState b;
  for (TKvShiftKey k : {TKvShiftKey::Left, TKvShiftKey::Right, TKvShiftKey::Middle})
    if (s.Has(k)) b.Include(k);
  return b;
}

// Before the epoch a date-time's time of day counts backwards: a linear date-time axis is moved in days that
// grow with time, and its ends are taken back from them. Other linear axes move in their values.
bool MovesInDays(const TKvAxis* a) { return a->Scaling() == TKvAxisScaling::DateTime; }
double ToMoveUnits(const TKvAxis* a, double v) { return MovesInDays(a) ? SignedToLinear(v) : v; }
double FromMoveUnits(const TKvAxis* a, double v) { return MovesInDays(a) ? LinearToSigned(v) : v; }
// start .. stop runs upwards on the axis (in time on a date-time one).
bool Ordered(const TKvAxis* a, double start, double stop) { return ToMoveUnits(a, start) <= ToMoveUnits(a, stop); }

// The logarithm of a positive bound; false for a bound a logarithmic axis cannot take.
bool Log10Of(double v, double& out) {
  if (!(v > 0) || !std::isfinite(v)) return false;
  out = std::log10(v);
  return true;
}

}  // namespace

// ---- the family

QList<TKvGraph2D*> TKvGraph2D::FamilyGraphs() const {
  auto* self = const_cast<TKvGraph2D*>(this);
  TKvGraph2D* root = self;
  if (isCoupled_ && primaryX_)
    if (auto* p = dynamic_cast<TKvGraph2D*>(primaryX_->ParentControl())) root = p;
  QList<TKvGraph2D*> graphs{root};
  for (TKvGraph2D* g : root->ChildGraphs())
    if (!graphs.contains(g)) graphs << g;
  if (!graphs.contains(self)) graphs << self;
  return graphs;
}

QList<TKvAxis*> TKvGraph2D::FamilyAxes() const {
  QList<TKvAxis*> axes;
  for (TKvGraph2D* g : FamilyGraphs())
    for (TKvAxis* a : g->Axes())
      if (a && !axes.contains(a)) axes << a;
  return axes;
}

void TKvGraph2D::SyncCoupledZoom() {
  for (TKvAxis* a : FamilyAxes())
    if (!axes_.contains(a)) a->ZoomIn(a->Start(), a->Stop());
}

void TKvGraph2D::RepaintCoupled() {
  const QList<TKvGraph2D*> graphs = FamilyGraphs();
  for (int i = 1; i < graphs.size(); ++i) graphs[i]->Widget()->repaint();
  graphs.first()->Widget()->repaint();
}

// ---- the history

bool TKvGraph2D::CanZoomBack() const {
  if (zoom_->BufferType() == TKvZoomBufferType::AsStack) return ZoomStage() > 0;
  return (primaryX_ && primaryX_->CanZoomBack()) || (primaryY_ && primaryY_->CanZoomBack());
}

bool TKvGraph2D::CanRedoZoom() const {
  if (zoom_->BufferType() == TKvZoomBufferType::AsStack) return ZoomStage() < ZoomBufferSize() - 1;
  return CanZoomBack();
}

int TKvGraph2D::ZoomStage() const { return primaryY_ ? primaryY_->ZoomStage() : 0; }
int TKvGraph2D::ZoomBufferSize() const { return primaryY_ ? primaryY_->ZoomBufferSize() : 0; }

// Every axis of the family goes to the graph's stage, or to the nearest one in its own history: an axis
// added after a zoom, or left out of an optimizing one, has fewer stages, and stepping it on its own would
// wrap it round while the graph stands at stage 0.
void TKvGraph2D::ZoomFamilyToStage(int stage) {
  for (TKvAxis* a : FamilyAxes())
    if (a->CanZoomBack()) a->ZoomToStage(std::clamp(stage, 0, a->ZoomBufferSize() - 1));
  for (TKvGraph2D* g : FamilyGraphs()) g->SeriesModified();
}

void TKvGraph2D::ZoomBack() {
  if (!CanZoomBack()) return;
  const int stage = ZoomStage();
  ZoomFamilyToStage(stage > 0 ? stage - 1 : ZoomBufferSize() - 1);
}

void TKvGraph2D::RedoZoom() {
  if (!CanRedoZoom()) return;
  const int stage = ZoomStage();
  ZoomFamilyToStage(stage + 1 < ZoomBufferSize() ? stage + 1 : 0);
}

void TKvGraph2D::ZoomToStage(int stage) {
  if (!CanZoomBack() || stage < 0 || stage >= ZoomBufferSize()) return;
  ZoomFamilyToStage(stage);
}

// An axis takes up the range of its data only at stage 0, so the family goes there first.
void TKvGraph2D::ZoomReset() {
  if (destroying_) return;
  const QList<TKvAxis*> axes = FamilyAxes();
  for (TKvAxis* a : axes)
    if (a->CanZoomBack()) a->ZoomToStage(0);
  for (TKvAxis* a : axes) a->RangeModified();
  for (TKvGraph2D* g : FamilyGraphs()) g->SeriesModified();
}

void TKvGraph2D::PushZoomSettings(TKvUndoStack* stack, bool horizontal) {
  if (!stack) return;
  stack->PushProperty(zoom_.get(), QString(), QStringLiteral("Auto"));
  stack->PushProperty(zoom_.get(), QString(),
                      horizontal ? QStringLiteral("HScrollbarVisible") : QStringLiteral("VScrollbarVisible"));
}

// The caller has recorded the settings (PushZoomSettings): they change here without records of their own.
void TKvGraph2D::StopAutoZoom(bool horizontal) {
  TKvUndoStack* stack = zoom_->UndoStack();
  zoom_->SetUndoStack(nullptr);
  zoom_->SetAuto(false);
  if (horizontal) zoom_->SetHScrollbarVisible(false);
  else zoom_->SetVScrollbarVisible(false);
  zoom_->SetUndoStack(stack);
}

void TKvGraph2D::ZoomTo(QPoint corner1, QPoint corner2) {
  // The pixels are read at the axes' present scales: a zoom since the last layout is laid out first.
  if (recalculate_ || std::any_of(axes_.begin(), axes_.end(), [](const TKvAxis* a) { return a->NeedsRecalculate(); }))
    Calculate();
  float left = std::min(corner1.x(), corner2.x()), right = std::max(corner1.x(), corner2.x());
  float top = std::min(corner1.y(), corner2.y()), bottom = std::max(corner1.y(), corner2.y());
  const TGPRectF d = drawingArea_;
  if (d.X > left) left = std::floor(d.X);
  if (d.X + d.Width < right) right = std::ceil(d.X + d.Width);
  if (d.Y > top) top = std::floor(d.Y);
  if (d.Y + d.Height < bottom) bottom = std::ceil(d.Y + d.Height);
  const qsizetype n = axes_.size();
  QList<double> newStart(n), newStop(n);
  BeginUpdate();
  if (!zoom_->OptimizeSeries()) {
    for (qsizetype i = 0; i < n; ++i) {
      TKvAxis* a = axes_[i];
      newStart[i] = a->WorldToNumber(a->Horizontal() ? left : bottom);
      newStop[i] = a->WorldToNumber(a->Horizontal() ? right : top);
      if (!Ordered(a, newStart[i], newStop[i])) std::swap(newStart[i], newStop[i]);
    }
  } else {
    newStart.fill(DBL_MAX);
    newStop.fill(-DBL_MAX);
    ForEachSeries([&](const TSeriesEntry& e) {
      IKvGraphSeries* s = e.Series;
      if (!s->SeriesVisible()) return;
      const qsizetype ix = axes_.indexOf(s->XAxis()), iy = axes_.indexOf(s->YAxis());
      if (ix < 0 || iy < 0) return;
      const TKvAxis *ax = axes_[ix], *ay = axes_[iy];
      // Compared and bounded in the units the axes move in (time on a date-time axis).
      double x0 = ToMoveUnits(ax, ax->WorldToNumber(left)), x1 = ToMoveUnits(ax, ax->WorldToNumber(right));
      double y0 = ToMoveUnits(ay, ay->WorldToNumber(bottom)), y1 = ToMoveUnits(ay, ay->WorldToNumber(top));
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      const bool xDays = MovesInDays(ax), yDays = MovesInDays(ay);
      const int count = s->PointCount();
      for (int k = 0; k < count; ++k) {
        double x = s->TransformedX(k), y = s->TransformedY(k);
        if (xDays) x = SignedToLinear(x);
        if (yDays) y = SignedToLinear(y);
        if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;  // NaN falls out here
        newStart[ix] = std::min(newStart[ix], x);
        newStop[ix] = std::max(newStop[ix], x);
        newStart[iy] = std::min(newStart[iy], y);
        newStop[iy] = std::max(newStop[iy], y);
      }
    });
    for (qsizetype i = 0; i < n; ++i) {  // the bounds of no point stay apart
      newStart[i] = FromMoveUnits(axes_[i], newStart[i]);
      newStop[i] = FromMoveUnits(axes_[i], newStop[i]);
    }
  }
  for (qsizetype i = 0; i < n; ++i) {
    // An axis without a point in the rectangle keeps its range, and so does one whose pixels the rectangle
    // spans are beyond the digits of its values: their ends, widened as one value, would show far more.
    TKvAxis* a = axes_[i];
    if (Ordered(a, newStart[i], newStop[i]) && Finite(newStart[i], newStop[i]) &&
        (zoom_->OptimizeSeries() || !a->EqualEnds(newStart[i], newStop[i])))
      a->ZoomIn(newStart[i], newStop[i]);
  }
  SyncCoupledZoom();
  EndUpdate();
  Invalidate();
}

// ---- the mouse

bool TKvGraph2D::InDataArea(int x, int y) const {
  const TGPRectF d = drawingArea_;
  return x >= d.X && x <= d.X + d.Width && y >= d.Y && y <= d.Y + d.Height;
}

// A press beside the child items: starts a zoom drag or a pan when the keys say so.
bool TKvGraph2D::ZoomPress(TKvShiftState shift, int x, int y) {
  if (!zoom_->Auto()) return false;
  dragStart_ = lastDrag_ = QPoint(x, y);
  if (shift == zoom_->StartZoom()) {
    zoomDragging_ = true;
    dragButtons_ = ButtonsOf(shift);
    if (!rubberBand_) rubberBand_ = new QRubberBand(QRubberBand::Rectangle, Widget());
    rubberBand_->setGeometry(QRect(dragStart_, QSize()));
    rubberBand_->show();
    emit OnBeginZoom(this);
    return true;
  }
  if (CanZoomBack() && shift == zoom_->StartPanning()) {
    panDragging_ = true;
    dragButtons_ = ButtonsOf(shift);
    oldCursor_ = Widget()->cursor().shape();
    Widget()->setCursor(CursorShapeOf(zoom_->PanningCursor()));
    initialStarts_.clear();
    initialStops_.clear();
    initialValid_.clear();
    for (TKvAxis* a : axes_) {
      double s = a->Start(), e = a->Stop();
      bool ok = true;
      if (a->HasLogScaling()) {
        ok = Log10Of(s, s) && Log10Of(e, e);
      } else {
        s = ToMoveUnits(a, s);
        e = ToMoveUnits(a, e);
      }
      initialStarts_ << s;
      initialStops_ << e;
      initialValid_ << ok;
    }
    emit OnBeginPanning(this);
    return true;
  }
  return false;
}

void TKvGraph2D::ZoomMove(int x, int y) {
  if (zoomDragging_) {
    lastDrag_ = QPoint(x, y);
    if (rubberBand_) rubberBand_->setGeometry(QRect(dragStart_, lastDrag_).normalized());
    return;
  }
  if (!panDragging_) return;
  lastDrag_ = QPoint(x, y);  // a pan's release is no click beside the data
  const int dx = dragStart_.x() - x, dy = y - dragStart_.y();
  if (dx == 0 && dy == 0) return;
  // Each axis moves by the pixels times its own value per pixel, so that the value grabbed stays under
  // the pointer on every axis: values grow to the right and upwards, the other way on a Twisted axis.
  for (qsizetype i = 0; i < axes_.size() && i < initialStarts_.size(); ++i) {
    TKvAxis* a = axes_[i];
    if (!initialValid_[i]) continue;
    double o = (a->Horizontal() ? dx : dy) * a->NormalizeConst();
    if (a->Twisted()) o = -o;
    double s = initialStarts_[i] + o, e = initialStops_[i] + o;
    if (a->HasLogScaling()) {
      s = std::pow(10.0, s);
      e = std::pow(10.0, e);
      if (!Finite(s, e) || s < a->ScrollStart() || e > a->ScrollStop()) continue;
    } else {
      if (!Finite(s, e) || s < ToMoveUnits(a, a->ScrollStart()) || e > ToMoveUnits(a, a->ScrollStop())) continue;
      s = FromMoveUnits(a, s);
      e = FromMoveUnits(a, e);
    }
    a->SetStartStop(s, e);
  }
  SeriesModified();
  RepaintCoupled();
}

// The release that ends a zoom drag or a pan; false when neither was on.
bool TKvGraph2D::ZoomRelease() {
  dragButtons_ = {};
  if (zoomDragging_) {
    zoomDragging_ = false;
    if (rubberBand_) rubberBand_->hide();
    const QPoint s = dragStart_, e = lastDrag_;
    const TGPRectF d = drawingArea_;
    const bool upLeft = s.x() >= e.x() && s.y() >= e.y();
    if (zoom_->ResetOnRightBottomLeftTopFrame() && upLeft && (d.X >= e.x() || d.Y >= e.y()) && d.X < s.x() &&
        d.Y < s.y()) {
      ZoomReset();
    } else if (std::abs(e.x() - s.x()) < 5 || std::abs(e.y() - s.y()) < 5) {
      Invalidate();
    } else if (zoom_->BackOnRightBottomLeftTopFrame() && upLeft) {
      ZoomBack();
    } else {
      ZoomTo(s, e);
      emit OnEndZoom(this);
    }
    return true;
  }
  if (panDragging_) {
    panDragging_ = false;
    Widget()->setCursor(oldCursor_);
    for (TKvAxis* a : axes_) a->ZoomIn(a->Start(), a->Stop());
    SyncCoupledZoom();
    SeriesModified();
    emit OnEndPanning(this);
    return true;
  }
  return false;
}

// A move without the buttons that hold the drag: its release went elsewhere (to a modal window that came up
// meanwhile). The zoom drag is dropped, the pan ends where it stands, a scroll bar's thumb is let go as by
// its release (the window hears moves only once the bar has lost the mouse); true when one was.
bool TKvGraph2D::DragReleaseLost(TKvShiftState shift) {
  if (!(zoomDragging_ || panDragging_) || (shift.Bits & dragButtons_.Bits) != 0) return false;
  if (dragButtons_.Bits == 0) {
    for (QScrollBar* bar : {hScroll_, vScroll_})
      if (bar->isSliderDown()) bar->setSliderDown(false);  // its release ends the scroll action
    panDragging_ = false;
    return true;
  }
  if (zoomDragging_) {
    zoomDragging_ = false;
    dragButtons_ = {};
    if (rubberBand_) rubberBand_->hide();
    Invalidate();
    return true;
  }
  return ZoomRelease();
}

void TKvGraph2D::ZoomClick(int x, int y) {
  if (zoom_->BackOnClickBeside() && CanZoomBack() && std::abs(dragStart_.x() - lastDrag_.x()) < 4 &&
      std::abs(dragStart_.y() - lastDrag_.y()) < 4 && !InDataArea(x, y))
    ZoomBack();
}

// ---- the scroll bars

void TKvGraph2D::ScrollBarScroll(bool vertical, TKvScrollCode code, int position) {
  panDragging_ = code == TKvScrollCode::Track;
  TKvAxis* a = vertical ? primaryY_ : primaryX_;
  if (!a) return;
  const bool log = a->HasLogScaling();
  double s = vertical ? -1 : 1;
  if (a->Twisted()) s = -s;
  double lo = a->ScrollStart(), hi = a->ScrollStop(), start = a->Start(), stop = a->Stop();
  if (log && !(Log10Of(lo, lo) && Log10Of(hi, hi) && Log10Of(start, start) && Log10Of(stop, stop))) {
    panDragging_ = false;
    return;  // a logarithmic axis with a bound it cannot take scrolls nowhere
  }
  if (!log)
    for (double* v : {&lo, &hi, &start, &stop}) *v = ToMoveUnits(a, *v);
  // In decades on a logarithmic axis, as its tick increments and its value per pixel are.
  auto increment = [a, &start, &stop](TKvScrollIncrement kind) {
    switch (kind) {
      case TKvScrollIncrement::Page: return stop - start;
      case TKvScrollIncrement::MajorTick: return a->MajorIncrement();
      case TKvScrollIncrement::MinorTick: return a->MinorIncrement();
      case TKvScrollIncrement::Pixel: return a->NormalizeConst();
    }
    return 0.0;
  };
  double e = 0;
  switch (code) {
    case TKvScrollCode::LineUp: e = -s * increment(zoom_->ScrollSmallIncrement()); break;
    case TKvScrollCode::LineDown: e = s * increment(zoom_->ScrollSmallIncrement()); break;
    case TKvScrollCode::PageUp: e = -s * increment(zoom_->ScrollLargeIncrement()); break;
    case TKvScrollCode::PageDown: e = s * increment(zoom_->ScrollLargeIncrement()); break;
    case TKvScrollCode::Track:
      e = s > 0 ? lo + (hi - lo) * position / 10000.0 - start : lo + (hi - lo) * (10000 - position) / 10000.0 - stop;
      break;
    default: break;
  }
  double f = hi != lo ? e / (hi - lo) : 0;
  if (a->Twisted()) f = -f;
  if (!std::isfinite(f)) f = 0;
  const bool record = code != TKvScrollCode::LineUp && code != TKvScrollCode::LineDown && code != TKvScrollCode::Track;
  for (TKvAxis* axis : axes_) {
    if (axis->Horizontal() == a->Horizontal()) ScrollAxis(axis, f, record);
    else if (record) axis->ZoomIn(axis->Start(), axis->Stop());
    SeriesModified();
  }
  if (record) SyncCoupledZoom();
  RepaintCoupled();
}

void TKvGraph2D::ScrollAxis(TKvAxis* axis, double f, bool record) {
  const TKvAxisEndRounding r = axis->EndRounding();
  const bool round = !panDragging_ && (r == TKvAxisEndRounding::RndToMajorZoomToMinor ||
                                       r == TKvAxisEndRounding::RndToMajor || r == TKvAxisEndRounding::RndToMinor);
  const bool major = r == TKvAxisEndRounding::RndToMajor;
  const double lo = axis->ScrollStart(), hi = axis->ScrollStop();
  double b = 0, a = 0;
  if (!axis->HasLogScaling()) {
    auto roundUp = [&](double v) { return ToMoveUnits(axis, axis->RoundEnd(FromMoveUnits(axis, v), true, major)); };
    const double from = ToMoveUnits(axis, lo), to = ToMoveUnits(axis, hi), start = ToMoveUnits(axis, axis->Start());
    double c = to - from;
    if (axis->Twisted()) c = -c;
    const double d = c * f, width = ToMoveUnits(axis, axis->Stop()) - start;
    b = round ? roundUp(start + d * (d > 0 ? 0.9999 : 1.0001)) : start + d;
    if (b < from) b = from;
    a = b + width;
    if (a > to) {
      a = to;
      b = a - width;
      if (round) b = roundUp(b);
    }
    b = FromMoveUnits(axis, b);
    a = FromMoveUnits(axis, a);
  } else {
    double llo = 0, lhi = 0, ls = 0, le = 0;
    if (!(Log10Of(lo, llo) && Log10Of(hi, lhi) && Log10Of(axis->Start(), ls) && Log10Of(axis->Stop(), le))) return;
    double c = lhi - llo;
    if (axis->Twisted()) c = -c;
    double d = c * f;
    if (round) d *= d > 0 ? 0.9999 : 1.0001;
    b = std::pow(10.0, ls + d);
    if (b < lo) b = lo;
    const double g = le - ls;
    a = std::pow(10.0, std::log10(b) + g);
    if (a > hi) {
      a = hi;
      b = std::pow(10.0, std::log10(a) - g);
    }
  }
  if (!Finite(b, a)) return;
  if (record) axis->ZoomIn(b, a);
  else axis->SetStartStop(b, a);
}

}  // namespace tyrne
