// Objects freed in the orders the program frees them: the graph parts that hold weak references to a
// freed axis or undo stack hear of it while it is still of its own type (the sanitized build checks the
// casts their notification handlers make).
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne::test {
namespace {

struct TParts {
  TParts() {
    graph = new TKvGraph2D(&owner);
    graph->TestPrimaryAxis();
    series = new TKvPointSeries(graph);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    marker = new TKvLabelWithArrowMarker(graph);
    marker->SetGraph(graph);
    marker->SetXAxis(graph->PrimaryXAxis());
    marker->SetYAxis(graph->PrimaryYAxis());
  }
  TComponent owner;
  TKvGraph2D* graph = nullptr;
  TKvPointSeries* series = nullptr;
  TKvLabelWithArrowMarker* marker = nullptr;
};

TEST(FreeingOrder, AMarkersAxesFreedBeforeIt) {
  TParts parts;
  QPointer<TKvLabelWithArrowMarker> marker(parts.marker);
  delete parts.graph->PrimaryYAxis();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->YAxis(), nullptr);
  EXPECT_EQ(marker->XAxis(), parts.graph->PrimaryXAxis());
  delete parts.graph;  // the axes, series and marker with it, in the graph's own order
  EXPECT_FALSE(marker);
}

TEST(FreeingOrder, ASeriesAMarkerIsSnappedToFreedBeforeIt) {
  TParts parts;
  parts.marker->SetSnappedSeries(parts.series);
  ASSERT_EQ(parts.marker->SnappedSeriesObject(), parts.series);
  delete parts.series;
  EXPECT_EQ(parts.marker->SnappedSeriesObject(), nullptr);
  delete parts.graph;
}

TEST(FreeingOrder, AnUndoStackFreedBeforeTheGraphThatUsesIt) {
  TParts parts;
  auto* stack = new TKvUndoStack(&parts.owner);
  parts.graph->SetUndoStack(stack);
  parts.series->SetUndoStack(stack);
  ASSERT_EQ(parts.graph->UndoStack(), stack);
  delete stack;
  EXPECT_EQ(parts.graph->UndoStack(), nullptr);
  EXPECT_EQ(parts.series->UndoStack(), nullptr);
  parts.series->SetCaption("after");  // records nothing, and does not reach the freed stack
  delete parts.graph;
}

}  // namespace
}  // namespace tyrne::test
