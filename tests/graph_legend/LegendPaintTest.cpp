// Legends painted with their graph on an offscreen image: the box in its back colour and frame, each
// series' item drawing inside the rectangle the layout gave it, the shadow only above the alpha rule,
// docked places, and a picture of a legend of several kinds of series for looking at.
#include <gtest/gtest.h>

#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_legend/LegendFixture.h"

namespace tyrne::test {
namespace {

constexpr TKvColor kWhite = 0xFFFFFFFF;
constexpr TKvColor kBack = 0xFFFFF0A0;
constexpr TKvColor kFrame = 0xFFC00000;
const TKvColor kSeries[] = {0xFF0000FF, 0xFF00A000, 0xFFA000A0};

class LegendPaint : public LegendFixture {
 public:
  LegendPaint() {
    legend->SetLeft(300);
    legend->SetTop(40);
    legend->SetBackColor(kBack);
    legend->Frame()->SetColor(kFrame);
    for (int i = 0; i < 3; ++i) {
      auto* s = Make<TKvLineSeries>(QStringLiteral("S%1").arg(i));
      s->Line()->SetColor(kSeries[i]);
      s->Line()->SetWidth(2);
    }
  }
  // The colour is drawn in the middle column of the item rectangle.
  static bool InColumn(const QImage& img, const QRect& r, TKvColor c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (ColorDistance(Pixel(img, r.center().x(), y), c) < 60) return true;
    return false;
  }
  // The item rectangle i in graph coordinates.
  QRect Item(int i) const {
    const TGPRect r = legend->Layout().Items[size_t(i)];
    return QRect(legend->Left() + r.X, legend->Top() + r.Y, r.Width, r.Height);
  }
};

TEST_F(LegendPaint, BoxFrameAndItemsWhereTheLayoutPutsThem) {
  const QImage img = Paint(QStringLiteral("legend-box"));
  const QRect box = legend->ChildBounds();
  ASSERT_EQ(legend->Layout().Items.size(), 3u);
  EXPECT_EQ(box.width(), legend->Layout().Width);
  // Back colour inside the margin, the frame on the border, the graph beyond it.
  EXPECT_EQ(Pixel(img, box.left() + 4, box.top() + 4), kBack);
  EXPECT_LT(ColorDistance(Pixel(img, box.left(), box.center().y()), kFrame), 60);
  EXPECT_LT(ColorDistance(Pixel(img, box.left() + 20, box.top()), kFrame), 60);
  EXPECT_EQ(Pixel(img, box.right() + 3, box.center().y()), kWhite);
  EXPECT_EQ(Pixel(img, box.center().x(), box.bottom() + 3), kWhite);
  for (int i = 0; i < 3; ++i) {
    const QRect r = Item(i);
    // The series' line runs across the middle of its rectangle, and nothing of it outside.
    EXPECT_TRUE(InColumn(img, r, kSeries[i])) << i;
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      EXPECT_FALSE(InColumn(img, r, kSeries[j])) << i << " " << j;
    }
    EXPECT_EQ(Pixel(img, r.left() - 2, r.center().y()), kBack) << i;
    EXPECT_EQ(Pixel(img, r.center().x(), r.top() - 1), kBack) << i;
    // The caption's text is dark, right of the drawing.
    int dark = 0;
    for (int x = r.right() + 5; x < box.right() - 2; ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) dark += ColorDistance(Pixel(img, x, y), 0xFF000000) < 200;
    EXPECT_GT(dark, 10) << i;
  }
}

struct TShadowPixels {
  TKvColor back;
  bool shadow;
};

class LegendShadowPixels : public LegendPaint, public ::testing::WithParamInterface<TShadowPixels> {};

TEST_P(LegendShadowPixels, ShadowOnlyAboveTheAlphaRule) {
  legend->SetBackColor(GetParam().back);
  legend->SetDropShadow(true);
  const QImage img = Paint();
  const QRect box = legend->ChildBounds();
  // The shadow falls right of and below the box, inside the 5 by 4 pixels the legend adds.
  if (GetParam().shadow) {
    EXPECT_EQ(box.width(), legend->Layout().Width + 5);
    EXPECT_GT(ColorDistance(Pixel(img, box.right() - 1, box.center().y()), kWhite), 20);
    EXPECT_GT(ColorDistance(Pixel(img, box.center().x(), box.bottom() - 1), kWhite), 20);
  } else {
    EXPECT_EQ(box.width(), legend->Layout().Width);
    EXPECT_EQ(box.height(), legend->Layout().Height);
    EXPECT_EQ(Pixel(img, box.right() + 2, box.center().y()), kWhite);
    EXPECT_EQ(Pixel(img, box.center().x(), box.bottom() + 2), kWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Alpha, LegendShadowPixels,
                         ::testing::Values(TShadowPixels{0xFFFFF0A0, true}, TShadowPixels{0x64FFF0A0, false}));

TEST_F(LegendPaint, DockedBelowTheGraphInRows) {
  legend->SetPosition(TKvLegendPosition::BottomCenterOfGraph);
  const QImage img = Paint(QStringLiteral("legend-docked"));
  const QRect box = legend->ChildBounds();
  EXPECT_EQ(legend->ItemsOrder(), TKvItemsOrder::ByRow);
  EXPECT_EQ(box.bottom(), graph->Height() - 1);
  EXPECT_NEAR(box.center().x(), graph->Width() / 2, 1);
  EXPECT_LE(graph->DrawingArea().Y + graph->DrawingArea().Height, box.top());
  EXPECT_EQ(Item(0).top(), Item(2).top()) << "one row";
  EXPECT_TRUE(InColumn(img, Item(1), kSeries[1]));
}

// A floating legend is drawn by the graph it stands on whichever graph it lists: another graph's series,
// or, without a graph of its own, this graph's (the paint binds it).
TEST_F(LegendPaint, DrawnByTheGraphItStandsOn) {
  auto* other = new TKvGraph2D(&owner);
  other->SetName(QStringLiteral("G2"));
  other->SetBounds(0, 0, 200, 100);
  other->TestPrimaryAxis();
  auto* s = Make<TKvLineSeries>(QStringLiteral("T"), other);
  s->Line()->SetColor(kSeries[2]);
  struct Case {
    const char* name;
    TKvGraph2D* graph;
    int items;
  } cases[] = {{"another graph", other, 1}, {"no graph", nullptr, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    legend->SetGraph(c.graph);
    const QImage img = Paint(QStringLiteral("legend-on-its-parent-%1").arg(&c - cases));
    EXPECT_EQ(Pixel(img, legend->Left() + 4, legend->Top() + 4), kBack);
    EXPECT_EQ(legend->Graph(), c.graph ? c.graph : graph);
    ASSERT_EQ(int(legend->Items().size()), c.items);
    EXPECT_TRUE(InColumn(img, Item(0), c.graph ? kSeries[2] : kSeries[0]));
  }
}

TEST_F(LegendPaint, InvisibleLegendIsNotDrawn) {
  legend->SetVisible(false);
  const QImage img = Paint();
  EXPECT_EQ(Pixel(img, legend->Left() + 4, legend->Top() + 4), kWhite);
}

// A legend of lines, areas, symbols and error bars, with a title, for looking at.
TEST_F(LegendFixture, PictureOfSeveralKinds) {
  graph->SetBounds(0, 0, 600, 400);
  graph->DataAreaFrame()->SetVisible(true);
  auto* line = Make<TKvLineSeries>("A");
  line->SetCaption("Line, \\bbold\\b part");
  line->Line()->SetColor(0xFF0000FF);
  auto* area = Make<TKvLineSeries>("B");
  area->SetCaption("Area under a line");
  area->Area()->SetVisible(true);
  area->Area()->SetForeColor(0xFFB0D0FF);
  auto* points = Make<TKvPointSeries>("C");
  points->SetCaption("Symbols");
  points->PointSymbol()->SetPointSymbol(TKvPointSymbol::Diamond);
  points->PointSymbol()->SetSize(9);
  points->PointSymbol()->SetFillColor(0xFFFF8000);
  auto* errors = Make<TKvPointWithErrorSeries>("D");
  errors->SetCaption("Error bars");
  auto* d = new TKvDoubleVector(&owner);
  d->SetName("DD");
  d->Add(0.5), d->Add(1);
  errors->SetDeltaYPlus(d);
  errors->SetDeltaYMinus(d);
  errors->Line()->SetVisible(false);
  errors->PointSymbol()->SetFillColor(0xFF00A000);
  errors->Calculate();
  legend->SetCaption("Legend");
  legend->SetCaptionVisible(true);
  legend->SetBackColor(0xFFFFFFFF);
  legend->SetDropShadow(true);
  legend->SetCornerRounding(6);
  legend->SetColumns(2);
  legend->SetPosition(TKvLegendPosition::RightTopOfAxis);
  const QImage img = Paint(QStringLiteral("legend-kinds"));
  ASSERT_EQ(legend->Items().size(), 4);
  const QRect box = legend->ChildBounds();
  EXPECT_LE(box.right(), 599);
  EXPECT_GE(box.left(), graph->DrawingArea().X + graph->DrawingArea().Width);
}

}  // namespace
}  // namespace tyrne::test
