// The node page state copied onto the widgets and back: every field survives the round trip, showing runs
// no change handler, and the pages' form defaults are the state's defaults.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>

#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodePageState.h"
#include "app/NodePages.h"
#include "app/NodePagesBinding.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// Every field away from its default and inside the range of its control.
TNodePageState BusyState() {
  // The round trip can only notice a forgotten field if its value here differs from the default,
  // and a value outside its control's range could come back clamped. A field added to the state
  // therefore needs a line here too.
  TNodePageState s;
  s.EditNodeCaption = "A20 Sample resistance";
  s.EditNodeName = "$N2";
  s.NodeEditsVisible = true;
  s.PanelMeasurementsDetailsVisible = true;
  s.TabSheetM3Visible = s.TabSheetNodeActivityRulesVisible = s.TabSheetNodeTypeVisible = true;
  s.TabSheetCommandsVisible = s.TabSheetSwitchingVisible = s.TabSheetExternalSwitchingVisible = true;
  s.TabSheetlICandISVisible = s.TabSheetGeometryVisible = s.TabSheetActionNodeVisible = true;
  s.TabSheetFurnaceControlVisible = s.TabSheetMeasurementDataVisible = true;
  s.TabSheetM1Visible = false;
  s.CheckBoxNodeIsActive = true;
  s.EditNodeStart = "$N1.FAM>60";
  s.EditNodeStop = "$I>1000";
  s.DzHTMLTextNodeVariables = "Various node expressions evaluated\r\n.LAM: 3\r\n";
  s.CheckedNodeType = "IS";
  s.LabelNodeType = "IS";
  s.MemoNodeQuickInfo = "Uninterruptable full impedance sweep";
  s.ListBoxNodeDeviceItems = {"Imp.Spectrometer Solartron1260 GPIB COM3 4", "Imp.Spectrometer mf-dev ziAPI"};
  // The second row is chosen, so a list that simply falls back to its first row fails the
  // comparison.
  s.ListBoxNodeDeviceIndex = 1;
  s.GroupBoxInstrumentToUseVisible = false;
  s.ButtonCreateDefaultGraphVisible = false;
  s.CheckBoxFreeStyleRead = true;
  s.EditGFRegExp = "[+-]\\d";
  s.EditGPIBExpr1 = "$N1.V1*2";
  s.KvDoubleEditGPIBBound1 = 2.5;
  s.KvIntegerEditGPIB1FormatA = 15;
  s.KvIntegerEditGPIB1FormatB = 4;
  // This does not match the 15 and 4 digits set above. A format handler running during the show
  // would rewrite the label and break the round trip.
  s.Label147 = "Example: 1.2E-01";
  // The three memos differ in their ends: two close with a line break and one does not, and both
  // forms have to come back exactly.
  s.ACGPIB1 = ":READ?\r\n:OUTP ON\r\n";
  s.MemoGPIBDuring = "during\r\n";
  s.ACGPIB2 = ":OUTP OFF";
  s.RadioButtonConnectM = true;
  s.ListBoxSwitchingDeviceItems = {"U-role Keithley7001 GPIB COM4 7"};
  s.ListBoxSwitchingDeviceIndex = 0;
  s.MemoSwitchGPIB1 = "ARESET 1\r\nMC 1,1,1";
  s.MemoSwitchGPIB2 = "ARESET 2\r\n";
  s.ComboBoxDefaultsItems = {"C", "B", "A"};
  s.ComboBoxDefaultsIndex = 2;
  s.GroupBoxApplyDefaultsVisible = false;
  s.KvDoubleEditACVoltage = 0.1;
  // The range is part of the state and has to contain the value beside it, here 0.1 within 0.005
  // to 3.
  s.KvDoubleEditACVoltageRange = {0.005, 3};
  s.KvDoubleEditSignalBias = -1.5;
  s.KvDoubleEditBiasWait = 30;
  s.KvDoubleEditSweepFrequencyStart = 500000;
  s.KvDoubleEditSweepFrequencyStartRange = {1e-5, 3.2e7};
  s.KvDoubleEditSweepFrequencyEnd = 0.1;
  s.KvDoubleEditSweepFrequencyEndRange = {1e-5, 3.2e7};
  s.KvIntegerEditSweepPoints = 7;
  // Deliberately not the step that belongs to this sweep: 0.1 / 500000 to the power 1/6 is about
  // 0.08. If showing the state triggered the calculation, 0.25 would not survive.
  s.KvDoubleEditSweepStep = 0.25;
  s.KvDoubleEditACFrequency = 1234.5;
  s.KvDoubleEditACFrequencyRange = {1e-5, 3.2e7};
  s.KvDoubleEditMFIAratio = 1.001;
  s.CheckBoxICCorrectforGeometry = true;
  s.KvDoubleEditICSampleArea = 0.785;
  s.KvDoubleEditICSampleThickness = 0.12;
  s.KvDoubleEditACSampleDensity = 0.9;
  s.KvDoubleEditTestInput = 100;
  s.KvDoubleEditTestOutput = 5451.38;
  s.RadioGroupActionTarget = 3;
  s.ListBoxActionTargetInstrumentItems = {"MassFlowController Voegtlin COM5 1"};
  s.ListBoxActionTargetInstrumentIndex = 0;
  // All four groups are shown together, although choosing a target shows just one. The binding
  // must copy the flags as they are and not derive them from the target.
  s.GroupBoxFurnaceExpressionsVisible = true;
  s.GroupBoxGPIBExpressionsVisible = true;
  s.GroupBoxFlowExpressionVisible = true;
  s.GroupBoxBroadcastToCOMVisible = true;
  s.EditAG1 = "1";
  s.EditAG2 = "2";
  s.EditAG3 = "3";
  s.KvDoubleEditAG1Max = 10;
  s.KvDoubleEditAG2Max = 20;
  s.KvDoubleEditAG3Max = 30;
  s.EditFormatRuleAG1 = "0.0";
  s.EditFormatRuleAG2 = "0.00";
  s.EditFormatRuleAG3 = "0.000";
  s.MemoAUGPIBCode = "VOLT $AG1\r\n";
  s.EditAF1Expression = "$N1.FAM*2";
  s.EditAF2Expression = "5";
  s.KvDoubleEditAF1Max = 900;
  s.KvDoubleEditAF2Max = 10;
  s.EditAM1 = "50";
  s.KvDoubleEditAM1Max = 100;
  s.EditAUComName = "COM7";
  s.EditAUBroadcastExpression = "$N1.V1";
  s.EditAUBroascastFormat = "0.00";
  s.MemoAUStaticBinary = "01 02\r\n";
  s.MemoTemperatureSegmentProgram = "0 200 5\r\n60 800 10";
  s.KvIntegerEditETTime = 120;
  s.KvIntegerEditETSetPoint = 650;
  s.KvIntegerEditETRampRate = 3;
  s.EditETFAM = "42";
  s.EditSegmentExecutedLineIndex = "2";
  return s;
}

class NodePagesBindingTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    pages_ = window_->NodePages;
  }
  // Belongs to the window; SetUp fetches it anew for each test.
  TNodePages* pages_ = nullptr;
};

TEST_F(NodePagesBindingTest, EveryFieldSurvivesTheRoundTrip) {
  const TNodePageState busy = BusyState();
  // Without a difference from the defaults, the comparison below could pass even if nothing were
  // copied.
  ASSERT_FALSE(busy == TNodePageState());
  ShowNodePageState(busy, *pages_, *tab_);
  EXPECT_TRUE(ReadNodePageState(*pages_, *tab_) == busy);
  // Read from the widgets themselves, because a show and a read with the same mistake could cancel
  // out in the state.
  EXPECT_EQ(pages_->KvDoubleEditACVoltage->MinValue(), 0.005);
  EXPECT_EQ(pages_->ListBoxNodeDevice->currentItem()->text(), "Imp.Spectrometer mf-dev ziAPI");

  // Other choices of the groups and lists, and back to none.
  TNodePageState other = busy;
  // The two buttons change in one step, so the show has to move the choice from one to the other
  // and not merely add one.
  other.RadioButtonConnectM = false;
  other.RadioButtonConnectS = true;
  other.CheckedNodeType.clear();
  other.RadioGroupActionTarget = -1;
  // An index of -1 means no choice. The items stay in the list, so only the selection has to be
  // cleared.
  other.ListBoxNodeDeviceIndex = -1;
  other.ComboBoxDefaultsIndex = -1;
  other.TabSheetM1Visible = true;
  other.TabSheetM3Visible = false;
  ShowNodePageState(other, *pages_, *tab_);
  EXPECT_TRUE(ReadNodePageState(*pages_, *tab_) == other);
  // Shown over a filled state, so old items, texts and ranges would be left behind if the show
  // skipped empty fields.
  ShowNodePageState(TNodePageState(), *pages_, *tab_);
  EXPECT_TRUE(ReadNodePageState(*pages_, *tab_) == TNodePageState());
}

// A state brought onto the pages is not a change of the user's.
TEST_F(NodePagesBindingTest, ShowingRunsNoChangeHandler) {
  int typeClicks = 0;
  // Takes the place of the window's own handler, so a type button that reports a click is counted
  // here.
  pages_->OnTypeClicked = [&](const QString&) { ++typeClicks; };
  QSignalSpy sweepEnd(pages_->KvDoubleEditSweepFrequencyEnd, &TKvDoubleEdit::ValueChanged);
  QSignalSpy points(pages_->KvIntegerEditSweepPoints, &TKvIntegerEdit::ValueChanged);
  QSignalSpy devices(pages_->ListBoxNodeDevice, &QListWidget::currentRowChanged);
  QSignalSpy defaults(pages_->ComboBoxDefaults, &QComboBox::currentIndexChanged);
  QSignalSpy pageChanges(tab_->PageControlMeasurementDetails, &QTabWidget::currentChanged);
  ShowNodePageState(BusyState(), *pages_, *tab_);
  // The second show reverts the first, so signals that fire only on a real change get a chance in
  // both directions.
  ShowNodePageState(TNodePageState(), *pages_, *tab_);
  EXPECT_EQ(typeClicks, 0);
  EXPECT_EQ(sweepEnd.count() + points.count() + devices.count() + defaults.count() + pageChanges.count(), 0);
}

// A fresh window shows the state's defaults on every page field.
TEST_F(NodePagesBindingTest, FormDefaultsAreTheStateDefaults) {
  TNodePageState read = ReadNodePageState(*pages_, *tab_);
  // The flags copied from the pages below drop out of the comparison; every other field has to
  // match its default.
  TNodePageState expected;
  // Which pages and groups show is the tab's business before a node is selected.
  expected.NodeEditsVisible = read.NodeEditsVisible;
  expected.PanelMeasurementsDetailsVisible = read.PanelMeasurementsDetailsVisible;
  expected.TabSheetM1Visible = read.TabSheetM1Visible;
  expected.GroupBoxFurnaceExpressionsVisible = read.GroupBoxFurnaceExpressionsVisible;
  expected.GroupBoxGPIBExpressionsVisible = read.GroupBoxGPIBExpressionsVisible;
  expected.GroupBoxFlowExpressionVisible = read.GroupBoxFlowExpressionVisible;
  expected.GroupBoxBroadcastToCOMVisible = read.GroupBoxBroadcastToCOMVisible;
  // These fields are compared singly first, because the final check of the whole state can only
  // report that something differs, not what.
  EXPECT_EQ(read.MemoAUGPIBCode, expected.MemoAUGPIBCode);
  EXPECT_EQ(read.MemoAUStaticBinary, expected.MemoAUStaticBinary);
  EXPECT_EQ(read.KvDoubleEditSweepFrequencyStart, 1000000);
  EXPECT_EQ(read.KvIntegerEditSweepPoints, 10);
  EXPECT_TRUE(read == expected);
}

}  // namespace
}  // namespace tyrne
