// The Graphs tab's tree and commands: item texts and order, the add and delete buttons with their
// messages, the objects they make and free, the selection and its pages.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/GraphFactory.h"
#include "app/GraphTreeModel.h"
#include "app/ObjectTreeItem.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/SeriesVariables.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"
#include "tests/app/GraphsTabFixture.h"

namespace tyrne::test {
namespace {

using GraphsTabTest = GraphsTabFixture;

// The first graph goes in unused so that the second one shows the numbering: its caption must be
// "Graph 2". The rest of the test reads the style that AddGraph gives a graph before the user has
// changed anything.
TEST_F(GraphsTabTest, NewGraphCarriesTheTabsStyle) {
  TMeasurement& m = AddMeasurement("Oven");
  AddGraph(m, tab_->PanelGraphs);
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  EXPECT_EQ(graph->Caption(), "Graph 2");
  EXPECT_EQ(graph->Context(), &m);
  EXPECT_EQ(graph->Name().size(), 20);
  EXPECT_EQ(graph->Widget()->parentWidget(), tab_->PanelGraphs);
  EXPECT_TRUE(graph->CaptionVisible());
  EXPECT_EQ(graph->CaptionFont()->Name(), "Arial");
  EXPECT_EQ(graph->CaptionFont()->GetSize(), 12);
  // Colours hold the alpha in the top byte, so 0xFFFFFFFF is opaque white and 0xFF000000 opaque
  // black.
  EXPECT_EQ(graph->DataAreaColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(graph->MajorGridHorizontal()->Visible());
  EXPECT_EQ(graph->MajorGridVertical()->Color(), 0xFF000000u);
  // The same style has to reach both primary axes. The ASSERT ends the test at a missing axis
  // before the next lines call through the pointer.
  for (TKvAxis* axis : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(axis->TicksPointToData());
    EXPECT_EQ(axis->TickLength(), 0);
    // The caption is drawn in the font's fill, which must end opaque black.
    EXPECT_EQ(axis->CaptionColor(), 0xFF000000u);
    EXPECT_EQ(axis->Font()->FillColor(), 0xFF000000u);
  }
  // The legend is looked up among the graph's components by its class. The pointer stays null if
  // there is none, and the ASSERT after the loop catches that before the first use.
  TKvLegend* legend = nullptr;
  for (int i = 0; i < graph->ComponentCount(); ++i)
    if (auto* l = qobject_cast<TKvLegend*>(graph->Components(i))) legend = l;
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->Graph(), graph);
  EXPECT_EQ(legend->ParentGraph(), graph);  // drawn on the graph
  EXPECT_EQ(QPoint(legend->Left(), legend->Top()), QPoint(58, 32));
  // Alpha 0xCC is 204 of 255, so the frame is black at 80 percent opacity.
  EXPECT_EQ(legend->Frame()->Color(), 0xCC000000u);
  EXPECT_EQ(legend->DistanceToBorder(), 16);
}

// The counter lives in the measurement and is raised before it is used: from 4 it goes to 5, and
// the same 5 appears in the caption "Serie 5" and in the expression variable "$S5". A new serie
// therefore carries on the numbering of the series its measurement has had.
TEST_F(GraphsTabTest, NewSerieCountsOnFromTheMeasurement) {
  TMeasurement& m = AddMeasurement("Oven");
  m.SerieIDCounter = 4;
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  TKvPointSeries* serie = AddSerie(*graph);
  EXPECT_EQ(m.SerieIDCounter, 5);
  EXPECT_EQ(serie->Caption(), "Serie 5");
  EXPECT_EQ(serie->ExpressionVariable(), "$S5");
  EXPECT_TRUE(serie->Name().startsWith("S_"));
  // The prefix "S_" takes 2 of the 22 characters, which leaves 20 for the generated part.
  EXPECT_EQ(serie->Name().size(), 22);
  EXPECT_EQ(serie->XAxis(), graph->PrimaryXAxis());
  EXPECT_EQ(serie->YAxis(), graph->PrimaryYAxis());
  ASSERT_NE(serie->XData(), nullptr);
  // X and Y must be two separate vectors, or adding to one would change the other. The graph owns
  // them, not the serie, which is why deleting a serie has to decide about its vectors itself.
  EXPECT_NE(serie->XData(), serie->YData());
  EXPECT_EQ(serie->XData()->Owner(), graph);
  EXPECT_EQ(serie->Line()->Width(), 4);
  // The shift drops the three colour bytes and keeps the alpha. The test asks for an opaque line
  // and leaves its colour open.
  EXPECT_EQ(serie->Line()->Color() >> 24, 0xFFu);
  EXPECT_EQ(serie->PointSymbol()->PointSymbol(), TKvPointSymbol::Circle);
  EXPECT_EQ(serie->PointSymbol()->Size(), 8);
  // A new serie comes with a linear regression that reads the same X vector. Its name is the
  // serie's name with "R" added, and it starts hidden, so the graph shows the points alone until
  // the user asks for the line.
  TKvLinearRegression* twin = RegressionOf(*serie);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->Name(), serie->Name() + "R");
  EXPECT_EQ(twin->Caption(), "LR: Serie 5");
  EXPECT_EQ(twin->XData(), serie->XData());
  EXPECT_FALSE(twin->Visible());
}

TEST_F(GraphsTabTest, RandomNamesAreDrawnUntilTheOwnerHasNone) {
  TComponent owner;
  // Fill the owner so that a clash is likely only if the check is missing: names are checked, not hoped.
  QSet<QString> names;
  for (int i = 0; i < 200; ++i) {
    // The name is given to a component of the owner in the same turn, so the next draw finds it
    // taken. The set keeps its own record of the names and would show a repeat without relying on
    // the owner.
    const QString name = UniqueRandomName(&owner, "A_");
    EXPECT_FALSE(names.contains(name));
    names << name;
    (new TComponent(&owner))->SetName(name);
  }
  EXPECT_EQ(owner.ComponentCount(), 200);
}

// Items are sorted by the text they show and without regard to case. By character code "Z" (0x5A)
// comes before "e" (0x65), and so does the backslash (0x5C) of the raw caption, yet "eta" has to
// stand ahead of "Zeta graph".
TEST_F(GraphsTabTest, TreeTextsAndOrder) {
  TMeasurement& b = AddMeasurement("beta");
  TMeasurement& a = AddMeasurement("Alpha");
  TKvGraph2D* g2 = AddGraph(a, tab_->PanelGraphs);
  g2->SetCaption("\\bZeta\\b graph");
  TKvGraph2D* g1 = AddGraph(a, tab_->PanelGraphs);
  g1->SetCaption("eta");
  g1->PrimaryXAxis()->SetCaption("\\iTime\\i, s");
  TKvPointSeries* serie = AddSerie(*g1);
  serie->SetCaption("R\\-s\\-");
  AddGraph(b, tab_->PanelGraphs);
  tab_->UpdateTreeViewGraphs();
  EXPECT_EQ(ChildTexts(nullptr), QStringList({"Alpha", "beta"}));
  QTreeWidgetItem* alpha = tab_->TreeViewGraphs->topLevelItem(0);
  EXPECT_EQ(ChildTexts(alpha), QStringList({"eta", "Zeta graph"}));
  // The axes come first, then the series. The axis caption loses its \i markers in the tree, while
  // the serie caption is shown as it was set, with its \- markers.
  EXPECT_EQ(ChildTexts(ItemOf(g1)), QStringList({"Axis: Time, s", "Axis: Y-Axis", "Serie: R\\-s\\-"}));
  EXPECT_TRUE(alpha->isExpanded());
  // Filling the tree selects nothing, so no settings page may open by itself.
  EXPECT_TRUE(ShownPages().isEmpty());
  // TreeGraphs follows the order of the tree, not the order of creation: g1 was added after g2 but
  // its caption sorts first, and the graph of "beta" comes after both graphs of "Alpha".
  EXPECT_EQ(tab_->TreeGraphs(), QList<TKvGraph2D*>({g1, g2, qobject_cast<TKvGraph2D*>(b.Graphs()->Items(0))}));
}

TEST_F(GraphsTabTest, TreeListsOnlyTheExactClasses) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  new TKvLinearRegression(graph);  // a series, but no point series
  // BuildGraphTree works on the measurement list alone, so the nodes can be checked without the
  // widget. The regression belongs to the graph like a point serie does, but must get no node of
  // its own.
  const std::vector<TGraphTreeNode> tree = BuildGraphTree(list_);
  ASSERT_EQ(tree.size(), 1u);
  ASSERT_EQ(tree[0].Children.size(), 1u);
  EXPECT_EQ(tree[0].Children[0].Children.size(), 2u);  // the two primary axes
}

// The new axis has the caption "Axis: 3", and its item first shows that caption as it is. A
// rebuild puts the prefix "Axis: " before the caption, as for the other axes, which gives "Axis:
// Axis: 3". Both texts are expected.
TEST_F(GraphsTabTest, AddAxisItemReadsItsCaptionUntilTheRebuild) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  tab_->UpdateTreeViewGraphs();
  Select(graph->PrimaryXAxis());  // an axis item stands for its graph
  QTest::mouseClick(tab_->ButtonAddAxis, Qt::LeftButton);
  // Two primary axes and the new one make 3. The count is asserted first because the next line
  // takes the last child axis as the new one.
  ASSERT_EQ(graph->AxisCount(), 3);
  TKvAxis* axis = graph->ChildAxes().last();
  EXPECT_TRUE(axis->Name().startsWith("A_"));
  EXPECT_EQ(axis->Position(), TKvAxisPosition::Right);
  EXPECT_EQ(axis->Owner(), graph);
  EXPECT_EQ(ItemOf(axis)->text(0), "Axis: 3");
  tab_->UpdateTreeViewGraphs();
  EXPECT_EQ(ItemOf(axis)->text(0), "Axis: Axis: 3");
}

// With a serie selected the command has to find the graph that the serie belongs to. The new serie
// lands beside the first one, and the empty message list shows that the selection was not refused.
TEST_F(GraphsTabTest, AddSeriesFromASerieItemGoesToItsGraph) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  TKvPointSeries* first = AddSerie(*graph);
  tab_->UpdateTreeViewGraphs();
  Select(first);
  QTest::mouseClick(tab_->ButtonAddSeries, Qt::LeftButton);
  ASSERT_EQ(GraphPointSeries(graph).size(), 2);
  EXPECT_EQ(ItemOf(GraphPointSeries(graph).last())->text(0), "Serie: Serie 2");
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// The selected axis lies two levels below the measurement, so the command has to climb from axis
// to graph to measurement. The test does not rebuild the tree after the click; the command itself
// must have brought the new item in.
TEST_F(GraphsTabTest, AddGraphTakesTheMeasurementOfTheSelection) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  tab_->UpdateTreeViewGraphs();
  Select(graph->PrimaryYAxis());
  QTest::mouseClick(tab_->ButtonAddGraph, Qt::LeftButton);
  EXPECT_EQ(m.Graphs()->Count(), 2);
  EXPECT_EQ(ChildTexts(tab_->TreeViewGraphs->topLevelItem(0)), QStringList({"Graph 1", "Graph 2"}));
}

// One refused command: the object name of the button, the kind of item selected before the click,
// and the one message it must show.
struct TRefusal {
  const char* button;
  const char* selection;  // "", "measurement", "graph", "xaxis", "serie"
  const char* message;
};

// The rows share one measurement with one graph, two axes and one serie. A refused command may
// change nothing, so the same three counts hold after each row, and a row that did change
// something would be seen at once.
TEST_F(GraphsTabTest, CommandsRefuseAMissingOrWrongSelection) {
  const TRefusal cases[] = {
      {"ButtonAddGraph", "", "Can not add new graph: No measurement selected"},
      {"ButtonAddAxis", "", "Can not add new Axis: No Graph selected"},
      {"ButtonAddAxis", "measurement", "Can not add new Axis: No Graph selected"},
      {"ButtonAddSeries", "", "Can not add Serie: No Graph selected"},
      {"ButtonAddSeries", "measurement", "Can not add Serie: No Graph selected"},
      {"ButtonDeleteGraph", "", "Can not delete Graph: No Graph selected"},
      {"ButtonDeleteGraph", "serie", "Can not delete Graph: No Graph selected"},
      {"ButtonDeleteAxis", "", "Can not delete Axis: no Axis selected"},
      {"ButtonDeleteAxis", "graph", "Can not delete Axis: no Axis selected"},
      {"ButtonDeleteAxis", "xaxis", "Can not delete Axis: primary Axis cannot be deleted"},
      {"ButtonDeleteSeries", "", "Can not delete Serie: no Serie selected"},
      {"ButtonDeleteSeries", "graph", "Can not delete Serie: no Serie selected"},
  };
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  TKvPointSeries* serie = AddSerie(*graph);
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " / " + c.selection);
    // Rows with "" select nothing themselves, so they depend on this rebuild to leave the tree
    // without a selection from the row before.
    tab_->UpdateTreeViewGraphs();
    const QString selection = c.selection;
    if (selection == "measurement") Select(&m);
    if (selection == "graph") Select(graph);
    if (selection == "xaxis") Select(graph->PrimaryXAxis());
    if (selection == "serie") Select(serie);
    host_.Messages.clear();
    // The button is found by its object name, so the names in the table must match those set on
    // the widgets.
    QTest::mouseClick(tab_->findChild<QPushButton*>(c.button), Qt::LeftButton);
    // The whole list is compared, so a second message would fail the row just as a wrong one
    // would.
    EXPECT_EQ(host_.Messages, QStringList(c.message));
    EXPECT_EQ(m.Graphs()->Count(), 1);
    EXPECT_EQ(graph->AxisCount(), 2);
    EXPECT_EQ(GraphPointSeries(graph).size(), 1);
  }
}

TEST_F(GraphsTabTest, DeleteAxisFreesASecondAxisAndItsItem) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  // QPointer turns null when its object is destroyed, which lets the test see the deletion without
  // touching freed memory.
  QPointer<TKvAxis> axis = AddAxis(*graph);
  TKvPointSeries* serie = AddSerie(*graph);
  // The serie is tied to the axis on purpose: deleting the axis must also clear this link, or the
  // serie would keep a pointer to a freed axis. It ends with no Y axis and does not fall back to
  // the primary one.
  serie->SetYAxis(axis);
  tab_->UpdateTreeViewGraphs();
  Select(axis);
  QTest::mouseClick(tab_->ButtonDeleteAxis, Qt::LeftButton);
  EXPECT_TRUE(axis.isNull());
  EXPECT_EQ(serie->YAxis(), nullptr);
  // Two primary axes and the serie remain, so the item of the deleted axis has gone from the tree.
  EXPECT_EQ(ChildTexts(ItemOf(graph)).size(), 3);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

TEST_F(GraphsTabTest, DeleteSeriesKeepsAVectorAnotherSerieUses) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  TKvPointSeries* a = AddSerie(*graph);
  TKvPointSeries* b = AddSerie(*graph);
  // As a file may store it: both series on one X vector.
  QPointer<TKvCustomDoubleVector> ownX = b->XData();
  // The order matters: b must read from a's vector before b's own vector is deleted, or b would
  // still point to it when it is freed.
  b->SetXData(a->XData());
  delete ownX;
  a->XData()->Add(1.5);
  a->YData()->Add(2.5);
  // The guards are taken before the click, because a, through which the vectors are reached, is
  // freed by it. Afterwards the X vector must live on with its value 1.5, since b reads it, while
  // the Y vector that a alone used must be gone.
  QPointer<TKvCustomDoubleVector> sharedX = a->XData(), onlyY = a->YData();
  tab_->UpdateTreeViewGraphs();
  Select(a);
  QTest::mouseClick(tab_->ButtonDeleteSeries, Qt::LeftButton);
  EXPECT_EQ(GraphPointSeries(graph), QList<TKvPointSeries*>({b}));
  ASSERT_FALSE(sharedX.isNull());
  EXPECT_EQ(b->XData()->Count(), 1);
  EXPECT_EQ(b->XData()->Value(0), 1.5);
  EXPECT_TRUE(onlyY.isNull());
  EXPECT_EQ(ItemOf(a), nullptr);
}

TEST_F(GraphsTabTest, DeleteGraphFreesItWithItsAxesAndTakesThePage) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  AddSerie(*graph);
  QPointer<TKvAxis> x = graph->PrimaryXAxis();
  QPointer<TKvGraph2D> guard = graph;
  tab_->UpdateTreeViewGraphs();
  Select(graph);
  EXPECT_EQ(ShownPages(), QStringList("Graph settings"));
  const int before = m.Graphs()->ComponentCount();
  QTest::mouseClick(tab_->ButtonDeleteGraph, Qt::LeftButton);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(x.isNull());
  // The count must drop by at least 3, for example from 10 to 7 or less: besides the graph, the
  // parts that came with it have to leave the list too.
  EXPECT_LT(m.Graphs()->ComponentCount(), before - 2);
  EXPECT_EQ(tab_->CurrentGraph(), nullptr);
  EXPECT_EQ(ShownPages(), QStringList());
  tab_->UpdateGraph(tab_->CheckBoxMajorGrid);  // nothing to write into
}

// The measurement is held by pointer because the test deletes it behind the tab's back. Its series
// go with it, so the tab has to forget its current serie and take the serie page away by itself.
TEST_F(GraphsTabTest, ClosedMeasurementClearsTheCurrentSerie) {
  TMeasurement* m = &AddMeasurement("M");
  TKvPointSeries* serie = AddSerie(*AddGraph(*m, tab_->PanelGraphs));
  tab_->UpdateTreeViewGraphs();
  Select(serie);
  EXPECT_EQ(tab_->CurrentSerie(), serie);
  EXPECT_EQ(ShownPages(), QStringList("Serie settings"));
  delete m;
  EXPECT_EQ(tab_->CurrentSerie(), nullptr);
  EXPECT_TRUE(ShownPages().isEmpty());
  // The edit and the button are used with no current serie. Nothing is checked afterwards: the
  // test passes if neither of them follows a pointer to the freed serie.
  tab_->EditXExpression->setText("$N1.V1");  // writes nowhere
  QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
}

// The current objects replace one another: selecting an axis clears the current graph, and
// selecting a serie clears the current axis. The settings pages write to the current object, so a
// leftover one could be changed unseen.
TEST_F(GraphsTabTest, SelectionSetsOneCurrentObjectAndItsPage) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* graph = AddGraph(m, tab_->PanelGraphs);
  TKvPointSeries* serie = AddSerie(*graph);
  tab_->UpdateTreeViewGraphs();
  Select(graph);
  EXPECT_EQ(tab_->CurrentGraph(), graph);
  EXPECT_NE(tab_->CurrentLegend(), nullptr);
  Select(graph->PrimaryYAxis());
  EXPECT_EQ(ShownPages(), QStringList("Axis settings"));
  EXPECT_EQ(tab_->CurrentAxis(), graph->PrimaryYAxis());
  EXPECT_EQ(tab_->CurrentGraph(), nullptr);
  Select(serie);
  EXPECT_EQ(ShownPages(), QStringList("Serie settings"));
  EXPECT_EQ(tab_->CurrentAxis(), nullptr);
  EXPECT_EQ(tab_->PageControlGraph->currentWidget(), tab_->TabSheet2);
  Select(&m);  // a measurement changes no page
  EXPECT_EQ(ShownPages(), QStringList("Serie settings"));
}

TEST_F(GraphsTabTest, SelectGraphItemFindsTheItemByItsObject) {
  TMeasurement& m = AddMeasurement("M");
  TKvGraph2D* a = AddGraph(m, tab_->PanelGraphs);
  TKvGraph2D* b = AddGraph(m, tab_->PanelGraphs);
  b->SetCaption(a->Caption());  // same text: only the object tells them apart
  tab_->UpdateTreeViewGraphs();
  EXPECT_TRUE(tab_->SelectGraphItem(b));
  EXPECT_EQ(ItemObject(tab_->TreeViewGraphs->currentItem()), b);
  EXPECT_EQ(tab_->CurrentGraph(), b);
  // This graph belongs to no measurement and so has no item. SelectGraphItem reports that, and a
  // null graph, with false.
  TKvGraph2D stranger;
  EXPECT_FALSE(tab_->SelectGraphItem(&stranger));
  EXPECT_FALSE(tab_->SelectGraphItem(nullptr));
}

TEST_F(GraphsTabTest, SelectionArrangesAroundTheGraph) {
  TMeasurement& m = AddMeasurement("M");
  for (int i = 0; i < 4; ++i) AddGraph(m, tab_->PanelGraphs);
  tab_->PanelGraphs->resize(1000, 600);
  tab_->UpdateTreeViewGraphs();
  auto* second = qobject_cast<TKvGraph2D*>(m.Graphs()->Items(1));
  Select(second->PrimaryXAxis());
  // The selected graph starts at a quarter of the pane's width, 1000 / 4 = 250, and takes the
  // remaining 750 less 5 pixels, 745, over the full height. Selecting its axis is enough to focus
  // it. With a pane of 800 the same rule gives 200 and 595.
  EXPECT_EQ(QRect(second->Left(), second->Top(), second->Width(), second->Height()), QRect(250, 0, 745, 600));
  // A resize of the shown pane keeps the focus layout, through the tab's watch on the pane.
  tab_->show();
  // Qt holds back the resize event of a hidden widget until it is shown, so the pane has to be on
  // screen before the next resize can reach the tab.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tab_.get()));
  tab_->PanelGraphs->resize(800, 400);
  EXPECT_EQ(second->Left(), 200);
  EXPECT_EQ(second->Width(), 595);
}

// "Hide settings" leaves 162 pixels, or what the buttons' texts need: none of them is cut.
TEST_F(GraphsTabTest, HideButtonsNarrowThePanel) {
  tab_->resize(1200, 700);
  tab_->show();
  QTest::mouseClick(tab_->ButtonHideSettings, Qt::LeftButton);
  EXPECT_GE(tab_->Panel2->width(), 162);
  EXPECT_LT(tab_->Panel2->width(), 400);
  // A button narrower than its size hint would cut its text, so the width the panel is left with
  // must suit the longest of them.
  for (QPushButton* b : {tab_->ButtonAddGraph, tab_->ButtonDeleteGraph, tab_->ButtonAddAxis, tab_->ButtonDeleteAxis,
                         tab_->ButtonAddSeries, tab_->ButtonDeleteSeries, tab_->ButtonHideGraphEditor,
                         tab_->ButtonHideSettings})
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
  EXPECT_TRUE(tab_->grab().save(QCoreApplication::applicationDirPath() + "/graphs-tab-narrow.png"));
  QTest::mouseClick(tab_->ButtonHideGraphEditor, Qt::LeftButton);
  EXPECT_LE(tab_->Panel2->width(), 1);
}

}  // namespace
}  // namespace tyrne::test
