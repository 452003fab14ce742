/*
 * Tests one measurement by itself: its creation values, when it counts as valid or due, and what
 * it derives from the points of its nodes. AddNode builds the nodes for the tests that need
 * points; times are in days, so a minute is 1/1440. Tests that depend on the current time pass a
 * virtual clock, which makes each case a chosen distance from a fixed day such as 45000. The
 * summary test ties the derived values together: a summary that follows added points has to equal
 * one taken afresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

// Points lie one minute apart from firstTime, and all three values of a point equal its index. The
// padding test relies on that to tell a real point from an added one.
TMeasurementNode* AddNode(TMeasurement& m, const QString& type, bool active, int points, double firstTime = 45000) {
  auto* node = new TMeasurementNode(m.Nodes());
  node->SetName(QString("N%1").arg(m.NodeCount()));
  node->NodeType = type;
  node->Active = active;
  for (int i = 0; i < points; ++i) node->AddData(firstTime + i / 1440.0, i, i, i);
  return node;
}

TEST(Measurement, CreationValuesAndLists) {
  TMeasurement m;
  EXPECT_EQ(15.0, m.ImpTimeout);
  EXPECT_EQ(15.0, m.MultiTimeout);
  EXPECT_FALSE(m.Active);
  EXPECT_FALSE(m.Template);
  EXPECT_EQ("TMeasurementNode", m.Nodes()->ListType());
  EXPECT_EQ("TKvGraph2D", m.Graphs()->ListType());
  EXPECT_EQ("GraphsList", m.Graphs()->Name());
  EXPECT_EQ(20, m.Nodes()->Name().size());
  const QString first = m.Nodes()->Name();
  m.GraphsListName = "ABCDEFGHIJKLMNOPQRST";
  // Initialize names the graph list after GraphsListName, while the node list gets a name that
  // differs from the one it had before.
  m.Initialize();
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", m.Graphs()->Name());
  EXPECT_NE(first, m.Nodes()->Name());
}

TEST(Measurement, ValidityTruthTable) {
  TVirtualClock clock(45000.0);
  struct {
    bool active, late, sameSetup, validated, valid;
  } cases[] = {
      {true, true, true, true, true},    {false, true, true, true, false}, {true, false, true, true, false},
      {true, true, false, true, false},  {true, true, true, false, false}, {false, false, false, false, false},
  };
  for (const auto& c : cases) {
    TMeasurement m;
    m.Active = c.active;
    m.DeviceSetup = "1234";
    m.FrequencyLimit = 10;
    // With a limit of 10 minutes, a last pass 11 minutes ago is late enough and one 9 minutes ago
    // is not. After the first row, the next four each switch off one condition, so each condition
    // is shown to be needed.
    m.LastMeasured = clock.Now() - (c.late ? 11.0 : 9.0) / 1440;
    EXPECT_EQ(c.valid, m.EvaluateMeasurementValidity(c.sameSetup ? "1234" : "12345", c.validated, clock))
        << c.active << c.late << c.sameSetup << c.validated;
  }
}

TEST(Measurement, FrequencyLimitBoundary) {
  TVirtualClock clock(45000.0);
  TMeasurement m;
  m.FrequencyLimit = 15;
  m.LastMeasured = clock.Now();
  // Negative: the clock was set back; more than one interval behind the last pass is due again.
  for (const auto& [minutes, late] : {std::pair{14, false}, {16, true}, {-14, false}, {-16, true}}) {
    TVirtualClock at(m.LastMeasured + minutes / 1440.0);
    EXPECT_EQ(late, m.LateEnoughToMeasure(at)) << minutes;
  }
  // Without a limit the comparison is still strict: at the very time of the last pass the
  // measurement is not due, and it becomes due once the clock has moved on.
  m.FrequencyLimit = 0;
  EXPECT_FALSE(m.LateEnoughToMeasure(clock));  // not later than the last pass itself
  clock.Advance(1);
  EXPECT_TRUE(m.LateEnoughToMeasure(clock));
}

// "LastMeasured = NAN" or "FrequencyLimit = NAN" in a hand-edited file: the measurement is due, not idle for
// good; a NaN limit counts as none.
TEST(Measurement, UnknownLastPassOrIntervalIsDue) {
  // The clock stands 0.001 day, about 86 seconds, after 45000. A limit of 15 minutes would not
  // have passed by then, so the second row is due only because its NaN limit counts as none.
  TVirtualClock clock(45000.001);
  for (const auto& [last, limit] : {std::pair{double(NAN), 15.0}, {45000.0, double(NAN)}, {double(NAN), double(NAN)}}) {
    TMeasurement m;
    m.LastMeasured = last;
    m.FrequencyLimit = limit;
    EXPECT_TRUE(m.LateEnoughToMeasure(clock)) << last << " " << limit;
  }
}

TEST(Measurement, IndexQueries) {
  struct TNodeRow {
    const char* type;
    bool active;
    int points;
  };
  struct {
    const char* name;
    std::vector<TNodeRow> nodes;
    // Highest point index, which is the count less one: 10 points give 9. Without an active node
    // of the kind asked for the result is 0, but active nodes that are all empty give -1.
    int nonIS, all;
  } cases[] = {
      {"no nodes", {}, 0, 0},
      {"10 and 9 points", {{"M2", true, 10}, {"M4", true, 9}}, 9, 9},
      {"9 and 10 points", {{"M4", true, 9}, {"M2", true, 10}}, 9, 9},
      {"only IS active", {{"IS", true, 30}, {"M2", false, 5}}, 0, 29},
      {"inactive ignored", {{"M2", false, 50}, {"MV", true, 3}}, 2, 2},
      {"IS longer", {{"IS", true, 100}, {"MV", true, 3}}, 2, 99},
      {"active nodes empty", {{"M2", true, 0}, {"IS", true, 0}}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMeasurement m;
    for (const TNodeRow& n : c.nodes) AddNode(m, n.type, n.active, n.points);
    EXPECT_EQ(c.nonIS, m.MaxIndexNonIS());
    EXPECT_EQ(c.all, m.MaxIndexAll());
  }
}

TEST(Measurement, StartTime) {
  // The start time lies one millisecond before the earliest first point. With no points it is that
  // millisecond before 0, hence the negative value expected first.
  const double ms = 1.0 / 86400000;
  TMeasurement m;
  EXPECT_DOUBLE_EQ(-ms, m.StartTime());
  AddNode(m, "M2", true, 0);                 // empty first node
  AddNode(m, "M2", true, 3, 45010.5);
  EXPECT_DOUBLE_EQ(45010.5 - ms, m.StartTime());
  AddNode(m, "M2", false, 2, 45003.25);      // any node, active or not
  AddNode(m, "M2", true, 2, 0.5);            // no real time
  EXPECT_DOUBLE_EQ(45003.25 - ms, m.StartTime());
}

// The run control takes a summary once per tick and follows the points it adds: after each added point
// the followed summary is the one taken afresh.
TEST(Measurement, SummaryFollowsAddedPoints) {
  struct TNodeRow {
    const char* type;
    bool active;
    int points;
    double firstTime;
  };
  const std::vector<std::vector<TNodeRow>> layouts = {
      {{"M2", true, 0, 45000}, {"M2", true, 0, 45000}},                          // a fresh measurement
      {{"IS", true, 30, 45000}, {"M2", true, 0, 45000}, {"M4", false, 5, 44000}},  // sweep longer
      {{"M2", true, 3, 0.5}, {"MV", true, 1, 45002}, {"IS", true, 0, 45000}},      // no real first time
      {{"M2", false, 0, 45000}, {"ET", true, 10, 45001}},                         // inactive node gets a point
  };
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    SCOPED_TRACE(l);
    TMeasurement m;
    for (const TNodeRow& n : layouts[l]) AddNode(m, n.type, n.active, n.points, n.firstTime);
    TMeasurementSummary followed = m.Summary();
    // In the first round a point may be the first of an empty node and so set the start time; in
    // the second round every node already has points.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < m.NodeCount(); ++i) {
        m.Node(i)->AddData(44999.5 + round + i, NAN, NAN, NAN);
        // The point is already in the node when the summary is told of it, and each added point is
        // reported once.
        followed.NoteAddedPoint(*m.Node(i));
        const TMeasurementSummary fresh = m.Summary();
        EXPECT_EQ(fresh.maxIndexNonIS, followed.maxIndexNonIS) << "node " << i;
        EXPECT_EQ(fresh.maxIndexAll, followed.maxIndexAll) << "node " << i;
        EXPECT_EQ(fresh.StartTime(), followed.StartTime()) << "node " << i;
      }
    }
  }
}

// Padding adds missing readings, never zeros that would pass for measured values.
TEST(Measurement, EqualizeDataCountPadsWithMissingValues) {
  TVirtualClock clock(45100.0);
  TMeasurement m;
  TMeasurementNode* longest = AddNode(m, "M2", true, 5);
  TMeasurementNode* inactive = AddNode(m, "M4", false, 2);
  TMeasurementNode* sweep = AddNode(m, "IS", true, 50);
  TMeasurementNode* shorter = AddNode(m, "MV", true, 4);
  // The target is the longest active node that is not a sweep, here 5 points. The sweep's 50
  // neither raise it nor change, and the inactive node is padded too, from 2 to 5.
  m.EqualizeDataCountInNodes(clock);
  EXPECT_EQ(5, longest->DataCount());
  EXPECT_EQ(50, sweep->DataCount());
  for (TMeasurementNode* node : {inactive, shorter}) {
    ASSERT_EQ(5, node->DataCount()) << node->Name().toStdString();
    const TMeasurementResult pad = node->GetData(4);
    EXPECT_EQ(45100.0, pad.Time);
    EXPECT_TRUE(std::isnan(pad.Value1) && std::isnan(pad.Value2) && std::isnan(pad.Value3));
  }
  EXPECT_EQ(1, inactive->GetData(1).Value1);  // the real points stay
}

TEST(Measurement, FindSerieFindsNothingWithoutSeries) {
  TMeasurement m;
  EXPECT_EQ(nullptr, m.FindSerie("$S1"));
  // A counter above zero does not mean that a series exists, so the search still has to return
  // null.
  m.SerieIDCounter = 3;
  EXPECT_EQ(nullptr, m.FindSerie("$S1"));
}

}  // namespace
}  // namespace tyrne
