// The graph model: published setters, the update counter, polling, primary axes, coupled graphs, layers,
// point search and the undo record of the series data.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <functional>

#include "GraphFixture.h"
#include "graph/control/KvGraphApplication.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne::test {
namespace {

struct TSetterRow {
  const char* name;
  std::function<void(TKvGraph2D&)> set;
  const char* comment;
  bool layout;  // Modified (layout) rather than a repaint only
};

class GraphSetters : public ::testing::TestWithParam<TSetterRow> {};

// Each row must set a value that differs from the default, since an equal value is ignored and
// would leave no undo entry.
TEST_P(GraphSetters, RecordUndoAndNotifyOnceAndIgnoreAnEqualValue) {
  const TSetterRow& row = GetParam();
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* stack = new TKvUndoStack(&owner);
  g->SetUndoStack(stack);
  // Clears the pending mark of the new graph; otherwise it would be set whether or not the setter
  // asks for a layout.
  g->Calculate();
  ASSERT_FALSE(g->NeedsRecalculate());
  const int repaints = g->InvalidateCount();
  row.set(*g);
  EXPECT_EQ(stack->UndoList(), QStringList{QString::fromLatin1(row.comment)});
  EXPECT_EQ(g->NeedsRecalculate(), row.layout);
  // Only an increase is asked for, not an exact number of repaints.
  EXPECT_GT(g->InvalidateCount(), repaints);
  g->Calculate();
  // Read after the layout, so that repaints caused by Calculate() are not blamed on the second
  // set.
  const int after = g->InvalidateCount();
  row.set(*g);  // the same value again
  EXPECT_EQ(stack->UndoCount(), 1);
  EXPECT_FALSE(g->NeedsRecalculate());
  EXPECT_EQ(g->InvalidateCount(), after);
}

// Only the three colours do with a repaint; the other rows change what takes room or where it
// stands. The name of a row becomes the end of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, GraphSetters,
    ::testing::Values(
        TSetterRow{"BackColor", [](TKvGraph2D& g) { g.SetBackColor(0xFF102030); }, "Graph background color", false},
        TSetterRow{"CaptionAlignment", [](TKvGraph2D& g) { g.SetCaptionAlignment(TAlignment::taRightJustify); },
                   "Graph title alignment", true},
        TSetterRow{"CaptionColor", [](TKvGraph2D& g) { g.SetCaptionColor(0xFF0000FF); }, "Color of graph title", false},
        TSetterRow{"CaptionDistanceAfter", [](TKvGraph2D& g) { g.SetCaptionDistanceAfter(3); },
                   "Distance below graph title", true},
        TSetterRow{"CaptionDistanceBefore", [](TKvGraph2D& g) { g.SetCaptionDistanceBefore(4); },
                   "Distance above graph title", true},
        TSetterRow{"CaptionVisible", [](TKvGraph2D& g) { g.SetCaptionVisible(true); }, "Visibility of graph title", true},
        TSetterRow{"DataAreaColor", [](TKvGraph2D& g) { g.SetDataAreaColor(0x00000039); }, "Color of graph data area", false},
        TSetterRow{"DistanceBorderAxisTop", [](TKvGraph2D& g) { g.SetDistanceBorderAxisTop(5); },
                   "Graph border distance at top", true},
        TSetterRow{"DistanceBorderAxisBottom", [](TKvGraph2D& g) { g.SetDistanceBorderAxisBottom(5); },
                   "Graph border distance at bottom", true},
        TSetterRow{"DistanceBorderAxisLeft", [](TKvGraph2D& g) { g.SetDistanceBorderAxisLeft(5); },
                   "Graph border distance left", true},
        TSetterRow{"DistanceBorderAxisRight", [](TKvGraph2D& g) { g.SetDistanceBorderAxisRight(5); },
                   "Graph border distance right", true},
        TSetterRow{"ZeroOrigin", [](TKvGraph2D& g) { g.SetZeroOrigin(true); }, "Graph axes cross at (0,0)", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphProperties, DataAreaColorKeepsItsAlphaAndDefaultsAreThoseOfANewGraph) {
  // Built directly and not with MakeGraph(), which would already have given it axes and settings
  // of its own.
  TKvGraph2D g;
  // The top byte is the alpha value: a new data area is white and fully transparent.
  EXPECT_EQ(g.DataAreaColor(), 0x00FFFFFFu);
  EXPECT_EQ(g.CaptionColor(), StringToARGB(QStringLiteral("Black")));
  EXPECT_EQ(g.BackColor(), StringToARGB(QStringLiteral("Control")));
  EXPECT_EQ(g.Width(), 600);
  EXPECT_EQ(g.Height(), 400);
  EXPECT_FALSE(g.CaptionVisible());
  // Polling waits for the primary axes, which a graph made this way does not have yet.
  EXPECT_FALSE(g.PollingTimer()->isActive());
  EXPECT_EQ(g.PollingTimer()->interval(), 50);
  EXPECT_TRUE(g.Zoom()->HScrollbarVisible());
  g.SetDataAreaColor(0x00000039);
  // An alpha of 0 is kept as given and not replaced by an opaque one.
  EXPECT_EQ(g.DataAreaColor(), 0x00000039u);
}

TEST(GraphProperties, CaptionDropsTrailingBlanksAndRecordsUndo) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* stack = new TKvUndoStack(&owner);
  g->SetUndoStack(stack);
  g->SetCaption(QStringLiteral("Run 3  "));
  EXPECT_EQ(g->Caption(), QStringLiteral("Run 3"));
  EXPECT_EQ(g->CaptionAsString(), QStringLiteral("Run 3"));
  EXPECT_EQ(stack->UndoList(), QStringList{QStringLiteral("Caption used in title of graph")});
  stack->Undo();
  EXPECT_EQ(g->Caption(), QString());
  // With the caption empty again, CaptionAsString() falls back to the graph's name.
  EXPECT_EQ(g->CaptionAsString(), QStringLiteral("G1"));
}

TEST(GraphUndoStack, ReachesEveryPartAndIsDroppedWhenFreed) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* s = new TStandInSeries(g);
  s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  auto* legend = new TStandInLegend(g, TKvLegendPosition::FreeFloating, 50, 20);
  g->AddRelatedLegend(legend);
  auto* stack = new TKvUndoStack(&owner);
  // One call hands the stack on to series, related legends, axes and zoom settings, so they all
  // record into the same list.
  g->SetUndoStack(stack);
  EXPECT_EQ(s->undo, stack);
  EXPECT_EQ(legend->undo, stack);
  EXPECT_EQ(g->PrimaryXAxis()->UndoStack(), stack);
  EXPECT_EQ(g->Zoom()->UndoStack(), stack);
  // Everyone must drop the pointer when the stack goes, or the next setter would push into freed
  // memory.
  delete stack;
  EXPECT_EQ(g->UndoStack(), nullptr);
  EXPECT_EQ(s->undo, nullptr);
  EXPECT_EQ(g->PrimaryYAxis()->UndoStack(), nullptr);
}

// ---- update counter

TEST(GraphUpdate, EndUpdateInvalidatesOnlyWhenARecalculationIsPendingAndNeverCalculates) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  g->Calculate();
  g->BeginUpdate();
  // Calls nest: after two of them the first EndUpdate() only lowers the counter, and updating ends
  // with the second.
  g->BeginUpdate();
  EXPECT_TRUE(g->Updating());
  int before = g->InvalidateCount();
  g->EndUpdate();
  EXPECT_TRUE(g->Updating());
  g->EndUpdate();
  EXPECT_FALSE(g->Updating());
  EXPECT_EQ(g->InvalidateCount(), before);  // nothing pending

  g->BeginUpdate();
  // Changes the layout while updating, so now a recalculation is pending when the counter comes
  // back to 0.
  g->SetZeroOrigin(true);
  g->Calculate();  // suspended
  EXPECT_TRUE(g->NeedsRecalculate());
  before = g->InvalidateCount();
  g->EndUpdate();
  // Exactly one repaint is asked for. The mark stays set because the layout itself is left to a
  // later Calculate() or paint.
  EXPECT_EQ(g->InvalidateCount(), before + 1);
  EXPECT_TRUE(g->NeedsRecalculate());
  g->EndUpdate();  // unbalanced: the counter stays at 0
  EXPECT_FALSE(g->Updating());
}

// ---- polling

struct TPollRow {
  const char* name;
  // The state at the tick: inside BeginUpdate(), with a layout pending, and with the series
  // attached to the graph.
  bool updating, pending, withSeries;
  int calculations;
};

class GraphPolling : public ::testing::TestWithParam<TPollRow> {};

TEST_P(GraphPolling, TickRunsOnlyWhenIdleWithSeries) {
  const TPollRow& row = GetParam();
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* s = new TStandInSeries(g);
  // The series exists in every row, attached or not, so that its counters can be read in the end.
  if (row.withSeries) s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  g->Calculate();
  // Both states are set up after the layout, which would otherwise clear the pending mark or be
  // suspended.
  if (row.pending) g->Modified();
  if (row.updating) g->BeginUpdate();
  // The tick is called directly, so the result does not hang on the timer's timing.
  g->PollingTick();
  EXPECT_EQ(s->calculations, row.calculations);
  // A tick that runs also checks the series once; one that is held back does neither.
  EXPECT_EQ(s->checks, row.calculations);
}

INSTANTIATE_TEST_SUITE_P(Rows, GraphPolling,
                         ::testing::Values(TPollRow{"Idle", false, false, true, 1},
                                           TPollRow{"Updating", true, false, true, 0},
                                           TPollRow{"RecalculationPending", false, true, true, 0},
                                           TPollRow{"NoSeries", false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphPollingSeries, OnlyVisibleAutoUpdatingSeriesAreRecalculatedAndAxesTakeUpNewData) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  TStandInSeries* s[3];
  // Taken by reference so that the loop fills the array itself.
  for (auto*& p : s) {
    p = new TStandInSeries(g);
    p->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  }
  // Series 1 is visible but does not update itself, series 2 the other way round; only series 0
  // meets both conditions.
  s[1]->autoUpdate = false;
  s[2]->visible = false;
  s[0]->AddPoint(2, 30);
  s[0]->AddPoint(7, 45);
  g->Calculate();
  // Marks the data ranges of both axes as out of date, so that the tick has to gather them from
  // the series.
  g->PrimaryXAxis()->RangeModified();
  g->PrimaryYAxis()->RangeModified();
  // A pending layout would make the tick return at once, so it is done first.
  g->Calculate();
  g->PollingTick();
  EXPECT_EQ(s[0]->calculations, 1);
  EXPECT_EQ(s[1]->calculations, 0);
  EXPECT_EQ(s[2]->calculations, 0);
  // The points are (2, 30) and (7, 45): the X range starts at the smallest x, 2, and the Y range
  // stops at the largest y, 45.
  EXPECT_EQ(g->PrimaryXAxis()->ValuesStart(), 2);
  EXPECT_EQ(g->PrimaryYAxis()->ValuesStop(), 45);
  // The new ranges need another layout, and the mark for it may be on the graph or on the axis.
  EXPECT_TRUE(g->NeedsRecalculate() || g->PrimaryXAxis()->NeedsRecalculate());
}

// ---- primary axes

TEST(GraphPrimaryAxes, AreCreatedInTheOwnerWithTheFirstFreeNamesAndStartThePolling) {
  TComponent owner;
  auto* taken = new TComponent(&owner);
  // Takes the first name for an X axis, so the new one has to go on to number 2. The Y axis is
  // numbered on its own and gets 1.
  taken->SetName(QStringLiteral("XAxis1"));
  TKvGraph2D g(&owner);
  g.TestPrimaryAxis();
  ASSERT_TRUE(g.PrimaryXAxis() && g.PrimaryYAxis());
  EXPECT_EQ(g.PrimaryXAxis()->Name(), QStringLiteral("XAxis2"));
  EXPECT_EQ(g.PrimaryYAxis()->Name(), QStringLiteral("YAxis1"));
  EXPECT_EQ(g.PrimaryXAxis()->Owner(), &owner);
  EXPECT_EQ(g.PrimaryXAxis()->Caption(), QStringLiteral("X-Axis"));
  EXPECT_EQ(g.PrimaryYAxis()->Caption(), QStringLiteral("Y-Axis"));
  EXPECT_EQ(g.PrimaryYAxis()->Position(), TKvAxisPosition::Left);
  EXPECT_EQ(g.PrimaryXAxis()->ParentControl(), &g);
  EXPECT_EQ(g.AxisCount(), 2);
  EXPECT_TRUE(g.PollingTimer()->isActive());
  // The flag for the creation in progress must be down again afterwards.
  EXPECT_FALSE(g.DoingPrimary());
}

TEST(GraphPrimaryAxes, ExistingAxesAreOnlyTurnedToTheirDirections) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  TKvAxis* x = g->PrimaryXAxis();
  TKvAxis* y = g->PrimaryYAxis();
  // Both axes are given a side that contradicts their role; TestPrimaryAxis() has to turn these
  // same objects and not replace them.
  x->SetPosition(TKvAxisPosition::Right);
  y->SetPosition(TKvAxisPosition::Top);
  g->TestPrimaryAxis();
  EXPECT_EQ(g->PrimaryXAxis(), x);
  EXPECT_EQ(g->PrimaryYAxis(), y);
  EXPECT_EQ(x->Position(), TKvAxisPosition::Bottom);
  EXPECT_EQ(y->Position(), TKvAxisPosition::Left);
  EXPECT_EQ(owner.ComponentCount(), 3);  // the graph and its two axes
}

TEST(GraphPrimaryAxes, AFreedPrimaryAxisStopsTheLayoutUntilTheNextPaintBringsOneBack) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* second = new TKvAxis(&owner);
  second->SetName(QStringLiteral("Other"));
  // This axis may be laid out as the new primary one, so it needs the fixed measurer too.
  second->SetLabelMeasurer(&FixedMeasurer());
  g->InsertChild(second);
  // The graph hears of the deletion and clears its pointer. The Y axis and the second axis remain,
  // so the count is 2.
  delete g->PrimaryXAxis();
  EXPECT_EQ(g->PrimaryXAxis(), nullptr);
  EXPECT_EQ(g->AxisCount(), 2);
  g->Calculate();
  EXPECT_TRUE(g->NeedsRecalculate());  // nothing laid out without a primary X axis
  QImage image(600, 400, QImage::Format_ARGB32);
  // Unlike Calculate(), the paint first sees to the missing primary axis and then lays the graph
  // out, so the pending mark is gone afterwards.
  g->Widget()->render(&image);
  EXPECT_EQ(g->PrimaryXAxis(), second);  // promoted: a horizontal child axis
  EXPECT_FALSE(g->NeedsRecalculate());

  delete second;
  g->Widget()->render(&image);
  ASSERT_NE(g->PrimaryXAxis(), nullptr);  // none left: a new one
  EXPECT_EQ(g->PrimaryXAxis()->Name(), QStringLiteral("XAxis1"));
}

// ---- coupled graphs

TEST(GraphFamily, AGraphOnAnotherGraphsXAxisIsCoupledAndListedAsItsChild) {
  TComponent owner;
  TKvGraph2D* parent = MakeGraph(owner, QStringLiteral("Top"));
  TKvGraph2D* child = MakeGraph(owner, QStringLiteral("Bottom"));
  TKvAxis* ownX = child->PrimaryXAxis();
  // The old X axis stays a child of the lower graph although it is no longer the primary one, so
  // it is still found in its list of axes below.
  child->SetPrimaryXAxis(parent->PrimaryXAxis());
  child->CheckCoupled();
  parent->CheckCoupled();
  EXPECT_TRUE(child->IsCoupledGraph());
  // The graph's own axes come first and the axis borrowed from the other graph last.
  EXPECT_EQ(child->Axes(), (QList<TKvAxis*>{ownX, child->PrimaryYAxis(), parent->PrimaryXAxis()}));
  EXPECT_TRUE(parent->HasChildGraphs());
  EXPECT_EQ(parent->ChildGraphs(), QList<TKvGraph2D*>{child});
  // The parent lists only its own axes; those of the child are reached through ChildGraphs().
  EXPECT_EQ(parent->Axes(), (QList<TKvAxis*>{parent->PrimaryXAxis(), parent->PrimaryYAxis()}));

  auto* legend = new TStandInLegend(child, TKvLegendPosition::FreeFloating, 10, 10);
  child->AddRelatedLegend(legend);
  auto* parentLegend = new TStandInLegend(parent, TKvLegendPosition::FreeFloating, 10, 10);
  parent->AddRelatedLegend(parentLegend);
  child->LegendsModified();  // the parent's first, which tells its children's legends too
  EXPECT_EQ(parentLegend->modified, 1);
  // One notice comes down through the parent, the other from the child's own round.
  EXPECT_EQ(legend->modified, 2);
}

// ---- layers

TEST(GraphLayers, SortOrdersByLayerAndRenumbersWithoutUndoOrLayout) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* stack = new TKvUndoStack(&owner);
  g->SetUndoStack(stack);
  TStandInSeries* a = new TStandInSeries(g);
  TStandInSeries* b = new TStandInSeries(g);
  TStandInSeries* c = new TStandInSeries(g);
  const int layers[3] = {1, 1, 0};
  TStandInSeries* all[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    all[i]->layer = layers[i];
    all[i]->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  }
  // Series a and b share layer 1, and being bars decides the tie: b goes before a although it was
  // attached later. The order c, b, a is then numbered 0, 1, 2.
  b->bars = true;
  g->SortLayers();
  EXPECT_EQ(g->RelatedSeries(), (QList<IKvGraphSeries*>{c, b, a}));
  EXPECT_EQ(c->layer, 0);
  EXPECT_EQ(b->layer, 1);
  EXPECT_EQ(a->layer, 2);
  // The new numbers must not go the loud way of a user's change, which would record undo or ask
  // for a layout on every sort.
  for (TStandInSeries* s : all) EXPECT_EQ(s->loudLayerSets, 0);
  EXPECT_EQ(stack->UndoCount(), 0);
  // Only the bars have to work out their ranges again when the order changes.
  EXPECT_EQ(b->rangesModified, 1);
  EXPECT_EQ(a->rangesModified, 0);
  // Sorted again in the same order, the bars keep their ranges (each layout sorts).
  g->SortLayers();
  EXPECT_EQ(b->rangesModified, 1);
}

TEST(GraphLayers, AFreedSeriesLeavesTheList) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* a = new TStandInSeries(g);
  auto* b = new TStandInSeries(g);
  a->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  b->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  delete a;
  EXPECT_EQ(g->RelatedSeries(), QList<IKvGraphSeries*>{b});
  EXPECT_EQ(g->SeriesCount(), 1);
  // The series left behind is told that its points changed; more than one notice is allowed.
  EXPECT_GE(b->pointsModified, 1);
}

// A series' own code (a value transformation, an error handler) may free another series of the graph or
// add new ones while the graph or an axis walks its series: the walk goes on over the series related when
// it began, skipping those freed on the way, and calls no series added on the way.
struct TWalkRow {
  const char* name;
  const char* place;  // where the first series acts (TStandInSeries::onCall)
  bool add;           // adds series rather than freeing the other one
  const char* op = "";  // what walks, when not the graph's own walk of that place: "layout", "ranges"
};

// GoogleTest looks this up by the type's namespace and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const TWalkRow& r, std::ostream* os) { *os << r.name; }

class GraphSeriesWalk : public ::testing::TestWithParam<TWalkRow> {};

TEST_P(GraphSeriesWalk, SeriesFreedOrAddedOnTheWayAreNotCalled) {
  const TWalkRow& row = GetParam();
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* a = new TStandInSeries(g);
  auto* b = new TStandInSeries(g);
  a->SetName(QStringLiteral("A"));
  b->SetName(QStringLiteral("B"));
  for (TStandInSeries* s : {a, b}) {
    s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
    s->AddPoint(5, 5);
    s->bars = true;  // asked for a depth it has none of
    // No series ever reports a hit, so the point search does not stop early and has to visit both.
    s->hit = [](int, int) { return -1; };
  }
  QImage image(600, 400, QImage::Format_ARGB32);
  QPainter painter(&image);
  TKvPainterGraphics pg(painter);
  g->PaintGr(pg);  // the first paint and its layout, before the series act
  // The point search walks from the last series to the first: there the last one acts on the first.
  const bool lastFirst = QByteArray(row.place) == "find";
  TStandInSeries* actor = lastFirst ? b : a;
  // Becomes null when the series is deleted, so the code below can tell that it has already been
  // freed.
  QPointer<TStandInSeries> other(lastFirst ? a : b);
  QStringList calls;
  QList<TStandInSeries*> added;
  // Called by each series at each place it passes. It notes the name when the place is the one of
  // the row, and lets the acting series act once.
  const auto hear = [&](TStandInSeries& s, const char* place) {
    if (QByteArray(place) != row.place) return;
    calls << s.Name();
    // Only the actor goes on, and only the first time: later calls find series already added or
    // the other one gone.
    if (&s != actor || !added.isEmpty() || (!row.add && !other)) return;
    if (!row.add) {
      delete other.data();
      return;
    }
    for (int i = 0; i < 40; ++i) {  // enough to move the list's storage
      auto* n = new TStandInSeries(g);
      n->SetName(QStringLiteral("N%1").arg(i));
      n->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
      // The added series record their calls in the same list, so a walk that wrongly reaches them
      // shows up as an extra name such as N0.
      n->onCall = [&](TStandInSeries& s2, const char* p) {
        if (QByteArray(p) == row.place) calls << s2.Name();
      };
      added << n;
    }
  };
  a->onCall = hear;
  b->onCall = hear;
  const QByteArray place(row.place), op(row.op);
  // The operation is tested before the place, because these rows share their place with other
  // walks: "depth" is also passed in a paint.
  if (op == "layout") {  // the axes' walk asks for the depth of bars
    g->Modified();
    g->Calculate();
  } else if (op == "ranges") {  // the X axis takes up the data range at the polling tick
    // With fixed ends the Y axis needs no data range, so the series are walked once only, for the
    // X axis.
    g->PrimaryYAxis()->SetStartEnd(TKvAxisEnd::Fixed);
    g->PrimaryYAxis()->SetStopEnd(TKvAxisEnd::Fixed);
    g->PrimaryXAxis()->RangeModified();
    g->PollingTick();
  } else if (place == "calculate") {
    g->PollingTick();
  } else if (place == "find") {
    // The position does not matter, as no series reports a hit; what counts is that the search
    // runs through the list.
    g->FindSeriesPoint(300, 200);
  } else if (place == "transform") {
    // Has to be on before the zoom, as the walk for "transform" belongs to the optimized zoom.
    g->Zoom()->SetOptimizeSeries(true);
    g->ZoomTo({10, 10}, {590, 390});
  } else {
    a->autoUpdate = b->autoUpdate = false;
    // The places left, "depth", "paint" and "symbols", are all passed in one paint.
    g->PaintGr(pg);
  }
  const QString first = actor->Name(), second = lastFirst ? QStringLiteral("A") : QStringLiteral("B");
  // The layout walks the series once for each of the two axes.
  QStringList expected;
  // A freed series is missing from the second walk as well, so AxisLayoutFrees expects A, A and
  // AxisLayoutAdds A, B, A, B. The search goes backwards: PointSearchAdds expects B, A.
  for (int walk = 0; walk < (op == "layout" ? 2 : 1); ++walk)
    expected << (row.add ? QStringList({first, second}) : QStringList{first});
  EXPECT_EQ(calls, expected);
  // Adding makes 2 + 40 = 42 related series, since the new ones stay in the list although this
  // walk did not call them; freeing leaves 1.
  EXPECT_EQ(g->SeriesCount(), row.add ? 42 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GraphSeriesWalk,
    ::testing::Values(TWalkRow{"PollingFrees", "calculate", false}, TWalkRow{"PollingAdds", "calculate", true},
                      TWalkRow{"DepthFrees", "depth", false}, TWalkRow{"DepthAdds", "depth", true},
                      TWalkRow{"PaintFrees", "paint", false}, TWalkRow{"PaintAdds", "paint", true},
                      TWalkRow{"SymbolsFree", "symbols", false}, TWalkRow{"SymbolsAdd", "symbols", true},
                      TWalkRow{"PointSearchFrees", "find", false}, TWalkRow{"PointSearchAdds", "find", true},
                      TWalkRow{"OptimizedZoomFrees", "transform", false},
                      TWalkRow{"OptimizedZoomAdds", "transform", true},
                      TWalkRow{"AxisLayoutFrees", "depth", false, "layout"},
                      TWalkRow{"AxisLayoutAdds", "depth", true, "layout"},
                      TWalkRow{"AxisRangesFree", "range", false, "ranges"},
                      TWalkRow{"AxisRangesAdd", "range", true, "ranges"}),
    [](const ::testing::TestParamInfo<TWalkRow>& info) { return std::string(info.param.name); });

// Who holds the graph by its type (a marker, a legend or a series of another owner) hears that it goes
// while it is still a graph (the sanitized build checks the casts of their handlers).
class TGraphHolder : public TComponent {
 public:
  using TComponent::TComponent;
  // The cast tells at which moment the notice comes: once the destructor of TKvGraph2D has
  // finished, the object is only its base class and qobject_cast gives null. The pointer is
  // dropped here, before it can dangle.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == held) {
      heardAsGraph = qobject_cast<TKvGraph2D*>(component) != nullptr;
      held = nullptr;
    }
  }
  // Not an owning pointer. It is compared with each component that goes, so notices about others
  // are ignored.
  TComponent* held = nullptr;
  bool heardAsGraph = false;
};

TEST(GraphFreeing, ThoseHoldingTheGraphHearOfItWhileItIsAGraph) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* holder = new TGraphHolder(&owner);
  holder->held = g;
  // The holder does not own the graph, so it has to register to be told of its end.
  holder->FreeNotification(g);
  auto* series = new TStandInSeries(g);
  series->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  delete g;
  EXPECT_EQ(holder->held, nullptr);
  EXPECT_TRUE(holder->heardAsGraph);
}

// ---- point search and data undo

TEST(GraphPointSearch, TheLaterSeriesInDrawingOrderWinsAndFunctionsGiveTheirValue) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* under = new TStandInSeries(g);
  auto* over = new TStandInSeries(g);
  for (TStandInSeries* s : {under, over}) {
    s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
    s->AddPoint(1, 10);
    s->AddPoint(2, 20);
    // Stands for a hit on point 1 at any pixel right of 100, and for a miss elsewhere.
    s->hit = [](int x, int) { return x > 100 ? 1 : -1; };
  }
  g->Calculate();
  TKvFindSeriesPointResult r = g->FindSeriesPoint(150, 50);
  EXPECT_TRUE(r.Found);
  // Both series report a hit at 150; the one attached later is drawn on top and is the one
  // returned, with its point 1, (2, 20).
  EXPECT_EQ(r.InSeries, over);
  EXPECT_EQ(r.Index, 1);
  EXPECT_EQ(r.X, 2);
  EXPECT_EQ(r.Y, 20);

  // When the upper series misses, the search goes on to the one below.
  over->hit = [](int, int) { return -1; };
  r = g->FindSeriesPoint(150, 50);
  EXPECT_EQ(r.InSeries, under);

  under->function = true;
  r = g->FindSeriesPoint(150, 50);
  EXPECT_EQ(r.Index, -1);
  EXPECT_DOUBLE_EQ(r.X, g->PrimaryXAxis()->WorldToNumber(150));
  EXPECT_DOUBLE_EQ(r.Y, 2 * r.X);

  // A miss has the index -1 too, so it takes Found or InSeries to tell it from a function.
  r = g->FindSeriesPoint(50, 50);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.InSeries, nullptr);
  EXPECT_EQ(r.Index, -1);
}

TEST(GraphSeriesData, EveryVectorIsRecordedAsOneGroupWhenTheStackIsEnabled) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* s = new TStandInSeries(g);
  s->SetName(QStringLiteral("S1"));
  s->x.SetName(QStringLiteral("VX"));
  s->y.SetName(QStringLiteral("VY"));
  s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  s->AddPoint(1, 5);
  g->UndoPushSeriesVectors();  // no stack: nothing
  auto* stack = new TKvUndoStack(&owner);
  g->SetUndoStack(stack);
  // A stack that is present but disabled must be treated like none at all.
  stack->SetEnabled(false);
  g->UndoPushSeriesVectors();
  EXPECT_EQ(stack->UndoCount(), 0);
  stack->SetEnabled(true);
  g->UndoPushSeriesVectors();
  // The X and Y vectors share one entry, so a single undo takes both back.
  EXPECT_EQ(stack->UndoList(), QStringList{QStringLiteral("Graph series data")});
  // Changes both vectors after the recording; the undo has to bring each from two values back to
  // one.
  s->AddPoint(2, 6);
  stack->Undo();
  EXPECT_EQ(s->x.Count(), 1);
  EXPECT_EQ(s->y.Count(), 1);
}

// ---- notices and the series' view of the graph

TEST(GraphNotices, SeriesModifiedTellsEverySeriesAndRepaintsExceptWhilePanning) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* s = new TStandInSeries(g);
  // The calls go through the interface that series use for the graph, not through the graph's own
  // type.
  IKvSeriesGraph& asSeriesSees = *g;
  asSeriesSees.RegisterSeries(s);
  asSeriesSees.RegisterSeries(s);  // once only
  EXPECT_EQ(g->SeriesCount(), 1);
  EXPECT_TRUE(asSeriesSees.HasSeries(s));
  int repaints = g->InvalidateCount();
  g->SeriesModified();
  EXPECT_EQ(s->pointsModified, 1);
  EXPECT_EQ(g->InvalidateCount(), repaints + 1);
  // While panning the series still hear that their points changed, but the graph asks for no
  // repaint itself.
  g->SetPanning(true);
  repaints = g->InvalidateCount();
  g->SeriesModified();
  EXPECT_EQ(s->pointsModified, 2);
  EXPECT_EQ(g->InvalidateCount(), repaints);
  asSeriesSees.UnregisterSeries(s);
  EXPECT_EQ(g->SeriesCount(), 0);
}

TEST(GraphChildren, TheTopmostAxisUnderTheMouseGetsThePressInItsOwnCoordinates) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  g->Calculate();
  TKvAxis* x = g->PrimaryXAxis();
  // A pair no press can give here, so it would remain visible if the handler were never called.
  std::pair<int, int> at{-1, -1};
  QObject::connect(x, &TKvAxis::OnMouseDown, [&](TKvAxis*, Qt::MouseButton, int px, int py) { at = {px, py}; });
  int graphDowns = 0;
  QObject::connect(g, &TKvCustomGraph::OnMouseDown, [&](TKvCustomGraph*, Qt::MouseButton, int, int) { ++graphDowns; });
  const QPoint inside(300, x->Top() + 5);
  EXPECT_EQ(g->ChildAt(inside.x(), inside.y()), x);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers at once, so the results can be read on the next line.
  QCoreApplication::sendEvent(g->Widget(), &press);
  // The handler gets the position relative to the axis: Left is taken off x, and y is 5, as the
  // press was 5 pixels below the axis's top.
  EXPECT_EQ(at, std::make_pair(300 - x->Left(), 5));
  // A press taken by a child does not reach the graph's own handler; one on the bare data area
  // below does.
  EXPECT_EQ(graphDowns, 0);
  const QPoint data(300, 100);
  EXPECT_EQ(g->ChildAt(data.x(), data.y()), nullptr);
  QMouseEvent press2(QEvent::MouseButtonPress, QPointF(data), QPointF(data), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(g->Widget(), &press2);
  EXPECT_EQ(graphDowns, 1);
}

// The pointer moving over the child items: the item it leaves hears so before the one it enters.
TEST(GraphChildren, ThePointerEntersAndLeavesTheItemUnderIt) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  g->Calculate();
  TKvAxis* x = g->PrimaryXAxis();
  TKvAxis* y = g->PrimaryYAxis();
  auto* legend = new TStandInLegend(g, TKvLegendPosition::FreeFloating, 40, 20);
  // The legend covers 300 ... 340 by 100 ... 120, so the move to (310, 110) below lands on it.
  legend->bounds.moveTo(300, 100);
  g->InsertChild(legend);
  QStringList events;
  for (TKvAxis* a : {x, y}) {
    // The axis is captured by value because the loop variable is gone when the handler runs; the
    // list is captured by reference.
    QObject::connect(a, &TKvAxis::OnMouseEnter, [&, a](TKvAxis* sender) {
      EXPECT_EQ(sender, a);
      events << QStringLiteral("enter ") + (a == x ? "X" : "Y");
    });
    QObject::connect(a, &TKvAxis::OnMouseLeave, [&, a](TKvAxis*) { events << QStringLiteral("leave ") + (a == x ? "X" : "Y"); });
  }
  auto move = [&](QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->Widget(), &e);
  };
  move(QPoint(300, x->Top() + 5));
  move(QPoint(301, x->Top() + 5));  // still on the axis: no notice
  move(QPoint(y->Left() + 5, 100));
  move(QPoint(310, 110));
  EXPECT_EQ(legend->entered, 1);
  // No item is entered here, yet the legend has to hear that the pointer left it.
  move(QPoint(200, 200));  // the data area: no item
  EXPECT_EQ(legend->left, 1);
  move(QPoint(y->Left() + 5, 100));
  // When the pointer leaves the widget, no further move comes to show it. This event is the only
  // chance to tell the Y axis, which gives the last "leave Y".
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(g->Widget(), &leave);
  EXPECT_EQ(events, QStringList({"enter X", "leave X", "enter Y", "leave Y", "enter Y", "leave Y"}));
}

// Stands for a caption that shows the graph's name and counts how often it is told to refresh.
class TCaptionShowingName : public QObject, public IKvCaptionOwner {
 public:
  void UpdateCaption() override { ++updates; }
  int updates = 0;
};

TEST(GraphNotices, CaptionsShowingTheGraphFollowARename) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  TCaptionShowingName caption;
  g->ObjectsToUpdate().Add(&caption);
  g->SetName(QStringLiteral("Renamed"));
  EXPECT_EQ(caption.updates, 1);
  g->SetName(QStringLiteral("Renamed"));  // unchanged
  EXPECT_EQ(caption.updates, 1);
}

// ---- resizing

// A new size takes the automatic ends of both primary axes back to the range last set, so that a graph
// made narrow and wide again shows the range it showed before.
TEST(GraphResize, ThePrimaryAxesRoundTheirLastRangeAgainForTheNewSize) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  TKvAxis* x = g->PrimaryXAxis();
  TKvAxis* y = g->PrimaryYAxis();
  // Uneven ends, so that rounding by the layout is sure to change them and can be told from the
  // range that was set.
  x->SetStart(0.3);
  x->SetStop(13.7);
  y->SetStart(0.3);
  y->SetStop(97);
  g->Calculate();
  const std::pair<double, double> wideX(x->Start(), x->Stop()), wideY(y->Start(), y->Stop());
  EXPECT_NE(wideX.first, 0.3);  // rounded by the layout
  g->SetBounds(0, 0, 120, 90);
  // The range last set comes back with the new size itself, before any layout. Starting from the
  // rounded ends instead, each resize would round again and the range could drift.
  EXPECT_EQ(std::pair(x->Start(), x->Stop()), std::pair(0.3, 13.7));
  EXPECT_EQ(std::pair(y->Start(), y->Stop()), std::pair(0.3, 97.0));
  g->Calculate();
  EXPECT_NE(std::pair(x->Start(), x->Stop()), wideX) << x->Stop();  // coarser steps for the short axis
  g->SetBounds(0, 0, 600, 400);
  g->Calculate();
  // Back at the old size, the layout rounds the same range in the same way and must end up with
  // the same numbers.
  EXPECT_EQ(std::pair(x->Start(), x->Stop()), wideX);
  EXPECT_EQ(std::pair(y->Start(), y->Stop()), wideY);
  // Fixed ends stay where they are.
  x->SetStartEnd(TKvAxisEnd::Fixed);
  x->SetStopEnd(TKvAxisEnd::Fixed);
  x->SetStartStop(1, 2);
  g->SetBounds(0, 0, 500, 400);
  // 1 ... 2 was set by the user as fixed, so a new size has nothing to take back.
  EXPECT_EQ(std::pair(x->Start(), x->Stop()), std::pair(1.0, 2.0));
}

// ---- guards

TEST(GraphGuards, AFailingLayoutLeavesNeitherTheLayoutFlagNorTheHourglassBehind) {
  TComponent owner;
  TKvGraph2D* g = MakeGraph(owner);
  auto* s = new TStandInSeries(g);
  s->Attach(*g, g->PrimaryXAxis(), g->PrimaryYAxis());
  // Makes the series throw when asked whether it is visible, in the middle of the layout.
  s->throwOnVisibleTest = true;
  EXPECT_THROW(g->Calculate(), std::runtime_error);
  // A flag left up would outlast this graph, as it belongs to the application and is shared by all
  // graphs.
  EXPECT_FALSE(KvGraphApplication().LayoutInProgress);
  // Qt returns null when no override cursor is set, so the hourglass has been taken off again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QImage image(600, 400, QImage::Format_ARGB32);
  g->Widget()->render(&image);  // the paint catches it
  // The same must hold when the layout fails inside a paint, where the exception does not reach
  // the caller.
  EXPECT_FALSE(KvGraphApplication().LayoutInProgress);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tyrne::test
