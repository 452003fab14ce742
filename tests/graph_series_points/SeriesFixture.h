#pragma once
// Series data held in plain vectors, and axes that map a value range linearly onto a pixel box.
#include <vector>

#include "graph/series/KvSeriesPoints.h"

namespace tyrne::test {

struct TSeriesFixture {
  std::vector<double> X, Y;
  std::vector<bool> Hidden = {};  // indices without values (hidden outliers)
  bool Ascending = false;

  TKvSeriesData Data() const {
    TKvSeriesData d;
    d.X = X.data();
    d.Y = Y.data();
    d.Count = int(std::min(X.size(), Y.size()));
    d.XAscending = Ascending;
    if (!Hidden.empty()) d.HasValuesAt = [this](int i) { return !(size_t(i) < Hidden.size() && Hidden[size_t(i)]); };
    return d;
  }
};

// X from x0..x1 over [left, left + width], Y from y0..y1 upwards over [top, top + height].
inline TKvSeriesAxes LinearAxes(double x0, double x1, double y0, double y1, double left = 0, double top = 0,
                                double width = 1000, double height = 500) {
  TKvSeriesAxes a;
  a.X.Origin = left;
  a.X.Length = width;
  a.X.Start = x0;
  a.X.Normalize = (x1 - x0) / width;
  a.Y.Origin = top;
  a.Y.Length = height;
  a.Y.Reversed = true;
  a.Y.Start = y0;
  a.Y.Normalize = (y1 - y0) / height;
  a.XStart = x0;
  a.XStop = x1;
  a.YStart = y0;
  return a;
}

}  // namespace tyrne::test
