// The Tools tab: its pages and controls, the page change, the bus guard of the instrument tools, the About
// page and the help links. The handlers are in ToolsTabInstruments.cpp, ToolsTabFurnace.cpp and
// ToolsTabData.cpp.
#include "app/ToolsTab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/FormAliases.h"
#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "app/ToolsTexts.h"
#include "base/Clock.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/search/ComPortNames.h"

namespace tyrne {
namespace {

constexpr char kWaitCaption[] = "Waiting measurement thread to finish";
constexpr char kWindowCaption[] = "Tyrne 2 - 2024-06-13";

// The default behind ListComPorts. ListExistingComPorts marks the ports in a bit set, and the loop
// turns the marked numbers from 1 to 254 into names in rising order; with no port marked the list
// is empty.
QStringList MachineComPorts() {
  TPortSet ports;
  ListExistingComPorts(ports);
  QStringList names;
  for (int i = 1; i < 255; ++i)
    if (ports.test(std::size_t(i))) names << PortNumberToString(std::uint8_t(i));
  return names;
}

}  // namespace

QPlainTextEdit* TToolsTab::NewMemo(const char* name, const QString& text, bool readOnly) {
  auto* memo = Named(new QPlainTextEdit(text), name);
  memo->setReadOnly(readOnly);
  return memo;
}

// The builders create their controls without a parent. setLayout hands the controls of the layout
// and its nested layouts to the page, and addTab then hands the page to the tab widget. A control
// left out of the layout would stay without an owner and off the page.
QWidget* TToolsTab::PageOf(QLayout* layout) {
  auto* page = new QWidget;
  page->setLayout(layout);
  return page;
}

// QLabel has no clicked signal, so the tab is the label's event filter and eventFilter picks the
// handler by the label's pointer. A new link label needs its own branch there, or its clicks do
// nothing.
QLabel* TToolsTab::NewLinkLabel(const char* name, const char* text) {
  QLabel* label = NewLabel(name, text);
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
  label->installEventFilter(this);
  return label;
}

TToolsTab::TToolsTab(IHost& host, TMeasurementsTab& measurements, QWidget* parent)
    : QWidget(parent), host_(host), measurements_(measurements), clock_(&SystemClock()) {
  ListComPorts = MachineComPorts;
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ProgramFolder = ExeFolder;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControlTools = Named(new QTabWidget, "PageControlTools");
  PageControlTools->setUsesScrollButtons(true);
  // The tallest tool pages would set the window's least height beyond a laptop screen under a larger
  // font (the bottom rows of every page and the status bar out of view): they scroll instead.
  auto* scroll = Named(new QScrollArea, "ScrollBoxTools");
  // With this the tab widget follows the size of the view down to its own minimum, and below that
  // the view scrolls. Without it the tab widget would keep its own size in a larger window.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(PageControlTools);
  layout->addWidget(scroll);
  // PageControlToolsChange compares these captions letter by letter: a changed "GPIB", "Mass flow"
  // or "Ramp tool" needs the same change there, or that page's list is no longer filled.
  PageControlTools->addTab(TabSheetToolsGPIB = BuildGpibPage(), "GPIB");
  PageControlTools->addTab(TabSheetToolsCOM = BuildComPage(), "COM");
  PageControlTools->addTab(TabSheetToolsFurnace = BuildFurnacePage(), "Furnace tool");
  PageControlTools->addTab(TabSheetToolsMassFlow = BuildMassFlowPage(), "Mass flow");
  PageControlTools->addTab(BuildNumberFormatPage(), "Number format tool");
  PageControlTools->addTab(BuildTimePage(), "Time tool");
  PageControlTools->addTab(TabSheetToolsRamp = BuildRampPage(), "Ramp tool");
  PageControlTools->addTab(BuildImportDataPage(), "Import data");
  PageControlTools->addTab(BuildRegexPage(), "Regexp designer");
  PageControlTools->addTab(BuildDataImportPage(), "Data import");
  PageControlTools->addTab(TabSheetToolsAbout = BuildAboutPage(), "About");
  Form1Aliases = new TForm1Aliases(this);
  // This comes last for two reasons. It uses the controls of the pages without a null check, so
  // the pages must exist. And the first addTab on an empty tab widget emits currentChanged, which
  // would otherwise run PageControlToolsChange while the tab is half built.
  Connect();
}

TToolsTab::~TToolsTab() = default;

// The tab keeps a pointer, so the clock must outlive it. RunOnBus and Serial read clock_ at each
// call, so a new clock counts from the next exchange on.
void TToolsTab::SetClock(IClock& clock) { clock_ = &clock; }

// Puts the tab's clock into a copy at each call, so SetClock and SetSerialEnvironment may come in
// either order.
TSerialEnvironment TToolsTab::Serial() const {
  TSerialEnvironment environment = serial_;
  environment.Clock = clock_;
  return environment;
}

QWidget* TToolsTab::BuildGpibPage() {
  auto* form = new QFormLayout;
  ListBoxGPIBDevices = Named(new QListWidget, "ListBoxGPIBDevices");
  form->addRow("Instrument", ListBoxGPIBDevices);
  EditGPIBSend = AddLineEdit(form, "EditGPIBSend", "GPIB command");
  auto* row = new QHBoxLayout;
  ButtonGPIBSend = NewButton("ButtonGPIBSend", "Send");
  CheckBoxGPIBWait = Named(new QCheckBox("Wait for response"), "CheckBoxGPIBWait");
  row->addWidget(ButtonGPIBSend);
  row->addWidget(CheckBoxGPIBWait);
  row->addStretch(1);
  form->addRow(QString(), row);
  ListBoxGPIBList = Named(new QListWidget, "ListBoxGPIBList");
  form->addRow("Sent GPIB commands", ListBoxGPIBList);
  MemoGPIBResponse = NewMemo("MemoGPIBResponse", QString(), true);
  form->addRow("Response", MemoGPIBResponse);
  return PageOf(form);
}

QWidget* TToolsTab::BuildComPage() {
  auto* form = new QFormLayout;
  ListBoxEditToolsCOMPorts = Named(new QListWidget, "ListBoxEditToolsCOMPorts");
  ListBoxEditToolsCOMPorts->setMaximumHeight(90);
  form->addRow("Select COM port", ListBoxEditToolsCOMPorts);
  ButtonEditToolsCOMListPorts = NewButton("ButtonEditToolsCOMListPorts", "Get COM ports");
  form->addRow(QString(), ButtonEditToolsCOMListPorts);
  // The two radio buttons need no button group: they sit in one form, so they get the same parent,
  // and Qt makes radio buttons of one parent exclude each other. Moving one into another group box
  // would end that.
  RadioButton1ToolsCOMASCII = Named(new QRadioButton("ASCII"), "RadioButton1ToolsCOMASCII");
  RadioButton1ToolsCOMASCII->setChecked(true);
  form->addRow(RadioButton1ToolsCOMASCII);
  EditToolsCOM = AddLineEdit(form, "EditToolsCOM", "Command");
  EditToolsCOMTerminator = AddLineEdit(form, "EditToolsCOMTerminator", "Terminator if other than ASCII ID 13 (CR)");
  RadioButton2ToolsCOMBINARY = Named(new QRadioButton("Binary"), "RadioButton2ToolsCOMBINARY");
  form->addRow(RadioButton2ToolsCOMBINARY);
  Edit2ToolsCOM = AddLineEdit(form, "Edit2ToolsCOM", "Space separated 8 bit values (0-255)");
  KvIntegerEditToolsCOMBaud = AddNumberEdit<TKvIntegerEdit>(form, "KvIntegerEditToolsCOMBaud", "baud", 9600, 1, 4000000);
  // These boxes are display text, disabled and kept in no member, so changing a value here changes
  // what is shown and no setting. Only the first entry names std::pair: the element type is
  // deduced from it, and the other entries convert to it.
  for (const auto& [caption, value] : {std::pair{"data width", "8"}, {"parity", "-1"}, {"flow control", "-1"}}) {
    auto* display = new QLineEdit(value);
    display->setEnabled(false);
    form->addRow(caption, display);
  }
  ComboBoxToolsCOMStopBits = NewComboBox("ComboBoxToolsCOMStopBits");
  ComboBoxToolsCOMStopBits->addItems({"0", "1", "2"});
  ComboBoxToolsCOMStopBits->setCurrentText("1");
  form->addRow("stop bits", ComboBoxToolsCOMStopBits);
  CheckBoxToolsCOMResult = Named(new QCheckBox("Read back result"), "CheckBoxToolsCOMResult");
  form->addRow(CheckBoxToolsCOMResult);
  ButtonEditToolsCOMSend = NewButton("ButtonEditToolsCOMSend", "Send");
  form->addRow(ButtonEditToolsCOMSend);
  ListBoxEditToolsCOMHistory = Named(new QListWidget, "ListBoxEditToolsCOMHistory");
  ListBoxEditToolsCOMHistory->setMaximumHeight(90);
  form->addRow("Previous commands", ListBoxEditToolsCOMHistory);

  auto* row = new QHBoxLayout;
  row->addWidget(NewLayoutGroup("Operate COM port", form), 1);
  auto* log = new QVBoxLayout;
  MemoEditToolsCOMLog = NewMemo("MemoEditToolsCOMLog", QString(), true);
  log->addWidget(MemoEditToolsCOMLog);
  row->addWidget(NewLayoutGroup("Log", log), 1);
  return PageOf(row);
}

QWidget* TToolsTab::BuildFurnacePage() {
  auto* page = new QVBoxLayout;
  auto* note = new QLabel(FurnaceNoteText());
  note->setWordWrap(true);
  page->addWidget(note);
  auto* columns = new QHBoxLayout;
  page->addLayout(columns, 1);
  auto* select = new QVBoxLayout;
  ListBoxToolsFurnaceSelect = Named(new QListWidget, "ListBoxToolsFurnaceSelect");
  select->addWidget(ListBoxToolsFurnaceSelect);
  columns->addWidget(NewLayoutGroup("Select furnace", select), 1);

  auto* values = new QFormLayout;
  KvDoubleEditToolsFurnaceTemperature = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditToolsFurnaceTemperature", "Temperature");
  KvDoubleEditToolsFurnaceCurrentSetpoint =
      AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditToolsFurnaceCurrentSetpoint", "Current setpoint");
  KvDoubleEditToolsFurnaceTargetSetpoint =
      AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditToolsFurnaceTargetSetpoint", "Target setpoint");
  KvDoubleEditToolsFurnaceRampRate = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditToolsFurnaceRampRate", "Ramp rate");
  KvDoubleEditSPLimit = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditSPLimit", "Setpoint 1 high limit");
  // The set point and ramp rate show the whole number that a write sends.
  for (const auto& [edit, format] : {std::pair{KvDoubleEditToolsFurnaceTemperature, "#.##"},
                                     {KvDoubleEditToolsFurnaceCurrentSetpoint, "#"},
                                     {KvDoubleEditToolsFurnaceTargetSetpoint, "#"},
                                     {KvDoubleEditToolsFurnaceRampRate, "#"},
                                     {KvDoubleEditSPLimit, "#.##"}})
    edit->SetFormat(format);
  ButtonToolsFurnaceRead = NewButton("ButtonToolsFurnaceRead", "Read values");
  ButtonToolsFurnaceWrite = NewButton("ButtonToolsFurnaceWrite", "Write values");
  Button8 = NewButton("Button8", "Map incompatible values");
  ButtonToolsFurnaceMapCancel = NewButton("ButtonToolsFurnaceMapCancel", "Cancel");
  // An explicit hide outlasts the showing of the page: Qt shows a page's children along with it,
  // except those hidden by a call. The button stays away until something shows it.
  ButtonToolsFurnaceMapCancel->hide();
  for (QPushButton* button : {ButtonToolsFurnaceRead, ButtonToolsFurnaceWrite, Button8, ButtonToolsFurnaceMapCancel})
    values->addRow(button);

  auto* pid = new QFormLayout;
  KvDoubleEditProportional = AddNumberEdit<TKvDoubleEdit>(pid, "KvDoubleEditProportional", "Proportional P");
  KvDoubleEditIntegral = AddNumberEdit<TKvDoubleEdit>(pid, "KvDoubleEditIntegral", "Integral I ");
  KvDoubleEditDerivate = AddNumberEdit<TKvDoubleEdit>(pid, "KvDoubleEditDerivate", "Derivate D");
  ButtonToolsFurnacePIDRead = NewButton("ButtonToolsFurnacePIDRead", "Read values");
  ButtonToolsFurnacePIDWrite = NewButton("ButtonToolsFurnacePIDWrite", "Write values");
  pid->addRow(ButtonToolsFurnacePIDRead);
  pid->addRow(ButtonToolsFurnacePIDWrite);

  auto* conf = new QFormLayout;
  KvIntegerEditToolsFurnaceConfTimer =
      AddNumberEdit<TKvIntegerEdit>(conf, "KvIntegerEditToolsFurnaceConfTimer", "Timer type (@320)", 128, 0, 128);
  KvIntegerEditToolsFurnaceConfRampUnit =
      AddNumberEdit<TKvIntegerEdit>(conf, "KvIntegerEditToolsFurnaceConfRampUnit", "Ramp unit (@531)", 128, 0, 128);
  ButtonToolsFurnaceReadConfiguration = NewButton("ButtonToolsFurnaceReadConfiguration", "Read values");
  ButtonToolsFurnaceWriteConfiguration = NewButton("ButtonToolsFurnaceWriteConfiguration", "Write values");
  conf->addRow(ButtonToolsFurnaceReadConfiguration);
  conf->addRow(ButtonToolsFurnaceWriteConfiguration);

  columns->addWidget(NewLayoutGroup("Operational values", values), 1);
  auto* right = new QVBoxLayout;
  right->addWidget(NewLayoutGroup("PID values", pid));
  right->addWidget(NewLayoutGroup("Configurational values", conf));
  right->addStretch(1);
  columns->addLayout(right, 1);
  return PageOf(page);
}

QWidget* TToolsTab::BuildMassFlowPage() {
  auto* columns = new QHBoxLayout;
  auto* select = new QVBoxLayout;
  ListBoxToolsMFC = Named(new QListWidget, "ListBoxToolsMFC");
  select->addWidget(ListBoxToolsMFC);
  columns->addWidget(NewLayoutGroup("Select mass flow controller", select), 1);

  auto* values = new QFormLayout;
  EditMFCSerial = AddLineEdit(values, "EditMFCSerial", "Serial number");
  EditMFCGas = AddLineEdit(values, "EditMFCGas", "Measured gas");
  EditMFCUnit = AddLineEdit(values, "EditMFCUnit", "Unit");
  KvDoubleEditMFCRange = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditMFCRange", "Range");
  KvDoubleEditMFCFlow = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditMFCFlow", "Measured flow");
  KvDoubleEditMFCTotalizer = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditMFCTotalizer", "Totalizer value");
  KvDoubleEditMFCTarget = AddNumberEdit<TKvDoubleEdit>(values, "KvDoubleEditMFCTarget", "Target flow");
  // The controller's singles in a few digits, not as the doubles they become.
  for (const auto& [edit, format] : {std::pair{KvDoubleEditMFCRange, "0.#"},
                                     {KvDoubleEditMFCFlow, "0.##"},
                                     {KvDoubleEditMFCTotalizer, "0.##"},
                                     {KvDoubleEditMFCTarget, "0.######"}})
    edit->SetFormat(format);
  ComboBoxActiveGasType = NewComboBox("ComboBoxActiveGasType");
  values->addRow("Active gas type", ComboBoxActiveGasType);
  ButtonReadMFC = NewButton("ButtonReadMFC", "Read values");
  ButtonWriteMFC = NewButton("ButtonWriteMFC", "Write value");
  values->addRow(ButtonReadMFC);
  values->addRow(ButtonWriteMFC);
  columns->addWidget(NewLayoutGroup("Values", values), 1);

  auto* alarms = new QVBoxLayout;
  MemoMFCAlarms = NewMemo("MemoMFCAlarms", QString(), true);
  ButtonMFCErr = NewButton("ButtonMFCErr", "Read and clear");
  alarms->addWidget(MemoMFCAlarms);
  alarms->addWidget(ButtonMFCErr);
  columns->addWidget(NewLayoutGroup("Possible alarms and errors", alarms), 1);
  return PageOf(columns);
}

QWidget* TToolsTab::BuildAboutPage() {
  auto* page = new QVBoxLayout;
  LabelCheckVersion = NewLinkLabel("LabelCheckVersion", "Click to check for updates");
  page->addWidget(LabelCheckVersion);
  auto* form = new QFormLayout;
  LabelFileVersion = NewLabel("LabelFileVersion", "Unknown");
  LabelDataSaveLocation = NewLabel("LabelDataSaveLocation", "Unknown");
  LabelDataSaveLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow("File version:", LabelFileVersion);
  form->addRow("Data save location:", LabelDataSaveLocation);
  page->addLayout(form);
  ButtonResetDataLocation = NewButton("ButtonResetDataLocation", "Reset Data Location");
  page->addWidget(ButtonResetDataLocation, 0, Qt::AlignLeft);
  page->addStretch(1);
  return PageOf(page);
}

// Returns a page without a parent, for the caller to place. The tab stays the link's event filter
// even though the label lives on that page, so clicks still reach Label115Click. Until this is
// called Label115 is null and matches no watched object. A second call would move both pointers to
// the new page, and the link on the first one would stop answering.
QWidget* TToolsTab::NewHelpPage() {
  auto* page = new QVBoxLayout;
  Label115 = NewLinkLabel("Label115", "Online manual");
  Label117 = NewLabel("Label117", "Using the online manual is the easiest way to access most up-to-date information.");
  page->addWidget(Label115);
  page->addWidget(Label117);
  page->addStretch(1);
  return PageOf(page);
}

void TToolsTab::Connect() {
  connect(PageControlTools, &QTabWidget::currentChanged, this, [this] { PageControlToolsChange(); });
  const auto click = [this](QPushButton* button, void (TToolsTab::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  click(ButtonGPIBSend, &TToolsTab::ButtonGPIBSendClick);
  click(ButtonEditToolsCOMListPorts, &TToolsTab::ButtonEditToolsCOMListPortsClick);
  click(ButtonEditToolsCOMSend, &TToolsTab::ButtonEditToolsCOMSendClick);
  click(ButtonToolsFurnaceRead, &TToolsTab::ButtonToolsFurnaceReadClick);
  click(ButtonToolsFurnaceWrite, &TToolsTab::ButtonToolsFurnaceWriteClick);
  click(Button8, &TToolsTab::Button8Click);
  // The two cancel buttons just set a flag. The running work stops itself when it next looks at
  // the flag, not at the moment of the click.
  connect(ButtonToolsFurnaceMapCancel, &QPushButton::clicked, this, [this] { mapCancelled_ = true; });
  connect(Button6Cancel, &QPushButton::clicked, this, [this] { addDataCancelled_ = true; });
  click(ButtonToolsFurnacePIDRead, &TToolsTab::ButtonToolsFurnacePIDReadClick);
  click(ButtonToolsFurnacePIDWrite, &TToolsTab::ButtonToolsFurnacePIDWriteClick);
  click(ButtonToolsFurnaceReadConfiguration, &TToolsTab::ButtonToolsFurnaceReadConfigurationClick);
  click(ButtonToolsFurnaceWriteConfiguration, &TToolsTab::ButtonToolsFurnaceWriteConfigurationClick);
  click(ButtonReadMFC, &TToolsTab::ButtonReadMFCClick);
  click(ButtonWriteMFC, &TToolsTab::ButtonWriteMFCClick);
  click(ButtonMFCErr, &TToolsTab::ButtonMFCErrClick);
  click(ButtonFormatDo, &TToolsTab::ButtonFormatDoClick);
  click(DateTimeAdd, &TToolsTab::DateTimeAddClick);
  click(ButtonRampProgramAdd, &TToolsTab::ButtonRampProgramAddClick);
  click(ButtonApplyRampTo, &TToolsTab::ButtonApplyRampToClick);
  click(ButtonGetRamp, &TToolsTab::ButtonGetRampClick);
  click(Button6, &TToolsTab::Button6Click);
  click(ButtonRGE, &TToolsTab::ButtonRGEClick);
  click(ButtonDataImportTest, &TToolsTab::ButtonDataImportTestClick);
  click(ButtonImport, &TToolsTab::ButtonImportClick);
  // itemClicked covers the mouse. For ListBoxToolsMFC and ListBoxRampNode, moves by keyboard
  // arrive through the key releases in eventFilter.
  connect(ListBoxGPIBList, &QListWidget::itemClicked, this, [this] { ListBoxGPIBListClick(); });
  connect(ListBoxEditToolsCOMHistory, &QListWidget::itemClicked, this, [this] { ListBoxEditToolsCOMHistoryClick(); });
  connect(ListBoxToolsMFC, &QListWidget::itemClicked, this, [this] { ListBoxToolsMFCClick(); });
  connect(ListBoxExampleRules, &QListWidget::itemClicked, this, [this] { ListBoxExampleRulesClick(); });
  connect(ListBoxRampNode, &QListWidget::itemClicked, this, [this] { ListBoxRampNodeClick(); });
  // idClicked is emitted for a click and not when code checks a button, so setting the unit from
  // code does not run the handler.
  connect(RadioGroupRampProgramTimeUnit, &QButtonGroup::idClicked, this, [this] { RadioGroupRampProgramTimeUnitClick(); });
  // A branch in eventFilter works only for a widget that has the filter installed, so a new branch
  // there needs its widget in this list. The link labels get theirs in NewLinkLabel.
  for (QWidget* widget :
       QList<QWidget*>{EditGPIBSend, ListBoxToolsMFC, KvDoubleEditRampDwell, ListBoxRampNode, Edit1, TabSheetToolsFurnace})
    widget->installEventFilter(this);
}

// Key releases, label clicks and the furnace page's showing, which Qt gives no signal for.
bool TToolsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    // On the release the widget has already handled the press, so the handler can read the new
    // text or the new row. Which key it was is not tested: an arrow key runs the handler as a
    // letter does.
    if (watched == EditGPIBSend) EditGPIBSendKeyUp();
    else if (watched == ListBoxToolsMFC) ListBoxToolsMFCKeyUp();
    else if (watched == KvDoubleEditRampDwell) KvDoubleEditRampDwellKeyUp();
    else if (watched == ListBoxRampNode) ListBoxRampNodeKeyUp();
    else if (watched == Edit1) Edit1KeyUp();
  } else if (event->type() == QEvent::Close && watched == window()) {
    // The window closes while a wait or the map runs: they end at their next look.
    mapCancelled_ = true;
    addDataCancelled_ = true;
  } else if (event->type() == QEvent::Show && watched == TabSheetToolsFurnace) {
    TabSheetToolsFurnaceShow();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == LabelCheckVersion) LabelCheckVersionClick();
    else if (watched == Label115) Label115Click();
  }
  // The base class returns false, so the event goes on to the watched widget: this filter observes
  // and swallows nothing.
  return QWidget::eventFilter(watched, event);
}

// A spontaneous show comes from the window system, such as when a minimised window is restored,
// and leaves the lists alone. The Ramp tool page is skipped because PageControlToolsChange would
// clear its list without restoring the chosen line, as it does for the device lists.
void TToolsTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The device lists follow the device tree; the ramp's node list follows the nodes already.
  if (event->spontaneous() || PageControlTools->currentWidget() == TabSheetToolsRamp) return;
  PageControlToolsChange();
}

// Refreshes the list of the current page, picked by its caption; a page that matches no caption
// below is left alone. The furnace page is one of these: its list is filled by
// TabSheetToolsFurnaceShow on the page's Show event.
void TToolsTab::PageControlToolsChange() {
  const QString caption = PageControlTools->tabText(PageControlTools->currentIndex());
  // The chosen line stays chosen while the tree still has it.
  const auto fill = [this](QListWidget* list, const QStringList& roles) {
    const QListWidgetItem* current = list->currentItem();
    // The text is copied before clear, which deletes the items and would leave `current` dangling.
    // A line that is current but not selected counts as no choice, because setCurrentItem would
    // select it.
    const QString chosen = current && current->isSelected() ? current->text() : QString();
    list->clear();
    if (!ListDevices) return;
    for (const QString& role : roles) list->addItems(ListDevices(role));
    // The line is found again by its text, not its row: a device chosen in row 0 stays chosen when
    // the refill puts it in row 2. Of equal lines the first is taken, and a line that has gone
    // leaves nothing restored.
    if (const QList<QListWidgetItem*> found = list->findItems(chosen, Qt::MatchExactly); !chosen.isEmpty() && !found.isEmpty())
      list->setCurrentItem(found.front());
  };
  if (caption == "GPIB") {
    fill(ListBoxGPIBDevices, {"Multimeter", "Imp.Spectrometer", "PotGal"});
  } else if (caption == "Mass flow") {
    fill(ListBoxToolsMFC, {"MassFlowController"});
  } else if (caption == "Ramp tool") {
    // The list and rampNodes_ run in step: row n of the list belongs to rampNodes_[n]. They are
    // cleared and filled together, and adding, removing or sorting lines in one alone would tie a
    // line to the wrong node. An entry turns null when its node is destroyed before the next
    // refill, so a reader must test it.
    ListBoxRampNode->clear();
    rampNodes_.clear();
    for (const auto& [line, node] : RampNodeLines(measurements_.Measurements())) {
      ListBoxRampNode->addItem(line);
      rampNodes_.append(node);
    }
  }
}

// Runs at each Show event of the page, so the chosen furnace and these four values do not outlast
// a change of page. The setpoint limit, PID and configuration edits keep what they hold.
void TToolsTab::TabSheetToolsFurnaceShow() {
  ListBoxToolsFurnaceSelect->clear();
  if (ListDevices) ListBoxToolsFurnaceSelect->addItems(ListDevices("Eurotherm"));
  for (TToolsDoubleEdit* edit : {KvDoubleEditToolsFurnaceTemperature, KvDoubleEditToolsFurnaceCurrentSetpoint,
                                 KvDoubleEditToolsFurnaceTargetSetpoint, KvDoubleEditToolsFurnaceRampRate})
    edit->SetValue(0);
}

// RunOnBus disables these during an exchange, so a new button that starts one belongs here too.
// ButtonToolsFurnaceMapCancel must stay out: disabled, it could not stop the map.
QList<QWidget*> TToolsTab::InstrumentButtons() const {
  return {ButtonGPIBSend, ButtonEditToolsCOMSend, ButtonToolsFurnaceRead, ButtonToolsFurnaceWrite, Button8,
          ButtonToolsFurnacePIDRead, ButtonToolsFurnacePIDWrite, ButtonToolsFurnaceReadConfiguration,
          ButtonToolsFurnaceWriteConfiguration, ButtonReadMFC, ButtonWriteMFC, ButtonMFCErr};
}

// The Part's wait for the measuring thread, with the bus guard around the exchange so that no new pass
// starts meanwhile and a second click cannot start a second exchange.
void TToolsTab::RunOnBus(const std::function<void()>& work) {
  // The window can handle events during an exchange, so a call can arrive inside a running one. It
  // is dropped, not queued, and its work does not run.
  if (busy_) return;
  busy_ = true;
  {
    QList<QWidget*> controls = InstrumentButtons();
    if (OtherBusControls) controls += OtherBusControls();
    TBusGuard guard(host_, *clock_, controls);
    // With no engine, or one that has finished, there is nothing to wait for, and the cursor and
    // title stay as they are. Otherwise both are changed for the wait and put back after it. Qt
    // stacks override cursors, so the one set here needs exactly one restore. A window that had no
    // title ends with kWindowCaption.
    if (ActiveEngine && !ActiveEngine->Finished()) {
      QWidget* top = window();
      const QString caption = top->windowTitle();
      QApplication::setOverrideCursor(Qt::WaitCursor);
      top->setWindowTitle(kWaitCaption);
      guard.WaitForIdle();
      QApplication::restoreOverrideCursor();
      top->setWindowTitle(caption.isEmpty() ? QString(kWindowCaption) : caption);
    }
    const TBusyGuard busy(host_, QString());
    try {
      // A std::exception from the work ends here: it is logged, then shown while both guards still
      // hold. RunOnBus then returns as after a success, so a caller that must know the outcome has
      // to let the work record it.
      work();
    } catch (const std::exception& e) {
      LogMainForm().Send("Instrument tool failed: " + QString::fromLocal8Bit(e.what()));
      host_.ShowMessage("The exchange failed: " + QString::fromLocal8Bit(e.what()));
    }
  }
  // Cleared after the inner block, so both guards are gone first and a call that arrives during
  // their clean-up is still turned away.
  busy_ = false;
}

void TToolsTab::OpenAddress(const QUrl& url) {
  // An empty OpenUrl and a failed opening both end in a log line, with no message box. The
  // emptiness test comes first because calling an empty std::function throws.
  if (!OpenUrl || !OpenUrl(url)) LogMainForm().Send("Could not open " + url.toString());
}

void TToolsTab::Label115Click() { OpenAddress(QUrl(ManualAddress())); }

void TToolsTab::LabelCheckVersionClick() {
  // The version is read from the label at the click, so while the label still says "Unknown", that
  // word is what UpdateCheckUrl gets.
  OpenAddress(UpdateCheckUrl(VersionAddress(), LabelFileVersion->text(), ProgramFolder));
}

}  // namespace tyrne
