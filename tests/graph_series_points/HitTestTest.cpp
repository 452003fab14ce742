// Hit tests on computed points and the Y value at an X value.
#include <gtest/gtest.h>

#include <limits>

#include "graph/control/KvAxis.h"
#include "tests/graph_axis/AxisFixture.h"
#include "tests/graph_series_points/SeriesFixture.h"

namespace tyrne {
namespace {

using test::LinearAxes;
using test::TSeriesFixture;

// Computed points placed by hand, data index 10 + k.
TKvSeriesPoints Points(std::initializer_list<TGPPointF> pts) {
  // Indices start at 10, so a result that is a position among the points instead of a data index
  // shows up. RecalculatePoints is cleared because the searches find nothing in stale points.
  TKvSeriesPoints p;
  for (const TGPPointF& q : pts) {
    p.Points.push_back(q);
    p.PointIndex.push_back(10 + p.PointCount++);
  }
  p.RecalculatePoints = false;
  return p;
}

TEST(FindPoint, ToleranceInXAndYEdgesIncluded) {
  const TKvSeriesPoints pts = Points({{100, 100}, {200, 100}});
  // The tolerance with symbols is the whole size, 11 pixels each way and measured per axis, so a
  // corner at (11, 11) still hits; without symbols the size has no effect and one pixel is left.
  const struct {
    int x, y;
    bool symbols;
    int want;
  } cases[] = {
      {111, 89, true, 10},   // 11 pixels away in X and Y: found with symbols of size 11
      {112, 100, true, -1},  // 12 away
      {100, 112, true, -1},
      {101, 99, false, 10},  // without symbols one pixel
      {102, 100, false, -1},
      {195, 105, true, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindPoint(pts, c.x, c.y, c.symbols, 11), c.want) << c.x << "," << c.y << " symbols " << c.symbols;
}

TEST(FindPoint, FirstInPointOrderAndNothingWhileStale) {
  TKvSeriesPoints pts = Points({{100, 100}, {101, 100}});
  // The position is right on the second point, yet the first, one pixel away, wins: the search
  // takes the first match, not the nearest.
  EXPECT_EQ(FindPoint(pts, 101, 100, 5), 10);
  pts.RecalculatePoints = true;
  EXPECT_EQ(FindPoint(pts, 101, 100, 5), -1);
}

TEST(Nearest, TiesKeepTheEarlierPointAndOnlyPointsInsideCount) {
  const TGPRectF area{50, 50, 200, 100};  // x 50..250, y 50..150
  // Point 0 lies outside; points 1 and 2 are equally far from (150, 100); point 3 sits on the edge.
  const TKvSeriesPoints pts = Points({{150, 40}, {140, 100}, {160, 100}, {250, 150}});
  TKvNearestPointResult r = NearestPoint(pts, TPoint{150, 100}, area, {});
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.Index, 11);
  EXPECT_FLOAT_EQ(r.Distance, 10);
  EXPECT_EQ(r.ThePoint, (TGPPointF{140, 100}));
  // Point 0 is one pixel away but above the area. Points 1 and 2 tie again, and the earlier is
  // kept.
  r = NearestPoint(pts, TPoint{150, 41}, area, {});
  EXPECT_EQ(r.Index, 11) << "the outside point is never taken";
  r = NearestPoint(pts, TPoint{260, 160}, area, {});
  EXPECT_EQ(r.Index, 13) << "the area's edges count as inside";
  // X is compared with the area's left and right edges alone, so point 0 counts here at distance
  // 0; for the row below its Y of 40 rules it out, and 100 - 45 = 55 remains.
  r = NearestX(pts, 150, area, {});
  EXPECT_EQ(r.Index, 10) << "a column ignores the vertical extent";
  EXPECT_FLOAT_EQ(r.Distance, 0);
  r = NearestY(pts, 45, area, {});
  EXPECT_EQ(r.Index, 11) << "a row skips points above the area";
  EXPECT_FLOAT_EQ(r.Distance, 55);
}

TEST(Nearest, NothingWhileStaleOrEmpty) {
  TKvSeriesPoints pts = Points({{100, 100}});
  pts.RecalculatePoints = true;
  // One result comes from stale points, the other from a default object without points. Both have
  // to show the same marks of nothing found, so a caller that compares distances meets the largest
  // float.
  for (const TKvNearestPointResult& r : {NearestPoint(pts, TPoint{100, 100}, TGPRectF{0, 0, 500, 500}, {}),
                                         NearestX(TKvSeriesPoints{}, 100, TGPRectF{0, 0, 500, 500}, {})}) {
    EXPECT_FALSE(r.Found);
    EXPECT_EQ(r.Index, -1);
    EXPECT_EQ(r.Distance, std::numeric_limits<float>::max());
  }
}

TEST(Nearest, ReportsTheTransformedDataValues) {
  TSeriesFixture f{{1, 2, 3}, {10, 20, 30}};
  TKvSeriesData d = f.Data();
  d.TransformY = [](double v, int i) { return v + i; };
  const TKvSeriesAxes axes = LinearAxes(0, 4, 0, 40, 0, 0, 400, 400);
  TKvSeriesPoints pts;
  CalculatePoints(pts, d, axes, true);
  // Index 1 has the transformed Y 20 + 1 = 21. At 10 pixels per unit on a height of 400 that is
  // pixel 400 - 210 = 190, and X 2 is at 200, 5 pixels from the position asked for.
  const TKvNearestPointResult r = NearestPoint(pts, TPoint{205, 190}, TGPRectF{0, 0, 400, 400}, DataPointValues(d, pts));
  ASSERT_TRUE(r.Found);
  EXPECT_EQ(r.Index, 1);
  EXPECT_EQ(r.X, 2);
  EXPECT_EQ(r.Y, 21);
  EXPECT_EQ(r.ThePoint, (TGPPointF{200, 190}));
}

TEST(Nearest, FunctionSeriesReportsTheCurveAtThePixel) {
  test::TFixedMeasurer measurer;
  TKvAxis x, y;
  test::MakeTestAxis(x, measurer, TKvAxisPosition::Bottom);
  test::MakeTestAxis(y, measurer, TKvAxisPosition::Left);
  test::Layout(x, 0, 10);
  test::Layout(y, 0, 100);
  const TKvSeriesAxes axes = TKvSeriesAxes::From(x, y);
  EXPECT_EQ(axes.XStart, x.Start());
  EXPECT_EQ(axes.XStop, x.Stop());
  EXPECT_EQ(axes.YStart, y.Start());
  TSeriesFixture f{{2, 4}, {30, 60}};
  TKvSeriesPoints pts;
  CalculatePoints(pts, f.Data(), axes, true);
  ASSERT_EQ(pts.PointCount, 2);
  EXPECT_EQ(pts.Points[1], (TGPPointF{x.NumberToWorld(4), y.NumberToWorld(60)}));
  // For a function series the value is computed from the pixel's X: about 4 comes back, and Y is
  // its square, about 16, not the stored 60. No data index belongs to it, hence -1.
  const TKvNearestPointResult r = NearestPoint(pts, TPoint{int(pts.Points[1].X), int(pts.Points[1].Y)},
                                               TGPRectF{0, 0, 400, 400},
                                               FunctionPointValues(pts, x, [](double v) { return v * v; }));
  ASSERT_TRUE(r.Found);
  EXPECT_EQ(r.Index, -1);
  EXPECT_NEAR(r.X, 4, 1e-4);
  EXPECT_NEAR(r.Y, r.X * r.X, 1e-9);
}

// Points whose X never decreases are searched by bisection; the plain scan of the same points is the
// reference. Columns hold several points (ties in X and in distance), some lie beyond the area's columns
// and rows, and the positions asked for lie inside, on the edges and beyond the area on both sides.
TEST(Nearest, BisectionOnAscendingXFindsWhatTheScanFinds) {
  TKvSeriesPoints pts;
  for (int k = 0; k < 400; ++k) {
    // Integer division groups the points: k 0..2 share X 20, k 3..5 X 22, and the last column is
    // at 286, beyond the area's right edge of 240.
    const float x = float(20 + (k / 3) * 2);     // three points per column, columns 2 pixels apart
    const float y = float((k * 37) % 160 + 20);  // 20..179: some rows beyond the area
    pts.Points.push_back({x, y});
    pts.PointIndex.push_back(k);
    ++pts.PointCount;
  }
  pts.RecalculatePoints = false;
  const TGPRectF area{40, 50, 200, 100};  // x 40..240 (columns beyond on both sides), y 50..150
  // The copy is taken before XAscending is set, so the same points go through the scan there and
  // through bisection in pts.
  TKvSeriesPoints scan = pts;
  pts.XAscending = true;
  int checked = 0;
  for (int fx = 0; fx <= 300; fx += 7)
    for (int fy = 0; fy <= 200; fy += 11) {
      const TPoint from{fx, fy};
      const struct {
        const char* name;
        TKvNearestPointResult bisected, scanned;
      } cases[] = {
          {"point", NearestPoint(pts, from, area, {}), NearestPoint(scan, from, area, {})},
          {"column", NearestX(pts, fx, area, {}), NearestX(scan, fx, area, {})},
          {"row", NearestY(pts, fy, area, {}), NearestY(scan, fy, area, {})},
      };
      for (const auto& c : cases) {
        ASSERT_EQ(c.bisected.Found, c.scanned.Found) << c.name << " from " << fx << "," << fy;
        EXPECT_EQ(c.bisected.Index, c.scanned.Index) << c.name << " from " << fx << "," << fy;
        EXPECT_EQ(c.bisected.Distance, c.scanned.Distance) << c.name << " from " << fx << "," << fy;
        ++checked;
      }
    }
  EXPECT_GT(checked, 0);
  // An area holding no column at all finds nothing.
  EXPECT_FALSE(NearestPoint(pts, TPoint{500, 100}, TGPRectF{400, 0, 50, 200}, {}).Found);
  EXPECT_FALSE(NearestX(pts, 500, TGPRectF{400, 0, 50, 200}, {}).Found);
}

TEST(Nearest, ConversionMarksAscendingPixelsOnly) {
  // The mark follows the data's ascending flag and the axis direction: values that rise without
  // the flag stay unmarked, and a reversed axis turns rising X into falling pixels. Equal
  // neighbours do not spoil the order.
  const struct {
    const char* name;
    std::vector<double> x;
    bool ascending, reversed, want;
  } cases[] = {
      {"ascending data", {1, 2, 2, 3}, true, false, true},
      {"ascending data on a twisted axis", {1, 2, 3}, true, true, false},
      {"data not flagged ascending", {1, 2, 3}, false, false, false},
  };
  for (const auto& c : cases) {
    TSeriesFixture f{c.x, std::vector<double>(c.x.size(), 5.0)};
    f.Ascending = c.ascending;
    TKvSeriesAxes axes = LinearAxes(0, 4, 0, 10);
    axes.X.Reversed = c.reversed;
    TKvSeriesPoints pts;
    CalculatePoints(pts, f.Data(), axes, true);
    EXPECT_EQ(pts.XAscending, c.want) << c.name;
  }
}

TEST(GetY, LinearThroughTheBracketingPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Outside the data the line through the two end points is extended: 10 per unit gives 50 at X 5
  // and -10 at X -1. Points without values are passed over, so at X 1 the neighbours 0 and 2 give
  // 10. When the X values coincide there is no slope, and the first Y is returned.
  const struct {
    const char* name;
    std::vector<double> x, y;
    std::vector<bool> hidden;
    bool ascending;
    double at, want;
  } cases[] = {
      {"between points", {0, 1, 2}, {0, 10, 20}, {}, true, 1.5, 15},
      {"beyond the last point", {0, 1, 2}, {0, 10, 20}, {}, true, 5, 50},
      {"before the first point", {0, 1, 2}, {0, 10, 20}, {}, true, -1, -10},
      {"unsorted data, between", {2, 0, 1}, {20, 0, 10}, {}, false, 1.5, 15},
      {"one point", {3}, {7}, {}, true, 100, 7},
      {"empty", {}, {}, {}, true, 1, 0},
      {"hidden point passed over", {0, 1, 2}, {0, 100, 20}, {false, true, false}, true, 1, 10},
      {"NaN point passed over", {0, 1, 2}, {0, nan, 20}, {}, true, 1, 10},
      {"two points on one X", {1, 1, 1}, {5, 6, 7}, {}, false, 1, 5},
  };
  for (const auto& c : cases) {
    TSeriesFixture f{c.x, c.y, c.hidden};
    f.Ascending = c.ascending;
    EXPECT_DOUBLE_EQ(GetY(f.Data(), c.at), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tyrne
