// Captions that show variables of a series or a graph follow them: the graph's title and an axis caption
// are registered with the series they name and are measured again when the series changes.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne::test {
namespace {

// A caption owner that counts its updates.
class TCountingOwner : public QObject, public IKvCaptionOwner {
 public:
  void UpdateCaption() override { ++updates; }
  int updates = 0;
};

// A top-level form "F1" with a graph "G1" on a window, its primary axes, and a point series "S1".
struct TCaptionTree {
  TCaptionTree() : form(std::make_unique<TComponent>()) {
    form->SetName(QStringLiteral("F1"));
    RegisterTopLevelComponent(form.get());
    host.resize(600, 400);
    graph = new TKvGraph2D(form.get());
    graph->SetName(QStringLiteral("G1"));
    graph->SetParent(&host);
    graph->SetBounds(0, 0, 600, 400);
    graph->TestPrimaryAxis();
    series = new TKvPointSeries(graph);
    series->SetName(QStringLiteral("S1"));
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetCaption(QStringLiteral("A"));
  }
  ~TCaptionTree() { UnregisterTopLevelComponent(form.get()); }
  std::unique_ptr<TComponent> form;
  QWidget host;
  TKvGraph2D* graph;
  TKvPointSeries* series;
};

TEST(CaptionRefresh, TheGraphTitleFollowsTheSeriesCaption) {
  TCaptionTree t;
  t.graph->SetCaption(QStringLiteral("Run <%F1.G1.S1.Caption%>"));
  EXPECT_EQ(QStringLiteral("Run A"), t.graph->TitleRec().Text);
  EXPECT_TRUE(t.series->ObjectsToUpdate().Contains(t.graph));
  const float narrow = t.graph->TitleRec().Width;
  t.series->SetCaption(QStringLiteral("Resistance of the sample"));
  EXPECT_EQ(QStringLiteral("Run Resistance of the sample"), t.graph->TitleRec().Text);
  EXPECT_GT(t.graph->TitleRec().Width, narrow);
}

// The axis measures its caption with the series' current caption: its width grows with the text.
TEST(CaptionRefresh, AnAxisCaptionIsMeasuredAgainWithTheNewValue) {
  TCaptionTree t;
  TKvAxis* x = t.graph->PrimaryXAxis();
  x->SetCaption(QStringLiteral("<%F1.G1.S1.Caption%>"));
  t.graph->Calculate();
  EXPECT_TRUE(t.series->ObjectsToUpdate().Contains(x));
  const float narrow = x->CaptionRec().Width;
  EXPECT_GT(narrow, 0);
  EXPECT_FALSE(x->NeedsRecalculate());
  t.series->SetCaption(QStringLiteral("Resistance of the sample"));
  EXPECT_TRUE(x->NeedsRecalculate());  // the change lays the graph out again
  t.graph->Calculate();
  EXPECT_GT(x->CaptionRec().Width, narrow);
  EXPECT_EQ(QStringLiteral("Resistance of the sample"), x->CaptionRec().Text);
}

// A rename reaches the captions however the series is named: through the series or its base.
TEST(CaptionRefresh, ARenameThroughTheComponentBaseUpdatesTheCaptions) {
  TCaptionTree t;
  TCountingOwner owner;
  t.series->ObjectsToUpdate().Add(&owner);
  TComponent* asComponent = t.series;
  asComponent->SetName(QStringLiteral("S2"));
  EXPECT_EQ(1, owner.updates);
  t.series->SetName(QStringLiteral("S3"));
  EXPECT_EQ(2, owner.updates);
  t.series->SetName(QStringLiteral("S3"));  // unchanged
  EXPECT_EQ(2, owner.updates);
}

}  // namespace
}  // namespace tyrne::test
