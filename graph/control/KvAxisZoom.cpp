// Zoom history and range updates of TKvAxis: the two history vectors and the stage shown, the data range
// of the related series taken up at the graph's polling tick by the end modes, the moving window.
#include <cfloat>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisParent.h"
#include "graph/foundations/KvDoubleVector.h"

namespace tyrne {

void IKvAxisSeries::DataRange(bool horizontal, double& start, double& stop) const {
  start = DBL_MAX;
  stop = -DBL_MAX;
  const int n = AxisValueCount(horizontal);
  for (int i = 0; i < n; ++i) {
    double v = 0;
    if (!AxisValue(horizontal, i, v) || !std::isfinite(v)) continue;
    start = std::min(start, v);
    stop = std::max(stop, v);
  }
}

bool TKvAxis::CanZoomBack() const { return zoomStarts_->Count() > 0; }
int TKvAxis::ZoomBufferSize() const { return zoomStarts_->Count(); }
double TKvAxis::ScrollStart() const { return CanZoomBack() ? zoomStarts_->Value(0) : start_; }
double TKvAxis::ScrollStop() const { return CanZoomBack() ? zoomStops_->Value(0) : stop_; }

void TKvAxis::ZoomClearBuffer() {
  zoomStarts_->Clear();
  zoomStops_->Clear();
  zoomStage_ = 0;
}

void TKvAxis::ZoomIn(double newStart, double newStop) {
  if (!CanZoomBack()) {
    zoomStarts_->Add(start_);
    zoomStops_->Add(stop_);
    zoomStage_ = 0;
  }
  start_ = lastStart_ = newStart;
  stop_ = lastStop_ = newStop;
  ++zoomStage_;
  // The stages ahead of the current one are dropped.
  while (zoomStage_ < zoomStarts_->Count()) {
    zoomStarts_->Delete(zoomStage_);
    zoomStops_->Delete(zoomStage_);
  }
  zoomStarts_->Add(newStart);
  zoomStops_->Add(newStop);
  Modified();
}

void TKvAxis::ShowZoomEntry(int stage) {
  zoomStage_ = stage;
  start_ = lastStart_ = zoomStarts_->Value(stage);
  stop_ = lastStop_ = zoomStops_->Value(stage);
  Modified();
}

void TKvAxis::ZoomBack() {
  const int n = ZoomBufferSize();
  if (n == 0) return;
  ShowZoomEntry(zoomStage_ - 1 < 0 ? n - 1 : zoomStage_ - 1);
}

void TKvAxis::RedoZoom() {
  const int n = ZoomBufferSize();
  if (n == 0) return;
  ShowZoomEntry(zoomStage_ + 1 >= n ? 0 : zoomStage_ + 1);
}

void TKvAxis::ZoomToStage(int stage) {
  if (stage < 0 || stage >= ZoomBufferSize()) return;
  ShowZoomEntry(stage);
}

void TKvAxis::RangeModified() {
  if (destroying_ || zoomStage_ != 0) return;
  if (parent_ && parent_->IsGraph() && parent_->Loading()) return;
  if (relatedSeries_.isEmpty()) {
    Modified();
    return;
  }
  valuesStart_ = DBL_MAX;
  valuesStop_ = -DBL_MAX;
  ZoomClearBuffer();
  redoRange_ = true;
  // A function series that clips its Y values to an empty Y range of its own starts its statistics again.
  for (TComponent* c : relatedSeries_) {
    auto* s = dynamic_cast<IKvAxisSeries*>(c);
    if (!s || !s->SeriesVisible() || !s->IsFunctionSeries()) continue;
    if (!s->ClipsYValues() || s->HasYRange()) break;
    if (!s->AnyOtherSeries()) {
      s->ResetStatistics();
      break;
    }
  }
}

// The stop of the moving window: from InitialStart + width on, the first whole number of increments at or
// beyond the newest data, found by one division so that any window length takes constant time.
double TKvAxis::MovingSlitStop() const {
  const double z0 = initialStart_ + movingSlitWidth_;
  const double gap = valuesStop_ - z0;
  if (!(gap > 0) || !std::isfinite(gap)) return z0;
  double k = std::ceil(gap / movingSlitIncrement_);
  if (z0 + k * movingSlitIncrement_ < valuesStop_) k += 1;
  else if (k > 1 && z0 + (k - 1) * movingSlitIncrement_ >= valuesStop_) k -= 1;
  return z0 + k * movingSlitIncrement_;
}

void TKvAxis::GetNewRanges() {
  if (!redoRange_) return;
  const bool h = Horizontal();
  double a = DBL_MAX, b = -DBL_MAX;
  WalkRelatedSeries([&](TComponent* c) {
    const auto* s = dynamic_cast<const IKvAxisSeries*>(c);
    if (!s || !s->SeriesVisible()) return true;
    double lo = 0, hi = 0;
    s->DataRange(h, lo, hi);
    if (hi < lo) return true;
    if (std::isfinite(lo)) a = std::min(a, lo);
    if (std::isfinite(hi)) b = std::max(b, hi);
    return true;
  });
  if (a > b || a != valuesStart_ || b != valuesStop_) {
    if (a > b) {
      a = initialStart_;
      b = initialStop_;
    }
    valuesStart_ = a;
    valuesStop_ = b;
    double start = start_, stop = stop_;
    if (stopEnd_ != TKvAxisEnd::MovingSlit) {
      if (startEnd_ == TKvAxisEnd::AutoRange) start = valuesStart_;
      else if (startEnd_ == TKvAxisEnd::FirstSet) start = std::min(start_, valuesStart_);
      if (stopEnd_ == TKvAxisEnd::AutoRange) stop = valuesStop_;
      else if (stopEnd_ == TKvAxisEnd::FirstSet) stop = std::max(stop_, valuesStop_);
    } else {
      if (!(movingSlitWidth_ > 0)) movingSlitWidth_ = initialStop_ - initialStart_;
      if (!(movingSlitWidth_ > 0) || !std::isfinite(movingSlitWidth_)) movingSlitWidth_ = 1;
      if (movingSlitIncrement_ > movingSlitWidth_ || !(movingSlitIncrement_ > 0))
        movingSlitIncrement_ = movingSlitWidth_ / 3;
      stop = MovingSlitStop();
      start = valuesStart_ < stop - movingSlitWidth_ ? stop - movingSlitWidth_ : initialStart_;
    }
    RoundEnds(start, stop);
    SetStartStop(start, stop);
  }
  redoRange_ = false;
}

void TKvAxis::CheckResize() {
  if (parent_ && parent_->LayoutInProgress()) return;
  if (startEnd_ == TKvAxisEnd::AutoRange) start_ = lastStart_;
  if (stopEnd_ == TKvAxisEnd::AutoRange) stop_ = lastStop_;
  Modified();
}

}  // namespace tyrne
