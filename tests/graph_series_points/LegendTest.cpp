// Legend items of a series, the merged item, the item height and the margin kept for symbols.
#include <gtest/gtest.h>

#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvSeriesPaint.h"

namespace tyrne {
namespace {

// Settings and a recording canvas for one legend item. Style() and Args() hand out pointers to
// members, so the fixture must outlive what they return. The constructor sets visibility alone;
// the rest keeps its defaults.
struct TLegendFixture {
  TKvLineSettings Line;
  TKvAreaSettings Area;
  TKvPointSymbolSettings Symbol;
  TKvRecordingGraphics G;

  TLegendFixture(bool line, bool area, bool symbols) {
    Line.SetVisible(line);
    Area.SetVisible(area);
    Symbol.SetVisible(symbols);
  }
  TKvSeriesStyle Style() const {
    TKvSeriesStyle s;
    s.Line = &Line;
    s.Area = &Area;
    s.Symbol = &Symbol;
    // AreaBrush is a fixed colour that the diagonal test looks for, while the default item is
    // expected to take its brush from Area. SymbolBrush is read from Symbol at this moment, so the
    // fill colour has to be set before Style() is called.
    s.AreaBrush = TKvBrush::Solid(0xFF123456);
    s.SymbolPen = TKvPen(0xFF0000FF, 1);
    s.SymbolBrush = TKvBrush::Solid(Symbol.FillColor());
    return s;
  }
  // Item 40 x 20 at (10, 30).
  TKvLegendItemDrawArgs Args() { return TKvLegendItemDrawArgs{&G, TGPRect{10, 30, 40, 20}}; }
  std::vector<TKvDrawOp> Ops() const {
    std::vector<TKvDrawOp> ops;
    for (const auto& c : G.Calls()) ops.push_back(c.Op);
    return ops;
  }
};

TEST(LegendItem, DefaultItemFillsAllOrTheLowerHalfUnderTheLine) {
  TLegendFixture areaOnly(false, true, false);
  DrawListItem(areaOnly.Args(), areaOnly.Style());
  ASSERT_EQ(areaOnly.Ops(), (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle}));
  EXPECT_EQ(areaOnly.G.Calls()[0].Rect, (TGPRectF{10, 30, 40, 20}));
  EXPECT_EQ(*areaOnly.G.Calls()[0].Brush, areaOnly.Area.GetBrush(TGPRectF{10, 30, 40, 20}));

  TLegendFixture withLine(true, true, false);
  DrawListItem(withLine.Args(), withLine.Style());
  ASSERT_EQ(withLine.Ops(), (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle, TKvDrawOp::DrawLine}));
  // The item spans Y 30 to 50. The line takes the middle at 40, and the fill shrinks to the 10
  // pixels below it.
  EXPECT_EQ(withLine.G.Calls()[0].Rect, (TGPRectF{10, 40, 40, 10}));
  EXPECT_EQ(withLine.G.Calls()[1].Points, (std::vector<TGPPointF>{{10, 40}, {50, 40}}));
}

TEST(LegendItem, DiagonalStylesFillTrianglesWithTheSeriesBrush) {
  // The first two corners are the ends of the diagonal, where the line is drawn; the third is a
  // lower corner of the item, so the fill is below the line in both directions.
  const struct {
    LegendItemStyle style;
    std::vector<TGPPointF> triangle;
  } cases[] = {{LegendItemStyle::AscendingDiagonal, {{10, 50}, {50, 30}, {50, 50}}},
               {LegendItemStyle::DescendingDiagonal, {{50, 50}, {10, 30}, {10, 50}}}};
  for (const auto& c : cases) {
    TLegendFixture f(true, true, false);
    DrawListItem(f.Args(), c.style, f.Style());
    ASSERT_EQ(f.Ops(), (std::vector<TKvDrawOp>{TKvDrawOp::FillPolygon, TKvDrawOp::DrawLine}));
    EXPECT_EQ(f.G.Calls()[0].Points, c.triangle);
    EXPECT_EQ(*f.G.Calls()[0].Brush, TKvBrush::Solid(0xFF123456));
    EXPECT_EQ(f.G.Calls()[1].Points, (std::vector<TGPPointF>{c.triangle[0], c.triangle[1]}));
  }
  TLegendFixture hidden(true, false, false);
  DrawListItem(hidden.Args(), LegendItemStyle::Filled, hidden.Style());
  EXPECT_EQ(hidden.Ops(), (std::vector<TKvDrawOp>{TKvDrawOp::DrawLine})) << "nothing filled with the area hidden";
}

TEST(LegendItem, TranslucentSymbolsKeepTheFillOutOfTheSymbol) {
  TLegendFixture f(false, true, true);
  f.Symbol.SetFillColor(0x400000FF);
  DrawListItem(f.Args(), LegendItemStyle::Filled, f.Style());
  ASSERT_EQ(f.Ops(), (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle, TKvDrawOp::FillEllipse, TKvDrawOp::DrawEllipse}));
  const TKvDrawCall& fill = f.G.Calls()[0];
  EXPECT_EQ(fill.Rect, (TGPRectF{10, 40, 40, 10})) << "Filled becomes the lower half";
  EXPECT_FALSE(fill.ClipInfinite);
  // (30, 41) lies inside both the fill rectangle and the symbol's 25..35 by 35..45, so the clip
  // must leave it out; otherwise the fill would show through the translucent symbol.
  EXPECT_FALSE(fill.Clip.contains(QPointF(30, 41)));
  EXPECT_TRUE(f.G.Calls()[1].ClipInfinite) << "the symbol is drawn in the clip as it was";
  EXPECT_EQ(f.G.Calls()[1].Rect, (TGPRectF{25, 35, 10, 10}));
}

TEST(MergedItem, StylesByCountOfLinesAndAreas) {
  using S = LegendItemStyle;
  // As the cases show, the last two fields mark a line and an area. An entry with the first field
  // false neither counts nor draws; with the second false it counts towards the choice of styles
  // but gets no draw.
  const TKvMergedEntry line{true, true, true, false}, area{true, true, false, true}, both{true, true, true, true};
  const TKvMergedEntry other{false, true, true, true}, hiddenLine{true, false, true, false};
  const auto draw = [](int entry) { return TKvMergedDraw{entry, true, S::Filled}; };
  const auto styled = [](int entry, S s) { return TKvMergedDraw{entry, false, s}; };
  // Styles go to the drawing entries in order: with one hidden and two visible lines the count is
  // three, and the visible ones take the first two of the three styles. A fourth entry falls back
  // to the default item.
  const struct {
    const char* name;
    std::vector<TKvMergedEntry> entries;
    std::vector<TKvMergedDraw> want;
  } cases[] = {
      {"one line", {line}, {draw(0)}},
      {"a line and an area", {line, area}, {draw(0), styled(1, S::AscendingDiagonal)}},
      {"two lines", {line, line}, {styled(0, S::HalfHorizontal), styled(1, S::AscendingDiagonal)}},
      {"an area alone among others", {other, area}, {draw(1)}},
      {"three lines", {line, line, line},
       {styled(0, S::DescendingDiagonal), styled(1, S::HalfHorizontal), styled(2, S::AscendingDiagonal)}},
      {"a hidden member counts but does not draw", {hiddenLine, line, line},
       {styled(1, S::DescendingDiagonal), styled(2, S::HalfHorizontal)}},
      {"four with line or area", {both, line, line, area},
       {styled(0, S::DescendingDiagonal), styled(1, S::HalfHorizontal), styled(2, S::AscendingDiagonal), draw(3)}},
  };
  for (const auto& c : cases) {
    const std::vector<TKvMergedDraw> got = MergedItemDraws(c.entries);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].Entry, c.want[k].Entry) << c.name << " " << k;
      EXPECT_EQ(got[k].Default, c.want[k].Default) << c.name << " " << k;
      if (!got[k].Default) { EXPECT_EQ(got[k].Style, c.want[k].Style) << c.name << " " << k; }
    }
  }
}

TEST(LegendSizes, ItemHeightAndExtraSpace) {
  // The rows agree with line width plus 6 for the area, set against 13 for symbols, the larger
  // winning: 2 + 6 = 8 gives 13, while 9 + 6 = 15 gives 15. A width of 2.5 counts as 2.
  const struct {
    bool line, area, symbols;
    float width;
    int want;
  } heights[] = {{true, true, true, 2, 13},  {true, false, false, 2, 2}, {true, false, false, 2.5f, 2},
                 {false, true, false, 2, 6}, {false, false, false, 2, 0}, {true, true, true, 9, 15}};
  for (const auto& h : heights) {
    TLegendFixture f(h.line, h.area, h.symbols);
    f.Line.SetWidth(h.width);
    EXPECT_EQ(GetItemHeight(f.Style()), h.want) << h.line << h.area << h.symbols << " width " << h.width;
  }
  TKvPointSymbolSettings symbol;  // size 11, border 1
  // Room is kept when the flag is true, the last argument is 2 and the symbols are visible; each
  // of the three checks after this changes one of them and gets 0.
  EXPECT_FLOAT_EQ(ExtraSpaceAt(true, symbol, 2), 7);
  EXPECT_FLOAT_EQ(ExtraSpaceAt(true, symbol, 1), 0);
  EXPECT_FLOAT_EQ(ExtraSpaceAt(false, symbol, 2), 0);
  symbol.SetVisible(false);
  EXPECT_FLOAT_EQ(ExtraSpaceAt(true, symbol, 2), 0);
}

}  // namespace
}  // namespace tyrne
