// Draw range, conversion and point reduction, checked against slow literal forms of the scans and of the
// reduction rules on random data, and on small hand-made cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "tests/graph_series_points/SeriesFixture.h"

namespace tyrne {
namespace {

using test::LinearAxes;
using test::TSeriesFixture;

// ---- slow forms, written step by step from the rules

void ScanDrawRange(const TKvSeriesData& d, double xStart, double xStop, int& first, int& last) {
  // Callers read both indices even when there is nothing to draw. Empty data leaves them at 0 and
  // 0, which does not look empty, so a caller must test Count as well as first > last.
  first = last = 0;
  if (d.Count == 0) return;
  first = 0;
  last = d.Count - 1;
  // Trimming starts at 22 points, since 21 give last - first = 20. Each loop looks one point
  // ahead, so a point outside the range stays on each side: for X 0..99 and a range of 50..60,
  // first stops at 49 because 50 > 50 is false, and last stops at 61.
  if (d.XAscending && last - first > 20) {
    while (first + 1 < last && xStart > d.TX(first + 1)) first = first + 1;
    while (last - 1 > first && d.TX(last - 1) > xStop) last = last - 1;
  }
  // Ends without values then move inward. When no point left has values, first passes last, which
  // is how SlowReduce and the bisection test recognise an empty range.
  if (first > last) first = last;
  while (first <= last && !d.Has(first)) ++first;
  while (last >= first && !d.Has(last)) --last;
}

// Points and Index run in parallel: Index[k] is the data index Points[k] was made from.
struct TReduced {
  std::vector<TGPPointF> Points;
  std::vector<int> Index;
};

// Maps every data point to pixels, then walks the drawn range once. With symbols it thins by
// distance from the last kept point; without, it collapses points inside a pixel and runs inside a
// pixel column. It records no breaks, so it suits data without non-finite values.
TReduced SlowReduce(const TKvSeriesData& d, const TKvSeriesAxes& axes, bool symbols) {
  TReduced out;
  int first, last;
  ScanDrawRange(d, axes.XStart, axes.XStop, first, last);
  if (d.Count == 0 || first > last) return out;
  std::vector<TGPPointF> w(size_t(d.Count));
  for (int i = 0; i < d.Count; ++i) w[size_t(i)] = DataToWorld(d, axes, i);
  auto put = [&](size_t slot, TGPPointF p, int idx) {
    if (out.Points.size() <= slot) out.Points.resize(slot + 1), out.Index.resize(slot + 1);
    out.Points[slot] = p;
    out.Index[slot] = idx;
  };
  auto nextWithValues = [&](int i) {
    for (int k = i + 1; k < d.Count; ++k)
      if (d.Has(k)) return k;
    return -1;
  };
  TGPPointF p = w[size_t(first)];
  // Distances run from the last kept point l, not from the previous value, so a slow drift gets a
  // point once it adds up to more than a pixel. The last value has no special standing here and
  // may be dropped.
  if (symbols) {
    put(0, p, first);
    TGPPointF l = p;
    for (int i = first + 1; i <= last; ++i) {
      if (!d.Has(i)) continue;
      const TGPPointF q = w[size_t(i)];
      if (std::fabs(q.X - l.X) > 1 || std::fabs(q.Y - l.Y) > 1) {
        put(out.Points.size(), q, i);
        l = q;
      }
    }
    return out;
  }
  // p is decided but not yet written. Each turn writes it and looks for its successor, so one more
  // put is needed after the loop.
  int pIdx = first;
  size_t j = 0;
  int i = first + 1;
  while (i <= last) {
    if (!d.Has(i)) {
      i = i + 1;
      continue;
    }
    put(j, p, pIdx);
    TGPPointF r = w[size_t(i)];
    int rIdx = i;
    // Skips values less than a pixel from p in both X and Y. Since last has values, a search from
    // i < last finds an index no later than last, so -1 cannot reach w. The loop stops at last
    // even inside the pixel, so the end of the line is kept.
    while (i < last && std::fabs(p.X - r.X) < 1 && std::fabs(p.Y - r.Y) < 1) {
      i = nextWithValues(i);
      r = w[size_t(i)];
      rIdx = i;
    }
    // Here r shares p's pixel column but lies at least a pixel away in Y, or the loop above would
    // have gone on. The run is followed while Y keeps its direction, and its far end alone becomes
    // the next point.
    if (i < last - 1 && std::fabs(p.X - r.X) < 1) {
      int s = nextWithValues(i);
      TGPPointF sp = w[size_t(s)];
      // Pixel Y grows downwards, so this branch follows a fall and the other a climb. Equal
      // heights continue the run in both.
      if (r.Y > p.Y) {
        while (i < last - 1 && sp.Y >= r.Y && std::fabs(p.X - sp.X) < 1) {
          r = sp, rIdx = s, i = s;
          s = nextWithValues(i);
          // If last - 1 has no values, the run can land on last itself. Nothing may follow there,
          // and the break keeps -1 from indexing w.
          if (s < 0) break;
          sp = w[size_t(s)];
        }
      } else {
        while (i < last - 1 && sp.Y <= r.Y && std::fabs(p.X - sp.X) < 1) {
          r = sp, rIdx = s, i = s;
          s = nextWithValues(i);
          if (s < 0) break;
          sp = w[size_t(s)];
        }
      }
    }
    p = r;
    pIdx = rIdx;
    j = j + 1;
    i = rIdx + 1;
  }
  // The walk goes on until r is the value at last, so that value closes the line in this mode. A
  // range with a single value skips the loop and gets its one point here.
  put(j, p, pIdx);
  return out;
}

// ---- random data of the kinds that exercise each rule

enum class TShape { Noise, Walk, ColumnRuns, Steps };

// X starts at 0 and rises by a positive step, so the ascending flag holds. The caller's generator
// is advanced, so a series depends on the seed and on the draws made before it.
TSeriesFixture RandomSeries(std::mt19937& rng, TShape shape, int n, bool hidden) {
  TSeriesFixture f;
  f.Ascending = true;
  std::uniform_real_distribution<double> u(0, 1);
  double y = 0;
  for (int i = 0; i < n; ++i) {
    double x = 0;
    if (i > 0) x = f.X.back() + (shape == TShape::ColumnRuns ? 0.05 + 0.3 * u(rng) : 0.01 + 2 * u(rng));
    switch (shape) {
      case TShape::Noise: y = 100 * u(rng); break;
      case TShape::Walk: y += 4 * (u(rng) - 0.5); break;
      case TShape::ColumnRuns:  // runs moving one way inside a column, with reversals
        // Seven points go one way and the next seven the other: i 0..6 fall, 7..13 rise, by up to
        // 3 each. About one in ten also jumps by up to 10 either way, which can break a run.
        y += (i / 7 % 2 ? 1 : -1) * 3 * u(rng) + (u(rng) < 0.1 ? 20 * (u(rng) - 0.5) : 0);
        break;
      case TShape::Steps: y = std::floor(i / 5.0) * 2 + 0.3 * u(rng); break;
    }
    f.X.push_back(x);
    f.Y.push_back(y);
  }
  if (hidden) {
    f.Hidden.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) f.Hidden[size_t(i)] = u(rng) < 0.1;
  }
  return f;
}

TEST(DrawRange, BisectionGivesTheIndicesOfTheScans) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int round = 0; round < 400; ++round) {
    TSeriesFixture f;
    f.Ascending = true;
    const int n = int(u(rng) * 60);
    double x = -5;
    for (int i = 0; i < n; ++i) {
      x += u(rng) < 0.2 ? 0.0001 : u(rng);
      f.X.push_back(x), f.Y.push_back(0);
    }
    if (round % 3 == 0) {
      f.Hidden.assign(size_t(n), false);
      for (int i = 0; i < n; ++i) f.Hidden[size_t(i)] = u(rng) < 0.3;
    }
    const double a = -10 + 40 * u(rng), b = a + 30 * u(rng) * u(rng);
    const TKvSeriesData d = f.Data();
    int first, last, wantFirst, wantLast;
    const bool any = GetDrawRange(d, a, b, first, last);
    ScanDrawRange(d, a, b, wantFirst, wantLast);
    if (!any) {
      EXPECT_TRUE(n == 0 || wantFirst > wantLast) << "round " << round;
      continue;
    }
    EXPECT_EQ(first, wantFirst) << "round " << round;
    EXPECT_EQ(last, wantLast) << "round " << round;
  }
}

TEST(DrawRange, Cases) {
  const auto ramp = [](int n) {
    TSeriesFixture f;
    f.Ascending = true;
    for (int i = 0; i < n; ++i) f.X.push_back(i), f.Y.push_back(i);
    return f;
  };
  // A range beside the data still leaves two points, one segment: for -50..-10 last walks down to
  // 1 and halts there, because last - 1 has to stay above first.
  const struct {
    const char* name;
    int n;
    double a, b;
    bool ascending;
    int first, last;
  } cases[] = {
      {"one point left and right of the axis range stay", 100, 50, 60, true, 49, 61},
      {"21 points are all converted", 21, 50, 60, true, 0, 20},
      {"22 points are trimmed", 22, 10, 12, true, 9, 13},
      {"range left of the data", 100, -50, -10, true, 0, 1},
      {"range right of the data", 100, 500, 600, true, 98, 99},
      {"not flagged ascending: everything", 100, 50, 60, false, 0, 99},
  };
  for (const auto& c : cases) {
    TSeriesFixture f = ramp(c.n);
    f.Ascending = c.ascending;
    int first, last;
    ASSERT_TRUE(GetDrawRange(f.Data(), c.a, c.b, first, last)) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
  }
}

TEST(DrawRange, EndsWithoutValuesMoveInwardAndNoneLeavesItEmpty) {
  TSeriesFixture f;
  for (int i = 0; i < 6; ++i) f.X.push_back(i), f.Y.push_back(i);
  f.Hidden = {true, true, false, false, true, true};
  int first, last;
  ASSERT_TRUE(GetDrawRange(f.Data(), 0, 5, first, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  f.Hidden.assign(6, true);
  EXPECT_FALSE(GetDrawRange(f.Data(), 0, 5, first, last));
  TSeriesFixture empty;
  EXPECT_FALSE(GetDrawRange(empty.Data(), 0, 5, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

TEST(DrawRange, TransformedValuesAreScannedAsTheyAre) {
  // A negating transformation turns the ascending data round: the scans, not a bisection, decide.
  TSeriesFixture f;
  f.Ascending = true;
  for (int i = 0; i < 50; ++i) f.X.push_back(i), f.Y.push_back(0);
  TKvSeriesData d = f.Data();
  // The transformed X runs from 0 down to -49 while the flag still says ascending. -30 > -1 and
  // -48 > -20 are both false, so the scan moves neither end and expects 0..49.
  d.TransformX = [](double v, int) { return -v; };
  int first, last, wantFirst, wantLast;
  ASSERT_TRUE(GetDrawRange(d, -30, -20, first, last));
  ScanDrawRange(d, -30, -20, wantFirst, wantLast);
  EXPECT_EQ(first, wantFirst);
  EXPECT_EQ(last, wantLast);
}

TEST(Reduction, MatchesTheRulesOnRandomData) {
  std::mt19937 rng(11);
  for (const TShape shape : {TShape::Noise, TShape::Walk, TShape::ColumnRuns, TShape::Steps})
    for (const bool hidden : {false, true})
      for (const bool symbols : {false, true})
        for (int round = 0; round < 12; ++round) {
          const TSeriesFixture f = RandomSeries(rng, shape, 50 + round * 97, hidden);
          const double stop = f.X.back();
          // Narrow ranges trim the data; coarse pixels force long column runs.
          const TKvSeriesAxes axes =
              round % 3 == 0 ? LinearAxes(stop * 0.3, stop * 0.6, -40, 120, 10, 5, 300, 200)
                             : LinearAxes(0, stop, -40, 120, 0, 0, 20 + 30 * round, 60 + 10 * round);
          const TKvSeriesData d = f.Data();
          TKvSeriesPoints pts;
          CalculatePoints(pts, d, axes, symbols);
          const TReduced want = SlowReduce(d, axes, symbols);
          const std::string what = "shape " + std::to_string(int(shape)) + " hidden " + std::to_string(hidden) +
                                   " symbols " + std::to_string(symbols) + " round " + std::to_string(round);
          // PointCount is compared, not the size of pts.Points, because that array may go on with
          // the points that close the area.
          ASSERT_EQ(pts.PointCount, int(want.Points.size())) << what;
          ASSERT_EQ(pts.PointIndex, want.Index) << what;
          for (int k = 0; k < pts.PointCount; ++k) ASSERT_EQ(pts.Points[size_t(k)], want.Points[size_t(k)]) << what;
          // Hidden points are passed over without cutting the line, so no break is expected even
          // in the rounds with hidden data.
          EXPECT_TRUE(pts.Breaks.empty()) << what;
        }
}

// Plain stored values take a pass of their own; with gaps scattered through the data, on linear and log
// axes, it gives what the general conversion gives (forced here by a HasValuesAt that hides nothing).
TEST(Reduction, PlainValuesWithGapsMatchTheGeneralConversion) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const TShape shape : {TShape::Noise, TShape::Walk, TShape::ColumnRuns, TShape::Steps})
    for (const bool symbols : {false, true})
      for (int round = 0; round < 10; ++round) {
        TSeriesFixture f = RandomSeries(rng, shape, 40 + round * 211, false);
        // Lone gaps, runs of gaps and gaps at the ends; some rounds start and end in a gap.
        const double rate = round % 2 ? 0.02 : 0.2;
        for (size_t i = 0; i < f.Y.size(); ++i)
          if (u(rng) < rate) (u(rng) < 0.5 ? f.Y[i] : f.X[i]) = u(rng) < 0.7 ? nan : -inf;
        if (round % 3 == 0) f.Y.front() = f.Y.back() = nan;
        f.Ascending = false;  // the X gaps break the ascent
        const double stop = 0.01 + 2 * double(f.Y.size());
        TKvSeriesAxes axes = round % 3 == 1 ? LinearAxes(stop * 0.3, stop * 0.6, -40, 120, 10, 5, 300, 200)
                                            : LinearAxes(0, stop, -40, 120, 0, 0, 20 + 30 * round, 60 + 10 * round);
        // Rounds 2 and 6 get a log Y axis, 4 and 9 the tiny Normalize, 3 and 8 a log X axis, so no
        // round mixes two of these. X starts at 0 and some shapes go below zero in Y, so the log
        // axes also meet values that have no logarithm.
        if (round % 4 == 2) {
          axes.Y.Kind = TKvAxisMapping::TKind::Log;
          axes.Y.Start = 0;
          axes.Y.Normalize = 2.0 / axes.Y.Length;
        }
        if (round % 5 == 4) axes.Y.Normalize = 1e-4;  // far beyond the pixel limit of the mapping
        if (round % 5 == 3) axes.X.Kind = TKvAxisMapping::TKind::Log, axes.X.Start = 0, axes.X.Normalize = 0.01;
        TKvSeriesData plain = f.Data(), general = f.Data();
        general.HasValuesAt = [](int) { return true; };
        TKvSeriesPoints a, b;
        CalculatePoints(a, plain, axes, symbols);
        CalculatePoints(b, general, axes, symbols);
        const std::string what = "shape " + std::to_string(int(shape)) + " symbols " + std::to_string(symbols) +
                                 " round " + std::to_string(round);
        // Two empty results would be equal too and prove nothing.
        ASSERT_GT(b.PointCount, 0) << what;
        ASSERT_EQ(a.PointIndex, b.PointIndex) << what;
        ASSERT_EQ(a.Breaks, b.Breaks) << what;
        ASSERT_EQ(a.Points, b.Points) << what;
        ASSERT_EQ(a.AreaPointCount, b.AreaPointCount) << what;
      }
}

TEST(Reduction, Cases) {
  // Pixels are data units: X 0..1000 over 1000 pixels, Y 0..500 over 500 pixels (upwards).
  const TKvSeriesAxes axes = LinearAxes(0, 1000, 0, 500);
  const auto run = [&](std::vector<double> x, std::vector<double> y, bool symbols, std::vector<bool> hidden = {}) {
    TSeriesFixture f{std::move(x), std::move(y), std::move(hidden)};
    TKvSeriesPoints pts;
    CalculatePoints(pts, f.Data(), axes, symbols);
    return pts.PointIndex;
  };
  std::vector<double> x1000, y1000;
  for (int i = 0; i < 1000; ++i) x1000.push_back(10 + i * 0.0009), y1000.push_back(10 + (i % 7) * 0.1);
  EXPECT_EQ(run(x1000, y1000, false), (std::vector<int>{0, 999})) << "all within one pixel: first and last";
  EXPECT_EQ(run({0, 1}, {0, 0}, false), (std::vector<int>{0, 1})) << "two points";
  EXPECT_EQ(run({5}, {5}, false), (std::vector<int>{0})) << "one point";
  // Index 1 is exactly one pixel from 0 both ways and goes; 2 is 1.5 away in X and stays; 3 is one
  // pixel from 2 and goes, although it is the last.
  EXPECT_EQ(run({0, 1, 1.5, 2.5}, {0, 1, 0, 0}, true), (std::vector<int>{0, 2}))
      << "symbols: at most a pixel away in X and Y is not kept";
  EXPECT_EQ(run({0, 10, 20, 30}, {0, 100, 0, 0}, false, {false, true, false, false}), (std::vector<int>{0, 2, 3}))
      << "a hidden outlier gets no point";
  // One column (X within a pixel) climbing 5 pixels a step, then falling: the climb collapses to its top,
  // the fall to its bottom.
  EXPECT_EQ(run({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 5}, {0, 5, 10, 15, 20, 3, 1, 1}, false),
            (std::vector<int>{0, 4, 6, 7}));
}

TEST(Reduction, NonFiniteValuesAreGapsAndNeverPixels) {
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10, 0, 0, 100, 100);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const bool symbols : {false, true}) {
    TSeriesFixture f{{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, nan, 3, 4, inf, 5, 6}};
    f.Ascending = true;
    TKvSeriesPoints pts;
    CalculatePoints(pts, f.Data(), axes, symbols);
    EXPECT_EQ(pts.PointIndex, (std::vector<int>{0, 1, 3, 4, 6, 7})) << symbols;
    // A break is a position among the kept points, not a data index: it names the first point
    // after a gap. Position 2 holds data index 3 and position 4 holds 6, so JoinsNext(1) is false.
    EXPECT_EQ(pts.Breaks, (std::vector<int>{2, 4})) << symbols;
    for (const TGPPointF& p : pts.Points) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << symbols;
    EXPECT_TRUE(pts.JoinsNext(0));
    EXPECT_FALSE(pts.JoinsNext(1));
    EXPECT_FALSE(pts.JoinsNext(5));  // the last point joins nothing
  }
  // Only gaps: no points and no area.
  TSeriesFixture f{{0, 1}, {nan, -inf}};
  TKvSeriesPoints pts;
  CalculatePoints(pts, f.Data(), axes, false);
  EXPECT_EQ(pts.PointCount, 0);
  EXPECT_EQ(pts.AreaPointCount, 0);
  EXPECT_FALSE(pts.RecalculatePoints);
  // A transformation that fails on one value cuts the line there too.
  TSeriesFixture g{{1, 2, 3}, {1, 2, 3}};
  TKvSeriesData d = g.Data();
  // log(-2) is NaN, so the middle value becomes a gap. pts is used again here, so the earlier
  // conversion must leave nothing behind in PointIndex or Breaks.
  d.TransformY = [](double v, int) { return v == 2 ? std::log(-v) : v; };
  CalculatePoints(pts, d, axes, false);
  EXPECT_EQ(pts.PointIndex, (std::vector<int>{0, 2}));
  EXPECT_EQ(pts.Breaks, (std::vector<int>{1}));
}

// Every kept point is the axes' own mapping of its values, bit for bit, on both directions of both axes,
// at and beyond the pixel limit, for tiny, huge and signed-zero values, with counts that leave a tail.
TEST(Conversion, PlainPixelsAreTheMappingOfEachValue) {
  const double ys[] = {0.0,     -0.0,   1e-310, -1e-310, 0.1,      1.0 / 3,  2.5,     -2.5,    1e5,    -1e5,
                       99999.9, 1e300,  -1e300, 12345.6789, 0.30000000000000004, 7.0000001, -42.125, 1e-7};
  const int n = int(std::size(ys));
  for (const bool xReversed : {false, true})
    for (const bool yReversed : {false, true})
      for (const int count : {1, 3, 4, 5, n}) {
        // X maps 10n + 3 units to as many pixels, so neighbours stand 10.37 pixels apart. Y maps 6
        // units to 333 pixels, which puts 1e5 more than five million pixels away.
        TKvSeriesAxes axes = LinearAxes(-3, 10.0 * n, -1.7, 4.3, 12.25, 7.5, 10.0 * n + 3, 333);
        axes.X.Reversed = xReversed;
        axes.Y.Reversed = yReversed;
        axes.Y.Normalize = 6.0 / 333;
        TSeriesFixture f;
        f.Ascending = true;
        for (int i = 0; i < count; ++i) {
          f.X.push_back(10.0 * i + 0.37 * i);  // more than a pixel apart: every point is kept
          f.Y.push_back(ys[i]);
        }
        TKvSeriesPoints pts;
        CalculatePoints(pts, f.Data(), axes, true);
        const std::string what = "reversed " + std::to_string(xReversed) + std::to_string(yReversed) + " count " +
                                 std::to_string(count);
        // Every value has its point, in order; a line to a value beyond the pixel limit also gets
        // the point where it is cut at half the limit (1e5 and beyond are beyond it here).
        std::vector<int> own;
        for (int k = 0; k < pts.PointCount; ++k) {
          const int i = pts.PointIndex[size_t(k)];
          const TGPPointF p = pts.Points[size_t(k)];
          if (p.X == axes.X.Map(f.X[size_t(i)]) && p.Y == axes.Y.Map(f.Y[size_t(i)])) {
            own.push_back(i);
            continue;
          }
          const TKvAxisMapping& m = axes.Y;
          const double d = m.Reversed ? m.Length - (p.Y - m.Origin) : p.Y - m.Origin;
          EXPECT_NEAR(std::fabs(d), TKvAxisMapping::kLimit / 2, 0.01) << what << " cut " << k;
          // The index stored with a cut must be that of the value beyond the limit, not of its
          // neighbour inside it.
          EXPECT_FALSE(std::fabs(m.Distance(f.Y[size_t(i)])) < TKvAxisMapping::kLimit) << what << " cut " << k;
        }
        auto every = std::vector<int>(size_t(count));
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(own, every) << what;
      }
}

TEST(Conversion, StateCountsAndEmptyData) {
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10);
  TKvSeriesPoints pts;
  TSeriesFixture none;
  CalculatePoints(pts, none.Data(), axes, false);
  EXPECT_TRUE(pts.RecalculatePoints) << "no data: the points stay stale";
  TSeriesFixture f{{1, 2, 3}, {1, 2, 3}};
  CalculatePoints(pts, f.Data(), axes, false);
  EXPECT_FALSE(pts.RecalculatePoints);
  EXPECT_EQ(pts.LastPointsCount, 3);
  f.Hidden = {true, true, true};
  CalculatePoints(pts, f.Data(), axes, false);
  EXPECT_EQ(pts.PointCount, 0) << "a range without values gives no point";
  EXPECT_EQ(pts.AreaPointCount, 0);
  // LastPointsCount counts data points, not kept ones, so it stays 3 while PointCount is 0.
  EXPECT_EQ(pts.LastPointsCount, 3);
  EXPECT_FALSE(pts.RecalculatePoints);
  pts.Invalidate();
  EXPECT_TRUE(pts.RecalculatePoints);
  EXPECT_EQ(pts.LastPointsCount, 0);
}

TEST(Conversion, IndexerStandsForMissingData) {
  TSeriesFixture f{{}, {5, 6, 7}};
  TKvSeriesData d = f.Data();
  // With no X source the index serves as X: point 2 maps to X 2 * 10 = 20, and Y 7 to 100 - 70 =
  // 30.
  d.X = nullptr;
  d.Count = 3;
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10, 0, 0, 100, 100);
  EXPECT_EQ(DataToWorld(d, axes, 2), (TGPPointF{20, 30}));
}

TEST(AreaPolygon, ClosesOnTheBaselineOrAlongTheBand) {
  const TSeriesFixture f{{1, 2, 3}, {4, 5, 6}};
  const TKvSeriesData d = f.Data();
  // A unit is 10 pixels here. The area closes at value 0 where the axis shows it, 50 pixels up in
  // the second row, and otherwise at the axis start, in each row half a pixel higher than the
  // exact place.
  struct {
    const char* name;
    double y0;
    float base;
  } const cases[] = {{"axis from 0", 0, 499.5f}, {"axis from -5: at 0", -5, 499.5f - 50}, {"axis from 2", 2, 499.5f}};
  for (const auto& c : cases) {
    const TKvSeriesAxes axes = LinearAxes(0, 10, c.y0, c.y0 + 50, 0, 0, 100, 500);
    TKvSeriesPoints pts;
    CalculatePoints(pts, d, axes, false);
    // Three curve points plus two on the baseline, which run back from the last X to the first so
    // that the outline does not cross itself.
    ASSERT_EQ(pts.AreaPointCount, 5) << c.name;
    EXPECT_EQ(pts.Points[3], (TGPPointF{30, c.base})) << c.name;
    EXPECT_EQ(pts.Points[4], (TGPPointF{10, c.base})) << c.name;
    EXPECT_FALSE(pts.Band);
  }
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10, 0, 0, 100, 100);
  TKvSeriesPoints band;
  CalculatePoints(band, TSeriesFixture{{1, 3}, {1, 1}}.Data(), axes, false);
  TKvSeriesPoints pts;
  CalculatePoints(pts, d, axes, false, [&] { return &band; });
  EXPECT_TRUE(pts.Band);
  ASSERT_EQ(pts.AreaPointCount, 5);
  EXPECT_EQ(pts.Points[3], band.Points[1]);
  EXPECT_EQ(pts.Points[4], band.Points[0]);
}

// Two series whose bands name each other, converted the way a series does it: a band that is being
// converted itself is taken as it stands.
TEST(AreaPolygon, BandsNamingEachOtherConvertOnce) {
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10, 0, 0, 100, 100);
  const TSeriesFixture fa{{1, 2}, {5, 5}}, fb{{1, 2}, {1, 1}};
  const TKvSeriesData da = fa.Data(), db = fb.Data();
  TKvSeriesPoints a, b;
  int conversions = 0;
  std::function<void(TKvSeriesPoints&)> convert;
  const auto bandOf = [&](TKvSeriesPoints& other) {
    return [&]() -> const TKvSeriesPoints* {
      // Converting ends the recursion: a asks for b, b is stale and is converted, b asks for a,
      // which is stale too but under way and is returned as it stands.
      if (other.RecalculatePoints && !other.Converting) convert(other);
      return &other;
    };
  };
  convert = [&](TKvSeriesPoints& p) {
    ++conversions;
    if (&p == &a) CalculatePoints(a, da, axes, false, bandOf(b));
    else CalculatePoints(b, db, axes, false, bandOf(a));
  };
  convert(a);
  EXPECT_EQ(conversions, 2);
  EXPECT_FALSE(a.RecalculatePoints);
  EXPECT_FALSE(b.RecalculatePoints);
  EXPECT_EQ(a.AreaPointCount, 4) << "a closes along b's points";
  // Two own points plus a's two: a's curve points must be in place before a asks for its band.
  EXPECT_EQ(b.AreaPointCount, 4) << "b took a's points as they stood";
  EXPECT_TRUE(b.Band);
}

}  // namespace
}  // namespace tyrne
