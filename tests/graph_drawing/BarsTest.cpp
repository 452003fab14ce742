/*
 * Checks the cuboid and cylinder bars in two ways: a recording graphics keeps the draw calls,
 * whose order, points, brushes and transforms are compared with values worked out by hand, and
 * rendered images are probed for colours. The expected calls are addressed by index, so a change
 * in the order in which a bar draws its parts breaks these tests even when the picture stays the
 * same. The tangent angles of sheared cylinder ends come from a cache with a running hit counter,
 * so that test compares differences of the counter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph/foundations/KvBars.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::Pixel;
using test::Render;

bool DrawsOutlines(const TKvRecordingGraphics& g) {
  for (const auto& c : g.Calls())
    if (c.Pen) return true;
  return false;
}

TEST(Bars, TheNoFrameColourSuppressesEveryOutline) {
  const auto bodies = [](TKvGraphics& g, TKvColor frame, TKvColor fill) {
    DrawCuboidBar(g, {frame, fill}, 10, 100, 40, 30, 10, 8);
    DrawCylinderBar(g, {frame, fill}, 60, 100, 90, 30, 10, 8);
    DrawCylinderBar(g, {frame, fill}, 110, 100, 140, 30, 0, 8);
    DrawHorizontalCylinderBar(g, {frame, fill}, 160, 40, 260, 70, 10, 8);
    DrawHorizontalCylinderBar(g, {frame, fill}, 160, 80, 260, 110, 10, 0);
  };
  TKvRecordingGraphics none, transparentBlack;
  bodies(none, kKvNoFrameColor, 0xFF4682B4);
  // Transparent black is still a frame colour and records its pens; only kKvNoFrameColor leaves
  // the outlines out.
  bodies(transparentBlack, 0x00000000, 0xFF4682B4);
  EXPECT_FALSE(DrawsOutlines(none));
  EXPECT_TRUE(DrawsOutlines(transparentBlack));

  const QImage plain = Render(280, 120, [&](TKvGraphics& g) { bodies(g, kKvNoFrameColor, 0xFFFF0000); },
                              TKvSmoothingMode::AntiAlias);
  const QImage framed = Render(280, 120, [&](TKvGraphics& g) { bodies(g, 0xFF0000FF, 0xFFFF0000); },
                               TKvSmoothingMode::AntiAlias);
  test::SaveForInspection(framed.scaled(framed.size() * 2), "bars_framed");
  test::SaveForInspection(plain.scaled(plain.size() * 2), "bars_plain");
  int bluish = 0, bluishPlain = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 280; ++x) {
      // The fill is pure red and the frame pure blue, so blue well above red can only come from an
      // outline.
      bluish += qBlue(Pixel(framed, x, y)) > qRed(Pixel(framed, x, y)) + 40;
      bluishPlain += qBlue(Pixel(plain, x, y)) > qRed(Pixel(plain, x, y)) + 40 && qGreen(Pixel(plain, x, y)) < 200;
    }
  EXPECT_GT(bluish, 200);
  EXPECT_EQ(bluishPlain, 0);
}

TEST(Bars, CuboidFacesAndTheSilhouetteOfOpaqueFills) {
  TKvRecordingGraphics g;
  DrawCuboidBar(g, {kKvNoFrameColor, 0xFF808080}, 10, 100, 40, 30, 10, 8);
  ASSERT_EQ(g.Calls().size(), 4u);  // silhouette, front, top, side
  // The outline around all three faces: the back edges lie 10 to the right and 8 up, so the corner
  // (40,30) goes to (50,22) and (40,100) to (50,92).
  EXPECT_EQ(g.Calls()[0].Points,
            (std::vector<TGPPointF>{{10, 30}, {20, 22}, {50, 22}, {50, 92}, {40, 100}, {10, 100}}));
  EXPECT_EQ(g.Calls()[1].Rect, (TGPRectF{10, 30, 30, 70}));
  // The brush starts one pixel further left and up than the face, while its right and bottom edges
  // stay at 40 and 100.
  EXPECT_EQ(g.Calls()[1].Brush->Rect(), (TGPRectF{9, 29, 31, 71}));
  EXPECT_EQ(g.Calls()[2].Points, (std::vector<TGPPointF>{{10, 30}, {40, 30}, {50, 22}, {20, 22}}));
  EXPECT_EQ(g.Calls()[2].Brush->Color(), ScaleARGBLightness(0xFF808080, 1.325f));
  EXPECT_EQ(g.Calls()[3].Points, (std::vector<TGPPointF>{{40, 30}, {50, 22}, {50, 92}, {40, 100}}));
  g.Clear();
  // Under translucent faces a silhouette would show through and strengthen the colour, so only the
  // three faces are drawn.
  DrawCuboidBar(g, {kKvNoFrameColor, 0x80808080}, 10, 100, 40, 30, 10, 8);
  EXPECT_EQ(g.Calls().size(), 3u);  // a translucent fill skips the silhouette
  g.Clear();
  DrawCuboid(g, {kKvNoFrameColor, 0xFF808080}, 10, 100, 40, 30, 10, 8, 0, 200);
  EXPECT_EQ(g.Calls()[1].Brush->Rect(), (TGPRectF{-1, 29, 201, 71}));  // shading over the group's span
  EXPECT_EQ(g.Calls()[2].Brush->Corners()[1], (TGPPointF{200, 30}));
}

TEST(Bars, TopFaceShadesFromItsCentre) {
  const TKvColor fill = 0xFF3060C0;
  // The top face has the corners (10,25), (50,25), (70,9) and (30,9), whose mean is (40,17), the
  // pixel probed below.
  const QImage img = Render(80, 60, [&](TKvGraphics& g) { DrawCuboidBar(g, {kKvNoFrameColor, fill}, 10, 55, 50, 25, 20, 16); });
  // The middle of the top face has the centre colour, the front face is darker.
  EXPECT_LT(test::ColorDistance(Pixel(img, 40, 17), ScaleARGBLightness(fill, 1.325f)), 12);
  EXPECT_LT(qBlue(Pixel(img, 30, 45)), qBlue(Pixel(img, 40, 17)));
}

TEST(Bars, CylinderShearsByDepthOverCapHeight) {
  TKvRecordingGraphics g;
  g.TranslateTransform(3, 0);
  DrawCylinderBar(g, {0xFF000000, 0xFF808080}, 10, 100, 40, 30, 10, 8);
  ASSERT_GE(g.Calls().size(), 4u);
  // Translated to the bar's corner, then sheared by -depth / cap height along X.
  const QTransform t = g.Calls()[0].Transform;
  EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(13, 30));
  // The shear is -10 / 8 = -1.25 for each unit down, so 8 down moves the point 10 to the left,
  // from 13 to 3.
  EXPECT_EQ(t.map(QPointF(0, 8)), QPointF(3, 38));
  EXPECT_TRUE(g.Transform() == QTransform::fromTranslate(3, 0));  // restored
  const auto& arcs = g.Calls()[0].Path->Elements();
  // The bottom end lies 70 down, where the shear takes 87.5 from x; starting at 70 * 1.25 cancels
  // this and puts the end straight below the top.
  EXPECT_EQ(arcs[0].Rect, (TGPRectF{70 * 1.25f, 62, 30, 8}));
  const double tangent = ShearedEllipseTangentAngle(15, 4, -1.25);
  EXPECT_NEAR(arcs[0].Start, tangent - 180, 1e-4);
  EXPECT_NEAR(arcs[1].Start, tangent, 1e-4);
  EXPECT_EQ(arcs[1].Sweep, -180);
  // Without depth the arcs run from 0 and 180 degrees.
  g.Clear();
  DrawCylinderBar(g, {0xFF000000, 0xFF808080}, 10, 100, 40, 30, 0, 8);
  EXPECT_EQ(g.Calls()[0].Path->Elements()[0].Start, 0);
  EXPECT_EQ(g.Calls()[0].Path->Elements()[1].Start, 180);
}

TEST(Bars, TangentAngleAndItsCache) {
  // No shear: the side lines meet the ends of the horizontal axis (180 degrees, also written -180).
  EXPECT_NEAR(std::fabs(ShearedEllipseTangentAngle(10, 5, 0)), 180, 1e-9);
  const double t = ShearedEllipseTangentAngle(15, 4, -1.25);
  EXPECT_TRUE(std::isfinite(t));
  // Read after the call above, which may itself be a hit when an earlier test has asked for the
  // same ellipse.
  const long long hits = ShearedEllipseTangentCacheHits();
  // A radius this close must reuse the stored angle, hence the exact comparison; 16 below is a
  // different ellipse and adds no hit.
  EXPECT_EQ(ShearedEllipseTangentAngle(15.00001, 4, -1.25), t);
  EXPECT_EQ(ShearedEllipseTangentCacheHits(), hits + 1);
  ShearedEllipseTangentAngle(16, 4, -1.25);
  EXPECT_EQ(ShearedEllipseTangentCacheHits(), hits + 1);
}

}  // namespace
}  // namespace tyrne
