/*
 * Checks which of the live viewer and the log file receives a line in each logging mode, and how
 * the file is named. The fixture points process-wide logging state at its own members, and
 * TearDown detaches them before they are destroyed. Tests change modes through Switch, send lines
 * through the categories and read them back with Viewer or FileLines. The virtual clock moves only
 * when a test advances it, so file names and time stamps can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/Clock.h"
#include "core/base/Logging.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Points the logging at a temporary folder, a virtual clock and a recording viewer; restores Off after.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetNow(EncodeDateTime(2024, 6, 13, 14, 5, 20));
    SetLoggingClock(&clock_);
    SetLogFolder(folder_.path());
    SetLogViewerSink([this](const QString& category, const QString& line) {
      // The sink may run on a writer thread, as in the two-thread test, so it shares a mutex with
      // Viewer().
      std::lock_guard<std::mutex> lock(mutex_);
      viewer_ << category + "|" + line;
    });
    SetLogViewerClearSink([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++clears_;
    });
    Switch(TLoggingMode::Off);
  }
  void TearDown() override {
    // Off comes first, while the clock, folder and sinks still exist; only then are they taken
    // away.
    Switch(TLoggingMode::Off);
    SetLogViewerSink(nullptr);
    SetLogViewerClearSink(nullptr);
    SetLoggingClock(nullptr);
    SetLogFolder(QString());
    // The categories outlive the test, so one that a test disabled would stay silent in the tests
    // after it.
    for (TLogCategory* c : {&LogMainForm(), &LogCommon(), &LogMeasurement(), &LogEngine()}) c->SetEnabled(true);
  }
  static void Switch(TLoggingMode mode) {
    // Tests set and apply a mode together, because the expectations that follow are about the
    // applied mode.
    SetLoggingMode(mode);
    ApplyLoggingSettings();
  }
  QStringList Viewer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return viewer_;
  }
  QStringList FileLines(const QString& name) {
    QString text = QString::fromUtf8(folder_.read(name));
    QStringList lines = text.split('\n');
    // A final line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "".
    // Dropping it makes the size the number of lines. An empty or missing file splits into one
    // empty piece and so gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // One line into each category.
  static void SendAll(const QString& text) {
    LogMainForm().Send(text);
    LogCommon().Send(text);
    LogMeasurement().Send(text);
    LogEngine().Send(text);
  }

  test::TempFolder folder_;
  TVirtualClock clock_;
  std::mutex mutex_;
  QStringList viewer_;
  int clears_ = 0;
};

TEST_F(LoggingTest, OffSendsNothingAnywhere) {
  SendAll("quiet");
  EXPECT_TRUE(Viewer().isEmpty());
  EXPECT_TRUE(CurrentLogFile().isEmpty());
  EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
  for (TLogCategory* c : {&LogMainForm(), &LogCommon(), &LogMeasurement(), &LogEngine()}) EXPECT_FALSE(c->Active());
}

TEST_F(LoggingTest, ViewerModeShowsEveryCategoryAndWritesNoFile) {
  Switch(TLoggingMode::Viewer);
  SendAll("hello");
  EXPECT_EQ(Viewer(), QStringList({"Main form|hello", "Common|hello", "Measurement class|hello",
                                   "Measuring Engine|hello"}));
  EXPECT_TRUE(CurrentLogFile().isEmpty());
  EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LoggingTest, DiskModeNamesTheFileAfterTheMinuteOfTheSwitch) {
  Switch(TLoggingMode::Disk);
  EXPECT_EQ(CurrentLogFile(), folder_.file("2024-06-13 14.05.txt"));
  LogMainForm().Send("first");
  LogEngine().Send("from engine");
  const QStringList lines = FileLines("2024-06-13 14.05.txt");
  // Stops the test here on a wrong count, since the next checks index into the list.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "2024-06-13 14:05:20.000 [Main form] first");
  EXPECT_EQ(lines[1], "2024-06-13 14:05:20.000 [Measuring Engine] from engine");
  EXPECT_TRUE(Viewer().isEmpty()) << "Off -> Disk leaves the viewer off";
}

TEST_F(LoggingTest, SwitchesWithinOneMinuteShareTheFileALaterMinuteStartsANewOne) {
  Switch(TLoggingMode::Disk);
  LogCommon().Send("one");
  clock_.Advance(30 * 1000);  // 14:05:50
  Switch(TLoggingMode::Viewer);
  // Off is not passed through on the way, and the clock still shows 14:05, so the name comes out
  // the same and "one" must survive.
  Switch(TLoggingMode::Disk);
  LogCommon().Send("two");
  EXPECT_EQ(CurrentLogFile(), folder_.file("2024-06-13 14.05.txt"));
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt").size(), 2) << "the second switch appends";

  clock_.Advance(60 * 1000);  // 14:06:50
  Switch(TLoggingMode::Disk);
  LogCommon().Send("three");
  EXPECT_EQ(CurrentLogFile(), folder_.file("2024-06-13 14.06.txt"));
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt").size(), 2);
  ASSERT_EQ(FileLines("2024-06-13 14.06.txt").size(), 1);
  EXPECT_TRUE(FileLines("2024-06-13 14.06.txt")[0].endsWith("[Common] three"));
}

TEST_F(LoggingTest, ViewerStaysOnIntoDiskAndOffSwitchesBothOff) {
  Switch(TLoggingMode::Viewer);
  Switch(TLoggingMode::Disk);
  LogMainForm().Send("both");
  EXPECT_EQ(Viewer(), QStringList({"Main form|both"}));
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt").size(), 1);

  Switch(TLoggingMode::Off);
  SendAll("gone");
  EXPECT_EQ(Viewer().size(), 1);
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt").size(), 1);
  EXPECT_TRUE(CurrentLogFile().isEmpty());

  // Off reset the viewer: going to Disk now leaves it off.
  Switch(TLoggingMode::Disk);
  LogMainForm().Send("file only");
  EXPECT_EQ(Viewer().size(), 1);
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt").size(), 2);
}

TEST_F(LoggingTest, DiskToViewerClosesTheFile) {
  Switch(TLoggingMode::Disk);
  Switch(TLoggingMode::Viewer);
  EXPECT_TRUE(CurrentLogFile().isEmpty());
  LogCommon().Send("viewer only");
  // FileLines gives an empty list for an empty file and for an absent one, so this checks only
  // that the line did not land there.
  EXPECT_TRUE(FileLines("2024-06-13 14.05.txt").isEmpty());
  EXPECT_EQ(Viewer(), QStringList({"Common|viewer only"}));
}

TEST_F(LoggingTest, DisabledCategorySendsNothing) {
  Switch(TLoggingMode::Viewer);
  LogMeasurement().SetEnabled(false);
  LogMainForm().SetEnabled(false);
  SendAll("x");
  EXPECT_EQ(Viewer(), QStringList({"Common|x", "Measuring Engine|x"}));
}

TEST_F(LoggingTest, MethodMarkersAndClear) {
  Switch(TLoggingMode::Viewer);
  LogMeasurement().EnterMethod("LoadNodes");
  LogMeasurement().ExitMethod("LoadNodes");
  const QStringList v = Viewer();
  ASSERT_EQ(v.size(), 2);
  EXPECT_TRUE(v[0].startsWith("Measurement class|") && v[0].contains("Enter") && v[0].contains("LoadNodes"));
  EXPECT_TRUE(v[1].startsWith("Measurement class|") && v[1].contains("Exit") && v[1].contains("LoadNodes"));

  // A clear sent through one category empties the viewer as a whole: the sink takes no category.
  LogEngine().Clear();
  EXPECT_EQ(clears_, 1);
  Switch(TLoggingMode::Off);
  LogEngine().Clear();
  EXPECT_EQ(clears_, 1) << "no clear reaches a viewer that is off";
}

TEST_F(LoggingTest, LinesFromTwoThreadsArriveWhole) {
  Switch(TLoggingMode::Viewer);
  // Viewer before Disk leaves both outputs on, so the same lines test the viewer and the file at
  // once.
  Switch(TLoggingMode::Disk);
  constexpr int kLines = 300;
  auto writer = [](TLogCategory* category, QString tag) {
    for (int i = 0; i < kLines; ++i) category->Send(QStringLiteral("%1 line %2 end").arg(tag).arg(i));
  };
  std::thread a(writer, &LogMainForm(), QString("main"));
  std::thread b(writer, &LogEngine(), QString("engine"));
  a.join();
  b.join();
  const QStringList v = Viewer();
  // Two writers with 300 lines each make 600. A lost line shows in the count, and two lines run
  // together would fail the pattern below.
  EXPECT_EQ(v.size(), 2 * kLines);
  const QStringList f = FileLines("2024-06-13 14.05.txt");
  ASSERT_EQ(f.size(), 2 * kLines);
  // The stamp can be a constant because nothing advances the clock. The anchors reject a line with
  // a piece of another before or after it. The order of the two threads' lines is left open.
  const QRegularExpression whole(R"(^2024-06-13 14:05:20\.000 \[(Main form|Measuring Engine)\] (main|engine) line \d+ end$)");
  for (const QString& line : f) EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

TEST_F(LoggingTest, UnwritableLogFolderGivesNoFileAndKeepsRunning) {
  // A plain file stands where the folder should be, so no log file can be created beneath it,
  // whatever rights the test runs with.
  folder_.write("notafolder", "x");
  SetLogFolder(folder_.file("notafolder"));
  Switch(TLoggingMode::Disk);
  EXPECT_TRUE(CurrentLogFile().isEmpty());
  EXPECT_NO_THROW(SendAll("nowhere"));
}

TEST_F(LoggingTest, CommonLogSwallowsAFailingViewer) {
  // Replaces the fixture's recording sink; TearDown removes this one too.
  SetLogViewerSink([](const QString&, const QString&) { throw std::runtime_error("viewer gone"); });
  Switch(TLoggingMode::Viewer);
  EXPECT_NO_THROW(CommonLog("still fine"));
}

}  // namespace
}  // namespace tyrne
