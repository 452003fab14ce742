/*
 * Pins down what DrawDropShadow and DrawFramedBox paint. Most checks run them on a recording
 * graphics and compare the order, colours, geometry and clip of the recorded calls, which makes
 * exact coordinates testable. The tests that render to an image cover what recorded calls cannot
 * show, namely which pixels end up painted once clips and overlapping translucent fills combine.
 * Indices into the recorded calls count from the last Clear, so a change in the order of painting
 * moves them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph/foundations/KvFramedBox.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::Ops;
using test::Pixel;
using test::Render;

const TKvBrush kFill = TKvBrush::Solid(0xFFFFFFE0);
const TKvPen kFrame(0xFF000080, 1);

// An offset of (5, 4) is split into n = 5 steps of (1, 0.8), and one further fill is made, so the
// last lies at (6, 4.8). Each fill is translucent black, and the shadow is darkest where the most
// of them overlap.
TEST(DropShadow, StepsOutwardWithOverlappingFillsOutsideThePath) {
  TKvRecordingGraphics g(QRectF(0, 0, 200, 200));
  TKvPath path;
  path.AddRectangle({20, 20, 50, 30});
  DrawDropShadow(g, path, 5, 4);
  ASSERT_EQ(g.Calls().size(), 6u);  // n + 1 fills for n = 5
  for (size_t i = 0; i < 6; ++i) {
    const TKvDrawCall& c = g.Calls()[i];
    EXPECT_EQ(c.Op, TKvDrawOp::FillPath);
    EXPECT_EQ(c.Brush->Color(), 0x33000000u);  // alpha 255 div 5 = 51
    // The origin mapped through the recorded transform is the translation of that fill.
    const QPointF offset = c.Path->Transform().map(QPointF(0, 0));
    EXPECT_NEAR(offset.x(), (i + 1) * 1.0, 1e-5);
    EXPECT_NEAR(offset.y(), (i + 1) * 0.8, 1e-5);
    EXPECT_FALSE(c.ClipInfinite);
    EXPECT_FALSE(c.Clip.contains(QPointF(40, 30)));  // nothing painted inside the box
  }
  // The shadow narrows the clip for its own fills and must put it back afterwards.
  EXPECT_TRUE(g.IsClipInfinite());
  EXPECT_TRUE(path.Transform().isIdentity());  // the caller's path stays where it was
}

// The step count stays between 1 and 255, which with the extra fill gives 2 to 256 calls. Zero,
// fractional and negative offsets still get one step, and 2.5 gives two steps, hence 3 fills.
TEST(DropShadow, StepCountIsGuarded) {
  const struct {
    float dx;
    size_t fills;
  } cases[] = {{0, 2}, {0.4f, 2}, {-3, 2}, {2.5f, 3}, {1e9f, 256}};
  for (const auto& c : cases) {
    TKvRecordingGraphics g;
    TKvPath path;
    path.AddRectangle({0, 0, 10, 10});
    DrawDropShadow(g, path, c.dx, 4);
    EXPECT_EQ(g.Calls().size(), c.fills) << c.dx;
    for (const auto& call : g.Calls()) {
      // The upper limit keeps the shadow visible: 255 div 255 leaves an alpha of 1, while more
      // steps would divide down to 0.
      EXPECT_GE(GetARGBAlpha(call.Brush->Color()), 1);
      EXPECT_TRUE(std::isfinite(call.Path->Transform().dx())) << c.dx;
    }
  }
  // An offset that is not finite gives no usable step, so nothing at all is drawn.
  for (float bad : {float(NAN), float(HUGE_VAL)}) {
    TKvRecordingGraphics g;
    TKvPath path;
    path.AddRectangle({0, 0, 10, 10});
    DrawDropShadow(g, path, bad, 4);
    EXPECT_TRUE(g.Calls().empty());
  }
}

// A frame takes precedence over the bevels, so asking for all three yields the same calls as the
// frame alone. Without a frame, each bevel adds two polygons after the fill, and the raised pair
// comes before the lowered one.
TEST(FramedBox, FillFrameAndBevelBands) {
  const TGPRectF r{10, 10, 60, 30};
  const struct {
    TKvBoxStyle style;
    std::vector<TKvDrawOp> ops;
  } cases[] = {
      {{}, {TKvDrawOp::FillRectangle}},
      {{.Framed = true}, {TKvDrawOp::FillRectangle, TKvDrawOp::DrawRectangle}},
      {{.Framed = true, .Raised = true, .Lowered = true}, {TKvDrawOp::FillRectangle, TKvDrawOp::DrawRectangle}},
      {{.Raised = true}, {TKvDrawOp::FillRectangle, TKvDrawOp::FillPolygon, TKvDrawOp::FillPolygon}},
      {{.Raised = true, .Lowered = true},
       {TKvDrawOp::FillRectangle, TKvDrawOp::FillPolygon, TKvDrawOp::FillPolygon, TKvDrawOp::FillPolygon,
        TKvDrawOp::FillPolygon}},
  };
  for (const auto& c : cases) {
    TKvRecordingGraphics g;
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    DrawFramedBox(g, kFill, kFrame, r, 0, c.style);
    EXPECT_EQ(Ops(g), c.ops);
    EXPECT_EQ(g.Calls()[0].Smoothing, TKvSmoothingMode::None);  // square boxes without smoothing
    // The caller's smoothing mode is back in force once the box is drawn.
    EXPECT_EQ(g.SmoothingMode(), TKvSmoothingMode::AntiAlias);
  }
  TKvRecordingGraphics g;
  DrawFramedBox(g, kFill, kFrame, r, 0, {.Raised = true});
  EXPECT_EQ(g.Calls()[1].Brush->Color(), 0xD2FFFFFFu);  // light upper left
  // The band is 1.5 wide: the box spans 10 to 70 by 10 to 40, so its inner edge runs at 11.5, 68.5
  // and 38.5. Both bands share the slanted ends at the upper right and lower left corners, so they
  // meet there without a gap or overlap.
  EXPECT_EQ(g.Calls()[1].Points,
            (std::vector<TGPPointF>{{10, 10}, {70, 10}, {68.5f, 11.5f}, {11.5f, 11.5f}, {11.5f, 38.5f}, {10, 40}}));
  EXPECT_EQ(g.Calls()[2].Brush->Color(), 0x5A000000u);  // dark lower right
  EXPECT_EQ(g.Calls()[2].Points,
            (std::vector<TGPPointF>{{70, 40}, {70, 10}, {68.5f, 11.5f}, {68.5f, 38.5f}, {11.5f, 38.5f}, {10, 40}}));
  g.Clear();
  DrawFramedBox(g, kFill, kFrame, r, 0, {.Lowered = true});
  // Lowered swaps the two colours, so the upper left band, still drawn first, is now the dark one.
  EXPECT_EQ(g.Calls()[1].Brush->Color(), 0x5A000000u);
  g.Clear();
  DrawFramedBox(g, kFill, kFrame, r, 0, {.Raised = true, .Lowered = true});
  // Call 0 is the fill and calls 1 and 2 are the raised pair, so the lowered pair starts at call
  // 3, moved inward by one band width.
  EXPECT_EQ(g.Calls()[3].Points[0], (TGPPointF{11.5f, 11.5f}));  // the lowered pair on the inset box
  EXPECT_EQ(g.Calls()[3].Brush->Color(), 0x5A000000u);
}

TEST(FramedBox, RoundedCornersFollowTheOutline) {
  const TGPRectF r{0, 0, 40, 20};
  TKvRecordingGraphics g;
  DrawFramedBox(g, kFill, kFrame, r, 100, {.Framed = true});  // the corner shrinks to the smaller side
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPath, TKvDrawOp::DrawPath}));
  const auto& arcs = g.Calls()[0].Path->Elements();
  ASSERT_EQ(arcs.size(), 5u);
  // A corner of 100 is cut to 20, the height of the box, and serves as the arc's diameter. The
  // arcs run clockwise from the upper left, and because the corner fills the whole height, the
  // upper and lower arcs on one side share a rectangle.
  const struct {
    TGPRectF rect;
    float start;
  } want[] = {{{0, 0, 20, 20}, 180}, {{20, 0, 20, 20}, 270}, {{20, 0, 20, 20}, 0}, {{0, 0, 20, 20}, 90}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(arcs[size_t(i)].Op, TKvPathOp::Arc);
    EXPECT_EQ(arcs[size_t(i)].Rect, want[i].rect) << i;
    EXPECT_EQ(arcs[size_t(i)].Start, want[i].start) << i;
    EXPECT_EQ(arcs[size_t(i)].Sweep, 90);
  }
  EXPECT_EQ(arcs[4].Op, TKvPathOp::CloseFigure);

  g.Clear();
  DrawFramedBox(g, kFill, kFrame, {0, 0, 60, 30}, 8, {.Raised = true});
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillPath, TKvDrawOp::FillPath, TKvDrawOp::FillPath}));
  const auto& band = g.Calls()[1].Path->Elements();
  ASSERT_EQ(band.size(), 7u);  // six arcs, closed
  // The inner arc is 8 - 1.5 = 6.5 across and is moved in by 1.5 from the left only. Its bottom,
  // 23.5 + 6.5 = 30, lies on the box's own edge, so the band tapers away there.
  EXPECT_EQ(band[0].Rect, (TGPRectF{1.5f, 23.5f, 6.5f, 6.5f}));
  EXPECT_EQ(band[0].Start, 90);
  EXPECT_EQ(band[3].Rect, (TGPRectF{52, 0, 8, 8}));
  // The outer edge is traced with a negative sweep, back against the inner one, so that the closed
  // figure encloses just the strip between them.
  EXPECT_EQ(band[3].Sweep, -90);
  const auto& lower = g.Calls()[2].Path->Elements();
  EXPECT_EQ(lower[0].Rect, (TGPRectF{52, 0, 8, 8}));
  EXPECT_EQ(lower[0].Start, 270);
  // The dark band tapers in the same way at its upper end: the arc's right side is at 58.5, inset
  // by 1.5, but its top is at 0.
  EXPECT_EQ(lower[5].Rect, (TGPRectF{52, 0, 6.5f, 6.5f}));
}

// A finite clip must survive too, not only the infinite one: drawing the shadow excludes the box
// from the clip, and that change may not leak out to the caller.
TEST(FramedBox, ShadowLeavesTheClipAsItWas) {
  TKvRecordingGraphics g(QRectF(0, 0, 100, 100));
  g.SetClip(TGPRectF{0, 0, 50, 50});
  const QPainterPath before = g.ClipPath();
  DrawFramedBox(g, kFill, kFrame, {30, 30, 40, 40}, 6, {.Framed = true, .Shadow = true});
  EXPECT_EQ(g.ClipPath(), before);
  EXPECT_FALSE(g.IsClipInfinite());
}

TEST(FramedBox, ABoxStickingOutOfTheClipDoesNotEnlargeIt) {
  // The box reaches beyond the clip; afterwards a fill of the whole image must stay inside the clip.
  const QImage img = Render(100, 100, [](TKvGraphics& g) {
    g.SetClip(TGPRectF{0, 0, 50, 50});
    DrawFramedBox(g, kFill, kFrame, {30, 30, 40, 40}, 0, {.Framed = true, .Shadow = true});
    g.FillRectangle(TKvBrush::Solid(0xFFFF0000), {0, 0, 100, 100});
  });
  EXPECT_EQ(Pixel(img, 10, 10), 0xFFFF0000u);
  // This point is inside the box but outside the clip, so it stays white only if neither the box
  // nor the later fill gets past the clip.
  EXPECT_EQ(Pixel(img, 60, 60), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(img, 72, 72), 0xFFFFFFFFu);  // where the shadow would have been
  EXPECT_EQ(Pixel(img, 60, 10), 0xFFFFFFFFu);
}

TEST(FramedBox, LooksRightWithShadowAndBevel) {
  const QImage img = Render(
      260, 90,
      [](TKvGraphics& g) {
        g.FillRectangle(TKvBrush::Solid(0xFFB0C4DE), {0, 0, 260, 90});
        DrawFramedBox(g, kFill, kFrame, {10, 10, 70, 50}, 0, {.Framed = true, .Shadow = true});
        DrawFramedBox(g, TKvBrush::Solid(0xFFD4D0C8), kFrame, {95, 10, 70, 50}, 0,
                      {.Shadow = true, .Raised = true});
        DrawFramedBox(g, kFill, kFrame, {180, 10, 70, 50}, 12, {.Framed = true, .Shadow = true});
      },
      TKvSmoothingMode::AntiAlias);
  // Only the saved copy is enlarged; the checks below read the image at its original size.
  test::SaveForInspection(img.scaled(img.size() * 2), "framed_boxes");
  // Inside the box its fill, the shadow darker than the background down and right, not up and left.
  EXPECT_EQ(Pixel(img, 40, 30), 0xFFFFFFE0u);
  // The box ends at (80, 60), so this pixel lies 3 beyond its corner, within the shadow. The
  // background's red is 176, and the shadow must bring it below 136.
  EXPECT_LT(qRed(Pixel(img, 83, 63)), qRed(0xFFB0C4DE) - 40);
  EXPECT_EQ(Pixel(img, 6, 6), 0xFFB0C4DEu);
  EXPECT_EQ(Pixel(img, 40, 10), 0xFF000080u);  // frame on the box's top edge
}

}  // namespace
}  // namespace tyrne
