// The update of a measurement's graph series after a pass and during a sweep.
#include "core/model/GraphSeriesUpdate.h"

#include <cmath>

#include "core/model/GraphStore.h"
#include "graph/series/KvLineSeries.h"
#include "tests/series_update/SeriesUpdateFixture.h"

namespace tyrne::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsNan;

using UpdateSeriesTest = SeriesUpdateTest;

TEST_F(UpdateSeriesTest, EachPassAddsThePointAtTheNewestIndex) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  for (double v : {10.0, 20.0, 30.0}) {
    AddPoint(n1, v);
    UpdateSeries(*m, &host, clock);
  }
  EXPECT_THAT(Xs(s), ElementsAre(0, 1, 2));
  EXPECT_THAT(Ys(s), ElementsAre(10, 20, 30));
  EXPECT_TRUE(s->ExpressionsValid());
  EXPECT_EQ(host.StatusTexts, QStringList({"Updating graphs", "", "Updating graphs", "", "Updating graphs", ""}));
}

TEST_F(UpdateSeriesTest, TheIndexIsTheNewestOverActiveNonSweepNodes) {
  TMeasurementNode* n1 = AddNode("N1", "M2", {{1, 1, 0, 0}, {2, 2, 0, 0}});
  AddNode("N2", "IS", {{1, 5, 0, 0}, {2, 6, 0, 0}, {3, 7, 0, 0}, {4, 8, 0, 0}});
  AddNode("N3", "M2", {{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}})->Active = false;
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  TLogCapture log;
  UpdateSeries(*m, &host, clock);
  EXPECT_THAT(Xs(s), ElementsAre(1));
  EXPECT_THAT(Ys(s), ElementsAre(2));
  EXPECT_TRUE(log.HasLine("Trying to update the graphs for measurement Run"));
  EXPECT_TRUE(log.HasLine("Graphs to treat: 1"));
  EXPECT_TRUE(log.HasLine("Number of data points for nodes: 1"));
  EXPECT_TRUE(log.HasLine("Graph: Graph G1"));
  EXPECT_TRUE(log.HasLine("Serie: Series 1"));
  (void)n1;
}

// A substituted text holding "NAN" adds no point to either vector.
TEST_F(UpdateSeriesTest, MissingValuesAddNoPoint) {
  struct TCase {
    const char* x;
    const char* y;
  } cases[] = {{"$I", "$N1.V1"}, {"$N1.V1", "$I"}, {"$N1.V1*0", "$N1.V1*0"}};
  TMeasurementNode* n1 = AddNode("N1", "M2", {{1, NAN, 0, 0}});
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.x + QString(" / ") + c.y).toStdString());
    TKvPointSeries* s = AddSeries(c.x, c.y);
    UpdateSeries(*m, &host, clock);
    EXPECT_THAT(Xs(s), IsEmpty());
    EXPECT_THAT(Ys(s), IsEmpty());
    EXPECT_TRUE(s->ExpressionsValid());
    delete s;
  }
  AddPoint(n1, 4);
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  UpdateSeries(*m, &host, clock);
  EXPECT_THAT(Xs(s), ElementsAre(1));
  EXPECT_THAT(Ys(s), ElementsAre(4));
}

// Y reads an impedance node at an index beyond its points: the variable stays, Y fails, and the point
// is a gap in both vectors, so the vectors keep pairing.
TEST_F(UpdateSeriesTest, AFailedSideAppendsAGapToBothVectors) {
  TMeasurementNode* n1 = AddNode("N1", "M2", {{1, 1, 0, 0}});
  AddNode("N2", "IC", {{1, 100, -5, 1000}});
  TKvPointSeries* s = AddSeries("$I", "$N2.RS");
  UpdateSeries(*m, &host, clock);
  EXPECT_THAT(Xs(s), ElementsAre(0));
  EXPECT_THAT(Ys(s), ElementsAre(100));

  AddPoint(n1, 2);
  TLogCapture log;
  UpdateSeries(*m, &host, clock);
  EXPECT_THAT(Xs(s), ElementsAre(0, IsNan()));
  EXPECT_THAT(Ys(s), ElementsAre(100, IsNan()));
  EXPECT_FALSE(s->ExpressionsValid());
  EXPECT_TRUE(log.HasLine("Some $-variable could not be replaced with value, most likely index out of datarange."));
  EXPECT_TRUE(log.Lines().filter("Y expression failed :").size() == 1);
  EXPECT_TRUE(log.HasLine("Y expression        :$N2.RS"));
  EXPECT_TRUE(log.HasLine("Serie name          :Series 1"));
  EXPECT_TRUE(log.HasLine("Serie index         :1"));
  EXPECT_TRUE(log.HasLine("E Valid             :True"));
  EXPECT_TRUE(log.Lines().filter("X expression failed").isEmpty());

  QString message;
  EXPECT_FALSE(CalculateSeriePoints(*m, *s, 1, "$N2.RS", "1/", message, clock));
  EXPECT_TRUE(message.startsWith("X expression failed"));
  EXPECT_EQ(Xs(s).size(), Ys(s).size());
}

TEST_F(UpdateSeriesTest, SeriesThatFailToValidateAreLeftAlone) {
  AddNode("N1", "M2", {{1, 1, 0, 0}});
  struct TCase {
    const char* x;
    const char* y;
  } cases[] = {{"", "$N1.V1"}, {"$I", ""}, {"$I", "$N9.V1"}, {"(", "$I"}, {"$I", "2+*3"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.x + QString(" / ") + c.y).toStdString());
    TKvPointSeries* s = AddSeries(c.x, c.y);
    TLogCapture log;
    UpdateSeries(*m, &host, clock);
    EXPECT_THAT(Xs(s), IsEmpty());
    EXPECT_THAT(Ys(s), IsEmpty());
    EXPECT_TRUE(s->ExpressionsTested());
    EXPECT_FALSE(s->ExpressionsValid());
    EXPECT_TRUE(log.HasLine("  -> Cancel treatment"));
    EXPECT_TRUE(log.HasLine("  -> Expressions failed to validate"));
    delete s;
  }
}

TEST_F(UpdateSeriesTest, ValidationLogsTheTreatedTextAndTheValue) {
  AddNode("N1", "M2", {{1, 2.5, 0, 0}});
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  TLogCapture log;
  EXPECT_TRUE(ValidateExpression(*m, *s, 0, "$N1.V1*2", clock));
  EXPECT_THAT(log.Lines(), ::testing::IsSupersetOf({QString("Validating new expression"), QString("aIndex      = 0"),
                                                  QString("Expression  = '$N1.V1*2'"),
                                                  QString("Treated     = '(2.5)*2'"), QString("Value       = 5")}));
  EXPECT_FALSE(ValidateExpression(*m, *s, 0, "$N1.V1*", clock));
  EXPECT_TRUE(log.HasLine("Exception class name  = EbcParserError"));
  AddPoint(m->Node(0), NAN);
  EXPECT_TRUE(ValidateExpression(*m, *s, 1, "$N1.V1*", clock));
  EXPECT_TRUE(log.HasLine("Nan found, assumed OK"));
}

TEST_F(UpdateSeriesTest, ChangedExpressionsClearTheSeriesOnce) {
  TMeasurementNode* n1 = AddNode("N1", "M2", {{1, 1, 0, 0}});
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  for (double v : {7.0, 8.0, 9.0}) {
    s->XData()->Add(v);
    s->YData()->Add(v);
  }
  s->SetYExpression("$N1.V1*10");
  ASSERT_TRUE(s->ExpressionsChanged());
  UpdateSeries(*m, &host, clock);
  EXPECT_FALSE(s->ExpressionsChanged());
  EXPECT_THAT(Ys(s), ElementsAre(10));
  AddPoint(n1, 2);
  UpdateSeries(*m, &host, clock);
  EXPECT_THAT(Xs(s), ElementsAre(0, 1));
  EXPECT_THAT(Ys(s), ElementsAre(10, 20));
}

// A series reads another through its variable; the graphs and their series are updated in order.
TEST_F(UpdateSeriesTest, LaterSeriesReadEarlierOnesOfThePass) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TKvPointSeries* s1 = AddSeries("$I", "$N1.V1");
  TKvGraph2D* g2 = AddGraph("G2");
  TKvPointSeries* s2 = AddSeries("$I", "$S1.YAV", g2);
  for (double v : {2.0, 4.0, 9.0}) {
    AddPoint(n1, v);
    UpdateSeries(*m, &host, clock);
  }
  EXPECT_THAT(Ys(s1), ElementsAre(2, 4, 9));
  EXPECT_THAT(Ys(s2), ElementsAre(2, 3, 5));
}

TEST_F(UpdateSeriesTest, TheUpdateRecordsNoUndo) {
  TMeasurementNode* n1 = AddNode("N1", "M2", {{1, 1, 0, 0}});
  TKvPointSeries* s = AddSeries("$I", "$N1.V1");
  s->SetYExpression("$N1.V1+1");
  UpdateSeries(*m, &host, clock);
  AddPoint(n1, 2);
  UpdateSeries(*m, &host, clock);
  GraphStore().ResetPointSeries(graph);
  EXPECT_EQ(undo->UndoCount(), 0);
  // The stack records again afterwards.
  EXPECT_TRUE(undo->Enabled());
  s->SetCaption("Renamed");
  EXPECT_EQ(undo->UndoCount(), 1);
}

// ---- sweep series

class SweepSeriesTest : public SeriesUpdateTest {
 protected:
  void SetUp() override {
    sweep = AddNode("N3", "IS");
    s = AddSeries("$N3.F", "$N3.RS");
  }
  // A live sweep point: (resistance, reactance, frequency), then the sweep update.
  void Live(double r, double f) {
    AddPoint(sweep, r, 0, f);
    UpdateSeriesSweeps(*m, &host, clock);
  }
  TMeasurementNode* sweep = nullptr;
  TKvPointSeries* s = nullptr;
};

TEST_F(SweepSeriesTest, PointsArriveOneByOneAndAMissingOneIsSkippedOnce) {
  ASSERT_EQ(s->SweepNode(), 3);
  Live(10, 1000);
  Live(NAN, 100);
  Live(30, 10);
  Live(40, 1);
  EXPECT_THAT(Xs(s), ElementsAre(1000, 10, 1));
  EXPECT_THAT(Ys(s), ElementsAre(10, 30, 40));
  // Two points between updates are both taken; nothing already taken comes again.
  AddPoint(sweep, 50, 0, 0.1);
  AddPoint(sweep, 60, 0, 0.01);
  UpdateSeriesSweeps(*m, &host, clock);
  UpdateSeriesSweeps(*m, &host, clock);
  EXPECT_THAT(Ys(s), ElementsAre(10, 30, 40, 50, 60));
  EXPECT_EQ(host.StatusTexts.mid(0, 2), QStringList({"Updating sweep graphs", ""}));
}

TEST_F(SweepSeriesTest, ChangedExpressionsTakeTheWholeSweepAgain) {
  Live(10, 1000);
  Live(NAN, 100);
  Live(30, 10);
  s->SetYExpression("$N3.RS*2");
  Live(40, 1);
  EXPECT_THAT(Ys(s), ElementsAre(20, 60, 80));
  EXPECT_FALSE(s->ExpressionsChanged());
}

TEST_F(SweepSeriesTest, OtherSeriesAndMissingNodesAreSkippedWithALogLine) {
  TKvPointSeries* plain = AddSeries("$I", "$I");
  TKvPointSeries* orphan = AddSeries("$N7.F", "$N7.Z");
  TLogCapture log;
  Live(10, 1000);
  EXPECT_THAT(Ys(s), ElementsAre(10));
  EXPECT_THAT(Ys(plain), IsEmpty());
  EXPECT_THAT(Ys(orphan), IsEmpty());
  EXPECT_TRUE(log.HasLine("Updating sweep graphs"));
  EXPECT_TRUE(log.HasLine("Skipped Series 2 as non-sweep series"));
  EXPECT_TRUE(log.HasLine("Node (7) required for the serie Series 3 does not exist."));
}

TEST_F(SweepSeriesTest, AnInvalidSeriesWaitsForNewExpressions) {
  s->SetYExpression("$N3.RS*");
  TLogCapture log;
  Live(10, 1000);
  Live(20, 100);
  EXPECT_THAT(Ys(s), IsEmpty());
  EXPECT_EQ(log.Lines().filter("Validating new expression").size(), 2);  // X and Y, once
  EXPECT_EQ(log.Lines().filter("Expression for Series 1 could not be parsed.").size(), 2);
  s->SetYExpression("$N3.RS");
  Live(30, 10);
  EXPECT_THAT(Ys(s), ElementsAre(10, 20, 30));
}

// A series read back from a file has its points and no count of its own: it goes on after them.
TEST_F(SweepSeriesTest, ALoadedSeriesGoesOnAfterItsPoints) {
  AddPoint(sweep, 10, 0, 1000);
  AddPoint(sweep, 20, 0, 100);
  s->XData()->Add(1000);
  s->YData()->Add(10);
  s->XData()->Add(100);
  s->YData()->Add(20);
  Live(30, 10);
  EXPECT_THAT(Ys(s), ElementsAre(10, 20, 30));
}

// Through a real file: the series goes on after the node points it took, also past one it skipped for a
// missing value, so the pass after the load adds nothing and the next sweep point comes once.
TEST_F(SweepSeriesTest, AReloadedSeriesGoesOnAfterTheNodePointsItTook) {
  Live(10, 1000);
  Live(NAN, 100);
  Live(30, 10);
  TempFolder folder;
  const QString path = folder.file("sweep.mea");
  ASSERT_TRUE(m->Save(path, &host));
  auto loaded = LoadMeasurementFile(path, &host);
  ASSERT_TRUE(loaded) << host.Messages.join("\n").toStdString();
  TKvPointSeries* series = GraphPointSeries(loaded->Graphs()->Items(0)).value(0);
  ASSERT_NE(series, nullptr);
  UpdateSeries(*loaded, &host, clock);
  EXPECT_THAT(Ys(series), ElementsAre(10, 30));
  loaded->Node(0)->AddData(TMeasurementResult{clock.Now(), 40, 0, 1});
  UpdateSeriesSweeps(*loaded, &host, clock);
  EXPECT_THAT(Xs(series), ElementsAre(1000, 10, 1));
  EXPECT_THAT(Ys(series), ElementsAre(10, 30, 40));
}

// The update at the end of each pass reads the newest index of the nodes that are no sweep: a sweep
// series takes its points from the sweep alone, however many passes its measurement's other nodes make
// after it; a series over a single-frequency impedance node is a pass series like any other.
TEST_F(SweepSeriesTest, PassesAfterTheSweepAddNothingToItsSeries) {
  TMeasurementNode* meter = AddNode("N1", "M2");
  TMeasurementNode* single = AddNode("N4", "IC");
  TKvPointSeries* reading = AddSeries("$I", "$N1.V1");
  TKvPointSeries* impedance = AddSeries("$N4.F", "$N4.RS");
  Live(10, 1000);
  Live(20, 100);
  Live(30, 10);
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    AddPoint(meter, v);
    AddPoint(single, v * 100, 0, 5000);
    UpdateSeries(*m, &host, clock);
  }
  EXPECT_THAT(Xs(s), ElementsAre(1000, 100, 10));
  EXPECT_THAT(Ys(s), ElementsAre(10, 20, 30));
  EXPECT_TRUE(s->ExpressionsValid());
  EXPECT_THAT(Ys(reading), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(Ys(impedance), ElementsAre(100, 200, 300, 400, 500));

  // The next sweep still goes on after the points the series took.
  Live(40, 1);
  EXPECT_THAT(Ys(s), ElementsAre(10, 20, 30, 40));
}

// A sweep series made or changed after its sweep takes the whole sweep at the end of the next pass.
TEST_F(SweepSeriesTest, APassDrawsANewOrChangedSweepSeriesFromItsSweep) {
  TMeasurementNode* meter = AddNode("N1", "M2");
  Live(10, 1000);
  Live(20, 100);
  TKvPointSeries* late = AddSeries("$N3.F", "$N3.RS*2");
  s->SetYExpression("$N3.RS*10");
  for (double v : {1.0, 2.0}) {
    AddPoint(meter, v);
    UpdateSeries(*m, &host, clock);
    EXPECT_THAT(Xs(s), ElementsAre(1000, 100));
    EXPECT_THAT(Ys(s), ElementsAre(100, 200));
    EXPECT_THAT(Xs(late), ElementsAre(1000, 100));
    EXPECT_THAT(Ys(late), ElementsAre(20, 40));
  }
}

// A series over a single-frequency node takes its points from the passes alone: the sweeps of another
// node of the measurement add none, also where a failed reading left a point of the node out.
TEST_F(SweepSeriesTest, SweepsAddNothingToASingleFrequencySeries) {
  TMeasurementNode* single = AddNode("N4", "IC");
  TKvPointSeries* impedance = AddSeries("$N4.F", "$N4.RS");
  const double readings[] = {100, NAN, 300, 400};
  for (double r : readings) {
    Live(10, 1000);  // a sweep point during the pass
    AddPoint(single, r, 0, 5000);
    UpdateSeries(*m, &host, clock);
  }
  Live(10, 1000);
  EXPECT_THAT(Ys(impedance), ElementsAre(100, 300, 400));
  EXPECT_THAT(Xs(impedance), ElementsAre(5000, 5000, 5000));
}

// "Draw serie" of a sweep series takes the sweep node's points, and the live sweep goes on after them:
// neither again from a point the series skipped, nor after a gap for an index past the node's points
// (when a pass node holds more points than the sweep).
TEST_F(SweepSeriesTest, DrawnSweepSeriesGoesOnWithTheNextSweepPoint) {
  for (bool passNode : {false, true}) {
    SCOPED_TRACE(passNode ? "with a longer pass node" : "sweep node only");
    sweep->ClearData();
    if (passNode) AddNode("N1", "M2", {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}, {5, 5, 0, 0}});
    Live(10, 1000);
    Live(NAN, 100);
    Live(30, 10);
    ASSERT_TRUE(DrawSerie(*m, *s, clock));
    EXPECT_THAT(Ys(s), ElementsAre(10, 30));
    EXPECT_TRUE(s->ExpressionsValid());
    Live(40, 1);
    UpdateSeries(*m, &host, clock);
    EXPECT_THAT(Xs(s), ElementsAre(1000, 10, 1));
    EXPECT_THAT(Ys(s), ElementsAre(10, 30, 40));
  }
}

// "Draw serie" of a pass series gives what the passes gave: a sweep longer than the passes adds no points
// read at its own indexes (where a node's elapsed time is -1), with the nodes on or switched off.
TEST_F(SweepSeriesTest, DrawnPassSeriesEndsAtTheNewestPass) {
  TMeasurementNode* meter = AddNode("N1", "M2");
  TKvPointSeries* pass = AddSeries("$I", "$N1.TS");
  for (double v : {1.0, 2.0}) {
    AddPoint(meter, v);
    UpdateSeries(*m, &host, clock);
  }
  for (double f : {1000.0, 100.0, 10.0, 1.0}) Live(10, f);
  const std::vector<double> passed = Ys(pass);
  ASSERT_EQ(passed.size(), 2u);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "nodes on" : "nodes switched off");
    meter->Active = sweep->Active = on;
    ASSERT_TRUE(DrawSerie(*m, *pass, clock));
    EXPECT_THAT(Xs(pass), ElementsAre(0, 1));
    EXPECT_EQ(Ys(pass), passed);
  }
}

// A sweep that ran after the passes reads the pass series as they left it, also once a rebuild after a
// deleted row fills both again, whichever of them stands first.
TEST_F(SweepSeriesTest, RebuiltSweepSeriesReadsThePassSeriesAsRebuilt) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  const int pass = m->SerieIDCounter + 2;
  TKvPointSeries* swept = AddSeries("$N3.F", "$N3.RS+$S" + QString::number(pass) + ".C");
  AddSeries("$I", "$N1.V1");
  for (double v : {1.0, 2.0, 3.0}) {
    AddPoint(n1, v);
    UpdateSeries(*m, &host, clock);
  }
  Live(10, 1000);
  Live(20, 100);
  ASSERT_THAT(Ys(swept), ElementsAre(13, 23));
  std::vector<TMeasurementResult> kept = n1->Data();
  kept.erase(kept.begin());
  n1->ClearData();
  for (const TMeasurementResult& p : kept) n1->AddData(p);
  RebuildPointSeries(*m, clock);
  EXPECT_THAT(Ys(swept), ElementsAre(12, 22));
}

// ---- the graph store on real graphs

TEST_F(SeriesUpdateTest, TheStoreFindsPointSeriesByTheirVariable) {
  TKvPointSeries* s1 = AddSeries("$I", "$I");
  TKvGraph2D* g2 = AddGraph("G2");
  auto* line = new TKvLineSeries(g2);
  line->SetExpressionVariable("$S2");
  TKvPointSeries* s2 = AddSeries("$I", "$I", g2);
  EXPECT_EQ(GraphStore().FindSeries(graph, "$S1"), s1);
  EXPECT_EQ(GraphStore().FindSeries(g2, "$S1"), nullptr);
  EXPECT_EQ(GraphStore().FindSeries(g2, "$S2"), s2);  // the line series before it is no point series
  EXPECT_EQ(GraphStore().FindSeries(g2, "$s2"), nullptr);
  EXPECT_EQ(m->FindSerie("$S2"), s2);
  m->SerieIDCounter = 0;
  EXPECT_EQ(m->FindSerie("$S2"), nullptr);
}

TEST_F(SeriesUpdateTest, ResetEmptiesThePointSeriesAndZoomsOut) {
  TKvPointSeries* s = AddSeries("$I", "$I");
  auto* line = new TKvLineSeries(graph);
  auto* lx = new TKvDoubleVector(graph);
  line->SetXData(lx);
  lx->Add(5);
  for (double v : {1.0, 2.0, 3.0}) {
    s->XData()->Add(v);
    s->YData()->Add(v * v);
  }
  s->Calculate();
  graph->Calculate();
  graph->PrimaryXAxis()->ZoomIn(1.5, 2.5);
  ASSERT_GT(graph->PrimaryXAxis()->ZoomStage(), 0);
  GraphStore().ResetPointSeries(graph);
  EXPECT_THAT(Xs(s), IsEmpty());
  EXPECT_THAT(Ys(s), IsEmpty());
  EXPECT_EQ(s->Count(), 0);
  EXPECT_EQ(lx->Count(), 1);  // only point series are reset
  EXPECT_EQ(graph->PrimaryXAxis()->ZoomStage(), 0);
}

// A sweep node's reset empties only the chosen point series, and the sweep series reads the node afresh.
TEST_F(SweepSeriesTest, ClearingChosenSeriesStartsTheSweepAgain) {
  TKvPointSeries* other = AddSeries("$I", "$I");
  auto* line = new TKvLineSeries(graph);
  line->SetXExpression("$N3.F");
  auto* lx = new TKvDoubleVector(graph);
  line->SetXData(lx);
  lx->Add(5);
  other->XData()->Add(1);
  other->YData()->Add(1);
  Live(10, 1000);
  Live(20, 100);
  const auto byNode = [](const QString& x, const QString& y) { return x.contains("$N3") || y.contains("$N3"); };
  GraphStore().ClearPointSeries(graph, byNode);
  EXPECT_THAT(Ys(s), IsEmpty());
  EXPECT_THAT(Ys(other), ElementsAre(1));
  EXPECT_EQ(lx->Count(), 1);  // a line series is no measurement series
  sweep->DataSize(0);
  Live(30, 10);
  EXPECT_THAT(Ys(s), ElementsAre(30));
}

// ---- rebuild after points were removed

// Every series is emptied and filled again from what the nodes hold now: a pass series at every index, a
// sweep series from its node, a series made late gets the whole history, a failing one stays empty.
TEST_F(SeriesUpdateTest, RebuildFollowsTheNodesAfterPointsWentAway) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TMeasurementNode* sweep = AddNode("N3", "IS");
  TKvPointSeries* pass = AddSeries("$I", "$N1.V1");
  TKvPointSeries* swept = AddSeries("$N3.F", "$N3.RS");
  for (double v : {10.0, 20.0, 30.0, 40.0}) {
    AddPoint(n1, v);
    AddPoint(sweep, v, 0, 1000 / v);
    UpdateSeries(*m, &host, clock);
    UpdateSeriesSweeps(*m, &host, clock);
  }
  TKvPointSeries* late = AddSeries("$I", "$N1.V1*2");
  TKvPointSeries* broken = AddSeries("$I", "$N9.V1");
  UpdateSeries(*m, &host, clock);
  ASSERT_THAT(Ys(pass), ElementsAre(10, 20, 30, 40, 40));
  ASSERT_THAT(Ys(late), ElementsAre(80));

  // Rows 2 and 3 go from both nodes.
  for (TMeasurementNode* node : {n1, sweep}) {
    std::vector<TMeasurementResult> kept;
    for (int i = 0; i < node->DataCount(); ++i)
      if (i != 1 && i != 2) kept.push_back(node->Data()[size_t(i)]);
    node->ClearData();
    for (const TMeasurementResult& p : kept) node->AddData(p);
  }
  RebuildPointSeries(*m, clock);
  EXPECT_THAT(Xs(pass), ElementsAre(0, 1));
  EXPECT_THAT(Ys(pass), ElementsAre(10, 40));
  EXPECT_THAT(Ys(late), ElementsAre(20, 80));
  EXPECT_THAT(Ys(swept), ElementsAre(10, 40));
  EXPECT_THAT(Ys(broken), IsEmpty());
  EXPECT_TRUE(pass->ExpressionsValid());
  EXPECT_EQ(undo->UndoCount(), 0) << "the rebuild records no undo";

  // The sweep goes on after the points it took; with nothing left, nothing is drawn and nothing fails.
  AddPoint(sweep, 50, 0, 20);
  UpdateSeriesSweeps(*m, &host, clock);
  EXPECT_THAT(Ys(swept), ElementsAre(10, 40, 50));
  n1->ClearData();
  sweep->ClearData();
  RebuildPointSeries(*m, clock);
  for (TKvPointSeries* s : {pass, swept, late}) {
    EXPECT_THAT(Xs(s), IsEmpty());
    EXPECT_THAT(Ys(s), IsEmpty());
  }
  EXPECT_TRUE(pass->ExpressionsValid()) << "no data is no failure";
}

// A series that reads another series gets, after a rebuild, what the passes over the kept points would
// have given it: the other series as it stood at each point, neither its final totals nor its points from
// before the deletion. Node N1 held 10, 20, 30, 40; the 20 goes.
TEST_F(SeriesUpdateTest, RebuildReadsOtherSeriesAsEachPassLeftThem) {
  struct TCase {
    const char* suffix;
    bool readerFirst;  // the reader stands before the series it reads, so it sees that one's previous pass
    std::vector<double> x, y;
  } cases[] = {
      {".C", false, {0, 1, 2}, {1, 2, 3}},
      {".YS", false, {0, 1, 2}, {10, 40, 80}},
      {".YAV", false, {0, 1, 2}, {10, 20, 80.0 / 3}},
      {".YMA", false, {0, 1, 2}, {10, 30, 40}},
      {".Y", false, {0, 1, 2}, {10, 30, 40}},
      {".C", true, {0, 1, 2}, {0, 1, 2}},
      {".YAV", true, {1, 2}, {10, 20}},
      {".YS", true, {0, 1, 2}, {0, 10, 40}},
  };
  TMeasurementNode* n1 = AddNode("N1", "M2");
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + (c.readerFirst ? " read before" : " read after"));
    TKvGraph2D* g = AddGraph("G" + QString::number(m->Graphs()->Count() + 1));
    const int first = m->SerieIDCounter + 1;
    const QString source = "$S" + QString::number(c.readerFirst ? first + 1 : first);
    TKvPointSeries* reader = nullptr;
    if (c.readerFirst) reader = AddSeries("$I", source + c.suffix, g);
    AddSeries("$I", "$N1.V1", g);
    if (!c.readerFirst) reader = AddSeries("$I", source + c.suffix, g);
    n1->ClearData();
    for (double v : {10.0, 20.0, 30.0, 40.0}) {
      AddPoint(n1, v);
      UpdateSeries(*m, &host, clock);
    }
    std::vector<TMeasurementResult> kept = n1->Data();
    kept.erase(kept.begin() + 1);
    n1->ClearData();
    for (const TMeasurementResult& p : kept) n1->AddData(p);
    RebuildPointSeries(*m, clock);
    EXPECT_EQ(Xs(reader), c.x);
    ASSERT_EQ(Ys(reader).size(), c.y.size());
    for (size_t i = 0; i < c.y.size(); ++i) EXPECT_NEAR(Ys(reader)[i], c.y[i], 1e-12) << "point " << i;
  }
}

// A series over a single-frequency impedance node comes with the passes, and so does its rebuild: in the
// order of the passes beside the other series, and on past a point that fails. N1 held 10, 20, 30, 40 and
// the IC node N2 the resistances 1, 2, 0, 4; the first row goes.
TEST_F(SeriesUpdateTest, RebuildTakesSingleFrequencySeriesWithThePasses) {
  struct TCase {
    const char* name;
    const char* x1;
    const char* y1;
    const char* x2;
    const char* y2;  // "#" stands for the first series' variable
    std::vector<double> x, y;  // of the second series
  } cases[] = {
      {"impedance series reads a pass series", "$I", "$N1.V1", "$N2.F", "$N2.RS+#.C", {1000, 1000, 1000}, {3, 2, 7}},
      {"pass series reads an impedance series", "$I", "$N2.RS", "$I", "#.YS", {0, 1, 2}, {2, 2, 6}},
      {"impedance series with a failed point", "$I", "$N1.V1", "$I", "1/$N2.RS", {0, NAN, 2}, {0.5, NAN, 0.25}},
  };
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TMeasurementNode* n2 = AddNode("N2", "IC");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKvGraph2D* g = AddGraph("G" + QString::number(m->Graphs()->Count() + 1));
    const QString first = "$S" + QString::number(m->SerieIDCounter + 1);
    AddSeries(c.x1, c.y1, g);
    TKvPointSeries* second = AddSeries(c.x2, QString(c.y2).replace('#', first), g);
    n1->ClearData();
    n2->ClearData();
    const double resistances[] = {1, 2, 0, 4};
    for (int i = 0; i < 4; ++i) {
      AddPoint(n1, 10.0 * (i + 1));
      AddPoint(n2, resistances[i], 0, 1000);
      UpdateSeries(*m, &host, clock);
    }
    for (TMeasurementNode* node : {n1, n2}) {
      std::vector<TMeasurementResult> kept = node->Data();
      kept.erase(kept.begin());
      node->ClearData();
      for (const TMeasurementResult& p : kept) node->AddData(p);
    }
    RebuildPointSeries(*m, clock);
    EXPECT_THAT(Xs(second), testing::Pointwise(testing::NanSensitiveDoubleEq(), c.x));
    EXPECT_THAT(Ys(second), testing::Pointwise(testing::NanSensitiveDoubleEq(), c.y));
  }
}


// A measurement whose nodes were all switched off after its passes keeps its graphs through a deletion:
// the passes went over every point the nodes hold.
TEST_F(SeriesUpdateTest, RebuildOfSwitchedOffNodesKeepsTheirPoints) {
  TMeasurementNode* n1 = AddNode("N1", "M2");
  TMeasurementNode* n2 = AddNode("N2", "ET");
  TKvPointSeries* s = AddSeries("$I", "$N1.V1+$N2.ET");
  for (double v : {10.0, 20.0, 30.0, 40.0}) {
    AddPoint(n1, v);
    AddPoint(n2, v / 10);
    UpdateSeries(*m, &host, clock);
  }
  n1->Active = false;
  n2->Active = false;
  for (TMeasurementNode* node : {n1, n2}) {
    std::vector<TMeasurementResult> kept = node->Data();
    kept.erase(kept.begin() + 1);
    node->ClearData();
    for (const TMeasurementResult& p : kept) node->AddData(p);
  }
  RebuildPointSeries(*m, clock);
  EXPECT_THAT(Xs(s), ElementsAre(0, 1, 2));
  EXPECT_THAT(Ys(s), ElementsAre(11, 33, 44));
}

}  // namespace
}  // namespace tyrne::test
