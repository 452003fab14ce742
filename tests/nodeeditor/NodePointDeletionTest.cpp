// Deleting a range of rows: the keep rule, the branch of every non-sweep node and the one of a sweep node,
// the range taken from the list's selection.
#include <gtest/gtest.h>

#include <QList>

#include "app/NodePointDeletion.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/nodeeditor/CaseName.h"

namespace tyrne {
namespace {

// The rows (Value1 holds the row) a node still has.
QList<int> Rows(const TMeasurementNode& node) {
  QList<int> rows;
  for (const TMeasurementResult& p : node.Data()) rows << int(p.Value1);
  return rows;
}

// Rows count from 1, as in TPointRange, so index 0 holds Value1 = 1. The value stays with its
// point, which is how Rows() can tell after a deletion which of the original rows are left.
void Fill(TMeasurementNode& node, int count) {
  for (int row = 1; row <= count; ++row) node.AddData(45000 + row / 1440.0, row, 0, 0);
}

struct TKeepCase {
  const char* what;
  TPointRange range;
  QList<int> kept;
};

class KeepRuleTest : public ::testing::TestWithParam<TKeepCase> {};

// With the range's flag set, even rows inside it survive. Evenness is counted from the node's
// first row, not from the start of the range: 3 to 6 drops 3 and 5, and 1 to 4 drops 1 and 3.
TEST_P(KeepRuleTest, KeepsTheRowsOutsideTheRangeAndEvenOnesWhenAsked) {
  TMeasurementNode node;
  Fill(node, 10);
  FilterNodePoints(node, GetParam().range);
  EXPECT_EQ(Rows(node), GetParam().kept);
}

// No node active: the rows go from every node that is not a sweep node all the same.
TEST_P(KeepRuleTest, InactiveNodesLoseTheSameRows) {
  TMeasurement measurement;
  for (const char* type : {"M2", "MV"}) {
    auto* node = new TMeasurementNode(measurement.Nodes());
    node->NodeType = type;
    node->Active = false;
    node->SetMeasurement(&measurement);
    Fill(*node, 10);
  }
  // The first node stands for the selected one, yet the second must lose the same rows.
  auto* first = static_cast<TMeasurementNode*>(measurement.Nodes()->Items(0));
  DeleteNodePoints(&measurement, *first, GetParam().range);
  for (TComponent* c : measurement.Nodes()->ItemList())
    EXPECT_EQ(Rows(*static_cast<TMeasurementNode*>(c)), GetParam().kept);
}

// A To past the end stops at the newest row, and a From past the end deletes nothing. gtest allows
// no spaces in test names, so the descriptions go through CaseName and must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    TenPoints, KeepRuleTest,
    ::testing::Values(TKeepCase{"every 2nd of 3 to 6", {3, 6, true}, {1, 2, 4, 6, 7, 8, 9, 10}},
                      TKeepCase{"3 to 6", {3, 6, false}, {1, 2, 7, 8, 9, 10}},
                      TKeepCase{"from the first row", {1, 3, false}, {4, 5, 6, 7, 8, 9, 10}},
                      TKeepCase{"every 2nd from the first row", {1, 4, true}, {2, 4, 5, 6, 7, 8, 9, 10}},
                      TKeepCase{"to past the end", {8, 100, false}, {1, 2, 3, 4, 5, 6, 7}},
                      TKeepCase{"from past the end", {11, 20, false}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      TKeepCase{"the newest row alone", {10, 10, false}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      TKeepCase{"all", {1, 10, false}, {}}),
    [](const auto& info) { return test::CaseName(info.param.what); });

// Valid() looks at From and To alone, since a range knows no node; an end beyond the last row is
// cut by NonSweepRange or SweepRange.
TEST(PointRangeTest, FromBelowOneOrToBelowFromIsRefused) {
  EXPECT_TRUE((TPointRange{1, 1, false}.Valid()));
  EXPECT_FALSE((TPointRange{0, 5, false}.Valid()));
  EXPECT_FALSE((TPointRange{-1, 5, false}.Valid()));
  EXPECT_FALSE((TPointRange{6, 5, false}.Valid()));
}

// Two active nodes of 10 points, an inactive one of 14, a sweep node of 5.
class NodePointDeletionTest : public ::testing::Test {
 protected:
  NodePointDeletionTest() {
    active1 = Add("N1", "M2", true, 10);
    active2 = Add("N2", "MV", true, 10);
    inactive = Add("N3", "M4", false, 14);
    sweep = Add("N4", "IS", true, 5);
  }
  TMeasurementNode* Add(const char* name, const char* type, bool active, int points) {
    auto* node = new TMeasurementNode(measurement.Nodes());
    node->SetName(name);
    node->NodeType = type;
    node->Active = active;
    node->SetMeasurement(&measurement);
    // Known stamps let the tests tell a reset to -1 from stamps left alone.
    node->FAM = 45000;
    node->LAM = 45001;
    Fill(*node, points);
    return node;
  }
  TMeasurement measurement;
  TMeasurementNode *active1, *active2, *inactive, *sweep;
};

// To is cut to 14, the length of the inactive N3, not to the 10 rows of the active nodes;
// otherwise N3 would keep rows 11 to 14.
TEST_F(NodePointDeletionTest, NonSweepDeletionKeepsEveryNonSweepNodeInStepUpToTheLongest) {
  DeleteNodePoints(&measurement, *active1, {3, 20, false});
  EXPECT_EQ(Rows(*active1), (QList<int>{1, 2}));
  EXPECT_EQ(Rows(*active2), (QList<int>{1, 2}));
  // To reaches the newest row of the longest node, active or not.
  EXPECT_EQ(Rows(*inactive), (QList<int>{1, 2}));
  EXPECT_EQ(sweep->DataCount(), 5);
}

TEST_F(NodePointDeletionTest, RowsOfALongerInactiveNodeBeyondTheActiveOnesCanBeDeleted) {
  DeleteNodePoints(&measurement, *inactive, {12, 14, false});
  EXPECT_EQ(Rows(*inactive), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(active1->DataCount(), 10);
  EXPECT_EQ(active2->DataCount(), 10);
}

TEST_F(NodePointDeletionTest, NonSweepDeletionFromAnInactiveNodeAppliesToAllOfThem) {
  DeleteNodePoints(&measurement, *inactive, {2, 9, true});
  // Of rows 2 to 9 the odd ones 3, 5, 7 and 9 go; row 1 lies outside the range.
  const QList<int> kept{1, 2, 4, 6, 8, 10};
  EXPECT_EQ(Rows(*active1), kept);
  EXPECT_EQ(Rows(*active2), kept);
  EXPECT_EQ(Rows(*inactive), (QList<int>{1, 2, 4, 6, 8, 10, 11, 12, 13, 14}));
}

TEST_F(NodePointDeletionTest, SweepDeletionTouchesThatNodeAloneAndReachesItsNewestPoint) {
  DeleteNodePoints(&measurement, *sweep, {4, 99, false});
  EXPECT_EQ(Rows(*sweep), (QList<int>{1, 2, 3}));
  EXPECT_EQ(active1->DataCount(), 10);
  EXPECT_EQ(inactive->DataCount(), 14);
}

TEST_F(NodePointDeletionTest, ANodeLeftEmptyIsNeverActive) {
  DeleteNodePoints(&measurement, *sweep, {1, 5, false});
  EXPECT_EQ(sweep->DataCount(), 0);
  EXPECT_EQ(sweep->FAM, -1);
  EXPECT_EQ(sweep->LAM, -1);
  // The -1 must come through as it is, not converted like a real time stamp.
  EXPECT_EQ(sweep->GetLAM(), -1) << "not minutes since 1899";

  // This empties both active nodes, but N3 has 14 rows and keeps 11 to 14.
  DeleteNodePoints(&measurement, *active1, {1, 10, false});
  EXPECT_EQ(active1->FAM, -1);
  EXPECT_EQ(active1->LAM, -1);
  EXPECT_EQ(active2->DataCount(), 0);
  EXPECT_EQ(active2->FAM, 45000) << "only the selected node's stamps are reset";
  EXPECT_EQ(inactive->DataCount(), 4);
  EXPECT_EQ(inactive->FAM, 45000);
}

// An invalid range, with From at 0 or To below From, changes neither points nor stamps.
TEST_F(NodePointDeletionTest, ABadRangeDeletesNothing) {
  DeleteNodePoints(&measurement, *active1, {0, 5, false});
  DeleteNodePoints(&measurement, *active1, {6, 5, false});
  EXPECT_EQ(active1->DataCount(), 10);
  EXPECT_EQ(active1->LAM, 45001);
}

TEST_F(NodePointDeletionTest, TheRangeAsItApplies) {
  // 14 is the length of N3, the longest non-sweep node; a To of 7 lies within it and stays. The
  // sweep range goes by that node's own 5 points.
  EXPECT_EQ(NonSweepRange(measurement, {3, 50, false}).To, 14);
  EXPECT_EQ(NonSweepRange(measurement, {3, 7, false}).To, 7);
  EXPECT_EQ(SweepRange(*sweep, {3, 50, false}).To, 5);
}

TEST(RangeFromListRowsTest, TheLastSelectedRowGivesFromAndTheFirstGivesTo) {
  // The list shows the newest point first and counts from 0, so list row r stands for point 10 -
  // r: rows 2 to 4 are points 8 down to 6. Swapped ends, 4 and 2, must give the same range, or
  // From would exceed To.
  int from = 0, to = 0;
  RangeFromListRows(10, 0, 0, from, to);  // the newest point alone
  EXPECT_EQ(std::pair(from, to), std::pair(10, 10));
  RangeFromListRows(10, 2, 4, from, to);
  EXPECT_EQ(std::pair(from, to), std::pair(6, 8));
  RangeFromListRows(10, 4, 2, from, to);
  EXPECT_EQ(std::pair(from, to), std::pair(6, 8));
  RangeFromListRows(10, 0, 9, from, to);
  EXPECT_EQ(std::pair(from, to), std::pair(1, 10));
}

}  // namespace
}  // namespace tyrne
