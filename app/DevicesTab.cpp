/*
 * Shows the device tree with its log and lets the user save, load, search and validate it. A
 * search or validation goes through StartScan, which waits for the bus, sets up the guards and
 * starts a TDeviceScanRun; the run's queued calls then update memo, tree and progress bar until
 * ScanFinished settles the result and releases the guards. scanning_ spans all of this and keeps a
 * second scan out, while cancelled_ also covers the time before a run exists. Whatever changes the
 * tree for good must also refresh the setup identifier and the validated flag.
 */
#include "app/DevicesTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/NamedWidgets.h"
#include "app/DeviceScanRun.h"
#include "app/SerialPortsDialog.h"
#include "app/DeviceTreeItemModel.h"
#include "base/Clock.h"
#include "base/TextUtil.h"
#include "core/devices/DeviceScan.h"
#include "core/devices/DeviceSetupFile.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/search/SearchHelpers.h"
#include "platform/serial/SerialPortMap.h"
#include "core/startup/Globals.h"

namespace tyrne {
namespace {

const char* const kValidationNote =
    "Note that any loaded setup (including default.tdc) requires validation before the devices can be used.";
const char* const kFakeValidateWarning =
    "This button marks any instrument configuration as validated, even if such instruments are not present. "
    "Do not use this button!";

}  // namespace

// The model is made before BuildControls, which gives it to the view, and the signals are
// connected after it, when the buttons exist.
TDevicesTab::TDevicesTab(IHost& host, QWidget* parent) : QWidget(parent), host_(host), clock_(&SystemClock()) {
  setObjectName("TabSheetDevices");
  model_ = new TDeviceTreeItemModel(Tree, this);
  BuildControls();
  connect(ButtonDevicesSave, &QPushButton::clicked, this, &TDevicesTab::ButtonDevicesSaveClick);
  connect(ButtonDevicesLoad, &QPushButton::clicked, this, &TDevicesTab::ButtonDevicesLoadClick);
  connect(ButtonDevicesSearch, &QPushButton::clicked, this, &TDevicesTab::ButtonDevicesSearchClick);
  connect(ButtonDevicesValidate, &QPushButton::clicked, this, &TDevicesTab::ButtonDevicesValidateClick);
  connect(ButtonFakeValidate, &QPushButton::clicked, this, &TDevicesTab::ButtonFakeValidateClick);
  connect(ButtonDevicesCancel, &QPushButton::clicked, this, &TDevicesTab::CancelScan);
  connect(ButtonSerialPorts, &QPushButton::clicked, this, &TDevicesTab::ButtonSerialPortsClick);
  // The selection model exists only once the view has its model; giving the view another model
  // would replace it and lose this connection.
  connect(TreeViewDevices->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TDevicesTab::TreeViewDevicesChange);
  TreeViewDevices->installEventFilter(this);
  UpdateDeviceSetupID();
}

// A scan ends first; the view goes before the tree it shows.
TDevicesTab::~TDevicesTab() {
  CancelScan();
  WaitForScan();
  run_.reset();
  delete TreeViewDevices;
  // The model's destructor still calls the tree to unregister. Left to the parent's clean-up of
  // its children, it would run after this class's own members are gone.
  delete model_;
}

void TDevicesTab::BuildControls() {
  auto* columns = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Devices configuration"));
  TreeViewDevices = new QTreeView;
  TreeViewDevices->setObjectName("TreeViewDevices");
  TreeViewDevices->setHeaderHidden(true);
  TreeViewDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeViewDevices->setModel(model_);
  // Long identity answers scroll instead of being cut short.
  TreeViewDevices->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A stretched last section would be fitted to the view's width, and this single column could
  // then not follow its contents.
  TreeViewDevices->header()->setStretchLastSection(false);
  left->addWidget(TreeViewDevices, 1);
  columns->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* buttons = new QGridLayout;
  ButtonDevicesSave = NewButton("ButtonDevicesSave", "Save");
  ButtonDevicesLoad = NewButton("ButtonDevicesLoad", "Load");
  ButtonDevicesSearch = NewButton("ButtonDevicesSearch", "Search");
  ButtonDevicesValidate = NewButton("ButtonDevicesValidate", "Validate");
  ButtonFakeValidate = NewButton("ButtonFakeValidate", "Fake validate");
  buttons->addWidget(ButtonDevicesSave, 0, 0);
  buttons->addWidget(ButtonDevicesLoad, 0, 1);
  buttons->addWidget(ButtonDevicesSearch, 1, 0);
  buttons->addWidget(ButtonDevicesValidate, 1, 1);
  buttons->addWidget(ButtonFakeValidate, 1, 2);
  ButtonSerialPorts = NewButton("ButtonSerialPorts", "Serial ports...");
  buttons->addWidget(ButtonSerialPorts, 0, 2);
  right->addLayout(buttons);

  auto* progressRow = new QHBoxLayout;
  ProgressBarDevices = new QProgressBar;
  ProgressBarDevices->setObjectName("ProgressBarDevices");
  // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 with value 0 shows an empty
  // one.
  ProgressBarDevices->setRange(0, 1);
  ProgressBarDevices->setValue(0);
  ButtonDevicesCancel = NewButton("ButtonDevicesCancel", "Cancel");
  ButtonDevicesCancel->setEnabled(false);
  progressRow->addWidget(ProgressBarDevices, 1);
  progressRow->addWidget(ButtonDevicesCancel);
  right->addLayout(progressRow);

  CheckBoxDevicesValidated = new QCheckBox("Devices are validated");
  CheckBoxDevicesValidated->setObjectName("CheckBoxDevicesValidated");
  CheckBoxDevicesValidated->setLayoutDirection(Qt::RightToLeft);  // caption on the left
  CheckBoxDevicesValidated->setEnabled(false);
  auto* validatedRow = new QHBoxLayout;
  validatedRow->addWidget(CheckBoxDevicesValidated);
  validatedRow->addStretch(1);
  right->addLayout(validatedRow);

  auto* idRow = new QHBoxLayout;
  idRow->addWidget(new QLabel("Device setup ID:"));
  LabelDeviceSetupID = NewLabel("LabelDeviceSetupID", "Undefined");
  LabelDeviceSetupID->setTextInteractionFlags(Qt::TextSelectableByMouse);
  idRow->addWidget(LabelDeviceSetupID, 1);
  right->addLayout(idRow);

  auto* info = new QGroupBox("Info on selected device");
  auto* infoForm = new QFormLayout(info);
  LabelDevicePort = NewLabel("LabelDevicePort", "Unknown");
  LabelDeviceAddress = NewLabel("LabelDeviceAddress", "Unknown");
  LabelDeviceType = NewLabel("LabelDeviceType", "Unknown");
  LabelDeviceID = NewLabel("LabelDeviceID", "Unknown");
  LabelDeviceTerminator = NewLabel("LabelDeviceTerminator", "Unknown");
  infoForm->addRow("Port:", LabelDevicePort);
  infoForm->addRow("Address:", LabelDeviceAddress);
  infoForm->addRow("Type:", LabelDeviceType);
  infoForm->addRow("ID:", LabelDeviceID);
  infoForm->addRow("Terminator:", LabelDeviceTerminator);
  right->addWidget(info);

  right->addWidget(new QLabel("Log"));
  MemoDevices = new QPlainTextEdit;
  MemoDevices->setObjectName("MemoDevices");
  MemoDevices->setReadOnly(true);
  right->addWidget(MemoDevices, 1);
  columns->addLayout(right, 1);
}

QString TDevicesTab::DeviceSetupsFolder() { return DataFolder + "/Device Setups"; }

void TDevicesTab::UpdateDeviceSetupID() {
  const QString id = Tree.SetupID();
  LabelDeviceSetupID->setText(id);
  // The second label is optional and may be unset, as during construction.
  if (LabelRequiredDeviceID) LabelRequiredDeviceID->setText(id);
}

// A line may hold several lines joined by line feeds, each becoming its own block in the memo.
// Carriage returns are dropped first so that they cannot add breaks of their own.
void TDevicesTab::AddLogLine(const QString& line) { MemoDevices->appendPlainText(QString(line).replace("\r\n", "\n")); }

// Removes the last block and appends the new text: a memo with "A" and "B" that gets "C" then
// shows "A" and "C". Only the last block goes, so after a text of several lines just its final
// line is replaced.
void TDevicesTab::ReplaceLastLogLine(const QString& line) {
  if (MemoDevices->document()->isEmpty()) return AddLogLine(line);
  QTextCursor cursor(MemoDevices->document()->lastBlock());
  // This selection takes in the break before the block, so no empty line is left when the text is
  // appended again.
  cursor.select(QTextCursor::BlockUnderCursor);
  cursor.removeSelectedText();
  AddLogLine(line);
}

void TDevicesTab::LoadStartupSetup(const QString& fileName) {
  // A missing file is no error: the tree stays as it is, and the validation note is still logged.
  // A file that cannot be read is reported in the log instead of a box.
  if (QFileInfo::exists(fileName)) {
    try {
      LoadDeviceSetup(fileName, Tree);
    } catch (const EDeviceSetupError& e) {
      AddLogLine(e.Message());
    }
  }
  TreeViewDevices->expandAll();
  CheckBoxDevicesValidated->setChecked(false);
  AddLogLine(kValidationNote);
  UpdateDeviceSetupID();
}

// The controls handed to the bus guard during a scan. The Cancel button is left out because it has
// to work just then.
QList<QWidget*> TDevicesTab::Buttons() const {
  return {ButtonDevicesSave,     ButtonDevicesLoad,  ButtonDevicesSearch,
          ButtonDevicesValidate, ButtonFakeValidate, ButtonSerialPorts};
}

IHost::TFileDialogOptions TDevicesTab::DialogOptions(const QString& title) const {
  IHost::TFileDialogOptions options;
  options.Title = title;
  options.Filter = "Tyrne Device configuration|*.tdc";
  options.DefaultExt = "*.tdc";
  options.InitialDir = DeviceSetupsFolder();
  return options;
}

void TDevicesTab::ButtonDevicesSaveClick() {
  IHost::TFileDialogOptions options = DialogOptions("Save Tyrne Device Configuration");
  // Proposes the setup's identifier, as the label shows it, for the file name.
  options.FileName = LabelDeviceSetupID->text();
  QString fileName;
  if (!host_.SaveFileDialog(options, fileName)) return;
  try {
    SaveDeviceSetup(Tree, fileName);
  } catch (const EDeviceSetupError& e) {
    host_.ShowMessage(e.Message());
  }
}

// Whatever the dialog gave, the set-up is then unvalidated and its identifier shown; a file that cannot be
// read leaves the tree as it was.
void TDevicesTab::ButtonDevicesLoadClick() {
  QString fileName;
  if (host_.OpenFileDialog(DialogOptions("Load Tyrne Device Configuration"), fileName)) {
    try {
      LoadDeviceSetup(fileName, Tree);
    } catch (const EDeviceSetupError& e) {
      host_.ShowMessage(e.Message());
    }
  }
  TreeViewDevices->expandAll();
  CheckBoxDevicesValidated->setChecked(false);
  UpdateDeviceSetupID();
}

// Any answer other than a whole number from 0 to 30 does nothing.
void TDevicesTab::ButtonDevicesSearchClick() {
  if (scanning_) return;
  QString answer;
  if (!host_.InputQuery("GPIB range", "Provide the last GPIB address to scan (1-30)", answer)) return;
  int last = -1;
  // "12" starts a search up to address 12; "31" or "abc" ends here without a message.
  if (!TryStrToInt(answer, last) || last < 0 || last > kLastGpibAddress) return;
  StartScan(true, last);
}

void TDevicesTab::ButtonDevicesValidateClick() {
  if (!scanning_) StartScan(false, 0);
}

// The guard waits for a running pass first: only then may a scan use the ports or replace the MFIA driver.
void TDevicesTab::StartScan(bool search, int lastAddress) {
  // Set before the wait below, so that a click handled during it cannot start a second scan.
  scanning_ = true;
  cancelled_ = false;
  // The previous run is destroyed here and not in ScanFinished, because ScanFinished is called
  // from inside that run, through a function the run itself owns.
  run_.reset();
  QList<QWidget*> controls = Buttons();
  // Controls outside this tab that use the bus can be added by its owner; without the function
  // only the tab's own buttons are guarded.
  if (OtherBusControls) controls += OtherBusControls();
  bus_ = std::make_unique<TBusGuard>(host_, *clock_, controls);
  bus_->WaitForIdle();
  // Cancelled meanwhile (the window closed while the pass ran): the scan does not start.
  if (cancelled_) {
    bus_.reset();
    scanning_ = false;
    return;
  }
  busy_ = std::make_unique<TBusyGuard>(host_, search ? "Searching for instruments" : "Validating instruments");
  ProgressBarDevices->setRange(0, 1);
  ProgressBarDevices->setValue(0);
  ButtonDevicesCancel->setEnabled(true);
  TDeviceScanRun::TOutput output;
  output.AddLine = [this](const QString& line) { AddLogLine(line); };
  output.ReplaceLastLine = [this](const QString& line) { ReplaceLastLogLine(line); };
  output.TreeChanged = [this](const QString& text) { ScanTreeChanged(text); };
  output.Progress = [this](int done, int total) {
    // A total of 0 would switch the bar to Qt's busy display, so the maximum is at least 1.
    ProgressBarDevices->setRange(0, std::max(total, 1));
    ProgressBarDevices->setValue(done);
  };
  output.Finished = [this, search](TScanResult result, const QString& text) { ScanFinished(search, result, text); };
  // The tab is the context, so the output functions above run on its thread and may touch the
  // widgets.
  run_ = std::make_unique<TDeviceScanRun>(host_, *clock_, this, std::move(output), MakeSearchHelpers, MakeMfiaDriver);
  if (search) {
    // The tree and flag are saved before the clearing below, since ScanFinished restores them
    // unless the search completes. The text form is enough to rebuild the tree.
    previousTree_ = DeviceSetupText(Tree);
    previousValidated_ = CheckBoxDevicesValidated->isChecked();
    Tree.Clear();
    MemoDevices->clear();
    run_->StartSearch(lastAddress, QString());
  } else {
    // The flag is dropped for the whole validation and returns only if it completes.
    CheckBoxDevicesValidated->setChecked(false);
    // A validation continues the existing log. Its last line goes along because the worker cannot
    // read the memo, yet the scan may ask for it or replace it.
    const QString last = MemoDevices->document()->lastBlock().text();
    run_->StartValidation(DeviceSetupText(Tree), last);
  }
}

// The worker has a tree of its own and sends it as text; the shown tree is rebuilt from that, so
// the view has to be expanded again. The identifier is left alone until the scan finishes.
void TDevicesTab::ScanTreeChanged(const QString& setupText) {
  ReadDeviceSetupText(setupText, Tree);
  TreeViewDevices->expandAll();
}

// A search that does not complete gives back the tree, identifier and flag it found.
void TDevicesTab::ScanFinished(bool search, TScanResult result, const QString& setupText) {
  if (search) {
    ReadDeviceSetupText(result == TScanResult::Completed ? setupText : previousTree_, Tree);
    TreeViewDevices->expandAll();
    // A cancelled or failed search brings back the old tree, so the old flag holds again: checked
    // before, checked after. A completed search is checked in either case.
    CheckBoxDevicesValidated->setChecked(result == TScanResult::Completed || previousValidated_);
    if (result == TScanResult::Cancelled) AddLogLine("Search cancelled; the previous device setup is kept");
    UpdateDeviceSetupID();
  } else {
    // Unlike a search, a validation that is cancelled or fails leaves the flag off, even if it was
    // on before. The text passed in is not used here.
    CheckBoxDevicesValidated->setChecked(result == TScanResult::Completed);
  }
  ProgressBarDevices->setValue(ProgressBarDevices->maximum());
  ButtonDevicesCancel->setEnabled(false);
  busy_.reset();
  bus_.reset();
  // Cleared last, so that WaitForScan returns only after both guards are released.
  scanning_ = false;
}

void TDevicesTab::CancelScan() {
  // Noted even without a run: while StartScan waits for the bus there is none yet, and it checks
  // this flag before making one.
  cancelled_ = true;
  if (run_) run_->Cancel();
}

void TDevicesTab::WaitForScan() {
  // This returns once the worker has ended, which can be before its Finished call has been handled
  // here. The loop below processes events until ScanFinished has cleared scanning_.
  if (run_) run_->Wait();
  // The worker's last calls are queued still: the finish restores the guards.
  while (scanning_ && run_) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Sets only the flag; the tree and its identifier stay as they are. The log line records that the
// flag does not come from a scan.
void TDevicesTab::ButtonFakeValidateClick() {
  host_.ShowMessage(kFakeValidateWarning);
  CheckBoxDevicesValidated->setChecked(true);
  AddLogLine("Devices marked as validated by \"Fake validate\"; no instrument was checked");
}

void TDevicesTab::ButtonSerialPortsClick() {
  TSerialPortsDialog dialog(SerialPortMap(), host_, this);
  dialog.exec();
}

// Selecting an item shows nothing of it.
void TDevicesTab::TreeViewDevicesChange() {}

// Empties the device information when the tree loses the focus. The labels then stay blank and do
// not go back to their first text, "Unknown".
void TDevicesTab::TreeViewDevicesExit() {
  for (QLabel* label : {LabelDevicePort, LabelDeviceAddress, LabelDeviceType, LabelDeviceID, LabelDeviceTerminator})
    label->clear();
}

bool TDevicesTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeViewDevices && event->type() == QEvent::FocusOut) TreeViewDevicesExit();
  // The event is only observed and passed on, so the tree view still handles its own loss of
  // focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tyrne
