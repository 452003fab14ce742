/*
 * Builds the main window, joins its tabs through callbacks and runs the program's timer and
 * shutdown. The constructor makes the controls, then the graph hosts that need them, and last
 * calls FormCreate, which creates the shared measurement list, connects the log viewer and starts
 * Timer1. Each tick calls EngineTick if it is set. Closing first waits for running work, then
 * stops the timer and frees the engine and measurements. Dialog requests go to dialogs_ when one
 * is set, otherwise to boxes on this window.
 */
#include "app/FormMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "app/DefaultsTab.h"
#include "app/DevicesTab.h"
#include "app/DialogHost.h"
#include "app/GraphCommands.h"
#include "app/GraphPanel.h"
#include "app/GraphsTab.h"
#include "app/MeasurementDataPage.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "app/NodeCommands.h"
#include "app/NodeDataPage.h"
#include "app/NodeEditorSession.h"
#include "app/NodePageHandlers.h"
#include "app/NodePages.h"
#include "app/NodePagesBinding.h"
#include "app/ToolsTab.h"
#include "app/ToolsTexts.h"
#include "base/Clock.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "graph/series/KvMovable.h"
#include "core/expr/BcParser.h"
#include "core/engine/RunControl.h"
#include "core/startup/EngineShutdown.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvMessageHook.h"
#include "platform/Component.h"

namespace tyrne {

// Set at the start of the constructor, so code called while the window is being built can already
// reach it.
TFormMain* FormMain = nullptr;

namespace {

constexpr int kLogViewerMaxLines = 5000;

QPlainTextEdit* NewTextMemo(const QString& text, bool readOnly) {
  auto* memo = new QPlainTextEdit(text);
  memo->setReadOnly(readOnly);
  return memo;
}

// A page with a vertical layout, added to a tab widget.
QVBoxLayout* AddPage(QTabWidget* tabs, const QString& caption, QWidget** page = nullptr) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  tabs->addTab(widget, caption);
  if (page) *page = widget;
  return layout;
}

}  // namespace

// The clock is set before the body runs because BuildControls hands it to the tabs.
TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent), clock_(&SystemClock()) {
  FormMain = this;
  component_ = new TComponent(ApplicationComponent());
  // The name is taken only if no component of the application has it yet.
  if (!ApplicationComponent()->FindComponent(QStringLiteral("FormMain"))) component_->SetName("FormMain");
  RegisterTopLevelComponent(component_);
  BuildControls();
  // PanelGraphs comes from the graphs tab, so BuildControls has to run before this.
  GraphPanel = std::make_unique<TGraphPanelHost>(PanelGraphs);
  GraphPanel->MarkerClick = [this](TKvLabelWithArrowMarker* marker) { GraphsTab->UpdateMarker(marker); };
  GraphsTab->SetGraphHost(GraphPanel.get());
  SetGraphHost(GraphPanel.get());
  GraphCommands = new TGraphCommands(*this, *PanelGraphs, this);
  GraphCommands->SelectGraphItem = [this](TKvCustomGraph* graph) { GraphsTab->SelectGraphItem(graph); };
  GraphCommands->UpdateMarker = [this](TKvMovable* marker) { GraphsTab->UpdateMarker(marker); };
  GraphPanel->GraphMouseDown = [this](TKvCustomGraph* g, Qt::MouseButton b, TKvShiftState s, int x, int y) {
    GraphCommands->GraphMouseDown(g, b, s, x, y);
  };
  GraphPanel->GraphMouseMove = [this](TKvCustomGraph* g, TKvShiftState s, int x, int y) {
    GraphCommands->GraphMouseMove(g, s, x, y);
  };
  // The graph library's messages come from inside its events and paints: shown once the event is done.
  SetKvMessageHandler([window = QPointer<TFormMain>(this)](const QString& text) {
    // The window pointer is tested when the message arrives and again when the queued call runs,
    // since the window may be destroyed in between.
    if (window) QMetaObject::invokeMethod(window, [window, text] { if (window) window->ShowMessage(text); }, Qt::QueuedConnection);
  });
  // Comes last because it uses the tabs, the timer and the graph host made above.
  FormCreate();
}

TFormMain::~TFormMain() {
  // Must come before component_ is deleted below, as that frees the measurements.
  if (MeasurementsTab && MeasurementsTab->Files) MeasurementsTab->Files->WaitForAutosave();
  // The sinks capture this window. Left in place, a later log line from any thread would call into
  // a destroyed object.
  SetLogViewerSink(nullptr);
  SetLogViewerClearSink(nullptr);
  SetLogDefaultOutputSink(nullptr);
  SetLogDefaultOutputClearSink(nullptr);
  // The global host is cleared only while it is still this window's own, so one set by somebody
  // else stays.
  if (GraphHost() == GraphPanel.get()) SetGraphHost(nullptr);
  SetKvMessageHandler({});
  delete component_;  // frees MeasurementsList and the measurements, unless closing did already
  MeasurementsList = nullptr;
  if (FormMain == this) FormMain = nullptr;
}

// The controls of the window as far as they exist yet; captions as the user sees them.
void TFormMain::BuildControls() {
  setWindowTitle("Tyrne 2");
  PageControlMain = new QTabWidget;
  PageControlMain->setObjectName("PageControlMain");
  setCentralWidget(PageControlMain);

  DevicesTab = new TDevicesTab(*this);
  DevicesTab->SetClock(*clock_);
  PageControlMain->addTab(DevicesTab, "Devices");
  // The window's pointers to controls inside a tab are shortcuts; the tab keeps the widgets.
  TreeViewDevices = DevicesTab->TreeViewDevices;
  CheckBoxDevicesValidated = DevicesTab->CheckBoxDevicesValidated;
  MemoDevices = DevicesTab->MemoDevices;
  LabelDeviceSetupID = DevicesTab->LabelDeviceSetupID;

  MeasurementsTab = new TMeasurementsTab(*this);
  MeasurementsTab->SetClock(*clock_);
  MeasurementsTab->PageControlMain = PageControlMain;
  MeasurementsTab->ListDevices = [this](const QString& filter) { return ListDevices(filter); };
  // One editing session, handed to both the measurements tab and the page handlers, so they work
  // on the same node state.
  NodeEditor = std::make_shared<TNodeEditorSession>();
  TNodeEditorSession::Attach(NodeEditor, *MeasurementsTab);
  PageControlMain->addTab(MeasurementsTab, "Measurements");
  NodePages = new TNodePages(*MeasurementsTab);
  // ShowPage carries the state from the session into the controls and ReadPage carries it back.
  // Both look up NodePages through the window when called.
  NodeEditor->ShowPage = [this](const TNodePageState& page) { ShowNodePageState(page, *NodePages, *MeasurementsTab); };
  NodeEditor->ReadPage = [this](TNodePageState& page) { page = ReadNodePageState(*NodePages, *MeasurementsTab); };
  auto* pageHandlers = new TNodePageHandlers(*MeasurementsTab, *NodePages, NodeEditor);
  NodeDataPage = new TNodeDataPage(*MeasurementsTab);
  NodeEditor->FetchNodeList = [this](const TMeasurementNode& node) { return NodeDataPage->FetchNodeList(node); };
  NodeCommands = new TNodeCommands(*MeasurementsTab, *NodePages, *NodeDataPage);
  // The page handlers are made before NodeCommands exists, so this callback can only be set here.
  pageHandlers->RunWithoutPass = [this](const std::function<void()>& work) {
    return NodeCommands->RunWithoutPass(work, TNodeCommands::ResetWaitText());
  };
  MeasurementDataPage = new TMeasurementDataPage(*MeasurementsTab);
  MeasurementsTab->MakeMeasurementData = [this](TMeasurement& me) { MeasurementDataPage->MakeMeasurementData(me); };
  PageControlMeasurementDetails = MeasurementsTab->PageControlMeasurementDetails;
  TabSheetM1 = MeasurementsTab->TabSheetM1;
  TabSheetMeasurementData = MeasurementsTab->TabSheetMeasurementData;
  LabelRequiredDeviceID = MeasurementsTab->LabelRequiredDeviceID;
  // The label belongs to the measurements tab, which is built after the devices tab, so the link
  // is made afterwards.
  DevicesTab->LabelRequiredDeviceID = LabelRequiredDeviceID;

  GraphsTab = new TGraphsTab(*this);
  GraphsTab->SetClock(*clock_);
  PageControlMain->addTab(GraphsTab, "Graphs");
  PanelGraphs = GraphsTab->PanelGraphs;
  PageControlGraph = GraphsTab->PageControlGraph;
  GraphsTab->TreeViewDevicesExit = [this] { DevicesTab->TreeViewDevicesExit(); };
  OnUpdateTreeViewGraphs = [this] { GraphsTab->UpdateTreeViewGraphs(); };
  // The selected object is read at the click, not when the connection is made. With GraphsTab as
  // context the connection ends when that tab is destroyed.
  connect(NodePages->ButtonCreateDefaultGraph, &QPushButton::clicked, GraphsTab,
          [this] { GraphsTab->ButtonCreateDefaultGraphClick(MeasurementsTab->SelectedObject()); });

  ToolsTab = new TToolsTab(*this, *MeasurementsTab);
  ToolsTab->ListDevices = [this](const QString& filter) { return ListDevices(filter); };
  // One user of the instruments at a time: a scan runs on a worker while the window stays live, and the
  // furnace sweep keeps the window live too.
  DevicesTab->OtherBusControls = [this] { return ToolsTab->InstrumentButtons(); };
  ToolsTab->OtherBusControls = [this] {
    return QList<QWidget*>{DevicesTab->ButtonDevicesSearch, DevicesTab->ButtonDevicesValidate};
  };
  MeasurementsTab->PageControlToolsChange = [this] { ToolsTab->PageControlToolsChange(); };
  PageControlMain->addTab(ToolsTab, "Tools");
  LabelFileVersion = ToolsTab->LabelFileVersion;
  LabelDataSaveLocation = ToolsTab->LabelDataSaveLocation;
  ButtonResetDataLocation = ToolsTab->ButtonResetDataLocation;

  DefaultsTab = new TDefaultsTab(*this);
  PageControlMain->addTab(DefaultsTab, "Defaults");
  // The sample fields live on the defaults tab, which is built after the measurements tab and so
  // is linked here.
  MeasurementsTab->KvDoubleEditSampleArea = DefaultsTab->KvDoubleEditSampleArea;
  MeasurementsTab->KvDoubleEditSampleThicknes = DefaultsTab->KvDoubleEditSampleThicknes;
  MeasurementsTab->KvDoubleEditSampleDensity = DefaultsTab->KvDoubleEditSampleDensity;
  OnUpdateDefaults = [this] { DefaultsTab->UpdateDefaults(); };

  QVBoxLayout* runInfo = AddPage(PageControlMain, "Run info");
  RadioGroup1 = new QGroupBox("Detailed logging (under development)");
  auto* radios = new QHBoxLayout(RadioGroup1);
  RadioGroup1Items = new QButtonGroup(this);
  const char* const modes[] = {"Off", "Viewer", "Disk"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(modes[i]);
    // The button ids 0, 1 and 2 are what RadioGroup1Click translates into Off, Viewer and Disk, so
    // the order of the captions matters.
    RadioGroup1Items->addButton(button, i);
    radios->addWidget(button);
  }
  radios->addStretch(1);
  // The toggle signal is not connected yet, so this only presets Viewer; FormCreate applies it by
  // calling RadioGroup1Click.
  RadioGroup1Items->button(1)->setChecked(true);
  runInfo->addWidget(RadioGroup1);
  MemoLog = NewTextMemo(QString(), true);
  runInfo->addWidget(MemoLog, 2);
  runInfo->addWidget(new QLabel("Log viewer"));
  MemoLogViewer = NewTextMemo(QString(), true);
  // Beyond this number of lines the memo drops its oldest ones, which bounds its memory during
  // long runs.
  MemoLogViewer->setMaximumBlockCount(kLogViewerMaxLines);
  runInfo->addWidget(MemoLogViewer, 1);

  PageControlMain->addTab(ToolsTab->NewHelpPage(), "Help");
  MemoFunctions = NewTextMemo("Function descriptions", true);
  AddPage(PageControlMain, "Help: Functions")->addWidget(MemoFunctions);
  Memo9 = NewTextMemo(ParameterHelpText(), true);
  Memo9->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo9->setTabStopDistance(110);
  AddPage(PageControlMain, "Help: Parameters")->addWidget(Memo9);

  statusBar()->setObjectName("StatusBar1");
  StatusPanel0 = new QLabel;
  statusBar()->addWidget(StatusPanel0, 1);
  LabelLoadingProgress = new QLabel;
  // A permanent widget sits at the right end and is not covered by temporary status messages.
  statusBar()->addPermanentWidget(LabelLoadingProgress);

  // Only created here. FormCreate starts it once everything a tick may need is in place.
  Timer1 = new QTimer(this);
  Timer1->setInterval(TRunControl::kTickIntervalMs);
}

void TFormMain::FormCreate() {
  // component_ owns the list, so deleting component_ also frees a list that closing has not
  // released.
  MeasurementsList = new TComponentObjectList(component_);
  MeasurementsList->SetName("MCOL");
  MeasurementsList->SetListType("TMeasurement");
  // Both tabs work on this same list, so a measurement added to it is there for the graphs too.
  MeasurementsTab->SetMeasurements(MeasurementsList);
  GraphsTab->SetMeasurements(MeasurementsList);

  PageControlMain->setCurrentIndex(0);
  PageControlMeasurementDetails->setCurrentIndex(0);
  MeasurementsTab->SetTabShown(TabSheetM1, false);
  MeasurementsTab->SetTabShown(TabSheetMeasurementData, false);

  DevicesTab->LoadStartupSetup(TDevicesTab::DeviceSetupsFolder() + "/default.tdc");

  setWindowTitle("Tyrne 2");
  LabelFileVersion->setText(FileVersionText(QCoreApplication::applicationFilePath()));
  LabelDataSaveLocation->setText(DataFolder);
  setWindowTitle("Tyrne 2 - 2024-06-13");

  // The evaluator's self-test and its function help; each description carries its own line breaks and
  // ends with one, so the memo shows an empty line between functions.
  QString help = EvaluatorFunctionHelp().join(QStringLiteral("\r\n"));
  // The pairs must be replaced before the single returns: "a\r\nb\rc" becomes "a\nb\rc" and then
  // "a\nb\nc". In the reverse order the pair would turn into two line breaks.
  help.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  MemoFunctions->setPlainText(help);

  // The live viewer: lines come from any thread and are shown on this one.
  // The logging service's default output ("Measurement class", "Measuring Engine") is the same viewer.
  const auto toViewer = [this](const QString& category, const QString& line) {
    const QString text = category + ": " + line;
    // The joined text is copied into the queued call, because the logging thread may have moved on
    // by the time it runs. With the window as context Qt drops the call if the window is gone.
    QMetaObject::invokeMethod(this, [this, text] { MemoLogViewer->appendPlainText(text); }, Qt::QueuedConnection);
  };
  const auto clearViewer = [this] {
    QMetaObject::invokeMethod(this, [this] { MemoLogViewer->clear(); }, Qt::QueuedConnection);
  };
  // The sinks go in before the Clear calls and the first RadioGroup1Click below, so that their
  // effects can reach the viewer.
  SetLogViewerSink(toViewer);
  SetLogViewerClearSink(clearViewer);
  SetLogDefaultOutputSink(toViewer);
  SetLogDefaultOutputClearSink(clearViewer);
  // The two categories on the default output clear the viewer at start.
  LogMeasurement().Clear();
  LogEngine().Clear();
  RadioGroup1Click();

  // Connected after the start page was chosen above, so that choice does not run the handler.
  connect(PageControlMain, &QTabWidget::currentChanged, this, &TFormMain::PageControlMainChange);
  // Only a change of the item applies the mode: clicking the checked item again starts no new log file.
  connect(RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // A change from Viewer to Disk signals twice, for id 1 unchecked and for id 2 checked. Only
    // the second applies the mode.
    if (checked) RadioGroup1Click();
  });
  connect(ButtonResetDataLocation, &QPushButton::clicked, this, &TFormMain::ButtonResetDataLocationClick);
  connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
  Timer1->start();
}

// Only the address is stored, so the clock must outlive the window. Every tab that was given a
// clock in BuildControls has to be updated here as well.
void TFormMain::SetClock(IClock& clock) {
  clock_ = &clock;
  DevicesTab->SetClock(clock);
  MeasurementsTab->SetClock(clock);
  GraphsTab->SetClock(clock);
  ToolsTab->SetClock(clock);
}

void TFormMain::Autosave() { MeasurementsTab->Files->Autosave(); }

QString TFormMain::DeviceTreeText() const { return DevicesTab->DeviceTreeText(); }

QStringList TFormMain::ListDevices(const QString& filter) const { return DevicesTab->Tree.ListDevices(filter); }

void TFormMain::UpdateDeviceSetupID() { DevicesTab->UpdateDeviceSetupID(); }

void TFormMain::ButtonResetDataLocationClick() {
  // The label changes only when the reset reports success; otherwise it keeps showing the old
  // folder.
  if (TStartup(*this, *clock_).ResetDataLocation())
    LabelDataSaveLocation->setText(DataFolder);
}

void TFormMain::PageControlMainChange(int index) {
  // Pages are recognised by caption, so tabs can be reordered freely, but a renamed tab must be
  // renamed here too.
  const QString caption = PageControlMain->tabText(index);
  if (caption == "Devices") {
    TreeViewDevices->expandAll();
  } else if (caption == "Defaults") {
    UpdateDefaults();
  } else if (caption == "Graphs") {
    PageControlGraph->hide();
    UpdateTreeViewGraphs();
  }
}

void TFormMain::UpdateDefaults() {
  if (OnUpdateDefaults) OnUpdateDefaults();
}

void TFormMain::UpdateTreeViewGraphs() {
  if (OnUpdateTreeViewGraphs) OnUpdateTreeViewGraphs();
}

void TFormMain::RadioGroup1Click() {
  const int index = RadioGroup1Items->checkedId();
  // Id 0 is Off and 2 is Disk; everything else, including -1 for no checked button, falls to
  // Viewer.
  SetLoggingMode(index == 0 ? TLoggingMode::Off : index == 2 ? TLoggingMode::Disk : TLoggingMode::Viewer);
  ApplyLoggingSettings();
}

void TFormMain::Timer1Timer() {
  // EngineTick may be empty, and the tick then does nothing.
  if (!EngineTick) return;
  // Qt does not support exceptions passing through its event loop, so they end here. The timer is
  // not stopped, so the next tick still comes after a failed one.
  try {
    EngineTick();
  } catch (const std::exception& e) {
    LogMainForm().Send(QStringLiteral("Timer tick failed: ") + QString::fromLocal8Bit(e.what()));
  } catch (...) {
    LogMainForm().Send(QStringLiteral("Timer tick failed"));
  }
}

// Closing is always allowed; it waits (bounded) for the measuring thread first. A second close request
// while that wait runs is ignored.
void TFormMain::closeEvent(QCloseEvent* event) {
  // FormCloseQuery processes events while it waits, so another close request can arrive in the
  // middle of the first.
  if (closing_) {
    event->ignore();
    return;
  }
  // A true result refuses this close request and leaves the window as it was, with nothing stopped
  // or freed.
  if (!closed_ && MeasurementsTab && MeasurementsTab->Files && MeasurementsTab->Files->CloseWaitsForCommand(this)) {
    event->ignore();
    return;
  }
  if (!closed_) {
    // The flag covers both the wait and the release. Afterwards closed_ lets a further close event
    // be accepted without releasing everything twice.
    closing_ = true;
    FormCloseQuery();
    FormClose();
    closing_ = false;
    closed_ = true;
  }
  event->accept();
}

void TFormMain::FormCloseQuery() {
  // Override cursors form a stack, so this call needs the matching restore at the end.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle("Waiting measurement thread to finish");
  // Cancelling comes first, so the wait that follows does not have to last for the whole scan.
  DevicesTab->CancelScan();
  DevicesTab->WaitForScan();
  // The autosave has to end before FormClose frees the measurements.
  MeasurementsTab->Files->WaitForAutosave();
  // The timer keeps running: the run control may free a finished pass on its own.
  WaitForActiveEngine(*clock_, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); });
  QApplication::restoreOverrideCursor();
}

void TFormMain::FormClose() {
  // Stopped before anything is freed, so no tick can run on a released engine or measurement.
  Timer1->stop();
  // A measuring thread that did not end may still work on the measurements and the analyser's driver:
  // they are left to end with the program instead of being freed under it.
  if (!FreeActiveEngine()) {
    // Detaching the list from its owner keeps the destructor's delete of component_ from freeing
    // it while the thread may still use it.
    if (MeasurementsList && MeasurementsList->Owner()) MeasurementsList->Owner()->RemoveComponent(MeasurementsList);
    MeasurementsList = nullptr;
    return;
  }
  // Reached only after the engine has been freed, so no measuring thread can still be using the
  // instrument.
  FreeZHInstrument();
  // Every open measurement is freed; nothing is saved.
  if (MeasurementsList) MeasurementsList->Clear();
  delete MeasurementsList;
  // The window lives on after closing, and the null pointer tells later code that there is no
  // list.
  MeasurementsList = nullptr;
}

void TFormMain::SetStatusText(const QString& text) { StatusPanel0->setText(text); }

void TFormMain::AddLogLine(const QString& line) { MemoLog->appendPlainText(line); }

void TFormMain::ClearLog() { MemoLog->clear(); }

void TFormMain::SetLoadingProgress(const QString& text) {
  LabelLoadingProgress->setText(text);
  // Paints at once, because a load that occupies the main thread would hold back an ordinary paint
  // event.
  LabelLoadingProgress->repaint();
}

// dialogs_ may be null. When set it answers in place of the real boxes, and the dialog methods
// below make the same choice.
void TFormMain::ShowMessage(const QString& text) {
  if (dialogs_)
    dialogs_->ShowMessage(text);
  else
    ShowMessageBox(this, text);
}

IHost::TMsgResult TFormMain::AskQuestion(const QString& text, TMsgButtons buttons) {
  return dialogs_ ? dialogs_->AskQuestion(text, buttons) : AskQuestionBox(this, text, buttons);
}

bool TFormMain::SelectFolder(const QString& caption, QString& folder) {
  return dialogs_ ? dialogs_->SelectFolder(caption, folder) : ChooseFolderDialog(this, caption, folder);
}

bool TFormMain::OpenFileDialog(const TFileDialogOptions& options, QString& fileName) {
  // The flag false asks for a file to open; the save methods below pass true to the same function.
  return dialogs_ ? dialogs_->OpenFileDialog(options, fileName) : ChooseFileDialog(this, options, false, fileName);
}

bool TFormMain::SaveFileDialog(const TFileDialogOptions& options, QString& fileName) {
  return dialogs_ ? dialogs_->SaveFileDialog(options, fileName) : ChooseFileDialog(this, options, true, fileName);
}

// Unlike SaveFileDialog, this passes the filter index along as well, by reference to dialogs_ or
// by pointer to the built-in box.
bool TFormMain::SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) {
  return dialogs_ ? dialogs_->SaveFileDialogWithFilter(options, fileName, filterIndex)
                  : ChooseFileDialog(this, options, true, fileName, &filterIndex);
}

bool TFormMain::InputQuery(const QString& title, const QString& prompt, QString& value) {
  return dialogs_ ? dialogs_->InputQuery(title, prompt, value) : InputQueryBox(this, title, prompt, value);
}

IHost::TMsgResult TFormMain::AskWarning(const QString& title, const QString& text) {
  return dialogs_ ? dialogs_->AskWarning(title, text) : AskWarningBox(this, title, text);
}

// The label itself holds the ID, so changing its text changes what callers get.
QString TFormMain::DeviceSetupID() const { return LabelDeviceSetupID->text(); }

bool TFormMain::DevicesValidated() const { return CheckBoxDevicesValidated->isChecked(); }

// Starting a timer that is already running restarts its interval, so the next tick then comes one
// full interval later.
void TFormMain::SetTimerEnabled(bool enabled) {
  if (enabled)
    Timer1->start();
  else
    Timer1->stop();
}

bool TFormMain::TimerEnabled() const { return Timer1->isActive(); }

}  // namespace tyrne
