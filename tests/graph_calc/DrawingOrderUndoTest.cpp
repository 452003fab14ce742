// The drawing order of the series on a real graph, changed by a series' Layer, taken back and redone: the
// graph renumbers the layers at its layout, and Undo and Redo still give the order as it was.
#include <QImage>

#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc/GraphRender.h"
#include "tests/graph_graph/GraphFixture.h"

namespace tyrne::test {
namespace {

constexpr TKvColor kOrderRed = 0xFFFF0000;
constexpr TKvColor kOrderGreen = 0xFF00C000;
constexpr TKvColor kOrderBlue = 0xFF0000FF;

// Three thick horizontal lines over the same points, red, green and blue, added in that order.
class DrawingOrderUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    g = MakeWhiteGraph(owner);
    stack = new TKvUndoStack(&owner);
    stack->SetName(QStringLiteral("U1"));
    g->SetUndoStack(stack);
    vx = new TKvDoubleVector(g);
    vy = new TKvDoubleVector(g);
    for (double v : {0.0, 10.0}) {
      vx->Add(v);
      vy->Add(5);
    }
    for (TKvAxis* a : {g->PrimaryXAxis(), g->PrimaryYAxis()}) FixAxisRange(a, 0, 10);
    const QStringList names{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    const TKvColor colours[] = {kOrderRed, kOrderGreen, kOrderBlue};
    for (int k = 0; k < 3; ++k) {
      auto* s = new TKvLineSeries(g);
      s->SetName(names[k]);
      s->Line()->SetColor(colours[k]);
      s->Line()->SetWidth(9);
      s->SetXAxis(g->PrimaryXAxis());
      s->SetYAxis(g->PrimaryYAxis());
      s->SetXData(vx);
      s->SetYData(vy);
      series << s;
    }
    Render(*g);
    stack->Clear();
  }
  // The colour on top where all three lines lie, and the series' names from the bottom up.
  QRgb Top() {
    const QImage image = Render(*g);
    const QPoint p(int(g->PrimaryXAxis()->NumberToWorld(5)), int(g->PrimaryYAxis()->NumberToWorld(5)));
    return image.pixel(p) | 0xFF000000u;
  }
  QStringList Order() const {
    QStringList names;
    for (TComponent* c : g->RelatedSeriesList()) names << c->Name();
    return names;
  }

  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvUndoStack* stack = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
  QList<TKvLineSeries*> series;
};

TEST_F(DrawingOrderUndo, UndoAndRedoGiveTheOrderBack) {
  struct TCase {
    const char* what;
    int moved, layer;
    QStringList after;
    QRgb topAfter;
  };
  const TCase cases[] = {
      {"bottom to top", 0, 5, {"Green", "Blue", "Red"}, kOrderRed},
      {"top to bottom", 2, -1, {"Blue", "Red", "Green"}, kOrderGreen},
      {"bottom above the middle", 0, 2, {"Green", "Red", "Blue"}, kOrderBlue},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList before{"Red", "Green", "Blue"};
    ASSERT_EQ(Order(), before);
    ASSERT_EQ(Top(), kOrderBlue);
    series[c.moved]->SetLayer(c.layer);
    EXPECT_EQ(Top(), c.topAfter);
    EXPECT_EQ(Order(), c.after);
    EXPECT_EQ(stack->UndoList(), QStringList{"Series drawing order"});
    stack->Undo();
    EXPECT_EQ(Top(), kOrderBlue);
    EXPECT_EQ(Order(), before);
    stack->Redo();
    EXPECT_EQ(Top(), c.topAfter);
    EXPECT_EQ(Order(), c.after);
    stack->Undo();
    Render(*g);
    stack->Clear();
  }
}

}  // namespace
}  // namespace tyrne::test
