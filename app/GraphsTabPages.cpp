// The four settings pages of the Graphs tab: their controls, filling them from the current object (which
// writes nothing back) and writing a whole page into it at every change of one of its controls.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "app/GraphFactory.h"
#include "app/GraphTreeModel.h"
#include "app/GraphsTab.h"
#include "app/NamedWidgets.h"
#include "app/ObjectTreeItem.h"
#include "base/Rounding.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/SeriesVariables.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvColorPicker.h"
#include "graph/controls/KvDashStylesList.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/controls/KvPointSymbolsList.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

// Builds the widgets of the settings pages, connects their change signals, and carries values both
// ways between those widgets and the current graph, axis, serie or marker. The graph, axis and
// serie handlers share one pattern: a call without a sender loads the page, and a call with the
// changed control stores it. Because a store takes in the other controls as well, the page has to
// have been loaded from the same object first. The marker handler differs in that the marker
// itself is the sender that starts a load. Loading sets filling_, which turns away the change
// signals that the loading causes. The Build methods must run before ConnectPages, which uses the
// control pointers they assign.
constexpr int kMaxFontSize = 200;
constexpr double kMaxLineWidth = 100;
constexpr double kMaxSymbolSize = 200;
// One billion stays below the largest 32-bit int, 2147483647, so the limit fits the integer edit.
constexpr int kMaxCoefRange = 1000000000;
constexpr int kCaptionEditHeight = 48;

// The page scrolls: a colour combo changes under the wheel only once it has the focus.
TKvColorPickCombo* NewColorCombo(const char* name) {
  auto* combo = Named(new TKvColorPickCombo, name);
  TakeWheelOnlyWithFocus(combo);
  return combo;
}

TKvCaptionEdit* NewCaptionEdit(const char* name) {
  auto* edit = Named(new TKvCaptionEdit, name);
  edit->setFixedHeight(kCaptionEditHeight);
  return edit;
}

// The step and the decimals take effect for TKvNumericUpDn; with another edit type both arguments
// are ignored. The defaults give whole numbers in steps of 1, while a call ending in 1, 1 gives
// steps of 1 with one decimal place.
template <class TEdit>
TEdit* NewNumber(const char* name, double min, double max, double step = 1, int decimals = 0) {
  auto* edit = Named(new TEdit, name);
  edit->SetMinValue(min);
  edit->SetMaxValue(max);
  // The condition is settled at compile time, so an edit class without these two setters can still
  // be used with the template.
  if constexpr (std::is_same_v<TEdit, TKvNumericUpDn>) {
    edit->SetIncrement(step);
    edit->SetDecimalPlaces(decimals);
  }
  return edit;
}

TKvIntegerEdit* NewInteger(const char* name, int min, int max) {
  auto* edit = Named(new TKvIntegerEdit, name);
  edit->SetMinValue(min);
  edit->SetMaxValue(max);
  return edit;
}

QCheckBox* NewCheck(const char* name, const char* caption) { return Named(new QCheckBox(caption), name); }

QRadioButton* NewRadio(const char* name, const char* caption) { return Named(new QRadioButton(caption), name); }

// Four choices in two rows of two, in the order given.
QGroupBox* NewChoiceGroup(const char* caption, std::initializer_list<QAbstractButton*> buttons) {
  // Radio buttons exclude one another among the children of one parent, so a group box per choice
  // keeps the position buttons and the scaling buttons independent although they sit on the same
  // page.
  return NewLayoutGroup(caption, NewButtonRows(buttons));
}

// The "Title" box of the graph and axis pages: visibility and the caption editor's button above the caption,
// its font size below.
QGroupBox* NewTitleGroup(QCheckBox* visible, QPushButton* script, TKvCaptionEdit* caption, TKvIntegerEdit* size) {
  auto* title = new QGridLayout;
  title->addWidget(visible, 0, 0);
  title->addWidget(script, 0, 1);
  title->addWidget(caption, 1, 0, 1, 2);
  title->addWidget(new QLabel("Font size"), 2, 0);
  title->addWidget(size, 2, 1);
  return NewLayoutGroup("Title", title);
}

// A page whose contents scroll when the panel is narrow.
QWidget* NewPage(const char* name, QWidget* contents) {
  auto* page = Named(new QWidget, name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  // Lets the contents follow the width of the viewport; otherwise they would keep their own size
  // and leave a wide panel partly empty.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the contents. Qt wants their layout to be in place before
  // this call, which is why the Build methods create the column layout first and call NewPage
  // last.
  scroll->setWidget(contents);
  layout->addWidget(scroll);
  return page;
}

// A control with its caption in front.
QWidget* Labelled(const char* caption, QWidget* control) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption));
  // The stretch factor gives the spare width of the row to the control and leaves the caption at
  // its natural size.
  layout->addWidget(control, 1);
  return row;
}

// Makes one half of a pair: a green tick or a red cross. The colour goes into the WindowText role
// because that is the one a label draws its text with. SetMark later decides which half of the
// pair shows.
QLabel* NewMark(const char* name, bool valid) {
  auto* mark = NewLabel(name, valid ? "\u2714" : "\u2718");
  QPalette palette = mark->palette();
  palette.setColor(QPalette::WindowText, valid ? QColor(0, 140, 0) : QColor(200, 0, 0));
  mark->setPalette(palette);
  return mark;
}

// Turns a fractional font size into the whole number an integer edit can hold by rounding down, so
// 9.75 shows as 9. The clamp keeps an oversized value within the range of int.
int FloorSize(float size) { return ClampToInt32(TruncToInt64(std::floor(double(size)))); }

// Passing false does nothing on purpose: Qt refuses to uncheck the checked button of an exclusive
// group, and checking another button clears it anyway. To leave a group with no button checked,
// use UncheckAll.
void SetChecked(QRadioButton* button, bool checked) {
  if (checked) button->setChecked(true);
}

// Loads an object's caption into its edit: the placeholders show their values and are written back as
// placeholders (an edit parses only at its first showing on its own).
void ShowCaption(TKvCaptionEdit* edit, const QString& caption) {
  // Set before SetCaption so that the new text is parsed even when the edit has been on screen
  // already and would not parse again by itself.
  edit->FNeedParse = true;
  edit->SetCaption(caption);
}

// Unchecks every button of an exclusive group (as a scaling the page cannot show).
void UncheckAll(std::initializer_list<QRadioButton*> buttons) {
  // Exclusivity has to be off while the buttons are cleared, since Qt ignores setChecked(false) on
  // the checked button of an exclusive group. The last loop restores it, so that a later click
  // again clears the other buttons.
  for (QRadioButton* b : buttons) b->setAutoExclusive(false);
  for (QRadioButton* b : buttons) b->setChecked(false);
  for (QRadioButton* b : buttons) b->setAutoExclusive(true);
}

}  // namespace

// ---- the controls

QWidget* TGraphsTab::BuildGraphPage() {
  auto* contents = new QWidget;
  auto* column = new QVBoxLayout(contents);
  CheckBoxTitleVisible = NewCheck("CheckBoxTitleVisible", "Visible");
  ButtonGraphCaption = NewButton("ButtonGraphCaption", "Script");
  KvCaptionEditGraph = NewCaptionEdit("KvCaptionEditGraph");
  KvIntegerEditGraphFontSize = NewInteger("KvIntegerEditGraphFontSize", 1, kMaxFontSize);
  column->addWidget(
      NewTitleGroup(CheckBoxTitleVisible, ButtonGraphCaption, KvCaptionEditGraph, KvIntegerEditGraphFontSize));
  auto* grid = new QHBoxLayout;
  CheckBoxMajorGrid = NewCheck("CheckBoxMajorGrid", "Major");
  CheckBoxMinorGrid = NewCheck("CheckBoxMinorGrid", "Minor");
  grid->addWidget(CheckBoxMajorGrid);
  grid->addWidget(CheckBoxMinorGrid);
  column->addWidget(NewLayoutGroup("Grid", grid));
  auto* legend = new QHBoxLayout;
  CheckBoxLegendVisible = NewCheck("CheckBoxLegendVisible", "Visible");
  legend->addWidget(CheckBoxLegendVisible);
  column->addWidget(NewLayoutGroup("Legend", legend));
  auto* color = new QFormLayout;
  KvColorPickCombo1 = NewColorCombo("KvColorPickCombo1");
  KvColorPickCombo2 = NewColorCombo("KvColorPickCombo2");
  color->addRow("Background", KvColorPickCombo1);
  color->addRow("Data", KvColorPickCombo2);
  column->addWidget(NewLayoutGroup("Color", color));
  column->addStretch(1);
  return NewPage("TabSheet0", contents);
}

// The range ends are plain double edits without limits, unlike the font size and the tick ratio,
// because an axis may cover any values, including negative ones and date-times.
QWidget* TGraphsTab::BuildAxisPage() {
  auto* contents = new QWidget;
  auto* column = new QVBoxLayout(contents);
  RadioButtonAxisPositionB = NewRadio("RadioButtonAxisPositionB", "Bottom");
  RadioButtonAxisPositionL = NewRadio("RadioButtonAxisPositionL", "Left");
  RadioButtonAxisPositionT = NewRadio("RadioButtonAxisPositionT", "Top");
  RadioButtonAxisPositionR = NewRadio("RadioButtonAxisPositionR", "Right");
  column->addWidget(NewChoiceGroup("Position", {RadioButtonAxisPositionB, RadioButtonAxisPositionL,
                                                RadioButtonAxisPositionT, RadioButtonAxisPositionR}));
  auto* range = new QFormLayout;
  KvDoubleEditAxisRangeAuto = NewCheck("KvDoubleEditAxisRangeAuto", "Autorange");
  KvDoubleEditAxisRangeMin = Named(new TKvDoubleEdit, "KvDoubleEditAxisRangeMin");
  KvDoubleEditAxisRangeMax = Named(new TKvDoubleEdit, "KvDoubleEditAxisRangeMax");
  CheckBoxAxisReversed = NewCheck("CheckBoxAxisReversed", "Reversed");
  range->addRow(KvDoubleEditAxisRangeAuto);
  range->addRow("Min", KvDoubleEditAxisRangeMin);
  range->addRow("Max", KvDoubleEditAxisRangeMax);
  range->addRow(CheckBoxAxisReversed);
  column->addWidget(NewLayoutGroup("Range", range));
  CheckBoxAxisTitleVisible = NewCheck("CheckBoxAxisTitleVisible", "Visible");
  ButtonAxisTitle = NewButton("ButtonAxisTitle", "Script");
  KvCaptionEditAxisTitle = NewCaptionEdit("KvCaptionEditAxisTitle");
  KvIntegerEditAxisTextSize = NewInteger("KvIntegerEditAxisTextSize", 1, kMaxFontSize);
  column->addWidget(
      NewTitleGroup(CheckBoxAxisTitleVisible, ButtonAxisTitle, KvCaptionEditAxisTitle, KvIntegerEditAxisTextSize));
  RadioButtonAxisScalingNormal = NewRadio("RadioButtonAxisScalingNormal", "Normal");
  RadioButtonAxisScalingLog = NewRadio("RadioButtonAxisScalingLog", "Log");
  RadioButtonAxisScalingLogEE = NewRadio("RadioButtonAxisScalingLogEE", "LogEE");
  RadioButtonAxisScalingDateTime = NewRadio("RadioButtonAxisScalingDateTime", "DateTime");
  column->addWidget(NewChoiceGroup("Scaling", {RadioButtonAxisScalingNormal, RadioButtonAxisScalingLog,
                                               RadioButtonAxisScalingLogEE, RadioButtonAxisScalingDateTime}));
  auto* density = new QFormLayout;
  // The lower limit of 0.1 keeps the page from offering a zero or negative label distance factor.
  // Two decimals are shown although a step changes the value by 0.5, so finer values can be typed.
  KvNumericUpDnTicks = NewNumber<TKvNumericUpDn>("KvNumericUpDnTicks", 0.1, 100, 0.5, 2);
  density->addRow("Ratio", KvNumericUpDnTicks);
  column->addWidget(NewLayoutGroup("Scale density", density));
  column->addStretch(1);
  return NewPage("TabSheet1", contents);
}

QWidget* TGraphsTab::BuildSeriePage() {
  auto* contents = new QWidget;
  auto* column = new QVBoxLayout(contents);
  auto* title = new QGridLayout;
  CheckBoxSerieTitleVisible = NewCheck("CheckBoxSerieTitleVisible", "Visible");
  ButtonSerieCaption = NewButton("ButtonSerieCaption", "Script");
  KvCaptionEditSerie = NewCaptionEdit("KvCaptionEditSerie");
  EditSerieVariable = Named(new QLineEdit, "EditSerieVariable");
  // The variable is for information: UpdateSerie fills this field from the serie, and the storing
  // half of that method does not read it.
  EditSerieVariable->setReadOnly(true);
  title->addWidget(CheckBoxSerieTitleVisible, 0, 0);
  title->addWidget(ButtonSerieCaption, 0, 1);
  title->addWidget(KvCaptionEditSerie, 1, 0, 1, 2);
  title->addWidget(new QLabel("Variable"), 2, 0);
  title->addWidget(EditSerieVariable, 2, 1);
  column->addWidget(NewLayoutGroup("Title", title));
  auto* style = new QGridLayout;
  KvDashStylesListSerie = Named(new TKvDashStylesList, "KvDashStylesListSerie");
  KvColorPickComboLine = NewColorCombo("KvColorPickComboLine");
  KvNumericUpDnLineThickness = NewNumber<TKvNumericUpDn>("KvNumericUpDnLineThickness", 0, kMaxLineWidth, 1, 1);
  CheckBoxSerieVisible = NewCheck("CheckBoxSerieVisible", "Line visible");
  KvPointSymbolsListSerie = Named(new TKvPointSymbolsList, "KvPointSymbolsListSerie");
  KvColorPickComboSymbol = NewColorCombo("KvColorPickComboSymbol");
  KvColorPickComboSymbolEdge = NewColorCombo("KvColorPickComboSymbolEdge");
  KvNumericUpDnSymbol = NewNumber<TKvNumericUpDn>("KvNumericUpDnSymbol", 0, kMaxSymbolSize, 1, 1);
  KvNumericUpDnSymbolEdge = NewNumber<TKvNumericUpDn>("KvNumericUpDnSymbolEdge", 0, kMaxLineWidth, 1, 1);
  CheckBoxSymbolVisible = NewCheck("CheckBoxSymbolVisible", "Points visible");
  KvDashStylesListSerie->setFixedHeight(90);
  KvPointSymbolsListSerie->setFixedHeight(90);
  style->addWidget(CheckBoxSerieVisible, 0, 0);
  style->addWidget(CheckBoxSymbolVisible, 0, 1);
  style->addWidget(KvDashStylesListSerie, 1, 0);
  style->addWidget(KvPointSymbolsListSerie, 1, 1);
  style->addWidget(KvColorPickComboLine, 2, 0);
  style->addWidget(KvColorPickComboSymbol, 2, 1);
  style->addWidget(Labelled("Width", KvNumericUpDnLineThickness), 3, 0);
  style->addWidget(KvColorPickComboSymbolEdge, 3, 1);
  style->addWidget(Labelled("Size", KvNumericUpDnSymbol), 4, 0);
  style->addWidget(Labelled("Border", KvNumericUpDnSymbolEdge), 4, 1);
  column->addWidget(NewLayoutGroup("Line and symbol", style));
  auto* axes = new QFormLayout;
  ComboBoxSelectedXAxis = NewComboBox("ComboBoxSelectedXAxis");
  ComboBoxSelectedYAxis = NewComboBox("ComboBoxSelectedYAxis");
  axes->addRow("X", ComboBoxSelectedXAxis);
  axes->addRow("Y", ComboBoxSelectedYAxis);
  column->addWidget(NewLayoutGroup("Assigned axes", axes));
  auto* expressions = new QGridLayout;
  EditXExpression = Named(new QLineEdit, "EditXExpression");
  EditYExpression = Named(new QLineEdit, "EditYExpression");
  // The cross and the tick of an expression have neighbouring cells in the grid, and just one of
  // them is visible at a time, so the pair reads as a single indicator.
  ImageX1 = NewMark("ImageX1", false);
  ImageX2 = NewMark("ImageX2", true);
  ImageY1 = NewMark("ImageY1", false);
  ImageY2 = NewMark("ImageY2", true);
  ButtonExpressionEditorX = NewButton("ButtonExpressionEditorX", "Expression editor");
  ButtonAliases = NewButton("ButtonAliases", "Aliases");
  ButtonCalcX = NewButton("ButtonCalcX", "Draw serie");
  expressions->addWidget(new QLabel("X"), 0, 0);
  expressions->addWidget(EditXExpression, 0, 1);
  expressions->addWidget(ImageX1, 0, 2);
  expressions->addWidget(ImageX2, 0, 3);
  expressions->addWidget(new QLabel("Y"), 1, 0);
  expressions->addWidget(EditYExpression, 1, 1);
  expressions->addWidget(ImageY1, 1, 2);
  expressions->addWidget(ImageY2, 1, 3);
  auto* exprButtons = new QHBoxLayout;
  exprButtons->addWidget(ButtonExpressionEditorX);
  exprButtons->addWidget(ButtonAliases);
  exprButtons->addWidget(ButtonCalcX);
  expressions->addLayout(exprButtons, 2, 0, 1, 4);
  column->addWidget(NewLayoutGroup("Serie expressions", expressions));
  auto* regression = new QFormLayout;
  CheckBoxCoefVisible = NewCheck("CheckBoxCoefVisible", "Visible");
  KvIntegerEditCoefRange = NewInteger("KvIntegerEditCoefRange", 0, kMaxCoefRange);
  CheckBoxCoefExtrapolate = NewCheck("CheckBoxCoefExtrapolate", "Extrapolate");
  regression->addRow(CheckBoxCoefVisible);
  regression->addRow("Range in points", KvIntegerEditCoefRange);
  regression->addRow(CheckBoxCoefExtrapolate);
  column->addWidget(NewLayoutGroup("Linear regression", regression));
  column->addStretch(1);
  // Starts both pairs as invalid. Without these calls the cross and the tick would show side by
  // side until the first validation.
  SetMark(ImageX1, ImageX2, false);
  SetMark(ImageY1, ImageY2, false);
  return NewPage("TabSheet2", contents);
}

// Font size and arrow width use the default step and decimals of NewNumber, so they are whole
// numbers here; UpdateMarker rounds the marker's values to match.
QWidget* TGraphsTab::BuildMarkerPage() {
  auto* contents = new QWidget;
  auto* column = new QVBoxLayout(contents);
  auto* form = new QFormLayout;
  KvCaptionEditMarker = NewCaptionEdit("KvCaptionEditMarker");
  ButtonMarkerScript = NewButton("ButtonMarkerScript", "Script");
  KvNumericUpDnMarkerFontSize = NewNumber<TKvNumericUpDn>("KvNumericUpDnMarkerFontSize", 1, kMaxFontSize);
  KvNumericUpDnMarkerSize = NewNumber<TKvNumericUpDn>("KvNumericUpDnMarkerSize", 0, kMaxLineWidth);
  KvColorPickComboMarker = NewColorCombo("KvColorPickComboMarker");
  CheckBoxMarkerVisible = NewCheck("CheckBoxMarkerVisible", "Visible");
  ButtonDeleteMarker = NewButton("ButtonDeleteMarker", "Delete Marker");
  form->addRow(KvCaptionEditMarker);
  form->addRow(ButtonMarkerScript);
  form->addRow("Font size", KvNumericUpDnMarkerFontSize);
  form->addRow("Arrow width", KvNumericUpDnMarkerSize);
  form->addRow("Color", KvColorPickComboMarker);
  form->addRow(CheckBoxMarkerVisible);
  form->addRow(ButtonDeleteMarker);
  column->addLayout(form);
  column->addStretch(1);
  return NewPage("TabSheet3", contents);
}

// Call once, after the pages are built: a second call would add a second set of connections, and a
// single change would then run its handler twice.
void TGraphsTab::ConnectPages() {
  // These four helpers each return a slot bound to one control, which becomes the sender of the
  // page handler. The sender is what tells the handler to store rather than load. The control
  // pointer is captured by value, so the slot stays valid after the loop variable it came from is
  // gone.
  const auto graph = [this](QObject* c) { return [this, c] { UpdateGraph(c); }; };
  const auto axis = [this](QObject* c) { return [this, c] { UpdateAxis(c); }; };
  const auto serie = [this](QObject* c) { return [this, c] { UpdateSerie(c); }; };
  const auto marker = [this](QObject* c) { return [this, c] { UpdateMarker(c); }; };
  for (QCheckBox* c : {CheckBoxTitleVisible, CheckBoxMajorGrid, CheckBoxMinorGrid, CheckBoxLegendVisible})
    connect(c, &QCheckBox::toggled, this, graph(c));
  connect(KvCaptionEditGraph, &QTextEdit::textChanged, this, graph(KvCaptionEditGraph));
  connect(KvIntegerEditGraphFontSize, &TKvNumberEditBase::ValueChanged, this, graph(KvIntegerEditGraphFontSize));
  for (TKvColorPickCombo* c : {KvColorPickCombo1, KvColorPickCombo2})
    connect(c, &TKvColorPickCombo::Changed, this, graph(c));

  // Switching a group emits toggled twice: going from Bottom to Left gives false from Bottom and
  // true from Left. Acting on true alone stores the page once per switch, and it also ignores the
  // signals of buttons that are merely being cleared.
  for (QRadioButton* r : {RadioButtonAxisPositionB, RadioButtonAxisPositionL, RadioButtonAxisPositionT,
                          RadioButtonAxisPositionR, RadioButtonAxisScalingNormal, RadioButtonAxisScalingLog,
                          RadioButtonAxisScalingLogEE, RadioButtonAxisScalingDateTime})
    connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
      if (on) UpdateAxis(r);
    });
  for (QCheckBox* c : {KvDoubleEditAxisRangeAuto, CheckBoxAxisReversed, CheckBoxAxisTitleVisible})
    connect(c, &QCheckBox::toggled, this, axis(c));
  // The range ends are written once typed in, not at every key: a partial number would reverse the range.
  for (TKvNumberEditBase* e :
       std::initializer_list<TKvNumberEditBase*>{KvDoubleEditAxisRangeMin, KvDoubleEditAxisRangeMax})
    connect(e, &TKvNumberEditBase::Committed, this, axis(e));
  // These two are stored at every change of value, as a half-typed text size or ratio does not
  // upset the axis the way a half-typed range end would. The list type is spelled out because the
  // edits are of different classes, from which a bare braced list could not deduce a common
  // pointer type.
  for (TKvNumberEditBase* e :
       std::initializer_list<TKvNumberEditBase*>{KvIntegerEditAxisTextSize, KvNumericUpDnTicks})
    connect(e, &TKvNumberEditBase::ValueChanged, this, axis(e));
  connect(KvCaptionEditAxisTitle, &QTextEdit::textChanged, this, axis(KvCaptionEditAxisTitle));

  connect(KvCaptionEditSerie, &QTextEdit::textChanged, this, serie(KvCaptionEditSerie));
  for (QCheckBox* c : {CheckBoxSerieTitleVisible, CheckBoxSerieVisible, CheckBoxSymbolVisible, CheckBoxCoefVisible,
                       CheckBoxCoefExtrapolate})
    connect(c, &QCheckBox::toggled, this, serie(c));
  for (TKvColorPickCombo* c : {KvColorPickComboLine, KvColorPickComboSymbol, KvColorPickComboSymbolEdge})
    connect(c, &TKvColorPickCombo::Changed, this, serie(c));
  for (TKvNumberEditBase* e : std::initializer_list<TKvNumberEditBase*>{
           KvNumericUpDnLineThickness, KvNumericUpDnSymbol, KvNumericUpDnSymbolEdge, KvIntegerEditCoefRange})
    connect(e, &TKvNumberEditBase::ValueChanged, this, serie(e));
  for (TKvStyleList* l : std::initializer_list<TKvStyleList*>{KvDashStylesListSerie, KvPointSymbolsListSerie})
    connect(l, &TKvStyleList::ValueChanged, this, serie(l));
  // This signal also fires when the program clears and refills the combos, so FillAxisCombos has
  // to run while filling_ is set.
  for (QComboBox* c : {ComboBoxSelectedXAxis, ComboBoxSelectedYAxis})
    connect(c, &QComboBox::currentIndexChanged, this, serie(c));
  // Both expressions are stored and validated again at each change of text, so the marks follow
  // the typing. Drawing the serie waits for its own button.
  for (QLineEdit* e : {EditXExpression, EditYExpression}) connect(e, &QLineEdit::textChanged, this, serie(e));

  connect(KvCaptionEditMarker, &QTextEdit::textChanged, this, marker(KvCaptionEditMarker));
  for (TKvNumberEditBase* e :
       std::initializer_list<TKvNumberEditBase*>{KvNumericUpDnMarkerFontSize, KvNumericUpDnMarkerSize})
    connect(e, &TKvNumberEditBase::ValueChanged, this, marker(e));
  connect(KvColorPickComboMarker, &TKvColorPickCombo::Changed, this, marker(KvColorPickComboMarker));
  connect(CheckBoxMarkerVisible, &QCheckBox::toggled, this, marker(CheckBoxMarkerVisible));
  connect(ButtonDeleteMarker, &QPushButton::clicked, this, &TGraphsTab::ButtonDeleteMarkerClick);

  connect(ButtonGraphCaption, &QPushButton::clicked, this, [this] { RunCaptionEditor(KvCaptionEditGraph); });
  connect(ButtonAxisTitle, &QPushButton::clicked, this, [this] { RunCaptionEditor(KvCaptionEditAxisTitle); });
  connect(ButtonSerieCaption, &QPushButton::clicked, this, [this] { RunCaptionEditor(KvCaptionEditSerie); });
  connect(ButtonMarkerScript, &QPushButton::clicked, this, [this] { RunCaptionEditor(KvCaptionEditMarker); });
  connect(ButtonExpressionEditorX, &QPushButton::clicked, this, &TGraphsTab::ButtonExpressionEditorXClick);
  connect(ButtonCalcX, &QPushButton::clicked, this, &TGraphsTab::ButtonCalcXClick);
}

// ---- "Graph settings"

void TGraphsTab::UpdateGraph(QObject* sender) {
  // The member is a QPointer that turns null when the graph is destroyed, so a late signal from
  // the page ends at the check below instead of reaching a freed object.
  TKvGraph2D* graph = graph_;
  if (!graph) return;
  TKvLegend* legend = legend_;
  if (!sender) {
    // The setters below emit the same signals as a user's change and so call this method again,
    // now with a sender. Without the flag the first of them would store a page still holding the
    // previous graph's values into the new graph. The rollback restores the former value however
    // the block is left.
    const QScopedValueRollback<bool> filling(filling_, true);
    CheckBoxTitleVisible->setChecked(graph->CaptionVisible());
    ShowCaption(KvCaptionEditGraph, graph->Caption());
    KvIntegerEditGraphFontSize->SetValue(FloorSize(graph->CaptionFont()->GetSize()));
    // One check box stands for two grid lines: the horizontal grid is read here as the
    // representative, and storing sets both the horizontal and the vertical one to the same state.
    CheckBoxMajorGrid->setChecked(graph->MajorGridHorizontal()->Visible());
    CheckBoxMinorGrid->setChecked(graph->MinorGridHorizontal()->Visible());
    // A graph may have no legend. The box is then disabled and unchecked, and storing skips the
    // legend.
    CheckBoxLegendVisible->setEnabled(legend != nullptr);
    CheckBoxLegendVisible->setChecked(legend && legend->Visible());
    KvColorPickCombo1->SetActiveColor(graph->BackColor());
    KvColorPickCombo2->SetActiveColor(graph->DataAreaColor());
    return;
  }
  if (filling_) return;
  graph->SetCaptionVisible(CheckBoxTitleVisible->isChecked());
  graph->SetCaption(KvCaptionEditGraph->GetCaption());
  // The tree entry is renamed along with the caption, but just when the current item stands for
  // this very graph, so that an entry for an axis or a serie is not overwritten.
  if (QTreeWidgetItem* item = TreeViewGraphs->currentItem(); item && ItemObject(item) == graph)
    item->setText(0, KvCaptionEditGraph->PlainText());
  graph->CaptionFont()->SetSize(KvIntegerEditGraphFontSize->Value());
  graph->MajorGridHorizontal()->SetVisible(CheckBoxMajorGrid->isChecked());
  graph->MajorGridVertical()->SetVisible(CheckBoxMajorGrid->isChecked());
  graph->MinorGridHorizontal()->SetVisible(CheckBoxMinorGrid->isChecked());
  graph->MinorGridVertical()->SetVisible(CheckBoxMinorGrid->isChecked());
  if (legend) legend->SetVisible(CheckBoxLegendVisible->isChecked());
  graph->SetBackColor(KvColorPickCombo1->ActiveColor());
  graph->SetDataAreaColor(KvColorPickCombo2->ActiveColor());
  // The page has no control for the frame, so storing fixes it at a visible line of width 1
  // whichever control was changed.
  graph->DataAreaFrame()->SetWidth(1);
  graph->DataAreaFrame()->SetVisible(true);
}

// ---- "Axis settings"

void TGraphsTab::UpdateAxis(QObject* sender) {
  TKvAxis* axis = axis_;
  if (!axis) return;
  // The order is part of the logic: the index of a button must equal the numeric value of its
  // TKvAxisPosition, because loading indexes this list with the enum and storing casts the index
  // back. Left, for example, has index 1 and is stored as TKvAxisPosition(1).
  const QList<QRadioButton*> positions = {RadioButtonAxisPositionB, RadioButtonAxisPositionL,
                                          RadioButtonAxisPositionT, RadioButtonAxisPositionR};
  const QList<QRadioButton*> scalings = {RadioButtonAxisScalingNormal, RadioButtonAxisScalingLog,
                                         RadioButtonAxisScalingLogEE, RadioButtonAxisScalingDateTime};
  // Runs parallel to the scalings list above, so the two must be changed together. Index 3 is
  // DateTime, which the storing loop below relies on.
  const TKvAxisScaling scalingValues[] = {TKvAxisScaling::Normal, TKvAxisScaling::Log, TKvAxisScaling::LogEE,
                                          TKvAxisScaling::DateTime};
  if (!sender) {
    const QScopedValueRollback<bool> filling(filling_, true);
    SetChecked(positions[int(axis->Position())], true);
    // One box represents both ends and is read from the stop end. For an axis whose two ends have
    // different modes it therefore tells half the story, which is why storing checks the modes
    // before it touches the range.
    KvDoubleEditAxisRangeAuto->setChecked(axis->StopEnd() == TKvAxisEnd::AutoRange);
    const bool dateTime = axis->Scaling() == TKvAxisScaling::DateTime;
    KvDoubleEditAxisRangeMin->SetAsDateTime(dateTime);
    KvDoubleEditAxisRangeMax->SetAsDateTime(dateTime);
    KvDoubleEditAxisRangeMin->SetValue(axis->Start());
    KvDoubleEditAxisRangeMax->SetValue(axis->Stop());
    CheckBoxAxisTitleVisible->setChecked(axis->CaptionVisible());
    ShowCaption(KvCaptionEditAxisTitle, axis->Caption());
    KvIntegerEditAxisTextSize->SetValue(FloorSize(axis->CaptionFont()->GetSize()));
    // Clearing comes first because the axis may have a scaling without a button here. The button
    // of the previously shown axis would otherwise stay checked, and the next store would give
    // this axis that scaling.
    UncheckAll({RadioButtonAxisScalingNormal, RadioButtonAxisScalingLog, RadioButtonAxisScalingLogEE,
                RadioButtonAxisScalingDateTime});
    for (int i = 0; i < 4; ++i) SetChecked(scalings[i], axis->Scaling() == scalingValues[i]);
    CheckBoxAxisReversed->setChecked(axis->Twisted());
    KvNumericUpDnTicks->SetValue(axis->LabelDistanceFactor());
    return;
  }
  // Turns away the signals caused by the loading half above, as in UpdateGraph.
  if (filling_) return;
  for (int i = 0; i < 4; ++i)
    if (positions[i]->isChecked()) axis->SetPosition(TKvAxisPosition(i));
  // End modes the page cannot show (first set, moving slit, mixed) stay unless a range control changed.
  const bool rangeControl = sender == KvDoubleEditAxisRangeAuto || sender == KvDoubleEditAxisRangeMin ||
                            sender == KvDoubleEditAxisRangeMax;
  const auto shown = [](TKvAxisEnd end) { return end == TKvAxisEnd::AutoRange || end == TKvAxisEnd::Fixed; };
  // Suppose the start end is AutoRange and the stop end is Fixed. Changing the text size then
  // fails both parts of this test and leaves the range as it is. Toggling Autorange or committing
  // Min or Max passes through the first part and gives both ends one common mode. When both ends
  // are already Fixed or both AutoRange, the page shows them fully and may store them at any
  // change.
  if (rangeControl || (axis->StartEnd() == axis->StopEnd() && shown(axis->StopEnd()))) {
    // With automatic range the numbers in Min and Max are not stored; only the modes are set, and
    // the edits keep what they last showed.
    if (KvDoubleEditAxisRangeAuto->isChecked()) {
      axis->SetStartEnd(TKvAxisEnd::AutoRange);
      axis->SetStopEnd(TKvAxisEnd::AutoRange);
    } else {
      axis->SetStart(KvDoubleEditAxisRangeMin->Value());
      axis->SetStop(KvDoubleEditAxisRangeMax->Value());
      axis->SetStartEnd(TKvAxisEnd::Fixed);
      axis->SetStopEnd(TKvAxisEnd::Fixed);
    }
  }
  axis->SetCaptionVisible(CheckBoxAxisTitleVisible->isChecked());
  axis->SetCaption(KvCaptionEditAxisTitle->GetCaption());
  if (QTreeWidgetItem* item = TreeViewGraphs->currentItem(); item && ItemObject(item) == axis)
    item->setText(0, "Axis: " + KvCaptionEditAxisTitle->PlainText());
  axis->CaptionFont()->SetSize(KvIntegerEditAxisTextSize->Value());
  // A scaling the page cannot show (seconds, rubrics) checks no button and so stays.
  for (int i = 0; i < 4; ++i)
    if (scalings[i]->isChecked()) {
      axis->SetScaling(scalingValues[i]);
      // The range edits switch between numbers and date-times together with the scaling, because
      // storing does not reload the page. Index 3 is the DateTime button, so any of the other
      // three turns the date-time form off.
      KvDoubleEditAxisRangeMin->SetAsDateTime(i == 3);
      KvDoubleEditAxisRangeMax->SetAsDateTime(i == 3);
    }
  axis->SetTwisted(CheckBoxAxisReversed->isChecked());
  axis->SetLabelDistanceFactor(float(KvNumericUpDnTicks->Value()));
  ResetAxisStyle(*axis);
}

// ---- "Serie settings"

// The measurement of the current serie: its graph's context.
TMeasurement* TGraphsTab::SerieMeasurement() const {
  // Gives null without a current serie, and callers treat a null measurement as a reason to do
  // nothing.
  return serie_ ? GraphMeasurement(serie_->Owner()) : nullptr;
}

// Shows exactly one label of the pair, whichever way ok goes.
void TGraphsTab::SetMark(QLabel* invalid, QLabel* valid, bool ok) {
  invalid->setVisible(!ok);
  valid->setVisible(ok);
}

// Checks the text in the two edits, not the expressions stored in the serie, so during a load the
// edits must be filled first. Without a measurement there is nothing to check against and the
// marks stay as they were.
void TGraphsTab::ValidateSerieExpressions() {
  const TMeasurement* measurement = SerieMeasurement();
  if (!measurement) return;
  // Validation gets a temporary serie, so that trying out an expression cannot disturb the points
  // of the serie on display.
  TKvPointSeries scratch;
  SetMark(ImageY1, ImageY2, ValidateExpression(*measurement, scratch, 0, EditYExpression->text(), *clock_));
  SetMark(ImageX1, ImageX2, ValidateExpression(*measurement, scratch, 0, EditXExpression->text(), *clock_));
}

// Both combos list the axis items under the serie's graph item, in tree order.
void TGraphsTab::FillAxisCombos() {
  // The caller must have checked serie_, which is dereferenced below, and must hold filling_,
  // because clearing and adding items changes the current index and would otherwise store
  // half-filled combos.
  ComboBoxSelectedXAxis->clear();
  ComboBoxSelectedYAxis->clear();
  const QTreeWidgetItem* item = TreeViewGraphs->currentItem();
  // Assumes that the current tree item is the serie's own, so that its parent is the graph whose
  // axes are wanted. Without a current item or a parent both combos stay empty.
  const QTreeWidgetItem* graphItem = item ? item->parent() : nullptr;
  for (int i = 0; graphItem && i < graphItem->childCount(); ++i) {
    TKvAxis* axis = AsAxis(ItemObject(graphItem->child(i)));
    if (!axis) continue;
    // The pointer is stored as QObject* because a QVariant remembers its exact type: the findData
    // calls below and the value<QObject*>() in UpdateSerie have to use the same one to match.
    const QVariant data = QVariant::fromValue(static_cast<QObject*>(axis));
    ComboBoxSelectedXAxis->addItem(AxisPlainCaption(*axis), data);
    ComboBoxSelectedYAxis->addItem(AxisPlainCaption(*axis), data);
  }
  // findData returns -1 when the serie's axis is not among the items, which leaves the combo
  // without a selection. Storing then keeps the axis the serie already has.
  ComboBoxSelectedXAxis->setCurrentIndex(
      ComboBoxSelectedXAxis->findData(QVariant::fromValue(static_cast<QObject*>(serie_->XAxis()))));
  ComboBoxSelectedYAxis->setCurrentIndex(
      ComboBoxSelectedYAxis->findData(QVariant::fromValue(static_cast<QObject*>(serie_->YAxis()))));
}

void TGraphsTab::UpdateSerie(QObject* sender) {
  TKvPointSeries* serie = serie_;
  // A serie whose graph has no measurement is neither loaded nor stored, since its expressions
  // could not be checked.
  if (!serie || !SerieMeasurement()) return;
  if (!sender) {
    const QScopedValueRollback<bool> filling(filling_, true);
    ShowCaption(KvCaptionEditSerie, serie->Caption());
    CheckBoxSerieTitleVisible->setChecked(serie->IncludeInLegend());
    EditSerieVariable->setText(serie->ExpressionVariable());
    KvDashStylesListSerie->SetDashStyle(serie->Line()->DashStyle());
    KvColorPickComboLine->SetActiveColor(serie->Line()->Color());
    KvNumericUpDnLineThickness->SetValue(serie->Line()->Width());
    CheckBoxSerieVisible->setChecked(serie->Line()->Visible());
    KvColorPickComboSymbol->SetActiveColor(serie->PointSymbol()->FillColor());
    KvColorPickComboSymbolEdge->SetActiveColor(serie->PointSymbol()->BorderColor());
    KvNumericUpDnSymbol->SetValue(serie->PointSymbol()->Size());
    KvNumericUpDnSymbolEdge->SetValue(serie->PointSymbol()->BorderLineWidth());
    KvPointSymbolsListSerie->SetSymbol(serie->PointSymbol()->PointSymbol());
    CheckBoxSymbolVisible->setChecked(serie->PointSymbol()->Visible());
    EditXExpression->setText(serie->XExpression());
    EditYExpression->setText(serie->YExpression());
    KvIntegerEditCoefRange->SetValue(serie->CoefRange());
    CheckBoxCoefExtrapolate->setChecked(serie->CoefExtrapolate());
    // The order matters from here on: the combos are filled under the guard, and validation
    // follows once both expression edits hold this serie's text.
    FillAxisCombos();
    ValidateSerieExpressions();
    // Loading may create something after all: a serie without a regression gets one here. The
    // storing half merely looks the regression up, so this is what makes its check box and range
    // settings have an object to act on.
    TKvLinearRegression* twin = RegressionOf(*serie);
    if (!twin) twin = AddCoefficient(*serie);
    CheckBoxCoefVisible->setChecked(twin->Visible());
    return;
  }
  if (filling_) return;
  serie->SetCaption(KvCaptionEditSerie->GetCaption());
  if (QTreeWidgetItem* item = TreeViewGraphs->currentItem(); item && ItemObject(item) == serie)
    item->setText(0, "Serie: " + KvCaptionEditSerie->PlainText());
  serie->SetIncludeInLegend(CheckBoxSerieTitleVisible->isChecked());
  serie->SetVisible(CheckBoxSerieTitleVisible->isChecked());
  serie->Line()->SetDashStyle(KvDashStylesListSerie->DashStyle());
  serie->Line()->SetColor(KvColorPickComboLine->ActiveColor());
  serie->Line()->SetWidth(float(KvNumericUpDnLineThickness->Value()));
  serie->Line()->SetVisible(CheckBoxSerieVisible->isChecked());
  serie->PointSymbol()->SetFillColor(KvColorPickComboSymbol->ActiveColor());
  serie->PointSymbol()->SetBorderColor(KvColorPickComboSymbolEdge->ActiveColor());
  serie->PointSymbol()->SetSize(float(KvNumericUpDnSymbol->Value()));
  serie->PointSymbol()->SetBorderLineWidth(float(KvNumericUpDnSymbolEdge->Value()));
  serie->PointSymbol()->SetPointSymbol(KvPointSymbolsListSerie->Symbol());
  serie->PointSymbol()->SetVisible(CheckBoxSymbolVisible->isChecked());
  // With nothing selected the item data is empty, the cast gives null, and the serie keeps its
  // present axis instead of losing it.
  if (auto* x = qobject_cast<TKvAxis*>(ComboBoxSelectedXAxis->currentData().value<QObject*>())) serie->SetXAxis(x);
  if (auto* y = qobject_cast<TKvAxis*>(ComboBoxSelectedYAxis->currentData().value<QObject*>())) serie->SetYAxis(y);
  serie->SetXExpression(EditXExpression->text());
  serie->SetYExpression(EditYExpression->text());
  serie->SetCoefRange(KvIntegerEditCoefRange->Value());
  serie->SetCoefExtrapolate(CheckBoxCoefExtrapolate->isChecked());
  // The expressions have been stored above whether or not they are valid; this updates the marks
  // alone and does not stop an incomplete text from reaching the serie.
  ValidateSerieExpressions();
  // The regression follows its serie: a caption "T1" is passed on as "LR: T1", and the visibility
  // comes from its own check box. This block must stay after the serie's axes have been set,
  // because it copies them and would otherwise keep the regression on the old ones.
  if (TKvLinearRegression* twin = RegressionOf(*serie)) {
    twin->SetCaption("LR: " + KvCaptionEditSerie->GetCaption());
    twin->SetVisible(CheckBoxCoefVisible->isChecked());
    RegressionCaption(twin, *serie);
    twin->SetXAxis(serie->XAxis());
    twin->SetYAxis(serie->YAxis());
  }
}

// Draws only while the current tree item is the current serie. The expressions need no storing
// here, as the text handlers have already put them into the serie. A false result from DrawSerie
// is reported to the user through the host.
void TGraphsTab::ButtonCalcXClick() {
  TKvPointSeries* serie = serie_;
  const TMeasurement* measurement = SerieMeasurement();
  if (!serie || !measurement || AsSerie(ItemObject(TreeViewGraphs->currentItem())) != serie) return;
  if (!DrawSerie(*measurement, *serie, *clock_)) host_.ShowMessage("Expressions failed to validate");
}

// The editor works on local copies, so cancelling leaves page and serie untouched. After
// acceptance the edits are set one by one, and each changed text triggers a normal store: the
// first runs with the new X and the old Y, and the second completes the pair.
void TGraphsTab::ButtonExpressionEditorXClick() {
  TMeasurement* measurement = SerieMeasurement();
  if (!serie_ || !measurement || !OpenExpressionEditor) return;
  QString x = EditXExpression->text(), y = EditYExpression->text();
  if (!OpenExpressionEditor(measurement, x, y)) return;
  EditXExpression->setText(x);
  EditYExpression->setText(y);
}

// Shared by the Script buttons of all four pages. The accepted caption is put into the edit, not
// into the object; since filling_ is not set here, the edit's textChanged then carries it to the
// object through the page's own handler. A cancelled editor returns no value and changes nothing.
void TGraphsTab::RunCaptionEditor(TKvCaptionEdit* edit) {
  if (!OpenCaptionEditor) return;
  // An emptied caption taken with OK empties the object's caption too.
  if (const std::optional<QString> caption = OpenCaptionEditor(edit->GetCaption())) ShowCaption(edit, *caption);
}

// ---- "Marker settings"

void TGraphsTab::UpdateMarker(QObject* sender) {
  // The type of the sender selects the direction: a marker is loaded, while a control, or no
  // sender at all, falls through to the storing half below.
  if (auto* marker = qobject_cast<TKvLabelWithArrowMarker*>(sender)) {
    // Dropped before the page is switched, which happens outside the filling guard: a change
    // signal fired during the switch then finds no marker and cannot write old page values into
    // the previous one.
    marker_ = nullptr;
    ShowOnlyPage(TabSheet3);
    {
      const QScopedValueRollback<bool> filling(filling_, true);
      ShowCaption(KvCaptionEditMarker, marker->Caption());
      // The marker's sizes are rounded to the nearest whole number with halves going to the even
      // neighbour, so 10.5 shows as 10 and 11.5 as 12, whereas the graph and axis pages round
      // their font sizes down.
      KvNumericUpDnMarkerFontSize->SetValue(ClampToInt32(RoundHalfEven(double(marker->Font()->GetSize()))));
      KvNumericUpDnMarkerSize->SetValue(ClampToInt32(RoundHalfEven(double(marker->Arrow()->Width()))));
      KvColorPickComboMarker->SetActiveColor(marker->Arrow()->Color());
      CheckBoxMarkerVisible->setChecked(marker->Arrow()->Visible());
    }
    // Becomes current only after the controls show its values, so a store can no longer mix them
    // with those of another marker.
    marker_ = marker;
    Watch(marker);
    return;
  }
  TKvLabelWithArrowMarker* marker = marker_;
  if (!marker || filling_) return;
  marker->SetCaption(KvCaptionEditMarker->GetCaption());
  marker->Font()->SetSize(float(KvNumericUpDnMarkerFontSize->Value()));
  marker->Arrow()->SetWidth(float(KvNumericUpDnMarkerSize->Value()));
  marker->Arrow()->SetColor(KvColorPickComboMarker->ActiveColor());
  marker->Arrow()->SetVisible(CheckBoxMarkerVisible->isChecked());
}

}  // namespace tyrne
