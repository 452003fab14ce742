#include "app/MeasurementFiles.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "app/BusyGuard.h"
#include "app/FormLoad.h"
#include "app/MeasurementsTab.h"
#include "app/RandomNames.h"
#include "app/RawDataExport.h"
#include "app/SaveRun.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementFingerprint.h"
#include "core/model/MeasurementPaths.h"
#include "core/model/MeasurementSnapshot.h"
#include "core/startup/DataFolderLock.h"
#include "core/startup/Globals.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

constexpr int kHeadLines = kMeasurementFileHeadLines;

const char* const kTemplateTitle = "Save as measurement template?";
const char* const kTemplateText =
    "Saving this measurement as a template will delete all existing data (even if you later press cancel in the "
    "save-dialog). The measurement name will determine the file name.";
const char* const kTemplateExistsTitle = "Replace the template file?";
const char* const kCloseTitle = "Close measurement?";

// File commands run window messages (the loading window, Load all between files): a close of the main
// window that comes meanwhile waits until the outermost command has ended (CloseWaitsForCommand).
int gCommandDepth = 0;
QPointer<QWidget> gCloseAfterCommand;

// Timer1 off and the main page control hidden for the length of a command, both restored as found; the
// hourglass cursor and a status text meanwhile.
class TCommandGuard {
 public:
  TCommandGuard(IHost& host, QTabWidget* mainPages, const QString& status)
      : busy_(host, status), host_(host), timerWasOn_(host.TimerEnabled()), pages_(mainPages) {
    ++gCommandDepth;
    if (timerWasOn_) host_.SetTimerEnabled(false);
    if (pages_ && !pages_->isHidden()) {
      pagesWereShown_ = true;
      pages_->hide();
    }
  }
  ~TCommandGuard() {
    if (pages_ && pagesWereShown_) pages_->show();
    if (timerWasOn_) host_.SetTimerEnabled(true);
    if (--gCommandDepth == 0 && gCloseAfterCommand) {
      QWidget* window = gCloseAfterCommand;
      gCloseAfterCommand = nullptr;
      QTimer::singleShot(0, window, [window] { window->close(); });
    }
  }
  TCommandGuard(const TCommandGuard&) = delete;
  TCommandGuard& operator=(const TCommandGuard&) = delete;

 private:
  TBusyGuard busy_;
  IHost& host_;
  bool timerWasOn_;
  QPointer<QTabWidget> pages_;
  bool pagesWereShown_ = false;
};

// Every call goes on to the window's host.
class TForwardingHost : public IHost {
 public:
  explicit TForwardingHost(IHost& host) : host_(host) {}

  void SetStatusText(const QString& text) override { host_.SetStatusText(text); }
  void AddLogLine(const QString& line) override { host_.AddLogLine(line); }
  void ClearLog() override { host_.ClearLog(); }
  void SetLoadingProgress(const QString& text) override { host_.SetLoadingProgress(text); }
  void ShowMessage(const QString& text) override { host_.ShowMessage(text); }
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override { return host_.AskQuestion(text, buttons); }
  bool SelectFolder(const QString& caption, QString& folder) override { return host_.SelectFolder(caption, folder); }
  QString DeviceSetupID() const override { return host_.DeviceSetupID(); }
  bool DevicesValidated() const override { return host_.DevicesValidated(); }
  void SetTimerEnabled(bool enabled) override { host_.SetTimerEnabled(enabled); }
  bool TimerEnabled() const override { return host_.TimerEnabled(); }
  bool OpenFileDialog(const TFileDialogOptions& o, QString& f) override { return host_.OpenFileDialog(o, f); }
  bool SaveFileDialog(const TFileDialogOptions& o, QString& f) override { return host_.SaveFileDialog(o, f); }
  bool InputQuery(const QString& t, const QString& p, QString& v) override { return host_.InputQuery(t, p, v); }
  TMsgResult AskWarning(const QString& title, const QString& text) override { return host_.AskWarning(title, text); }

 private:
  IHost& host_;
};

// The window's host, with the loading progress going to the loading window.
class TLoadProgressHost final : public TForwardingHost {
 public:
  TLoadProgressHost(IHost& host, TFormLoad& form, QElapsedTimer& clock) : TForwardingHost(host), form_(form), clock_(clock) {}
  // When the node and graph steps inside the file's load reported last (ms of `clock`).
  qint64 lastNodeReport = -1;
  qint64 firstGraphReport = -1;

  void SetLoadingProgress(const QString& text) override {
    if (text.startsWith(QLatin1String("Extract nodes"))) lastNodeReport = clock_.elapsed();
    if (text.startsWith(QLatin1String("Extract graphs")) && firstGraphReport < 0) firstGraphReport = clock_.elapsed();
    form_.SetProgress(text);
  }

 private:
  TFormLoad& form_;
  QElapsedTimer& clock_;
};

// The window's host, with the messages kept to be shown later.
class TKeptMessagesHost final : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  QStringList messages;
  void ShowMessage(const QString& text) override { messages << text; }
};

// "<label padded to 20>: hh:mm:ss.zzz" into "Common".
void LogDuration(const char* label, qint64 ms) {
  CommonLog(FitToWidth(QString::fromLatin1(label), 20) + ": " + QTime(0, 0).addMSecs(int(ms)).toString("hh:mm:ss.zzz"));
}

// The first lines of a file, at most `count`, each ended by CR LF, LF or CR alone; nullopt when it cannot be
// read. Only the first bytes of a long line are kept.
std::optional<QStringList> HeadLines(const QString& path, int count) {
  constexpr qsizetype kKeptPerLine = 4096;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList lines;
  QByteArray line;
  bool afterCr = false;  // a LF right after a CR ends no further line
  while (lines.size() < count) {
    const QByteArray piece = file.read(qint64(1) << 16);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    if (piece.isEmpty()) break;
    for (const char c : piece) {
      if (lines.size() >= count) break;
      const bool lf = c == '\n';
      if (lf && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (lf || afterCr) {
        lines << QString::fromLatin1(line);
        line.clear();
      } else if (line.size() < kKeptPerLine) {
        line += c;
      }
    }
  }
  if (lines.size() < count && !line.isEmpty()) lines << QString::fromLatin1(line);
  return lines;
}

// One file under two names: the same path, or, for a file on disk, the same file reached through a linked
// folder or another mount.
bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
    return true;
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Two instances writing one file would replace each other's data at every save: a file in the data folder
// of another running instance is not this instance's to write. Says so when it is.
bool OfAnotherInstance(IHost& host, const QString& file) {
  if (!InDataFolderOfAnotherInstance(file)) return false;
  host.ShowMessage(OtherInstanceFileText(file));
  return true;
}

QString FreeComponentName(const TComponent& owner) {
  QString name;
  do name = RandomComponentName(kRandomNameLength);
  while (owner.FindComponent(name));
  return name;
}

}  // namespace

// The writes of an autosave or a save all, each step with the measurement it was taken from.
struct TMeasurementFiles::TPlan {
  enum class TRole { Autosave, AutosavePrune, AutosaveList, Save, SaveList };
  struct TEntry {
    TRole role;
    QPointer<TMeasurement> live;
    QString caption;
  };
  void Add(TRole role, TSaveRun::TStep step, TMeasurement* live = nullptr) {
    steps.push_back(std::move(step));
    entries.push_back({role, live, live ? live->Caption : QString()});
  }
  std::vector<TSaveRun::TStep> steps;
  std::vector<TEntry> entries;
  QString status;
  std::unique_ptr<TKeptMessagesHost> kept;  // set: the failures are shown once the run has ended
};

TMeasurementFiles::TMeasurementFiles(TMeasurementsTab& tab) : QObject(&tab), tab_(tab), saves_(new TSaveRun(this)) {
  connect(tab.BitBtn1, &QPushButton::clicked, this, &TMeasurementFiles::ButtonMeasurementNewClick);
  connect(tab.BitBtn2, &QPushButton::clicked, this, &TMeasurementFiles::ButtonMeasurementCloseClick);
  connect(tab.BitBtn3, &QPushButton::clicked, this, &TMeasurementFiles::ButtonMeasurementOpenClick);
  connect(tab.BitBtn4, &QPushButton::clicked, this, &TMeasurementFiles::ButtonMeasurementSaveClick);
  connect(tab.ButtonLoadAll, &QPushButton::clicked, this, &TMeasurementFiles::ButtonLoadAllClick);
  connect(tab.ButtonSaveAll, &QPushButton::clicked, this, &TMeasurementFiles::ButtonSaveAllClick);
  connect(tab.ButtonTemplate, &QPushButton::clicked, this, &TMeasurementFiles::ButtonTemplateClick);
}

// The worker has ended (the window waits for it first); results not handed over are dropped.
TMeasurementFiles::~TMeasurementFiles() {
  delete saves_;
  saves_ = nullptr;
}

QString TMeasurementFiles::MeasurementsFolder() const { return DataFolder + "/Measurements"; }

void TMeasurementFiles::NoteSaved(const TMeasurement& measurement) {
  NoteSaved(measurement, MeasurementFingerprint(measurement));
}

void TMeasurementFiles::NoteSaved(const TMeasurement& measurement, const QByteArray& fingerprint) {
  if (!saved_.contains(&measurement))
    connect(&measurement, &QObject::destroyed, this, [this, key = &measurement] { saved_.remove(key); });
  saved_.insert(&measurement, fingerprint);
}

bool TMeasurementFiles::ChangedSinceSave(const TMeasurement& measurement) const {
  const auto it = saved_.constFind(&measurement);
  return it == saved_.constEnd() || *it != MeasurementFingerprint(measurement);
}

// Two measurements on one file would write over each other at every save all: the one just saved there
// keeps it, any other loses its location and counts as unsaved, since its data is no longer in that file.
void TMeasurementFiles::TakeOverFile(const TMeasurement& saved) {
  for (TComponent* item : tab_.Measurements()->ItemList()) {
    auto* other = qobject_cast<TMeasurement*>(item);
    if (!other || other == &saved || !SameFile(other->FileLocation, saved.FileLocation)) continue;
    other->FileLocation.clear();
    NoteSaved(*other, QByteArray());  // no fingerprint matches
    tab_.Host().ShowMessage("File " + saved.FileLocation + " now holds the measurement '" + saved.Caption +
                            "'. The measurement '" + other->Caption +
                            "' has no file any more. To avoid conflicts, save it with different name.");
  }
}

void TMeasurementFiles::AfterTreeChange() {
  tab_.SortTree();
  tab_.CloseNodes();
  if (tab_.PageControlToolsChange) tab_.PageControlToolsChange();
}

void TMeasurementFiles::ButtonMeasurementNewClick() {
  TComponentObjectList& list = *tab_.Measurements();
  auto* me = new TMeasurement(&list);
  me->Caption = "New measurement " + QString::number(list.Count());
  me->SetName(FreeComponentName(list));
  me->DeviceSetup = tab_.Host().DeviceSetupID();
  NoteSaved(*me);
  QTreeWidgetItem* item = tab_.AddMeasurementItem(*me);
  tab_.TreeViewMeasurements->setCurrentItem(item);
  tab_.SortTree();
  {
    const QSignalBlocker quiet(tab_.PageControlMeasurementDetails);
    tab_.PageControlMeasurementDetails->setCurrentWidget(tab_.TabSheetM1);
  }
  tab_.CloseNodes();
}

// Unsaved changes are asked for; nothing is saved.
void TMeasurementFiles::ButtonMeasurementCloseClick() {
  WaitForAutosave();
  TMeasurement* me = tab_.SelectedMeasurement();
  if (!me) return;
  if (ChangedSinceSave(*me) &&
      tab_.Host().AskWarning(kCloseTitle, "The measurement '" + me->Caption +
                                              "' has changed since it was last saved. Close it and lose the "
                                              "changes?") != IHost::TMsgResult::Yes)
    return;
  delete tab_.MeasurementItem(me);
  delete me;
  if (!tab_.TreeViewMeasurements->currentItem()) {
    tab_.HideNode();
    tab_.SetTabShown(tab_.TabSheetM1, false);
    tab_.SetTabShown(tab_.TabSheetM3, false);
    tab_.LabelFilePath->clear();
  }
}

bool TMeasurementFiles::LoadMeasurement(const QString& path, TFormLoad* sharedForm) {
  WaitForAutosave();
  IHost& host = tab_.Host();
  std::unique_ptr<TFormLoad> ownForm;
  TFormLoad* form = sharedForm;
  if (!form) {
    ownForm = std::make_unique<TFormLoad>(tab_.window());
    form = ownForm.get();
  }
  form->Label1->setText("Loading 0 points of data");
  form->Label2->setText("0 %");
  CommonLog("-------------------");
  CommonLog("Loading measurement");
  QElapsedTimer clock;
  clock.start();
  const std::optional<QStringList> head = HeadLines(path, kHeadLines);
  LogDuration("Open file", clock.restart());
  if (!head || head->size() < kHeadLines) {
    form->hide();  // a shared window still shows the file before
    host.ShowMessage("File '" + path + "' failed to open.");
    return false;
  }
  for (const QString& line : *head)
    if (line.contains(QLatin1String("AmountOfData ")))
      form->Label1->setText("Loading " + line.mid(17) + " points of data");
  LogDuration("Close file", clock.restart());
  form->SetProgress("Get data from disk");
  form->ShowCentred();

  TLoadProgressHost progress(host, *form, clock);
  std::unique_ptr<TMeasurement> me = LoadMeasurementFile(path, &progress);
  const qint64 total = clock.elapsed();
  const qint64 nodesEnd = progress.lastNodeReport >= 0 ? progress.lastNodeReport : total;
  const qint64 graphsStart = progress.firstGraphReport >= 0 ? std::max(progress.firstGraphReport, nodesEnd) : total;
  LogDuration("Assign file", std::min(nodesEnd, total));
  LogDuration("Retrieve nodes", std::max<qint64>(0, graphsStart - nodesEnd));
  LogDuration("Retrieve graphs", std::max<qint64>(0, total - graphsStart));
  if (!me) {
    form->hide();
    return false;
  }

  // The newcomer gives way: the open measurement keeps its name and its file.
  TComponentObjectList& list = *tab_.Measurements();
  if (me->Name().isEmpty()) {  // a header without a name: nameless, it could never be saved
    me->SetName(FreeComponentName(list));
    me->Initialize();
  } else if (auto* open = qobject_cast<TMeasurement*>(list.FindComponent(me->Name()))) {
    host.ShowMessage("File " + open->FileLocation + " is already open. To avoid conflicts, save it with different name.");
    me->SetName(FreeComponentName(list));
    me->Initialize();
    if (SameFile(open->FileLocation, path)) me->FileLocation.clear();
  }
  // A file that an open measurement of another name is on (it was replaced meanwhile): the open one keeps it.
  for (TComponent* item : list.ItemList())
    if (auto* open = qobject_cast<TMeasurement*>(item); open && SameFile(open->FileLocation, me->FileLocation)) {
      host.ShowMessage("File " + open->FileLocation + " is already open. To avoid conflicts, save it with different name.");
      me->FileLocation.clear();
      break;
    }
  // Two instances writing one file would replace each other's data at every save.
  if (!me->FileLocation.isEmpty() && OfAnotherInstance(host, me->FileLocation)) me->FileLocation.clear();
  if (me->Active) {
    form->SetProgress("Confirm de-activation");
    form->ShowCentred();
    const QString question = "The measurement '" + me->Caption + "' is marked as active.\r\n\r\n" +
                             "It will try to start to measure the instant it is opened, and this may not be "
                             "desirable in many cases; you are at an office computer, your devices setup have "
                             "changed, this is a duplicate of another measurement etc.\r\n\r\n"
                             "Do you want to make the measurement inactive?";
    if (host.AskQuestion(question, IHost::TMsgButtons::YesNo) == IHost::TMsgResult::Yes) me->Active = false;
  }
  TMeasurement* opened = me.get();
  list.InsertComponent(me.release());
  NoteSaved(*opened);
  QTreeWidgetItem* item = tab_.AddMeasurementItem(*opened);
  tab_.TreeViewMeasurements->setCurrentItem(item);
  tab_.TreeViewMeasurements->expandAll();
  return true;
}

void TMeasurementFiles::ButtonMeasurementOpenClick() {
  WaitForAutosave();
  IHost& host = tab_.Host();
  IHost::TFileDialogOptions options;
  options.DefaultExt = "*.mea";
  options.Filter = "Tyrne measurement files|*.mea*";
  options.InitialDir = MeasurementsFolder();
  QString file;
  if (host.OpenFileDialog(options, file)) {
    bool opened = false;
    {
      const TCommandGuard guard(host, tab_.PageControlMain, "Loading measurement from disk");
      opened = LoadMeasurement(file);
    }
    if (opened && tab_.PageControlMain) tab_.PageControlMain->setCurrentWidget(&tab_);
  }
  AfterTreeChange();
}

void TMeasurementFiles::ButtonMeasurementSaveClick() {
  WaitForAutosave();
  IHost& host = tab_.Host();
  TMeasurement* me = tab_.SelectedMeasurement();
  if (!me) {
    host.ShowMessage("No measurement selected, can not save.");
    return;
  }
  {
    const TBusyGuard status(host, "Saving measurement to disk");
    IHost::TFileDialogOptions options;
    options.DefaultExt = "*.mea";
    options.Filter = "Tyrne measurements|*.mea";
    options.InitialDir = MeasurementsFolder();
    options.FileName = FileNameProposal(tab_.MeasurementItem(me)->text(0));
    QString file;
    if (host.SaveFileDialog(options, file) && !OfAnotherInstance(host, file)) {
      const TCommandGuard guard(host, tab_.PageControlMain, "Saving measurement to disk");
      WaitForAutosave();  // one the timer began while the dialog was open
      me->Template = false;
      me->Caption = QFileInfo(file).completeBaseName();
      tab_.EditMeasurementCaption->setText(me->Caption);
      tab_.MeasurementItem(me)->setText(0, me->Caption);
      me->Initialize();
      const bool saved = me->Save(file, &host);
      me->StepSaveCount(-1);
      // The copy never replaces a file, nor moves the measurement's location.
      const QString location = me->FileLocation;
      me->Save(FreeFileName(AutosaveFileName(DataFolder, me->Caption, me->SaveCount, true)), &host);
      me->FileLocation = location;
      me->StepSaveCount(-1);
      if (saved) {
        NoteSaved(*me);
        TakeOverFile(*me);
      }
    }
  }
  tab_.TreeViewMeasurementsChange();
}

// Every measurement in list order is initialised; one with a file location is written there, its SaveCount
// put back; then the list of open files.
void TMeasurementFiles::PlanSaveAll(TPlan& plan) {
  QStringList paths;
  for (TComponent* item : tab_.Measurements()->ItemList()) {
    auto* me = qobject_cast<TMeasurement*>(item);
    if (!me) continue;
    me->Initialize();
    if (me->FileLocation.isEmpty()) continue;
    paths << me->FileLocation;
    const int count = me->SaveCount;
    TSaveRun::TStep step;
    step.snapshot = TMeasurementSnapshot::Take(*me);
    me->SaveCount = count;
    if (!step.snapshot) continue;
    step.fileName = me->FileLocation;
    step.leaveOtherInstances = true;
    plan.Add(TPlan::TRole::Save, std::move(step), me);
  }
  TSaveRun::TStep list;
  list.fileName = OpenMeasurementsListFile(DataFolder);
  list.listPaths = paths;
  list.leaveOtherInstances = true;
  plan.Add(TPlan::TRole::SaveList, std::move(list));
}

void TMeasurementFiles::StepDone(TPlan& plan, int step, const TSaveResult& result) {
  IHost& host = plan.kept ? *plan.kept : tab_.Host();
  const TPlan::TEntry& entry = plan.entries[size_t(step)];
  switch (entry.role) {
    case TPlan::TRole::Autosave:
    case TPlan::TRole::Save:
      if (result.leftToOtherInstance) {
        if (entry.live && SameFile(entry.live->FileLocation, result.fileName)) {
          entry.live->FileLocation.clear();
          NoteSaved(*entry.live, QByteArray());  // its data is in no file
        }
        host.ShowMessage(result.error);
      } else if (!result.ok)
        ReportSaveFailure(&host, entry.caption, result.fileName, result.error);
      else if (entry.live)
        NoteSaved(*entry.live, result.fingerprint);
      if (entry.role == TPlan::TRole::Autosave) {
        plan.status += ".";
        host.SetStatusText(plan.status);
      }
      break;
    case TPlan::TRole::AutosavePrune:  // each removal is in the log
      break;
    case TPlan::TRole::AutosaveList:
      // Save all, next, writes the list again and reports its failure.
      host.SetStatusText("Saving all open measurements...");
      break;
    case TPlan::TRole::SaveList:
      if (!result.ok) host.ShowMessage(result.error);
      break;
  }
}

void TMeasurementFiles::ButtonSaveAllClick() {
  WaitForAutosave();
  IHost& host = tab_.Host();
  const TCommandGuard guard(host, tab_.PageControlMain, "Saving all open measurements...");
  TPlan plan;
  PlanSaveAll(plan);
  TSaveRun::RunHere(plan.steps, [&](int step, const TSaveResult& result) { StepDone(plan, step, result); });
}

// The snapshots are taken here, one after the other in caption order, then those of Save all, with Timer1
// off and the hourglass; the worker writes them in that order with the list of open files after each part,
// pruning the autosave folder to its bounds after the autosaves, and the window shows its reports: a dot per
// autosaved measurement, failures, AutosaveDone at the end.
// While the worker writes, the timer is as it was found: the files hold the state of the snapshots
// whatever a pass adds meanwhile, and a guard restored after the writes could switch the timer on under
// a command that switched it off in between.
void TMeasurementFiles::Autosave() {
  if (AutosaveRunning()) return;
  IHost& host = tab_.Host();
  auto plan = std::make_unique<TPlan>();
  plan->status = "Autosaving";
  plan->kept = std::make_unique<TKeptMessagesHost>(host);
  {
    const TCommandGuard guard(host, nullptr, plan->status);
    QStringList paths;
    for (TComponent* item : tab_.Measurements()->InorderList()) {
      auto* me = qobject_cast<TMeasurement*>(item);
      if (!me) continue;
      TSaveRun::TStep step;
      // Never over another file: equal captions, or an older file opened again, would meet old names.
      step.fileName = AutosaveFileName(DataFolder, me->Caption, me->SaveCount, false);
      step.freeName = true;
      step.snapshot = TMeasurementSnapshot::Take(*me);
      if (!me->FileLocation.isEmpty()) paths << me->FileLocation;
      if (step.snapshot) plan->Add(TPlan::TRole::Autosave, std::move(step), me);
    }
    TSaveRun::TStep prune;
    prune.fileName = AutosaveFolder(DataFolder);
    prune.pruneAutosaves = true;
    plan->Add(TPlan::TRole::AutosavePrune, std::move(prune));
    TSaveRun::TStep list;
    list.fileName = OpenMeasurementsListFile(DataFolder);
    list.listPaths = paths;
    list.leaveOtherInstances = true;
    plan->Add(TPlan::TRole::AutosaveList, std::move(list));
    PlanSaveAll(*plan);
  }
  host.SetStatusText(plan->status);
  autosave_ = std::move(plan);
  TPlan& running = *autosave_;
  saves_->Start(std::move(running.steps), [this, &running](int step, const TSaveResult& result) { StepDone(running, step, result); },
                [this] {
                  const QStringList failures = autosave_->kept->messages;
                  autosave_.reset();
                  tab_.Host().SetStatusText(QString());
                  if (AutosaveDone) AutosaveDone();
                  TellAutosaveFailures(failures);
                });
}

// Told once the autosave has ended, so that the next one runs while a message waits for the user (who may
// be away for days); the failures of autosaves meanwhile go to the log only, no message over another.
void TMeasurementFiles::TellAutosaveFailures(const QStringList& failures) {
  if (tellingFailures_) {
    for (const QString& failure : failures) LogMainForm().Send("Autosave: " + failure);
    return;
  }
  const QPointer<TMeasurementFiles> alive = this;
  tellingFailures_ = true;
  for (const QString& failure : failures) {
    tab_.Host().ShowMessage(failure);
    if (!alive) return;
  }
  tellingFailures_ = false;
}

bool TMeasurementFiles::AutosaveRunning() const { return saves_->Running(); }

void TMeasurementFiles::WaitForAutosave() { saves_->Wait(); }

bool TMeasurementFiles::CloseWaitsForCommand(QWidget* window) {
  if (gCommandDepth == 0) return false;
  gCloseAfterCommand = window;
  cancelLoadAll_ = true;  // Load all stops before its next file
  return true;
}

void TMeasurementFiles::ButtonLoadAllClick() {
  WaitForAutosave();
  IHost& host = tab_.Host();
  const QString listFile = OpenMeasurementsListFile(DataFolder);
  if (!QFileInfo::exists(listFile)) {
    host.ShowMessage("No open measurements saved");
    return;
  }
  {
    const TCommandGuard guard(host, tab_.PageControlMain, "Loading measurements...");
    QStringList lines;
    try {
      lines = ReadOpenMeasurementsList(listFile);
    } catch (const EFileError& e) {
      host.ShowMessage(QString::fromUtf8(e.what()));
    }
    TFormLoad form(tab_.window());
    cancelLoadAll_ = false;
    connect(&form, &TFormLoad::CancelRequested, this, &TMeasurementFiles::CancelLoadAll);
    for (const QString& line : lines) {
      // Window messages between files: a request to stop comes in here.
      QCoreApplication::processEvents();
      if (cancelLoadAll_) break;
      bool open = false;
      for (TComponent* item : tab_.Measurements()->ItemList())
        if (auto* me = qobject_cast<TMeasurement*>(item); me && SameFile(me->FileLocation, line)) open = true;
      if (open) continue;
      if (QFileInfo(line).isFile())
        LoadMeasurement(line, &form);
      else {
        form.hide();
        host.ShowMessage("File for measurement " + line + " no longer exists.");
      }
    }
  }
  AfterTreeChange();
}

void TMeasurementFiles::ButtonTemplateClick() {
  WaitForAutosave();
  IHost& host = tab_.Host();
  if (host.AskWarning(kTemplateTitle, kTemplateText) != IHost::TMsgResult::Yes) return;
  TMeasurement* me = tab_.SelectedMeasurement();
  if (!me) {
    host.ShowMessage("Can not apply, no measurement or node selected");
    return;
  }
  const QString file = TemplateFileName(DataFolder, me->Caption);
  if (QFileInfo::exists(file) &&
      host.AskWarning(kTemplateExistsTitle, "The template file '" + file +
                                                "' already exists. Do you want to replace it?") != IHost::TMsgResult::Yes)
    return;
  WaitForAutosave();  // one the timer began while the questions were open
  if (!tab_.ResetMeasurementGuarded(*me)) return;
  me->Template = true;
  if (me->Save(file, &host)) {
    NoteSaved(*me);
    TakeOverFile(*me);
  } else {
    me->FileLocation.clear();  // emptied, it must not go over the measurement's file at the next save all
  }
  tab_.FetchMeasurementData(*me);
}

}  // namespace tyrne
