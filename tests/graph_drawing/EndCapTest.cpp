#include <gtest/gtest.h>

#include <vector>

#include "graph/foundations/KvPen.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

// The arrow head of length 5, notch 3 and half width 2 (in pen widths).
TKvLineCap Arrow() { return TKvLineCap{{{2, -5}, {0, 0}, {-2, -5}, {0, -3}, {2, -5}}, 3}; }

TKvPen ArrowPen(float width) {
  TKvPen pen(0xFFFF0000, width);
  pen.SetCustomEndCap(Arrow());
  return pen;
}

TEST(EndCap, PlacedAlongTheLastSegmentAndScaledByTheWidth) {
  struct TCase {
    const char* name;
    float width;
    std::vector<TGPPointF> points;
    std::vector<TGPPointF> line;
    std::vector<TGPPointF> cap;
  };
  const TCase cases[] = {
      {"to the right, width 2", 2, {{0, 0}, {100, 0}}, {{0, 0}, {94, 0}}, {{90, -4}, {100, 0}, {90, 4}, {94, 0}, {90, -4}}},
      {"down, trailing repeat dropped", 1, {{0, 0}, {0, 50}, {0, 50}}, {{0, 0}, {0, 47}},
       {{2, 45}, {0, 50}, {-2, 45}, {0, 47}, {2, 45}}},
      {"polyline", 1, {{0, 0}, {10, 0}, {10, 20}}, {{0, 0}, {10, 0}, {10, 17}},
       {{12, 15}, {10, 20}, {8, 15}, {10, 17}, {12, 15}}},
      {"inset past the segment start stops there", 1, {{5, 5}, {7, 5}}, {{5, 5}, {5, 5}},
       {{2, 3}, {7, 5}, {2, 7}, {4, 5}, {2, 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TGPPointF> line, cap;
    ASSERT_TRUE(PlaceEndCap(ArrowPen(c.width), c.points, line, cap));
    EXPECT_EQ(line, c.line);
    ASSERT_EQ(cap.size(), c.cap.size());
    for (size_t i = 0; i < cap.size(); ++i) {
      EXPECT_NEAR(cap[i].X, c.cap[i].X, 1e-4) << i;
      EXPECT_NEAR(cap[i].Y, c.cap[i].Y, 1e-4) << i;
    }
  }
}

TEST(EndCap, NoCapOrNoLength) {
  std::vector<TGPPointF> line, cap;
  const std::vector<TGPPointF> straight = {{0, 0}, {10, 0}};
  EXPECT_FALSE(PlaceEndCap(TKvPen(0xFF000000, 1), straight, line, cap));
  const std::vector<TGPPointF> dot = {{3, 3}, {3, 3}};
  EXPECT_FALSE(PlaceEndCap(ArrowPen(1), dot, line, cap));
  EXPECT_FALSE(PlaceEndCap(ArrowPen(1), std::vector<TGPPointF>{{3, 3}}, line, cap));
  EXPECT_TRUE(line.empty() && cap.empty());
}

TEST(EndCap, PainterDrawsTheHeadAndShortensTheLine) {
  constexpr TKvColor red = 0xFFFF0000, white = 0xFFFFFFFF;
  for (bool polyline : {false, true}) {
    SCOPED_TRACE(polyline ? "DrawLines" : "DrawLine");
    // Tip at (90, 50); barbs at x 80, y 46 and 54; notch at (84, 50), where the line ends.
    const QImage img = Render(100, 100, [&](TKvGraphics& g) {
      const TGPPointF pts[] = {{10, 50}, {90, 50}};
      if (polyline) g.DrawLines(ArrowPen(2), pts);
      else g.DrawLine(ArrowPen(2), pts[0], pts[1]);
    });
    SaveForInspection(img, polyline ? "end_cap_lines" : "end_cap_line");
    EXPECT_EQ(Pixel(img, 50, 50), red);  // the line
    EXPECT_EQ(Pixel(img, 86, 50), red);  // inside the head
    EXPECT_EQ(Pixel(img, 83, 52), red);  // the barbs, beyond the line's width
    EXPECT_EQ(Pixel(img, 83, 48), red);
    EXPECT_EQ(Pixel(img, 95, 50), white);  // nothing past the tip
    EXPECT_EQ(Pixel(img, 86, 53), white);
    EXPECT_EQ(Pixel(img, 81, 52), white);  // in the notch between the barbs
  }
}

// Capped lines of pens that take turns (other colours, widths and heads, and a pen without a head) paint
// what each paints on a graphics of its own.
TEST(EndCap, PensTakingTurnsPaintWhatEachPaintsAlone) {
  TKvPen blue(0xFF0000FF, 1);
  blue.SetCustomEndCap(TKvLineCap{{{3, -6}, {0, 0}, {-3, -6}}, 0});
  const TKvPen pens[] = {ArrowPen(2), blue, ArrowPen(1), TKvPen(0xFF008000, 1)};
  const int order[] = {0, 0, 1, 0, 2, 2, 3, 0, 1, 1, 3, 2};
  const auto line = [&](TKvGraphics& g, int n) {
    const TGPPointF a{8.0f + 10 * n, 10}, b{12.0f + 10 * n, 45};
    g.DrawLine(pens[order[n]], a, b);
  };
  for (const TKvSmoothingMode mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
    const QImage turns = Render(130, 60, [&](TKvGraphics& g) {
      for (int n = 0; n < int(std::size(order)); ++n) line(g, n);
    }, mode);
    QImage alone(130, 60, QImage::Format_ARGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      for (int n = 0; n < int(std::size(order)); ++n) {
        TKvPainterGraphics g(p);
        g.SetSmoothingMode(mode);
        line(g, n);
      }
    }
    EXPECT_EQ(turns, alone) << int(mode);
  }
}

}  // namespace
}  // namespace tyrne::test
