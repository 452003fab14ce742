// The node half of Apply: warnings, default scripts, equal lengths, the results ratio, instrument limits,
// the segment program, and fetch then apply without an edit.
#include <QMetaProperty>
#include <cmath>

#include "base/PropertyCopy.h"
#include "core/engine/FurnaceRoutines.h"
#include "instruments/zi/ZHInst.h"
#include "tests/common/RecordingHost.h"
#include "tests/nodeeditor/NodeEditorFixture.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

using test::NodeEditorTest;
using enum test::TLine;
using test::DeviceLines;
using test::TLine;

// Closes a non-empty warning text after a blank line, whether one warning or several stand before
// it.
const QString kWillNotMeasure = "As result, node will not measure.";

// The default scripts of the fixture's instruments, written out from the instrument catalogue's tables: the
// comment header, then the lines of the instrument's block, each ended by CR LF.
const QString kHeader =
    "// This line is a comment line. Nothing after // on any line will get sent to the instrument.\r\n";
// Only typeLines differs between the measurement types, and it has to end with its own CR LF
// because ":MEAS?" follows directly. The detailed setup below stays commented out, so the short
// form above it is what would be sent.
QString K2000Before(const QString& typeLines) {
  return kHeader +
         "*CLS                              // Clear instrument\r\n"
         "//:ROUT:CLOSE (@1)                // Close aka connect a channel 1 (needed when using scanner card\r\n"
         "\r\n"
         "// Below is quick and easy setup for a measurement type\r\n" +
         typeLines +
         ":MEAS?                              // Start measuring and fetch result\r\n"
         "\r\n"
         "// Below is example of more detailed setupp for a measurement type\r\n"
         "// Use either this ot the above, not both\r\n"
         "\r\n"
         "//:ROUT:CLOSE (@1)                // Close aka connect a channel 1 (needed when using scanner card\r\n"
         "//:SENS:FUNC 'RES'                // Set configuration mode to 2 wire resistance\r\n"
         "//:SENS:RES:NPLC 2                // Integration time 2 power line cycles\r\n"
         "//:SENS:RES:AVER:STAT 1             // Turn averaging on\r\n"
         "//:SENS:RES:AVER:TCON MOV           // Moving average\r\n"
         "//:SENS:RES:AVER:COUN 10            // 10 measurements per point\r\n"
         "//:INIT                             // Init or somesuch is needed for :FETCH\r\n"
         "//:FETC?                            // function configured with :SENS needs to be read with :FETC? not "
         "with :MEAS?\r\n";
}
const QString kK2000M2Before = K2000Before("FUNC 'RES'                        // Set mode to 2 wire resistance\r\n");
const QString kK2000M4Before = K2000Before("FUNC 'FRES'                       // Set mode to 4 wire resistance\r\n");
// The only instruction is itself commented out, so this script consists of comments alone. It
// still counts as content when compared with an empty field.
const QString kK2000After =
    kHeader + "//:ROUT:OPEN:ALL                  // Open possibly closed channels (needed when using scanner card)\r\n";
const QString kSolartronBefore =
    kHeader +
    "//AU 0            // Auto integration {0|1|2|3|4|5|6}\r\n"
    "//                // 0=Off,         1=Long on V1,   2=Short on V1\r\n"
    "//                // 3=Long on V2,  4=Short on V2,  5=Long on I,    6=Short on I\r\n"
    "FC                // Clear file\r\n"
    "CE                // Clear errors\r\n";
// The one script here that belongs to the point itself. It is compared as stored, with each X
// still in place of a value.
const QString kSolartronDuring =
    kHeader +
    "*CLS                              // Clear instrument\r\n"
    "GT 0                              // Use voltage\r\n"
    "VA X                              // Voltage amplitude = X\r\n"
    "FR X                              // Frequency = X\r\n"
    "VB X                              // Voltage bias = X, used only if X other than 0 \r\n"
    "// Wait for X seconds\r\n"
    "SI                                // Take single measurement\r\n";
// The analyser's lines address its own node path, /DEV4711 for "mf-dev4711", before and after the point.
const QString kMfiaBefore =
    kHeader +
    "// Format: node path|<value type>|value|optional comments\r\n"
    "// Supported data types Integer and Double, where Double type format is 123.456 or 1.23456E+2\r\n"
    "// Tyrne sends nothing else than these to the device\r\n"
    "// There is nothing on the C api for loading calibrations. Use LabOne to do that before measurement.\r\n"
    "\r\n"
    "/DEV4711/IMPS/0/DEMOD/RATE|<DOUBLE>       | 10       | Readings per second, Hz\r\n"
    "/DEV4711/IMPS/0/DEMOD/SINC|<INTEGER>      | 0        | Demod sinc filter On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/AUTO/BW|<INTEGER>         | 0        | Automatic demod filter bandwidth control On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/MAXBANDWIDTH|<DOUBLE>     | 0.1      | Demod filter max bandwidth, Hz\r\n"
    "/DEV4711/IMPS/0/OMEGASUPPRESSION|<DOUBLE> | 0        | Low band filter On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/bias/enable|<INTEGER>     | 0        | Bias On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/auto/inputrange|<INTEGER> | 1        | Autorange, On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/freq|<DOUBLE>             | _FREQ_   | Measurement frequency, Hz. Tyrne replaces _FREQ_\r\n"
    "/DEV4711/IMPS/0/auto/output|<INTEGER>     | 0        | Automatic signal, On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/output/amplitude|<DOUBLE> | 1        | Voltage, V\r\n"
    "/DEV4711/IMPS/0/output/on|<INTEGER>       | 1        | Output signal, On=1 Off=0\r\n"
    "/DEV4711/IMPS/0/enable|<INTEGER>          | 1        | Circuit, Connected=1 Disconnected=0\r\n"
    "#Sleep 750\r\n";
const QString kMfiaAfter =
    kHeader +
    "// If no other instruments are on the measurement circuit, comment these out to keep MFIA always connected "
    "to the sample\r\n"
    "/DEV4711/imps/0/output/on       |<Integer>| 0     | Toggle circuit connection off. Only applied when "
    "measurement enable is toggled\r\n"
    "/DEV4711/imps/0/enable          |<Integer>| 0     | Toggle measurement off\r\n";

TEST_F(NodeEditorTest, TypeAndInstrumentWarnings) {
  struct TCase {
    const char* type;
    bool active;
    TLine line;  // Prologix: no instrument
    const char* auType;
    QString warnings;
  };
  // A missing type is warned about when the node is active, as is a missing instrument for a
  // measuring type. TI and AU need no instrument, and neither does an M2 node with an AUType. The
  // inactive timer is the one inactive row with a warning.
  const TCase cases[] = {
      {"", true, K2000, "", "No node type defined.\r\n\r\n" + kWillNotMeasure},
      {"", false, Prologix, "", ""},
      {"", true, Prologix, "", "No node type defined.\r\nNo instrument defined.\r\n\r\n" + kWillNotMeasure},
      {"TI", false, Prologix, "", "Timer type node not marked active.\r\n\r\n" + kWillNotMeasure},
      {"TI", true, Prologix, "", ""},
      {"AU", true, Prologix, "", ""},
      {"M2", true, Prologix, "", "No instrument defined.\r\n\r\n" + kWillNotMeasure},
      {"M2", true, Prologix, "COM", ""},
      {"M2", false, Prologix, "", ""},
      {"M2", true, K2000, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.active ? " active " : " inactive ") + c.auType);
    TMeasurementNode* node = AddNode(c.type, c.active);
    node->AUType = c.auType;
    if (c.line != Prologix) node->Instrument = DeviceLines()[c.line];
    Select(*node);
    const TNodeApplyResult r = Apply(*node);
    // Warnings do not stop the apply: the node is written in each of these cases, and the message
    // then consists of the warnings alone.
    EXPECT_TRUE(r.Applied);
    EXPECT_EQ(r.Warnings, c.warnings);
    EXPECT_EQ(r.Message(), c.warnings);
  }
}

TEST_F(NodeEditorTest, NewNodeWithoutAChosenTypeStoresNone) {
  TMeasurementNode* node = AddNode("M2");
  Select(*node);
  // The type is cleared on the page after the node was fetched, so the apply has to overwrite the
  // stored M2 with an empty type. Only the beginning and the end of the text are checked, which
  // leaves room for another warning in between.
  page.CheckedNodeType.clear();
  const TNodeApplyResult r = Apply(*node);
  EXPECT_EQ(node->NodeType, "");
  EXPECT_TRUE(r.Warnings.startsWith("No node type defined.\r\n"));
  EXPECT_TRUE(r.Warnings.endsWith(kWillNotMeasure));
}

TEST_F(NodeEditorTest, FreeStyleNodeReadsBack) {
  TMeasurementNode* node = AddNode("GF");
  node->GPIBFreeRead = false;
  Select(*node);
  // The node stores false, yet the page shows the box ticked as soon as a GF node is selected.
  // Apply then writes that true back.
  EXPECT_TRUE(page.CheckBoxFreeStyleRead);
  Apply(*node);
  EXPECT_TRUE(node->GPIBFreeRead);
}

TEST_F(NodeEditorTest, DefaultScriptsFillEmptyCommands) {
  struct TCase {
    const char* type;
    TLine line;
    QString before, during, after;
  };
  const TCase cases[] = {
      {"M2", K2000, kK2000M2Before, "", kK2000After},
      {"IS", Solartron, kSolartronBefore, kSolartronDuring, ""},
      {"IC", Mfia, kMfiaBefore, "", kMfiaAfter},
      {"FL", MassFlow, "", "", ""},  // no scripts for flow and furnace nodes
      {"ET", Eurotherm, "", "", ""},
      {"M2", K2401, "", "", ""},     // an instrument without scripts
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + DeviceLines()[c.line].toStdString());
    TMeasurementNode* node = AddNode(c.type);
    node->Instrument = DeviceLines()[c.line];
    // Unlike the other two fields, this one does not have to be empty to be written. Types and
    // instruments without a script for it lose the old text as well.
    node->GPIBDuring = "left from before";
    Select(*node);
    Apply(*node);
    EXPECT_EQ(node->GPIBBeforePoint, c.before);
    EXPECT_EQ(node->GPIBAfterPoint, c.after);
    EXPECT_EQ(node->GPIBDuring, c.during) << "replaced on every apply";
  }
  // Each field is judged by itself: the typed text before the point stays, while the empty field
  // after the point still receives its default.
  TMeasurementNode* typed = AddNode("M2");
  typed->Instrument = DeviceLines()[K2000];
  typed->GPIBBeforePoint = ":READ?\r\n";
  Select(*typed);
  Apply(*typed);
  EXPECT_EQ(typed->GPIBBeforePoint, ":READ?\r\n") << "typed commands stay";
  EXPECT_EQ(typed->GPIBAfterPoint, kK2000After);
}

TEST_F(NodeEditorTest, RestoreToDefaultWritesTheNode) {
  TMeasurementNode* node = AddNode("M4");
  node->Instrument = DeviceLines()[K2000];
  node->GPIBBeforePoint = node->GPIBAfterPoint = "mine";
  // The buttons write to the node directly, without an apply, and replace typed text. Each one
  // touches only its own field, so "mine" survives after the point until the second button is
  // used.
  ButtonResetGPIB1Click(node, context);
  EXPECT_EQ(node->GPIBBeforePoint, kK2000M4Before);
  EXPECT_EQ(node->GPIBAfterPoint, "mine");
  ButtonResetGPIB2Click(node, context);
  EXPECT_EQ(node->GPIBAfterPoint, kK2000After);
  ButtonResetGPIB1Click(nullptr, context);  // a measurement is selected: nothing happens

  // Restoring is not skipped when there is no script to restore: the field is emptied, and the
  // script put there above is gone.
  node->Instrument = "Multimeter";  // no device text: no instrument, no script
  ButtonResetGPIB1Click(node, context);
  EXPECT_EQ(node->GPIBBeforePoint, "");
}

// Non-sweep nodes are padded with missing readings to the longest active non-sweep node of the measurement.
TEST_F(NodeEditorTest, ApplyPadsToTheLongestActiveNonSweepNode) {
  struct TOther {
    const char* type;
    bool active;
    int points;
  };
  struct TCase {
    const char* name;
    std::vector<TOther> others;
    const char* type;
    int own, expected;
  };
  // The number expected is the larger of the node's own count and the longest active node that is
  // no sweep. With 4 and 7 points elsewhere, a node of 2 grows to 7; a node of 9 beside one of 4
  // keeps its 9.
  const TCase cases[] = {
      {"three of ten and a sweep", {{"M2", true, 10}, {"MV", true, 10}, {"ET", true, 10}, {"IS", true, 40}}, "M2", 0, 10},
      {"no other node", {}, "M2", 0, 0},
      {"other nodes empty", {{"M2", true, 0}, {"TI", true, 0}}, "MV", 0, 0},
      {"only a sweep", {{"IS", true, 12}}, "M2", 0, 0},
      {"only inactive", {{"M2", false, 12}}, "M2", 0, 0},
      {"longest of several", {{"M2", true, 4}, {"MC", true, 7}}, "TI", 2, 7},
      {"own longer", {{"M2", true, 4}}, "M2", 9, 9},
      {"a sweep node is not padded", {{"M2", true, 5}}, "IS", 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is emptied for each row, otherwise the nodes of earlier rows would count towards
    // the longest one.
    measurement.Nodes()->Clear();
    for (const TOther& o : c.others) AddNode(o.type, o.active, o.points);
    TMeasurementNode* node = AddNode(c.type, true, c.own);
    Select(*node);
    Apply(*node);
    ASSERT_EQ(node->DataCount(), c.expected);
    // Only the added points are looked at, from the node's own count up to the target: indices 2
    // to 6 when 2 points grew to 7. They share the time of the apply, since the clock stands
    // still.
    for (int i = c.own; i < c.expected; ++i) {
      const TMeasurementResult p = node->GetData(i);
      EXPECT_TRUE(std::isnan(p.Value1) && std::isnan(p.Value2) && std::isnan(p.Value3)) << i;
      EXPECT_EQ(p.Time, clock.Now());
    }
  }
}

TEST_F(NodeEditorTest, ResultsRatioKeepsTheStoredValueAndStoresATypedOneWithoutDrift) {
  // Values such as 0.1 and 1e-7 have no exact binary form, so converting them for the page and
  // back could change the last digits. An untouched field has to leave the stored number exactly
  // as it was.
  for (double stored : {0.001, 0.1, 1e-7, 0.3, 2.5, 0.0}) {
    TMeasurementNode* node = AddNode("IC");
    node->MFIARR = stored;
    Select(*node);
    Apply(*node);
    EXPECT_EQ(node->MFIARR, stored) << "untouched";
  }
  struct TCase {
    double typed, stored;
  };
  // The page takes one plus the stored ratio. Plain subtraction would not do: 1.1 - 1 in doubles
  // gives 0.10000000000000009, but exactly 0.1 is expected. A ratio below one gives a negative
  // stored value, 0.5 becoming -0.5.
  for (const TCase& c : {TCase{1.001, 0.001}, TCase{1.25, 0.25}, TCase{1.1, 0.1}, TCase{0.5, -0.5},
                         TCase{1.0000001, 1e-7}, TCase{3, 2}}) {
    TMeasurementNode* node = AddNode("IC");
    Select(*node);
    page.KvDoubleEditMFIAratio = c.typed;
    Apply(*node);
    EXPECT_EQ(node->MFIARR, c.stored) << c.typed;
  }
}

TEST_F(NodeEditorTest, SweepStepRecomputedAtApply) {
  TMeasurementNode* node = AddNode("IS");
  node->Instrument = DeviceLines()[Solartron];
  Select(*node);
  page.KvDoubleEditSweepFrequencyStart = 100000;  // no handler ran for the start edit
  page.KvDoubleEditSweepFrequencyEnd = 10;
  page.KvIntegerEditSweepPoints = 5;
  // A wrong step that the apply has to replace. Five points from 100000 to 10 have four intervals,
  // and a factor of 0.1 for each gives 100000, 10000, 1000, 100 and 10.
  page.KvDoubleEditSweepStep = 123;
  Apply(*node);
  EXPECT_NEAR(node->SweepStep, 0.1, 1e-15);
  // The recomputed step goes back to the page too, so that page and node agree after the apply.
  EXPECT_EQ(page.KvDoubleEditSweepStep, node->SweepStep);
}

TEST_F(NodeEditorTest, GeometryDensityAndFrequencyRewrites) {
  TMeasurementNode* node = AddNode("IC");
  node->Frequency = 0;
  node->SampleDensity = 0;
  Select(*node);
  Apply(*node);
  // A zero frequency or density is not kept: the apply stores 10000 and 1 instead.
  EXPECT_EQ(node->Frequency, 10000);
  EXPECT_EQ(node->SampleDensity, 1);
}

class NodeLimitWarningsTest : public NodeEditorTest {
 protected:
  // Members are built in the order of declaration and destroyed in reverse, so the simulator
  // exists before the driver and outlives it.
  test::TZiSim sim;
  TZHInst driver{nullptr};
  void SetUp() override { context.ZHInstrument = &driver; }  // 500 kHz at most
};

TEST_F(NodeLimitWarningsTest, ClampedStoredValuesAreNamed) {
  TMeasurementNode* node = AddNode("IS");
  node->Instrument = DeviceLines()[Mfia];
  // Twice the analyser's limit. The apply stores the limit and names both numbers, so that a
  // changed setting does not go unnoticed.
  node->SweepStartHz = 1000000;
  node->ACVoltage = 0.1;
  Select(*node);
  const TNodeApplyResult r = Apply(*node);
  EXPECT_EQ(node->SweepStartHz, 500000);
  EXPECT_EQ(r.LimitWarnings,
            "Frequency start (Hz): the stored value 1000000 is outside the instrument's limit 500000; 500000 is "
            "stored.\r\n");
  EXPECT_EQ(r.Message(), r.LimitWarnings);

  node->Frequency = 2000000;
  node->ACVoltage = 4;
  node->Active = false;
  // The node no longer names an instrument, and the analyser is chosen on the page alone. The
  // limits therefore have to come from the device chosen at the apply. The node is inactive, which
  // does not spare it the limits but leaves the ordinary warnings empty.
  node->Instrument.clear();
  Select(*node);
  page.ListBoxNodeDeviceIndex = 1;  // the analyser chosen again
  const TNodeApplyResult both = Apply(*node);
  EXPECT_TRUE(both.LimitWarnings.contains("AC voltage: the stored value 4 is outside the instrument's limit 2.1"));
  EXPECT_TRUE(both.LimitWarnings.contains("Frequency (Hz): the stored value 2000000"));
  EXPECT_EQ(both.Warnings, "");
}

TEST_F(NodeLimitWarningsTest, ValuesWithinTheLimitsOrTypedAreNotWarned) {
  TMeasurementNode* node = AddNode("IS");
  node->Instrument = DeviceLines()[Mfia];
  node->SweepStartHz = 400000;
  Select(*node);
  EXPECT_EQ(Apply(*node).LimitWarnings, "");

  // The stored value is beyond the limit, but the user typed one within it before applying. The
  // typed value is what gets stored, so the old one needs no warning.
  node->SweepStartHz = 1000000;
  Select(*node);
  page.KvDoubleEditSweepFrequencyStart = 300000;
  EXPECT_EQ(Apply(*node).LimitWarnings, "");
  EXPECT_EQ(node->SweepStartHz, 300000);
}

TEST_F(NodeEditorTest, SegmentProgramLines) {
  struct TCase {
    const char* program;
    int bad;
  };
  // The result is the number of the first bad line counted from 1, or 0 when all are good. A line
  // needs exactly three whole numbers: time, set point and ramp rate. The last two may reach
  // 32767, while the time may go beyond 65535. Spaces and tabs separate alike, and both line
  // endings are accepted. A line break at the end adds no line, but an empty line in the middle is
  // bad.
  const TCase cases[] = {
      {"", 0},
      {"0 25 10\r\n60 800 5\r\n", 0},
      {"0 25 10\n60 800 5", 0},
      {" 0\t25  10 ", 0},
      {"65535 32767 32767", 0},
      {"70000 900 5", 0},  // more than 45 days after the node became active
      {"1 32768 5", 1},    // read as negative by a signed register: the routine never sends it
      {"1 900 65535", 1},
      {"10 200 5\r\nabc\r\n", 2},
      {"10 200", 1},
      {"1 2 3\r\n\r\n4 5 6", 2},
      {"1 2 70000", 1},
      {"-1 2 3", 1},
      {"1 2 3 4", 1},
      {"1.5 2 3", 1},
      {"1 2 3\r\n4 5 6 // hold", 2},
  };
  for (const TCase& c : cases) EXPECT_EQ(BadSegmentProgramLine(c.program), c.bad) << c.program;
}

TEST_F(NodeEditorTest, BadSegmentProgramIsRefusedAndNothingWritten) {
  TMeasurementNode* node = AddNode("ET");
  node->Instrument = DeviceLines()[Eurotherm];
  node->SegmentProgram = "0 25 10\r\n";
  Select(*node);
  page.EditNodeCaption = "renamed";
  // Only the second line is wrong, because of its fourth item. The refusal has to come before
  // anything is written, so the new caption must not reach the node either.
  page.MemoTemperatureSegmentProgram = "0 25 10\r\n60 800 5 x\r\n";
  const QString before = node->AsText();
  // A copy of the page as typed: after a refusal the user's edits have to be still there to
  // correct.
  const TNodePageState typed = page;
  const TNodeApplyResult r = Apply(*node);
  EXPECT_FALSE(r.Applied);
  EXPECT_TRUE(r.Refusal.contains("line 2")) << r.Refusal.toStdString();
  EXPECT_EQ(r.Message(), r.Refusal);
  EXPECT_EQ(node->AsText(), before);
  EXPECT_EQ(page, typed);

  // The bad program is still on the page. With the type changed to M2 it no longer stands in the
  // way of the apply, which empties the node's program.
  page.CheckedNodeType = "M2";  // not a furnace node: the program is cleared, not checked
  EXPECT_TRUE(Apply(*node).Applied);
  EXPECT_EQ(node->SegmentProgram, "");
}

TEST_F(NodeEditorTest, SegmentProgramButtons) {
  page.KvIntegerEditETTime = 60;
  page.KvIntegerEditETSetPoint = 800;
  page.KvIntegerEditETRampRate = 5;
  ButtonETTPAddClick(page);
  EXPECT_EQ(page.MemoTemperatureSegmentProgram, "60 800 5\r\n");
  // The last line has no line break. Adding has to end it first, or both segments would run
  // together into a single line of six numbers.
  page.MemoTemperatureSegmentProgram = "0 25 10";
  ButtonETTPAddClick(page);
  EXPECT_EQ(page.MemoTemperatureSegmentProgram, "0 25 10\r\n60 800 5\r\n");
  Button5Click(page);
  EXPECT_EQ(page.MemoTemperatureSegmentProgram, "0 25 10\r\n");
  Button5Click(page);
  // The program is already empty after the previous click, and one more removal leaves it so.
  Button5Click(page);
  EXPECT_EQ(page.MemoTemperatureSegmentProgram, "");
}

TEST_F(NodeEditorTest, FamResetAsksFirst) {
  test::TRecordingHost host;
  TMeasurementNode* node = AddNode("ET");
  node->FAM = 46000;
  node->SegmentLine = 3;
  // The answer is queued before the call that asks for it. ConfirmResetFAM only asks: after a No,
  // and also after a Yes, the node changes only when ResetFAM is called.
  host.QueueAnswer(IHost::TMsgResult::No);
  EXPECT_FALSE(ConfirmResetFAM(node, host));
  EXPECT_EQ(node->FAM, 46000);
  ASSERT_EQ(host.Warnings.size(), 1);
  EXPECT_EQ(host.Warnings[0].title, "Reset the .FAM counter?");
  EXPECT_TRUE(host.Warnings[0].text.contains("\r\n\r\nThis will also reset the \"Last executed line\" to 0"));

  host.QueueAnswer(IHost::TMsgResult::Yes);
  ASSERT_TRUE(ConfirmResetFAM(node, host));
  ResetFAM(*node);
  EXPECT_EQ(node->FAM, -1);
  EXPECT_EQ(node->SegmentLine, -1);
  EXPECT_EQ(node->SegmentSPPrev, -1);
  EXPECT_EQ(node->SegmentRRPrev, -1);
  ASSERT_TRUE(UpdateNodeData(node, page, context));
  // The page shows the executed line counted from 1, so the stored -1 appears as 0, meaning that
  // no line has been executed.
  EXPECT_EQ(page.EditSegmentExecutedLineIndex, "0");
  EXPECT_FALSE(UpdateNodeData(&measurement, page, context));

  // Even with a Yes waiting, a missing node gives false and a message in place of a confirmation.
  host.QueueAnswer(IHost::TMsgResult::Yes);
  EXPECT_FALSE(ConfirmResetFAM(nullptr, host));
  EXPECT_EQ(host.Messages, QStringList{"Can not apply, no node selected"});
}

TEST_F(NodeEditorTest, PageHelpers) {
  // Leaving the field raises a maximum below 1 to 1, while larger values such as 3 stay.
  page.KvDoubleEditAF2Max = 0.5;
  KvDoubleEditAF2MaxExit(page);
  EXPECT_EQ(page.KvDoubleEditAF2Max, 1);
  page.KvDoubleEditAF2Max = 3;
  KvDoubleEditAF2MaxExit(page);
  EXPECT_EQ(page.KvDoubleEditAF2Max, 3);

  page.KvDoubleEditTestInput = 2;
  page.KvDoubleEditICSampleArea = 3;
  page.KvDoubleEditICSampleThickness = 4;
  // The result is input times area divided by thickness, 2 * 3 / 4 = 1.5, and then divided by the
  // square of the density: for 2 that is 1.5 / 4 = 0.375. A density of 0 counts as 1.
  for (auto [density, output] : {std::pair{0.0, 1.5}, std::pair{1.0, 1.5}, std::pair{2.0, 0.375}}) {
    page.KvDoubleEditACSampleDensity = density;
    ButtonTestGeometryClick(page);
    EXPECT_EQ(page.KvDoubleEditTestOutput, output) << density;
  }

  ButtonGPIBDefaults1Click(page);
  EXPECT_TRUE(page.CheckBoxFreeStyleRead);
  // Matches a sign, one digit, six decimals and a signed exponent of two digits, for example
  // +1.234567E+03.
  EXPECT_EQ(page.EditGFRegExp, "[+-]\\d\\.\\d{6}E[+-]\\d{2}");
  EXPECT_TRUE(page.ACGPIB1.startsWith(":SYST:BEEP:STAT OFF         // BEEP is OFF\r\n"));
  EXPECT_TRUE(page.ACGPIB1.endsWith(":READ?                      // Trigger measurement and fetch result\r\n"));
  EXPECT_EQ(page.ACGPIB1.count("\r\n"), 10);
  EXPECT_EQ(page.ACGPIB2, ":OUTP OFF                   // Disconnect instrument (Sourcing OFF)\r\n");
}

// A fixture node of each type with every field set as the pages hold it.
TMeasurementNode* FixtureNode(TMeasurementNode* node, TLine line) {
  node->Caption = "Fixture " + node->NodeType;
  if (line != Prologix) node->Instrument = DeviceLines()[line];
  node->Connection = "Switch";
  node->Switch = DeviceLines()[Switch7001];
  node->SwitchGPIBBeforePoint = "ARESET 1\r\nMC 1,1,1\r\n";
  node->SwitchGPIBAfterPoint = "ARESET 2\r\n";
  node->Defaults = "EST - A";
  node->ACVoltage = 0.05;
  node->DCBias = 0.2;
  node->DCBiasWait = 3;
  node->Frequency = 0;  // shown as 10000
  node->MFIARR = 0.001;
  // Beyond the analyser's 500 kHz for the other types: no limits of a node viewed before may clamp it.
  const bool impedance = node->NodeType == "IC" || node->NodeType == "IS";
  node->SweepStartHz = impedance ? 100000 : 1000000;
  node->SweepEndHz = 10;
  node->SweepPoints = 5;
  // The step already fits the start, the end and the points. The apply recomputes it, and any
  // other value would show up as a change.
  node->SweepStep = SweepStep(node->SweepStartHz, 10, 5, 0);
  node->SampleCorrect = true;
  node->SampleArea = 0.5;
  node->SampeThickness = 0.1;
  node->SampleDensity = 0;  // stored as 1
  node->GPIBBeforePoint = node->NodeType == "TI" ? QString() : "*RST\r\n:READ?\r\n";
  node->GPIBAfterPoint = "";
  node->GPIBDuring = "stale";
  node->StartExpression = "$N1>3";
  node->StopExpression = "0";
  node->AUType = node->NodeType == "AU" ? "GPIB" : "";
  node->AG1Expression = "$T*2";
  node->AG1Max = 10;
  node->AG1Format = "0.00";
  node->AGGPIBCode = ":SOUR:VOLT $AG1\r\n";
  node->AF1Expression = "25";
  node->AF2Expression = "5";
  node->AF1Max = 900;
  // Below the 1 that leaving the field on the page would enforce. It is expected back unchanged,
  // because an apply without an edit does not run that handler.
  node->AF2Max = 0.5;
  node->AM1Expression = "10";
  node->AM1Max = 100;
  node->AUCOM = "COM7";
  node->AUCOMExpression = "$T";
  node->AUCOMNumberFormat = "0.0";
  node->AUCOMBinary = "// none\r\n";
  node->AGPIB1Expression = "$T/2";
  node->AGPIB1Bound = 5;
  node->AGPIB1FormatA = 4;
  node->AGPIB1FormatB = 1;
  // Set to the opposite of what the type calls for, so the test notices if the apply leaves the
  // field alone.
  node->GPIBFreeRead = node->NodeType != "GF";  // by type after the apply
  node->GPIBFreeExp = "\\d+";
  node->SegmentProgram = "0 25 10\r\n60 800 5\r\n";
  node->FAM = 45999;
  node->SegmentLine = 0;
  return node;
}

TEST_F(NodeEditorTest, FetchThenApplyWithoutAnEditChangesOnlyTheRewrites) {
  // The default scripts the apply writes: during the point every time, after the point into the empty
  // field (for every type but FL and ET), before the point only where the fixture left it empty (TI).
  struct TCase {
    const char* type;
    TLine line;
    const char* before;  // the type of the node viewed first
    QString during, after;
  };
  const TCase cases[] = {
      {"AU", K2000, "ET", "", kK2000After},
      {"ET", Eurotherm, "AU", "", ""},
      {"FL", MassFlow, "IS", "", ""},
      {"GF", K2401, "M2", "", ""},
      {"IC", Solartron, "AU", kSolartronDuring, ""},
      {"IS", Mfia, "GF", "", kMfiaAfter},
      {"M2", K2000, "IS", "", kK2000After},
      {"M4", K2000, "AU", "", kK2000After},
      {"MC", Switch7001, "ET", "", ""},
      {"MV", K2000, "OX", "", kK2000After},
      {"OX", Oxivan, "P1", "", ""},
      {"P1", K2401, "TI", "", ""},
      {"TI", Prologix, "AU", "", ""},
  };
  test::TZiSim sim;
  TZHInst driver(nullptr);
  context.ZHInstrument = &driver;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.type);
    // A node of another type is viewed first, with the analyser and other choices set. What it
    // leaves on the page, including the analyser's limits, must not reach the node selected next.
    TMeasurementNode* other = AddNode(c.before);
    other->Instrument = DeviceLines()[Mfia];
    other->AUType = "Furnace";
    other->Connection = "Manual";
    other->GPIBFreeRead = true;
    Select(*other);

    TMeasurementNode* node = FixtureNode(AddNode(c.type, true, 2), c.line);
    TMeasurementNode expected;
    // Copied before the node is selected, so the expected values are those from before the fetch.
    // The assignments below are the only differences allowed.
    CopyPublishedProperties(node, &expected);
    const QString type = c.type;
    expected.GPIBDuring = c.during;
    expected.GPIBAfterPoint = c.after;
    expected.GPIBFreeRead = type == "GF";
    expected.Frequency = 10000;
    expected.SampleDensity = 1;
    // The fixture gives a program to every type, and only the furnace node ET keeps it.
    if (type != "ET") expected.SegmentProgram.clear();

    Select(*node);
    const TNodeApplyResult r = Apply(*node);
    ASSERT_TRUE(r.Applied);
    // No warning of any sort is expected, not even about limits: the start of 1000000 in the nodes
    // other than IC and IS has to pass although the analyser was viewed just before.
    EXPECT_EQ(r.Message(), "");
    const QMetaObject* meta = node->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      // The text of the points is left out; the padding of points has its own test.
      if (QLatin1String(p.name()) == QLatin1String("DataString")) continue;
      EXPECT_EQ(p.read(node), p.read(&expected)) << p.name();
    }
  }
}

// A program used again after the reset starts from its first line, which is sent even when it equals the
// line the earlier run ended on: the controller may have been set to another value since.
TEST_F(NodeEditorTest, FamResetSendsTheFirstLineOfAProgramUsedAgain) {
  TMeasurementNode* node = AddNode("ET");
  node->SegmentProgram = "0 800 5\r\n60 25 10\r\n120 800 5\r\n";
  node->SegmentLine = 2;  // the earlier run ended on its last line, with the values of the first
  node->SegmentSPPrev = 800;
  node->SegmentRRPrev = 5;
  // Clears the remembered set point and ramp rate along with the line. If 800 and 5 stayed
  // remembered, the first line would look as if it had already been sent.
  ResetFAM(*node);
  // At 1 the program is past its first line, which starts at 0, and well before the second at 60.
  // The first line is therefore the one to send.
  const TSegmentDecision d = EvaluateSegmentProgram(*node, 1);
  EXPECT_TRUE(d.Apply) << d.Message.toStdString();
  EXPECT_EQ(d.SetPoint, 800);
  EXPECT_EQ(d.RampRate, 5);
}

}  // namespace
}  // namespace tyrne
