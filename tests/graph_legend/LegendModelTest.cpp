// The legend on a real graph: defaults, setters with their undo records and clamps, the position and the
// item order it sets, the shadow rule, which series become items (merged, invisible, coupled graphs,
// order list, caption event), and freed graphs and series.
#include <gtest/gtest.h>

#include <QVariant>
#include <functional>

#include "graph/control/KvAxis.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "tests/graph_legend/LegendFixture.h"

namespace tyrne::test {
namespace {

// Gives the series' own captions in item order, so one list comparison checks membership, order
// and duplicates together. Text changed by OnGetLegendItemCaption is not seen here; it is kept in
// ItemCaptions(). The tests call PreparePaint after a change and before reading this list.
QStringList Captions(const TKvLegend& l) {
  QStringList out;
  for (const TKvCustomSeries* s : l.Items()) out << s->Caption();
  return out;
}

TEST(Legend, Defaults) {
  TKvLegend l;
  EXPECT_EQ(l.Position(), TKvLegendPosition::FreeFloating);
  EXPECT_EQ(l.ItemsOrder(), TKvItemsOrder::ByColumn);
  EXPECT_EQ(l.Rows(), 1);
  EXPECT_EQ(l.Columns(), 1);
  EXPECT_EQ(l.ItemWidth(), 80);
  // Zero means no requested height: the effective height then comes from the letter height and the
  // series, as ItemHeightIsTheLargestOfRequestLetterAndSeries checks.
  EXPECT_EQ(l.ItemHeight(), 0);
  EXPECT_EQ(l.DistanceItemCaption(), 4);
  EXPECT_EQ(l.DistanceBetweenLines(), 3);
  EXPECT_EQ(l.DistanceBetweenColumns(), 10);
  EXPECT_EQ(l.DistanceToBorder(), 8);
  EXPECT_EQ(l.CaptionAlignment(), TAlignment::taCenter);
  EXPECT_FALSE(l.CaptionVisible());
  EXPECT_TRUE(l.AutoSize());
  EXPECT_FALSE(l.DropShadow());
  EXPECT_EQ(l.BackColor(), StringToARGB("Transparent"));
  EXPECT_EQ(l.ForeColor(), 0xFF000000u);
  EXPECT_EQ(l.CaptionColor(), StringToARGB("ControlText"));
  EXPECT_TRUE(l.Frame()->Visible());
  EXPECT_EQ(l.Frame()->Color(), StringToARGB("WindowFrame"));
  EXPECT_EQ(l.Frame()->Width(), 1);
  EXPECT_FALSE(l.BackgroundGradient()->Visible());
  EXPECT_EQ(l.Font()->Name(), "Arial");
  EXPECT_EQ(l.Font()->GetSize(), 9);
  EXPECT_EQ(l.CaptionFont()->GetSize(), 11);
  EXPECT_EQ(l.CaptionFont()->Style(), 1);
  // With no caption set, the text falls back to the legend's name, which is still empty here and
  // becomes "L7" below.
  EXPECT_EQ(l.CaptionAsString(), QString());
  l.SetName("L7");
  EXPECT_EQ(l.CaptionAsString(), "L7");
}

// One row per property, reached by its Qt property name. The value has to differ from what the
// fixture's legend starts with, or the test stops at its ASSERT_NE.
struct TSetter {
  const char* property;
  QVariant value;
  const char* comment;
};

class LegendSetter : public LegendFixture, public ::testing::WithParamInterface<TSetter> {};

// Each setter records the old value under its comment; undo brings it back.
TEST_P(LegendSetter, RecordsUndoUnderItsComment) {
  // The stack is attached before the first change, so the list sizes below count just the records
  // this test makes.
  legend->SetUndoStack(undo);
  const TSetter& c = GetParam();
  const QVariant before = legend->property(c.property);
  // setProperty returns false for a name that is not a declared property or a value that cannot be
  // converted, so a misspelt row fails here.
  ASSERT_TRUE(legend->setProperty(c.property, c.value));
  ASSERT_NE(legend->property(c.property), before);
  ASSERT_EQ(undo->UndoList().size(), 1);
  EXPECT_EQ(undo->UndoList().first(), c.comment);
  legend->setProperty(c.property, c.value);  // unchanged: nothing more
  EXPECT_EQ(undo->UndoList().size(), 1);
  // With a single record on the stack, one undo has to bring back the old value, including for
  // setters that change more than their own property, such as the two bevels.
  undo->Undo();
  EXPECT_EQ(legend->property(c.property), before);
}

// The property name becomes the test's name, and gtest needs those names unique and made of
// letters, digits and underscores. A second row for the same property would therefore need another
// naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Properties, LegendSetter,
    ::testing::Values(TSetter{"DropShadow", true, "Drop shadow below legend"},
                      TSetter{"BorderRaised", true, "Legend border raised drawing"},
                      TSetter{"BorderLowered", true, "Legend border lowered drawing"},
                      TSetter{"ItemHeight", 20.f, "Legend items height"},
                      TSetter{"ItemWidth", 40.f, "Legend item width"},
                      TSetter{"DistanceItemCaption", 6.f, "Distance between legend items and caption"},
                      TSetter{"DistanceBetweenLines", 5.f, "Distance between legend item lines"},
                      TSetter{"DistanceBetweenColumns", 12.f, "Distance between legend item columns"},
                      TSetter{"DistanceToBorder", 16.f, "Distance of legend items to border"},
                      TSetter{"CornerRounding", 4.f, "Legend border corner rounding radius"},
                      TSetter{"Columns", 3, "Legend number of columns"},
                      TSetter{"Rows", 2, "Legend number of rows"},
                      TSetter{"Caption", "Title", "Legend caption"},
                      TSetter{"BackColor", 0xFFFFFF00u, "Legend background color"},
                      TSetter{"ForeColor", 0xFF0000FFu, "Legend color of items text"},
                      TSetter{"CaptionColor", 0x80FF0000u, "Legend caption color"},
                      TSetter{"CaptionDistanceAfter", 2.f, "Legend distance below caption"},
                      TSetter{"CaptionDistanceBefore", 2.f, "Legend distance above caption"},
                      TSetter{"CaptionVisible", true, "Legend caption visible"},
                      TSetter{"Visible", false, "Legend visible"},
                      TSetter{"ItemsOrderList", QStringList{"F1.G1.S1"}, "Legend items order list"},
                      TSetter{"Position", 3, "Legend position"}),
    [](const ::testing::TestParamInfo<TSetter>& i) { return std::string(i.param.property); });

TEST_F(LegendFixture, RowsAndColumnsBelowOneBecomeOne) {
  for (int v : {0, -5}) {
    legend->SetColumns(v);
    legend->SetRows(v);
    EXPECT_EQ(legend->Columns(), 1);
    EXPECT_EQ(legend->Rows(), 1);
  }
  // A valid number passes through unchanged, which shows that the setter clamps from below and
  // does not simply reset to 1.
  legend->SetRows(4);
  EXPECT_EQ(legend->Rows(), 4);
}

TEST_F(LegendFixture, TitleIsTrimmedAndAlignedByItsAlignment) {
  legend->SetCaption("Title  ");
  EXPECT_EQ(legend->Caption(), "Title");
  const std::pair<TAlignment, TKvContentAlignment> cases[] = {
      {TAlignment::taLeftJustify, TKvContentAlignment::TopLeft},
      {TAlignment::taRightJustify, TKvContentAlignment::TopRight},
      {TAlignment::taCenter, TKvContentAlignment::TopCenter}};
  // TitleRec is read straight after the setter, with no PreparePaint between, so the anchor has to
  // follow the alignment at once.
  for (const auto& [a, anchor] : cases) {
    legend->SetCaptionAlignment(a);
    EXPECT_EQ(legend->TitleRec().Alignment, anchor);
  }
}

TEST_F(LegendFixture, BevelsHideTheFrame) {
  legend->SetUndoStack(undo);
  legend->SetBorderRaised(true);
  EXPECT_FALSE(legend->Frame()->Visible());
  // Hiding the frame is part of the bevel's record. A separate entry for it would make this list
  // longer, and one undo would then leave bevel and frame out of step.
  ASSERT_EQ(undo->UndoList(), QStringList{"Legend border raised drawing"});
  undo->Undo();  // bevel and frame together
  EXPECT_FALSE(legend->BorderRaised());
  EXPECT_TRUE(legend->Frame()->Visible());
  legend->SetBorderRaised(true);
  // Shows the frame again while the raised bevel is on. Without this the frame would still be
  // hidden from the line before, and the last check would pass even if SetBorderLowered did
  // nothing to it.
  legend->Frame()->SetVisible(true);
  legend->SetBorderLowered(true);
  EXPECT_FALSE(legend->Frame()->Visible());
}

// A move between two places, with the items order just before it and the one expected after it.
struct TPlace {
  TKvLegendPosition from, to;
  TKvItemsOrder before, after;
};

class LegendPosition : public LegendFixture, public ::testing::WithParamInterface<TPlace> {};

TEST_P(LegendPosition, DockingSetsTheItemsOrder) {
  const TPlace& c = GetParam();
  legend->SetPosition(c.from);
  // Set after the starting position, because docking may itself change the order. The other way
  // round, the row's starting order could be lost before the move under test.
  legend->SetItemsOrder(c.before);
  legend->SetPosition(c.to);
  EXPECT_EQ(legend->ItemsOrder(), c.after);
}

using P = TKvLegendPosition;
using O = TKvItemsOrder;
// The first four rows start with the order opposite to the expected one, so the move has to change
// it: top and bottom places give rows, left and right ones columns. The last two go to
// FreeFloating with either order and expect it kept.
INSTANTIATE_TEST_SUITE_P(Places, LegendPosition,
                         ::testing::Values(TPlace{P::LeftCenterOfAxis, P::BottomCenterOfGraph, O::ByColumn, O::ByRow},
                                           TPlace{P::BottomCenterOfGraph, P::RightTopOfAxis, O::ByRow, O::ByColumn},
                                           TPlace{P::RightTopOfAxis, P::TopCenterOfAxis, O::ByColumn, O::ByRow},
                                           TPlace{P::TopCenterOfAxis, P::LeftTopOfAxis, O::ByRow, O::ByColumn},
                                           TPlace{P::RightCenterOfGraph, P::FreeFloating, O::ByRow, O::ByRow},
                                           TPlace{P::BottomCenterOfAxis, P::FreeFloating, O::ByColumn, O::ByColumn}));

// Leaving the floating place records place, order and position as one group; undo restores all of them.
TEST_F(LegendFixture, LeavingFreeFloatingIsOneUndoGroup) {
  legend->SetUndoStack(undo);
  // The stack is already attached, yet the list below holds just the position entry, so SetLeft
  // and SetTop add no entries of their own.
  legend->SetLeft(40);
  legend->SetTop(30);
  legend->SetPosition(TKvLegendPosition::BottomCenterOfAxis);
  ASSERT_EQ(undo->UndoList(), QStringList{"Legend position"});
  Paint();  // the layout moves the docked legend
  // The undo has to bring back the recorded 40 and 30, not the place the layout has given the
  // docked legend in the meantime.
  undo->Undo();
  EXPECT_EQ(legend->Position(), TKvLegendPosition::FreeFloating);
  EXPECT_EQ(legend->ItemsOrder(), TKvItemsOrder::ByColumn);
  EXPECT_EQ(legend->Left(), 40);
  EXPECT_EQ(legend->Top(), 30);
}

struct TShadow {
  bool dropShadow;
  TKvColor back;
  bool gradient;
  bool shown;
};

class LegendShadow : public LegendFixture, public ::testing::WithParamInterface<TShadow> {};

// The shadow needs an opaque enough back colour or a gradient; it adds 5 by 4 pixels.
TEST_P(LegendShadow, AlphaRule) {
  const TShadow& c = GetParam();
  Make<TKvLineSeries>("S1");
  legend->SetBackColor(c.back);
  legend->BackgroundGradient()->SetVisible(c.gradient);
  legend->PreparePaint();
  // Measured with the shadow still off, but after the colour and gradient are set, so the later
  // difference in size is due to the shadow alone.
  const QSize plain(legend->Width(), legend->Height());
  legend->SetDropShadow(c.dropShadow);
  legend->PreparePaint();
  EXPECT_EQ(legend->ShadowShown(), c.shown);
  EXPECT_EQ(QSize(legend->Width(), legend->Height()), plain + (c.shown ? QSize(5, 4) : QSize(0, 0)));
}

// The limit lies between alpha 0xC7 (199), which gives no shadow, and 0xC8 (200), which does. At
// 0x64 (100) a visible gradient brings the shadow back, and without DropShadow even an opaque
// colour gives none.
INSTANTIATE_TEST_SUITE_P(Rule, LegendShadow,
                         ::testing::Values(TShadow{true, 0xFFFFFFFF, false, true}, TShadow{true, 0xC8FFFFFF, false, true},
                                           TShadow{true, 0xC7FFFFFF, false, false}, TShadow{true, 0x64FFFFFF, false, false},
                                           TShadow{true, 0x64FFFFFF, true, true}, TShadow{false, 0xFFFFFFFF, false, false}));

// ---- items

TEST_F(LegendFixture, ItemsAreTheShownSeriesInGraphOrder) {
  // The order of creation is the graph order expected below, and a series without a caption of its
  // own shows as "Series " and its name.
  auto* a = Make<TKvLineSeries>("SA");
  auto* b = Make<TKvPointSeries>("SB");
  auto* hidden = Make<TKvLineSeries>("SC");
  auto* excluded = Make<TKvLineSeries>("SD");
  hidden->SetVisible(false);
  excluded->SetIncludeInLegend(false);
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList({"Series SA", "Series SB"}));
  // A visible series merging its item with the hidden one keeps the hidden one's item.
  b->SetMergeLegendItemWith(hidden);
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList({"Series SA", "Series SB", "Series SC"}));
  // Merged with a series that is hidden itself, it keeps nothing.
  b->SetVisible(false);
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList({"Series SA"}));
  (void)a;
}

TEST_F(LegendFixture, OrderListComesFirstAndSkipsWhatIsNoSeriesOfTheGraph) {
  Make<TKvLineSeries>("SA");
  Make<TKvLineSeries>("SB");
  auto* excluded = Make<TKvLineSeries>("SC");
  excluded->SetIncludeInLegend(false);
  TKvGraph2D* other = new TKvGraph2D(&owner);
  other->SetName("G2");
  other->TestPrimaryAxis();
  Make<TKvLineSeries>("SX", other);
  // Just the first entry counts. SX is on another graph, SC is excluded from the legend even when
  // listed, the next two paths do not lead to a series of G1, one is empty, and the last repeats
  // SB. SA has no valid entry, so it follows after the listed ones.
  legend->SetItemsOrderList({"F1.G1.SB", "F1.G2.SX", "F1.G1.SC", "F1.XSA", "Nowhere.G1.SA", "", "F1.G1.SB"});
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList({"Series SB", "Series SA"}));
}

TEST_F(LegendFixture, CaptionEventMayChangeOrEmptyTheText) {
  Make<TKvLineSeries>("SA");
  Make<TKvLineSeries>("SB");
  QList<int> indexes;
  legend->OnGetLegendItemCaption = [&](TKvCustomSeries* s, TKvLegendItemCaptionEventArgs& e) {
    indexes << e.Index;
    e.Caption = s->Name() == "SA" ? QString() : e.Caption + "!";
  };
  legend->PreparePaint();
  // One PreparePaint calls the handler once per item, in item order, with indexes from zero. This
  // is checked before PaintGr, so painting cannot add to the list.
  EXPECT_EQ(indexes, QList<int>({0, 1}));
  EXPECT_EQ(legend->ItemCaptions().GetValue(0).Caption, QString());
  EXPECT_EQ(legend->ItemCaptions().GetValue(1).Caption, "Series SB!");
  // The empty caption keeps its item drawing, without text.
  TKvRecordingGraphics g;
  legend->PaintGr(g);
  EXPECT_EQ(legend->Layout().Items.size(), 2u);
  int lines = 0;
  // The comparison adds 1 for a DrawLine call and 0 for others. Two line series give two calls, so
  // SA is still drawn although its caption is empty.
  for (const TKvDrawCall& c : g.Calls()) lines += c.Op == TKvDrawOp::DrawLine;
  EXPECT_EQ(lines, 2);
}

// A legend of a coupled graph lists the series of the whole family: the parent graph's, then each
// coupled graph's.
TEST_F(LegendFixture, CoupledGraphsListTheWholeFamily) {
  auto* coupled = new TKvGraph2D(&owner);
  coupled->SetName("G2");
  coupled->SetBounds(0, 300, 500, 300);
  // Sharing the X axis is what ties the two graphs together; the coupled graph keeps a Y axis of
  // its own.
  coupled->SetPrimaryXAxis(graph->PrimaryXAxis());
  coupled->TestPrimaryAxis();
  Make<TKvLineSeries>("SA");
  auto* y = coupled->PrimaryYAxis();
  auto* s = new TKvLineSeries(coupled);
  s->SetXAxis(graph->PrimaryXAxis());
  s->SetYAxis(y);
  Attach(s, "SB", coupled);
  // Set again after Attach, so that the series ends up on the shared X axis and the coupled
  // graph's Y axis whatever Attach assigns.
  s->SetXAxis(graph->PrimaryXAxis());
  s->SetYAxis(y);
  graph->CheckCoupled();
  coupled->CheckCoupled();
  // Stops here if the graphs are not coupled, since the lists below would then say nothing about
  // the family.
  ASSERT_TRUE(coupled->IsCoupledGraph());
  auto* onCoupled = new TKvLegend(coupled);
  onCoupled->SetName("L2");
  onCoupled->SetParentGraph(coupled);
  onCoupled->SetGraph(coupled);
  onCoupled->PreparePaint();
  // The parent graph's series comes first even in the legend of the coupled graph, so both legends
  // give the same list.
  EXPECT_EQ(Captions(*onCoupled), QStringList({"Series SA", "Series SB"}));
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList({"Series SA", "Series SB"}));
}

TEST_F(LegendFixture, ItemHeightIsTheLargestOfRequestLetterAndSeries) {
  auto* s = Make<TKvPointSeries>("SA");
  s->PointSymbol()->SetSize(30);
  legend->PreparePaint();
  // The series asks for 32 with a symbol of size 30, more than the letter needs. The later request
  // of 40 is larger still and wins.
  EXPECT_EQ(legend->EffectiveItemHeight(), 32);
  legend->SetItemHeight(40);
  legend->PreparePaint();
  EXPECT_EQ(legend->EffectiveItemHeight(), 40);
  // Takes away the request and the series' share, so that just the letter height is left to
  // decide.
  legend->SetItemHeight(0);
  s->PointSymbol()->SetVisible(false);
  s->SetIncludeInLegend(false);
  legend->PreparePaint();
  EXPECT_GT(legend->EffectiveItemHeight(), 10) << "the letter M of the 9 point font";
  EXPECT_LT(legend->EffectiveItemHeight(), 20);
}

TEST_F(LegendFixture, GraphSetterJoinsAndLeavesRelatedLists) {
  auto* other = new TKvGraph2D(&owner);
  other->SetName("G2");
  legend->SetUndoStack(undo);
  // The change has to take the legend out of one graph's list and put it into the other's. The
  // undo below has to do the same in reverse, or a graph would keep a legend that no longer lists
  // it.
  legend->SetGraph(other);
  EXPECT_TRUE(graph->RelatedLegends().isEmpty());
  ASSERT_EQ(other->RelatedLegends().size(), 1);
  EXPECT_EQ(undo->UndoList(), QStringList{"Legend graph"});
  undo->Undo();
  EXPECT_EQ(legend->Graph(), graph);
  EXPECT_TRUE(other->RelatedLegends().isEmpty());
  EXPECT_EQ(graph->RelatedLegends().size(), 1);
}

// A freed graph or series is dropped, never touched; the legend goes on.
// A docked legend whose graph went is bound to the graph it stands on by the next layout, which records
// nothing: the undo and redo lists stay as they were.
TEST_F(LegendFixture, BindingToTheParentGraphRecordsNoUndo) {
  Make<TKvLineSeries>("S1");
  legend->SetPosition(TKvLegendPosition::BottomCenterOfGraph);
  auto* other = new TKvGraph2D(&owner);
  other->SetName(QStringLiteral("G2"));
  other->TestPrimaryAxis();
  legend->SetUndoStack(undo);
  undo->Clear();
  // The graph and caption changes make two records, and undoing the caption moves one to the redo
  // side. With an entry on both lists, a record made by the later binding would show up in the
  // comparison.
  legend->SetGraph(other);
  legend->SetCaption(QStringLiteral("Title"));
  undo->Undo();
  delete other;
  Paint();
  EXPECT_EQ(legend->Graph(), graph);
  EXPECT_EQ(legend->Items().size(), 1);
  EXPECT_EQ(undo->UndoList(), QStringList{"Legend graph"});
  EXPECT_EQ(undo->RedoList(), QStringList{"Legend caption"});
  // The redo still works after the binding, so the kept entry is usable and not merely listed.
  undo->Redo();
  EXPECT_EQ(legend->Caption(), QStringLiteral("Title"));
}

TEST_F(LegendFixture, FreedGraphAndSeriesAreDropped) {
  auto* a = Make<TKvLineSeries>("SA");
  Make<TKvLineSeries>("SB");
  legend->PreparePaint();
  // The legend's items still include this series from the last PreparePaint; the next one has to
  // build the list without it.
  delete a;
  legend->PreparePaint();
  EXPECT_EQ(Captions(*legend), QStringList{"Series SB"});
  // Owned by `owner` rather than by the graph, so it outlives the deletion of the graph below and
  // can be asked about it.
  auto* standalone = new TKvLegend(&owner);
  standalone->SetGraph(graph);
  standalone->SetParentGraph(graph);
  // Leaving the parent keeps the graph's free notice: the graph is still the legend's Graph.
  auto* other = new TKvGraph2D(&owner);
  standalone->SetParentGraph(other);
  delete other;
  EXPECT_EQ(standalone->ParentGraph(), nullptr);
  EXPECT_EQ(standalone->Graph(), graph);
  delete graph;
  // Clears the fixture's pointer, which would otherwise be left pointing at the freed graph.
  graph = nullptr;
  EXPECT_EQ(standalone->Graph(), nullptr);
  EXPECT_EQ(standalone->ParentGraph(), nullptr);
  TKvRecordingGraphics g;
  // With neither graph nor parent, painting and setting a property have to return normally; there
  // is no result to compare.
  standalone->PaintGr(g);
  standalone->SetRows(2);
}

TEST_F(LegendFixture, SeriesFreedWhileItemsAreDrawnAreSkipped) {
  Make<TKvLineSeries>("SA");
  auto* b = Make<TKvLineSeries>("SB");
  Make<TKvLineSeries>("SC");
  legend->PreparePaint();
  QStringList drawn;
  legend->OnDrawLegendItem = [&](TKvCustomSeries* s, TKvLegendItemDrawArgs&) {
    drawn << s->Name();
    // SB is freed while it is still waiting in the items being drawn, so the loop has to notice
    // this before it reaches SB and then go on to SC. SA is reported once in this paint, so the
    // delete runs once.
    if (s->Name() == "SA") delete b;
  };
  TKvRecordingGraphics g;
  legend->PaintGr(g);
  EXPECT_EQ(drawn, QStringList({"SA", "SC"}));
}

}  // namespace
}  // namespace tyrne::test
