#pragma once
// The value-to-pixel mapping of an axis, taken once from the axis and applied to many values without a
// call per value into the axis.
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

  float Map(double n) const {
    double d;
    if (Kind == TKind::Log) {
      d = n > 0 ? (std::log(n) * kLog10e - Start) / Normalize : -100;
    } else if (Kind == TKind::DateTime) {
      d = SignedDateTimeDiff(Start, n) / Normalize;
    } else {
      d = (n - Start) / Normalize;
    }
    return Pixel(d);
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
};

}  // namespace tyrne
