// The grid and focus layouts of the graph pane, with the sizes worked out by hand.
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/GraphLayout.h"
#include "graph/control/KvGraph2D.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// Checks where Arrange and Arrange2 put graphs in a pane of known size. Make sizes pane_ and
// appends n graphs to graphs_, owned by owner_ and shown in pane_; a test then runs a layout with
// a gap of 5 and reads the rectangles back through Bounds. graphs_ holds plain pointers, so a test
// that calls Make again must first clear the list and destroy the owner's components. Cells are
// given out in the order of the list passed in, not in the order of creation.
class GraphLayoutTest : public ::testing::Test {
 protected:
  void Make(int n, int width, int height) {
    pane_.resize(width, height);
    for (int i = 0; i < n; ++i) {
      auto* graph = new TKvGraph2D(&owner_);
      graph->SetName(QString("G%1").arg(i));
      graph->SetParent(&pane_);
      graphs_ << graph;
    }
  }
  QRect Bounds(int i) const { return {graphs_[i]->Left(), graphs_[i]->Top(), graphs_[i]->Width(), graphs_[i]->Height()}; }

  TComponent owner_;
  QWidget pane_;
  QList<TKvGraph2D*> graphs_;
};

struct TGridCase {
  int n, cols, rows;
};

TEST_F(GraphLayoutTest, GridColumnsAndRowsFollowTheCount) {
  const TGridCase cases[] = {{2, 2, 1}, {5, 3, 2}, {6, 3, 2}, {7, 3, 3}, {9, 3, 3}, {10, 4, 3}};
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.n);
    graphs_.clear();
    owner_.DestroyComponents();
    Make(c.n, 1000, 600);
    Arrange(&pane_, graphs_, 5);
    // Sets drop duplicates, so the distinct left edges count the columns and the distinct top
    // edges count the rows.
    QSet<int> lefts, tops;
    for (int i = 0; i < c.n; ++i) {
      lefts << Bounds(i).left();
      tops << Bounds(i).top();
    }
    EXPECT_EQ(lefts.size(), c.cols);
    EXPECT_EQ(tops.size(), c.rows);
    // The columns share what the gaps leave: 4 columns have 5 gaps, and (1000 - 25) / 4 = 243.75
    // gives 244; 2 columns give 492.5, so 492.
    const int width = int(std::nearbyint((1000 - (c.cols + 1) * 5) / double(c.cols)));  // halves to even
    EXPECT_EQ(Bounds(0).width(), width);
  }
}

TEST_F(GraphLayoutTest, FiveGraphsRoundHalvesToEven) {
  Make(5, 1000, 600);
  Arrange(&pane_, graphs_, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Bounds(i).size(), QSize(327, 292)) << i;  // 980 / 3, 585 / 2 = 292.5
  EXPECT_EQ(Bounds(0).topLeft(), QPoint(5, 5));
  EXPECT_EQ(Bounds(2).topLeft(), QPoint(669, 5));
  EXPECT_EQ(Bounds(4).topLeft(), QPoint(337, 302));
}

TEST_F(GraphLayoutTest, TreeOrderPlacesTheGraphs) {
  Make(3, 1000, 600);
  const QList<TKvGraph2D*> order = {graphs_[2], graphs_[0], graphs_[1]};
  Arrange(&pane_, order, 5);
  EXPECT_EQ(Bounds(2).topLeft(), QPoint(5, 5));
  EXPECT_EQ(Bounds(0).left(), 5 + 492 + 5);
  EXPECT_EQ(Bounds(1).top(), 5 + 292 + 5);
  // Each went to the back in turn: the last in tree order lies lowest, also after a second layout.
  QLabel front("on top", &pane_);
  for (int pass = 0; pass < 2; ++pass) {
    Arrange(&pane_, order, 5);
    // Qt keeps child widgets in stacking order, lowest first, so this list shows which graph lies
    // under which.
    const QList<QWidget*> stack = pane_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(stack.size(), 4);
    EXPECT_EQ(stack[0], graphs_[1]->Widget());
    EXPECT_EQ(stack[1], graphs_[0]->Widget());
    EXPECT_EQ(stack[2], graphs_[2]->Widget());
    EXPECT_EQ(stack[3], &front);
  }
}

TEST_F(GraphLayoutTest, OneGraphTakesTheWholePaneInBothLayouts) {
  Make(1, 800, 500);
  Arrange(&pane_, graphs_, 5);
  EXPECT_EQ(Bounds(0), QRect(0, 0, 800, 500));
  // Moved away first, so that the second layout has to restore the full pane itself.
  graphs_[0]->SetBounds(10, 10, 20, 20);
  Arrange2(&pane_, graphs_, graphs_[0], 5);
  EXPECT_EQ(Bounds(0), QRect(0, 0, 800, 500));
}

TEST_F(GraphLayoutTest, FocusLayoutPutsThumbnailsLeft) {
  Make(4, 1000, 600);
  Arrange2(&pane_, graphs_, graphs_[1], 5);
  // A thumbnail width of 245 plus the gap of 5 puts the focus graph at 250. Three thumbnails share
  // the height less two gaps: 590 / 3 = 196.67 gives 197, and the tops step by 202.
  EXPECT_EQ(Bounds(1), QRect(250, 0, 745, 600));
  EXPECT_EQ(Bounds(0), QRect(0, 0, 245, 197));
  EXPECT_EQ(Bounds(2), QRect(0, 202, 245, 197));
  EXPECT_EQ(Bounds(3), QRect(0, 404, 245, 197));
}

TEST_F(GraphLayoutTest, LayoutsShowHiddenGraphsAndSkipForeignOnes) {
  Make(2, 1000, 600);
  graphs_[0]->SetVisible(false);
  TKvGraph2D elsewhere;
  QList<TKvGraph2D*> list = graphs_;
  // This graph was never given pane_ as its parent, so it takes no cell: G0, now second in the
  // list, still gets the first one.
  list.prepend(&elsewhere);
  Arrange(&pane_, list, 5);
  EXPECT_TRUE(graphs_[0]->Visible());
  EXPECT_EQ(Bounds(0).topLeft(), QPoint(5, 5));
  Arrange2(&pane_, graphs_, nullptr, 5);  // no focus: the grid
  EXPECT_EQ(Bounds(1).topLeft(), QPoint(5 + 492 + 5, 5));
}

TEST_F(GraphLayoutTest, EmptyPaneIsLeftAlone) {
  pane_.resize(300, 200);
  Arrange(&pane_, {}, 5);
  Arrange2(&pane_, {}, nullptr, 5);
  // No override cursor may be left behind when there is nothing to place.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tyrne
