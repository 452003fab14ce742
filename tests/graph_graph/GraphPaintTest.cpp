// The graph's paint pass: pixels of a 600 x 400 image, the calls through the recording backend, the clip of
// the series, the repaint rules of the paint handler and failures caught at the paint boundary.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "GraphFixture.h"
#include "tests/common/TestSupport.h"
#include "base/Rounding.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"

namespace tyrne::test {
namespace {

// The images start out in this colour, so a pixel that the paint leaves alone can be told from one
// painted in the background colour.
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr TKvColor kBack = 0xFFFFFFFF;
constexpr TKvColor kArea = 0xFFD0E0F0;
const QPoint kCorner(595, 3);  // no axis, label or title there

// SetUp builds a fresh graph for each test. The background and the data area get two different
// opaque colours, so that one pixel shows which of the two was painted there.
class GraphPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    g = MakeGraph(owner);
    x = g->PrimaryXAxis();
    y = g->PrimaryYAxis();
    g->SetBackColor(kBack);
    g->SetDataAreaColor(kArea);
  }
  // Paints through Paint with a clip rectangle onto a real painter, for tests that look at pixels
  // or at what the clip causes. The image always has the full client size; a smaller clip leaves
  // the image's size unchanged.
  QImage Render(QRect clip = QRect(0, 0, 600, 400)) {
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(kMagenta);
    QPainter painter(&image);
    TKvPainterGraphics pg(painter);
    g->Paint(clip, pg);
    return image;
  }
  // Calls PaintGr directly, with no clip rectangle, and returns the drawing calls in the order
  // they were made. Tests use it where geometry, colour or order matters more than the resulting
  // pixels.
  std::vector<TKvDrawCall> Record() {
    TKvRecordingGraphics rg(QRectF(0, 0, 600, 400));
    g->PaintGr(rg);
    return rg.Calls();
  }
  // Attaches the new series to the two primary axes, so range and layout changes made through x
  // and y affect it.
  TStandInSeries* AddSeries(const QString& name) {
    auto* s = new TStandInSeries(g);
    s->SetName(name);
    s->Attach(*g, x, y);
    return s;
  }
  // The drawing area comes from the layout, which a paint brings up to date. The callers therefore
  // render first and ask for the centre afterwards.
  QPoint AreaCentre() const {
    const TGPRectF a = g->DrawingArea();
    return QPoint(int(a.X + a.Width / 2), int(a.Y + a.Height / 2));
  }
  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvAxis* x = nullptr;
  TKvAxis* y = nullptr;
};

// The pen goes before the brush, and a call with neither gives 0. A test must therefore not search
// for colour 0, since such calls would match it.
TKvColor ColourOf(const TKvDrawCall& c) { return c.Pen ? c.Pen->GetColor() : c.Brush ? c.Brush->Color() : 0; }

// A visible gradient of one colour.
void Uniform(TKvGradientSettings& gradient, TKvColor colour) {
  // With the same colour at all three stops a pixel has one exact expected value, wherever in the
  // gradient it lies.
  gradient.SetFirstColor(colour);
  gradient.SetMiddleColor(colour);
  gradient.SetLastColor(colour);
  gradient.SetVisible(true);
}

// Compares the end points exactly and in order: the same line drawn from b to a does not match.
// Expected points must be computed with the same float steps as the drawing.
bool IsLine(const TKvDrawCall& c, TGPPointF a, TGPPointF b) {
  return c.Op == TKvDrawOp::DrawLine && c.Points.size() == 2 && c.Points[0] == a && c.Points[1] == b;
}

// ---- background and data area

struct TAreaRow {
  const char* name;
  TKvColor dataArea;
  bool gradient;
  QRgb centre;
  int areaFills;  // fills of the data area's rectangle
};

class GraphPaintArea : public GraphPaint, public ::testing::WithParamInterface<TAreaRow> {};

// Checks the result twice: the pixel at the centre shows the final colour, and the recorded calls
// show whether a separate fill was made. The pixel alone could not tell a skipped fill from one in
// the background colour.
TEST_P(GraphPaintArea, TheDataAreaIsFilledOnlyWhenItDiffersFromTheBackground) {
  const TAreaRow row = GetParam();
  g->SetDataAreaColor(row.dataArea);
  if (row.gradient) {
    Uniform(*g->DataAreaGradient(), 0xFF00C000);
  }
  const QImage image = Render();
  EXPECT_EQ(image.pixel(AreaCentre()), row.centre);
  EXPECT_EQ(image.pixel(kCorner), kBack);
  const TGPRectF a = g->DrawingArea();
  // The fill is one pixel smaller than the drawing area in width and height, and the rectangle
  // must match exactly to be counted. The larger fill of the whole background is thus left out of
  // the count.
  const TGPRectF inner{a.X, a.Y, a.Width - 1, a.Height - 1};
  const auto calls = Record();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [&](const TKvDrawCall& c) { return c.Op == TKvDrawOp::FillRectangle && c.Rect == inner; }),
            row.areaFills);
}

// The colour 0x00000039 differs from the background but has alpha 0, so it must not cause a fill
// by itself. With a visible gradient the same colour gives one fill, because the gradient then
// supplies the colours. A data area equal to the background needs no fill of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, GraphPaintArea,
    ::testing::Values(TAreaRow{"Opaque", kArea, false, kArea, 1},
                      TAreaRow{"AlphaZeroShowsTheBackground", 0x00000039, false, kBack, 0},
                      TAreaRow{"AlphaZeroWithAGradient", 0x00000039, true, 0xFF00C000, 1},
                      TAreaRow{"SameAsTheBackground", kBack, false, kBack, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The corner lies outside the data area and takes the gradient's colour, while the centre keeps
// the data area's colour, which is painted over the gradient.
TEST_F(GraphPaint, TheBackgroundGradientCoversTheClientArea) {
  Uniform(*g->BackgroundGradient(), 0xFF2040A0);
  const QImage image = Render();
  EXPECT_EQ(image.pixel(kCorner), 0xFF2040A0u);
  EXPECT_EQ(image.pixel(AreaCentre()), kArea);
}

// A half-transparent background shows what the parent painted under it: real compositing.
TEST(GraphPaintTransparency, ATranslucentBackColorIsBlendedOverTheParent) {
  TComponent owner;
  QWidget host;
  host.resize(600, 400);
  host.setAutoFillBackground(true);
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  host.setPalette(palette);
  TKvGraph2D* g = MakeGraph(owner);
  g->SetParent(&host);
  g->SetBounds(0, 0, 600, 400);
  g->SetBackColor(0x80FFFFFF);
  QImage image(600, 400, QImage::Format_ARGB32);
  // Black makes a missing parent visible: half-transparent white over black would give a red of
  // about 128, whereas over the parent's red it stays at 255.
  image.fill(Qt::black);
  host.render(&image);
  const QColor c = QColor::fromRgba(image.pixel(kCorner));
  // Alpha 0x80 is 128 of 255. White over pure red gives red 255, and green and blue 255 * 128 /
  // 255 = 128; the tolerance of 2 allows for rounding in the blend.
  EXPECT_EQ(c.red(), 255);
  EXPECT_NEAR(c.green(), 128, 2);
  EXPECT_NEAR(c.blue(), 128, 2);
}

// ---- grids

struct TGridRow {
  const char* name;
  bool vertical;
};

class GraphPaintGrids : public GraphPaint, public ::testing::WithParamInterface<TGridRow> {};

// The same test serves both directions: a vertical grid belongs to the x axis and is probed along
// the middle row, a horizontal one belongs to the y axis and is probed along the middle column.
TEST_P(GraphPaintGrids, LinesStandAtTheTicksInTheirMajorAndMinorColours) {
  const bool vertical = GetParam().vertical;
  TKvLineSettings* major = vertical ? g->MajorGridVertical() : g->MajorGridHorizontal();
  TKvLineSettings* minor = vertical ? g->MinorGridVertical() : g->MinorGridHorizontal();
  major->SetColor(0xFFFF0000);
  minor->SetColor(0xFF00A000);
  major->SetVisible(true);
  minor->SetVisible(true);
  const QImage image = Render();
  const TGPRectF a = g->DrawingArea();
  const TKvAxis& axis = vertical ? *x : *y;
  int majors = 0, minors = 0;
  for (int i = 0; i < axis.Ticks().Count(); ++i) {
    // The tick must be rounded as the expected line position is, half to even; another rule would
    // probe the neighbouring pixel for a tick at exactly .5.
    const int t = int(RoundHalfEven(axis.Ticks()[i]));
    // Ticks at or next to the border of the data area are skipped, so that whatever is drawn along
    // the border does not decide the result.
    const bool inside = vertical ? t > a.X + 1 && t < a.X + a.Width - 2 : t > a.Y + 1 && t < a.Y + a.Height - 2;
    if (!inside) continue;
    // The flags run parallel to the ticks: entry i tells whether tick i carries a major or a minor
    // line.
    const bool isMajor = axis.MajoGridrTick()[i];
    (isMajor ? majors : minors)++;
    const QPoint p = vertical ? QPoint(t, AreaCentre().y()) : QPoint(AreaCentre().x(), t);
    EXPECT_EQ(image.pixel(p), isMajor ? 0xFFFF0000u : 0xFF00A000u) << i;
    // The gap between two lines is probed only if they stand at least 4 pixels apart. With ticks
    // at 100 and 104 the probe is at 102, two pixels from either line; closer ticks could put it
    // on a line.
    if (i + 1 < axis.Ticks().Count() && std::fabs(axis.Ticks()[i + 1] - axis.Ticks()[i]) >= 4) {
      const int between = int(std::floor((axis.Ticks()[i] + axis.Ticks()[i + 1]) / 2));
      const QPoint q = vertical ? QPoint(between, AreaCentre().y()) : QPoint(AreaCentre().x(), between);
      EXPECT_EQ(image.pixel(q), kArea) << i;
    }
  }
  // Without these counts the test would also pass if no tick had been inside the area and nothing
  // had been compared.
  EXPECT_GT(majors, 1);
  EXPECT_GT(minors, 1);
}

INSTANTIATE_TEST_SUITE_P(Directions, GraphPaintGrids,
                         ::testing::Values(TGridRow{"Vertical", true}, TGridRow{"Horizontal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Grid lines stand on whole pixels, except in a recorded picture, where they keep the ticks' places.
TEST_F(GraphPaint, GridLinesAreRoundedToPixelsExceptInAPicture) {
  // Fixed ends without rounding keep the range at exactly 0 to 7. Rounded ends could move the
  // ticks to places that happen to be whole pixels, and the picture case would then find no
  // fraction.
  x->SetStartEnd(TKvAxisEnd::Fixed);
  x->SetStopEnd(TKvAxisEnd::Fixed);
  x->SetEndRounding(TKvAxisEndRounding::RndNothing);
  x->SetStartStop(0, 7);  // ticks fall between pixels
  g->MajorGridVertical()->SetColor(0xFFFF0000);
  g->MajorGridVertical()->SetVisible(true);
  for (const bool picture : {false, true}) {
    // The flag is the sole difference between the two passes; range, layout and grid settings stay
    // the same.
    g->SetDoingMetafile(picture);
    const auto calls = Record();
    int lines = 0, fractional = 0;
    for (const TKvDrawCall& c : calls) {
      if (c.Op != TKvDrawOp::DrawLine || ColourOf(c) != 0xFFFF0000) continue;
      ++lines;
      // A vertical grid line has its tick's place in X, so one end point is enough to tell a
      // rounded position from a kept one.
      if (c.Points[0].X != std::round(c.Points[0].X)) ++fractional;
    }
    EXPECT_GT(lines, 2);
    if (picture) EXPECT_GT(fractional, 0);
    else EXPECT_EQ(fractional, 0);
  }
}

// ---- depth

struct TDepthRow {
  const char* name;
  struct TBar {
    bool bars, flat;
    float dx, dy;
  };
  std::vector<TBar> series;
  // No value means that no walls are expected at all. Otherwise the expected dx is the bar's depth
  // in x less one, while dy is taken as it is: a bar with 10 and 10 gives 9 and 10, and one with 1
  // and 5 gives 0 and 5.
  std::optional<std::pair<float, float>> depth;  // dx, dy of the drawing
};

class GraphPaintDepth : public GraphPaint, public ::testing::WithParamInterface<TDepthRow> {};

// The series are added in the order of the row, so the row also says which one comes first. Flat
// bars and series without bars must be passed over, even if they carry depth values.
TEST_P(GraphPaintDepth, TheFirstBarSeriesWithDepthGivesTheWalls) {
  const TDepthRow& row = GetParam();
  int n = 0;
  for (const auto& b : row.series) {
    TStandInSeries* s = AddSeries(QStringLiteral("S%1").arg(++n));
    s->bars = b.bars;
    s->flat = b.flat;
    s->depthX = b.dx;
    s->depthY = b.dy;
  }
  const auto calls = Record();
  const TGPRectF a = g->DrawingArea();
  // Finds a polygon by its brush colour. This works because side wall and floor are filled in two
  // different shades of the data area's colour.
  auto fillOf = [&](TKvColor colour) {
    return std::find_if(calls.begin(), calls.end(), [&](const TKvDrawCall& c) {
      return c.Op == TKvDrawOp::FillPolygon && c.Brush && c.Brush->Color() == colour;
    });
  };
  const auto wall = fillOf(ScaleARGBLightness(kArea, 0.85f));
  const auto floor = fillOf(ScaleARGBLightness(kArea, 0.75f));
  if (!row.depth) {
    EXPECT_EQ(wall, calls.end());
    EXPECT_EQ(floor, calls.end());
    return;
  }
  const auto [dx, dy] = *row.depth;
  // The back wall is the data area moved right by dx and up by dy. It is a plain rectangle in the
  // unshaded colour, so it is looked for among the rectangles and not among the polygons.
  const TGPRectF back{a.X + dx, a.Y - dy, a.Width - 1, a.Height};
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const TKvDrawCall& c) {
    return c.Op == TKvDrawOp::FillRectangle && c.Rect == back && c.Brush->Color() == kArea;
  }));
  // These must be assertions that end the test, since both iterators are dereferenced below.
  ASSERT_NE(wall, calls.end());
  ASSERT_NE(floor, calls.end());
  // The side wall joins the left edge of the data area to the left edge of the back wall: down the
  // front edge first, then up the shifted one. The order of the points is part of the comparison.
  const std::vector<TGPPointF> wallPoints{{a.X, a.Y}, {a.X, a.Y + a.Height}, {a.X + dx, a.Y + a.Height - dy}, {a.X + dx, a.Y - dy}};
  EXPECT_EQ(wall->Points, wallPoints);
  EXPECT_EQ(floor->Points[1], (TGPPointF{a.X + a.Width + dx, a.Y + a.Height - dy - 1}));
  EXPECT_EQ(wall->Smoothing, TKvSmoothingMode::AntiAlias);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GraphPaintDepth,
    ::testing::Values(TDepthRow{"FlatBars", {{true, true, 10, 10}}, std::nullopt},
                      TDepthRow{"NoBars", {{false, false, 10, 10}}, std::nullopt},
                      TDepthRow{"DepthOneInXGivesZero", {{true, false, 1, 5}}, std::pair(0.f, 5.f)},
                      TDepthRow{"FirstWithDepthAfterAFlatOne", {{true, true, 3, 3}, {true, false, 10, 10}}, std::pair(9.f, 10.f)},
                      TDepthRow{"FirstOfTwoWithDepth", {{true, false, 10, 10}, {true, false, 4, 4}}, std::pair(9.f, 10.f)}),
    [](const auto& info) { return std::string(info.param.name); });

// A row changes one setting on a graph with depth and says which of four edges are then drawn. The
// function also gets the owner, so that a row can create further components.
struct TEdgeRow {
  const char* name;
  std::function<void(TKvGraph2D&, TComponent&)> setUp;
  bool floorRight, backRight, frontLeft, frontBottom;
};

class GraphPaintEdges : public GraphPaint, public ::testing::WithParamInterface<TEdgeRow> {};

// With depth, the edges that no grid line or axis draws come with the major horizontal grid.
TEST_P(GraphPaintEdges, TheFreeEdgesOfFloorAndWallsFollowTheAxesAndColours) {
  const TEdgeRow& row = GetParam();
  TStandInSeries* s = AddSeries(QStringLiteral("Bars"));
  s->bars = true;
  s->flat = false;
  s->depthX = s->depthY = 10;
  g->MajorGridHorizontal()->SetColor(0xFF0000FF);
  g->MajorGridHorizontal()->SetVisible(true);
  row.setUp(*g, owner);
  const auto calls = Record();
  const TGPRectF a = g->DrawingArea();
  // The bars have a depth of 10 in both directions, but the drawing takes one off in x, hence 9
  // and 10.
  const float X = a.X, Y = a.Y, W = a.Width, H = a.Height, dx = 9, dy = 10;
  // The edges have the colour of the major horizontal grid, which the grid's own lines share. The
  // exact end points are what tells them apart.
  auto drawn = [&](TGPPointF p, TGPPointF q) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const TKvDrawCall& c) { return ColourOf(c) == 0xFF0000FF && IsLine(c, p, q); });
  };
  EXPECT_EQ(drawn({X + W - 1, Y + H - 1}, {X + W + dx - 1, Y + H - dy - 1}), row.floorRight);
  EXPECT_EQ(drawn({X + W + dx - 1, Y + H - dy - 1}, {X + W + dx - 1, Y - dy}), row.backRight);
  EXPECT_EQ(drawn({X, Y + H - 1}, {X, Y}), row.frontLeft);
  EXPECT_EQ(drawn({X, Y + H - 1}, {X + W - 1, Y + H - 1}), row.frontBottom);
}

// The default draws the two edges at the right. A data area in the background colour loses the
// back one; moving the y axis away adds the front left edge, and hiding the x axis adds the front
// bottom edge. An axis at the right or a shown vertical major grid leaves none of the four.
INSTANTIATE_TEST_SUITE_P(
    Rows, GraphPaintEdges,
    ::testing::Values(
        TEdgeRow{"Default", [](TKvGraph2D&, TComponent&) {}, true, true, false, false},
        TEdgeRow{"DataAreaAsBackground", [](TKvGraph2D& g, TComponent&) { g.SetDataAreaColor(kBack); }, true, false,
                 false, false},
        TEdgeRow{"YAxisAwayFromTheData",
                 [](TKvGraph2D& g, TComponent&) { g.PrimaryYAxis()->SetDistanceValuesAxis(5); }, true, true, true, false},
        TEdgeRow{"XAxisHidden", [](TKvGraph2D& g, TComponent&) { g.PrimaryXAxis()->SetVisible(false); }, true, true,
                 false, true},
        TEdgeRow{"AnAxisAtTheRight",
                 [](TKvGraph2D& g, TComponent& owner) {
                   auto* a = new TKvAxis(&owner);
                   a->SetLabelMeasurer(&FixedMeasurer());
                   a->SetPosition(TKvAxisPosition::Right);
                   g.InsertChild(a);
                 },
                 false, false, false, false},
        TEdgeRow{"MajorVerticalGridShown",
                 [](TKvGraph2D& g, TComponent&) { g.MajorGridVertical()->SetVisible(true); }, false, false, false,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphPaint, WithDepthButNoGridsTheWallsAreFilledAndNoLinesDrawn) {
  TStandInSeries* s = AddSeries(QStringLiteral("Bars"));
  s->bars = true;
  s->flat = false;
  s->depthX = s->depthY = 10;
  const auto calls = Record();
  const TGPRectF a = g->DrawingArea();
  // The two polygons are the side wall and the floor; the back wall is a rectangle and is not
  // counted here.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const TKvDrawCall& c) { return c.Op == TKvDrawOp::FillPolygon; }), 2);
  // Nothing but the axes draws lines (the axes draw in their own boxes).
  for (const TKvDrawCall& c : calls)
    if (c.Op == TKvDrawOp::DrawLine) {
      // Axes draw under a translation to their own box, so an identity transform means a line in
      // the graph's own coordinates. Such a line starting right of the data area's left edge would
      // be a grid line or a wall edge, and neither is wanted here.
      EXPECT_FALSE(c.Transform.isIdentity() && c.Points[0].X > a.X + 1) << c.Points[0].X;
    }
}

// ---- the clip of the series

struct TClipRow {
  const char* name;
  bool horizontal, twisted;
  double from, to;  // the data of the row's axis; 0 ... 10 is its range
  // Edges expected at the data area (else the client border): left, top, right, bottom.
  bool left, top, right, bottom;
};

class GraphPaintClip : public GraphPaint, public ::testing::WithParamInterface<TClipRow> {};

TEST_P(GraphPaintClip, ClippedAxesCutTheSeriesAtTheSidesWhereDataLieBeyondThem) {
  const TClipRow& row = GetParam();
  for (TKvAxis* a : {x, y}) {
    // With fixed ends the axes stay at their range and do not grow to take in the data; otherwise
    // no point could lie beyond them.
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  }
  (row.horizontal ? x : y)->SetTwisted(row.twisted);
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  // The other axis' data lie inside its range.
  s->AddPoint(row.horizontal ? row.from : 2, row.horizontal ? 2 : row.from);
  s->AddPoint(row.horizontal ? row.to : 8, row.horizontal ? 8 : row.to);
  x->RangeModified();
  y->RangeModified();
  Record();  // takes up the data ranges and lays out
  Record();
  const TGPRectF a = g->DrawingArea();
  const bool any = row.left || row.top || row.right || row.bottom;
  // If no data lie beyond an axis the series gets an infinite clip, so there are no edges to
  // compare.
  EXPECT_EQ(s->paintClipInfinite, !any);
  if (!any) return;
  // A side without a cut reaches to the border of the 600 x 400 client area. For data from -5 to 5
  // on the horizontal axis the clip starts at the area's left edge and runs on to 600 at the
  // right.
  const QRectF expected(QPointF(row.left ? a.X : 0, row.top ? a.Y : 0),
                        QPointF(row.right ? a.X + a.Width : 600, row.bottom ? a.Y + a.Height : 400));
  EXPECT_NEAR(s->paintClip.left(), expected.left(), 1e-3);
  EXPECT_NEAR(s->paintClip.top(), expected.top(), 1e-3);
  EXPECT_NEAR(s->paintClip.right(), expected.right(), 1e-3);
  EXPECT_NEAR(s->paintClip.bottom(), expected.bottom(), 1e-3);
}

// Data below the range cut at the left or at the bottom, data above it at the right or at the top.
// A twisted axis runs the other way, so the sides swap: -5 to 5 on a twisted horizontal axis cuts
// at the right.
INSTANTIATE_TEST_SUITE_P(
    Rows, GraphPaintClip,
    ::testing::Values(TClipRow{"NothingClipped", true, false, 2, 8, false, false, false, false},
                      TClipRow{"HorizontalBelow", true, false, -5, 5, true, false, false, false},
                      TClipRow{"HorizontalAbove", true, false, 5, 15, false, false, true, false},
                      TClipRow{"HorizontalBothSides", true, false, -5, 15, true, false, true, false},
                      TClipRow{"TwistedHorizontalBelow", true, true, -5, 5, false, false, true, false},
                      TClipRow{"TwistedHorizontalAbove", true, true, 5, 15, true, false, false, false},
                      TClipRow{"VerticalBelow", false, false, -5, 5, false, false, false, true},
                      TClipRow{"VerticalAbove", false, false, 5, 15, false, true, false, false},
                      TClipRow{"TwistedVerticalBelow", false, true, -5, 5, false, true, false, false},
                      TClipRow{"TwistedVerticalAbove", false, true, 5, 15, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what is drawn, in which order

TEST_F(GraphPaint, EveryPartIsDrawnInItsTurn) {
  QWidget host;  // the title is measured on a parent
  g->SetParent(&host);
  // One step off pure white, so that the background cannot be mistaken for some other part drawn
  // in white.
  g->SetBackColor(0xFFFFFFFE);
  g->SetDataAreaColor(0xFFEEEEEE);
  g->SetCaptionVisible(true);
  g->SetCaption(QStringLiteral("Title"));
  g->SetCaptionColor(0xFF101010);
  const TKvColor grids[4] = {0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000};
  TKvLineSettings* gridSettings[4] = {g->MajorGridVertical(), g->MinorGridVertical(), g->MajorGridHorizontal(),
                                      g->MinorGridHorizontal()};
  for (int i = 0; i < 4; ++i) gridSettings[i]->SetColor(grids[i]), gridSettings[i]->SetVisible(true);
  g->DataAreaFrame()->SetColor(0xFF700000);
  g->DataAreaFrame()->SetVisible(true);
  x->SetForeColor(0xFF800000);
  y->SetForeColor(0xFF900000);
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  s->fill = 0xFF600000;
  s->fillRect = {100, 100, 20, 20};
  s->symbolFill = 0xFFA00000;
  s->symbolRect = {120, 120, 5, 5};
  auto* legend = new TStandInLegend(g, TKvLegendPosition::FreeFloating, 40, 20);
  legend->bounds.moveTo(500, 30);
  legend->fill = 0xFFB00000;
  g->InsertChild(legend);
  // The first legend is both a child of the graph and related to it. The second is only related,
  // and the last check expects that it is not drawn.
  g->AddRelatedLegend(legend);
  auto* foreign = new TStandInLegend(g, TKvLegendPosition::FreeFloating, 40, 20);  // stands elsewhere
  foreign->fill = 0xFFC00000;
  g->AddRelatedLegend(foreign);

  const auto calls = Record();
  const TKvColor order[] = {0xFFFFFFFE, 0xFFEEEEEE, 0xFF101010, grids[0],   grids[1],   grids[2],  grids[3],
                            0xFF600000, 0xFF700000, 0xFF800000, 0xFF900000, 0xFFA00000, 0xFFB00000};
  qsizetype last = -1;
  for (TKvColor colour : order) {
    const auto it = std::find_if(calls.begin(), calls.end(), [&](const TKvDrawCall& c) { return ColourOf(c) == colour; });
    ASSERT_NE(it, calls.end()) << std::hex << colour;
    const qsizetype at = it - calls.begin();
    // Strictly rising positions prove the order of the first calls; a part may go on drawing after
    // the next one has begun without failing the test.
    EXPECT_GT(at, last) << std::hex << colour;
    last = at;
  }
  // Dereferences without a check, which the loop above allows: its assertion has ended the test if
  // one of these colours was missing.
  auto first = [&](TKvColor colour) {
    return *std::find_if(calls.begin(), calls.end(), [&](const TKvDrawCall& c) { return ColourOf(c) == colour; });
  };
  // The axis and the legend draw in their own boxes, moved to their places by a translation. The
  // series' symbols are drawn in the graph's coordinates, so their transform is the identity.
  EXPECT_EQ(first(0xFF800000).Transform, QTransform::fromTranslate(x->Left(), x->Top()));
  EXPECT_EQ(first(0xFFB00000).Transform, QTransform::fromTranslate(500, 30));
  EXPECT_EQ(first(0xFF600000).Smoothing, TKvSmoothingMode::AntiAlias);
  EXPECT_TRUE(first(0xFFA00000).Transform.isIdentity());
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const TKvDrawCall& c) { return ColourOf(c) == 0xFFC00000; }));
}

TEST_F(GraphPaint, SeriesPaintAndSymbolsFollowTheDrawingOrder) {
  QStringList log;
  for (const char* name : {"A", "B"}) AddSeries(QString::fromLatin1(name))->log = &log;
  // A was added first, but its layer puts it behind B in the sequence. The log also shows two
  // separate passes: both series paint before the first symbols are drawn, so symbols are not
  // covered by another series.
  qobject_cast<TStandInSeries*>(g->RelatedSeries()[0]->SeriesComponent())->layer = 1;
  Record();
  EXPECT_EQ(log, QStringList({"paint B", "paint A", "symbols B", "symbols A"}));
}

struct TAxisShownRow {
  const char* name;
  bool visible;
};

class GraphPaintAxisShown : public GraphPaint, public ::testing::WithParamInterface<TAxisShownRow> {};

// The colour is given to the y axis alone, so a single call in it is enough to show that the axis
// was drawn.
TEST_P(GraphPaintAxisShown, OnlyVisibleAxesAreDrawn) {
  y->SetForeColor(0xFF123456);
  y->SetVisible(GetParam().visible);
  const auto calls = Record();
  EXPECT_EQ(std::any_of(calls.begin(), calls.end(), [](const TKvDrawCall& c) { return ColourOf(c) == 0xFF123456; }),
            GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Rows, GraphPaintAxisShown,
                         ::testing::Values(TAxisShownRow{"Visible", true}, TAxisShownRow{"Hidden", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- primary axes

TEST(GraphPaintPrimary, AGraphBeingReadWithoutPrimaryAxesPaintsNothing) {
  TComponent owner;
  auto* g = new TKvGraph2D(&owner);
  g->SetBounds(0, 0, 600, 400);
  g->SetBackColor(kBack);
  g->SetLoading(true);
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(kMagenta);
  {
    // The inner scope ends the painter before the pixels are read, and lets a second painter open
    // on the same image later.
    QPainter painter(&image);
    TKvPainterGraphics pg(painter);
    g->PaintGr(pg);
  }
  EXPECT_EQ(g->AxisCount(), 0);  // the reader brings the axes
  EXPECT_EQ(image.pixel(300, 200), kMagenta);
  EXPECT_EQ(image.pixel(kCorner), kMagenta);
  g->SetLoading(false);
  {
    QPainter painter(&image);
    TKvPainterGraphics pg(painter);
    g->PaintGr(pg);
  }
  ASSERT_NE(g->PrimaryXAxis(), nullptr);
  ASSERT_NE(g->PrimaryYAxis(), nullptr);
  EXPECT_EQ(image.pixel(kCorner), kBack);
}

// One polling pass runs in every paint, whatever the update counter; the layout waits for EndUpdate.
TEST_F(GraphPaint, APaintPollsOnceAndLaysOutWhenNotUpdating) {
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  Record();
  const int before = s->calculations;
  g->BeginUpdate();
  g->SetDistanceBorderAxisLeft(30);
  Record();
  // Within the update the paint still polls the series once, but the changed border distance stays
  // pending, so the graph goes on asking for a recalculation.
  EXPECT_EQ(s->calculations, before + 1);
  EXPECT_TRUE(g->NeedsRecalculate());
  g->EndUpdate();
  Record();
  // Exactly one more than before: ending the update does not poll by itself, the paint that
  // follows does. That paint also lays out, which brings the y axis to 30.
  EXPECT_EQ(s->calculations, before + 2);
  EXPECT_FALSE(g->NeedsRecalculate());
  EXPECT_FLOAT_EQ(float(y->Left()), 30);
}

// ---- smoothing

struct TSmoothingRow {
  // Two enumerations share a name: this one is the graph's setting, the next is the mode that the
  // drawing surface receives. Of the graph's four modes, two map to no smoothing and two to
  // antialiasing.
  TKvCustomGraph::TKvSmoothingMode mode;
  TKvSmoothingMode high;
};

class GraphSmoothing : public ::testing::TestWithParam<TSmoothingRow> {};

TEST_P(GraphSmoothing, HighQualityFollowsTheModeAndLowIsAlwaysOff) {
  TKvGraph2D g;
  g.SetSmoothingMode(GetParam().mode);
  TKvRecordingGraphics rg;
  g.SetHighQuality(rg, true);
  EXPECT_EQ(rg.SmoothingMode(), GetParam().high);
  g.SetHighQuality(rg, false);
  EXPECT_EQ(rg.SmoothingMode(), TKvSmoothingMode::None);
}

using TGraphMode = TKvCustomGraph::TKvSmoothingMode;
INSTANTIATE_TEST_SUITE_P(Modes, GraphSmoothing,
                         ::testing::Values(TSmoothingRow{TGraphMode::None, TKvSmoothingMode::None},
                                           TSmoothingRow{TGraphMode::HighSpeed, TKvSmoothingMode::None},
                                           TSmoothingRow{TGraphMode::AntiAlias, TKvSmoothingMode::AntiAlias},
                                           TSmoothingRow{TGraphMode::HighQuality, TKvSmoothingMode::AntiAlias}));

// ---- the paint handler's repaint rules

struct TRepaintRow {
  const char* name;
  bool canvasDraw, hatched, visible;
  QRect second;  // the region painted after the whole client area
  bool repaint;
};

class GraphRepaint : public GraphPaint, public ::testing::WithParamInterface<TRepaintRow> {};

// The second region is judged against the one painted just before it, the middle one, and not
// against the first full paint. Nothing reaches beyond the full client area, so against that no
// row could extend further left or down.
TEST_P(GraphRepaint, APartialPaintThatWouldShowSeamsIsFollowedByAFullOne) {
  const TRepaintRow& row = GetParam();
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  s->canvasDraw = row.canvasDraw;
  s->hatched = row.hatched;
  s->visible = row.visible;
  const QRect middle(100, 100, 300, 200);
  Render();  // first paint: layout
  Render(middle);
  // Counted after the two preparing paints, so that requests made by them do not enter the
  // difference.
  const int before = g->InvalidateCount();
  Render(row.second);
  EXPECT_EQ(g->InvalidateCount() - before, row.repaint ? 1 : 0);
  Render(row.second);  // the same region again: the request was served
  EXPECT_EQ(g->InvalidateCount() - before, row.repaint ? 1 : 0);
}

// The middle region spans 100 to 400 in x and 100 to 300 in y. Canvas lines need a repaint if the
// new region starts further left (50) or ends further down (350), but not if it moves right. A
// hatch needs one when either side edge differs; a change in height alone does not matter. A
// hidden series asks for none.
INSTANTIATE_TEST_SUITE_P(
    Rows, GraphRepaint,
    ::testing::Values(TRepaintRow{"CanvasLinesFurtherLeft", true, false, true, QRect(50, 100, 350, 200), true},
                      TRepaintRow{"CanvasLinesFurtherDown", true, false, true, QRect(100, 100, 300, 250), true},
                      TRepaintRow{"CanvasLinesFurtherRight", true, false, true, QRect(150, 100, 300, 200), false},
                      TRepaintRow{"CanvasLinesOfAHiddenSeries", true, false, false, QRect(50, 100, 350, 200), false},
                      TRepaintRow{"HatchWithAnotherRightEdge", false, true, true, QRect(100, 100, 350, 200), true},
                      TRepaintRow{"HatchWithAnotherLeftEdge", false, true, true, QRect(150, 100, 250, 200), true},
                      TRepaintRow{"HatchWithTheSameSides", false, true, true, QRect(100, 50, 300, 300), false},
                      TRepaintRow{"PlainSeries", false, false, true, QRect(0, 0, 600, 400), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- failures

struct TFailureRow {
  const char* name;
  // A pointer to the member flag lets one test body switch on either kind of failure.
  bool TStandInSeries::*flag;
  const char* message;
};

class GraphPaintFailure : public GraphPaint, public ::testing::WithParamInterface<TFailureRow> {};

TEST_P(GraphPaintFailure, ASeriesThatFailsIsLoggedOnceAndThePaintEventGoesOn) {
  const TFailureRow& row = GetParam();
  TLogCapture log;
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  s->*row.flag = true;
  EXPECT_NO_THROW(Render());
  // The background must still appear although the series fails in this very paint: the failure
  // does not stop the rest of the graph.
  EXPECT_EQ(Render().pixel(kCorner), kBack);
  QImage image(600, 400, QImage::Format_ARGB32);
  EXPECT_NO_THROW(g->Widget()->render(&image));
  // Three paints have failed by now, two direct ones and one through the widget, yet the message
  // was logged once.
  EXPECT_EQ(log.Count(QString::fromLatin1(row.message)), 1);
  s->*row.flag = false;
  // A paint without failure ends the silence; without it the next failure would count as the same
  // one and the total would stay at 1.
  Render();
  s->*row.flag = true;
  Render();
  EXPECT_EQ(log.Count(QString::fromLatin1(row.message)), 2);  // a new failure after a good paint
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GraphPaintFailure,
    ::testing::Values(TFailureRow{"Painting", &TStandInSeries::throwOnPaint, "series paint failed"},
                      TFailureRow{"Calculation", &TStandInSeries::throwOnCalculate, "series calculation failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- scroll bars

TEST_F(GraphPaint, TheScrollBarsShowWhatTheLayoutDecidedAtTheEndOfEveryPaint) {
  TStandInSeries* s = AddSeries(QStringLiteral("S1"));
  for (int i = 0; i <= 100; ++i) s->AddPoint(i, i);
  x->RangeModified();
  Record();
  // isHidden reads the bar's own state. isVisible would also depend on whether the parents are
  // shown, and would be false for a graph that is not on the screen.
  EXPECT_TRUE(g->HorizontalScrollBar()->isHidden());
  // The data run from 0 to 100, so a view of 20 to 40 leaves parts outside and needs the
  // horizontal bar. The y axis is not zoomed, and its bar stays hidden.
  x->ZoomIn(20, 40);
  Record();
  EXPECT_TRUE(g->HScrollBarShown());
  EXPECT_FALSE(g->HorizontalScrollBar()->isHidden());
  EXPECT_TRUE(g->VerticalScrollbar()->isHidden());
  // Going back to stage 0 shows the whole range again, so the bar must disappear with the next
  // paint and not remain from the last one.
  x->ZoomToStage(0);
  Record();
  EXPECT_TRUE(g->HorizontalScrollBar()->isHidden());
}

// ---- a picture to look at

TEST(GraphPaintPicture, AGraphWithGridsDepthAndSeriesIsDrawnOffscreen) {
  TComponent owner;
  QWidget host;
  TKvGraph2D* g = MakePictureGraph(owner, host, QStringLiteral("Conductivity under oxygen"), QStringLiteral("T / K"),
                                   QStringLiteral("sigma / S/m"), 0xFFE8EEF8);
  g->MajorGridHorizontal()->SetVisible(true);
  g->MinorGridHorizontal()->SetVisible(true);
  g->MajorGridVertical()->SetVisible(true);
  g->MinorGridVertical()->SetVisible(true);
  g->MinorGridVertical()->SetDashStyle(TKvDashStyle::Dot);
  auto* s = new TStandInSeries(g);
  s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  s->bars = true;
  s->flat = false;
  s->depthX = s->depthY = 12;
  // The alpha 0xC0 is about three quarters, so the grid lines drawn before the series still show
  // through the fill.
  s->fill = 0xC0E06020;
  s->fillRect = {150, 150, 60, 180};
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(Qt::magenta);
  g->Widget()->render(&image);
  // The file is meant for the eye and is overwritten by each run. Whether saving worked is not
  // checked; the test's result rests on the corner pixel, which shows that the paint covered the
  // magenta.
  image.save(QDir::temp().filePath(QStringLiteral("tyrne-graph-paint.png")));
  EXPECT_EQ(image.pixel(kCorner), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tyrne::test
