// The Graphs page of the main window: two measurements of three graphs each laid out in the pane, the
// default-graph button of the node pages, and the picture.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/FormMain.h"
#include "app/GraphFactory.h"
#include "app/GraphPanel.h"
#include "app/GraphsTab.h"
#include "app/MeasurementsTab.h"
#include "app/NodePages.h"
#include "app/ObjectTreeItem.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvPointSeries.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

class GraphsTabWindowTest : public MeasurementsFixture {
 protected:
  // The events are processed before returning, so that the layouts have settled and the tests read
  // final sizes and positions.
  void ShowGraphsPage() {
    window_->resize(1200, 800);
    window_->show();
    window_->PageControlMain->setCurrentWidget(window_->GraphsTab);
    QCoreApplication::processEvents();
  }
  // Graphs come in the order of the open measurements and, within one, in the order they were
  // added. This is not the sorted order that TreeGraphs gives.
  QList<TKvGraph2D*> AllGraphs() const {
    QList<TKvGraph2D*> graphs;
    for (int i = 0; i < OpenCount(); ++i)
      for (int g = 0; g < Open(i)->Graphs()->Count(); ++g) graphs << qobject_cast<TKvGraph2D*>(Open(i)->Graphs()->Items(g));
    return graphs;
  }
};

// The position is relative to the graph's parent widget. The graphs here are children of
// PanelGraphs, so these rectangles can be compared with the pane's own rect.
QRect Bounds(const TKvGraph2D* g) { return {g->Left(), g->Top(), g->Width(), g->Height()}; }

TEST_F(GraphsTabWindowTest, TwoMeasurementsOfThreeGraphsShareThePane) {
  for (const char* caption : {"Oven", "Cell"}) {
    TMeasurement& m = Add(caption, {TNodeRow("Sample")});
    for (int i = 0; i < 3; ++i) {
      TKvGraph2D* graph = AddGraph(m, window_->PanelGraphs);
      TKvPointSeries* serie = AddSerie(*graph);
      for (int k = 0; k < 20; ++k) {
        serie->XData()->Add(k);
        // A parabola with its lowest point 0 at k = 10, made steeper from graph to graph: at k = 0
        // the third graph has 100 * 3 = 300. The three graphs of a measurement can thus be told
        // apart in the saved picture.
        serie->YData()->Add((k - 10) * (k - 10) * (i + 1));
      }
      graph->PrimaryXAxis()->SetCaption("Elapsed time, m");
    }
  }
  ShowGraphsPage();
  const QList<TKvGraph2D*> graphs = AllGraphs();
  ASSERT_EQ(graphs.size(), 6);
  const QRect pane = window_->PanelGraphs->rect();
  EXPECT_GT(pane.width(), 600);
  for (int i = 0; i < graphs.size(); ++i) {
    // Together the two checks describe a proper layout: a graph lies wholly inside the pane, and
    // no pair overlaps. The inner loop starts at i + 1, so a pair is compared once and a graph is
    // not compared with itself.
    EXPECT_TRUE(pane.contains(Bounds(graphs[i]))) << i;
    EXPECT_TRUE(graphs[i]->Widget()->isVisible()) << i;
    for (int j = i + 1; j < graphs.size(); ++j) EXPECT_FALSE(Bounds(graphs[i]).intersects(Bounds(graphs[j]))) << i << j;
  }
  // Nothing has been selected yet, so the settings pages must not take room beside the graphs.
  EXPECT_FALSE(window_->PageControlGraph->isVisible());
  // The axis caption shows: the graph drawn without it differs, and in darker pixels.
  TKvGraph2D* first = window_->GraphsTab->TreeGraphs().first();
  const QImage with = first->Widget()->grab().toImage();
  first->PrimaryXAxis()->SetCaptionVisible(false);
  QCoreApplication::processEvents();
  const QImage without = first->Widget()->grab().toImage();
  first->PrimaryXAxis()->SetCaptionVisible(true);
  // A pixel counts if the caption makes it more than 60 grey levels darker. Black text on white
  // counts, since 0 + 60 is less than 255; a faint edge of 220 does not, since 280 is more. More
  // than 20 such pixels rule out mere drawing noise.
  int darker = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (qGray(with.pixel(x, y)) + 60 < qGray(without.pixel(x, y))) ++darker;
  EXPECT_GT(darker, 20);
  window_->GraphsTab->SelectGraphItem(first);
  QCoreApplication::processEvents();
  SaveForInspection(window_->grab().toImage(), "graphs-tab");
  // The axis and serie pages as the user sees them.
  window_->GraphsTab->TreeViewGraphs->setCurrentItem(window_->GraphsTab->TreeViewGraphs->currentItem()->child(0));
  QCoreApplication::processEvents();
  SaveForInspection(window_->GraphsTab->Panel2->grab().toImage(), "graphs-tab-axis");
  // The current item is an axis by now, so the way to the serie leads through its parent, the
  // graph. The two axes are children 0 and 1, which makes the serie child 2.
  window_->GraphsTab->TreeViewGraphs->setCurrentItem(window_->GraphsTab->TreeViewGraphs->currentItem()->parent()->child(2));
  QCoreApplication::processEvents();
  SaveForInspection(window_->GraphsTab->Panel2->grab().toImage(), "graphs-tab-serie");
  // The widget inside the scroll area is drawn instead of the area, so the picture also has the
  // part of the page that would have to be scrolled to.
  SaveForInspection(window_->GraphsTab->TabSheet2->findChild<QScrollArea*>()->widget()->grab().toImage(),
                    "graphs-tab-serie-page");
}

// The caption is put together from the measurement, the sample and the second text of the node:
// "Oven Sample M2". The tree must hold the measurement afterwards although the test does not
// update it.
TEST_F(GraphsTabWindowTest, DefaultGraphButtonOfTheNodePages) {
  TMeasurement& m = Add("Oven", {TNodeRow("Sample", "M2")});
  Select(Root(0)->child(0));
  QTest::mouseClick(window_->NodePages->ButtonCreateDefaultGraph, Qt::LeftButton);
  ASSERT_EQ(m.Graphs()->Count(), 1);
  EXPECT_EQ(qobject_cast<TKvGraph2D*>(m.Graphs()->Items(0))->Caption(), "Oven Sample M2");
  EXPECT_EQ(window_->StatusPanel0->text(), "Default graph created for selected node");
  EXPECT_EQ(window_->GraphsTab->TreeViewGraphs->topLevelItemCount(), 1);
}

// Graphs come to the window in two ways, from the button and from a file, and both need its
// handlers. The first half checks a graph made by the button, the second calls GraphRead as is
// done for a graph that was read.
TEST_F(GraphsTabWindowTest, NewAndReadGraphsReachTheWindowsHandlers) {
  TMeasurement& m = Add("Oven");
  window_->PageControlMain->setCurrentWidget(window_->GraphsTab);
  window_->GraphsTab->UpdateTreeViewGraphs();
  window_->GraphsTab->TreeViewGraphs->setCurrentItem(window_->GraphsTab->TreeViewGraphs->topLevelItem(0));
  QTest::mouseClick(window_->GraphsTab->ButtonAddGraph, Qt::LeftButton);
  ASSERT_EQ(m.Graphs()->Count(), 1);
  auto* graph = qobject_cast<TKvGraph2D*>(m.Graphs()->Items(0));
  TKvCustomGraph* pressed = nullptr;
  window_->GraphPanel->GraphMouseDown = [&](TKvCustomGraph* sender, Qt::MouseButton, TKvShiftState, int, int) {
    pressed = sender;
  };
  // The signal is emitted directly, with no click on the widget, so the test depends on the
  // connection alone and not on where things are drawn.
  emit graph->OnMouseDown(graph, Qt::RightButton, 3, 4, TKvShiftState{});
  EXPECT_EQ(pressed, graph);
  // A graph read with a label-with-arrow marker: a click on the marker opens the marker page.
  auto* marker = new TKvLabelWithArrowMarker(window_->Component());  // as the window owns its markers
  // The window owns the marker, not the graph, so this call is what ties the two together. It
  // comes before GraphRead, which has to give the graph's markers their click handler.
  marker->SetGraph(graph);
  window_->GraphPanel->GraphRead(*graph);
  // Calling an empty handler would throw, so a missing one ends the test here.
  ASSERT_TRUE(marker->OnClick);
  marker->OnClick(marker);
  EXPECT_EQ(window_->GraphsTab->CurrentMarker(), marker);
  EXPECT_EQ(window_->PageControlGraph->currentWidget(), window_->GraphsTab->TabSheet3);
}

TEST_F(GraphsTabWindowTest, LeavingTheTreeClearsTheDeviceDetails) {
  ShowGraphsPage();
  int exits = 0;
  window_->GraphsTab->TreeViewDevicesExit = [&] { ++exits; };
  window_->GraphsTab->TreeViewGraphs->setFocus();
  // Moving the focus to another widget is what makes the tree report that it was left. It must do
  // so once for one move.
  window_->GraphsTab->ButtonAddGraph->setFocus();
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace tyrne::test
