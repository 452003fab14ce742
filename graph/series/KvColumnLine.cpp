#include "graph/series/KvColumnLine.h"

#include <algorithm>
#include <cmath>

#include "platform/VectorState.h"

namespace tyrne {

namespace {

class TColumnLine {
 public:
  TColumnLine(TKvSeriesPoints& out, const TKvSeriesData& data, const TKvSeriesAxes& axes)
      : out_(out), x_(data.X), y_(data.Y), axes_(axes) {}

  void Run(int first, int last) {
    int i = first, width = 0;
    while (i <= last) {
      const int j = ColumnEnd(i, last, width);
      width = j - i;
      if (j - i < kColumnLineMinRun) EachPoint(i, j);
      else Extremes(i, j);
      i = j;
    }
  }

 private:
  long Column(int i) const { return std::lround(axes_.X.Map(x_[i])); }

  // The first index after i (up to last + 1) in another pixel column. X ascends, so the indices of one
  // column are contiguous: the width of the column before is tried first (even steps in X: two reads),
  // else a doubling search, then bisection.
  int ColumnEnd(int i, int last, int guess) const {
    const long c = Column(i);
    if (guess > 0 && i + guess <= last + 1 && Column(i + guess - 1) == c && (i + guess > last || Column(i + guess) != c))
      return i + guess;
    int inside = i, step = 1;
    while (inside + step <= last && Column(inside + step) == c) {
      inside += step;
      step *= 2;
    }
    int hi = std::min(inside + step, last + 1);  // the first index known outside (or the end)
    while (hi - inside > 1) {
      const int mid = inside + (hi - inside) / 2;
      if (Column(mid) == c) inside = mid;
      else hi = mid;
    }
    return hi;
  }

  void EachPoint(int i, int j) {
    for (int k = i; k < j; ++k) Put(k);
  }

  // The column [i, j): its first point, the first lowest and the first highest value in their order, its
  // last point. A value that is not finite in it makes it a column of single points (with its gaps).
  void Extremes(int i, int j) {
    const double* y = y_;
    double lo0 = y[i], hi0 = y[i], lo1 = lo0, hi1 = hi0, nan = 0;
    int k = i;
    for (; k + 1 < j; k += 2) {
      const double a = y[k], b = y[k + 1];
      nan += (a - a) + (b - b);  // NaN once any value is not finite
      lo0 = a < lo0 ? a : lo0, hi0 = a > hi0 ? a : hi0;
      lo1 = b < lo1 ? b : lo1, hi1 = b > hi1 ? b : hi1;
    }
    for (; k < j; ++k) {
      const double a = y[k];
      nan += a - a;
      lo0 = a < lo0 ? a : lo0, hi0 = a > hi0 ? a : hi0;
    }
    if (nan != 0 || std::isnan(nan)) {
      EachPoint(i, j);
      return;
    }
    const double lo = std::min(lo0, lo1), hi = std::max(hi0, hi1);
    int a = i, b = i;
    while (y[a] != lo) ++a;
    while (y[b] != hi) ++b;
    if (a > b) std::swap(a, b);
    Put(i);
    if (a != i) Put(a);
    if (b != a) Put(b);
    if (j - 1 != b) Put(j - 1);
  }

  void Put(int k) {
    const double y = y_[k];
    if (!std::isfinite(y)) {
      gap_ = out_.PointCount > 0;
      return;
    }
    if (gap_) out_.Breaks.push_back(out_.PointCount);
    gap_ = false;
    out_.Points.push_back(TGPPointF{axes_.X.Map(x_[k]), axes_.Y.Map(y)});
    out_.PointIndex.push_back(k);
    ++out_.PointCount;
  }

  TKvSeriesPoints& out_;
  const double* x_;
  const double* y_;
  const TKvSeriesAxes& axes_;
  bool gap_ = false;
};

}  // namespace

bool ColumnLineApplies(const TKvSeriesData& data, const TKvSeriesAxes& axes, int& first, int& last) {
  first = last = 0;
  if (!data.X || !data.Y || data.HasValuesAt || data.TransformX || data.TransformY || !data.XAscending ||
      data.XOutliers || data.Count <= 100)
    return false;
  // The extremes of a column must map to its extreme pixels, and one column's points must lie together.
  if (axes.X.Kind != TKvAxisMapping::TKind::Linear || axes.Y.Kind != TKvAxisMapping::TKind::Linear) return false;
  if (!GetDrawRange(data, axes.XStart, axes.XStop, first, last)) return false;
  if (!std::isfinite(data.X[first]) || !std::isfinite(data.X[last])) return false;
  const double span = std::fabs(double(axes.X.Map(data.X[last])) - double(axes.X.Map(data.X[first])));
  return double(last - first + 1) >= 2 * (span + 1);
}

bool CalculateColumnLine(TKvSeriesPoints& line, const TKvSeriesData& data, const TKvSeriesAxes& axes) {
  line.Clear();
  int first = 0, last = 0;
  if (!ColumnLineApplies(data, axes, first, last)) return false;
  ClearUpperVectorState();
  TColumnLine(line, data, axes).Run(first, last);
  line.LastPointsCount = data.Count;
  line.RecalculatePoints = false;
  return true;
}

}  // namespace tyrne
