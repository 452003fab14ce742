// The node pages of switching, impedance test signal and sample geometry.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "app/NodePageState.h"
#include "app/NodePages.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

// Builds four of the node pages: the switching choice, external switching, the impedance test
// signal and the sample geometry. Each Build method takes a page widget, creates controls under
// fixed object names, keeps them in members of TNodePages and hands them to Qt layouts, which
// parent them to the page or its group boxes. The texts at the top are only shown to the user and
// steer nothing. No signal is connected here and no node is read, so the controls hold just their
// starting values until other code fills them.
const char* const kSwitchingHelp =
    "<p><b>No switching or Internal switching</b>: the instrument is wired to the sample, or switches "
    "itself through its own commands.</p>"
    "<p><b>Manual switching</b>: before the node is measured the pass stops with a message, so the cables can be "
    "changed by hand; it goes on when the message is closed.</p>"
    "<p><b>External switching</b>: a switching instrument connects the sample before and after the node; its "
    "instrument and commands are set on page <i>5. External switching</i>.</p>";

// BuildExternalSwitchingPage joins these lines into one label. Changing their order changes the
// text, not the order in which a pass works, so the two have to be kept in step by hand.
const char* const kExecutionOrder[] = {
    "1. Check if node is active",          "2. External switching before measurements",
    "3. GPIB commands before measurement", "4. Measurement or action",
    "5. GPIB commands after measurement",  "6. External switching after measurements"};

const char* const kImpedanceHelp =
    "<p><b>IC</b> nodes take one impedance reading at <i>Frequency</i>; <b>IS</b> nodes sweep from <i>Frequency "
    "start</i> to <i>Frequency end</i> in <i>Sweep points</i> steps spaced evenly on a logarithmic scale; the "
    "<i>Frequency step</i> is the ratio of neighbouring frequencies.</p>"
    "<p>The limits of the edits follow the instrument chosen on page 2. <i>Results ratio</i> is the accepted "
    "ratio of two MFIA readings of one point: 1.001 accepts readings within 0.1 % of each other; 1 or less turns "
    "the second reading off.</p>";

// The density is squared before it divides: an input of 10 with area 2, thickness 4 and density 2
// gives 10 * 2 / 4 / 4 = 1.25, and with density 0, counted as 1, it gives 5. These page builders
// do not calculate anything, so a change of the correction needs this text changed too.
const char* const kGeometryHelp =
    "<p>With <b>Apply correction</b> ticked the node's readings are corrected for the sample's geometry:</p>"
    "<p>Result = Measured aka. Input value * Area / Thickness / Density^2</p>"
    "<p>A density of 0 counts as 1. Try the correction with a value in <i>Test</i>.</p>";

}  // namespace

void TNodePages::BuildSwitchingPage(QWidget* page) {
  QVBoxLayout* layout = PageLayout(page);
  auto* group = NewGroup("GroupBoxConnection", "Connection");
  auto* column = new QVBoxLayout(group);
  // The button group is not a widget and takes no room in the layout. It is a child of this object
  // and ties the three buttons together under the ids given below.
  RadioGroupConnection = new QButtonGroup(this);
  RadioGroupConnection->setObjectName("RadioGroupConnection");
  RadioButtonConnectD = Named(new QRadioButton("No switching or Internal switching"), "RadioButtonConnectD");
  RadioButtonConnectM = Named(new QRadioButton("Manual switching"), "RadioButtonConnectM");
  RadioButtonConnectS = Named(new QRadioButton("External switching"), "RadioButtonConnectS");
  // The ids follow the order of the list below: 0 for no or internal switching, 1 for manual, 2
  // for external. Code that works with the group's checked id depends on these numbers, so a new
  // button belongs at the end of the list.
  int id = 0;
  for (QRadioButton* button : {RadioButtonConnectD, RadioButtonConnectM, RadioButtonConnectS}) {
    RadioGroupConnection->addButton(button, id++);
    column->addWidget(button);
  }
  layout->addWidget(group);
  LabelSwitchingHelp = NewHelpText("LabelSwitchingHelp", kSwitchingHelp);
  layout->addWidget(LabelSwitchingHelp);
  // The stretch takes the spare height, so the group and its help stay at the top of the page.
  layout->addStretch(1);
}

void TNodePages::BuildExternalSwitchingPage(QWidget* page) {
  auto* grid = new QGridLayout;
  // The stretch of 1 lets the grid take the page's spare height, which the row stretches at the
  // end of this method then divide.
  PageLayout(page)->addLayout(grid, 1);
  // The list box inside this group is a member of the Measurements tab and is not created here. It
  // has to exist before this page is built, and placing it in the layout makes the group box its
  // Qt parent.
  GroupBoxSwitchingDevice = NewGroup("GroupBoxSwitchingDevice", "Select external switching instrument");
  (new QVBoxLayout(GroupBoxSwitchingDevice))->addWidget(tab_.ListBoxSwitchingDevice);
  grid->addWidget(GroupBoxSwitchingDevice, 0, 0);

  auto* order = NewGroup("GroupBoxExecutionOrder", "Execution order");
  QStringList lines;
  for (const char* line : kExecutionOrder) lines << QString::fromLatin1(line);
  LabelExecutionOrder = NewLabel("LabelExecutionOrder", "");
  LabelExecutionOrder->setText(lines.join('\n'));
  (new QVBoxLayout(order))->addWidget(LabelExecutionOrder, 0, Qt::AlignTop);
  grid->addWidget(order, 0, 1);

  // This group and the one for the commands afterwards are locals: once the grid holds them, their
  // Qt parent owns them, and only the memos inside are kept in members.
  auto* before = NewGroup("GroupBoxSwitchBefore", "Switching commands before measurement");
  MemoSwitchGPIB1 = NewCommandMemo("MemoSwitchGPIB1");
  (new QVBoxLayout(before))->addWidget(MemoSwitchGPIB1);
  grid->addWidget(before, 1, 0);
  auto* after = NewGroup("GroupBoxSwitchAfter", "Switching commands after measurement");
  MemoSwitchGPIB2 = NewCommandMemo("MemoSwitchGPIB2");
  (new QVBoxLayout(after))->addWidget(MemoSwitchGPIB2);
  grid->addWidget(after, 1, 1);

  GroupBoxApplyDefaults =
      NewGroup("GroupBoxApplyDefaults", "Apply defaults for external switching (also sample size)");
  auto* defaults = new QHBoxLayout(GroupBoxApplyDefaults);
  ComboBoxDefaults = NewComboBox("ComboBoxDefaults");
  // Asks for room for 30 characters whatever the entries are, so an empty list does not shrink the
  // box.
  ComboBoxDefaults->setMinimumContentsLength(30);
  ButtonDefaultsNodeApply = NewButton("ButtonDefaultsNodeApply", "Apply");
  defaults->addWidget(ComboBoxDefaults, 1);
  defaults->addWidget(ButtonDefaultsNodeApply);
  grid->addWidget(GroupBoxApplyDefaults, 2, 0, 1, 2);
  // Rows 0 and 1 share the spare height 1 to 2, which favours the command memos; the row with the
  // defaults has no stretch and keeps its natural height.
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 2);
}

void TNodePages::BuildImpedancePage(QWidget* page) {
  auto* grid = new QGridLayout;
  PageLayout(page)->addLayout(grid);
  GroupBoxTestSignal = NewGroup("GroupBoxTestSignal", "Test signal");
  auto* signal = new QFormLayout(GroupBoxTestSignal);
  KvDoubleEditACVoltage = AddNumberEdit<TKvDoubleEdit>(signal, "KvDoubleEditACVoltage", "AC voltage");
  KvDoubleEditSignalBias = AddNumberEdit<TKvDoubleEdit>(signal, "KvDoubleEditSignalBias", "DC Bias (V)");
  KvDoubleEditBiasWait = AddNumberEdit<TKvDoubleEdit>(signal, "KvDoubleEditBiasWait", "Bias wait time (s)");
  grid->addWidget(GroupBoxTestSignal, 0, 0);

  GroupBoxSweep = NewGroup("GroupBoxSweep", "Test signal for IS node");
  auto* sweep = new QFormLayout(GroupBoxSweep);
  // After the caption come the starting value and, where given, the lowest and highest value. The
  // sweep therefore starts out running downwards, from 1000000 Hz to 1 Hz, with 10 points in a
  // range of 2 to 1000; two is the least that has both a start and an end.
  KvDoubleEditSweepFrequencyStart =
      AddNumberEdit<TKvDoubleEdit>(sweep, "KvDoubleEditSweepFrequencyStart", "Frequency start (Hz)", 1000000);
  KvDoubleEditSweepFrequencyEnd = AddNumberEdit<TKvDoubleEdit>(sweep, "KvDoubleEditSweepFrequencyEnd", "Frequency end (Hz)", 1);
  KvIntegerEditSweepPoints = AddNumberEdit<TKvIntegerEdit>(sweep, "KvIntegerEditSweepPoints", "Sweep points", 10, 2, 1000);
  // The step depends on the three edits above, being the ratio of neighbouring frequencies, but
  // this method only creates the edit and does not work the ratio out.
  KvDoubleEditSweepStep = AddNumberEdit<TKvDoubleEdit>(sweep, "KvDoubleEditSweepStep", "Frequency step");
  grid->addWidget(GroupBoxSweep, 0, 1);

  GroupBoxICFrequency = NewGroup("GroupBoxICFrequency", "Test signal for IC node");
  auto* ic = new QFormLayout(GroupBoxICFrequency);
  KvDoubleEditACFrequency = AddNumberEdit<TKvDoubleEdit>(ic, "KvDoubleEditACFrequency", "Frequency (Hz)", 10000);
  grid->addWidget(GroupBoxICFrequency, 1, 0);

  GroupBoxMFIA = NewGroup("GroupBoxMFIA", "MFIA integration");
  auto* mfia = new QFormLayout(GroupBoxMFIA);
  KvDoubleEditMFIAratio = AddNumberEdit<TKvDoubleEdit>(mfia, "KvDoubleEditMFIAratio", "Results ratio");
  grid->addWidget(GroupBoxMFIA, 1, 1);
  GroupBoxISNodeInfo = NewGroup("GroupBoxISNodeInfo", "IS node info and reset");
  auto* sweepInfo = new QHBoxLayout(GroupBoxISNodeInfo);
  LabelSweepStatus = NewLabel("LabelSweepStatus", "Sweep status: Undefined");
  ButtonResetISnode = NewButton("ButtonResetISnode", "Reset");
  sweepInfo->addWidget(LabelSweepStatus, 1);
  sweepInfo->addWidget(ButtonResetISnode);
  // One row high and two columns wide, so the status and its button run under both columns of
  // groups, as does the help below.
  grid->addWidget(GroupBoxISNodeInfo, 2, 0, 1, 2);
  LabelImpedanceHelp = NewHelpText("LabelImpedanceHelp", kImpedanceHelp);
  grid->addWidget(LabelImpedanceHelp, 3, 0, 1, 2);
  PageLayout(page)->addStretch(1);
}

void TNodePages::BuildGeometryPage(QWidget* page) {
  auto* row = new QHBoxLayout;
  PageLayout(page)->addLayout(row);
  GroupBoxSampleGeometry = NewGroup("GroupBoxSampleGeometry", "Sample geometry");
  auto* geometry = new QFormLayout(GroupBoxSampleGeometry);
  CheckBoxICCorrectforGeometry = Named(new QCheckBox("Apply correction"), "CheckBoxICCorrectforGeometry");
  geometry->addRow(CheckBoxICCorrectforGeometry);
  // Area, thickness and density all start at 0 and go up to the same limit. By the help text a
  // density of 0 counts as 1, so a density left at its start does not alter the result.
  KvDoubleEditICSampleArea = AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditICSampleArea", "Area", 0, 0, kGeometryEditMax);
  KvDoubleEditICSampleThickness =
      AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditICSampleThickness", "Thickness or distance", 0, 0, kGeometryEditMax);
  KvDoubleEditACSampleDensity = AddNumberEdit<TKvDoubleEdit>(geometry, "KvDoubleEditACSampleDensity", "Density", 0, 0,
                                                             kGeometryEditMax);
  row->addWidget(GroupBoxSampleGeometry, 1);

  GroupBoxGeometryTest = NewGroup("GroupBoxGeometryTest", "Test ");
  auto* test = new QFormLayout(GroupBoxGeometryTest);
  KvDoubleEditTestInput = AddNumberEdit<TKvDoubleEdit>(test, "KvDoubleEditTestInput", "Input value");
  ButtonTestGeometry = NewButton("ButtonTestGeometry", "Calculate");
  test->addRow(ButtonTestGeometry);
  KvDoubleEditTestOutput = AddNumberEdit<TKvDoubleEdit>(test, "KvDoubleEditTestOutput", "Result");
  // The result is an output, so typing into it is blocked while the input edit above stays open.
  KvDoubleEditTestOutput->setReadOnly(true);
  row->addWidget(GroupBoxGeometryTest, 1);
  LabelGeometryHelp = NewHelpText("LabelGeometryHelp", kGeometryHelp);
  PageLayout(page)->addWidget(LabelGeometryHelp);
  PageLayout(page)->addStretch(1);
}

}  // namespace tyrne
