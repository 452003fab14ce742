/*
 * Checks how point symbols are drawn, cut out of the clip and painted in bulk, and how rectangles
 * are built from corners. Shape and geometry are read from a recording graphics, whose list of
 * calls gives the operations, points and boxes that a symbol produced; tests about the painted
 * result render to an image and sample pixels instead. Both rest on one measure, r = (size - pen
 * width) / 2, from which the expected coordinates are worked out. Bulk painting is compared with
 * the same symbols drawn one by one, so the single-symbol tests are the base on which the bulk
 * tests stand.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

using test::Ops;
using test::Pixel;
using test::Render;

void ExpectPoints(const std::vector<TGPPointF>& got, std::initializer_list<TGPPointF> want, const char* what) {
  // The sizes must agree before the loop, which indexes got by the position in want. A failed
  // ASSERT leaves only this helper, so the calling test goes on to its next polygon.
  ASSERT_EQ(got.size(), want.size()) << what;
  size_t i = 0;
  for (const TGPPointF& p : want) {
    EXPECT_NEAR(got[i].X, p.X, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].Y, p.Y, 1e-4) << what << " point " << i;
    ++i;
  }
}

TEST(PointSymbols, ClosedShapesFillThenOutlineTheSameGeometry) {
  // Size 12 with a pen of width 2: r = 5.
  const TKvPen pen(0xFF0000FF, 2);
  const TKvBrush brush = TKvBrush::Solid(0xFFFF0000);
  const TGPPointF c{100, 50};
  const struct {
    TKvPointSymbol symbol;
    TKvDrawOp fill, draw;
  } cases[] = {{TKvPointSymbol::Circle, TKvDrawOp::FillEllipse, TKvDrawOp::DrawEllipse},
               {TKvPointSymbol::Square, TKvDrawOp::FillRectangle, TKvDrawOp::DrawRectangle},
               {TKvPointSymbol::FiveStar, TKvDrawOp::FillPolygon, TKvDrawOp::DrawPolygon},
               {TKvPointSymbol::Diamond, TKvDrawOp::FillPolygon, TKvDrawOp::DrawPolygon},
               {TKvPointSymbol::Delta, TKvDrawOp::FillPolygon, TKvDrawOp::DrawPolygon},
               {TKvPointSymbol::Nabla, TKvDrawOp::FillPolygon, TKvDrawOp::DrawPolygon}};
  for (const auto& k : cases) {
    TKvRecordingGraphics g;
    DrawPointSymbol(g, pen, brush, c, 12, k.symbol);
    // This has to be an ASSERT: the lines below index calls 0 and 1, and would read past the end
    // if fewer were recorded.
    ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{k.fill, k.draw})) << int(k.symbol);
    EXPECT_EQ(*g.Calls()[0].Brush, brush);
    EXPECT_EQ(*g.Calls()[1].Pen, pen);
    // Box and points are both compared for each symbol, although a shape is described by one of
    // them; the one it does not use must match between the two calls as well.
    EXPECT_EQ(g.Calls()[0].Rect, g.Calls()[1].Rect);
    EXPECT_EQ(g.Calls()[0].Points, g.Calls()[1].Points);
    if (k.fill != TKvDrawOp::FillPolygon) {
      // Centre (100, 50) less r = 5 gives the corner (95, 45), and 2r gives the side of 10.
      EXPECT_EQ(g.Calls()[0].Rect, (TGPRectF{95, 45, 10, 10}));
    }
  }
}

TEST(PointSymbols, PolygonFactors) {
  const TKvPen pen(0xFF000000, 1);
  const TKvBrush brush;
  // Returns the points of the first call, which is the fill. With size 21 and pen width 1, r is
  // 10, so each expected coordinate is ten times the factor that the symbol applies to r.
  auto polygon = [&](TKvPointSymbol s) {
    TKvRecordingGraphics g;
    DrawPointSymbol(g, pen, brush, {0, 0}, 21, s);  // r = 10
    return g.Calls().at(0).Points;
  };
  // The four corners are followed by the first two again, which makes six points. The triangles
  // have 3 + 2 and the star 10 + 2 in the same way, so a change to the closing points shows up as
  // a size mismatch.
  ExpectPoints(polygon(TKvPointSymbol::Diamond), {{0, -10}, {10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}}, "diamond");
  ExpectPoints(polygon(TKvPointSymbol::Delta),
               {{0, -10.076133f}, {10, 5.8124f}, {-10, 5.8124f}, {0, -10.076133f}, {10, 5.8124f}}, "delta");
  // The delta turned upside down, with the Y factors negated; the list starts at the top left
  // corner rather than at the tip.
  ExpectPoints(polygon(TKvPointSymbol::Nabla),
               {{-10, -5.8124f}, {10, -5.8124f}, {0, 10.076133f}, {-10, -5.8124f}, {10, -5.8124f}}, "nabla");
  ExpectPoints(polygon(TKvPointSymbol::FiveStar),
               {{0, -10.8f}, {2.7f, -3}, {10, -3}, {4, 1.2f}, {6.4f, 8.2f}, {0, 4}, {-6.4f, 8.2f}, {-4, 1.2f},
                {-10, -3}, {-2.7f, -3}, {0, -10.8f}, {2.7f, -3}},
               "five star");
}

TEST(PointSymbols, LineSymbolsAndTheDot) {
  TKvRecordingGraphics g;
  const TKvPen pen(0xFF00FF00, 0);  // width 0 counts as 1
  // The star is eight separate lines that all start at the centre. The first four run along the
  // axes and the others diagonally, so call 4 ends at 10 + 4 * 0.7071 = 12.83 in X. The order of
  // the calls is part of what is checked.
  DrawPointSymbol(g, pen, TKvBrush::Solid(0xFFFF0000), {10, 20}, 9, TKvPointSymbol::Star);  // r = 4
  ASSERT_EQ(g.Calls().size(), 8u);
  for (const auto& c : g.Calls()) {
    EXPECT_EQ(c.Op, TKvDrawOp::DrawLine);
    EXPECT_EQ(c.Points[0], (TGPPointF{10, 20}));
  }
  EXPECT_EQ(g.Calls()[0].Points[1], (TGPPointF{14, 20}));
  EXPECT_EQ(g.Calls()[3].Points[1], (TGPPointF{10, 16}));
  EXPECT_NEAR(g.Calls()[4].Points[1].X, 10 + 4 * 0.7071067f, 1e-5);

  // The recorder keeps adding calls, so it is emptied before each symbol; otherwise index 0 would
  // still be the first line of the star.
  g.Clear();
  DrawPointSymbol(g, TKvPen(0xFF123456, 3), TKvBrush::Solid(0xFFFF0000), {10, 20}, 50, TKvPointSymbol::Dot);
  ASSERT_EQ(Ops(g), (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle}));
  EXPECT_EQ(g.Calls()[0].Rect, (TGPRectF{8.5f, 18.5f, 3, 3}));  // one pen width, whatever the size
  // The dot is filled in the colour of the pen; the red brush passed in is not used.
  EXPECT_EQ(*g.Calls()[0].Brush, TKvBrush::Solid(0xFF123456));

  g.Clear();
  DrawPointSymbol(g, TKvPen(0xFF000000, 4), TKvBrush(), {0, 0}, 4, TKvPointSymbol::Cross);  // size = width: r = 0
  for (const auto& c : g.Calls()) EXPECT_EQ(c.Points[1], (TGPPointF{0, 0}));
  g.Clear();
  DrawPointSymbol(g, TKvPen(0xFF000000, 4), TKvBrush(), {0, 0}, 4, TKvPointSymbol::Circle);
  // With r = 0 the fill is still recorded, as an empty box at the centre, and not skipped or given
  // a negative size.
  EXPECT_EQ(g.Calls()[0].Rect, (TGPRectF{0, 0, 0, 0}));
  g.Clear();
  // A value outside the known symbols draws nothing at all.
  DrawPointSymbol(g, TKvPen(), TKvBrush(), {0, 0}, 4, TKvPointSymbol(42));
  EXPECT_TRUE(g.Calls().empty());
}

TEST(PointSymbols, ClipExclusionOnlyForClosedShapes) {
  for (auto s : {TKvPointSymbol::Dot, TKvPointSymbol::Cross, TKvPointSymbol::Ex, TKvPointSymbol::Star}) {
    TKvRecordingGraphics g;
    // Open symbols must leave the clip untouched, not merely exclude an empty area: a clip that
    // was infinite has to stay infinite.
    ExcludePointSymbolClip(g, s, {50, 50}, 11);
    EXPECT_TRUE(g.IsClipInfinite()) << int(s);
  }
  for (auto s : {TKvPointSymbol::FiveStar, TKvPointSymbol::Circle, TKvPointSymbol::Square, TKvPointSymbol::Diamond,
                 TKvPointSymbol::Delta, TKvPointSymbol::Nabla}) {
    TKvRecordingGraphics g(QRectF(0, 0, 100, 100));
    ExcludePointSymbolClip(g, s, {50, 50}, 11);
    ASSERT_FALSE(g.IsClipInfinite()) << int(s);
    // Half a unit below the centre lies inside all six shapes. Even the notch of the five star, at
    // 0.4 r, is 2 below the centre for r = 5, while the point 12 below is beyond every one of
    // them.
    EXPECT_FALSE(g.ClipPath().contains(QPointF(50, 50.5))) << int(s);
    EXPECT_TRUE(g.ClipPath().contains(QPointF(50, 62))) << int(s);
    EXPECT_TRUE(g.ClipPath().contains(QPointF(5, 5))) << int(s);
  }
  // A square is the box of r = (size - 1) / 2.
  TKvRecordingGraphics g(QRectF(0, 0, 100, 100));
  // No pen is passed here, so a pen width of 1 is assumed: r = 5 puts the right edge at 55,
  // between the samples at 54.9 and 55.1.
  ExcludePointSymbolClip(g, TKvPointSymbol::Square, {50, 50}, 11);
  EXPECT_FALSE(g.ClipPath().contains(QPointF(54.9, 54.9)));
  EXPECT_TRUE(g.ClipPath().contains(QPointF(55.1, 50)));
}

TEST(PointSymbols, ExcludedSymbolStopsALine) {
  const QImage img = Render(60, 20, [](TKvGraphics& g) {
    // The exclusion has to come before the line, since a clip affects only later drawing. With r =
    // 5 it spans x from 25 to 35, so the samples at 10, 30 and 50 stay well away from its rim.
    ExcludePointSymbolClip(g, TKvPointSymbol::Circle, {30, 10}, 11);
    g.DrawLine(TKvPen(0xFF000000, 1), {0, 10}, {59, 10});
  });
  EXPECT_EQ(Pixel(img, 10, 10), 0xFF000000u);
  EXPECT_EQ(Pixel(img, 30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(img, 50, 10), 0xFF000000u);
}

TEST(PointSymbols, SheetOfAllSymbols) {
  const QImage img = Render(
      420, 90,
      [](TKvGraphics& g) {
        for (int i = 0; i < 10; ++i) {
          // Relies on the ten symbols having the values 0 to 9 in a row. The pixel checks below
          // find a symbol by this number, as its column is centred at 20 + 40 * i, so renumbering
          // the symbols would break them.
          const auto s = TKvPointSymbol(i);
          DrawPointSymbol(g, TKvPen(0xFF000080, 1.5f), TKvBrush::Solid(0xFFFFA500), {20.0f + 40 * i, 25}, 21, s);
          DrawPointSymbol(g, TKvPen(0xFF8B0000, 1), TKvBrush::Solid(0x8000FF00), {20.0f + 40 * i, 65}, 11, s);
        }
      },
      TKvSmoothingMode::AntiAlias);
  test::SaveForInspection(img, "symbols");
  // Fill inside the closed shapes, outline colour on the circle's rim, nothing at the cross's corner.
  EXPECT_EQ(Pixel(img, 20 + 40 * 5, 25), 0xFFFFA500u);
  // r = (21 - 1.5) / 2 = 9.75, so the outline runs from 9 to 10.5 right of the centre and covers
  // the pixel at 10. The tolerance allows for smoothing.
  EXPECT_LT(test::ColorDistance(Pixel(img, 20 + 40 * 5 + 10, 25), 0xFF000080), 60);
  EXPECT_EQ(Pixel(img, 20 + 40 * 1 + 8, 25 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(img, 20 + 40 * 6, 25), 0xFFFFA500u);
}

// Many symbols at once are stamped from images rendered per eighth of a pixel: on an image they look as
// the shapes drawn one by one (the same pixels up to the smoothed edges), in the same order, through the
// clip and a translation; where stamps cannot serve, the shapes are drawn.
struct TStampCase {
  TKvPointSymbol Symbol;
  float Size;
  // Taken off Size before halving, as for any symbol: size 5.5 with width 0.5 gives r = 2.5.
  float PenWidth;
  TKvColor Fill;
};

// The polygon symbols repeat their first points at the end; drawn on an image, their outlines of a thick
// pen stay at the shape (going back over the first side gave spikes of ten pen widths).
TEST(PointSymbols, PolygonOutlinesHaveNoSpikes) {
  for (const TKvPointSymbol s : {TKvPointSymbol::FiveStar, TKvPointSymbol::Diamond, TKvPointSymbol::Delta,
                                 TKvPointSymbol::Nabla})
    for (const TKvSmoothingMode mode : {TKvSmoothingMode::None, TKvSmoothingMode::AntiAlias}) {
      const QImage img = Render(
          80, 80,
          [&](TKvGraphics& g) {
            DrawPointSymbol(g, TKvPen(0xFF000000, 2), TKvBrush::Solid(0xFFFFA500), {40, 40}, 21, s);
          },
          mode);
      // r = 9.5: the shapes reach 1.08 r from the centre; a miter at the sharpest tip adds 1.62 pen widths.
      int outside = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
          if (std::max(std::abs(x - 40), std::abs(y - 40)) > 16) outside += Pixel(img, x, y) != 0xFFFFFFFFu;
      EXPECT_EQ(outside, 0) << int(s) << " smoothing " << int(mode);
    }
}

TEST(PointSymbols, ManySymbolsAreStampedAlike) {
  const TStampCase cases[] = {{TKvPointSymbol::Circle, 7, 1, 0xFFFFA500},  {TKvPointSymbol::Square, 9, 1, 0xFF00A000},
                              {TKvPointSymbol::Diamond, 11, 2, 0x8000FF00}, {TKvPointSymbol::Cross, 8, 1, 0xFF000000},
                              {TKvPointSymbol::FiveStar, 15, 1, 0xFFFF0000}, {TKvPointSymbol::Dot, 3, 3, 0xFF000000},
                              {TKvPointSymbol::Delta, 5.5f, 0.5f, 0xFF0000FF},
                              // Thick pens: the mitred tips reach well beyond the shape.
                              {TKvPointSymbol::FiveStar, 21, 8, 0xFFFF0000}, {TKvPointSymbol::FiveStar, 40, 5, 0xFFFFFF00},
                              {TKvPointSymbol::Delta, 30, 6, 0xFF00FFFF}};
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0, 1);
  for (const TStampCase& c : cases) {
    std::vector<TGPPointF> centres;
    // X runs from 4 to 116 and Y from 4 to 76, wider than the clip set below, so symbols can be
    // cut at its edges or fall outside it. One generator serves all cases, so adding or moving a
    // case changes the centres of those after it.
    for (int i = 0; i < 60; ++i) centres.push_back({4 + 112 * u(rng), 4 + 72 * u(rng)});
    const TKvPen pen(0xFF000080, c.PenWidth);
    const TKvBrush brush = TKvBrush::Solid(c.Fill);
    const auto paint = [&](bool many) {
      return Render(
          120, 80,
          [&](TKvGraphics& g) {
            // The clip is set before the translation so that it stays on whole pixels; the other
            // way round its corner would land at (10.5, 9.75).
            g.IntersectClip(TGPRectF{10, 10, 90, 55});  // whole pixels, as the graph's data area
            g.TranslateTransform(0.5f, -0.25f);
            if (many) {
              // A failure here leaves only the painting lambda, so the image stays without symbols
              // and the comparison below still runs.
              ASSERT_TRUE(g.CanStamp());
              DrawPointSymbols(g, pen, brush, centres, c.Size, c.Symbol);
            } else {
              for (const TGPPointF p : centres) DrawPointSymbol(g, pen, brush, p, c.Size, c.Symbol);
            }
          },
          TKvSmoothingMode::AntiAlias);
    };
    const QImage stamped = paint(true), shapes = paint(false);
    if (c.Symbol == TKvPointSymbol::Circle) test::SaveForInspection(stamped, "symbols_stamped");
    int differing = 0;
    const int most = test::LargestDifference(stamped, shapes, &differing);
    // Only smoothed edges differ, by a little.
    EXPECT_LE(most, 64) << int(c.Symbol);
    // At most one pixel in fifty may differ: 9600 / 50, so fewer than 192.
    EXPECT_LT(differing, stamped.width() * stamped.height() / 50) << int(c.Symbol);
    // Nothing outside the clip.
    for (int x = 0; x < 120; ++x) EXPECT_EQ(Pixel(stamped, x, 5), 0xFFFFFFFFu) << int(c.Symbol);
  }
}

TEST(PointSymbols, ShapesWhereStampsCannotServe) {
  const std::vector<TGPPointF> centres(20, TGPPointF{5, 5});
  const TKvPen pen(0xFF000000, 1);
  const auto ops = [&](TKvGraphics& g, const TKvBrush& brush, size_t count) {
    DrawPointSymbols(g, pen, brush, std::span<const TGPPointF>(centres.data(), count), 7, TKvPointSymbol::Circle);
  };
  TKvRecordingGraphics rec;
  // Smoothing is switched on so that the kind of graphics, and not the unsmoothed mode, is what
  // keeps the shapes.
  rec.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  ops(rec, TKvBrush::Solid(0xFFFF0000), centres.size());
  EXPECT_EQ(rec.Calls().size(), 2 * centres.size()) << "the recording backend keeps the shapes (fill, outline)";
  // A few symbols, unsmoothed painting, a gradient fill, a turned transform: shapes on an image too.
  const QImage few = Render(20, 20, [&](TKvGraphics& g) { ops(g, TKvBrush::Solid(0xFFFF0000), 3); },
                            TKvSmoothingMode::AntiAlias);
  EXPECT_NE(Pixel(few, 5, 5), 0xFFFFFFFFu);
  QImage img(20, 20, QImage::Format_ARGB32);
  // The painter is declared after the image and so is destroyed before it, as a painter must not
  // outlive its device.
  QPainter p(&img);
  TKvPainterGraphics g(p);
  // Passes when either half is false, so it does not settle whether CanStamp itself looks at the
  // smoothing mode.
  EXPECT_FALSE(g.CanStamp() && g.SmoothingMode() == TKvSmoothingMode::AntiAlias) << "unsmoothed by default";
  g.RotateTransform(30);
  EXPECT_FALSE(g.CanStamp());
}

TEST(Rectangles, CornersAreNormalised) {
  EXPECT_EQ(RectFromCorners(10, 2, 3, 8), (TRect{3, 2, 10, 8}));
  // Equal X corners give a width of 0.0001 instead of zero, while the height is the plain
  // difference, 9 - 5 = 4.
  EXPECT_EQ(GPRectFFromCorners(5, 5, 5, 9), (TGPRectF{5, 5, 0.0001f, 4}));
  EXPECT_EQ(GPRectFFromCorners(9, 8, 1, 2), (TGPRectF{1, 2, 8, 6}));
  // TRect holds left, top, right and bottom, whereas TGPRectF holds a corner and extents: 11 - 1 =
  // 10 and 7 - 2 = 5, with no extra pixel added.
  EXPECT_EQ(RectToGPRectF(TRect{1, 2, 11, 7}), (TGPRectF{1, 2, 10, 5}));
}

}  // namespace
}  // namespace tyrne
