// The series with extra vectors (OHLC, arrows, bubbles) when their data is replaced by a much shorter
// measurement after a paint: the next paint, before the series counts its points again, converts only
// the points the data still has.
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "graph/series/KvArrows.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvOHLC.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

class ShrunkData : public SeriesGraph {
 public:
  // n values f(i), stored at once.
  TKvDoubleVector* Filled(int n, const std::function<double(int)>& f) {
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) values[size_t(i)] = f(i);
    TKvDoubleVector* v = Vector({});
    v->SetInternalArray(std::move(values));
    return v;
  }
  // X values 0, 1, 2, ... and Y values cycling through 1 .. 4.
  template <class T>
  T* Placed(T* s, int n) {
    s->SetXData(Filled(n, [](int i) { return i; }));
    s->SetYData(Filled(n, [](int i) { return 1 + i % 4; }));
    return s;
  }
  // The graph painted as the window paints it: its own polling pass and layout, no other calculation.
  void PaintLikeTheWindow() {
    QImage img(graph->Width(), graph->Height(), QImage::Format_ARGB32);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    graph->PaintGr(g);
  }
};

TEST_F(ShrunkData, APaintAfterTheDataShrankConvertsOnlyTheValuesLeft) {
  constexpr int kLong = 1 << 20, kShort = 5;
  struct Case {
    const char* kind;
    std::function<TKvCustomSeries*(ShrunkData&, int)> make;
  } cases[] = {
      {"OHLC",
       [](ShrunkData& t, int n) {
         auto* s = t.Attach(new TKvOHLC(t.graph));
         s->SetXData(t.Filled(n, [](int i) { return i; }));
         s->SetLowData(t.Filled(n, [](int) { return 1; }));
         s->SetOpenData(t.Filled(n, [](int i) { return 2 + i % 3; }));
         s->SetHighData(t.Filled(n, [](int) { return 6; }));
         s->SetCloseData(t.Filled(n, [](int i) { return 5 - i % 3; }));
         return s;
       }},
      {"arrows",
       [](ShrunkData& t, int n) {
         auto* s = t.Placed(t.Attach(new TKvArrows(t.graph)), n);
         s->SetDeltaX(t.Filled(n, [](int) { return 0.5; }));
         s->SetDeltaY(t.Filled(n, [](int) { return 1; }));
         return s;
       }},
      {"bubbles",
       [](ShrunkData& t, int n) {
         auto* s = t.Placed(t.Attach(new TKvBubbles(t.graph)), n);
         s->SetRadiusData(t.Filled(n, [](int) { return 0.3; }));
         return s;
       }},
  };
  const std::vector<int> left{0, 1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TKvCustomSeries* s = c.make(*this, kLong);
    Fix(X(), 0, kLong);
    Fix(Y(), 0, 8);
    // Counted and converted as a paint does, without drawing a million shapes.
    graph->Calculate();
    s->Calculate();
    s->CalculatePoints();
    ASSERT_EQ(size_t(kLong), s->Points().PointIndex.size());
    // A new, short measurement replaces every vector; the series does not follow the data by itself.
    s->SetAutoUpdate(false);
    for (TKvDoubleVector* v : s->DataVectors())
      v->SetInternalArray(std::vector<double>(v->Data(), v->Data() + kShort));
    Fix(X(), 0.5, kShort - 0.5);  // zoomed in on it
    PaintLikeTheWindow();
    EXPECT_EQ(left, s->Points().PointIndex) << "painted before the series counted again";
    s->SetAutoUpdate(true);
    PaintLikeTheWindow();
    EXPECT_EQ(left, s->Points().PointIndex) << "counted again";
    delete s;
  }
}

}  // namespace
}  // namespace tyrne::test
