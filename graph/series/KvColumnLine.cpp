#include "graph/series/KvColumnLine.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/VectorState.h"

namespace tyrne {

namespace {

// The lowest and highest of n values (n >= 2); false when one of them is not finite. Eight values a step
// in four pairs of lanes: the column scan reads every value of the line once.
bool Range(const double* y, int n, double& lo, double& hi) {
  double sum = 0;
  int k = 0;
  lo = hi = y[0];
#if defined(__SSE2__)
  __m128d lo0 = _mm_set1_pd(y[0]), hi0 = lo0, lo1 = lo0, hi1 = lo0, lo2 = lo0, hi2 = lo0, lo3 = lo0, hi3 = lo0;
  __m128d bad = _mm_setzero_pd();  // NaN in a lane once a value there was not finite (v - v)
  for (; k + 8 <= n; k += 8) {
    const __m128d a = _mm_loadu_pd(y + k), b = _mm_loadu_pd(y + k + 2), c = _mm_loadu_pd(y + k + 4),
                  d = _mm_loadu_pd(y + k + 6);
    bad = _mm_add_pd(bad, _mm_add_pd(_mm_add_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)),
                                     _mm_add_pd(_mm_sub_pd(c, c), _mm_sub_pd(d, d))));
    lo0 = _mm_min_pd(lo0, a), hi0 = _mm_max_pd(hi0, a);
    lo1 = _mm_min_pd(lo1, b), hi1 = _mm_max_pd(hi1, b);
    lo2 = _mm_min_pd(lo2, c), hi2 = _mm_max_pd(hi2, c);
    lo3 = _mm_min_pd(lo3, d), hi3 = _mm_max_pd(hi3, d);
  }
  const __m128d l = _mm_min_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo2, lo3));
  const __m128d h = _mm_max_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi2, hi3));
  sum = _mm_cvtsd_f64(bad) + _mm_cvtsd_f64(_mm_unpackhi_pd(bad, bad));
  lo = std::min(_mm_cvtsd_f64(l), _mm_cvtsd_f64(_mm_unpackhi_pd(l, l)));
  hi = std::max(_mm_cvtsd_f64(h), _mm_cvtsd_f64(_mm_unpackhi_pd(h, h)));
#endif
  for (; k < n; ++k) {
    const double v = y[k];
    sum += v - v;
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  return sum == 0;  // NaN compares unequal
}

// The first k < n with y[k] == v, which the caller knows to exist.
int FindFirst(const double* y, int n, double v) {
  int k = 0;
#if defined(__SSE2__)
  const __m128d want = _mm_set1_pd(v);
  for (; k + 4 <= n; k += 4) {
    const int hits = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(y + k), want)) |
                     _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(y + k + 2), want)) << 2;
    if (hits) return k + __builtin_ctz(unsigned(hits));
  }
#endif
  while (y[k] != v) ++k;
  return k;
}

class TColumnLine {
 public:
  TColumnLine(TKvSeriesPoints& out, const TKvSeriesData& data, const TKvSeriesAxes& axes)
      : out_(out), x_(data.X), y_(data.Y), axes_(axes) {}

  void Run(int first, int last) {
    int i = first, width = 0;
    while (i <= last) {
      const int j = ColumnEnd(i, last, width);
      width = j - i;
      // The next column's end is looked for about a width on: its X values come in while this column's
      // Y values are read.
      if (j + width <= last) __builtin_prefetch(x_ + j + width);
      if (j - i < kColumnLineMinRun) EachPoint(i, j);
      else Extremes(i, j);
      i = j;
    }
  }

 private:
  long Column(int i) const { return KvPixelColumn(axes_.X.Map(x_[i])); }

  // The first index after i (up to last + 1) in another pixel column. X ascends, so the indices of one
  // column are contiguous: the width of the column before is tried first, and one more or one less (even
  // steps in X that do not divide a pixel: two or three reads), else a doubling search, then bisection.
  int ColumnEnd(int i, int last, int guess) const {
    const long c = Column(i);
    if (guess > 1 && i + guess <= last + 1) {
      const int e = i + guess;
      if (Column(e - 1) == c) {
        if (e > last || Column(e) != c) return e;
        if (e + 1 > last || Column(e + 1) != c) return e + 1;
      } else if (Column(e - 2) == c) {
        return e - 1;
      }
    }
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
    double lo = 0, hi = 0;
    if (!Range(y_ + i, j - i, lo, hi)) {
      EachPoint(i, j);
      return;
    }
    int a = i + FindFirst(y_ + i, j - i, lo), b = i + FindFirst(y_ + i, j - i, hi);
    if (a > b) std::swap(a, b);
    // The extremes stand at the column's centre: the span then covers its pixel column whole, as the
    // many crossings of the full line do.
    const float centre = float(Column(i));
    Put(i);
    if (a != i) Put(a, centre);
    if (b != a) Put(b, centre);
    if (j - 1 != b) Put(j - 1);
  }

  void Put(int k, float x = NAN) {
    const double y = y_[k];
    if (!std::isfinite(y)) {
      gap_ = out_.PointCount > 0;
      return;
    }
    if (gap_) out_.Breaks.push_back(out_.PointCount);
    gap_ = false;
    out_.Points.push_back(TGPPointF{std::isnan(x) ? axes_.X.Map(x_[k]) : x, axes_.Y.Map(y)});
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

long KvPixelColumn(float pixel) {
  if (!(std::fabs(pixel) < 1e9f)) return std::lround(pixel);
  const float whole = float(long(pixel));  // towards zero; the fraction below is exact
  const float fraction = pixel - whole;
  return long(whole) + (fraction >= 0.5f) - (fraction <= -0.5f);
}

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
