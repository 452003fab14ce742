#include "graph/series/KvSeriesPoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graph/control/KvAxis.h"
#include "platform/VectorState.h"

namespace tyrne {

TKvSeriesAxes TKvSeriesAxes::From(const TKvAxis& xAxis, const TKvAxis& yAxis) {
  TKvSeriesAxes a;
  a.X = xAxis.Mapping();
  a.Y = yAxis.Mapping();
  a.XStart = xAxis.Start();
  a.XStop = xAxis.Stop();
  a.YStart = yAxis.Start();
  return a;
}

void TKvSeriesPoints::Clear() {
  Points.clear();
  PointIndex.clear();
  Breaks.clear();
  PointCount = 0;
  AreaPointCount = 0;
  Band = false;
  XAscending = false;
}

bool TKvSeriesPoints::JoinsNext(int k) const {
  if (k < 0 || k + 1 >= PointCount) return false;
  return !std::binary_search(Breaks.begin(), Breaks.end(), k + 1);
}

// ---- draw range

namespace {

// Bisection over the indices [lo, hi) for the first one where `pred` turns false (hi when it never does).
template <class Pred>
int FirstFalse(int lo, int hi, Pred pred) {
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (pred(mid)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

bool GetDrawRange(const TKvSeriesData& data, double xStart, double xStop, int& first, int& last, int from) {
  first = 0;
  last = 0;
  if (data.Count <= 0) return false;
  first = std::clamp(from, 0, data.Count - 1);
  last = data.Count - 1;
  if (data.XAscending && last - first > 20) {
    if (!data.TransformX && !data.XOutliers) {
      // Every value ascends, so each scan's condition holds on a prefix (or a suffix) of its range.
      const int last0 = last;
      first = FirstFalse(first + 1, last0, [&](int k) { return xStart > data.RawX(k); }) - 1;
      last = FirstFalse(first + 1, last0, [&](int k) { return !(data.RawX(k) > xStop); });
    } else {
      while (first + 1 < last && xStart > data.TX(first + 1)) ++first;
      while (last - 1 > first && data.TX(last - 1) > xStop) --last;
    }
  }
  if (first > last) first = last;
  while (first <= last && !data.Has(first)) ++first;
  while (last >= first && !data.Has(last)) --last;
  if (first > last) {
    first = last = 0;
    return false;
  }
  return true;
}

TGPPointF DataToWorld(const TKvSeriesData& data, const TKvSeriesAxes& axes, int idx) {
  return TGPPointF{axes.X.Map(data.TX(idx)), axes.Y.Map(data.TY(idx))};
}

float AreaBaseline(const TKvSeriesAxes& axes) {
  return axes.Y.Map(axes.YStart > 0 ? axes.YStart : 0.0) - 0.5f;
}

// ---- conversion

namespace {

// Two linear axes: both divisions of a point in one packed division (each lane rounds as the scalar
// one does), then the mapping's pixel step.
class TLinearPointMap {
 public:
  explicit TLinearPointMap(const TKvSeriesAxes& a) : x_(a.X), y_(a.Y) {
    start_ = TV2{a.X.Start, a.Y.Start};
    normalize_ = TV2{a.X.Normalize, a.Y.Normalize};
  }
  TGPPointF operator()(double x, double y) const {
    const TV2 d = (TV2{x, y} - start_) / normalize_;
    return TGPPointF{x_.Pixel(d[0]), y_.Pixel(d[1])};
  }

 private:
  typedef double TV2 __attribute__((vector_size(16)));
  TKvAxisMapping x_, y_;
  TV2 start_, normalize_;
};

// Each index of the draw range: no values, a gap (a value that is not finite), or a point.
enum TKind : std::uint8_t { kNoValues, kGap, kPoint };

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TYRNE_WIDE_POINT_MAP 1
typedef double TV4 __attribute__((vector_size(32)));
typedef float TF4 __attribute__((vector_size(16)));
typedef long long TM4 __attribute__((vector_size(32)));

struct TWideAxis {
  TV4 Start, Normalize, Length, Origin;
  bool Reversed;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // internal functions, inlined
__attribute__((target("avx2"))) inline TV4 Splat(double v) { return TV4{v, v, v, v}; }

__attribute__((target("avx2"))) inline TWideAxis WideAxis(const TKvAxisMapping& m) {
  return TWideAxis{Splat(m.Start), Splat(m.Normalize), Splat(m.Length), Splat(m.Origin), m.Reversed};
}

__attribute__((target("avx2"))) inline TF4 WidePixel(TV4 v, const TWideAxis& a) {
  const TV4 limit = Splat(TKvAxisMapping::kLimit), negLimit = Splat(-TKvAxisMapping::kLimit);
  const TV4 d = (v - a.Start) / a.Normalize;
  const TM4 inside = (d > negLimit) & (d < limit);
  const TM4 up = ~(d < Splat(0));  // NaN counts as beyond the stop end
  const TV4 p = a.Reversed ? a.Length - d : d;
  const TV4 beyond = a.Reversed ? (up ? negLimit : limit) : (up ? limit : negLimit);
  return __builtin_convertvector((inside ? p : beyond) + a.Origin, TF4);
}

// The same steps as TLinearPointMap four points at a time, on processors with AVX2: the same divisions
// and roundings lane by lane, so the pixels are identical. Returns how many leading points it mapped.
__attribute__((target("avx2"))) int MapLinearWide(const TKvSeriesAxes& a, const double* xs, const double* ys,
                                                  int count, TGPPointF* w, std::uint8_t* kinds) {
  const TWideAxis lx = WideAxis(a.X), ly = WideAxis(a.Y);
  const TV4 zero = Splat(0);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    TV4 x, y;
    std::memcpy(&x, xs + i, sizeof x);
    std::memcpy(&y, ys + i, sizeof y);
    const TF4 px = WidePixel(x, lx), py = WidePixel(y, ly);
    const TM4 finite = ((x - x) == zero) & ((y - y) == zero);
    for (int k = 0; k < 4; ++k) {
      w[i + k] = TGPPointF{px[k], py[k]};
      kinds[i + k] = finite[k] ? kPoint : kGap;
    }
  }
  return i;
}
#pragma GCC diagnostic pop

bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}
#endif

class TAnyPointMap {
 public:
  explicit TAnyPointMap(const TKvSeriesAxes& a) : x_(a.X), y_(a.Y) {}
  TGPPointF operator()(double x, double y) const { return TGPPointF{x_.Map(x), y_.Map(y)}; }

 private:
  TKvAxisMapping x_, y_;
};

class TConverter {
 public:
  TConverter(TKvSeriesPoints& out, const TKvSeriesData& data, const TKvSeriesAxes& axes)
      : out_(out), data_(data), axes_(axes) {}

  // Maps [first, last] once, splits it at the gaps and reduces each piece between them.
  void Run(int first, int last, bool symbols) {
    first_ = first;
    Map(first, last);
    int i = first;
    while (i <= last) {
      int a = -1, b = -1;
      if (plain_) {
        // Only points and gaps: a piece runs from its first point up to the next gap.
        while (i <= last && kinds_[i - first_] == kGap) ++i;
        if (i > last) break;
        a = i;
        const void* gap = std::memchr(kinds_ + (a - first_), kGap, size_t(last - a + 1));
        b = gap ? int(static_cast<const std::uint8_t*>(gap) - kinds_) + first_ - 1 : last;
        i = b + 2;
      }
      for (; i <= last && !plain_; ++i) {
        const std::uint8_t k = kinds_[i - first_];
        if (k == kNoValues) continue;
        if (k == kGap) {
          if (a < 0) continue;
          ++i;
          break;
        }
        if (a < 0) a = i;
        b = i;
      }
      if (a < 0) continue;
      if (out_.PointCount > 0) out_.Breaks.push_back(out_.PointCount);
      if (symbols) KeepMoved(a, b);
      else ReduceColumns(a, b);
    }
  }

 private:
  void Map(int first, int last) {
    const size_t n = size_t(last - first + 1);
    if (world_.size() < n) world_.resize(n);
    if (kind_.size() < n) kind_.resize(n);
    TGPPointF* w = world_.data();
    std::uint8_t* kinds = kind_.data();
    const TKvAxisMapping mx = axes_.X, my = axes_.Y;
    if (data_.X && data_.Y && !data_.HasValuesAt && !data_.TransformX && !data_.TransformY) {
      // Plain stored values: the same steps without a look at transformations or outliers.
      if (mx.Kind == TKvAxisMapping::TKind::Linear && my.Kind == TKvAxisMapping::TKind::Linear) {
        int done = 0;
#ifdef TYRNE_WIDE_POINT_MAP
        if (HasAvx2()) done = MapLinearWide(axes_, data_.X + first, data_.Y + first, last - first + 1, w, kinds);
#endif
        MapPlain(TLinearPointMap(axes_), first + done, last, w + done, kinds + done);
      } else
        MapPlain(TAnyPointMap(axes_), first, last, w, kinds);
      plain_ = true;
      world0_ = w;
      kinds_ = kinds;
      return;
    }
    for (int i = first; i <= last; ++i) {
      const size_t k = size_t(i - first);
      if (!data_.Has(i)) {
        kinds[k] = kNoValues;
        continue;
      }
      const double x = data_.TX(i), y = data_.TY(i);
      if (!std::isfinite(x) || !std::isfinite(y)) {
        kinds[k] = kGap;
        continue;
      }
      kinds[k] = kPoint;
      w[k] = TGPPointF{mx.Map(x), my.Map(y)};
    }
    world0_ = w;
    kinds_ = kinds;
  }
  template <class PointMap>
  void MapPlain(const PointMap& map, int first, int last, TGPPointF* w, std::uint8_t* kinds) const {
    const double* xs = data_.X;
    const double* ys = data_.Y;
    for (int i = first; i <= last; ++i) {
      const size_t k = size_t(i - first);
      const double x = xs[i], y = ys[i];
      // v - v is 0 only for a finite v; a gap's point is mapped too and never read.
      const bool finite = (x - x == 0) & (y - y == 0);
      kinds[k] = finite ? kPoint : kGap;
      w[k] = map(x, y);
    }
  }
  bool Has(int i) const { return kinds_[i - first_] != kNoValues; }
  TGPPointF At(int i) const { return world0_[i - first_]; }
  void Store(TGPPointF p, int idx) {
    out_.Points.push_back(p);
    out_.PointIndex.push_back(idx);
    ++out_.PointCount;
  }
  // The next index after i with values; inside a piece one exists for every i below its last index.
  int Next(int i) const {
    do ++i;
    while (!Has(i));
    return i;
  }
  static bool Near(float a, float b) { return std::fabs(a - b) < 1.0f; }

  // With symbols: a point is kept when it lies more than a pixel from the last kept one, in X or in Y.
  void KeepMoved(int first, int last) {
    TGPPointF l = At(first);
    Store(l, first);
    for (int i = first + 1; i <= last; ++i) {
      if (!Has(i)) continue;
      const TGPPointF q = At(i);
      if (std::fabs(q.X - l.X) > 1.0f || std::fabs(q.Y - l.Y) > 1.0f) {
        Store(q, i);
        l = q;
      }
    }
  }

  // Without symbols: points within a pixel of the last kept one are dropped, and a run that keeps moving
  // one way up or down inside the pixel column is replaced by its far end.
  void ReduceColumns(int first, int last) {
    TGPPointF p = At(first);
    int pIdx = first;
    int i = first + 1;
    while (i <= last) {
      if (!Has(i)) {
        ++i;
        continue;
      }
      Store(p, pIdx);
      TGPPointF r = At(i);
      while (i < last && Near(p.X, r.X) && Near(p.Y, r.Y)) {
        i = Next(i);
        r = At(i);
      }
      if (i < last - 1 && Near(p.X, r.X)) {
        int s = Next(i);
        TGPPointF sp = At(s);
        const bool down = r.Y > p.Y;
        while (i < last - 1 && (down ? sp.Y >= r.Y : sp.Y <= r.Y) && Near(p.X, sp.X)) {
          r = sp;
          i = s;
          if (i < last) {
            s = Next(i);
            sp = At(s);
          }
        }
      }
      p = r;
      pIdx = i;
      ++i;
    }
    Store(p, pIdx);
  }

  TKvSeriesPoints& out_;
  const TKvSeriesData& data_;
  const TKvSeriesAxes& axes_;
  int first_ = 0;
  bool plain_ = false;  // every index has values: its kind is a point or a gap
  const TGPPointF* world0_ = nullptr;
  const std::uint8_t* kinds_ = nullptr;
  // Work arrays of the main thread's conversions, kept between them.
  static thread_local std::vector<TGPPointF> world_;
  static thread_local std::vector<std::uint8_t> kind_;
};

thread_local std::vector<TGPPointF> TConverter::world_;
thread_local std::vector<std::uint8_t> TConverter::kind_;

// Zoomed in far, a point beyond the pixel limit of an axis is held at the limit, which bends the lines that
// join it to its neighbours. Each such line that passes within half the limit of the view is cut there, and
// the cut point is put between the two (with the held point's index), so the line keeps its course through
// the view; the lines between a held point and its cuts, and between two held points, stay beyond the view.
void CutHeldLines(TKvSeriesPoints& out, const TKvSeriesData& data, const TKvSeriesAxes& axes) {
  const TKvAxisMapping &mx = axes.X, &my = axes.Y;
  const float x0 = float(mx.Origin - TKvAxisMapping::kLimit), x1 = float(mx.Origin + TKvAxisMapping::kLimit);
  const float y0 = float(my.Origin - TKvAxisMapping::kLimit), y1 = float(my.Origin + TKvAxisMapping::kLimit);
  const auto held = [&](TGPPointF p) { return p.X == x0 || p.X == x1 || p.Y == y0 || p.Y == y1; };
  const int n = out.PointCount;
  int k = 0;
  while (k < n && !held(out.Points[size_t(k)])) ++k;
  if (k == n) return;

  struct TDistance {
    double X, Y;
  };
  const auto distance = [&](int k) {
    const int i = out.PointIndex[size_t(k)];
    return TDistance{mx.Distance(data.TX(i)), my.Distance(data.TY(i))};
  };
  const std::vector<int> breaks = std::move(out.Breaks);
  const auto joined = [&](int k) { return k > 0 && k < n && !std::binary_search(breaks.begin(), breaks.end(), k); };
  std::vector<TGPPointF> points(out.Points.begin(), out.Points.begin() + k);
  std::vector<int> index(out.PointIndex.begin(), out.PointIndex.begin() + k);
  out.Breaks.assign(breaks.begin(), std::lower_bound(breaks.begin(), breaks.end(), k));
  const auto add = [&](TGPPointF p, int i) {
    points.push_back(p);
    index.push_back(i);
  };
  // Where the line from a to b leaves (far = true: the end toward b) or enters the reach, if it comes near.
  // Far out the distances are so large that interpolating loses the cut's place in the coordinate whose
  // edge ends the stretch: that one is the edge itself, the other is held within the reach.
  const double reach = TKvAxisMapping::kLimit / 2;
  const auto cut = [&](TDistance a, TDistance b, bool far, int i) {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!TKvAxisMapping::HeldStretchOfDistances(a.X, b.X, x0, x1) ||
        !TKvAxisMapping::HeldStretchOfDistances(a.Y, b.Y, y0, y1))
      return;
    const double t0 = std::max(x0, y0), t1 = std::min(x1, y1), t = far ? t1 : t0;
    if (t0 > t1 || !(t > 0 && t < 1)) return;
    const auto at = [&](double u, double v, bool edge) {
      return edge ? std::copysign(reach, far ? v : u) : std::clamp(u + (v - u) * t, -reach, reach);
    };
    const bool xEdge = t == (far ? x1 : x0);
    const bool yEdge = !xEdge && t == (far ? y1 : y0);
    add(TGPPointF{mx.Pixel(at(a.X, b.X, xEdge)), my.Pixel(at(a.Y, b.Y, yEdge))}, i);
  };
  for (; k < n; ++k) {
    if (k > 0 && !joined(k)) out.Breaks.push_back(int(points.size()));
    const TGPPointF p = out.Points[size_t(k)];
    const int i = out.PointIndex[size_t(k)];
    if (!held(p)) {
      add(p, i);
      continue;
    }
    const TDistance d = distance(k);
    if (joined(k)) cut(distance(k - 1), d, true, i);
    add(p, i);
    if (joined(k + 1)) cut(d, distance(k + 1), false, i);
  }
  out.Points = std::move(points);
  out.PointIndex = std::move(index);
  out.PointCount = int(out.Points.size());
}

}  // namespace

void CalculatePoints(TKvSeriesPoints& points, const TKvSeriesData& data, const TKvSeriesAxes& axes, bool symbols,
                     const TKvBandPoints& band) {
  points.Clear();
  if (data.Count <= 0) return;
  points.Converting = true;
  int first = 0, last = 0;
  if (GetDrawRange(data, axes.XStart, axes.XStop, first, last)) {
    ClearUpperVectorState();
    points.Points.reserve(size_t(std::min(last - first + 1, 4096)));
    points.PointIndex.reserve(points.Points.capacity());
    TConverter(points, data, axes).Run(first, last, symbols);
    CutHeldLines(points, data, axes);
  }
  // Ascending data maps to ascending pixels on most axes; a twisted axis or a transformation may not.
  if (data.XAscending) MarkXAscending(points);
  points.LastPointsCount = data.Count;
  const TKvSeriesPoints* bandPoints = band ? band() : nullptr;
  CloseAreaPolygon(points, axes, bandPoints == &points ? nullptr : bandPoints);
  points.Converting = false;
  points.RecalculatePoints = false;
}

void MarkXAscending(TKvSeriesPoints& points) {
  const auto begin = points.Points.begin();
  points.XAscending = std::is_sorted(begin, begin + points.PointCount,
                                     [](const TGPPointF& a, const TGPPointF& b) { return a.X < b.X; });
}

void CloseAreaPolygon(TKvSeriesPoints& points, const TKvSeriesAxes& axes, const TKvSeriesPoints* band) {
  points.Points.resize(size_t(points.PointCount));
  points.Band = band != nullptr;
  if (points.PointCount == 0) {
    points.AreaPointCount = 0;
    return;
  }
  if (band) {
    const int n = std::min(band->PointCount, int(band->Points.size()));
    for (int k = n - 1; k >= 0; --k) points.Points.push_back(band->Points[size_t(k)]);
    points.AreaPointCount = points.PointCount + n;
    return;
  }
  const float base = AreaBaseline(axes);
  points.Points.push_back({points.Points[size_t(points.PointCount - 1)].X, base});
  points.Points.push_back({points.Points[0].X, base});
  points.AreaPointCount = points.PointCount + 2;
}

// ---- hit tests

int FindPoint(const TKvSeriesPoints& points, int x, int y, float delta) {
  if (points.RecalculatePoints) return -1;
  const float fx = float(x), fy = float(y);
  for (int k = 0; k < points.PointCount; ++k) {
    const TGPPointF p = points.Points[size_t(k)];
    if (std::fabs(fx - p.X) <= delta && std::fabs(fy - p.Y) <= delta) return points.PointIndex[size_t(k)];
  }
  return -1;
}

int FindPoint(const TKvSeriesPoints& points, int x, int y, bool symbols, float symbolSize) {
  return FindPoint(points, x, y, symbols ? symbolSize : 1.0f);
}

TKvPointValues DataPointValues(const TKvSeriesData& data, const TKvSeriesPoints& points) {
  return [&data, &points](int k, int& index, double& x, double& y) {
    index = points.PointIndex[size_t(k)];
    x = data.TX(index);
    y = data.TY(index);
  };
}

TKvPointValues FunctionPointValues(const TKvSeriesPoints& points, const TKvAxis& xAxis,
                                   std::function<double(double)> getY) {
  return [&points, &xAxis, getY = std::move(getY)](int k, int& index, double& x, double& y) {
    index = -1;
    x = xAxis.WorldToNumber(points.Points[size_t(k)].X);
    y = getY(x);
  };
}

namespace {

enum class TMeasure { Point, Column, Row };

// The point that wins so far: the smaller distance, the earlier point on equal distances.
struct TBest {
  int K = -1;
  float Distance = FLT_MAX;
  void Offer(int k, float d) {
    if (d < Distance || (d == Distance && K >= 0 && k < K)) {
      K = k;
      Distance = d;
    }
  }
};

float MeasureOf(TMeasure measure, TGPPointF p, TPoint from) {
  if (measure == TMeasure::Point) return float(std::hypot(double(p.X) - from.X, double(p.Y) - from.Y));
  if (measure == TMeasure::Column) return std::fabs(p.X - float(from.X));
  return std::fabs(p.Y - float(from.Y));
}

// Every computed point in turn.
TBest ScanNearest(const TKvSeriesPoints& points, TMeasure measure, TPoint from, TGPRectF area) {
  TBest best;
  const float right = area.X + area.Width, bottom = area.Y + area.Height;
  for (int k = 0; k < points.PointCount; ++k) {
    const TGPPointF p = points.Points[size_t(k)];
    const bool inX = p.X >= area.X && p.X <= right, inY = p.Y >= area.Y && p.Y <= bottom;
    if ((measure != TMeasure::Row && !inX) || (measure != TMeasure::Column && !inY)) continue;
    best.Offer(k, MeasureOf(measure, p, from));
  }
  return best;
}

// Points whose X never decreases: the ones inside the area's columns are one run, found by bisection, and
// the search walks out from the pointer's column on both sides until the column distance alone is beyond
// the best distance found.
TBest BisectNearest(const TKvSeriesPoints& points, TMeasure measure, TPoint from, TGPRectF area) {
  TBest best;
  const auto begin = points.Points.begin(), end = begin + points.PointCount;
  const auto byX = [](const TGPPointF& p, float x) { return p.X < x; };
  const int lo = int(std::lower_bound(begin, end, area.X, byX) - begin);
  const int hi = int(std::upper_bound(begin, end, area.X + area.Width,
                                      [](float x, const TGPPointF& p) { return x < p.X; }) - begin);
  if (lo >= hi) return best;
  const float fx = float(from.X), bottom = area.Y + area.Height;
  const int mid = int(std::lower_bound(begin + lo, begin + hi, fx, byX) - begin);
  if (measure == TMeasure::Column) {
    // The nearest column on the left, taken at its first point, or the first point on the right.
    if (mid < hi) best.Offer(mid, std::fabs(points.Points[size_t(mid)].X - fx));
    if (mid > lo) {
      const float x = points.Points[size_t(mid - 1)].X;
      best.Offer(int(std::lower_bound(begin + lo, begin + mid, x, byX) - begin), std::fabs(x - fx));
    }
    return best;
  }
  // Leftwards an equal column distance may still tie and win as the earlier point; rightwards it cannot.
  for (int k = mid - 1; k >= lo; --k) {
    const TGPPointF p = points.Points[size_t(k)];
    if (std::fabs(p.X - fx) > best.Distance) break;
    if (p.Y >= area.Y && p.Y <= bottom) best.Offer(k, MeasureOf(measure, p, from));
  }
  for (int k = mid; k < hi; ++k) {
    const TGPPointF p = points.Points[size_t(k)];
    if (std::fabs(p.X - fx) >= best.Distance && best.K >= 0) break;
    if (p.Y >= area.Y && p.Y <= bottom) best.Offer(k, MeasureOf(measure, p, from));
  }
  return best;
}

TKvNearestPointResult Nearest(const TKvSeriesPoints& points, TMeasure measure, TPoint from, TGPRectF area,
                              const TKvPointValues& values) {
  TKvNearestPointResult r;
  r.Distance = FLT_MAX;
  if (points.RecalculatePoints) return r;
  const TBest best = points.XAscending && measure != TMeasure::Row ? BisectNearest(points, measure, from, area)
                                                                   : ScanNearest(points, measure, from, area);
  if (best.K < 0) return r;
  r.Found = true;
  r.Distance = best.Distance;
  r.ThePoint = points.Points[size_t(best.K)];
  if (values) values(best.K, r.Index, r.X, r.Y);
  else r.Index = points.PointIndex[size_t(best.K)];
  return r;
}

}  // namespace

TKvNearestPointResult NearestPoint(const TKvSeriesPoints& points, TPoint from, TGPRectF area,
                                   const TKvPointValues& values) {
  return Nearest(points, TMeasure::Point, from, area, values);
}

TKvNearestPointResult NearestX(const TKvSeriesPoints& points, int fromX, TGPRectF area, const TKvPointValues& values) {
  return Nearest(points, TMeasure::Column, TPoint{fromX, 0}, area, values);
}

TKvNearestPointResult NearestY(const TKvSeriesPoints& points, int fromY, TGPRectF area, const TKvPointValues& values) {
  return Nearest(points, TMeasure::Row, TPoint{0, fromY}, area, values);
}

// ---- Y at an X value

double GetY(const TKvSeriesData& data, double atX) {
  const int n = data.Count;
  if (n <= 0) return 0;
  if (n == 1) return data.RawY(0);
  const auto has = [&](int i) {
    return data.Has(i) && std::isfinite(data.RawX(i)) && std::isfinite(data.RawY(i));
  };
  int a = -1, b = -1;
  if (data.XAscending) {
    for (int i = 1; i < n; ++i)
      if (has(i) && data.RawX(i) > atX) {
        a = i;
        break;
      }
    if (a < 0) {
      a = n - 1;
      while (a > 0 && !has(a)) --a;
    }
    b = a - 1;
    while (b > 0 && !has(b)) --b;
    if (b >= 0 && !has(b)) b = -1;  // a point without values never bounds the line
  } else {
    a = 0;
    while (a < n - 1 && !has(a)) ++a;
    while (a < n - 1 && has(a) && data.RawX(a) < atX) ++a;
    b = n - 1;
    while (b > 0 && !has(b)) --b;
    while (b > 0 && has(b) && data.RawX(b) > atX) --b;
  }
  if (a == b && !has(a))
    while (a > 0 && !has(a)) --a;
  if (a == b || b < 0) return data.RawY(a);
  const double xa = data.RawX(a), xb = data.RawX(b), ya = data.RawY(a);
  if (xa == xb) return ya;
  return ya + (atX - xa) * (data.RawY(b) - ya) / (xb - xa);
}

}  // namespace tyrne
