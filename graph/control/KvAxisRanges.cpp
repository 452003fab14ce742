// Taking up new data ranges on the polling tick: constant time while nothing changed since the last
// range notice (RangeModified marks the values range empty).
#include <cmath>
#include <limits>

#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisParent.h"

namespace tyrne {

void TKvAxis::GetNewRanges() {
  if (valuesStart_ <= valuesStop_ || relatedSeries_.isEmpty()) return;
  const bool h = Horizontal();
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (TComponent* c : relatedSeries_) {
    const auto* s = dynamic_cast<const IKvAxisSeries*>(c);
    if (!s) continue;
    const int n = s->AxisValueCount(h);
    for (int i = 0; i < n; ++i) {
      double v;
      if (!s->AxisValue(h, i, v) || !std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (!(lo <= hi)) return;  // no data yet
  valuesStart_ = lo;
  valuesStop_ = hi;
  if (zoomStage_ > 0) return;
  const double s = startEnd_ == TKvAxisEnd::AutoRange ? lo : start_;
  const double e = stopEnd_ == TKvAxisEnd::AutoRange ? hi : stop_;
  if (s == start_ && e == stop_) return;
  start_ = initialStart_ = s;
  stop_ = initialStop_ = e;
  Modified();
}

}  // namespace tyrne
