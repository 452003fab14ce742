// Painting of area, line and symbols through the recording backend, and a few pixels of an offscreen
// image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvSeriesPaint.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_series_points/SeriesFixture.h"

namespace tyrne {
namespace {

using test::LinearAxes;
using test::Ops;
using test::Pixel;
using test::Render;
using test::TSeriesFixture;

// The pixel tests expect this colour wherever nothing was painted.
constexpr TKvColor kWhite = 0xFFFFFFFF;

// The settings of one series, counting every change that reaches their owner.
struct TStyleFixture {
  // The callbacks below capture this fixture's address, so it must stay where it was built while
  // its settings are in use. Modified comes first so that it is initialised before the settings
  // that count into it.
  int Modified = 0;
  TKvLineSettings Line{[this] { ++Modified; }};
  TKvAreaSettings Area{[this] { ++Modified; }};
  TKvPointSymbolSettings Symbol{[this] { ++Modified; }};

  // The result mixes live pointers with values taken now: Line, Area and Symbol point into this
  // fixture, while the pens and brushes are computed once. After changing a setting, call Style()
  // again, and don't let the result outlive the fixture.
  TKvSeriesStyle Style(TGPRectF view = {0, 0, 100, 100}) const {
    TKvSeriesStyle s;
    s.Line = &Line;
    s.Area = &Area;
    s.Symbol = &Symbol;
    s.LinePen = Line.GetPen(view, 0);
    s.AreaBrush = Area.GetBrush(view);
    s.SymbolPen = TKvPen(Symbol.BorderColor(), Symbol.BorderLineWidth());
    s.SymbolBrush = TKvBrush::Solid(Symbol.FillColor());
    return s;
  }
};

// Points of a fixture on an axis box of 100 x 100 pixels: X 0..10 and Y 0..10 (upwards).
TKvSeriesPoints Convert(const TSeriesFixture& f, bool symbols, const TKvBandPoints& band = {}) {
  TKvSeriesPoints p;
  // Ten units cover 100 pixels, so a value (x, y) lands at (10x, 100 - 10y): (2, 5) becomes (20,
  // 50). The expected coordinates in the tests below follow from this.
  CalculatePoints(p, f.Data(), LinearAxes(0, 10, 0, 10, 0, 0, 100, 100), symbols, band);
  return p;
}

// The same axes as in Convert. PaintGr gets the axes apart from the points, so the two must agree
// or the area's baseline would not fit the line.
const TKvSeriesAxes kAxes = LinearAxes(0, 10, 0, 10, 0, 0, 100, 100);
const TKvPaintView kView{TGPRectF{0, 0, 100, 100}, false, TKvSmoothingMode::AntiAlias};

TEST(PaintLine, PolylineOfTheComputedPointsCutAtGaps) {
  TStyleFixture st;
  // With the symbols hidden and the area hidden by default, only the line can reach the recording.
  st.Symbol.SetVisible(false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    TSeriesFixture data;
    std::vector<size_t> lines;  // points of each DrawLines call
  } cases[] = {
      {"two points: one segment", {{1, 2}, {1, 2}}, {2}},
      {"one point: no line", {{1}, {1}}, {}},
      {"a NaN cuts the line", {{1, 2, 3, 4, 5}, {1, 2, nan, 4, 5}}, {2, 2}},
      {"a lone point between gaps draws no line", {{1, 2, 3, 4, 5}, {1, nan, 3, nan, 5}}, {}},
  };
  // Data() hands out raw pointers into the vectors of the case, so the loop takes each case by
  // reference and the data stays alive through the paint.
  for (const auto& c : cases) {
    const TKvSeriesPoints pts = Convert(c.data, false);
    TKvRecordingGraphics g;
    PaintGr(g, pts, st.Style(), kAxes, kView, DataPointValues(c.data.Data(), pts), false);
    std::vector<size_t> lines;
    for (const auto& call : g.Calls()) {
      // The operation is asserted first, because the checks after it read the pen and points that
      // belong to a DrawLines call.
      ASSERT_EQ(call.Op, TKvDrawOp::DrawLines) << c.name;
      EXPECT_EQ(*call.Pen, st.Style().LinePen) << c.name;
      for (const TGPPointF& p : call.Points) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << c.name;
      lines.push_back(call.Points.size());
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// Four points make three segments, and the handler is asked once for each. The event arguments are
// reused: the green pen set at segment 0 stays, and Visible, turned off at segment 1, is still off
// at segment 2, so one line is drawn.
TEST(PaintLine, PenEventPerSegmentCarriesOver) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  TSeriesFixture f{{1, 2, 3, 4}, {1, 2, 3, 4}};
  const TKvSeriesPoints pts = Convert(f, false);
  TKvSeriesStyle style = st.Style();
  std::vector<int> seen;
  // Setting a handler also changes the drawing operation, from one DrawLines for a whole run to
  // one DrawLine for a visible segment.
  style.OnGetPen = [&](QObject*, TKvPenEventArgs& e) {
    seen.push_back(e.Index);
    if (e.Index == 1) e.Visible = false;  // hides this and, left so, the following segments
    if (e.Index == 0) e.Pen = TKvPen(0xFF00FF00, 3);
    // The index names the point at which the segment starts, and X is the data value there, not
    // the pixel.
    EXPECT_DOUBLE_EQ(e.X, f.X[size_t(e.Index)]);
  };
  TKvRecordingGraphics g;
  PaintGr(g, pts, style, kAxes, kView, DataPointValues(f.Data(), pts), false);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::DrawLine}));
  EXPECT_EQ(*g.Calls()[0].Pen, TKvPen(0xFF00FF00, 3));
  EXPECT_EQ(g.Calls()[0].Points, (std::vector<TGPPointF>{pts.Points[0], pts.Points[1]}));
}

TEST(PaintLine, PlainPathRoundsPenAndPointsAndClipsToTheDrawingArea) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  // Half transparent and 2.5 wide on purpose: the plain path is expected to make the pen opaque
  // and its width whole.
  st.Line.SetColor(0x80FF0000);
  st.Line.SetWidth(2.5f);
  TSeriesFixture f{{1.04, 5.06, 9}, {2.04, 7.06, 9.5}};
  const TKvSeriesPoints pts = Convert(f, false);
  TKvRecordingGraphics g;
  const TKvPaintView view{TGPRectF{10.4f, 20.6f, 50.2f, 60.5f}, false, TKvSmoothingMode::AntiAlias};
  // Set on the graphics beforehand so that the check at the end can tell a restored mode from one
  // left at None.
  g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  PaintGr(g, pts, st.Style(), kAxes, view, {}, true);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::DrawLines}));
  const TKvDrawCall& c = g.Calls()[0];
  EXPECT_EQ(c.Pen->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(c.Pen->GetWidth(), 2);  // 2.5 to even
  // The unrounded pixels are (10.4, 79.6), (50.6, 29.4) and (90, 5), and each coordinate goes to
  // the nearest whole number.
  EXPECT_EQ(c.Points, (std::vector<TGPPointF>{{10, 80}, {51, 29}, {90, 5}}));
  EXPECT_EQ(c.Smoothing, TKvSmoothingMode::None);
  EXPECT_FALSE(c.ClipInfinite);
  // The edges are rounded, not the size: the right edge 10.4 + 50.2 = 60.6 becomes 61, hence the
  // width 51, and the bottom 20.6 + 60.5 = 81.1 becomes 81, hence the height 60.
  EXPECT_EQ(c.Clip.boundingRect(), QRectF(10, 21, 51, 60));
  EXPECT_TRUE(g.IsClipInfinite()) << "the clip is given back";
  EXPECT_EQ(g.SmoothingMode(), TKvSmoothingMode::AntiAlias);
  // A line inside the drawing area is drawn the same without the clip.
  TSeriesFixture inside{{1.04, 5.06}, {2.04, 7.06}};
  g.Clear();
  PaintGr(g, Convert(inside, false), st.Style(), kAxes, view, {}, true);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::DrawLines}));
  EXPECT_EQ(g.Calls()[0].Points, (std::vector<TGPPointF>{{10, 80}, {51, 29}}));
  // Both rounded points lie within X 10..61 and Y 21..81, so no clip is set. In the first drawing
  // the point (90, 5) lay outside and forced one.
  EXPECT_TRUE(g.Calls()[0].ClipInfinite);
}

// Starts from a combination that is accepted (a graph, no image, no smoothing, 101 points, an
// opaque line) and changes one condition at a time, so a failure points at the condition that
// broke.
TEST(PaintLine, CanDoCanvasDrawConditions) {
  TKvLineSettings line;
  const TKvPaintView plain{TGPRectF{}, false, TKvSmoothingMode::None};
  EXPECT_FALSE(CanDoCanvasDraw(true, plain, 100, line)) << "100 points";
  EXPECT_TRUE(CanDoCanvasDraw(true, plain, 101, line)) << "101 points";
  EXPECT_FALSE(CanDoCanvasDraw(false, plain, 101, line)) << "no graph";
  EXPECT_FALSE(CanDoCanvasDraw(true, {TGPRectF{}, true, TKvSmoothingMode::None}, 101, line)) << "into an image";
  EXPECT_FALSE(CanDoCanvasDraw(true, {TGPRectF{}, false, TKvSmoothingMode::AntiAlias}, 101, line)) << "smoothed";
  line.SetColor(0xFEFF0000);
  EXPECT_FALSE(CanDoCanvasDraw(true, plain, 101, line)) << "alpha 254";
  // Opaque again, so that from here on only width and dash style decide. A dash is refused at
  // width 1.5 but accepted at width 1.
  line.SetColor(0xFFFF0000);
  line.SetWidth(1.5f);
  EXPECT_TRUE(CanDoCanvasDraw(true, plain, 101, line)) << "1.5 solid";
  line.SetDashStyle(TKvDashStyle::Dash);
  EXPECT_FALSE(CanDoCanvasDraw(true, plain, 101, line)) << "1.5 dashed";
  line.SetWidth(1);
  EXPECT_TRUE(CanDoCanvasDraw(true, plain, 101, line)) << "1 dashed";
}

// The area is one polygon for a whole run of points, but with a brush handler it is split into one
// four-cornered polygon per segment, since each segment may get its own brush.
TEST(PaintArea, PolygonToTheBaselineAndBrushEventQuads) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  st.Line.SetVisible(false);
  st.Area.SetVisible(true);
  TSeriesFixture f{{2, 4, 6}, {5, 8, 5}};
  const TKvSeriesPoints pts = Convert(f, false);
  TKvRecordingGraphics g;
  PaintGr(g, pts, st.Style(), kAxes, kView, {}, false);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPolygon}));
  // The curve runs left to right, then the baseline closes it right to left. The baseline is at
  // 99.5, half a pixel above the lower edge of the axis box at 100.
  EXPECT_EQ(g.Calls()[0].Points,
            (std::vector<TGPPointF>{{20, 50}, {40, 20}, {60, 50}, {60, 99.5f}, {20, 99.5f}}));

  TKvSeriesStyle style = st.Style();
  int calls = 0;
  style.OnGetBrush = [&](QObject*, TKvBrushEventArgs& e) {
    ++calls;
    e.Brush = TKvBrush::Solid(0xFF0000FF);
  };
  g.Clear();
  PaintGr(g, pts, style, kAxes, kView, DataPointValues(f.Data(), pts), false);
  // Three points have two segments, so the handler runs twice.
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPolygon, TKvDrawOp::FillPolygon}));
  // The quad of the last segment ends at 60.5 instead of 60, half a pixel past its point, while
  // its height there stays 50.
  EXPECT_EQ(g.Calls()[1].Points, (std::vector<TGPPointF>{{40, 20}, {60.5f, 50}, {60.5f, 99.5f}, {40, 99.5f}}));
  EXPECT_EQ(*g.Calls()[1].Brush, TKvBrush::Solid(0xFF0000FF));
}

// A band fills the space between two series even though the area settings say hidden. The paint
// must get there without switching Visible on for a while, as that would call the owner back.
TEST(PaintArea, BandIsDrawnWithoutTouchingTheAreaSettings) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  st.Line.SetVisible(false);
  const TKvSeriesPoints band = Convert(TSeriesFixture{{2, 6}, {1, 1}}, false);
  // The lambda gives out the address of band, so band is declared first and outlives the points
  // computed from it.
  const TKvSeriesPoints pts = Convert(TSeriesFixture{{2, 6}, {5, 5}}, false, [&] { return &band; });
  // The setters above have already counted, so the counter is cleared to catch only changes made
  // by the paint.
  st.Modified = 0;
  TKvRecordingGraphics g;
  PaintGr(g, pts, st.Style(), kAxes, kView, {}, false);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPolygon}));
  // The upper series runs left to right at Y 50 (value 5), then the lower one back at Y 90 (value
  // 1). The baseline plays no part.
  EXPECT_EQ(g.Calls()[0].Points, (std::vector<TGPPointF>{{20, 50}, {60, 50}, {60, 90}, {20, 90}}));
  EXPECT_FALSE(st.Area.Visible());
  EXPECT_EQ(st.Modified, 0);
}

TEST(PaintArea, EachPieceBetweenGapsFillsToTheBaseline) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  st.Line.SetVisible(false);
  st.Area.SetVisible(true);
  const double inf = std::numeric_limits<double>::infinity();
  // An infinite value cuts the series just as a NaN does, leaving the pieces X 1..2 and X 4..5.
  // The second becomes pixels 40..50 with a baseline of its own.
  const TKvSeriesPoints pts = Convert(TSeriesFixture{{1, 2, 3, 4, 5}, {5, 5, inf, 5, 5}}, false);
  TKvRecordingGraphics g;
  PaintGr(g, pts, st.Style(), kAxes, kView, {}, false);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPolygon, TKvDrawOp::FillPolygon}));
  EXPECT_EQ(g.Calls()[1].Points, (std::vector<TGPPointF>{{40, 50}, {50, 50}, {50, 99.5f}, {40, 99.5f}}));
}

// The line would show through a translucent symbol, so the symbols' outlines are taken out of the
// clip before the line is drawn. An opaque symbol covers the line anyway and a hidden one has
// nothing to protect, so those cases leave the clip infinite.
TEST(PaintSymbols, OutlinesCutOutOfTheLineOnlyForShownTranslucentSymbols) {
  TSeriesFixture f{{2, 5, 8}, {2, 5, 2}};
  const struct {
    bool visible;
    TKvColor fill;
    bool cut;
  } cases[] = {{true, 0x800000FF, true}, {true, 0xFF0000FF, false}, {false, 0x800000FF, false}};
  for (const auto& c : cases) {
    TStyleFixture st;
    st.Symbol.SetVisible(c.visible);
    st.Symbol.SetFillColor(c.fill);
    const TKvSeriesPoints pts = Convert(f, c.visible);
    TKvRecordingGraphics g;
    // Starts as false, so in the case with the cut a hook that never ran fails the test too.
    bool hookInsideClip = false;
    // The last argument is called from inside PaintGr while the cut-out clip is still set, so
    // whatever it draws is clipped like the line.
    PaintGr(g, pts, st.Style(), kAxes, kView, {}, false,
            [&](TKvGraphics& gr) { hookInsideClip = !gr.IsClipInfinite(); });
    ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::DrawLines})) << "no symbols from the paint itself";
    const TKvDrawCall& line = g.Calls()[0];
    EXPECT_EQ(!line.ClipInfinite, c.cut) << c.visible << " " << std::hex << c.fill;
    EXPECT_EQ(hookInsideClip, c.cut);
    if (c.cut) {
      // The middle point (5, 5) has its symbol centred on pixel (50, 50).
      EXPECT_FALSE(line.Clip.contains(QPointF(50, 50))) << "a symbol's centre is cut out";
      EXPECT_TRUE(line.Clip.contains(QPointF(35, 35))) << "the line between symbols is not";
    }
    EXPECT_TRUE(g.IsClipInfinite());
  }
}

// PaintGr leaves the symbols to DrawSymbols, a separate call. Each symbol is a fill followed by
// its border, and a handler may change size, shape and visibility point by point.
TEST(PaintSymbols, DrawnAtEveryComputedPointOrThroughTheEvent) {
  TStyleFixture st;
  TSeriesFixture f{{2}, {2}};
  const TKvSeriesPoints one = Convert(f, true);
  TKvRecordingGraphics g;
  PaintGr(g, one, st.Style(), kAxes, kView, {}, false);
  EXPECT_TRUE(g.Calls().empty()) << "one point: no line";
  DrawSymbols(g, one, st.Style(), {});
  EXPECT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillEllipse, TKvDrawOp::DrawEllipse}));

  TSeriesFixture three{{2, 5, 8}, {2, 5, 2}};
  const TKvSeriesPoints pts = Convert(three, true);
  TKvSeriesStyle style = st.Style();
  std::vector<int> seen;
  style.OnGetPointSymbol = [&](QObject*, PointSymbolEventArgs& e) {
    seen.push_back(e.Index);
    // Point 0 arrives with the default size 11. The handler sets 5 there, and the later points
    // arrive with 5.
    EXPECT_FLOAT_EQ(e.Size, e.Index == 0 ? 11 : 5) << "changes carry over";
    if (e.Index == 0) e.Size = 5, e.Symbol = TKvPointSymbol::Square;
    // Written at every call, so point 2 is shown whether or not the hidden state of point 1
    // carries over.
    e.Visible = e.Index != 1;
  };
  g.Clear();
  DrawSymbols(g, pts, style, DataPointValues(three.Data(), pts));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // Two pairs, for points 0 and 2. Point 2 is a square although the shape was set only at point 0.
  EXPECT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle, TKvDrawOp::DrawRectangle,
                                            TKvDrawOp::FillRectangle, TKvDrawOp::DrawRectangle}));
  st.Symbol.SetVisible(false);
  g.Clear();
  // The points were computed with symbols, yet the hidden setting alone is enough to draw none.
  DrawSymbols(g, pts, st.Style(), {});
  EXPECT_TRUE(g.Calls().empty());
}

// ---- pixels

// The plain path draws a thin solid line with fewer points per pixel column; the pixels are those of the
// whole polyline of rounded points. Zigzags inside columns, long vertical runs, repeated points, steps
// and jumps between columns, for a hairline and a one-pixel pen, unclipped and clipped.
TEST(PaintPixels, PlainThinLineDrawsThePixelsOfEveryPoint) {
  // The fixed seed gives the same engine sequence at every run, so a failing round can be
  // repeated.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  // The round number picks the mix: odd rounds use the one-pixel pen and even ones the hairline,
  // every third takes the narrower range of X steps, and every fourth lets Y leave the box so that
  // a clip is needed.
  for (int round = 0; round < 24; ++round) {
    TSeriesFixture f;
    // True to the data, as X grows by at least 0.003 at each step.
    f.Ascending = true;
    double x = 0.2, y = 50;
    const int n = 40 + 60 * round;
    for (int i = 0; i < n; ++i) {
      // One unit is ten pixels, so the steps are 0.1 to 0.3 pixels in every third round and 0.03
      // to 0.53 in the others. Many points therefore share a pixel column.
      x += round % 3 == 0 ? 0.01 + 0.02 * u(rng) : 0.003 + 0.05 * u(rng);
      // Here y is counted in pixels and divided by 10 when stored. Odd rounds move up to 3 pixels
      // either way; even rounds move up to 1, with a jump of up to 20 about one time in ten.
      y += round % 2 ? 6 * (u(rng) - 0.5) : (u(rng) < 0.1 ? 40 * (u(rng) - 0.5) : 2 * (u(rng) - 0.5));
      y = std::clamp(y, round % 4 == 3 ? -20.0 : 2.0, round % 4 == 3 ? 120.0 : 98.0);
      f.X.push_back(x);
      // About one point in twenty repeats the previous Y. The test for i > 0 keeps back() off an
      // empty vector.
      f.Y.push_back(u(rng) < 0.05 && i > 0 ? f.Y.back() : y / 10);
    }
    TStyleFixture st;
    st.Symbol.SetVisible(false);
    st.Line.SetColor(0xFF000000);
    st.Line.SetWidth(round % 2 ? 1.0f : 0.0f);
    const TKvSeriesPoints pts = Convert(f, false);
    ASSERT_GT(pts.PointCount, 2);
    const TKvPaintView view{TGPRectF{0, 0, 100, 100}, false, TKvSmoothingMode::None};
    const QImage got = Render(100, 100, [&](TKvGraphics& g) { PaintGr(g, pts, st.Style(), kAxes, view, {}, true); });
    // The whole rounded polyline, drawn as it is.
    const QImage want = Render(100, 100, [&](TKvGraphics& g) {
      std::vector<TGPPointF> line;
      for (int k = 0; k < pts.PointCount; ++k)
        line.push_back({std::nearbyint(pts.Points[size_t(k)].X), std::nearbyint(pts.Points[size_t(k)].Y)});
      // The reference sets a clip only if a rounded point leaves 0..100, with the edges counting
      // as inside, to match the plain path, which also leaves out a clip it doesn't need.
      const bool clipped = std::any_of(line.begin(), line.end(), [](TGPPointF q) {
        return q.X < 0 || q.X > 100 || q.Y < 0 || q.Y > 100;
      });
      if (clipped) g.IntersectClip(TGPRectF{0, 0, 100, 100});
      TKvPen pen = st.Style().LinePen;
      pen.SetWidth(round % 2 ? 1.0f : 0.0f);
      pen.SetMiterLimit(0);
      g.DrawLines(pen, line);
    });
    if (round == 1) test::SaveForInspection(got, "series_plain_columns");
    ASSERT_EQ(got, want) << "round " << round;
  }
}

TEST(PaintPixels, LineAreaBandSymbolsAndGap) {
  TStyleFixture st;
  st.Symbol.SetVisible(false);
  st.Line.SetColor(0xFF000000);
  st.Area.SetForeColor(0xFF00C000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The line covers X pixels 10..30 and 60..90 at Y 50, so the probes at 20 and 80 hit it and 45
  // falls in the gap.
  TSeriesFixture f{{1, 3, 4, 6, 9}, {5, 5, nan, 5, 5}};
  const TKvSeriesPoints gap = Convert(f, false);
  QImage img = Render(100, 100, [&](TKvGraphics& g) { PaintGr(g, gap, st.Style(), kAxes, kView, {}, false); });
  test::SaveForInspection(img, "series_gap");
  EXPECT_EQ(Pixel(img, 20, 50), 0xFF000000u) << "line";
  EXPECT_EQ(Pixel(img, 45, 50), kWhite) << "no line across the gap";
  EXPECT_EQ(Pixel(img, 80, 50), 0xFF000000u) << "line after the gap";

  st.Area.SetVisible(true);
  const TKvSeriesPoints plain = Convert(TSeriesFixture{{1, 9}, {5, 5}}, false);
  img = Render(100, 100, [&](TKvGraphics& g) { PaintGr(g, plain, st.Style(), kAxes, kView, {}, false); });
  test::SaveForInspection(img, "series_area");
  EXPECT_EQ(Pixel(img, 50, 80), 0xFF00C000u) << "area down to the baseline";
  EXPECT_EQ(Pixel(img, 50, 30), kWhite) << "nothing above the line";

  // Hidden again, so the green found below can come only from the band, which takes its colour
  // from the area settings.
  st.Area.SetVisible(false);
  const TKvSeriesPoints lower = Convert(TSeriesFixture{{1, 9}, {2, 2}}, false);
  const TKvSeriesPoints upper = Convert(TSeriesFixture{{1, 9}, {7, 7}}, false, [&] { return &lower; });
  img = Render(100, 100, [&](TKvGraphics& g) { PaintGr(g, upper, st.Style(), kAxes, kView, {}, false); });
  test::SaveForInspection(img, "series_band");
  // The band lies between Y 30 (value 7) and Y 80 (value 2), so row 50 is inside and row 90 below
  // it.
  EXPECT_EQ(Pixel(img, 50, 50), 0xFF00C000u) << "inside the band";
  EXPECT_EQ(Pixel(img, 50, 90), kWhite) << "below the band";

  st.Symbol.SetVisible(true);
  st.Symbol.SetFillColor(0xFFFF0000);
  st.Symbol.SetBorderColor(0xFFFF0000);
  const TKvSeriesPoints sym = Convert(TSeriesFixture{{2, 8}, {5, 5}}, true);
  img = Render(100, 100, [&](TKvGraphics& g) {
    PaintGr(g, sym, st.Style(), kAxes, kView, {}, false);
    // Drawn after the line, so the opaque red symbol covers it at (20, 50). The white probe at
    // (20, 60) is ten pixels below the centre, outside a symbol of size 11.
    DrawSymbols(g, sym, st.Style(), {});
  });
  test::SaveForInspection(img, "series_symbols");
  EXPECT_EQ(Pixel(img, 20, 50), 0xFFFF0000u) << "symbol over the line";
  EXPECT_EQ(Pixel(img, 50, 50), 0xFF000000u) << "line between the symbols";
  EXPECT_EQ(Pixel(img, 20, 60), kWhite);
}

}  // namespace
}  // namespace tyrne
