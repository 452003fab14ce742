/*
 * Builds the widgets of the node pages inside the tab's existing sheets and translates between
 * checked buttons and the codes or indexes the rest of the program uses. Button ids are positions
 * in the node type table, so one number leads to caption, code, hint and radio button. A click on
 * a type button stores its code in a label and then calls OnTypeClicked, while moving the mouse
 * over it only shows its hint. Checking a button from code goes through CheckOnly, which can also
 * leave a group with nothing checked and does not count as a click.
 */
#include "app/NodePages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "app/NodeEditor.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

// The position of an entry in the table below is the id of its button. The code is matched
// exactly, the caption is only shown.
struct TNodeType {
  const char* code;
  const char* caption;
};

// In the order the buttons are shown.
const TNodeType kNodeTypes[] = {
    {"AU", "Action (AU)"},
    {"ET", "Furnace: Temperature (ET)"},
    {"FL", "Mass flow controller: Flow (FL)"},
    {"GF", "GPIB: Free (GF)"},
    {"IC", "Impedance spectrometer: Four wire impedance (IC)"},
    {"IS", "Impedance spectrometer: Four wire impedance sweep (IS)"},
    {"M2", "Multimeter: Two wire resistance (M2)"},
    {"M4", "Multimeter: Four wire resistance (M4)"},
    {"MC", "Multimeter: DC Current (MC)"},
    {"MV", "Multimeter: DC Voltage (MV)"},
    {"OX", "Oxivan (OX)"},
    {"P1", "Potentiostat/Galvanostat: Single read (P1)"},
    {"TI", "Timer (TI)"},
};
// Taken from the table, so the id checks and the loop that builds the buttons follow its length.
// The static_assert in BuildTypePage compares the list of button members with it.
constexpr int kNodeTypeCount = int(sizeof kNodeTypes / sizeof kNodeTypes[0]);

// Shown as rich text, so a ">" inside an expression has to be written as &gt; to appear as typed.
const char* const kActivityHelp =
    "<p>Before every pass the <b>Start</b> and <b>Stop</b> expressions of an active node are evaluated: the "
    "node runs when <b>Start</b> is not 0 and <b>Stop</b> is 0. The defaults <b>1</b> and <b>0</b> let the "
    "node run on every pass.</p>"
    "<p>A node that is held back gets an empty reading, so all nodes of a measurement keep the same number of "
    "points (sweep nodes excepted). Expressions may use the variables of every node, for example "
    "<i>$N1.FAM&gt;60</i> to start one hour after node N1 was first active.</p>";

// Shown as plain text, so tags placed here would appear literally.
const char* const kCommandsNote =
    "Execution order: 1. Check if node is active, 2. External switching before measurements, 3. SCPI commands "
    "before measurement, 4. Measurement or action, 5. SCPI commands after measurement, 6. External switching "
    "after measurements. Empty command boxes are filled with the instrument's default commands when the node "
    "is applied; text after \"//\" is a comment.";

}  // namespace

int NodeTypeCount() { return kNodeTypeCount; }

// An id outside the table gives an empty code, including the -1 a button group reports when
// nothing is checked. Id 3 gives "GF" and id 13 gives an empty text.
QString NodeTypeCode(int id) {
  return id >= 0 && id < kNodeTypeCount ? QString::fromLatin1(kNodeTypes[id].code) : QString();
}

// The inverse of NodeTypeCode. The comparison is case sensitive, so "GF" gives 3 while "gf" or an
// unknown code gives -1, which CheckOnly takes as no button.
int NodeTypeId(const QString& code) {
  for (int i = 0; i < kNodeTypeCount; ++i)
    if (code == QLatin1String(kNodeTypes[i].code)) return i;
  return -1;
}

QString TypeButtonHint(int id) { return NodeTypeHint(NodeTypeCode(id)); }

// Wrapping is off so that each command stays on one visible line and a long trailing comment
// scrolls sideways. The style hint lets Qt pick another fixed width font where Courier New is not
// installed.
QPlainTextEdit* NewCommandMemo(const char* name, const QString& text) {
  auto* memo = Named(new QPlainTextEdit(text), name);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::Monospace);
  memo->setFont(fixed);
  return memo;
}

// Starts as rich text; callers with plain content change the format afterwards.
QLabel* NewHelpText(const char* name, const QString& html) {
  auto* label = Named(new QLabel(html), name);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// The cast is unchecked: a page passed here must already have a QVBoxLayout as its layout.
QVBoxLayout* PageLayout(QWidget* page) { return static_cast<QVBoxLayout*>(page->layout()); }

// The tab must have created EditNodeName and all the sheets before this runs, because the build
// steps add to them and do not create them. Being a child of the tab, this object is deleted with
// it.
TNodePages::TNodePages(TMeasurementsTab& tab) : QObject(&tab), tab_(tab) {
  setObjectName("NodePages");
  tab.EditNodeName->setReadOnly(true);
  BuildActivityPage(tab.TabSheetNodeActivityRules);
  BuildTypePage(tab.TabSheetNodeType);
  BuildCommandsPage(tab.TabSheetCommands);
  BuildSwitchingPage(tab.TabSheetSwitching);
  BuildExternalSwitchingPage(tab.TabSheetExternalSwitching);
  BuildImpedancePage(tab.TabSheetlICandIS);
  BuildGeometryPage(tab.TabSheetGeometry);
  BuildActionPage(tab.TabSheetActionNode);
  BuildFurnacePage(tab.TabSheetFurnaceControl);
}

void TNodePages::BuildActivityPage(QWidget* page) {
  QVBoxLayout* layout = PageLayout(page);
  CheckBoxNodeIsActive = Named(new QCheckBox("Node is active"), "CheckBoxNodeIsActive");
  layout->addWidget(CheckBoxNodeIsActive);
  GroupBoxActivation = Named(new QGroupBox("Activation expressions"), "GroupBoxActivation");
  // Giving the group box to the layout's constructor installs the layout there, so widgets added
  // to it become children of the box.
  auto* form = new QFormLayout(GroupBoxActivation);
  // Each rule with its "Try" button.
  const auto ruleRow = [form](const char* name, const char* caption, const char* text, const char* tryName,
                              QPushButton*& button) {
    auto* edit = Named(new QLineEdit(text), name);
    // The button goes out through the reference parameter and the edit through the return value,
    // so one call fills both members of a row.
    button = NewButton(tryName, "Try");
    auto* field = new QHBoxLayout;
    // Stretch 1 gives the edit the spare width and leaves the button at its natural size.
    field->addWidget(edit, 1);
    field->addWidget(button);
    form->addRow(caption, field);
    return edit;
  };
  EditNodeStart = ruleRow("EditNodeStart", "Start", "1", "ButtonNodeStartTry", ButtonNodeStartTry);
  EditNodeStop = ruleRow("EditNodeStop", "Stop", "0", "ButtonNodeStopTry", ButtonNodeStopTry);
  layout->addWidget(GroupBoxActivation);
  DzHTMLTextNodeVariables = NewHelpText("DzHTMLTextNodeVariables", QString());
  // Overrides the rich text set by NewHelpText, which would fold line breaks into blanks and read
  // a "<" as the start of a tag.
  DzHTMLTextNodeVariables->setTextFormat(Qt::PlainText);
  DzHTMLTextNodeVariables->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(DzHTMLTextNodeVariables);
  LabelActivityHelp = NewHelpText("LabelActivityHelp", kActivityHelp);
  layout->addWidget(LabelActivityHelp);
  // Takes up the spare height so that the controls above stay together at the top.
  layout->addStretch(1);
}

void TNodePages::BuildTypePage(QWidget* page) {
  auto* row = new QHBoxLayout;
  PageLayout(page)->addLayout(row, 1);

  GroupBoxNodeType = Named(new QGroupBox("Node type"), "GroupBoxNodeType");
  auto* types = new QVBoxLayout(GroupBoxNodeType);
  // A button group is no widget and no layout adopts it, so it gets this object as its owner.
  RadioGroupNodeType = new QButtonGroup(this);
  RadioGroupNodeType->setObjectName("RadioGroupNodeType");
  // The order must be that of kNodeTypes, since the loop stores button number id through entry
  // number id. The static_assert catches a missing or extra entry but not two swapped ones, which
  // would leave members pointing at each other's buttons.
  QRadioButton** const buttons[] = {&RadioButtonAU, &RadioButtonET, &RadioButtonFL, &RadioButtonGF, &RadioButtonIC,
                                    &RadioButtonIS, &RadioButtonM2, &RadioButtonM4, &RadioButtonMC, &RadioButtonMV,
                                    &RadioButtonOX, &RadioButtonP1, &RadioButtonTI};
  static_assert(sizeof buttons / sizeof buttons[0] == kNodeTypeCount);
  for (int id = 0; id < kNodeTypeCount; ++id) {
    auto* button = new QRadioButton(kNodeTypes[id].caption);
    // The name ends in the type code, for example RadioButtonAU for id 0.
    button->setObjectName(QStringLiteral("RadioButton") + kNodeTypes[id].code);
    // Without tracking, Qt sends move events only while a mouse button is held, and eventFilter
    // would miss plain hovering.
    button->setMouseTracking(true);
    button->installEventFilter(this);
    // The explicit id is the table position; NodeTypeCode and TypeButtonHint rely on that.
    RadioGroupNodeType->addButton(button, id);
    types->addWidget(button);
    *buttons[id] = button;
  }
  types->addStretch(1);
  LabelNodeType = NewLabel("LabelNodeType", "");
  // The label is not shown; it carries the code of the last clicked type as its text.
  LabelNodeType->setVisible(false);
  types->addWidget(LabelNodeType);
  row->addWidget(GroupBoxNodeType);
  // idClicked comes from the user's clicks, not from setChecked, so CheckTypeCode can show a
  // node's type without running the type change handler.
  connect(RadioGroupNodeType, &QButtonGroup::idClicked, this, &TNodePages::TypeButtonClicked);

  auto* column = new QVBoxLayout;
  GroupBoxInstrumentToUse =
      Named(new QGroupBox("Instrument to use (selection shown as highlighted)"), "GroupBoxInstrumentToUse");
  auto* devices = new QVBoxLayout(GroupBoxInstrumentToUse);
  ListBoxNodeDevice = Named(new QListWidget, "ListBoxNodeDevice");
  devices->addWidget(ListBoxNodeDevice);
  // With stretch 2 here and 1 for the information box below, the device list gets about twice its
  // share of the spare height.
  column->addWidget(GroupBoxInstrumentToUse, 2);
  GroupBoxNodeInformation = Named(new QGroupBox("Information"), "GroupBoxNodeInformation");
  auto* info = new QVBoxLayout(GroupBoxNodeInformation);
  MemoNodeQuickInfo = Named(new QPlainTextEdit, "MemoNodeQuickInfo");
  MemoNodeQuickInfo->setReadOnly(true);
  info->addWidget(MemoNodeQuickInfo);
  column->addWidget(GroupBoxNodeInformation, 1);
  ButtonCreateDefaultGraph = NewButton("ButtonCreateDefaultGraph", "Create default graph for selected node type");
  column->addWidget(ButtonCreateDefaultGraph, 0, Qt::AlignLeft);
  row->addLayout(column, 1);
}

void TNodePages::BuildCommandsPage(QWidget* page) {
  auto* grid = new QGridLayout;
  PageLayout(page)->addLayout(grid, 1);

  GroupBoxGPIBFree = Named(new QGroupBox("GPIB Free node only"), "GroupBoxGPIBFree");
  auto* free = new QFormLayout(GroupBoxGPIBFree);
  CheckBoxFreeStyleRead = Named(new QCheckBox("Readback result(s)"), "CheckBoxFreeStyleRead");
  free->addRow(CheckBoxFreeStyleRead);
  EditGFRegExp = AddLineEdit(free, "EditGFRegExp", "Regexp");
  grid->addWidget(GroupBoxGPIBFree, 0, 0);

  GroupBoxGPIB1 = Named(new QGroupBox("Expression and format for $GPIB1 that can be used in GPIB expressions sent to "
                                      "instruments"),
                        "GroupBoxGPIB1");
  auto* gpib1 = new QFormLayout(GroupBoxGPIB1);
  EditGPIBExpr1 = AddLineEdit(gpib1, "EditGPIBExpr1", "$GPIB1");
  KvDoubleEditGPIBBound1 = AddNumberEdit<TKvDoubleEdit>(gpib1, "KvDoubleEditGPIBBound1", "Bound");
  // The last three arguments are the initial value and the limits: 6 digits within 0 to 15 here, 2
  // within 0 to 4 for the power term. The page state starts with the same 6 and 2.
  KvIntegerEditGPIB1FormatA =
      AddNumberEdit<TKvIntegerEdit>(gpib1, "KvIntegerEditGPIB1FormatA", "Fractional coefficient digits", 6, 0, 15);
  KvIntegerEditGPIB1FormatB = AddNumberEdit<TKvIntegerEdit>(gpib1, "KvIntegerEditGPIB1FormatB", "Power term digits", 2, 0, 4);
  Label147 = NewLabel("Label147", "");
  gpib1->addRow(Label147);
  grid->addWidget(GroupBoxGPIB1, 0, 1);

  GroupBoxInstrumentCommands = Named(new QGroupBox("Instrument commands"), "GroupBoxInstrumentCommands");
  auto* commands = new QGridLayout(GroupBoxInstrumentCommands);
  ACGPIB1 = NewCommandMemo("ACGPIB1");
  MemoGPIBDuring = NewCommandMemo("MemoGPIBDuring");
  // Disabled, so the user cannot type here; its text can still be set from code.
  MemoGPIBDuring->setEnabled(false);
  ACGPIB2 = NewCommandMemo("ACGPIB2");
  ButtonResetGPIB1 = NewButton("ButtonResetGPIB1", "Restore to default");
  ButtonResetGPIB2 = NewButton("ButtonResetGPIB2", "Restore to default");
  commands->addWidget(new QLabel("Before measurement (configure and trigger measurement)"), 0, 0);
  commands->addWidget(ButtonResetGPIB1, 0, 1, Qt::AlignRight);
  // The memo lies in the row under its caption and spans both columns, the caption's and the
  // button's.
  commands->addWidget(ACGPIB1, 1, 0, 1, 2);
  commands->addWidget(new QLabel("During measurement (unused)"), 2, 0);
  commands->addWidget(MemoGPIBDuring, 3, 0, 1, 2);
  commands->addWidget(new QLabel("After measurement (normalize conditions for other instruments)"), 4, 0);
  commands->addWidget(ButtonResetGPIB2, 4, 1, Qt::AlignRight);
  commands->addWidget(ACGPIB2, 5, 0, 1, 2);
  // Only the memo rows stretch, in the ratio 3 : 1 : 2, so extra height goes to the command texts
  // and not to the captions between them.
  commands->setRowStretch(1, 3);
  commands->setRowStretch(3, 1);
  commands->setRowStretch(5, 2);
  grid->addWidget(GroupBoxInstrumentCommands, 1, 0, 1, 2);

  GroupBoxGPIBDefaults = Named(new QGroupBox("Defaults"), "GroupBoxGPIBDefaults");
  auto* defaults = new QHBoxLayout(GroupBoxGPIBDefaults);
  ButtonGPIBDefaults1 = NewButton("ButtonGPIBDefaults1", "K2401: M2-UDC");
  defaults->addWidget(ButtonGPIBDefaults1);
  defaults->addStretch(1);
  grid->addWidget(GroupBoxGPIBDefaults, 2, 0);
  LabelCommandsNote = NewHelpText("LabelCommandsNote", kCommandsNote);
  LabelCommandsNote->setTextFormat(Qt::PlainText);
  grid->addWidget(LabelCommandsNote, 2, 1);
  // The command boxes in the middle row take the extra height, and equal column stretch shares the
  // width evenly between the two boxes above.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

// Empty when no type is checked, because checkedId is then -1.
QString TNodePages::CheckedTypeCode() const { return NodeTypeCode(RadioGroupNodeType->checkedId()); }

// An exclusive group cannot be emptied by unchecking its checked button.
static void CheckOnly(QButtonGroup* group, int id) {
  // While the group is not exclusive each button can be set on its own, so the loop leaves exactly
  // the button with this id checked. An id no button has, such as -1, clears them all. Exclusivity
  // has to come back at the end, or later clicks could check several buttons.
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == id);
  group->setExclusive(true);
}

// An empty or unknown code becomes -1 and unchecks every type button.
void TNodePages::CheckTypeCode(const QString& code) { CheckOnly(RadioGroupNodeType, NodeTypeId(code)); }

// The array index is the button's id in RadioGroupConnection, so the group must number its buttons
// in this order. CheckConnection relies on the same numbering, and the two have to change
// together.
QString TNodePages::CheckedConnection() const {
  static const char* const kConnections[] = {"Direct", "Manual", "Switch"};
  const int id = RadioGroupConnection->checkedId();
  return id >= 0 && id < 3 ? QString::fromLatin1(kConnections[id]) : QString();
}

// Texts are compared exactly; anything but these three, an empty text included, leaves no
// connection checked.
void TNodePages::CheckConnection(const QString& connection) {
  const int id = connection == QLatin1String("Direct")   ? 0
                 : connection == QLatin1String("Manual") ? 1
                 : connection == QLatin1String("Switch") ? 2
                                                         : -1;
  CheckOnly(RadioGroupConnection, id);
}

// The id serves directly as the target index, with -1 for no choice, the same convention as
// RadioGroupActionTarget in the page state.
int TNodePages::ActionTargetIndex() const { return RadioGroupActionTargetItems->checkedId(); }

void TNodePages::SetActionTargetIndex(int index) { CheckOnly(RadioGroupActionTargetItems, index); }

void TNodePages::TypeButtonClicked(int id) {
  const QString code = NodeTypeCode(id);
  // Set before the callback, so a handler that looks at the label already finds the new code.
  // Without a callback the click changes nothing else.
  LabelNodeType->setText(code);
  if (OnTypeClicked) OnTypeClicked(code);
}

bool TNodePages::eventFilter(QObject* watched, QEvent* event) {
  // Moves count as well as entering, so the hint comes back if other text was put in the box while
  // the mouse rested on the button.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    // An object that is no button of the group gives -1 and is ignored.
    const int id = RadioGroupNodeType->id(qobject_cast<QAbstractButton*>(watched));
    // Moves arrive in quick succession; comparing first avoids setting the same text again, which
    // would reset the box's scroll position and selection.
    if (id >= 0 && MemoNodeQuickInfo->toPlainText() != TypeButtonHint(id))
      MemoNodeQuickInfo->setPlainText(TypeButtonHint(id));
  }
  // The event goes on to the button, which still needs it for its own hover drawing.
  return QObject::eventFilter(watched, event);
}

}  // namespace tyrne
