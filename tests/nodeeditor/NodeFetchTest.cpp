// Filling the node pages from a node: device lists, what ShowNode shows, action targets, instrument
// limits, and the texts of pages 1, 6 and 9.
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "instruments/zi/ZHInst.h"
#include "tests/nodeeditor/NodeEditorFixture.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

using test::LinesOf;
using test::NodeEditorTest;
using enum test::TLine;
using test::DeviceLines;
using test::TLine;

// Clicking a type button and fetching a node of that type list the same devices except for two
// types. AU lists six instruments on a click but none on a fetch, and GF does the reverse.
TEST_F(NodeEditorTest, DeviceListByTypeButtonAndByFetch) {
  struct TCase {
    const char* type;
    QStringList clicked;
    QStringList fetched;
  };
  const TCase cases[] = {
      {"IC", LinesOf({Solartron, Mfia}), LinesOf({Solartron, Mfia})},
      {"IS", LinesOf({Solartron, Mfia}), LinesOf({Solartron, Mfia})},
      {"M2", LinesOf({K2000, Switch7001}), LinesOf({K2000, Switch7001})},
      {"MC", LinesOf({K2000, Switch7001}), LinesOf({K2000, Switch7001})},
      {"ET", LinesOf({Eurotherm}), LinesOf({Eurotherm})},
      {"FL", LinesOf({MassFlow}), LinesOf({MassFlow})},
      {"P1", LinesOf({K2401}), LinesOf({K2401})},
      {"OX", LinesOf({Oxivan}), LinesOf({Oxivan})},
      {"AU", LinesOf({Solartron, K2000, Switch7001, K2401, Mfia, Eurotherm}), {}},
      {"GF", {}, LinesOf({Solartron, K2000, Switch7001, K2401})},
      {"TI", {}, {}},
      {"", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.type);
    // A fresh page keeps the previous type's list from passing as the result of this click.
    page = TNodePageState();
    RadioButtonChange(c.type, page, context);
    EXPECT_EQ(page.ListBoxNodeDeviceItems, c.clicked);
    EXPECT_EQ(page.LabelNodeType, c.type);
    EXPECT_EQ(page.ListBoxNodeDeviceIndex, -1);

    TMeasurementNode* node = AddNode(c.type);
    // The page is not reset here, so the fetch has to replace the clicked list. For AU it must
    // empty a list of six lines.
    FetchNodeData(*node, page, context);
    EXPECT_EQ(page.ListBoxNodeDeviceItems, c.fetched);
  }
}

// The cases share one page, so each click has to set both flags itself. ET after AU, for example,
// must turn the default graph button on again.
TEST_F(NodeEditorTest, TypeButtonSetsGroupsAndHint) {
  struct TCase {
    const char* type;
    bool defaultGraph, applyDefaults;
  };
  for (const TCase& c : {TCase{"AU", false, false}, TCase{"ET", true, false}, TCase{"FL", true, false},
                         TCase{"M2", true, true}, TCase{"IS", true, true}, TCase{"TI", true, true}}) {
    RadioButtonChange(c.type, page, context);
    EXPECT_EQ(page.CheckedNodeType, c.type);
    EXPECT_EQ(page.ButtonCreateDefaultGraphVisible, c.defaultGraph) << c.type;
    EXPECT_EQ(page.GroupBoxApplyDefaultsVisible, c.applyDefaults) << c.type;
  }
  RadioButtonICMouseMove("IS", page);
  EXPECT_EQ(page.MemoNodeQuickInfo, "Uninterruptable full impedance sweep");
  // A type without a hint must clear the text of the one shown before.
  RadioButtonICMouseMove("ZZ", page);
  EXPECT_EQ(page.MemoNodeQuickInfo, "");
}

TEST_F(NodeEditorTest, FetchSelectsTheNodesLinesIgnoringLetterCase) {
  TMeasurementNode* node = AddNode("M4");
  // The stored lines differ from the tree's only in letter case, one all upper and one all lower,
  // and must still be found.
  node->Instrument = DeviceLines()[K2000].toUpper();
  node->Switch = DeviceLines()[Switch7001].toLower();
  node->Connection = "Manual";
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.ListBoxNodeDeviceIndex, 0);
  EXPECT_EQ(page.ListBoxSwitchingDeviceItems, LinesOf({Switch7001}));
  EXPECT_EQ(page.ListBoxSwitchingDeviceIndex, 0);
  EXPECT_TRUE(page.RadioButtonConnectM);
  EXPECT_FALSE(page.RadioButtonConnectD || page.RadioButtonConnectS);

  node->Instrument = "Multimeter K9999 COM3 ADDR:1 EOS:0 GPIB";
  // A connection text other than the known ones leaves the three buttons off, so the Manual button
  // set by the first fetch must go off too.
  node->Connection = "Relay";
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.ListBoxNodeDeviceIndex, -1) << "a line no longer in the tree is not selected";
  EXPECT_FALSE(page.RadioButtonConnectD || page.RadioButtonConnectM || page.RadioButtonConnectS);
}

// A node without a type or action target viewed after one that has them shows none of the other's.
TEST_F(NodeEditorTest, FetchClearsWhatThePreviousNodeSet) {
  for (const char* previousType : {"AU", "FL", "OX", "P1", "TI", "IC", "ET"}) {
    SCOPED_TRACE(previousType);
    TMeasurementNode* previous = AddNode(previousType);
    // The action target is set from AUType whatever the node's type is. "Flow" selects item 2 in
    // each round, which gives the blank node something to clear.
    previous->AUType = "Flow";
    previous->Connection = "Direct";
    // Of these types only IC lists the Solartron when fetched, so that round leaves instrument
    // limits on the page for the blank node to clear.
    previous->Instrument = DeviceLines()[Solartron];
    Select(*previous);
    ASSERT_EQ(page.CheckedNodeType, previousType);
    ASSERT_EQ(page.RadioGroupActionTarget, 2);

    TMeasurementNode* blank = AddNode("", false);
    // "Relay" matches none of the action targets, so the group shows no selection.
    blank->AUType = "Relay";
    Select(*blank);
    EXPECT_EQ(page.CheckedNodeType, "");
    EXPECT_EQ(page.LabelNodeType, "");
    EXPECT_EQ(page.RadioGroupActionTarget, -1);
    EXPECT_TRUE(page.ListBoxActionTargetInstrumentItems.isEmpty());
    EXPECT_FALSE(page.RadioButtonConnectD);
    EXPECT_EQ(page.KvDoubleEditACVoltageRange, TEditRange()) << "no limits of the other node's instrument";

    // Applying a page with no type and no target chosen must not invent either. The unknown
    // "Relay" stays in the node instead of being overwritten by an empty or first target.
    ASSERT_TRUE(Apply(*blank).Applied);
    EXPECT_EQ(blank->NodeType, "");
    EXPECT_EQ(blank->AUType, "Relay");
    EXPECT_EQ(blank->Connection, "");
  }
}

// The external switching tab is expected for the connection "Switch" with types as different as
// IS, AU, GF and none, while the impedance, action and furnace tabs follow the type alone. The row
// with a lower-case "switch" expects the tab hidden.
TEST_F(NodeEditorTest, ShowNodeByTypeAndConnection) {
  struct TCase {
    const char* type;
    const char* connection;
    bool external, impedance, action, furnace, readback;
  };
  const TCase cases[] = {
      {"IC", "Direct", false, true, false, false, false}, {"IS", "Switch", true, true, false, false, false},
      {"AU", "Manual", false, false, true, false, false}, {"AU", "Switch", true, false, true, false, false},
      {"ET", "", false, false, false, true, false},       {"GF", "Switch", true, false, false, false, true},
      {"M2", "Direct", false, false, false, false, false}, {"TI", "switch", false, false, false, false, false},
      {"", "Switch", true, false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.connection);
    TMeasurementNode* node = AddNode(c.type);
    node->Connection = c.connection;
    // The check box shows the opposite of the node's flag: GPIBFreeRead false gives a checked box.
    // Only the GF row sets it to false.
    node->GPIBFreeRead = !c.readback;
    Select(*node);
    EXPECT_EQ(page.TabSheetExternalSwitchingVisible, c.external);
    EXPECT_EQ(page.TabSheetlICandISVisible, c.impedance);
    EXPECT_EQ(page.TabSheetActionNodeVisible, c.action);
    EXPECT_EQ(page.TabSheetFurnaceControlVisible, c.furnace);
    EXPECT_EQ(page.CheckBoxFreeStyleRead, c.readback);
    // These parts are shown in every case, whatever the type or connection.
    for (bool shown : {page.TabSheetM3Visible, page.TabSheetNodeActivityRulesVisible, page.TabSheetNodeTypeVisible,
                       page.TabSheetCommandsVisible, page.TabSheetSwitchingVisible, page.TabSheetGeometryVisible,
                       page.NodeEditsVisible, page.PanelMeasurementsDetailsVisible})
      EXPECT_TRUE(shown);
    EXPECT_FALSE(page.TabSheetM1Visible || page.TabSheetMeasurementDataVisible);
  }
}

TEST_F(NodeEditorTest, ActionTargetListsAndGroups) {
  struct TCase {
    int item;
    QStringList lines;
    int group;  // 0 furnace, 1 GPIB, 2 flow, 3 COM
  };
  // The GPIB list does not follow the tree's order: K2401 comes before K2000, and Switch7001
  // appears twice. The lists are compared exactly, so sorting them or dropping repeats would fail
  // here and shift the index that the action node test expects.
  const TCase cases[] = {
      {0, LinesOf({Eurotherm}), 0},
      {1, LinesOf({Solartron, Mfia, K2401, K2000, Switch7001, Switch7001}), 1},
      {2, LinesOf({MassFlow}), 2},
      {3, LinesOf({MassFlow}), 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item);
    page.RadioGroupActionTarget = c.item;
    RadioGroupActionTargetClick(page, context);
    EXPECT_EQ(page.ListBoxActionTargetInstrumentItems, c.lines);
    // The order must match the group numbers in the cases, because the loop compares by position.
    const bool groups[] = {page.GroupBoxFurnaceExpressionsVisible, page.GroupBoxGPIBExpressionsVisible,
                           page.GroupBoxFlowExpressionVisible, page.GroupBoxBroadcastToCOMVisible};
    for (int g = 0; g < 4; ++g) EXPECT_EQ(groups[g], g == c.group) << g;
  }
  // With no target the list is emptied but the visible group is left alone, so the COM group from
  // the last case is still shown.
  page.RadioGroupActionTarget = -1;
  RadioGroupActionTargetClick(page, context);
  EXPECT_TRUE(page.ListBoxActionTargetInstrumentItems.isEmpty());
  EXPECT_TRUE(page.GroupBoxBroadcastToCOMVisible) << "the groups stay as they were";
}

TEST_F(NodeEditorTest, FetchOfAnActionNodeSelectsItsTarget) {
  TMeasurementNode* node = AddNode("AU");
  node->AUType = "GPIB";
  node->Instrument = DeviceLines()[K2401];
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.RadioGroupActionTarget, 1);
  // K2401 is the third line of the GPIB target list, after the Solartron and the MFIA.
  EXPECT_EQ(page.ListBoxActionTargetInstrumentIndex, 2);
  EXPECT_TRUE(page.ListBoxNodeDeviceItems.isEmpty());

  node->NodeType = "M2";  // only action nodes select their instrument in the target list
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.ListBoxActionTargetInstrumentIndex, -1);
}

class NodeLimitsTest : public NodeEditorTest {
 protected:
  // The page-6 ranges after an IS node on the line is fetched: AC voltage and the three frequencies.
  std::array<TEditRange, 4> RangesFor(TLine line) {
    TMeasurementNode* node = AddNode("IS");
    node->Instrument = DeviceLines()[line];
    FetchNodeData(*node, page, context);
    return {page.KvDoubleEditACVoltageRange, page.KvDoubleEditACFrequencyRange,
            page.KvDoubleEditSweepFrequencyStartRange, page.KvDoubleEditSweepFrequencyEndRange};
  }
  // Entry 0 is the voltage range. The other three, for the single frequency and the sweep's start
  // and end, must share the same limits.
  static void ExpectRanges(const std::array<TEditRange, 4>& ranges, TEditRange voltage, double fMin, double fMax) {
    EXPECT_EQ(ranges[0], voltage);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(ranges[i], (TEditRange{fMin, fMax})) << i;
  }
};

TEST_F(NodeLimitsTest, Solartron1260) { ExpectRanges(RangesFor(Solartron), {0, 3}, 0.00001, 10000000); }

// The context has no driver here, so the upper frequency limit is the 5 MHz listed for the
// instrument.
TEST_F(NodeLimitsTest, MfiaWithoutADriverTakesTheCatalogue) {
  ExpectRanges(RangesFor(Mfia), {0, 2.1}, 0, 5000000);
}

TEST_F(NodeLimitsTest, MfiaWithADriverTakesItsFrequencyLimit) {
  // Declared before the driver and therefore destroyed after it, so the simulator is still there
  // while the driver is torn down.
  test::TZiSim sim;
  TZHInst driver(nullptr);
  // The context keeps a pointer to a local object, so no fetch may run once this test's body has
  // ended.
  context.ZHInstrument = &driver;
  // The driver has not been connected yet, and its limit of 500 kHz already replaces the 5 MHz
  // used without a driver.
  ExpectRanges(RangesFor(Mfia), {0, 2.1}, 0, 500000);
  ExpectRanges(RangesFor(Solartron), {0, 3}, 0.00001, 10000000);  // other instruments keep their own

  // This serial differs from the one in the MFIA's device line, and the driver's limit is still
  // used for that line.
  driver.Serial = "mf-dev1234";
  driver.Port = "8004";
  ASSERT_TRUE(driver.APIWorks());
  ASSERT_TRUE(driver.Connect());
  // The options have to be in place before InitMFIA runs, because the rise from 500 kHz to 5 MHz
  // is expected right after it. The node path uses the serial without its "mf-" prefix.
  sim.SetNode("/dev1234/features/options", "MD F5M");
  driver.InitMFIA();
  ExpectRanges(RangesFor(Mfia), {0, 2.1}, 0, 5000000);
}

TEST_F(NodeLimitsTest, OtherRolesKeepTheLimitsAndValuesFollowTheRange) {
  TMeasurementNode* node = AddNode("IC");
  node->Instrument = DeviceLines()[Mfia];
  // Both values lie above the MFIA's limits, and the page must show them cut to the upper ends,
  // 5000000 and 2.1.
  node->Frequency = 7000000;
  node->ACVoltage = 5;
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.KvDoubleEditACFrequency, 5000000);
  EXPECT_EQ(page.KvDoubleEditACVoltage, 2.1);

  // Puts a multimeter in the list and selects it by hand, as if the user had picked it. Leaving
  // the list must then keep the ranges of the MFIA fetched before, since a multimeter brings no
  // limits for this page.
  page.ListBoxNodeDeviceItems = LinesOf({K2000});
  page.ListBoxNodeDeviceIndex = 0;
  ListBoxNodeDeviceExit(page, context);
  EXPECT_EQ(page.KvDoubleEditACFrequencyRange, (TEditRange{0, 5000000}));
  page.ListBoxNodeDeviceIndex = -1;
  page.ListBoxNodeDeviceItems = QStringList{"Imp.Spectrometer"};  // too short to parse
  ListBoxNodeDeviceExit(page, context);
  EXPECT_EQ(page.KvDoubleEditACFrequencyRange, (TEditRange{0, 5000000}));
}

TEST_F(NodeEditorTest, PageSixShowsFrequencyZeroAsTenThousandAndTheRatioPlusOne) {
  TMeasurementNode* node = AddNode("IC");
  node->Frequency = 0;
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.KvDoubleEditACFrequency, 10000);
  // The test leaves the node's ratio at its default, so the expected 1.001 changes if that default
  // does.
  EXPECT_DOUBLE_EQ(page.KvDoubleEditMFIAratio, 1.001);
}

// The step is the constant factor between neighbouring points, (end / start) to the power 1 /
// (points - 1). From 1000000 to 1 in 7 points that is 1e-6 to the power 1/6, or 0.1, and from 1 to
// 1000 in 4 points it is 10.
TEST_F(NodeEditorTest, SweepStepOfAGeometricSweep) {
  EXPECT_NEAR(SweepStep(1000000, 1, 7, 0), 0.1, 1e-15);
  EXPECT_NEAR(SweepStep(1, 1000, 4, 0), 10, 1e-12);
  // A zero start, a zero end or a single point gives no usable factor, so the fourth argument
  // comes back unchanged.
  for (auto [start, end, points] : {std::tuple{0.0, 1.0, 7}, std::tuple{1.0, 0.0, 7}, std::tuple{1.0, 10.0, 1}})
    EXPECT_EQ(SweepStep(start, end, points, 3.5), 3.5);

  TMeasurementNode* node = AddNode("IS");
  node->SweepStartHz = 1000000;
  node->SweepEndHz = 1;
  node->SweepPoints = 7;
  // A stored step that does not fit the other three values, to show that the page does not take it
  // over.
  node->SweepStep = 42;
  FetchNodeData(*node, page, context);
  EXPECT_NEAR(page.KvDoubleEditSweepStep, 0.1, 1e-15) << "recomputed at fetch";
  page.KvDoubleEditSweepFrequencyStart = 10000;
  KvDoubleEditSweepFrequencyStartValueChanged(page);
  // The ratio is now 1 / 10000 over six steps, a factor of about 0.215.
  EXPECT_NEAR(page.KvDoubleEditSweepStep, std::pow(1e-4, 1.0 / 6), 1e-15) << "a start change";
}

TEST_F(NodeEditorTest, DefaultSetsListedLastFirstWithTheNodesSet) {
  TMeasurementNode* node = AddNode("M2");
  node->Defaults = "EST - B";
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.ComboBoxDefaultsItems, (QStringList{"EST - C", "EST - B", "EST - A"}));
  EXPECT_EQ(page.ComboBoxDefaultsIndex, 1);

  // Unlike the instrument lines, set names are matched with their letter case, so this one selects
  // nothing.
  node->Defaults = "est - b";
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.ComboBoxDefaultsIndex, -1);

  // An exception from the callback must not leave the fetch. The list ends up empty rather than
  // keeping the names of the previous fetch.
  context.DefaultSetNames = []() -> QStringList { throw std::runtime_error("unreadable"); };
  FetchNodeData(*node, page, context);
  EXPECT_TRUE(page.ComboBoxDefaultsItems.isEmpty());
}

TEST_F(NodeEditorTest, FurnacePageTexts) {
  TMeasurementNode* node = AddNode("ET");
  // Segment lines are stored from 0 and shown from 1, so -1, for none executed yet, appears as 0.
  node->SegmentLine = -1;
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.EditETFAM, "Never executed, will start from 0 when is executed");
  EXPECT_EQ(page.EditSegmentExecutedLineIndex, "0");

  // The field shows the minutes since this time: 90 / 1440 of a day is 90 minutes. Day numbers
  // near 46000 resolve only to about 1e-8 minutes, hence the tolerance.
  node->FAM = clock.Now() - 90.0 / 1440;
  node->SegmentLine = 2;
  FetchNodeData(*node, page, context);
  EXPECT_NEAR(page.EditETFAM.toDouble(), 90, 1e-6);
  EXPECT_EQ(page.EditSegmentExecutedLineIndex, "3");

  // Adding 1 for the display would overflow an int here, so the sum has to be formed in a wider
  // type.
  node->SegmentLine = std::numeric_limits<int>::max();  // a file may hold any int
  FetchNodeData(*node, page, context);
  EXPECT_EQ(page.EditSegmentExecutedLineIndex, "2147483648");
}

TEST_F(NodeEditorTest, NodeVariablesText) {
  TMeasurementNode* node = AddNode("M2", true, 3);  // points one minute apart
  node->LAM = clock.Now() - 0.25;  // six hours, exact in days
  EXPECT_EQ(NodeVariablesText(*node, clock).toStdString(),
            "Various node expressions evaluated\r\n"
            ".LAM: 360\r\n"
            ".FAM: -1\r\n"
            " .TS: 120.0\r\n"
            " .TM: 2.0\r\n"
            " .TH: 0.0\r\n"
            " .TD: 0.0\r\n"
            "  $I: 3\r\n");
}

// The first number is the count of significant digits and the second the least count of exponent
// digits. With 6 and 2 the sample prints as 1.23457E-01, and with 3 and 0 the exponent is not
// padded, giving 1.23E-1.
TEST_F(NodeEditorTest, FormatExample) {
  struct TCase {
    int a, b;
    const char* text;
  };
  for (const TCase& c : {TCase{6, 2, "Example: 1.23457E-01"}, TCase{3, 0, "Example: 1.23E-1"},
                         TCase{15, 4, "Example: 1.23456789012346E-0001"}}) {
    page.KvIntegerEditGPIB1FormatA = c.a;
    page.KvIntegerEditGPIB1FormatB = c.b;
    KvIntegerEditGPIB1FormatAClick(page);
    EXPECT_EQ(page.Label147, c.text);
  }
}

}  // namespace
}  // namespace tyrne
