// The data tools of the Tools tab: number formats, date-time numbers, the ramp program of action nodes, the
// two data imports and the regular-expression designer.
#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/DataImport.h"
#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "app/NodeOperations.h"
#include "app/ToolsTab.h"
#include "app/ToolsTexts.h"
#include "base/Clock.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/DateTime.h"
#include "base/FloatToStrInterceptor.h"
#include "base/FormatPattern.h"
#include "base/Host.h"
#include "base/Rounding.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/catalogue/RegexResults.h"

namespace tyrne {
namespace {

// The label comes back without a parent; the layout it is added to hands it to the page's widget.
// Word wrap lets a long note break into lines, as otherwise its full length would set the least
// width of the page.
QLabel* Note(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

// The stretch of 1 gives the spare height to the widget and leaves the caption at its own height.
// The layout has no parent yet, so the caller must add it to another layout, which then takes it
// over.
QVBoxLayout* Column(const QString& caption, QWidget* widget) {
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(caption));
  column->addWidget(widget, 1);
  return column;
}

// A warning and no refusal: TakeRampRows and the time-unit handler show it after the expressions
// are already in place, and the ramp stays.
constexpr char kRateTooSmall[] = "Too small ramp rate in .AF2 (Furnace), lowest possible is 0.1 degrees per minute.";

}  // namespace

QWidget* TToolsTab::BuildNumberFormatPage() {
  auto* row = new QHBoxLayout;
  MemoFormatSource = NewMemo("MemoFormatSource", DefaultFormatSourceNumbers().join(u'\n'));
  row->addLayout(Column("Source numbers", MemoFormatSource), 1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(new QLabel("Format rule"));
  EditFormatRule = Named(new QLineEdit("0.##"), "EditFormatRule");
  middle->addWidget(EditFormatRule);
  ButtonFormatDo = NewButton("ButtonFormatDo", "Format");
  middle->addWidget(ButtonFormatDo);
  middle->addWidget(new QLabel("Example rules"));
  ListBoxExampleRules = Named(new QListWidget, "ListBoxExampleRules");
  ListBoxExampleRules->addItems(ExampleFormatRules());
  middle->addWidget(ListBoxExampleRules, 1);
  row->addLayout(middle);
  MemoFormatResults = NewMemo("MemoFormatResults", QString(), true);
  row->addLayout(Column("Formatted numbers", MemoFormatResults), 1);
  auto* page = new QVBoxLayout;
  page->addWidget(Note("Shows how a format rule writes numbers for instrument commands. A \",\" in the rule is "
                       "the decimal separator of the output, whatever the computer's settings."));
  page->addLayout(row, 1);
  return PageOf(page);
}

// The two pickers are set to the present moment once, while the page is built, and do not run on
// with the clock. DateTimeAddClick later joins the date of the one and the time of the other.
QWidget* TToolsTab::BuildTimePage() {
  auto* page = new QVBoxLayout;
  page->addWidget(Note("Converts a date and time into the date-time number that expressions use: copy the number "
                       "from the list into an expression."));
  auto* row = new QHBoxLayout;
  const QDateTime now = QDateTime::currentDateTime();
  DateTimePicker1 = Named(new QDateEdit(now.date()), "DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  TakeWheelOnlyWithFocus(DateTimePicker1);
  // To the second it shows: milliseconds it does not show would go into every number it gives.
  const QTime shown(now.time().hour(), now.time().minute(), now.time().second());
  DateTimePicker2 = Named(new QTimeEdit(shown), "DateTimePicker2");
  // The default time format follows the locale and may leave the seconds out. They would then
  // enter the number without being visible or editable here.
  DateTimePicker2->setDisplayFormat("HH:mm:ss");
  TakeWheelOnlyWithFocus(DateTimePicker2);
  DateTimeAdd = NewButton("DateTimeAdd", "Add to list");
  row->addWidget(DateTimePicker1);
  row->addWidget(DateTimePicker2);
  row->addWidget(DateTimeAdd);
  row->addStretch(1);
  page->addLayout(row);
  Memo6 = NewMemo("Memo6");
  page->addWidget(Memo6, 1);
  return PageOf(page);
}

QWidget* TToolsTab::BuildRampPage() {
  auto* program = new QVBoxLayout;
  // The table's own headers are hidden and row 0 carries the captions instead. The program itself
  // therefore starts at row 1, which RampRows and SetRampRows both count on.
  StringGridRampProgram = Named(new QTableWidget(1, 2), "StringGridRampProgram");
  StringGridRampProgram->horizontalHeader()->hide();
  StringGridRampProgram->verticalHeader()->hide();
  // Cells cannot be typed into, because a value typed there would get round the checks that
  // ButtonRampProgramAddClick and TakeRampRows make before a row enters the grid.
  StringGridRampProgram->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridRampProgram->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  StringGridRampProgram->setItem(0, 0, new QTableWidgetItem("Time value"));
  StringGridRampProgram->setItem(0, 1, new QTableWidgetItem("Process target"));
  program->addWidget(StringGridRampProgram, 1);
  auto* form = new QFormLayout;
  KvIntegerEditRampProgramTime = AddNumberEdit<TKvIntegerEdit>(form, "KvIntegerEditRampProgramTime", "Time value");
  KvDoubleEditRampProgramProcess = AddNumberEdit<TKvDoubleEdit>(form, "KvDoubleEditRampProgramProcess", "Process target");
  KvDoubleEditRampDwell = AddNumberEdit<TKvDoubleEdit>(form, "KvDoubleEditRampDwell", "Process dwell");
  program->addLayout(form);
  auto* buttons = new QHBoxLayout;
  ButtonRampProgramAdd = NewButton("ButtonRampProgramAdd", "Add");
  ButtonRampProgramDelete = NewButton("ButtonRampProgramDelete", "Delete");
  buttons->addWidget(ButtonRampProgramAdd);
  buttons->addWidget(ButtonRampProgramDelete);
  buttons->addStretch(1);
  program->addLayout(buttons);
  // The object name goes to the visible box, while the member of the same name is the
  // QButtonGroup, which is no widget. The group belongs to the tab and is what gives the id of the
  // checked button.
  auto* unitBox = Named(new QGroupBox("Time unit"), "RadioGroupRampProgramTimeUnit");
  auto* units = new QHBoxLayout(unitBox);
  RadioGroupRampProgramTimeUnit = new QButtonGroup(this);
  // The position of a name is the id of its button, and RampUnit casts that id straight to
  // TRampUnit. The order here must stay the order of that enum, or a click would select another
  // unit than the one it shows.
  const char* const unitNames[] = {"Second", "Minute", "Hour", "Day"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(unitNames[i]);
    RadioGroupRampProgramTimeUnit->addButton(button, i);
    units->addWidget(button);
  }
  // One unit is checked from the start, so checkedId does not begin at -1. It is the same unit
  // that RampUnit falls back to.
  RadioGroupRampProgramTimeUnit->button(int(TRampUnit::Minute))->setChecked(true);
  program->addWidget(unitBox);
  auto* programBox = new QGroupBox("Ramp program");
  programBox->setLayout(program);

  auto* set = new QVBoxLayout;
  auto* expressions = new QFormLayout;
  EditRampFormAM1 = AddLineEdit(expressions, "EditRampFormAM1", "For flow meter .AM1");
  EditRampFormAF1 = AddLineEdit(expressions, "EditRampFormAF1", "For furnace .AF1");
  EditRampFormAF2 = AddLineEdit(expressions, "EditRampFormAF2", "For furnace .AF2");
  // These edits mirror ramp_, and ButtonApplyRampToClick writes ramp_ to the node, not the text
  // shown here. Text typed in would be seen but not applied, hence read-only.
  for (QLineEdit* edit : {EditRampFormAM1, EditRampFormAF1, EditRampFormAF2}) edit->setReadOnly(true);
  set->addLayout(expressions);
  set->addWidget(Note("The expressions assume a furnace controller whose ramp unit is the minute and whose ramp "
                      "resolution is the decidegree (50 meaning 5 degrees per minute), the defaults of Eurotherm "
                      "22xx controllers."));
  // These three edits are working values that stay hidden. The node number is read whenever
  // expressions are built; the two maxima are copies of ramp_, which is where the apply step takes
  // them from.
  KvDoubleEditMaxAF1 = Named(new TToolsDoubleEdit, "KvDoubleEditMaxAF1");
  KvDoubleEditMaxAF2 = Named(new TToolsDoubleEdit, "KvDoubleEditMaxAF2");
  KvIntegerEditRampNodeNumber = Named(new TToolsIntegerEdit, "KvIntegerEditRampNodeNumber");
  KvIntegerEditRampNodeNumber->SetMinValue(1);
  KvIntegerEditRampNodeNumber->SetMaxValue(9999);
  // A number is needed before any node has been chosen, since BuildRampExpressions receives it
  // each time. Until ChooseRampNode sets another one, the expressions are built for node 1.
  KvIntegerEditRampNodeNumber->SetValue(1);
  // Adding them to the layout gives them a parent that deletes them with the page. A hidden widget
  // takes no room in a layout, so no gap shows.
  for (QWidget* hidden : QList<QWidget*>{KvDoubleEditMaxAF1, KvDoubleEditMaxAF2, KvIntegerEditRampNodeNumber}) {
    hidden->hide();
    set->addWidget(hidden);
  }
  set->addWidget(new QLabel("Select node"));
  ListBoxRampNode = Named(new QListWidget, "ListBoxRampNode");
  set->addWidget(ListBoxRampNode, 1);
  auto* apply = new QHBoxLayout;
  ButtonApplyRampTo = NewButton("ButtonApplyRampTo", ">> Set >>");
  ButtonGetRamp = NewButton("ButtonGetRamp", "<< Get <<");
  apply->addWidget(ButtonApplyRampTo);
  apply->addWidget(ButtonGetRamp);
  apply->addStretch(1);
  set->addLayout(apply);
  auto* setBox = new QGroupBox("Set or Get expressions");
  setBox->setLayout(set);

  auto* row = new QHBoxLayout;
  row->addWidget(programBox, 2);
  row->addWidget(setBox, 3);
  auto* page = new QVBoxLayout;
  page->addLayout(row, 1);
  page->addWidget(new QLabel("Graph for ramp tool is disabled for this version of Tyrne"));
  return PageOf(page);
}

QWidget* TToolsTab::BuildImportDataPage() {
  auto* page = new QVBoxLayout;
  page->addWidget(Note("Adds the X and Y lines as points to the first node of the first measurement: create a "
                       "measurement with a node first. A flow node shows the values with $N1.FLS and $N1.FL."));
  auto* row = new QHBoxLayout;
  Memo13 = NewMemo("Memo13");
  Memo14 = NewMemo("Memo14");
  row->addLayout(Column("X", Memo13), 1);
  row->addLayout(Column("Y", Memo14), 1);
  page->addLayout(row, 1);
  Button6 = NewButton("Button6", "Add data");
  Button6Cancel = NewButton("Button6Cancel", "Cancel");
  // The button shows just while Button6Click waits for a measuring pass to end, and is hidden
  // again when that wait is over.
  Button6Cancel->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button6);
  buttons->addWidget(Button6Cancel);
  buttons->addStretch(1);
  page->addLayout(buttons);
  return PageOf(page);
}

QWidget* TToolsTab::BuildRegexPage() {
  auto* page = new QVBoxLayout;
  page->addWidget(Note("Tries out the rule by which \"GPIB Freestyle\" nodes pull numbers out of an instrument's "
                       "answer. The example comes from a K2401 instrument, which can be configured with the FORMat "
                       "or DATA subsystem commands."));
  MemoRGESource = NewMemo("MemoRGESource", DefaultRegexSource());
  page->addLayout(Column("Source text", MemoRGESource), 1);
  auto* form = new QFormLayout;
  EditRGE = AddLineEdit(form, "EditRGE", "Regular expression");
  EditRGE->setText(DefaultRegexPattern());
  KvDoubleEditRGE1 = AddNumberEdit<TKvDoubleEdit>(form, "KvDoubleEditRGE1", "Numeric value for 1");
  KvDoubleEditRGE2 = AddNumberEdit<TKvDoubleEdit>(form, "KvDoubleEditRGE2", "Numeric value for 2");
  KvDoubleEditRGE3 = AddNumberEdit<TKvDoubleEdit>(form, "KvDoubleEditRGE3", "Numeric value for 3");
  page->addLayout(form);
  ButtonRGE = NewButton("ButtonRGE", "Evaluate");
  page->addWidget(ButtonRGE, 0, Qt::AlignLeft);
  MemoRGEMatches = NewMemo("MemoRGEMatches", QString(), true);
  page->addLayout(Column("Matches (string)", MemoRGEMatches), 1);
  return PageOf(page);
}

QWidget* TToolsTab::BuildDataImportPage() {
  auto* row = new QHBoxLayout;
  MemoImport = NewMemo("MemoImport");
  row->addLayout(Column("Data", MemoImport), 1);
  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  Edit1 = AddLineEdit(form, "Edit1", "Regexp");
  right->addLayout(form);
  ButtonDataImportTest = NewButton("ButtonDataImportTest", "Test");
  right->addWidget(ButtonDataImportTest, 0, Qt::AlignLeft);
  Memo17 = NewMemo("Memo17", QString(), true);
  right->addLayout(Column("Matches", Memo17), 1);
  // The labels tell how ButtonImportClick fills a data point from a match: one common time, the
  // converted value, the line's index counted from 0, and the position at which the conversion
  // failed.
  for (const char* text : {"Time = now", "Field 1 = value", "Field 2 = Index", "Field 3 = Conversion error position"})
    right->addWidget(new QLabel(text));
  ButtonImport = NewButton("ButtonImport", "Import shown matches as new measurement and node");
  right->addWidget(ButtonImport, 0, Qt::AlignLeft);
  row->addLayout(right, 1);
  return PageOf(row);
}

// Each source line gives one result line, so the two memos can be read side by side. The source
// numbers are read with a dot as decimal separator, whatever separator the rule asks for in the
// output.
void TToolsTab::ButtonFormatDoClick() {
  const QString rule = EditFormatRule->text();
  QStringList results;
  for (const QString& line : TextLines(MemoFormatSource->toPlainText())) {
    const double value = NewStrToFloat(line, u'.');
    // The handler sits inside the loop, so a line that cannot be formatted costs only its own
    // result. A throw comes before anything is appended, and the message then takes that line's
    // place and keeps the rows aligned.
    try {
      results << FormatFloatKeepSeparator(rule, value);
    } catch (...) {
      results << QStringLiteral("Invalid format rule or invalid source number.");
    }
  }
  MemoFormatResults->setPlainText(results.join(u'\n'));
}

// The current item is null while no rule is chosen, and the edit then keeps its text. A click just
// copies the rule; the numbers are formatted by ButtonFormatDoClick.
void TToolsTab::ListBoxExampleRulesClick() {
  if (const QListWidgetItem* item = ListBoxExampleRules->currentItem()) EditFormatRule->setText(item->text());
}

// Appends a line with the readable date and time, a dash and the number, so earlier numbers stay
// in the list. The number is written with a dot to suit expressions.
void TToolsTab::DateTimeAddClick() {
  const TDateTime value = DateTimeFromQDateTime(QDateTime(DateTimePicker1->date(), DateTimePicker2->time()));
  Memo6->appendPlainText(FormatDateTime(QStringLiteral("c"), value) + " - " + FloatToStrDot(value));
}

// Row 0 is the caption row and is skipped: a grid of 4 rows gives 3 program rows. A cell that was
// never set has no item and is returned as empty text, so the list still has one entry for each
// row.
QList<TRampRow> TToolsTab::RampRows() const {
  QList<TRampRow> rows;
  for (int r = 1; r < StringGridRampProgram->rowCount(); ++r) {
    const QTableWidgetItem* time = StringGridRampProgram->item(r, 0);
    const QTableWidgetItem* target = StringGridRampProgram->item(r, 1);
    rows.append({time ? time->text() : QString(), target ? target->text() : QString()});
  }
  return rows;
}

// Replaces the whole program. Setting the row count first drops surplus rows or makes room for new
// ones: 3 entries need 4 grid rows, and the last goes to row 3. An empty list leaves the captions.
// The table owns the items and deletes those it replaces.
void TToolsTab::SetRampRows(const QList<TRampRow>& rows) {
  StringGridRampProgram->setRowCount(1 + int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    StringGridRampProgram->setItem(r + 1, 0, new QTableWidgetItem(rows[r].Time));
    StringGridRampProgram->setItem(r + 1, 1, new QTableWidgetItem(rows[r].Target));
  }
}

TRampUnit TToolsTab::RampUnit() const {
  const int id = RadioGroupRampProgramTimeUnit->checkedId();
  // With no button checked the id is -1, which must not be cast to the enum.
  return id >= 0 && id <= 3 ? TRampUnit(id) : TRampUnit::Minute;
}

// ramp_ has to be set first, as UpdateRampExpressionAF1 reads the furnace part from it. It also
// stays behind as the set of expressions and limits that ButtonApplyRampToClick gives to a node.
void TToolsTab::ShowRampExpressions(const TRampExpressions& expressions) {
  ramp_ = expressions;
  EditRampFormAM1->setText(ramp_.AM1);
  UpdateRampExpressionAF1();
}

// Rebuilds the expressions for the flow meter and the furnace alike, from the rows in the grid and
// the present unit, node number and dwell. It must run after a change to any of these, or ramp_
// would no longer match the page.
void TToolsTab::UpdateRampExpressionAM1() {
  const int node = KvIntegerEditRampNodeNumber->Value();
  ShowRampExpressions(BuildRampExpressions(RampRows(), RampUnit(), node, KvDoubleEditRampDwell->Value()));
}

// Computes nothing: it copies the furnace expressions and their maxima from ramp_ into the edits,
// so ramp_ must be up to date before the call.
void TToolsTab::UpdateRampExpressionAF1() {
  EditRampFormAF1->setText(ramp_.AF1);
  EditRampFormAF2->setText(ramp_.AF2);
  KvDoubleEditMaxAF1->SetValue(ramp_.MaxAF1);
  KvDoubleEditMaxAF2->SetValue(ramp_.MaxAF2);
}

// The row is added to a copy of the program, and the grid changes only if TakeRampRows accepts the
// whole. A target of NaN or infinity is turned away first; the integer time needs no such test and
// goes to RampRowRefusal together with the rows already there.
void TToolsTab::ButtonRampProgramAddClick() {
  const std::int64_t time = KvIntegerEditRampProgramTime->Value();
  const double target = KvDoubleEditRampProgramProcess->Value();
  QList<TRampRow> rows = RampRows();
  if (!std::isfinite(target)) {
    host_.ShowMessage("Time value and process target must be numbers.");
    return;
  }
  const QString refusal = RampRowRefusal(rows, time);
  if (!refusal.isEmpty()) {
    host_.ShowMessage(refusal);
    return;
  }
  rows.append(MakeRampRow(time, target));
  TakeRampRows(rows);
}

// The expressions are built and checked before anything on the page changes. If there is a
// problem, the user sees it and both the grid and ramp_ keep the last accepted program. Adding a
// row and getting a node's program both pass through here.
bool TToolsTab::TakeRampRows(const QList<TRampRow>& rows) {
  const int node = KvIntegerEditRampNodeNumber->Value();
  const TRampExpressions expressions = BuildRampExpressions(rows, RampUnit(), node, KvDoubleEditRampDwell->Value());
  const QString problem = RampExpressionsProblem(expressions, node, RampUnit());
  if (!problem.isEmpty()) {
    host_.ShowMessage(problem);
    return false;
  }
  SetRampRows(rows);
  ShowRampExpressions(expressions);
  if (expressions.RateTooSmall) host_.ShowMessage(kRateTooSmall);
  return true;
}

// The rebuild must come first, since it puts the RateTooSmall of the new unit into ramp_. The same
// numbers per hour make a much slower ramp than per minute, so a change of unit alone can bring
// the warning up.
void TToolsTab::RadioGroupRampProgramTimeUnitClick() {
  UpdateRampExpressionAM1();
  if (ramp_.RateTooSmall) host_.ShowMessage(kRateTooSmall);
}

void TToolsTab::KvDoubleEditRampDwellKeyUp() { UpdateRampExpressionAM1(); }

void TToolsTab::ChooseRampNode() {
  const int row = ListBoxRampNode->currentRow();
  // Rows of the list and entries of rampNodes_ go by the same index. An entry turns null when its
  // node is deleted, although its line may still be shown.
  if (row < 0 || row >= rampNodes_.size() || !rampNodes_[row]) return;
  const int number = RampNodeNumber(rampNodes_[row]->Name());
  // A result of 0 or below is not taken as a node number, and the earlier one then stays in use.
  // The expressions are rebuilt in either case.
  if (number > 0) KvIntegerEditRampNodeNumber->SetValue(number);
  UpdateRampExpressionAM1();
}

void TToolsTab::ListBoxRampNodeClick() { ChooseRampNode(); }

void TToolsTab::ListBoxRampNodeKeyUp() { ChooseRampNode(); }

void TToolsTab::ButtonApplyRampToClick() {
  const int row = ListBoxRampNode->currentRow();
  if (row < 0 || row >= rampNodes_.size()) return;
  const QPointer<TMeasurementNode> node = rampNodes_[row];  // the box below lets the window run
  if (!node) {
    host_.ShowMessage("The node of this line is gone.");
    return;
  }
  const int number = KvIntegerEditRampNodeNumber->Value();
  // A mismatch is pointed out but does not stop the update: the expressions go to the selected
  // node with the number they were built for.
  if (RampNodeNumber(node->Name()) != number)
    host_.ShowMessage("Node number provided (" + QString::number(number) +
                      ") is different from the nodenumber these expressions are being applied to. ($" + node->Name() +
                      ")");
  // The node can be deleted while the message box is open, which turns the pointer null, so it has
  // to be tested again before the first write.
  if (!node) return;
  // The rows are stored whatever the node's type, so that ButtonGetRampClick can bring the program
  // back. The expressions and limits depend on the type: a flow node takes the AM1 pair, a furnace
  // node both AF pairs, and another type just the rows.
  node->AURampProgram = RampProgramText(RampRows());
  if (node->AUType == "Flow") {
    node->AM1Expression = ramp_.AM1;
    node->AM1Max = ramp_.MaxAM1;
  } else if (node->AUType == "Furnace") {
    node->AF1Expression = ramp_.AF1;
    node->AF2Expression = ramp_.AF2;
    node->AF1Max = ramp_.MaxAF1;
    node->AF2Max = ramp_.MaxAF2;
  }
  ShowChangedNode(*node);
  host_.ShowMessage("Node ($" + node->Name() + "), " + node->Caption +
                    " has been updated with this ramp and safety limits.");
}

// Runs the tree's change handler again if this node is the selected object, so that its new values
// are shown. With another object selected there is nothing of this node to refresh.
void TToolsTab::ShowChangedNode(const TMeasurementNode& node) {
  if (measurements_.SelectedObject() == &node) measurements_.TreeViewMeasurementsChange();
}

// A stored program that cannot be read leaves the grid as it is. One that can be read goes through
// the same checks as a typed row, with the unit, dwell and node number that the page holds now, as
// the text supplies only the rows.
void TToolsTab::ButtonGetRampClick() {
  const int row = ListBoxRampNode->currentRow();
  if (row < 0 || row >= rampNodes_.size() || !rampNodes_[row]) return;
  QList<TRampRow> rows;
  QString message;
  if (!ReadRampProgramText(rampNodes_[row]->AURampProgram, rows, message)) {
    host_.ShowMessage(message);
    return;
  }
  TakeRampRows(rows);
}

// The points go in only once every line reads, and only while no pass runs (a pass copies its points back
// into the node at its end).
void TToolsTab::Button6Click() {
  // The target is found by position: the first top-level item and its first child. An empty tree,
  // a measurement without nodes or an object of another type ends the click without a message.
  QTreeWidgetItem* root = measurements_.TreeViewMeasurements->topLevelItem(0);
  auto* me = root ? qobject_cast<TMeasurement*>(ItemObject(root)) : nullptr;
  TMeasurementNode* node = nullptr;
  if (me && root->childCount() > 0) node = qobject_cast<TMeasurementNode*>(ItemObject(root->child(0)));
  if (!node) return;
  QList<TXYPoint> points;
  QString message;
  if (!ReadXYPoints(TextLines(Memo13->toPlainText()), TextLines(Memo14->toPlainText()), FormatSettings(), points,
                    message)) {
    host_.ShowMessage(message);
    return;
  }
  // The wait below keeps handling events, so the node may be deleted meanwhile. A plain pointer
  // would then dangle, while this one turns null.
  const QPointer<TMeasurementNode> target = node;
  {
    // The block ends the guard before the final message box, so the bus is not kept while the user
    // reads it.
    TBusGuard guard(host_, *clock_, {Button6, ButtonImport});
    if (ActiveEngine && !ActiveEngine->Finished()) {
      const TBusyGuard busy(host_, QStringLiteral("Waiting for the measuring pass to end"));
      // The flag is reset before the button appears. Left over from an earlier cancel, it would
      // end this wait at once.
      addDataCancelled_ = false;
      window()->installEventFilter(this);  // a close of the window ends the wait
      Button6Cancel->show();
      const bool idle = guard.WaitForIdle([this] { return !addDataCancelled_; });
      Button6Cancel->hide();
      // The flag is tested besides the result, as a cancel can arrive just when the pass ends; it
      // still counts, and the node is left untouched.
      if (!idle || addDataCancelled_) return;
    }
    if (!target) return;
    target->Active = true;
    // The node's old points are removed, so a second click replaces the data and does not pile it
    // up. The new points all carry one and the same time.
    target->ClearData();
    const TDateTime now = clock_->Now();
    for (const TXYPoint& point : points) target->AddData(now, point.X, point.Y, 0);
  }
  if (target) ShowChangedNode(*target);
  host_.ShowMessage("Added " + QString::number(points.size()) + " points of data to X and Y");
}

void TToolsTab::ButtonRGEClick() {
  MemoRGEMatches->clear();
  double r1 = NAN, r2 = NAN, r3 = NAN;
  QString message;
  // A failed conversion shows no value at all, not the ones that did convert.
  if (!ParseRegexResults(MemoRGESource->toPlainText(), EditRGE->text(), r1, r2, r3, message)) r1 = r2 = r3 = NAN;
  KvDoubleEditRGE1->SetValue(r1);
  KvDoubleEditRGE2->SetValue(r2);
  KvDoubleEditRGE3->SetValue(r3);
  // The message is shown after success and failure alike. Line ends are made uniform and one
  // closing line feed is cut, so \"a\\r\\nb\\r\\n\" becomes two lines without an empty third.
  if (!message.isEmpty()) {
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (message.endsWith(u'\n')) message.chop(1);
    MemoRGEMatches->setPlainText(message);
  }
}

void TToolsTab::ButtonDataImportTestClick() {
  QStringList matches;
  QString message;
  const bool matched = RegexMatches(MemoImport->toPlainText(), Edit1->text(), matches, message);
  // Kept before the failure text is added below, so that ButtonImportClick imports matches and not
  // the reason of a failure. The memo may thus show one line more than is imported.
  importMatches_ = matches.join(u'\n');
  if (!matched) {
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    matches << message.trimmed();
  }
  Memo17->setPlainText(matches.join(u'\n'));
}

// Testing after each key keeps importMatches_ in step with the pattern being typed.
void TToolsTab::Edit1KeyUp() { ButtonDataImportTestClick(); }

void TToolsTab::ButtonImportClick() {
  TComponentObjectList* list = measurements_.Measurements();
  if (!list) return;
  // The matches only: the reason a failed test shows below them is no value.
  const QStringList lines = TextLines(importMatches_);
  auto* me = new TMeasurement(list);
  me->Caption = "Imported data " + QString::number(list->Count());
  QString name;
  // Draws random names until the list holds no component of that name, since a component is looked
  // up by its name.
  do name = RandomComponentName(20);
  while (list->FindComponent(name));
  me->SetName(name);
  me->Template = true;
  TMeasurementNode* node = AddMeasurementNode(*me);
  const TDateTime now = clock_->Now();
  for (int i = 0; i < lines.size(); ++i) {
    const TImportValue value = ReadImportValue(lines[i]);
    // Every line gives a point, even one whose conversion reports an error position, so the index
    // stays equal to the line's place: the third match gets 2.
    node->AddData(now, value.Value, i, value.ErrorPosition);
  }
  QTreeWidgetItem* root = measurements_.AddMeasurementItem(*me);
  measurements_.TreeViewMeasurements->setCurrentItem(root);
  measurements_.SortTree();
  // The node may already have its item from the steps above. It is added only if the measurement
  // has no child yet, as otherwise the node could appear twice.
  QTreeWidgetItem* item = root->child(0);
  if (!item) item = measurements_.AddNodeItem(root, *node);
  measurements_.TreeViewMeasurements->expandAll();
  measurements_.TreeViewMeasurements->setCurrentItem(item);
  measurements_.SortTree();
}

}  // namespace tyrne
