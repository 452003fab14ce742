// The arrangement of legend items over plain inputs: rows and columns filled in item order, the sizes,
// row centring and the shift for a wide title.
#include <gtest/gtest.h>

#include <map>

#include "graph/series/KvLegendLayout.h"

namespace tyrne::test {
namespace {

// Items whose captions are `width` by 15 pixels, effective item height 15, the default distances.
TKvLegendLayoutInput Items(int n, float width = 30) {
  TKvLegendLayoutInput in;
  for (int i = 0; i < n; ++i) in.Captions.push_back({width, 15});
  in.ItemHeight = 15;
  return in;
}

// Item counts per line of equal Y, top to bottom.
std::vector<int> PerRow(const TKvLegendLayout& l) {
  std::map<int, int> rows;
  for (const TGPRect& r : l.Items) ++rows[r.Y];
  std::vector<int> out;
  for (const auto& [y, n] : rows) out.push_back(n);
  return out;
}
std::vector<int> PerColumn(const TKvLegendLayout& l) {
  std::map<int, int> cols;
  for (const TGPRect& r : l.Items) ++cols[r.X];
  std::vector<int> out;
  for (const auto& [x, n] : cols) out.push_back(n);
  return out;
}

struct TFill {
  int items;
  bool byRow;
  int rows, columns;
  std::vector<int> lines;  // items per row (by row) or per column (by column)
};

class LegendFill : public ::testing::TestWithParam<TFill> {};

TEST_P(LegendFill, ItemsRunInOrderIntoLines) {
  const TFill& c = GetParam();
  TKvLegendLayoutInput in = Items(c.items);
  in.ByRow = c.byRow;
  in.Rows = c.rows;
  in.Columns = c.columns;
  const TKvLegendLayout l = LayoutLegendItems(in);
  ASSERT_EQ(l.Items.size(), size_t(c.items));
  EXPECT_EQ(c.byRow ? PerRow(l) : PerColumn(l), c.lines);
  // Item order: along the rows, or down the columns.
  for (int i = 1; i < c.items; ++i) {
    const TGPRect a = l.Items[size_t(i - 1)], b = l.Items[size_t(i)];
    if (c.byRow) EXPECT_TRUE(b.Y > a.Y || (b.Y == a.Y && b.X > a.X)) << i;
    else EXPECT_TRUE(b.X > a.X || (b.X == a.X && b.Y > a.Y)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LegendFill,
                         ::testing::Values(TFill{7, true, 3, 1, {2, 2, 2, 1}}, TFill{5, true, 2, 1, {2, 2, 1}},
                                           TFill{3, true, 5, 1, {1, 1, 1}}, TFill{4, true, 1, 1, {4}},
                                           TFill{4, false, 1, 2, {2, 2}}, TFill{4, false, 1, 1, {4}},
                                           TFill{5, false, 1, 2, {3, 2}}, TFill{3, false, 1, 9, {1, 1, 1}},
                                           TFill{2, false, 1, 0, {2}}, TFill{2, true, 0, 1, {2}}),
                         [](const ::testing::TestParamInfo<TFill>& i) { return "Case" + std::to_string(i.index); });

// One column, worked by hand: D 8, c = 80 + 4, lines 15 high and 3 apart.
TEST(LegendLayout, OneColumnSizesAndPlaces) {
  const TKvLegendLayout l = LayoutLegendItems(Items(2));
  EXPECT_EQ(l.Items[0], (TGPRect{8, 8, 80, 15}));
  EXPECT_EQ(l.Items[1], (TGPRect{8, 26, 80, 15}));
  EXPECT_FLOAT_EQ(l.Anchors[0].X, 92);
  EXPECT_FLOAT_EQ(l.Anchors[0].Y, 15.5f);
  EXPECT_EQ(l.Width, 16 + 30 + 84);
  EXPECT_EQ(l.Height, 26 + 15 + 8);
  EXPECT_FLOAT_EQ(l.Title.X, 65);
  EXPECT_FLOAT_EQ(l.Title.Y, 8);
}

// A line is as high as its caption or the item height, whichever is larger; the item is centred in it.
TEST(LegendLayout, TallCaptionCentresTheItem) {
  TKvLegendLayoutInput in = Items(2);
  in.Captions[0].Y = 25;
  const TKvLegendLayout l = LayoutLegendItems(in);
  EXPECT_EQ(l.Items[0].Y, 8 + 5);
  EXPECT_FLOAT_EQ(l.Anchors[0].Y, 8 + 12.5f);
  EXPECT_EQ(l.Items[1].Y, 8 + 25 + 3);
}

// Two columns: the second starts past the first one's widest caption and the column gap.
TEST(LegendLayout, SecondColumnStartsPastTheWidestCaption) {
  TKvLegendLayoutInput in = Items(4);
  in.Captions[1].X = 50;
  in.Columns = 2;
  const TKvLegendLayout l = LayoutLegendItems(in);
  EXPECT_EQ(l.Items[2].X, 8 + 50 + 10 + 84);
  EXPECT_EQ(l.Items[2].Y, l.Items[0].Y);
  EXPECT_EQ(l.Width, 16 + (50 + 10 + 84) + (30 + 84));
}

// Rows are centred in the legend: a shorter last row moves right by half the difference.
TEST(LegendLayout, RowsAreCentred) {
  TKvLegendLayoutInput in = Items(3);
  in.ByRow = true;
  in.Rows = 2;  // one item a row
  in.Captions[0].X = 60;
  const TKvLegendLayout l = LayoutLegendItems(in);
  const double row0 = 60 + 84, row1 = 30 + 84;
  EXPECT_EQ(l.Width, int(row0) + 16);
  EXPECT_EQ(l.Items[0].X, (l.Width - int(row0)) / 2);
  EXPECT_EQ(l.Items[1].X, (l.Width - int(row1)) / 2);
  EXPECT_EQ(l.Height, 8 + 3 * 15 + 2 * 3 + 8);
  // Without AutoSize the control's width centres them.
  in.AutoSize = false;
  in.ControlWidth = 300;
  EXPECT_EQ(LayoutLegendItems(in).Items[1].X, (300 - int(row1)) / 2);
}

struct TTitle {
  TAlignment alignment;
  int shift;  // of the items, for a title 100 pixels wider than the items
  float anchorX;
};

class LegendTitle : public ::testing::TestWithParam<TTitle> {};

TEST_P(LegendTitle, WideTitleShiftsTheItems) {
  TKvLegendLayoutInput in = Items(1);
  in.TitleShown = true;
  in.TitleWidth = 30 + 84 + 100;
  in.TitleHeight = 20;
  in.CaptionDistanceBefore = 2;
  in.CaptionDistanceAfter = 4;
  in.TitleAlignment = GetParam().alignment;
  const TKvLegendLayout l = LayoutLegendItems(in);
  EXPECT_EQ(l.Items[0].X, 8 + GetParam().shift);
  EXPECT_FLOAT_EQ(l.Anchors[0].X, 8 + 84 + float(GetParam().shift));
  EXPECT_EQ(l.Items[0].Y, 8 + 26);
  EXPECT_EQ(l.Width, 16 + 214);
  EXPECT_FLOAT_EQ(l.Title.X, GetParam().anchorX);
  EXPECT_FLOAT_EQ(l.Title.Y, 10);
}

INSTANTIATE_TEST_SUITE_P(Alignments, LegendTitle,
                         ::testing::Values(TTitle{TAlignment::taLeftJustify, 0, 8},
                                           TTitle{TAlignment::taCenter, 50, 115},
                                           TTitle{TAlignment::taRightJustify, 100, 222}));

TEST(LegendLayout, NoItemsGiveTheMarginsAndTheTitle) {
  TKvLegendLayoutInput in = Items(0);
  EXPECT_EQ(LayoutLegendItems(in).Width, 16);
  EXPECT_EQ(LayoutLegendItems(in).Height, 16);
  in.TitleShown = true;
  in.TitleWidth = 40;
  in.TitleHeight = 18;
  EXPECT_EQ(LayoutLegendItems(in).Width, 56);
  EXPECT_EQ(LayoutLegendItems(in).Height, 34);
}

}  // namespace
}  // namespace tyrne::test
