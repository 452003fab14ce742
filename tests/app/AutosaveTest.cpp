// The autosave on its worker: the window's thread only takes snapshots and shows the reports; the files
// hold the state of the moment the autosave began; the commands and the window's close wait for it.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <future>
#include <memory>

#include "app/BusGuard.h"
#include "app/FormMain.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "app/SaveRun.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// Holds the worker before its first step until opened (at the latest when the gate goes).
class TGate {
 public:
  explicit TGate(TSaveRun& run) : run_(run), opened_(promise_.get_future().share()) {
    run_.BeforeStep = [opened = opened_](int) { opened.wait(); };
  }
  ~TGate() {
    Open();
    run_.WaitStarted = nullptr;
  }
  void Open() {
    if (!open_) promise_.set_value();
    open_ = true;
  }

 private:
  TSaveRun& run_;
  std::promise<void> promise_;
  std::shared_future<void> opened_;
  bool open_ = false;
};

std::unique_ptr<TMeasurement> Load(const QString& path) {
  test::TRecordingHost quiet;
  return LoadMeasurementFile(path, &quiet);
}

class AutosaveTest : public test::MeasurementsFixture {
 protected:
  TSaveRun& Saves() { return files_->Saves(); }
  TMeasurement& AddWithPoints(const QString& caption, int points) {
    TMeasurement& m = Add(caption, {test::TNodeRow("A10 Resistance")});
    for (int p = 0; p < points; ++p) m.Node(0)->AddData(45000 + p, p, 2 * p, 3 * p);
    return m;
  }
};

// The autosave returns once its snapshots are taken; what changes afterwards is not in its files, nor
// does a second call start another.
TEST_F(AutosaveTest, WritesTheStateItBeganWith) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 4, 1, 3);
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement& m = *Open(0);
  int stamps = 0;
  files_->AutosaveDone = [&] { ++stamps; };
  window_->SetTimerEnabled(true);

  TGate gate(Saves());
  files_->Autosave();
  EXPECT_TRUE(files_->AutosaveRunning());
  EXPECT_EQ(m.SaveCount, 5) << "taken";
  EXPECT_TRUE(AutosaveFiles().isEmpty()) << "written by the worker";
  EXPECT_TRUE(window_->Timer1->isActive()) << "off only while the snapshots were taken";
  EXPECT_EQ(window_->StatusPanel0->text(), "Autosaving");

  m.Node(0)->AddData(46000, 9, 9, 9);
  m.Node(0)->SetData(0, {46000, 8, 8, 8});
  m.Caption = "Renamed";
  files_->Autosave();  // due again while it runs
  EXPECT_EQ(m.SaveCount, 5) << "not started twice";

  gate.Open();
  files_->WaitForAutosave();
  EXPECT_FALSE(files_->AutosaveRunning());
  EXPECT_EQ(stamps, 1);
  EXPECT_TRUE(window_->StatusPanel0->text().isEmpty());
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_4.mea"});
  for (const QString& path : {Data("Measurements/Autosave/Oven-save_4.mea"), file}) {
    SCOPED_TRACE(path.toStdString());
    const auto saved = Load(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Caption, "Oven");
    ASSERT_EQ(saved->Node(0)->DataCount(), 3);
    EXPECT_EQ(saved->Node(0)->Data()[0].Value1, 0);
  }
  EXPECT_EQ(Load(Data("Measurements/Autosave/Oven-save_4.mea"))->SaveCount, 5);
  EXPECT_EQ(Load(file)->SaveCount, 6) << "the save all of the autosave";
  EXPECT_EQ(m.SaveCount, 5);
  EXPECT_EQ(m.Node(0)->DataCount(), 4) << "the measurement keeps its changes";
  EXPECT_EQ(m.Node(0)->Data()[0].Value1, 8);
  EXPECT_TRUE(files_->ChangedSinceSave(m)) << "changed after the snapshot";
}

// A command that holds the timer off while the worker writes keeps it off when the autosave ends.
TEST_F(AutosaveTest, EndingUnderAnotherGuardLeavesTheTimerAlone) {
  AddWithPoints("Oven", 10);
  window_->SetTimerEnabled(true);
  TGate gate(Saves());
  files_->Autosave();
  {
    const TBusGuard scan(*window_, clock_, {});
    gate.Open();
    files_->WaitForAutosave();
    EXPECT_FALSE(window_->Timer1->isActive());
  }
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_EQ(AutosaveFiles(), QStringList{"Oven-save_0.mea"});
}

// Every command that saves, closes or loads measurements waits for the running autosave before it does
// anything; what the autosave reported counts (a measurement it saved closes unasked).
TEST_F(AutosaveTest, CommandsWaitForIt) {
  const QString other = WriteFile("Measurements/other.mea", "Other", 1, 1, 2);
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"close measurement", [&] { tab_->BitBtn2->click(); }},
      {"save all", [&] { tab_->ButtonSaveAll->click(); }},
      {"save as", [&] { host_.QueueFile(Data("Measurements/copy.mea")); tab_->BitBtn4->click(); }},
      {"open", [&] { host_.QueueFile(other); tab_->BitBtn3->click(); }},
      {"load all", [&] { tab_->ButtonLoadAll->click(); }},
      {"save as template", [&] { host_.QueueAnswer(Answer::No); tab_->ButtonTemplate->click(); }},
      {"load one file", [&] { files_->LoadMeasurement(other); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString caption = QString("Case %1").arg(++n);
    TMeasurement& m = AddWithPoints(caption, 5);
    Select(tab_->MeasurementItem(&m));
    const int open = OpenCount();
    const qsizetype prompts = host_.Messages.size() + host_.Warnings.size() + host_.FileDialogs.size();
    int waits = 0;
    bool untouched = false;
    {
      TGate gate(Saves());
      Saves().WaitStarted = [&] {
        ++waits;
        untouched = OpenCount() == open &&
                    host_.Messages.size() + host_.Warnings.size() + host_.FileDialogs.size() == prompts &&
                    !AutosaveFiles().contains(caption + "-save_0.mea");
        gate.Open();
      };
      files_->Autosave();
      c.run();
    }
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(untouched) << "the command did nothing before the autosave ended";
    EXPECT_FALSE(files_->AutosaveRunning());
    EXPECT_TRUE(AutosaveFiles().contains(caption + "-save_0.mea"));
    if (c.what == std::string("close measurement")) {
      EXPECT_EQ(OpenCount(), open - 1);
      EXPECT_EQ(host_.Warnings.size(), 0) << "saved by the autosave";
    }
  }
}

// An autosave that the timer begins while the Save as dialog or the template questions are open ends before
// the command writes: its older snapshot never lands on the user's own save.
TEST_F(AutosaveTest, SaveAsWaitsForAnAutosaveBegunWhileItsDialogWasOpen) {
  const QString file = WriteFile("Measurements/oven.mea", "Oven", 4, 1, 3);
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement& m = *Open(0);
  Select(tab_->MeasurementItem(&m));
  {
    TGate gate(Saves());
    Saves().WaitStarted = [&] { gate.Open(); };
    host_.WhileFileDialogOpen = [&] {
      host_.WhileFileDialogOpen = nullptr;
      files_->Autosave();                    // the hourly tick, its worker held
      m.Node(0)->AddData(46000, 9, 9, 9);  // and a pass after it
    };
    host_.QueueFile(file);
    tab_->BitBtn4->click();
  }
  files_->WaitForAutosave();
  const auto saved = Load(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Node(0)->DataCount(), 4) << "the user's save, not the autosave's snapshot";
}

// Closing the window waits for the writes, and frees the measurements only after them.
TEST_F(AutosaveTest, TheWindowsCloseWaitsForIt) {
  AddWithPoints("Oven", 2000);
  int stamps = 0;
  files_->AutosaveDone = [&] { ++stamps; };
  bool openWhileWaiting = false;
  {
    TGate gate(Saves());
    Saves().WaitStarted = [&] {
      openWhileWaiting = window_->MeasurementsList && OpenCount() == 1 && AutosaveFiles().isEmpty();
      gate.Open();
    };
    files_->Autosave();
    window_->close();
  }
  EXPECT_TRUE(openWhileWaiting);
  EXPECT_EQ(stamps, 1);
  EXPECT_EQ(window_->MeasurementsList, nullptr);
  const auto saved = Load(Data("Measurements/Autosave/Oven-save_0.mea"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Node(0)->DataCount(), 2000);
}

// Failed writes are told on the window's thread as a save tells them, once the autosave has ended; what
// failed does not count as saved.
TEST_F(AutosaveTest, FailuresAreToldOnTheWindowsThread) {
  TMeasurement& never = AddWithPoints("A never saved", 2);
  const QString file = WriteFile("Measurements/b.mea", "B on disk");
  host_.QueueFile(file);
  tab_->BitBtn3->click();
  TMeasurement& onDisk = *Open(1);
  ASSERT_EQ(onDisk.Caption, "B on disk");
  QDir(Data("Measurements/Autosave")).removeRecursively();
  temp_.write("data/Measurements/Autosave", "a file in the way");
  QDir(Data("Utility")).removeRecursively();
  temp_.write("data/Utility", "a file in the way");
  host_.Messages.clear();
  int stamps = 0;
  QList<int> stampsAtPrompt;
  bool allOnTheWindowsThread = true;
  host_.OnPrompt = [&] {
    stampsAtPrompt << (files_->AutosaveRunning() ? -1 : stamps);
    allOnTheWindowsThread = allOnTheWindowsThread && QThread::currentThread() == window_->thread();
  };
  files_->AutosaveDone = [&] { ++stamps; };
  Autosave();
  ASSERT_EQ(host_.Messages.size(), 3) << host_.Messages.join("\n").toStdString();
  EXPECT_TRUE(host_.Messages[0].startsWith("Measurement 'A never saved' has not been saved because the default save "
                                           "location '" + Data("Measurements/Autosave/A never saved-save_0.mea") +
                                           "' is not accessible.\n\n"))
      << host_.Messages[0].toStdString();
  EXPECT_TRUE(host_.Messages[1].startsWith("Measurement 'B on disk' has not been saved"));
  EXPECT_FALSE(host_.Messages[2].startsWith("Measurement")) << "the list of open files, from the save all";
  EXPECT_EQ(stampsAtPrompt, (QList<int>{1, 1, 1})) << "each after the autosave ended";
  EXPECT_TRUE(allOnTheWindowsThread);
  EXPECT_EQ(stamps, 1);
  EXPECT_TRUE(files_->ChangedSinceSave(never)) << "not saved";
  EXPECT_FALSE(files_->ChangedSinceSave(onDisk)) << "its own file was written by the save all";
  EXPECT_EQ(Load(file)->SaveCount, 3);
}

// A failure that waits for the user's answer holds no later autosave: the one an hour on still writes
// (here as soon as the folder is back), and one that fails meanwhile puts no message over the waiting one.
TEST_F(AutosaveTest, AnUnansweredFailureHoldsNoLaterAutosave) {
  AddWithPoints("Oven", 3);
  QDir(Data("Measurements/Autosave")).removeRecursively();
  temp_.write("data/Measurements/Autosave", "a file in the way");
  host_.Messages.clear();
  int prompts = 0;
  bool failedMeanwhile = false;
  QStringList writtenMeanwhile;
  host_.OnPrompt = [&] {
    if (++prompts > 1) return;
    files_->Autosave();  // the folder is still in the way
    files_->WaitForAutosave();
    failedMeanwhile = !files_->AutosaveRunning();
    QFile::remove(Data("Measurements/Autosave"));
    QDir().mkpath(Data("Measurements/Autosave"));
    files_->Autosave();
    files_->WaitForAutosave();
    writtenMeanwhile = AutosaveFiles();
  };
  Autosave();
  EXPECT_TRUE(failedMeanwhile);
  EXPECT_EQ(writtenMeanwhile, QStringList{"Oven-save_2.mea"}) << "written while the first message waits";
  EXPECT_EQ(prompts, 1) << host_.Messages.join("\n").toStdString();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].startsWith("Measurement 'Oven' has not been saved"));
  const auto saved = Load(Data("Measurements/Autosave/Oven-save_2.mea"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Node(0)->DataCount(), 3);
}

}  // namespace
}  // namespace tyrne
