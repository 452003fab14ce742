// The main window shell on the offscreen platform: creation steps, host services, page hooks, logging
// modes, the data-folder reset and closing.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <cmath>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/GraphCommands.h"
#include "app/GraphPanel.h"
#include "core/model/Measurement.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/startup/DataFolderLock.h"
#include "core/startup/DeviceSetupID.h"
#include "core/startup/EngineShutdown.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "core/startup/Startup.h"
#include "graph/foundations/KvMessageHook.h"
#include "platform/Component.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {

// An empty but complete type is enough here, because the driver test below creates and deletes
// one. It has to stand in tyrne rather than in the unnamed namespace, where it would be a
// different type from the one ZHInstrument points to.
class TZHInst {};

namespace {

// Gives each test its own folders under temp_, a window whose dialogs go to host_, and a clock
// that counts sleeping instead of doing it. The folders, log mode and active engine are globals,
// so SetUp and TearDown have to set and clear them around every test.
class FormMainTest : public ::testing::Test {
 protected:
  // The paths come before the window, since its creation already shows DataFolder in a label.
  // Dialog host and clock can only be handed over afterwards, so they apply from then on and not
  // during construction.
  void SetUp() override {
    SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
    QDir().mkpath(temp_.file("prog"));
    QDir().mkpath(temp_.file("data"));
    // ExeFolder ends with a slash and DataFolder does not; code that joins a file name to either
    // depends on this.
    ExeFolder = temp_.file("prog") + "/";
    DataFolder = temp_.file("data");
    SetLogFolder(temp_.file("data/Logs"));
    window_ = std::make_unique<TFormMain>();
    window_->SetDialogHost(&host_);
    window_->SetClock(clock_);
  }
  // The window goes first, while the settings and folders it was created with are still in place.
  // ActiveEngine is only cleared, not deleted: an engine left over belongs to whoever made it.
  void TearDown() override {
    window_.reset();
    SetLoggingMode(TLoggingMode::Off);
    ApplyLoggingSettings();
    SetSettingsFilePath(QString());
    ProgramDataFolderLock().Release();
    ActiveEngine = nullptr;
  }
  // The captions stand in tab order, so a position in this list is also the index of the tab.
  // TabIndex relies on that and gives -1 for a caption that is not there.
  QStringList TabCaptions(QTabWidget* tabs) const {
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
  }
  int TabIndex(const QString& caption) const { return TabCaptions(window_->PageControlMain).indexOf(caption); }

  test::TempFolder temp_;
  test::TRecordingHost host_;
  TVirtualClock clock_;
  std::unique_ptr<TFormMain> window_;
};

// A message of the graph library (raised inside a paint, say) is shown after the event, not within it.
TEST_F(FormMainTest, GraphMessagesAreShownOnceTheEventIsDone) {
  // Without a turn of the event loop the recorder stays empty; processEvents is what delivers the
  // text.
  KvShowMessage(QStringLiteral("Log Y-Axis with regression and LogToNormalScalingLevel>0 not possible\rSetting to 0"));
  EXPECT_TRUE(host_.Messages.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(host_.Messages,
            QStringList{QStringLiteral("Log Y-Axis with regression and LogToNormalScalingLevel>0 not possible\rSetting to 0")});
  // A message still queued when the window goes is dropped; later ones go to the log.
  KvShowMessage(QStringLiteral("late"));
  // The window is destroyed before any event runs, so the queued text loses its receiver.
  window_.reset();
  QCoreApplication::processEvents();
  test::TLogCapture log;
  KvShowMessage(QStringLiteral("after the window"));
  EXPECT_EQ(log.Count(QStringLiteral("Graph message: after the window")), 1);
  // Still the one message from the start: neither the dropped text nor the logged one reached the
  // recorder.
  EXPECT_EQ(host_.Messages.size(), 1);
}

TEST_F(FormMainTest, CreationSteps) {
  TFormMain& w = *window_;
  EXPECT_EQ(FormMain, &w);
  EXPECT_EQ(w.windowTitle(), "Tyrne 2 - 2024-06-13");
  EXPECT_EQ(TabCaptions(w.PageControlMain),
            (QStringList{"Devices", "Measurements", "Graphs", "Tools", "Defaults", "Run info", "Help",
                         "Help: Functions", "Help: Parameters"}));
  EXPECT_EQ(w.PageControlMain->currentIndex(), 0);
  EXPECT_EQ(w.LabelDataSaveLocation->text(), DataFolder);
  EXPECT_TRUE(w.MemoDevices->toPlainText().contains(
      "Note that any loaded setup (including default.tdc) requires validation before the devices can be used."));
  EXPECT_FALSE(w.CheckBoxDevicesValidated->isChecked());
  EXPECT_TRUE(w.Timer1->isActive());
  EXPECT_EQ(w.Timer1->interval(), 100);
  EXPECT_FALSE(w.PageControlMeasurementDetails->isTabVisible(w.PageControlMeasurementDetails->indexOf(w.TabSheetM1)));
}

// The frame's controls are found by their names: the main tabs, and the status bar whose panel carries
// the status texts.
TEST_F(FormMainTest, FrameControlsCarryTheirNames) {
  auto* pages = window_->findChild<QTabWidget*>("PageControlMain");
  EXPECT_EQ(pages, window_->PageControlMain);
  auto* status = window_->findChild<QStatusBar*>("StatusBar1");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status, window_->statusBar());
  window_->SetStatusText("Searching for instruments");
  // The text is looked for in the child labels because a label in the bar carries it, not the
  // bar's own temporary message.
  QStringList shown;
  for (QLabel* label : status->findChildren<QLabel*>()) shown << label->text();
  EXPECT_TRUE(shown.contains("Searching for instruments")) << shown.join('|').toStdString();
}

// The pages scroll under the wheel: a combo box, date or time edit that the wheel passes over without
// having the focus (a click or Tab gives it) keeps its value, so scrolling a page changes no setting on the
// way (a node's default set, a flow controller's gas type, a serie's colour).
TEST_F(FormMainTest, TheWheelOverAChoiceWithoutFocusChangesNothing) {
  // Only an active window can give a widget the focus, so the window is really shown and
  // activated; otherwise the hasFocus checks below would prove nothing.
  window_->resize(1200, 800);
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QStringList changed;
  for (QComboBox* combo : window_->findChildren<QComboBox*>()) {
    // Filling and presetting the live combo boxes must not run the handlers behind them. The
    // blocker also covers the wheel event, which does no harm, as the check reads the index and
    // not a signal.
    const QSignalBlocker quiet(combo);
    while (combo->count() < 2) combo->addItem(QStringLiteral("choice %1").arg(combo->count()));
    // With at least two items and index 1 selected, a notch up has somewhere to go: it would move
    // the choice to 0. From index 0 the same notch could change nothing and the check would pass
    // for the wrong reason.
    combo->setCurrentIndex(1);
    // Taken back for every combo box, so that none starts with the focus.
    window_->PageControlMain->setFocus();
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    // One notch up, as from the window system (only such a wheel goes on to the parents).
    QWheelEvent e(at, combo->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    // The event goes straight to notify because sendEvent would clear the spontaneous mark again.
    qApp->notify(combo, &e);
    // Gaining the focus counts as a failure too, since the next notch would then change the value.
    if (combo->currentIndex() != 1 || combo->hasFocus()) changed << combo->objectName();
  }
  EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
  QStringList edits;
  for (QAbstractSpinBox* spin : window_->findChildren<QAbstractSpinBox*>()) {
    window_->PageControlMain->setFocus();
    // Text is what all kinds of spin box, date and time edits have in common; the base class
    // offers no value to compare.
    const QString before = spin->text();
    const QPointF at(spin->width() / 2.0, spin->height() / 2.0);
    QWheelEvent e(at, spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(spin, &e);
    if (spin->text() != before || spin->hasFocus()) edits << spin->objectName();
  }
  EXPECT_TRUE(edits.isEmpty()) << edits.join(", ").toStdString();
}

TEST_F(FormMainTest, NoDeviceSetupGivesIdentifierZero) {
  // States the precondition: the fresh data folder holds no default setup, so the identifier has
  // nothing to be built from and both labels show 0.
  EXPECT_FALSE(QFileInfo::exists(DataFolder + "/Device Setups/default.tdc"));
  EXPECT_EQ(window_->LabelDeviceSetupID->text(), "0");
  EXPECT_EQ(window_->LabelRequiredDeviceID->text(), "0");
  EXPECT_EQ(window_->DeviceSetupID(), "0");
}

// Follows the ownership chain upwards: the list belongs to the window's component, and that in
// turn to the application's component.
TEST_F(FormMainTest, MeasurementsListIsOwnedThroughTheWindowComponent) {
  TComponentObjectList* list = window_->MeasurementsList;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Name(), "MCOL");
  EXPECT_EQ(list->ListType(), "TMeasurement");
  ASSERT_EQ(list->Owner(), window_->Component());
  EXPECT_EQ(window_->Component()->Name(), "FormMain");
  EXPECT_EQ(window_->Component()->Owner(), ApplicationComponent());
}

// Walks depth first, a node before its children and those before the next root, and joins the
// captions without a separator. The two GPIB nodes therefore come between COM3 and LAN.
TEST_F(FormMainTest, DeviceTreeTextJoinsItemsInTreeOrder) {
  TDeviceTree& tree = window_->DevicesTab->Tree;
  TDeviceTreeNode* a = tree.AddTreeNode(nullptr, "COM3 Prologix");
  tree.AddTreeNode(a, "GPIB 16 Keithley");
  tree.AddTreeNode(a, "GPIB 22 HP");
  tree.AddTreeNode(nullptr, "LAN 10.0.0.2");
  EXPECT_EQ(window_->DeviceTreeText(), "COM3 PrologixGPIB 16 KeithleyGPIB 22 HPLAN 10.0.0.2");
  // Lower-case text finds the upper-case captions, and only the two matching nodes are returned,
  // in tree order.
  EXPECT_EQ(window_->ListDevices("gpib"), (QStringList{"GPIB 16 Keithley", "GPIB 22 HP"}));
  window_->UpdateDeviceSetupID();
  EXPECT_EQ(window_->DeviceSetupID(), DeviceSetupIDText(window_->DeviceTreeText()));
  EXPECT_EQ(window_->LabelRequiredDeviceID->text(), window_->DeviceSetupID());
  // 0 is the identifier for no setup, so a filled tree must give something else.
  EXPECT_NE(window_->DeviceSetupID(), "0");
}

TEST_F(FormMainTest, HostServices) {
  TFormMain& w = *window_;
  // The calls go through the interface, as from code that knows only IHost, while the results are
  // read from the window's own controls.
  IHost& host = w;
  host.SetStatusText("Idle");
  EXPECT_EQ(w.StatusPanel0->text(), "Idle");
  host.AddLogLine("one");
  host.AddLogLine("two");
  EXPECT_EQ(w.MemoLog->toPlainText(), "one\ntwo");
  host.ClearLog();
  EXPECT_TRUE(w.MemoLog->toPlainText().isEmpty());
  host.SetLoadingProgress("Extract nodes from data 50 %");
  EXPECT_EQ(w.LabelLoadingProgress->text(), "Extract nodes from data 50 %");

  host.SetTimerEnabled(false);
  EXPECT_FALSE(host.TimerEnabled());
  EXPECT_FALSE(w.Timer1->isActive());
  host.SetTimerEnabled(true);
  EXPECT_TRUE(host.TimerEnabled());

  EXPECT_FALSE(host.DevicesValidated());
  w.CheckBoxDevicesValidated->setChecked(true);
  EXPECT_TRUE(host.DevicesValidated());

  host.ShowMessage("hello");
  // Answers are queued before the question is asked, because the call returns its result at once
  // and does not wait for a user.
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  EXPECT_EQ(host.AskQuestion("sure?", IHost::TMsgButtons::YesNo), IHost::TMsgResult::Yes);
  host_.QueueFolder(QString("/x"));
  // The argument works both ways: it goes in as the folder to start from, recorded as /start, and
  // comes back as the chosen one, /x.
  QString folder = "/start";
  EXPECT_TRUE(host.SelectFolder("pick", folder));
  EXPECT_EQ(folder, "/x");
  EXPECT_EQ(host_.Messages, QStringList{"hello"});
  EXPECT_EQ(host_.FolderPrompts.first().initialFolder, "/start");
}

TEST_F(FormMainTest, LoggingModeFollowsTheRadioGroup) {
  EXPECT_EQ(window_->RadioGroup1Items->checkedId(), 1) << "Viewer preselected";
  EXPECT_EQ(LoggingMode(), TLoggingMode::Viewer);
  // The order matters: item 1 is already checked, so starting with 2 and ending with 1 makes every
  // click a real change of item.
  const struct {
    int item;
    TLoggingMode mode;
  } cases[] = {{2, TLoggingMode::Disk}, {0, TLoggingMode::Off}, {1, TLoggingMode::Viewer}};
  for (const auto& c : cases) {
    window_->RadioGroup1Items->button(c.item)->click();
    EXPECT_EQ(LoggingMode(), c.mode) << "item " << c.item;
  }
}

TEST_F(FormMainTest, RunInfoLoggingGroupAndTheViewerClearedAtStart) {
  EXPECT_EQ(window_->RadioGroup1->title(), "Detailed logging (under development)");
  // What a previous window left in the viewer goes: "Measurement class" and "Measuring Engine" clear it
  // at start (the clear arrives queued, like every viewer change from the logging).
  window_.reset();
  // Delivers what the old window and its end left in the queue, so that only the new window's own
  // events are pending later.
  QCoreApplication::processEvents();
  window_ = std::make_unique<TFormMain>();
  // The text is set after the constructor has run but before its queued events do. Only a clear
  // that is still waiting in the queue can remove it.
  window_->MemoLogViewer->setPlainText("left from before");
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->MemoLogViewer->toPlainText().isEmpty()) << window_->MemoLogViewer->toPlainText().toStdString();
}

TEST_F(FormMainTest, ClickingTheCheckedLoggingItemAgainKeepsTheLogFile) {
  TVirtualClock logClock(45456.5);  // 2024-06-13 12:00
  SetLoggingClock(&logClock);
  QDir().mkpath(temp_.file("data/Logs"));
  window_->RadioGroup1Items->button(2)->click();
  const QString first = CurrentLogFile();
  EXPECT_TRUE(first.endsWith("/Logs/2024-06-13 12.00.txt")) << first.toStdString();
  // File names go down to the minute, so two minutes make a wrongly started second file visible:
  // it would be called 12.02 instead of 12.00.
  logClock.Advance(2 * 60 * 1000);
  window_->RadioGroup1Items->button(2)->click();
  EXPECT_EQ(CurrentLogFile(), first) << "no change of item, no new file";
  // Leaves Disk and comes back, which is a change of item, unlike the click before.
  window_->RadioGroup1Items->button(1)->click();
  window_->RadioGroup1Items->button(2)->click();
  EXPECT_TRUE(CurrentLogFile().endsWith("/Logs/2024-06-13 12.02.txt")) << "a switch into Disk starts a new file";
  // The logging keeps a pointer to the clock, which is local to this test and must be taken out
  // before it goes.
  SetLoggingClock(nullptr);
}

TEST_F(FormMainTest, FunctionHelpComesFromTheEvaluator) {
  const QString help = window_->MemoFunctions->toPlainText();
  EXPECT_FALSE(help.contains('\r'));
  // A description is signature, title and explanation on their own lines, the last two indented.
  EXPECT_TRUE(help.startsWith("ABS(A)\n  Absolute value\n  Return the absolute value of A.\n\nATAN(A)\n"))
      << help.left(120).toStdString();
  EXPECT_TRUE(help.contains("EHour(T)\n  Elapsed hours\n"));
  EXPECT_TRUE(help.contains("VDP(A; B)\n  Van Der Pauw\n"));
}

TEST_F(FormMainTest, CreatingTheWindowLeavesTheWorkingFolderEmpty) {
  // The fixture's window was made in another working folder, so it is replaced by one created
  // while the empty folder is current.
  window_.reset();
  const QString saved = QDir::currentPath();
  QDir().mkpath(temp_.file("cwd"));
  QDir::setCurrent(temp_.file("cwd"));
  window_ = std::make_unique<TFormMain>();
  // The working folder belongs to the whole process; it is put back before the check, so later
  // tests and the removal of the temporary folder are not affected.
  QDir::setCurrent(saved);
  EXPECT_TRUE(QDir(temp_.file("cwd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(FormMainTest, ViewerLinesFromAnotherThreadReachTheViewerMemo) {
  std::thread worker([] { LogMainForm().Send("line from the worker"); });
  // Once the thread has ended its line is certainly queued. The memo itself changes only when the
  // main thread handles its events.
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->MemoLogViewer->toPlainText().contains("line from the worker"))
      << window_->MemoLogViewer->toPlainText().toStdString();
}

TEST_F(FormMainTest, PageChangeHooks) {
  int defaults = 0, graphs = 0;
  window_->OnUpdateDefaults = [&] { ++defaults; };
  window_->OnUpdateTreeViewGraphs = [&] { ++graphs; };
  TDeviceTree& tree = window_->DevicesTab->Tree;
  // The root gets a child because a node without children has nothing to expand.
  tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM3"), "GPIB 1");
  const QModelIndex root = window_->TreeViewDevices->model()->index(0, 0);
  // Collapsed tree and shown graph pages are the opposite of what the page changes should bring
  // about, so both effects can be seen.
  window_->TreeViewDevices->collapseAll();
  window_->PageControlGraph->show();

  // The hooks run on a change of page only. The window starts on Devices, which is why that page
  // comes last, after the others have been visited.
  window_->PageControlMain->setCurrentIndex(TabIndex("Defaults"));
  EXPECT_EQ(defaults, 1);
  window_->PageControlMain->setCurrentIndex(TabIndex("Graphs"));
  EXPECT_EQ(graphs, 1);
  // isHidden reports an explicit hide, so it is meaningful although the window itself is never
  // shown here.
  EXPECT_TRUE(window_->PageControlGraph->isHidden());
  window_->PageControlMain->setCurrentIndex(TabIndex("Run info"));
  EXPECT_EQ(defaults + graphs, 2) << "other pages do nothing";
  window_->PageControlMain->setCurrentIndex(TabIndex("Devices"));
  EXPECT_TRUE(window_->TreeViewDevices->isExpanded(root));
}

TEST_F(FormMainTest, TimerTickRunsTheHookAndSwallowsItsErrors) {
  int ticks = 0;
  window_->EngineTick = [&] {
    // Only the second tick throws. The count goes up before that, so three ticks show that the
    // error neither escapes nor stops later ones.
    if (++ticks == 2) throw std::runtime_error("tick failed");
  };
  window_->Timer1Timer();
  EXPECT_NO_THROW(window_->Timer1Timer());
  window_->Timer1Timer();
  EXPECT_EQ(ticks, 3);
}

TEST_F(FormMainTest, ResetDataLocationMakesTheLayoutAtOnce) {
  QDir().mkpath(temp_.file("newdata"));
  host_.QueueFolder(temp_.file("newdata"));
  window_->ButtonResetDataLocation->click();
  EXPECT_EQ(host_.Messages,
            QStringList{"Tyrne running at: " + ExeFolder +
                        " has no default home-location (to save data to etc.). Select a default home folder to "
                        "save the data to. Usually best to have it in your home folder, apart from the folder of "
                        "the tyrne program."});
  EXPECT_EQ(DataFolder, temp_.file("newdata"));
  EXPECT_EQ(window_->LabelDataSaveLocation->text(), temp_.file("newdata"));
  // The stored value is named after the program folder, so the choice belongs to this place of
  // installation.
  EXPECT_EQ(ReadRegistryString(TStartup::DataFolderValueName(ExeFolder)), temp_.file("newdata"));
  for (const QString& folder : TStartup::LayoutFolders())
    EXPECT_TRUE(QFileInfo(temp_.file("newdata/" + folder)).isDir()) << folder.toStdString();
}

TEST_F(FormMainTest, ResetDataLocationCancelledKeepsTheLabel) {
  host_.QueueFolder(temp_.file("plain/sub"));  // does not exist: not writeable
  // An empty optional stands for Cancel. It answers the prompt that follows the refused folder.
  host_.QueueFolder(std::nullopt);
  window_->ButtonResetDataLocationClick();
  EXPECT_EQ(DataFolder, temp_.file("data"));
  EXPECT_EQ(window_->LabelDataSaveLocation->text(), temp_.file("data"));
}

// Engines for the close tests.
class TPollEngine : public TMeasuringEngineBase {
 public:
  // Answers both Finished and WaitFor, so a test decides when the pass ends. It must be set before
  // the engine is polled, as calling an empty function throws.
  std::function<bool()> finished;
  bool* destroyed = nullptr;
  int terminates = 0;
  ~TPollEngine() override {
    if (destroyed) *destroyed = true;
  }
  bool Finished() const override { return finished(); }
  // Only counts the request; the pass goes on until finished says otherwise.
  void Terminate() override { ++terminates; }
  // Returns at once whatever the time limit, so no real time is spent here.
  bool WaitFor(std::int64_t) override { return finished(); }
};

TEST_F(FormMainTest, CloseWithoutEngineFreesTheMeasurements) {
  // The QPointer turns null when the object is deleted, which shows that the measurement went with
  // the list that owns it.
  QPointer<TComponent> measurement = new TComponent(window_->MeasurementsList);
  window_->show();
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(measurement.isNull());
  EXPECT_EQ(window_->MeasurementsList, nullptr);
  EXPECT_FALSE(window_->Timer1->isActive());
}

TEST_F(FormMainTest, CloseWaitsForARunningPassEvenWithTheTimerOff) {
  bool destroyed = false;
  int polls = 0;
  QString captionWhileWaiting;
  // A plain pointer, because closing the window deletes a finished engine; the destroyed flag
  // proves it.
  auto* engine = new TPollEngine;
  engine->destroyed = &destroyed;
  engine->finished = [&] {
    captionWhileWaiting = window_->windowTitle();
    // Polls one to five answer false and the sixth true, so the close has to come back several
    // times.
    return ++polls > 5;
  };
  ActiveEngine = engine;
  window_->SetTimerEnabled(false);  // nothing else will free the engine
  window_->show();
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(captionWhileWaiting, "Waiting measurement thread to finish");
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(ActiveEngine, nullptr);
  EXPECT_GE(clock_.TotalSleptMs(), 500);
  EXPECT_LT(clock_.TotalSleptMs(), 1000) << "the wait ends with the pass, not at its bound";
}

TEST_F(FormMainTest, CloseEndsEvenWhenThePassNeverFinishes) {
  bool destroyed = false;
  // Here the test keeps the engine, since the close lets go of an unfinished one without deleting
  // it.
  auto engine = std::make_unique<TPollEngine>();
  engine->destroyed = &destroyed;
  engine->finished = [] { return false; };
  ActiveEngine = engine.get();
  // Takes over the list in advance: the close detaches it from the window without freeing it, so
  // nobody else would. Being declared after the engine, it is freed before it.
  std::unique_ptr<TComponentObjectList> list(window_->MeasurementsList);
  QPointer<TComponent> measurement = new TComponent(list.get());
  window_->show();
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(ActiveEngine, nullptr);
  EXPECT_FALSE(destroyed) << "a running thread is left to end with the process";
  EXPECT_FALSE(measurement.isNull()) << "nor are the measurements it works on freed under it";
  EXPECT_EQ(window_->MeasurementsList, nullptr);
  EXPECT_EQ(list->Owner(), nullptr) << "not even with the window";
  EXPECT_GE(engine->terminates, 1);
  EXPECT_GE(clock_.TotalSleptMs(), kEngineCloseWaitMs);
  engine->destroyed = nullptr;
}

TEST_F(FormMainTest, CloseFreesTheMfiaDriver) {
  // Static, so the deleter can count without a capture and the counter outlives the test body; the
  // next line resets it for repeated runs.
  static int freed = 0;
  freed = 0;
  // The global holds the only reference, so clearing it during the close runs this deleter exactly
  // once.
  ZHInstrument = std::shared_ptr<TZHInst>(new TZHInst, [](TZHInst* driver) {
    delete driver;
    ++freed;
  });
  window_->show();
  window_->close();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ZHInstrument, nullptr);
}

// A real worker thread that hands its results to the main thread (blocking) before it finishes: the close
// wait must keep the main thread's events running, or both would wait for ever.
class TThreadEngine : public TMeasuringEngineBase {
 public:
  // The worker starts during construction and blocks until the window's thread has handled the
  // call. Only then does it report itself finished.
  explicit TThreadEngine(TFormMain* window)
      : thread_([this, window] {
          QMetaObject::invokeMethod(window, [window] { window->AddLogLine("pass handed over"); },
                                    Qt::BlockingQueuedConnection);
          finished_ = true;
        }) {}
  // Destroying a thread that is still joinable would end the process.
  ~TThreadEngine() override {
    if (thread_.joinable()) thread_.join();
  }
  bool Finished() const override { return finished_; }
  void Terminate() override {}
  // Joins without a limit, so on the main thread it may be called only after the hand-off; before
  // that, both threads would wait for each other.
  bool WaitFor(std::int64_t) override {
    if (thread_.joinable()) thread_.join();
    return true;
  }

 private:
  // Declared before the thread, so it is initialised by the time the worker can write to it.
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

TEST_F(FormMainTest, CloseServesTheHandOffsOfARealWorkerThread) {
  // The worker needs real time to get on, while a virtual clock could use up the whole wait in an
  // instant.
  window_->SetClock(SystemClock());
  ActiveEngine = new TThreadEngine(window_.get());
  window_->show();
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(ActiveEngine, nullptr);
  EXPECT_TRUE(window_->MemoLog->toPlainText().contains("pass handed over"));
}

// A graph of an open measurement on the graph pane: its right click opens the window's graph menu and a
// move with Shift over a point shows the point through the window's dialogs.
TEST_F(FormMainTest, GraphsOnThePaneUseTheWindowsGraphCommands) {
  auto* m = new TMeasurement(window_->MeasurementsList);
  m->SetName("MEASUREMENTNAMEAAAAA");
  m->Caption = "Run";
  auto* g = new TKvGraph2D(m->Graphs());
  g->SetName("G1");
  // Announces the graph before it has a context, axes or series; GraphRead follows once the
  // content is complete.
  window_->GraphPanel->GraphCreated(*g);
  g->SetContext(m);
  g->SetBounds(0, 0, 500, 400);
  g->TestPrimaryAxis();
  auto* s = new TKvPointSeries(g);
  s->SetName("S1");
  s->SetCaption("A");
  auto* vx = new TKvDoubleVector(g);
  auto* vy = new TKvDoubleVector(g);
  s->SetXData(vx);
  s->SetYData(vy);
  s->SetXAxis(g->PrimaryXAxis());
  s->SetYAxis(g->PrimaryYAxis());
  vx->Add(1);
  vy->Add(2);
  vx->Add(3);
  vy->Add(5);
  window_->GraphPanel->GraphRead(*g);
  window_->show();
  // Paints the widget at once, so the graph has been drawn before mouse positions are worked out
  // from its axes.
  g->Widget()->grab();
  EXPECT_EQ(window_->PanelGraphs, g->Widget()->parentWidget());

  QTest::mouseClick(g->Widget(), Qt::RightButton, {}, QPoint(100, 100));
  QMenu* menu = window_->GraphCommands->PopupMenu1;
  EXPECT_TRUE(menu->isVisible());
  // The entry for series A comes last, which shows that the menu was filled for the clicked graph.
  ASSERT_EQ(7, menu->actions().size());
  EXPECT_EQ("Add marker for: A", menu->actions().back()->text());
  menu->hide();

  // The position of the second point, x 3 and y 5, converted by the axes and rounded to whole
  // pixels.
  const QPoint at(int(std::lround(g->PrimaryXAxis()->NumberToWorld(3))), int(std::lround(g->PrimaryYAxis()->NumberToWorld(5))));
  // Built by hand because QTest's mouse move takes no modifier keys.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), g->Widget()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::ShiftModifier);
  QApplication::sendEvent(g->Widget(), &move);
  EXPECT_EQ(QStringList{"A\nX value  : 3\nY value  : 5"}, host_.Messages);
}

}  // namespace
}  // namespace tyrne
