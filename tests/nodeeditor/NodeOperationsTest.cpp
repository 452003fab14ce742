// Operations on whole nodes without widgets: the new node's name and caption, the clone's copy, the texts
// of the rule tries, the choice of the series a sweep reset empties, a default set onto a node.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <cmath>
#include <limits>

#include "app/NodeOperations.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// The node list is passed as the owner, and owners free their children, so no test deletes a node.
// Points lie one minute apart (1/1440 of a day); the one at index 2 holds 3.5, 4 and 6.
TMeasurementNode* AddNode(TMeasurement& m, const QString& name, const QString& type, int points,
                          bool active = true) {
  auto* node = new TMeasurementNode(m.Nodes());
  node->SetName(name);
  node->NodeType = type;
  node->Active = active;
  node->SetMeasurement(&m);
  for (int i = 0; i < points; ++i) node->AddData(45000 + i / 1440.0, 1.5 + i, 2 * i, 3 * i);
  return node;
}

// The counter is raised first and the raised number used: 4 gives N5. The caption takes the same
// number with a 0 behind it, so 5 shows as A50.
TEST(AddMeasurementNodeTest, TakesTheNextNumberForNameAndCaption) {
  TMeasurement m;
  m.NodeIDCounter = 4;
  TMeasurementNode* node = AddMeasurementNode(m);
  EXPECT_EQ(node->Name(), "N5");
  EXPECT_EQ(node->Caption, "A50 Undefined node");
  EXPECT_EQ(node->Measurement(), &m);
  EXPECT_EQ(m.NodeIDCounter, 5);
  EXPECT_EQ(m.NodeCount(), 1);
  EXPECT_TRUE(node->NodeType.isEmpty());
}

// Names are compared without regard to case, so "n5" blocks N5. From 4 the counter passes 5 and 6
// and stops at 7, the first number with a free name, which is then stored.
TEST(AddMeasurementNodeTest, SkipsNumbersWhoseNameIsTaken) {
  TMeasurement m;
  m.NodeIDCounter = 4;
  AddNode(m, "n5", "M2", 0);  // a hand-edited file: the counter lags behind
  AddNode(m, "N6", "M2", 0);
  TMeasurementNode* node = AddMeasurementNode(m);
  EXPECT_EQ(node->Name(), "N7");
  EXPECT_EQ(node->Caption, "A70 Undefined node");
  EXPECT_EQ(m.NodeIDCounter, 7);
}

// Every published property of the clone equals the source's, Name and Caption aside.
void ExpectSameProperties(const TMeasurementNode& a, const TMeasurementNode& b) {
  const QMetaObject* meta = a.metaObject();
  // Starting at propertyOffset() limits the comparison to the properties the node class itself
  // declares. One added to that class is covered without a change here.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    const QByteArray name = p.name();
    if (name == "Caption") continue;
    SCOPED_TRACE(name.constData());
    const QVariant va = p.read(&a), vb = p.read(&b);
    // NaN is unequal to itself, so EXPECT_EQ would fail on two matching NaN values such as DCBias
    // below.
    if (va.typeId() == QMetaType::Double && std::isnan(va.toDouble())) {
      EXPECT_TRUE(std::isnan(vb.toDouble()));
    } else {
      EXPECT_EQ(va, vb);
    }
  }
}

// The values are ones a detour through text could damage: a tiny number, a NaN, a float, a date
// with many digits, a text with line breaks. The comma locale would expose such a detour as well.
// The target keeps the name it had before the copy.
TEST(CopyNodeForCloneTest, CopiesEveryPropertyAsTypedUnderACommaLocale) {
  TScopedFormatSettings comma(',');
  TMeasurement m;
  TMeasurementNode* source = AddNode(m, "N1", "IS", 500);
  source->Caption = "A10 Impedance";
  source->ACVoltage = 1e-300;
  source->DCBias = std::numeric_limits<double>::quiet_NaN();
  source->MFIARR = 0.001;
  source->AM1Value = 0.1f;
  source->SweepPoints = 77;
  source->SweepFinished = true;
  source->GPIBBeforePoint = "*RST\r\n:READ?";
  source->FAM = 45000.123456789012;
  source->Instrument = "Imp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260";
  TMeasurementNode* target = AddNode(m, "N2", "", 0);

  CopyNodeForClone(*source, *target);
  EXPECT_EQ(target->Name(), "N2");
  EXPECT_EQ(target->Caption, "Copy of A10 Impedance");
  ExpectSameProperties(*source, *target);
  EXPECT_EQ(target->ACVoltage, 1e-300);
  EXPECT_EQ(target->AM1Value, 0.1f);
  ASSERT_EQ(target->DataCount(), 500);
  EXPECT_EQ(target->Data()[499].Value1, source->Data()[499].Value1);
  EXPECT_EQ(target->Data()[7].Time, source->Data()[7].Time);

  // The copies go their own ways.
  target->AddData(46000, 1, 1, 1);
  // One point more in the target and none in the source gives 501 and 0; shared storage would show
  // one count in both.
  source->ClearData();
  EXPECT_EQ(target->DataCount(), 501);
  EXPECT_EQ(source->DataCount(), 0);
}

class TryRuleTest : public ::testing::Test {
 protected:
  TVirtualClock clock{45100};
  TMeasurement m;
};

// With no point anywhere the expression is still evaluated, at index 0, and the warning comes as a
// separate text before the result.
TEST_F(TryRuleTest, StartWithoutDataShowsTheSpecialCaseFirst) {
  AddNode(m, "N1", "M2", 0, false);
  const QStringList shown = TryStartRule(m, "1+1", clock);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0],
            "Special case: No data in the nodes, so all node references in the formula will return 0 as their value.");
  EXPECT_EQ(shown[1], "Start expression (using index 0) results as: 2");
}

TEST_F(TryRuleTest, StartEvaluatesAtTheNewestIndexInTheLocale) {
  TScopedFormatSettings comma(',');
  AddNode(m, "N1", "M2", 3);
  AddNode(m, "N2", "IS", 6);
  const QStringList shown = TryStartRule(m, "$N1.V1/2", clock);
  // MaxIndexAll is the sweep node's 5; N1 has no point there.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Start expression (using index 5) ")) << shown[0].toStdString();

  // Node(1) is N2, counting from 0. With its points gone the newest index is N1's 2, where V1 is
  // 3.5; half of that is 1.75, written with the comma of the locale.
  m.Node(1)->ClearData();
  EXPECT_EQ(TryStartRule(m, "$N1.V1/2", clock), QStringList{"Start expression (using index 2) results as: 1,75"});
}

// Failures come back as text instead of an exception. The start text names the index used; the
// stop text adds a hint about missing data instead. An empty rule is a failure, but a false
// comparison is a result: V1 is at most 3.5, so "$N1.V1>100" shows as 0.
TEST_F(TryRuleTest, FailuresShowTheFeedbackAndNeverRaise) {
  AddNode(m, "N1", "M2", 3);
  const QStringList start = TryStartRule(m, "1+", clock);
  ASSERT_EQ(start.size(), 1);
  const QString lead = "Start expression (using index 2) failed to evaluate with following feedback\r\n\r\n";
  EXPECT_TRUE(start[0].startsWith(lead)) << start[0].toStdString();
  EXPECT_GT(start[0].size(), lead.size()) << "the evaluator's feedback follows";

  const QStringList stop = TryStopRule(m, QString(), clock);
  ASSERT_EQ(stop.size(), 1);
  EXPECT_TRUE(stop[0].startsWith("Stop expression failed to evaluate with following feedback\r\n\r\n"));
  EXPECT_TRUE(stop[0].endsWith("\r\n\r\nThis may also occur due to no data available for replacing the variable(s)."));

  EXPECT_EQ(TryStopRule(m, "$N1.V1>100", clock), QStringList{"Stop expression results as: 0"});
}

struct TTokenCase {
  const char* expression;
  bool names;
};

class ExpressionNamesNodeTest : public ::testing::TestWithParam<TTokenCase> {};

// A match needs the $ sign, the name in either case, then the end or a character that cannot
// continue a name, so $N12 and $N1_2 are other variables. A near miss must not end the search: in
// "$N12.V1+$N1.V2" the second variable is the hit.
TEST_P(ExpressionNamesNodeTest, MatchesTheWholeVariable) {
  EXPECT_EQ(ExpressionNamesNode(GetParam().expression, "N1"), GetParam().names) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(Tokens, ExpressionNamesNodeTest,
                         ::testing::Values(TTokenCase{"$N1.M2", true}, TTokenCase{"$N12.M2", false},
                                           TTokenCase{"($N1+1)", true}, TTokenCase{"$N1", true},
                                           TTokenCase{"$n1.V1", true}, TTokenCase{"$N12.V1+$N1.V2", true},
                                           TTokenCase{"$N1_2.V1", false}, TTokenCase{"N1.V1", false},
                                           TTokenCase{"", false}, TTokenCase{"$S1.Y*$N10.V1", false}));

TEST(SeriesShowsNodeTest, EitherExpressionCounts) {
  EXPECT_TRUE(SeriesShowsNode("$N3.V3", "$I", "N3"));
  EXPECT_TRUE(SeriesShowsNode("$I", "LOG($N3.V1)", "N3"));
  EXPECT_FALSE(SeriesShowsNode("$N30.V3", "$N31.V1", "N3"));
}

// The finished flag and the 40 points of N1 go; N2 belongs to the same measurement and keeps its 3
// points.
TEST(ResetSweepNodeTest, ReadyToBeMeasuredAgain) {
  TMeasurement m;
  TMeasurementNode* node = AddNode(m, "N1", "IS", 40);
  TMeasurementNode* other = AddNode(m, "N2", "M2", 3);
  node->SweepFinished = true;
  ResetSweepNode(*node, &m);
  EXPECT_FALSE(node->SweepFinished);
  EXPECT_EQ(node->DataCount(), 0);
  EXPECT_EQ(other->DataCount(), 3);
}

class ApplyDefaultSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = temp.file("DefaultSets.ini");
    // The file mixes a decimal point and a decimal comma, and both must be read. \xA7 stands for a
    // line break inside a value. The colon after it also ends the hex escape; a hex digit there
    // would be taken into it.
    temp.write("DefaultSets.ini",
               "[Cell A]\r\nCorrect for Geometry=1\r\nSample Area=0.5\r\nSample Thickness=0,25\r\n"
               "Switching Before=:CLOS (@1)\xA7:WAIT\r\n"
               "[Partial]\r\nSample Density=3\r\n");
    node.SampleArea = 7;
    node.SampeThickness = 8;
    node.SampleDensity = 9;
    node.SwitchGPIBBeforePoint = "before";
    node.SwitchGPIBAfterPoint = "after\r\nline";
    node.Defaults = "Old";
  }
  test::TempFolder temp;
  QString file;
  TMeasurementNode node;
};

TEST_F(ApplyDefaultSetTest, TheSetsValuesWithTheNodesAsFallback) {
  ApplyDefaultSetToNode(node, "Cell A", file);
  EXPECT_EQ(node.Defaults, "Cell A");
  EXPECT_TRUE(node.SampleCorrect);
  EXPECT_EQ(node.SampleArea, 0.5);
  EXPECT_EQ(node.SampeThickness, 0.25);
  EXPECT_EQ(node.SampleDensity, 9) << "no key: the node's value";
  EXPECT_EQ(node.SwitchGPIBBeforePoint, ":CLOS (@1)\r\n:WAIT");
  EXPECT_EQ(node.SwitchGPIBAfterPoint, "after\r\nline");

  // The fallback is what the node holds now, not what it started with: the area stays at the 0.5
  // from Cell A and does not return to 7.
  ApplyDefaultSetToNode(node, "Partial", file);
  EXPECT_EQ(node.SampleDensity, 3);
  EXPECT_EQ(node.SampleArea, 0.5);
}

TEST_F(ApplyDefaultSetTest, NoSetClearsDefaultsOnly) {
  ApplyDefaultSetToNode(node, QString(), file);
  EXPECT_TRUE(node.Defaults.isEmpty());
  EXPECT_EQ(node.SampleArea, 7);
  EXPECT_EQ(node.SwitchGPIBBeforePoint, "before");
}

TEST_F(ApplyDefaultSetTest, AnUnreadableFileKeepsTheNodesValues) {
  // A folder under this name exists but cannot be read as a file. The set's name is still stored,
  // while the area and the correction flag stay as they were.
  QDir().mkpath(temp.file("folder.ini"));
  ApplyDefaultSetToNode(node, "Cell A", temp.file("folder.ini"));
  EXPECT_EQ(node.Defaults, "Cell A");
  EXPECT_EQ(node.SampleArea, 7);
  EXPECT_FALSE(node.SampleCorrect);
}

}  // namespace
}  // namespace tyrne
