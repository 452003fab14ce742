#pragma once
// The value-to-pixel mapping of an axis, taken once from the axis and applied to many values without a
// call per value into the axis.
#include <algorithm>
#include <cmath>

#include "graph/foundations/KvDateTime.h"

namespace tyrne {

struct TKvAxisMapping {
  enum class TKind { Linear, Log, DateTime };
  TKind Kind = TKind::Linear;
  double Origin = 0;     // AxLeft or AxTop
  double Length = 400;   // AxLength
  bool Reversed = false;
  double Start = 0;      // Start, or LogStart for Log
  double Normalize = 1;  // data units (or decades) per pixel

  static constexpr double kLimit = 100000;
  static constexpr double kLog10e = 0.43429448190325182765;  // log10(x) = ln(x) * log10(e), faster than log10

  float Map(double n) const { return Pixel(Distance(n)); }
  // The distance of a value from Start in pixels, before it is held within the limit.
  double Distance(double n) const {
    if (Kind == TKind::Log) return n > 0 ? (std::log(n) * kLog10e - Start) / Normalize : -100;
    if (Kind == TKind::DateTime) return SignedDateTimeDiff(Start, n) / Normalize;
    return (n - Start) / Normalize;
  }
  // The pixel of a distance from Start in pixels, held within the limit.
  float Pixel(double d) const {
    double p;
    if (d > -kLimit && d < kLimit) {
      p = Reversed ? Length - d : d;
    } else {
      const bool up = !(d < 0);  // NaN counts as beyond the stop end
      p = up != Reversed ? kLimit : -kLimit;
    }
    return float(p + Origin);
  }
  // Narrows [t0, t1] to the part of the line from a (t = 0) to b (t = 1) that lies within half the pixel
  // limit of Start, where the mapping holds no pixel; false when no part does. A line cut there keeps its
  // direction, one whose ends are held at the limit would not. Other than linear mappings keep [t0, t1].
  bool HeldStretch(double a, double b, double& t0, double& t1) const {
    if (Kind != TKind::Linear) return true;
    return HeldStretchOfDistances((a - Start) / Normalize, (b - Start) / Normalize, t0, t1);
  }
  // The same for the line between two distances from Start (Distance), straight in pixels on every kind of
  // mapping.
  static bool HeldStretchOfDistances(double da, double db, double& t0, double& t1) {
    if (!std::isfinite(da) || !std::isfinite(db)) return true;
    const double reach = kLimit / 2, step = db - da;
    if (step == 0) return std::fabs(da) <= reach;
    const double ta = (-reach - da) / step, tb = (reach - da) / step;
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
    return t0 <= t1;
  }
};

}  // namespace tyrne
