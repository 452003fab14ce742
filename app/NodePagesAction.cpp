// The node pages of action nodes and of the furnace segment program.
#include <QButtonGroup>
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

#include "app/NamedWidgets.h"
#include "app/NodePages.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

const char* const kActionNote =
    "An action node measures nothing: on every pass it evaluates its expressions and sends the values to the "
    "chosen target. Each value is bounded by its Max. In the GPIB code $AG1, $AG2 and $AG3 are replaced by the "
    "formatted values of .AG1 to .AG3.";

// Marked up as rich text, so it keeps the formatted style of NewHelpText, while kActionNote is
// switched to plain text. The segment order it describes (time, set point, ramp rate) is also the
// order of the number edits in BuildFurnacePage.
const char* const kFurnaceHelp =
    "<p>One segment per line: three whole numbers separated by one blank: the time in minutes since the node was "
    "first active (<b>.FAM</b>), the set point and the ramp rate, for example <i>0 200 5</i>. Any other "
    "characters break the program.</p>"
    "<p>The reset sets .FAM to -1 (never active) and the last executed line to 0, so that the segment program "
    "of an old measurement or template can be used again.</p>";

// Shared upper bound for the three segment number edits. With eight digits it fits a 32-bit int,
// whose largest value is 2147483647.
constexpr int kSegmentMax = 99999999;

// One row of an expression with its bound: caption, expression, "Max", bound.
void AddExpressionRow(QGridLayout* grid, int row, const QString& caption, const QString& editName,
                      QLineEdit*& edit, TKvDoubleEdit*& max) {
  // edit and max are references to the caller's members, so the assignments here are what fills
  // those null pointers. The grid already sits on a group box, so adding the widgets below also
  // gives them their parent, which deletes them.
  edit = new QLineEdit;
  edit->setObjectName(editName);
  max = new TKvDoubleEdit;
  // The caption doubles as the source of the bound's object name: mid(1) drops the leading dot, so
  // ".AG1" gives "KvDoubleEditAG1Max". Changing a caption therefore renames the widget, and
  // lookups by name would miss it.
  max->setObjectName("KvDoubleEdit" + caption.mid(1) + "Max");
  grid->addWidget(new QLabel(caption), row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel("Max"), row, 2);
  grid->addWidget(max, row, 3);
  // Only the expression column takes extra width. Setting it again for each further row changes
  // nothing.
  grid->setColumnStretch(1, 1);
}

}  // namespace

// Puts the target choice across the top, the GPIB group below on the left and the other target
// groups on the right. It only creates widgets and gives a few of them initial texts; CopyPages
// later fills them and decides which groups are shown.
void TNodePages::BuildActionPage(QWidget* page) {
  auto* grid = new QGridLayout;
  PageLayout(page)->addLayout(grid, 1);

  RadioGroupActionTarget = NewGroup("RadioGroupActionTarget", "Type");
  auto* targets = new QVBoxLayout(RadioGroupActionTarget);
  // The group box only frames the radio buttons; this object makes them exclusive and gives them
  // ids. It is not a widget and no layout adopts it, so it needs this as its parent.
  RadioGroupActionTargetItems = new QButtonGroup(this);
  RadioGroupActionTargetItems->setObjectName("RadioGroupActionTargetItems");
  // The position in this array becomes the button id, which is the number ActionTargetIndex is
  // documented to use. Reordering the captions would change the meaning of indexes already held in
  // a state.
  const char* const items[] = {"Furnace", "GPIB instrument", "Mass flow controller", "Broadcast to COM"};
  // The bound must match the length of items: a caption added there gets no button until this
  // number grows too.
  for (int id = 0; id < 4; ++id) {
    auto* button = new QRadioButton(items[id]);
    button->setObjectName(QStringLiteral("RadioGroupActionTargetItem%1").arg(id));
    RadioGroupActionTargetItems->addButton(button, id);
    targets->addWidget(button);
  }
  targets->addStretch(1);
  auto* target = NewGroup("GroupBoxActionTarget", "Action target");
  grid->addWidget(target, 0, 0, 1, 2);
  auto* targetRow = new QHBoxLayout(target);
  targetRow->addWidget(RadioGroupActionTarget);
  ListBoxActionTargetInstrument = Named(new QListWidget, "ListBoxActionTargetInstrument");
  targetRow->addWidget(ListBoxActionTargetInstrument, 1);

  GroupBoxGPIBExpressions = NewGroup("GroupBoxGPIBExpressions", "GPIB expressions");
  auto* gpib = new QGridLayout(GroupBoxGPIBExpressions);
  GroupBoxFormatRules = NewGroup("GroupBoxFormatRules", "Format rules");
  auto* rules = new QFormLayout(GroupBoxFormatRules);
  // Three parallel tables of addresses of members, so that one loop can create the widgets and
  // store them in their named fields. Entry i of each table belongs to the same expression.
  QLineEdit** const expressions[] = {&EditAG1, &EditAG2, &EditAG3};
  TKvDoubleEdit** const maxima[] = {&KvDoubleEditAG1Max, &KvDoubleEditAG2Max, &KvDoubleEditAG3Max};
  QLineEdit** const formats[] = {&EditFormatRuleAG1, &EditFormatRuleAG2, &EditFormatRuleAG3};
  for (int i = 0; i < 3; ++i) {
    // Names count from 1 and rows from 0: i = 0 gives n = "1" and so the row ".AG1" with EditAG1,
    // KvDoubleEditAG1Max and EditFormatRuleAG1.
    const QString n = QString::number(i + 1);
    AddExpressionRow(gpib, i, ".AG" + n, "EditAG" + n, *expressions[i], *maxima[i]);
    *formats[i] = Named(new QLineEdit("0.#"), ("EditFormatRuleAG" + n).toLatin1().constData());
    rules->addRow("Format rule for .AG" + n, *formats[i]);
  }
  // The loop has used rows 0 to 2, so the format rules start at row 3 and span all four columns of
  // an expression row. A fourth expression would need this row and the two below it moved down.
  gpib->addWidget(GroupBoxFormatRules, 3, 0, 1, 4);
  MemoAUGPIBCode = NewCommandMemo("MemoAUGPIBCode", "// For example:\n// Voltage=$AG1\n");
  gpib->addWidget(new QLabel("GPIB code"), 4, 0, 1, 4);
  gpib->addWidget(MemoAUGPIBCode, 5, 0, 1, 4);
  grid->addWidget(GroupBoxGPIBExpressions, 1, 0);

  // The groups in this column are shown and hidden one by one by CopyPages. A hidden group takes
  // no space in the layout, so the remaining ones move up, and the stretch at the end keeps them
  // at the top.
  auto* others = new QVBoxLayout;
  GroupBoxFurnaceExpressions = NewGroup("GroupBoxFurnaceExpressions", "Furnace expressions");
  auto* furnace = new QGridLayout(GroupBoxFurnaceExpressions);
  AddExpressionRow(furnace, 0, ".AF1", "EditAF1Expression", EditAF1Expression, KvDoubleEditAF1Max);
  AddExpressionRow(furnace, 1, ".AF2", "EditAF2Expression", EditAF2Expression, KvDoubleEditAF2Max);
  others->addWidget(GroupBoxFurnaceExpressions);

  GroupBoxFlowExpression = NewGroup("GroupBoxFlowExpression", "Flow controller expression");
  auto* flow = new QGridLayout(GroupBoxFlowExpression);
  AddExpressionRow(flow, 0, ".AM1", "EditAM1", EditAM1, KvDoubleEditAM1Max);
  others->addWidget(GroupBoxFlowExpression);

  GroupBoxBroadcastToCOM = NewGroup("GroupBoxBroadcastToCOM", "Broadcast to COM");
  auto* com = new QFormLayout(GroupBoxBroadcastToCOM);
  EditAUComName = AddLineEdit(com, "EditAUComName", "Com port name");
  EditAUBroadcastExpression = AddLineEdit(com, "EditAUBroadcastExpression", "Broadcast expression");
  // The spelling "Broascast" is shared by the object name, the member and the state field, so it
  // can only be changed in all of them together.
  EditAUBroascastFormat = AddLineEdit(com, "EditAUBroascastFormat", "Number format");
  MemoAUStaticBinary = NewCommandMemo("MemoAUStaticBinary", "// Comment line is ignored\n");
  com->addRow("Static binary", MemoAUStaticBinary);
  others->addWidget(GroupBoxBroadcastToCOM);
  LabelActionNote = NewHelpText("LabelActionNote", kActionNote);
  // The note contains no markup, so it is shown literally, including the $AG placeholders.
  LabelActionNote->setTextFormat(Qt::PlainText);
  others->addWidget(LabelActionNote);
  others->addStretch(1);
  grid->addLayout(others, 1, 1);
  // All spare height goes to the row with the expression groups; the target row above keeps its
  // natural height.
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

// Builds the segment program with its entry fields on the left, and the node's execution state
// with the reset button and help on the right. Both halves get the same stretch and share the
// width equally.
void TNodePages::BuildFurnacePage(QWidget* page) {
  auto* row = new QHBoxLayout;
  PageLayout(page)->addLayout(row, 1);
  GroupBoxSegmentProgram = NewGroup("GroupBoxSegmentProgram", "Temperature segment program");
  auto* program = new QGridLayout(GroupBoxSegmentProgram);
  MemoTemperatureSegmentProgram = NewCommandMemo("MemoTemperatureSegmentProgram");
  program->addWidget(MemoTemperatureSegmentProgram, 0, 0, 1, 2);
  auto* segment = new QFormLayout;
  // The three edits follow the order of the numbers in a program line: for "0 200 5" the time is
  // 0, the set point 200 and the ramp rate 5.
  KvIntegerEditETTime = AddNumberEdit<TKvIntegerEdit>(segment, "KvIntegerEditETTime", "Time (.FAM, min)", 0, 0, kSegmentMax);
  KvIntegerEditETSetPoint = AddNumberEdit<TKvIntegerEdit>(segment, "KvIntegerEditETSetPoint", "Set point", 0, 0, kSegmentMax);
  KvIntegerEditETRampRate = AddNumberEdit<TKvIntegerEdit>(segment, "KvIntegerEditETRampRate", "Ramp rate", 0, 0, kSegmentMax);
  program->addLayout(segment, 1, 0);
  auto* buttons = new QVBoxLayout;
  ButtonETTPAdd = NewButton("ButtonETTPAdd", "Add segment");
  Button5 = NewButton("Button5", "Delete last segment");
  buttons->addWidget(ButtonETTPAdd);
  buttons->addWidget(Button5);
  buttons->addStretch(1);
  program->addLayout(buttons, 1, 1);
  program->setRowStretch(0, 1);
  row->addWidget(GroupBoxSegmentProgram, 1);

  auto* column = new QVBoxLayout;
  auto* state = new QFormLayout;
  EditETFAM = AddLineEdit(state, "EditETFAM", "This node .FAM");
  EditSegmentExecutedLineIndex = AddLineEdit(state, "EditSegmentExecutedLineIndex", "Last executed line");
  // Disabling stops typing only; setText still works, so CopyPages can show the node's current
  // values in both fields.
  for (QLineEdit* edit : {EditETFAM, EditSegmentExecutedLineIndex}) edit->setEnabled(false);
  column->addLayout(state);
  ButtonETResetFAM = NewButton("ButtonETResetFAM", "Reset Linecounter and .FAM to zero");
  // The alignment keeps the button at its natural width instead of stretching it across the
  // column.
  column->addWidget(ButtonETResetFAM, 0, Qt::AlignLeft);
  LabelFurnaceHelp = NewHelpText("LabelFurnaceHelp", kFurnaceHelp);
  column->addWidget(LabelFurnaceHelp);
  column->addStretch(1);
  row->addLayout(column, 1);
}

}  // namespace tyrne
