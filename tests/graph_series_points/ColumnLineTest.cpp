// The column line of long thin lines: which data take it, the points it keeps, and its pixels beside
// those of the full polyline of every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "graph/series/KvColumnLine.h"
#include "graph/series/KvSeriesPaint.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_series_points/SeriesFixture.h"

namespace tyrne {
namespace {

using test::LinearAxes;
using test::Render;
using test::TSeriesFixture;

constexpr int kW = 240, kH = 160;

// A noisy random walk of n points over X 0..10, each step `step` times a normal deviate.
TSeriesFixture Walk(int n, double step, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d(0, 1);
  TSeriesFixture f;
  f.Ascending = true;
  double y = 0;
  for (int i = 0; i < n; ++i) {
    f.X.push_back(10.0 * i / (n - 1));
    f.Y.push_back(y += step * d(rng));
  }
  return f;
}

// Axes that show the whole walk inside the image with a margin.
TKvSeriesAxes AxesFor(const TSeriesFixture& f) {
  const auto [lo, hi] = std::minmax_element(f.Y.begin(), f.Y.end());
  const double pad = (*hi - *lo) * 0.05 + 1e-9;
  return LinearAxes(0, 10, *lo - pad, *hi + pad, 10, 10, kW - 20, kH - 20);
}

// Darkness (0 white .. 255 black) of the green channel; the line is drawn in black.
int Ink(const QImage& img, int x, int y) { return 255 - qGreen(img.pixel(x, y)); }

// Pixels of `a` darker by more than `slack` than every pixel of `b` within one pixel around them.
int DarkerThanAround(const QImage& a, const QImage& b, int slack) {
  int n = 0;
  for (int y = 1; y + 1 < a.height(); ++y)
    for (int x = 1; x + 1 < a.width(); ++x) {
      int around = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) around = std::max(around, Ink(b, x + dx, y + dy));
      n += Ink(a, x, y) > around + slack;
    }
  return n;
}

TEST(ColumnLine, TakesOnlyLongPlainAscendingDataOnLinearAxes) {
  const TSeriesFixture walk = Walk(2000, 1, 1);
  const TKvSeriesAxes axes = AxesFor(walk);
  int first = 0, last = 0;
  EXPECT_TRUE(ColumnLineApplies(walk.Data(), axes, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1999);
  const struct {
    const char* name;
    std::function<void(TKvSeriesData&, TKvSeriesAxes&)> change;
  } refused[] = {
      {"fewer than two points per column", [](TKvSeriesData&, TKvSeriesAxes& a) { a.X.Normalize = 10.0 / 4000; }},
      {"X not ascending", [](TKvSeriesData& d, TKvSeriesAxes&) { d.XAscending = false; }},
      {"points that may lack values", [](TKvSeriesData& d, TKvSeriesAxes&) { d.HasValuesAt = [](int) { return true; }; }},
      {"X outliers", [](TKvSeriesData& d, TKvSeriesAxes&) { d.XOutliers = true; }},
      {"an X transformation", [](TKvSeriesData& d, TKvSeriesAxes&) { d.TransformX = [](double v, int) { return v; }; }},
      {"a Y transformation", [](TKvSeriesData& d, TKvSeriesAxes&) { d.TransformY = [](double v, int) { return v; }; }},
      {"the built-in indexer", [](TKvSeriesData& d, TKvSeriesAxes&) { d.X = nullptr; }},
      {"a logarithmic Y axis", [](TKvSeriesData&, TKvSeriesAxes& a) { a.Y.Kind = TKvAxisMapping::TKind::Log; }},
  };
  for (const auto& c : refused) {
    TKvSeriesData d = walk.Data();
    TKvSeriesAxes a = axes;
    c.change(d, a);
    TKvSeriesPoints line;
    line.PointCount = 7;
    EXPECT_FALSE(CalculateColumnLine(line, d, a)) << c.name;
    EXPECT_EQ(line.PointCount, 0) << c.name;
  }
}

TEST(ColumnLine, DenseColumnKeepsFirstExtremesInOrderAndLastSparseKeepsAll) {
  // Column 0 (pixels 0..9.99 -> X < 0.05 rounds to 0): twelve points falling then rising; column 20 has
  // two points only. X 0..10 over 200 pixels, so one X unit is 20 pixels.
  TSeriesFixture f;
  f.Ascending = true;
  const double ys[] = {5, 4, 3, 9, 2, 6, 8, 10, 1, 7, 6, 5};
  for (int k = 0; k < 12; ++k) f.X.push_back(0.001 * k), f.Y.push_back(ys[k]);
  f.X.push_back(1.0), f.Y.push_back(5);
  f.X.push_back(1.01), f.Y.push_back(6);
  for (int k = 0; k < 400; ++k) f.X.push_back(2 + 0.0001 * k), f.Y.push_back(k % 2);  // keeps the data dense
  const TKvSeriesAxes axes = LinearAxes(0, 10, 0, 10, 0, 0, 200, 100);
  TKvSeriesPoints line;
  ASSERT_TRUE(CalculateColumnLine(line, f.Data(), axes));
  const std::vector<int> head(line.PointIndex.begin(), line.PointIndex.begin() + 6);
  EXPECT_EQ(head, (std::vector<int>{0, 7, 8, 11, 12, 13})) << "first, highest (10), lowest (1), last; both sparse";
  EXPECT_EQ(int(line.Points.size()), line.PointCount);
  for (int k = 0; k < 6; ++k) {
    const TGPPointF at = DataToWorld(f.Data(), axes, line.PointIndex[size_t(k)]);
    const bool extreme = k == 1 || k == 2;  // drawn at the column's centre
    EXPECT_EQ(line.Points[size_t(k)], (TGPPointF{extreme ? 0.0f : at.X, at.Y})) << k;
  }
}

TEST(ColumnLine, PixelColumnRoundsAsLround) {
  std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
                               8388607.5f, -8388607.5f, 8388609.0f, 16777217.0f, 1e9f, -3e9f, 1e30f, 99999.5f};
  for (float k = -40; k <= 40; k += 1) values.push_back(k + 0.5f);
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> any(-2000, 2000);
  for (int k = 0; k < 2000; ++k) values.push_back(any(rng));
  for (const float v : std::vector<float>(values))
    for (const float toward : {-1e30f, 1e30f}) values.push_back(std::nextafter(v, toward));
  for (const float v : values) EXPECT_EQ(KvPixelColumn(v), std::lround(v)) << v;
}

// Every column's indices found by rounding each point's pixel, and the points a crowded column keeps:
// first, the first lowest and first highest in their order, last. X steps that leave columns of uneven
// width (alternating, drifting, repeated X values) must give the same columns as that plain count.
TEST(ColumnLine, ColumnsOfUnevenWidthAsCountedPointByPoint) {
  const struct {
    const char* name;
    double (*x)(int, std::mt19937&);
  } steps[] = {
      {"even steps that do not divide a column", [](int i, std::mt19937&) { return i * 1.5; }},
      {"drifting", [](int i, std::mt19937&) { return i + 1e-4 * double(i) * i; }},
      {"jittered", [](int i, std::mt19937& r) { return i + std::uniform_real_distribution<double>(0, 0.9)(r); }},
      {"repeated values", [](int i, std::mt19937&) { return double(i / 7); }},
  };
  for (const auto& st : steps) {
    std::mt19937 rng(9);
    TSeriesFixture f = Walk(20000, 1, 7);
    f.X.clear();
    for (int i = 0; i < 20000; ++i) f.X.push_back(st.x(i, rng));
    const TKvSeriesAxes axes = LinearAxes(f.X.front(), f.X.back(), -400, 400, 3.3, 0, 233.7, 160);
    TKvSeriesPoints line;
    ASSERT_TRUE(CalculateColumnLine(line, f.Data(), axes)) << st.name;
    std::vector<int> want;
    for (int i = 0; i < 20000;) {
      const long c = std::lround(axes.X.Map(f.X[size_t(i)]));
      int j = i;
      while (j < 20000 && std::lround(axes.X.Map(f.X[size_t(j)])) == c) ++j;
      if (j - i < kColumnLineMinRun) {
        for (int k = i; k < j; ++k) want.push_back(k);
      } else {
        const auto [lo, hi] = std::minmax_element(f.Y.begin() + i, f.Y.begin() + j);
        const int a = int(std::min(lo, hi) - f.Y.begin()), b = int(std::max(lo, hi) - f.Y.begin());
        for (const int k : {i, a, b, j - 1})
          if (want.empty() || want.back() != k) want.push_back(k);
      }
      i = j;
    }
    EXPECT_EQ(line.PointIndex, want) << st.name;
  }
}

TEST(ColumnLine, ValuesThatAreNotFiniteCutTheLine) {
  TSeriesFixture f = Walk(3000, 1, 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  f.Y[1000] = nan;
  f.Y[1001] = std::numeric_limits<double>::infinity();
  f.Y[2500] = nan;
  TKvSeriesPoints line;
  ASSERT_TRUE(CalculateColumnLine(line, f.Data(), AxesFor(f)));
  ASSERT_EQ(line.Breaks.size(), 2u);
  for (int k = 0; k < line.PointCount; ++k) {
    const int i = line.PointIndex[size_t(k)];
    EXPECT_TRUE(std::isfinite(line.Points[size_t(k)].Y)) << i;
    EXPECT_NE(i, 1000);
    EXPECT_NE(i, 1001);
  }
  EXPECT_EQ(line.PointIndex[size_t(line.Breaks[0])], 1002);
  EXPECT_LT(line.PointIndex[size_t(line.Breaks[0]) - 1], 1000);
  EXPECT_EQ(line.PointIndex[size_t(line.Breaks[1])], 2501);
}

TEST(ColumnLine, AValueThatIsNotFiniteAnywhereInACrowdedColumnIsAGap) {
  // About 60 points per pixel column; the gap walks through two whole columns, one value at a time.
  const TSeriesFixture walk = Walk(13000, 1, 3);
  const TKvSeriesAxes axes = AxesFor(walk);
  for (int at = 6000; at < 6130; ++at)
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
      TSeriesFixture f = walk;
      f.Y[size_t(at)] = bad;
      TKvSeriesPoints line;
      ASSERT_TRUE(CalculateColumnLine(line, f.Data(), axes));
      ASSERT_EQ(line.Breaks.size(), 1u) << at;
      const size_t b = size_t(line.Breaks[0]);
      EXPECT_LT(line.PointIndex[b - 1], at) << at;
      EXPECT_EQ(line.PointIndex[b], at + 1) << at;
    }
}

// The column line drawn as the series draws it beside every point of the draw range drawn as one
// polyline (cut at the gaps): at several densities, for a hairline and a one-pixel pen, with and without
// smoothing, on noisy walks and on an oscillation. Every inked pixel of one picture has one as dark
// (without smoothing) or about as dark (with it) within a pixel in the other.
TEST(ColumnLine, PixelsOfTheFullPolyline) {
  const struct {
    int points;
    double step;
    bool oscillating = false;  // a slow sine with a fast one on it, crossing each column many times
  } walks[] = {{1000, 1}, {6000, 1}, {20000, 0.5}, {60000, 0.3}, {200000, 0.2}, {20000, 0, true}, {150000, 0, true}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  unsigned seed = 10;
  for (const auto& w : walks)
    for (const float width : {0.0f, 1.0f})
      for (const TKvSmoothingMode mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
        TSeriesFixture f = Walk(w.points, w.step, ++seed);
        if (w.oscillating)
          for (int i = 0; i < w.points; ++i) f.Y[size_t(i)] = std::sin(i * 6.283 / w.points) + 0.1 * std::sin(i * 0.37);
        f.Y[size_t(w.points / 3)] = nan;
        const TKvSeriesAxes axes = AxesFor(f);
        TKvSeriesPoints line;
        ASSERT_TRUE(CalculateColumnLine(line, f.Data(), axes)) << w.points;
        TKvLineSettings settings;
        settings.SetColor(0xFF000000);
        settings.SetWidth(width);
        TKvSeriesStyle style;
        style.Line = &settings;
        style.LinePen = settings.GetPen(TGPRectF{0, 0, kW, kH}, 0);
        const TKvPaintView view{TGPRectF{10, 10, kW - 20, kH - 20}, true, mode};
        const QImage got = Render(kW, kH, [&](TKvGraphics& g) { PaintGr(g, line, style, axes, view, {}, false); }, mode);
        const TKvSeriesData data = f.Data();
        const QImage want = Render(kW, kH, [&](TKvGraphics& g) {
          std::vector<TGPPointF> piece;
          for (int i = 0; i <= w.points; ++i) {
            if (i == w.points || !std::isfinite(f.Y[size_t(i)])) {
              if (piece.size() >= 2) g.DrawLines(style.LinePen, piece);
              piece.clear();
              continue;
            }
            piece.push_back(DataToWorld(data, axes, i));
          }
        }, mode);
        const std::string what = std::to_string(w.points) + " points, width " + std::to_string(width) +
                                 (mode == TKvSmoothingMode::None ? ", unsmoothed" : ", smoothed");
        if (w.points == 60000 && width == 1) {
          test::SaveForInspection(got, QStringLiteral("column_line_%1").arg(int(mode)));
          test::SaveForInspection(want, QStringLiteral("column_line_full_%1").arg(int(mode)));
        }
        if (mode == TKvSmoothingMode::None) {
          // The painter's last-pixel rules may move a span's end pixel; never beyond a pixel, and rarely.
          int differ = 0, ink = 0;
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += got.pixel(x, y) != want.pixel(x, y), ink += Ink(want, x, y) > 0;
          EXPECT_LE(differ * 200, ink) << what;
          EXPECT_EQ(DarkerThanAround(got, want, 0), 0) << what << ": ink where the full line has none";
          EXPECT_EQ(DarkerThanAround(want, got, 0), 0) << what << ": ink of the full line missing";
          continue;
        }
        // No pixel column keeps much less ink than the full line's (the many crossings of an
        // oscillation fill their columns whole, and so must the spans).
        double thinnest = 1;
        for (int x = 0; x < kW; ++x) {
          int a = 0, b = 0;
          for (int y = 0; y < kH; ++y) a += Ink(got, x, y), b += Ink(want, x, y);
          if (b > 255 * 3) thinnest = std::min(thinnest, double(a) / b);
        }
        EXPECT_GE(thinnest, w.oscillating ? 0.7 : 0.3) << what;
        // The full line's crossings inside a column add up a little darker.
        EXPECT_EQ(DarkerThanAround(got, want, 128), 0) << what << ": ink where the full line has none";
        EXPECT_EQ(DarkerThanAround(want, got, 128), 0) << what << ": ink of the full line missing";
      }
}

}  // namespace
}  // namespace tyrne
