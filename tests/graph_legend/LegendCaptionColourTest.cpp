// Item captions coloured after their series: they take the series' colour as it is at each paint, also
// after the series' line or area changes colour, and the change undone.
#include <gtest/gtest.h>

#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_legend/LegendFixture.h"

namespace tyrne::test {
namespace {

constexpr TKvColor kRed = 0xFFD00000;
constexpr TKvColor kBlue = 0xFF0000D0;

class LegendCaptionColour : public LegendFixture {
 public:
  LegendCaptionColour() {
    series = Make<TKvLineSeries>(QStringLiteral("S1"));
    series->SetUndoStack(undo);
    series->SetCaption(QStringLiteral("Résistance ΩΩΩ"));
    series->Line()->SetColor(kRed);
    series->Area()->SetForeColor(kRed);
    legend->SetLeft(250);
    legend->SetTop(40);
    legend->SetBackColor(0xFFFFFFFF);  // the series' curve stays behind the box
    legend->Font()->SetSize(14);
    legend->SetUndoStack(undo);
  }
  // Pixels near the colour in the caption's part of the legend box.
  int CaptionPixels(const QImage& img, TKvColor c) const {
    const QRect box = legend->ChildBounds();
    const TGPRect item = legend->Layout().Items[0];
    int n = 0;
    for (int x = box.left() + item.X + item.Width + 2; x < box.right() - 2; ++x)
      for (int y = box.top() + 2; y < box.bottom() - 2; ++y) n += ColorDistance(Pixel(img, x, y), c) < 90;
    return n;
  }
  TKvLineSeries* series = nullptr;
};

TEST_F(LegendCaptionColour, CaptionFollowsTheSeriesColourAtEachPaint) {
  struct TCase {
    TKvLegendCaptionColorFrom from;
    const char* name;
  };
  for (const TCase& c : {TCase{TKvLegendCaptionColorFrom::SeriesLineColor, "line"},
                         TCase{TKvLegendCaptionColorFrom::SeriesAreaForeColor, "area"}}) {
    SCOPED_TRACE(c.name);
    series->Line()->SetColor(kRed);
    series->Area()->SetForeColor(kRed);
    legend->SetLegendCaptionColorFrom(c.from);
    QImage img = Paint();
    ASSERT_EQ(legend->Layout().Items.size(), 1u);
    EXPECT_GT(CaptionPixels(img, kRed), 20);
    undo->Clear();
    if (c.from == TKvLegendCaptionColorFrom::SeriesLineColor) series->Line()->SetColor(kBlue);
    else series->Area()->SetForeColor(kBlue);
    img = Paint(QStringLiteral("legend-caption-colour-%1").arg(QLatin1String(c.name)));
    EXPECT_GT(CaptionPixels(img, kBlue), 20) << "the caption takes the new colour";
    EXPECT_EQ(CaptionPixels(img, kRed), 0);
    ASSERT_FALSE(undo->UndoList().isEmpty());
    undo->Undo();
    img = Paint();
    EXPECT_GT(CaptionPixels(img, kRed), 20) << "and the old one again by undo";
    EXPECT_EQ(CaptionPixels(img, kBlue), 0);
  }
}

}  // namespace
}  // namespace tyrne::test
