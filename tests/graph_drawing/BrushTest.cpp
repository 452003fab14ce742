/*
 * Checks the area brushes and pens by their properties and by the pixels they leave in small
 * rendered images. Hatches are compared pixel by pixel with patterns written out as text,
 * gradients at a few points where the colour can be worked out, and dashes as one row of pixels
 * turned into a string. Gradient probes allow a colour distance, because a pixel seldom lies
 * exactly on a colour stop, while hatches and dashes must match exactly.
 */
#include <gtest/gtest.h>

#include "graph/foundations/KvDrawing.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::ColorDistance;
using test::Pixel;
using test::Render;

constexpr TKvColor kFore = 0xFF000080;
constexpr TKvColor kBack = 0xFFFFFF00;

// Golden patterns written from the style names: '#' hatch colour, '.' background; rows from the top.
const struct {
  TKvAreaStyle style;
  // Indexed as rows[y][x], eight characters to a row, with the left column first.
  const char* rows[8];
} kGolden[] = {
    {TKvAreaStyle::Horizontal, {"........", "........", "........", "........", "........", "........", "........", "########"}},
    {TKvAreaStyle::Vertical, {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
    {TKvAreaStyle::Cross, {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "########"}},
    {TKvAreaStyle::ForwardDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
    {TKvAreaStyle::BackwardDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
    {TKvAreaStyle::Percent50, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
    {TKvAreaStyle::LargeCheckerBoard, {"####....", "####....", "####....", "####....", "....####", "....####", "....####", "....####"}},
    {TKvAreaStyle::NarrowHorizontal, {"########", "........", "########", "........", "########", "........", "########", "........"}},
};

TEST(HatchBrushes, MatchTheirGoldenPatternsOnTheDeviceGrid) {
  for (const auto& golden : kGolden) {
    // Filled through a moved transform and from an odd origin: the pattern stays on the device grid.
    const QImage img = Render(24, 24, [&](TKvGraphics& g) {
      // The shift and the rectangle's origin cancel out, so the whole image is filled. A pattern
      // that moved with the transform would show: the Horizontal line of row 7 would land in row
      // (7 + 5) % 8 = 4.
      g.TranslateTransform(3, 5);
      g.FillRectangle(CreateAreaBrush(golden.style, kFore, kBack), TGPRectF{-3, -5, 24, 24});
    });
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // The 24 pixels hold three tiles each way; pixel (9,15) reads row 7, column 1.
        const bool hatch = golden.rows[y % 8][x % 8] == '#';
        ASSERT_EQ(Pixel(img, x, y), hatch ? kFore : kBack) << int(golden.style) << " at " << x << "," << y;
      }
  }
}

TEST(HatchBrushes, EveryStyleIsATwoColourPatternAndTotalIsSolid) {
  EXPECT_EQ(CreateAreaBrush(TKvAreaStyle::Total, kFore, kBack), TKvBrush::Solid(kFore));
  const TKvBrush cross = CreateAreaBrush(TKvAreaStyle::Cross, kFore, kBack);
  EXPECT_EQ(cross.Kind(), TKvBrushKind::Hatch);
  EXPECT_EQ(int(cross.HatchStyle()), 4);
  QImage sheet(9 * 20, 6 * 20, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  for (int s = 0; s < kKvHatchStyleCount; ++s) {
    const TKvHatchPattern& p = KvHatchPattern(TKvAreaStyle(s));
    int set = 0;
    // Counts the hatch bits of the 8 by 8 cell: 0 would be plain background and 64 a plain fill,
    // neither of them a pattern.
    for (auto row : p) set += __builtin_popcount(row);
    EXPECT_GT(set, 0) << s;
    EXPECT_LT(set, 64) << s;
  }
  const QImage img = Render(9 * 20, 6 * 20, [](TKvGraphics& g) {
    // Nine cells of 20 pixels to a row, each with a margin of one pixel: style 10 starts at
    // (21,21). The loop goes one past the last hatch number.
    for (int s = 0; s <= kKvHatchStyleCount; ++s)
      g.FillRectangle(CreateAreaBrush(TKvAreaStyle(s), 0xFF000000, 0xFFFFFFFF),
                      TGPRectF{float(s % 9 * 20 + 1), float(s / 9 * 20 + 1), 18, 18});
  });
  test::SaveForInspection(img.scaled(img.size() * 3), "hatches");
}

TEST(Gradients, LinearBrushPutsTheMiddleColourAtItsCentre) {
  const TGPRectF r{0, 0, 101, 10};
  // Renders the gradient anew for each probe, with the middle colour at the given share of the
  // width.
  const auto at = [&](float centre, int x) {
    const QImage img = Render(102, 10, [&](TKvGraphics& g) {
      g.FillRectangle(CreateGradientBrush(r, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, centre, 0), r);
    });
    return Pixel(img, x, 5);
  };
  // The brush rectangle is one pixel larger up and left: from -1 to 101.
  EXPECT_LT(ColorDistance(at(0.5f, 50), 0xFF00FF00), 8);
  EXPECT_LT(ColorDistance(at(0.5f, 0), 0xFFFF0000), 12);
  EXPECT_LT(ColorDistance(at(0.5f, 100), 0xFF0000FF), 12);
  EXPECT_LT(ColorDistance(at(0.0f, 0), 0xFF00FF00), 12);  // centre 0: the middle colour starts
  // Pixel 90 lies (90 + 1) / 102 = 0.89 of the way along, so about 27 levels of red remain, which
  // is why the limit is wider here.
  EXPECT_LT(ColorDistance(at(1.0f, 90), 0xFF00FF00), 40);  // centre 1: the middle colour at the end
  // The colours 1, 2 and 3 only need to be told apart, to show which stop each argument lands on.
  const TKvBrush b = CreateGradientBrush({10, 20, 30, 40}, 1, 2, 3, 0.25f, 45);
  EXPECT_EQ(b.Rect(), (TGPRectF{9, 19, 31, 41}));
  EXPECT_EQ(b.Angle(), 45);
  EXPECT_EQ(b.Stops(), (std::vector<TKvColorStop>{{0, 1}, {0.25f, 2}, {1, 3}}));
}

TEST(Gradients, VerticalAngleRunsDownwards) {
  const TGPRectF r{0, 0, 10, 101};
  const QImage img = Render(10, 102, [&](TKvGraphics& g) {
    g.FillRectangle(CreateGradientBrush(r, 0xFFFF0000, 0xFF808080, 0xFF0000FF, 0.5f, 90), r);
  });
  // Rows 1 and 99 each lie 2 of the 102 pixels from an end of the gradient, so the end colours are
  // nearly pure there.
  EXPECT_LT(ColorDistance(Pixel(img, 5, 1), 0xFFFF0000), 16);
  EXPECT_LT(ColorDistance(Pixel(img, 5, 99), 0xFF0000FF), 16);
}

TEST(Gradients, RadialBrushHasTheLastColourAtTheCentreAndTheFirstOnTheCornerCircle) {
  const TGPRectF r{10, 10, 80, 80};
  const TKvBrush b = CreateRadialGradientBrush(r, {0.5f, 0.5f}, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
  // The circle runs through the corners of the square: its radius is the half diagonal, sqrt(40 *
  // 40 + 40 * 40) = 56.6, and the brush rectangle is twice that wide.
  EXPECT_NEAR(b.Rect().Width, 2 * std::sqrt(2.0f * 40 * 40), 1e-3);
  EXPECT_EQ(b.Centre(), (TGPPointF{50, 50}));
  const QImage img = Render(100, 100, [&](TKvGraphics& g) { g.FillRectangle(b, r); }, TKvSmoothingMode::AntiAlias);
  test::SaveForInspection(img, "radial");
  EXPECT_LT(ColorDistance(Pixel(img, 50, 50), 0xFF0000FF), 10);
  EXPECT_LT(ColorDistance(Pixel(img, 11, 11), 0xFFFF0000), 40);  // near the corner, on the circle
  // Half way from the centre to the circle (radius 40 sqrt 2, along the diagonal): the middle colour.
  EXPECT_LT(ColorDistance(Pixel(img, 30, 30), 0xFF00FF00), 16);
  // An off-centre point moves the last colour with it.
  const QImage moved = Render(100, 100, [&](TKvGraphics& g) {
    // The point is given in shares of the rectangle: x = 10 + 0.25 * 80 = 30 and y = 10 + 0.5 * 80
    // = 50, the pixel probed below.
    g.FillRectangle(CreateRadialGradientBrush(r, {0.25f, 0.5f}, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF), r);
  });
  EXPECT_LT(ColorDistance(Pixel(moved, 30, 50), 0xFF0000FF), 12);
}

TEST(Gradients, EllipticalBrushPassesThroughTheCorners) {
  const TKvBrush b = CreateEllipticalGradientBrush({0, 0, 100, 40}, {0.5f, 0.5f}, 1, 2, 3);
  // Both half axes grow by sqrt 2, which puts the corner (50,20) from the centre on the ellipse:
  // 1/2 + 1/2 = 1. The left edge then lies at 50 - 70.7 = -20.7.
  EXPECT_NEAR(b.Rect().Width, 100 * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(b.Rect().Height, 40 * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(b.Rect().X, 50 - 50 * std::sqrt(2.0f), 1e-3);
  const TKvBrush forRect = CreateEllipticalGradientBrushForRect(TRect{0, 0, 100, 40}, {0.5f, 0.5f}, 1, 2, 3);
  EXPECT_EQ(forRect, b);
}

TEST(Pens, DashPatternsOfTheOriginalWithFlatCaps) {
  EXPECT_EQ(TKvPen().DashPattern(), std::vector<float>{});
  TKvPen pen(0xFF000000, 1);
  const struct {
    TKvDashStyle style;
    std::vector<float> pattern;
  } cases[] = {{TKvDashStyle::Dash, {3, 1}},
               {TKvDashStyle::Dot, {1, 1}},
               {TKvDashStyle::DashDot, {3, 1, 1, 1}},
               {TKvDashStyle::DashDotDot, {3, 1, 1, 1, 1, 1}}};
  // The same pen goes through all the styles, so each one must replace the pattern of the style
  // before.
  for (const auto& c : cases) {
    pen.SetDashStyle(c.style);
    EXPECT_EQ(pen.DashPattern(), c.pattern);
  }
  // Setting a pattern also changes the style to Custom, without a call to SetDashStyle.
  pen.SetDashPattern({5, 2});
  EXPECT_EQ(pen.GetDashStyle(), TKvDashStyle::Custom);
  // A dash line of width 2 from x = 0: 6 pixels on, 2 off, repeating.
  pen = TKvPen(0xFF000000, 2);
  // Dash lengths count in pen widths: {3, 1} at width 2 gives 6 pixels on and 2 off. Square caps
  // would add one pixel at each end of a dash and close the gaps.
  pen.SetDashStyle(TKvDashStyle::Dash);
  const QImage img = Render(40, 10, [&](TKvGraphics& g) { g.DrawLine(pen, {0, 5}, {40, 5}); });
  test::SaveForInspection(img.scaled(400, 100), "dash");
  std::string row;
  // Only pure black counts as a dash, so a blurred or shifted dash end changes the string.
  for (int x = 0; x < 24; ++x) row += Pixel(img, x, 5) == 0xFF000000 ? '#' : '.';
  EXPECT_EQ(row, "######..######..######..");
}

}  // namespace
}  // namespace tyrne
