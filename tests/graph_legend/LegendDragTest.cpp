// Dragging a floating legend with the mouse on the graph's real window: a press with the start keys takes
// the legend along, wherever the pointer goes, as one undo group; other keys, docked legends and presses
// beside the legend leave it where it is.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "tests/graph_legend/LegendFixture.h"

namespace tyrne::test {
namespace {

class LegendDrag : public LegendFixture {
 public:
  LegendDrag() {
    Make<TKvLineSeries>("S1");
    legend->SetLeft(300);
    legend->SetTop(40);
    legend->SetUndoStack(undo);
    graph->Widget()->show();
    Paint();  // laid out: the legend has its size
    undo->Clear();
  }
  QWidget* W() const { return graph->Widget(); }
  QPoint Inside() const { return legend->ChildBounds().topLeft() + QPoint(10, 6); }
};

TEST_F(LegendDrag, LeftPressDragsTheLegendAsOneUndoGroup) {
  int started = 0;
  legend->OnStartFreeFloating = [&](TKvLegend* sender) {
    EXPECT_EQ(sender, legend);
    ++started;
  };
  const QSize size = legend->ChildBounds().size();
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, Inside());
  EXPECT_TRUE(legend->Dragging());
  EXPECT_EQ(started, 1);
  // Far beyond the legend's box in one step: it still follows.
  QTest::mouseMove(W(), Inside() + QPoint(-200, 150));
  EXPECT_EQ(legend->Left(), 100);
  EXPECT_EQ(legend->Top(), 190);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 196));
  EXPECT_FALSE(legend->Dragging());
  EXPECT_EQ(legend->ChildBounds().size(), size);
  QTest::mouseMove(W(), QPoint(20, 20));
  EXPECT_EQ(legend->Left(), 100) << "after the release the legend stays";
  ASSERT_EQ(undo->UndoList(), QStringList{"Legend position"});
  undo->Undo();
  EXPECT_EQ(legend->Left(), 300);
  EXPECT_EQ(legend->Top(), 40);
}

TEST_F(LegendDrag, OtherKeysDockedLegendsAndPressesBesideDoNothing) {
  QTest::mousePress(W(), Qt::LeftButton, Qt::ShiftModifier, Inside());
  EXPECT_FALSE(legend->Dragging()) << "the start keys must match exactly";
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::ShiftModifier, Inside());
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, legend->ChildBounds().topLeft() - QPoint(5, 5));
  EXPECT_FALSE(legend->Dragging());
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, legend->ChildBounds().topLeft() - QPoint(5, 5));
  legend->SetPosition(TKvLegendPosition::RightTopOfAxis);
  Paint();
  undo->Clear();
  const QPoint at = legend->ChildBounds().topLeft();
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 6));
  EXPECT_FALSE(legend->Dragging());
  QTest::mouseMove(W(), at + QPoint(-100, 60));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, at + QPoint(-100, 60));
  EXPECT_EQ(legend->ChildBounds().topLeft(), at);
  EXPECT_TRUE(undo->UndoList().isEmpty());
}

// Presses on a legend stay with it, whether it takes them or not: a drag across a docked legend zooms
// nothing and the graph's own mouse events never hear of it; the same drag beside the legend zooms.
TEST_F(LegendDrag, PressesOnALegendNeitherZoomNorReachTheGraph) {
  legend->SetPosition(TKvLegendPosition::RightTopOfAxis);
  Paint();
  int downs = 0, ups = 0;
  QObject counting;  // the counters' connections end with the test
  QObject::connect(graph, &TKvCustomGraph::OnMouseDown, &counting, [&] { ++downs; });
  QObject::connect(graph, &TKvCustomGraph::OnMouseUp, &counting, [&] { ++ups; });
  TKvAxis* x = graph->PrimaryXAxis();
  const double start = x->Start(), stop = x->Stop();
  const struct {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
  } presses[] = {{"left", Qt::LeftButton, Qt::NoModifier}, {"ctrl left", Qt::LeftButton, Qt::ControlModifier}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    const QPoint at = legend->ChildBounds().center();
    QTest::mousePress(W(), p.button, p.keys, at);
    QTest::mouseMove(W(), QPoint(60, 200));
    QTest::mouseRelease(W(), p.button, p.keys, QPoint(60, 200));
    EXPECT_EQ(x->Start(), start);
    EXPECT_EQ(x->Stop(), stop);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
  }
  const QRect area = legend->ChildBounds();
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(area.left() - 150, area.center().y()));
  QTest::mouseMove(W(), QPoint(60, 200));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 200));
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(x->Start() != start || x->Stop() != stop) << "beside the legend the same drag zooms";
}

// A freed series leaves the legend at once: no empty row where its item was.
TEST_F(LegendDrag, AFreedSeriesLeavesTheLegendAtOnce) {
  Make<TKvLineSeries>("S2");
  TKvLineSeries* third = Make<TKvLineSeries>("S3");
  Paint();
  const int withThree = legend->ChildBounds().height();
  delete third;
  EXPECT_TRUE(legend->NeedsRecalculate());
  Paint();
  EXPECT_LT(legend->ChildBounds().height(), withThree);
}

TEST_F(LegendDrag, LegendFreedWhileDraggedIsLetGo) {
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, Inside());
  delete legend;
  legend = nullptr;
  QTest::mouseMove(W(), QPoint(100, 100));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  Paint();
}

}  // namespace
}  // namespace tyrne::test
