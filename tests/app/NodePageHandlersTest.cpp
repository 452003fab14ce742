// The change handlers of the node pages driven through the real widgets of the offscreen window: clicks,
// typed keys and focus changes, and what the pages and the selected node show afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <functional>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/MemoText.h"
#include "app/NodePages.h"
#include "base/FormatSettings.h"
#include "core/devices/DeviceTree.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/app/PassEngine.h"

namespace tyrne {
namespace {

// Drives the node pages with synthesized clicks and keys in a shown, active window, then compares
// the widgets with the selected node. SetUp fills the device tree, and SelectNode adds a one-node
// measurement, selects it and brings up the wanted page. Type and Leave then produce the edits and
// focus changes that the handlers react to. Typed values reach the node through Apply, while the
// counter reset and the script restore write to it directly. These lines serve both as tree
// entries and as the expected texts of the instrument lists.
const char* const kK2000Line = "Multimeter K2000 COM3 ADDR:16 EOS:0 GPIB IDN?:KEITHLEY";
const char* const kSolartron = "Imp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260";
const char* const kEurotherm = "Eurotherm 2416 COM4 ADDR:1";
const char* const kMassFlow = "MassFlowController Voegtlin COM5 ADDR:2";
const char* const kSwitch = "U-role Switch7001 COM3 ADDR:7 EOS:0 GPIB IDN?:KEITHLEY";

class NodePageHandlersTest : public test::MeasurementsFixture {
 protected:
  // The base SetUp comes first because it provides the window used by everything below. The last
  // test also calls this method again, after destroying the window, so it must be able to rebuild
  // the whole state from nothing.
  void SetUp() override {
    MeasurementsFixture::SetUp();
    pages_ = window_->NodePages;
    TDeviceTree& tree = window_->DevicesTab->Tree;
    // The inner call adds the port and returns it as the parent of the controller, under which the
    // three instruments then hang. Their order here is the order in which the tests expect them in
    // the lists.
    TDeviceTreeNode* controller = tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM3"), "Prologix USB-GPIB device");
    for (const char* line : {kSolartron, kK2000Line, kSwitch}) tree.AddTreeNode(controller, line);
    tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM4"), kEurotherm);
    tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM5"), kMassFlow);
    window_->resize(1200, 800);
    window_->show();
    window_->PageControlMain->setCurrentWidget(tab_);
    window_->activateWindow();
    // Focus changes need an active window: without one, hasFocus stays false and leaving a control
    // cannot be observed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // A measurement with one node of the type, selected; the node's page is the current one.
  TMeasurementNode& SelectNode(const QString& type, QWidget* page, const QString& instrument = QString()) {
    // The node stays owned by the measurement, and the caller gets a reference to it. Fields set
    // through that reference afterwards are not on the page yet; tests that need them there select
    // the root and then the child again.
    TMeasurement& m = Add("Cell", {{"A10 node", type, "Direct", instrument}});
    Select(Root(0)->child(0));
    tab_->PageControlMeasurementDetails->setCurrentWidget(page);
    return *m.Node(0);
  }

  // Types `text` into the edit as the user does: focus, select all, keys.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // With the old text selected, the first key replaces it. The keys arrive one by one, so a
    // change handler also sees the intermediate texts: 250 passes through 2 and 25.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Leaves the focused control with a click on another one.
  void Leave() {
    QTest::mouseClick(tab_->EditNodeCaption, Qt::LeftButton);
    // A failed assertion here ends only Leave, not the calling test, which runs on and reports its
    // own failures too.
    ASSERT_TRUE(tab_->EditNodeCaption->hasFocus());
  }
  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // A click on the button's round indicator, which is where a short caption leaves room.
  static void ClickRadio(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static void ClickRow(QListWidget* list, int row) {
    list->setFocus();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // Borrowed from the window and dangling once that is destroyed; SetUp has to run again before
  // the next use.
  TNodePages* pages_ = nullptr;
};

TEST_F(NodePageHandlersTest, SegmentButtonsAddAndDeleteLinesAndApplyStoresThem) {
  TMeasurementNode& node = SelectNode("ET", tab_->TabSheetFurnaceControl);
  const struct {
    const char *time, *setPoint, *rate;
  } segments[] = {{"0", "200", "5"}, {"60", "800", "10"}, {"600", "25", "3"}};
  for (const auto& s : segments) {
    Type(pages_->KvIntegerEditETTime, s.time);
    Type(pages_->KvIntegerEditETSetPoint, s.setPoint);
    Type(pages_->KvIntegerEditETRampRate, s.rate);
    // Each click appends the three edits as one line in the order time, set point, rate, so 60,
    // 800 and 10 give "60 800 10" and a line end.
    QTest::mouseClick(pages_->ButtonETTPAdd, Qt::LeftButton);
  }
  EXPECT_EQ(MemoText(pages_->MemoTemperatureSegmentProgram), "0 200 5\r\n60 800 10\r\n600 25 3\r\n");
  // Removes the last line, whatever the cursor position or the values still standing in the edits.
  QTest::mouseClick(pages_->Button5, Qt::LeftButton);
  EXPECT_EQ(MemoText(pages_->MemoTemperatureSegmentProgram), "0 200 5\r\n60 800 10\r\n");
  EXPECT_EQ(node.SegmentProgram, "") << "the memo reaches the node only through Apply";
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node.SegmentProgram, "0 200 5\r\n60 800 10\r\n");

  // Two lines are left, so the third click meets an empty memo.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(pages_->Button5, Qt::LeftButton);
  EXPECT_EQ(MemoText(pages_->MemoTemperatureSegmentProgram), "") << "deleting from an empty program does nothing";
}

TEST_F(NodePageHandlersTest, FamResetAsksAndResetsTheSelectedNode) {
  TMeasurementNode& node = SelectNode("ET", tab_->TabSheetFurnaceControl);
  node.SetFAM(45999);
  node.SegmentLine = 3;
  // The counters were changed behind the page's back. Going to the root and back makes the page
  // fetch the node again.
  Select(Root(0));
  Select(Root(0)->child(0));
  const QString counter = pages_->EditETFAM->text();

  // The answer is queued before the click, since the question is asked and answered before
  // mouseClick returns.
  host_.QueueAnswer(Answer::No);
  QTest::mouseClick(pages_->ButtonETResetFAM, Qt::LeftButton);
  ASSERT_EQ(host_.Warnings.size(), 1);
  EXPECT_EQ(host_.Warnings[0].title, "Reset the .FAM counter?");
  EXPECT_EQ(node.SegmentLine, 3) << "No changes nothing";
  EXPECT_EQ(pages_->EditETFAM->text(), counter);

  host_.QueueAnswer(Answer::Yes);
  QTest::mouseClick(pages_->ButtonETResetFAM, Qt::LeftButton);
  EXPECT_EQ(node.FAM, -1);
  // A line of -1 means none has run. The page shows the stored line plus one, so -1 appears as 0
  // here, and a stored 0 appears as 1 in the next test.
  EXPECT_EQ(node.SegmentLine, -1);
  EXPECT_EQ(pages_->EditETFAM->text(), "Never executed, will start from 0 when is executed") << "fetched again";
  EXPECT_EQ(pages_->EditSegmentExecutedLineIndex->text(), "0");
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// The reset is meant for running a program again: a program, caption or rule typed before it is kept for
// Apply, and only the counters are shown anew.
TEST_F(NodePageHandlersTest, FamResetKeepsWhatWasTyped) {
  TMeasurementNode& node = SelectNode("ET", tab_->TabSheetNodeActivityRules);
  node.SegmentProgram = "0 200 5\r\n";
  node.SetFAM(45999);
  node.SegmentLine = 0;
  Select(Root(0));
  Select(Root(0)->child(0));
  Type(pages_->EditNodeStart, "$I<10");
  Type(tab_->EditNodeCaption, "Furnace 2");
  // The edits lie on different pages, so the furnace page is brought up before its memo and button
  // get keys and clicks.
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetFurnaceControl);
  QPlainTextEdit* memo = pages_->MemoTemperatureSegmentProgram;
  memo->setFocus();
  // The program ends with a line break, so the cursor lands on an empty second line. The typed
  // text has no break after it, which is why the expected program ends without one.
  memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(memo, "60 800 10");
  ASSERT_EQ(pages_->EditSegmentExecutedLineIndex->text(), "1");

  host_.QueueAnswer(Answer::Yes);
  QTest::mouseClick(pages_->ButtonETResetFAM, Qt::LeftButton);
  EXPECT_EQ(pages_->EditETFAM->text(), "Never executed, will start from 0 when is executed");
  EXPECT_EQ(pages_->EditSegmentExecutedLineIndex->text(), "0");
  EXPECT_EQ(MemoText(memo), "0 200 5\r\n60 800 10");
  EXPECT_EQ(tab_->EditNodeCaption->text(), "Furnace 2");
  EXPECT_EQ(pages_->EditNodeStart->text(), "$I<10");

  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  EXPECT_EQ(node.SegmentProgram, "0 200 5\r\n60 800 10");
  EXPECT_EQ(node.Caption, "Furnace 2");
  EXPECT_EQ(node.StartExpression, "$I<10");
  // Apply runs after the reset and must not bring the old counters back along with the typed
  // texts.
  EXPECT_EQ(node.FAM, -1);
  EXPECT_EQ(node.SegmentLine, -1);
}

// A pass hands its copy's line counter back to the node as it ends: the reset waits for that, so the
// program starts again from its first line.
TEST_F(NodePageHandlersTest, FamResetWaitsForTheRunningPass) {
  TMeasurementNode& node = SelectNode("ET", tab_->TabSheetFurnaceControl);
  node.SetFAM(45999);
  node.SegmentLine = 3;
  TPassEngine engine;
  const std::int64_t start = clock_.TickMs();
  bool handedBack = false;
  bool timerSeenOn = false;
  // Runs at most once with effect. It is called again after the click in case the reset never
  // polled the engine: then the 4 would land on top of the reset and the check for -1 would fail.
  const auto endPass = [&] {
    if (!handedBack) node.SegmentLine = 4;  // the copy ran line 4 meanwhile
    handedBack = true;
  };
  // Polled by the waiting reset. For the first 500 ms of the test clock it reports a running pass
  // and checks that the line is still 3. Then it writes the 4 and reports the end, so only a reset
  // done after that leaves -1.
  engine.finished = [&] {
    // Gathered over all polls, so a single poll that finds the timer running is enough to fail the
    // check below. The reset has to stop the timer while it waits, or a new pass could start.
    timerSeenOn |= window_->Timer1->isActive();
    if (clock_.TickMs() - start < 500) {
      EXPECT_EQ(node.SegmentLine, 3) << "nothing reset while the pass runs";
      return false;
    }
    endPass();
    return true;
  };
  ActiveEngine = &engine;
  window_->SetTimerEnabled(true);
  host_.QueueAnswer(Answer::Yes);
  QTest::mouseClick(pages_->ButtonETResetFAM, Qt::LeftButton);
  endPass();
  // The global points to a local object, so it is cleared before that goes out of scope. The
  // checks up to here do not return early, so this line is reached.
  ActiveEngine = nullptr;
  EXPECT_EQ(node.SegmentLine, -1);
  EXPECT_EQ(node.FAM, -1);
  EXPECT_EQ(pages_->EditSegmentExecutedLineIndex->text(), "0");
  EXPECT_FALSE(timerSeenOn);
  EXPECT_TRUE(window_->Timer1->isActive()) << "the timer as found";
}

TEST_F(NodePageHandlersTest, RestoreToDefaultWritesTheNodeAndItsMemo) {
  TMeasurementNode& node = SelectNode("M2", tab_->TabSheetCommands, kK2000Line);
  // The two scripts differ, so a restore button that touched the other script as well would show
  // up in the checks.
  node.GPIBBeforePoint = "mine before\r\n";
  node.GPIBAfterPoint = "mine after\r\n";
  Select(Root(0));
  Select(Root(0)->child(0));
  const QString header =
      "// This line is a comment line. Nothing after // on any line will get sent to the instrument.\r\n";
  const QString after =
      header +
      "//:ROUT:OPEN:ALL                  // Open possibly closed channels (needed when using scanner card)\r\n";

  QTest::mouseClick(pages_->ButtonResetGPIB1, Qt::LeftButton);
  // Taken from the node before any Apply: the button writes straight into the node. The copy later
  // shows that Apply did not change the script.
  const QString before = node.GPIBBeforePoint;  // the multimeter's two-wire script
  EXPECT_TRUE(before.startsWith(header + "*CLS                              // Clear instrument\r\n"));
  EXPECT_TRUE(before.contains("\r\nFUNC 'RES'                        // Set mode to 2 wire resistance\r\n"));
  EXPECT_EQ(node.GPIBAfterPoint, "mine after\r\n");
  EXPECT_EQ(MemoText(pages_->ACGPIB1), before);
  EXPECT_EQ(MemoText(pages_->ACGPIB2), "mine after\r\n");
  QTest::mouseClick(pages_->ButtonResetGPIB2, Qt::LeftButton);
  EXPECT_EQ(node.GPIBAfterPoint, after);
  EXPECT_EQ(MemoText(pages_->ACGPIB2), after);
  // Apply writes the memos into the node. If the restore had updated only the node, the old memo
  // text would come back here.
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node.GPIBBeforePoint, before) << "a later Apply keeps the restored script";
  EXPECT_EQ(node.GPIBAfterPoint, after);
}

TEST_F(NodePageHandlersTest, K2401DefaultsFillThePageNotTheNode) {
  TMeasurementNode& node = SelectNode("GF", tab_->TabSheetCommands, kK2000Line);
  node.GPIBBeforePoint = "*IDN?\r\n";
  Select(Root(0));
  Select(Root(0)->child(0));
  // The checkbox, the middle memo and the first format edit are moved away from the values the
  // button sets, so that each check below sees a real change.
  pages_->CheckBoxFreeStyleRead->setChecked(false);
  SetMemoText(pages_->MemoGPIBDuring, "stale");
  pages_->KvIntegerEditGPIB1FormatA->SetValue(3);
  QTest::mouseClick(pages_->ButtonGPIBDefaults1, Qt::LeftButton);
  EXPECT_TRUE(pages_->CheckBoxFreeStyleRead->isChecked());
  // Unescaped, the pattern asks for a sign, one digit, a point, six digits, E, a sign and two
  // digits, as in +1.234567E-01.
  EXPECT_EQ(pages_->EditGFRegExp->text(), "[+-]\\d\\.\\d{6}E[+-]\\d{2}");
  EXPECT_EQ(MemoText(pages_->ACGPIB1),
            ":SYST:BEEP:STAT OFF         // BEEP is OFF\r\n"
            ":SOUR:FUNC CURR             // Set sourcing mode to regulate current\r\n"
            ":SOUR:CURR:MODE FIXED       // Current value is fixed\r\n"
            ":SOUR:CURR:RANG 0.01        // Current readback measurement range (-1.05 to 1.05A)\r\n"
            ":SENS:VOLT:PROT 21          // Resulting voltage should be limited to max 40 VDC for user safety\r\n"
            ":SOUR:CURR:LEV 0.01         // Set Current (-1.05 to 1.05A)\r\n"
            ":SENS:FUNC:CONC ON          // Measure more than one property\r\n"
            ":SENS:FUNC 'VOLT', 'CURR'   // Measure both voltage and current\r\n"
            ":OUTP ON                    // Engage measurement circuit (Sourcing ON)\r\n"
            ":READ?                      // Trigger measurement and fetch result\r\n");
  EXPECT_EQ(MemoText(pages_->MemoGPIBDuring), "");
  EXPECT_EQ(MemoText(pages_->ACGPIB2), ":OUTP OFF                   // Disconnect instrument (Sourcing OFF)\r\n");
  EXPECT_EQ(pages_->KvIntegerEditGPIB1FormatA->Value(), 6);
  EXPECT_EQ(pages_->KvIntegerEditGPIB1FormatB->Value(), 2);
  // A is the number of significant digits and B that of exponent digits, so 6 and 2 round
  // 0.123456789 to 1.23457E-01.
  EXPECT_EQ(pages_->Label147->text(), "Example: 1.23457E-01");
  EXPECT_EQ(node.GPIBBeforePoint, "*IDN?\r\n") << "the node changes only on Apply";
}

// The format example follows both format edits as they are typed, in the locale's separators.
TEST_F(NodePageHandlersTest, FormatExampleFollowsTheTypedDigits) {
  SelectNode("GF", tab_->TabSheetCommands);
  struct TCase {
    QChar separator;
    const char* edit;  // "A" or "B"
    const char* typed;
    const char* example;
  };
  // The rows build on each other, because each types into one edit and leaves the other as it was.
  // The first relies on B still being 2; the third combines its 12 with the 4 from the row before.
  // The last has a single digit and so no separator at all.
  const TCase cases[] = {
      {'.', "A", "3", "Example: 1.23E-01"},   {'.', "B", "4", "Example: 1.23E-0001"},
      {'.', "A", "12", "Example: 1.23456789012E-0001"}, {',', "B", "1", "Example: 1,23456789012E-1"},
      {',', "A", "1", "Example: 1E-1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
    // A named local, so that the separator holds for the typing and the check; a temporary would
    // be gone before the keys are sent.
    const TScopedFormatSettings locale{c.separator};
    TKvIntegerEdit* edit = QLatin1String(c.edit) == QLatin1String("A") ? pages_->KvIntegerEditGPIB1FormatA
                                                                        : pages_->KvIntegerEditGPIB1FormatB;
    Type(edit, c.typed);
    EXPECT_EQ(pages_->Label147->text(), c.example);
  }
  // A text beyond the range is clamped on leaving, and the example follows the clamped digits.
  Type(pages_->KvIntegerEditGPIB1FormatA, "20");
  // The text is kept from before the clamping, so the test can tell that leaving changed the label
  // too and not only the edit.
  const QString beforeLeaving = pages_->Label147->text();
  Leave();
  EXPECT_EQ(pages_->KvIntegerEditGPIB1FormatA->Value(), 15);
  EXPECT_EQ(pages_->KvIntegerEditGPIB1FormatA->text(), "15");
  const QString clamped = pages_->Label147->text();
  EXPECT_NE(clamped, beforeLeaving);
  // Typing the limit itself must give the same example as being clamped to it.
  Type(pages_->KvIntegerEditGPIB1FormatA, "15");
  EXPECT_EQ(pages_->Label147->text(), clamped);
}

TEST_F(NodePageHandlersTest, SweepStepFollowsEndAndPointsButNotStart) {
  TMeasurementNode& node = SelectNode("IS", tab_->TabSheetlICandIS);
  Type(pages_->KvDoubleEditSweepFrequencyStart, "1000000");
  Type(pages_->KvDoubleEditSweepFrequencyEnd, "1");
  Type(pages_->KvIntegerEditSweepPoints, "7");
  // The step is (end / start) to the power 1 / (points - 1). From 1000000 to 1 with 7 points that
  // is 1e-6 to the power 1/6, or 0.1; with 4 points it is 1e-6 to the power 1/3, or 0.01.
  EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), 0.1, 1e-12);
  Type(pages_->KvIntegerEditSweepPoints, "4");
  EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), 0.01, 1e-12);
  Type(pages_->KvDoubleEditSweepFrequencyStart, "100");
  EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), 0.01, 1e-12) << "a start change waits for the next end change";
  // Now the new start counts as well: 0.1 / 100 to the power 1/3 gives 0.1. On the way the edit
  // holds 0, which must not disturb the step or the text.
  Type(pages_->KvDoubleEditSweepFrequencyEnd, "0.1");
  EXPECT_EQ(pages_->KvDoubleEditSweepFrequencyEnd->text(), "0.1") << "the text being typed is left alone";
  EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), 0.1, 1e-12);
  Type(pages_->KvDoubleEditSweepFrequencyEnd, "0");
  // An end of 0 would make the ratio 0, so the last usable step is kept.
  EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), 0.1, 1e-12) << "an end of 0 leaves the step";
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node.SweepPoints, 4);
}

// The step is the ratio of neighbouring frequencies of the sweep as typed, in either separator.
TEST_F(NodePageHandlersTest, SweepStepIsTheRatioOfTheTypedSweep) {
  TMeasurementNode& node = SelectNode("IS", tab_->TabSheetlICandIS);
  const struct {
    QChar separator;
    const char *start, *end, *points;
    double startHz, endHz;
    int count;
  } cases[] = {
      {'.', "2000", "3", "17", 2000, 3, 17},
      {'.', "0.5", "123456.75", "999", 0.5, 123456.75, 999},
      {',', "1,5e6", "20", "2", 1.5e6, 20, 2},
      {',', "7.25", "1000", "33", 7.25, 1000, 33},  // "." is read in a comma locale too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.points);
    const TScopedFormatSettings locale{c.separator};
    Type(pages_->KvDoubleEditSweepFrequencyStart, c.start);
    Leave();
    Type(pages_->KvIntegerEditSweepPoints, c.points);
    Leave();
    // The end goes in last because a change of the start alone does not recompute the step.
    Type(pages_->KvDoubleEditSweepFrequencyEnd, c.end);
    Leave();
    EXPECT_EQ(pages_->KvDoubleEditSweepFrequencyStart->Value(), c.startHz);
    EXPECT_EQ(pages_->KvDoubleEditSweepFrequencyEnd->Value(), c.endHz);
    EXPECT_EQ(pages_->KvIntegerEditSweepPoints->Value(), c.count);
    const double ratio = std::pow(c.endHz / c.startHz, 1.0 / (c.count - 1));
    // The tolerance scales with the ratio, since a fixed 1e-12 would be loose for a step near
    // 1e-5.
    EXPECT_NEAR(pages_->KvDoubleEditSweepStep->Value(), ratio, 1e-12 * ratio);
    tab_->ButtonNodeApply->click();
    EXPECT_EQ(node.SweepPoints, c.count);
    EXPECT_NEAR(node.SweepStep, ratio, 1e-12 * ratio);
  }
}

TEST_F(NodePageHandlersTest, GeometryExampleCalculates) {
  SelectNode("IC", tab_->TabSheetGeometry);
  struct TCase {
    const char *area, *thickness, *density, *input;
    double output;
  };
  const TCase cases[] = {
      {"2", "0.5", "2", "10", 10},  // 10 * 2 / 0.5 / 2²
      {"3", "1.5", "0", "7", 14},   // a density of 0 counts as 1
      {"0.785", "0.1", "1", "1", 7.85},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.input);
    Type(pages_->KvDoubleEditICSampleArea, c.area);
    Type(pages_->KvDoubleEditICSampleThickness, c.thickness);
    Type(pages_->KvDoubleEditACSampleDensity, c.density);
    Type(pages_->KvDoubleEditTestInput, c.input);
    QTest::mouseClick(pages_->ButtonTestGeometry, Qt::LeftButton);
    // The input is multiplied by the area and divided by the thickness and the squared density.
    // The last row gives 1 * 0.785 / 0.1 = 7.85.
    EXPECT_NEAR(pages_->KvDoubleEditTestOutput->Value(), c.output, 1e-12);
  }
}

// Each action target lists its instruments and shows its own group of expressions.
TEST_F(NodePageHandlersTest, ActionTargetFillsTheListAndShowsItsGroup) {
  TMeasurementNode& node = SelectNode("AU", tab_->TabSheetActionNode);
  // The position in this array is the item number of the target, which the visibility check below
  // relies on.
  QGroupBox* const groups[] = {pages_->GroupBoxFurnaceExpressions, pages_->GroupBoxGPIBExpressions,
                               pages_->GroupBoxFlowExpression, pages_->GroupBoxBroadcastToCOM};
  struct TCase {
    int item;
    QStringList lines;
  };
  // Targets 2 and 3 list the same instrument, so only the visible group tells them apart. Target 3
  // comes last because the checks after the loop expect its type in the node.
  const TCase cases[] = {
      {2, {kMassFlow}},
      {0, {kEurotherm}},
      {1, {kSolartron, kK2000Line, kSwitch, kSwitch}},  // the switch as U-role and as multimeter
      {3, {kMassFlow}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item);
    auto* button = tab_->findChild<QRadioButton*>(QString("RadioGroupActionTargetItem%1").arg(c.item));
    // ClickRadio dereferences the button, so a name that is not found has to end the test here.
    ASSERT_NE(button, nullptr);
    ClickRadio(button);
    EXPECT_EQ(Items(pages_->ListBoxActionTargetInstrument), c.lines);
    // isHidden asks for the group's own flag; isVisible would also depend on whether its parents
    // are shown.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(!groups[g]->isHidden(), g == c.item) << g;
  }
  ClickRow(pages_->ListBoxActionTargetInstrument, 0);
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node.AUType, "COM");
  EXPECT_EQ(node.Instrument, kMassFlow);
}

TEST_F(NodePageHandlersTest, LeavingAF2MaxBelowOneRaisesItToOne) {
  TMeasurementNode& node = SelectNode("AU", tab_->TabSheetActionNode);
  ClickRadio(tab_->findChild<QRadioButton*>("RadioGroupActionTargetItem0"));
  // Only values below 1 are raised: 0.999999 becomes 1, while 1 and 1.5 stay. In the comma locale
  // a typed point is read too, so 0.5 is raised there as well.
  const struct {
    QChar separator;
    const char* typed;
    double left;
    const char* shown;
  } cases[] = {
      {'.', "0.5", 1, "1"},      {'.', "-3", 1, "1"},      {'.', "1", 1, "1"},       {'.', "250", 250, "250"},
      {',', "0,5", 1, "1"},      {',', "0.5", 1, "1"},     {',', "1,5", 1.5, "1,5"}, {'.', "2.75", 2.75, "2.75"},
      {'.', "0.999999", 1, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.separator.unicode())) + " " + c.typed);
    const TScopedFormatSettings locale{c.separator};
    Type(pages_->KvDoubleEditAF2Max, c.typed);
    // The limit must wait for the leaving. Raising the value at each key would turn the leading 0
    // of 0.5 into 1 before the rest is typed.
    EXPECT_EQ(pages_->KvDoubleEditAF2Max->text(), c.typed) << "nothing changes while it is typed";
    Leave();
    EXPECT_EQ(pages_->KvDoubleEditAF2Max->Value(), c.left);
    EXPECT_EQ(pages_->KvDoubleEditAF2Max->text(), c.shown);
  }
  Type(pages_->KvDoubleEditAF2Max, "0.25");
  Leave();
  // Stores the raised value, not the 0.25 that was typed.
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node.AF2Max, 1);
}

// Leaving the instrument list with an impedance analyser chosen gives the test signal edits its limits.
TEST_F(NodePageHandlersTest, LeavingTheInstrumentListSetsTheAnalysersLimits) {
  SelectNode("IC", tab_->TabSheetNodeType);
  ASSERT_EQ(Items(pages_->ListBoxNodeDevice), QStringList{kSolartron});
  EXPECT_EQ(pages_->KvDoubleEditACVoltage->MaxValue(), 0) << "no instrument: no limits yet";
  // The click only chooses the row; the limits are set when the focus leaves the list.
  ClickRow(pages_->ListBoxNodeDevice, 0);
  Leave();
  EXPECT_EQ(pages_->KvDoubleEditACVoltage->MinValue(), 0);
  EXPECT_EQ(pages_->KvDoubleEditACVoltage->MaxValue(), 3);
  // The fixed frequency and both ends of the sweep get the same range from the analyser.
  for (TKvDoubleEdit* edit : {pages_->KvDoubleEditACFrequency, pages_->KvDoubleEditSweepFrequencyStart,
                              pages_->KvDoubleEditSweepFrequencyEnd}) {
    EXPECT_EQ(edit->MinValue(), 0.00001) << edit->objectName().toStdString();
    EXPECT_EQ(edit->MaxValue(), 10000000) << edit->objectName().toStdString();
  }
  Type(pages_->KvDoubleEditACVoltage, "5");
  Leave();
  EXPECT_EQ(pages_->KvDoubleEditACVoltage->Value(), 3) << "clamped to the analyser's range";
}

// A popup menu or taking the window down while an exit control has the focus is no leaving of the control.
TEST_F(NodePageHandlersTest, APopupOrClosingTheWindowIsNoLeaving) {
  // The first round uses the edit and the second the instrument list, so the window is destroyed
  // once with each of them focused.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SelectNode(i == 0 ? "AU" : "IC", i == 0 ? tab_->TabSheetActionNode : tab_->TabSheetNodeType);
    QWidget* control = i == 0 ? static_cast<QWidget*>(pages_->KvDoubleEditAF2Max) : pages_->ListBoxNodeDevice;
    control->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(control->hasFocus());
    if (i == 0) {
      // A value below 1 makes a wrongly detected leaving visible: it would turn the 0.5 into 1.
      Type(pages_->KvDoubleEditAF2Max, "0.5");
      QMenu menu;  // a popup takes the focus without leaving the control
      menu.addAction("Clone highlighted node");
      menu.popup(control->mapToGlobal(QPoint(0, 0)));
      QApplication::processEvents();
      menu.close();
      QApplication::processEvents();
      EXPECT_EQ(pages_->KvDoubleEditAF2Max->Value(), 0.5);
    }
    // No check follows, because the widgets are gone; the point is that destroying the window with
    // the control focused does not crash.
    window_.reset();
    // The second round needs a new window and fresh pointers. After that round none is built, so
    // the test ends without a window.
    if (i == 0) SetUp();
  }
}

}  // namespace
}  // namespace tyrne
