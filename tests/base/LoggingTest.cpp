#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <spdlog/spdlog.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Logging.h"
#include "base/RollingLogFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Points the logging at a temporary folder, a virtual clock, a recording viewer and a recording default
// output; restores Off after.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetNow(EncodeDateTime(2024, 6, 13, 14, 5, 20));
    SetLoggingClock(&clock_);
    SetLogFolder(folder_.path());
    SetLogViewerSink([this](const QString& category, const QString& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      viewer_ << category + "|" + line;
    });
    SetLogViewerClearSink([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++clears_;
    });
    SetLogDefaultOutputSink([this](const QString& category, const QString& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      default_ << category + "|" + line;
    });
    SetLogDefaultOutputClearSink([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++defaultClears_;
    });
    Switch(TLoggingMode::Off);
  }
  void TearDown() override {
    Switch(TLoggingMode::Off);
    SetLogViewerSink(nullptr);
    SetLogViewerClearSink(nullptr);
    SetLogDefaultOutputSink(nullptr);
    SetLogDefaultOutputClearSink(nullptr);
    SetLoggingClock(nullptr);
    SetLogFolder(QString());
    SetLogFileLimits(TLogFileLimits{});
    for (TLogCategory* c : {&LogMainForm(), &LogCommon(), &LogMeasurement(), &LogEngine()}) c->SetEnabled(true);
  }
  static void Switch(TLoggingMode mode) {
    SetLoggingMode(mode);
    ApplyLoggingSettings();
  }
  QStringList Viewer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return viewer_;
  }
  QStringList Default() {
    std::lock_guard<std::mutex> lock(mutex_);
    return default_;
  }
  QStringList FileLines(const QString& name) {
    QString text = QString::fromUtf8(folder_.read(name));
    QStringList lines = text.split('\n');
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
  QStringList viewer_, default_;
  int clears_ = 0, defaultClears_ = 0;
};

// Only "Main form" and "Common" follow the mode; the other two reach the default output in every mode.
TEST_F(LoggingTest, EachModeRoutesEachCategory) {
  const QStringList followers{"Main form|x", "Common|x"};
  const QStringList always{"Measurement class|x", "Measuring Engine|x"};
  struct Case {
    TLoggingMode mode;
    bool viewer, file;
  };
  const Case cases[] = {{TLoggingMode::Off, false, false}, {TLoggingMode::Viewer, true, false},
                        {TLoggingMode::Disk, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      viewer_.clear();
      default_.clear();
    }
    for (const QString& f : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.file(f));
    Switch(TLoggingMode::Off);  // Off -> mode: the viewer does not stay on from an earlier case
    Switch(c.mode);
    SendAll("x");
    EXPECT_EQ(Viewer(), c.viewer ? followers : QStringList());
    EXPECT_EQ(Default(), always);
    EXPECT_EQ(CurrentLogFile().isEmpty(), !c.file);
    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    if (c.file) {
      ASSERT_EQ(files, QStringList({"2024-06-13 14.05.txt"}));
      EXPECT_EQ(FileLines(files[0]), QStringList({"2024-06-13 14:05:20.000 [Main form] x",
                                                  "2024-06-13 14:05:20.000 [Common] x"}));
    } else {
      EXPECT_TRUE(files.isEmpty());
    }
    EXPECT_EQ(LogMainForm().Active(), c.viewer || c.file);
    EXPECT_TRUE(LogEngine().Active());
  }
}

// Lines reach the outputs as they were sent, whatever their characters.
TEST_F(LoggingTest, LinesKeepTheirText) {
  const QString text = QString::fromUtf8("Ω = 25 °C, 1.2 µV\tZ\u00A0x  ");
  Switch(TLoggingMode::Viewer);
  SendAll(text);
  EXPECT_EQ(Default(), QStringList({"Measurement class|" + text, "Measuring Engine|" + text}));
  EXPECT_EQ(Viewer(), QStringList({"Main form|" + text, "Common|" + text}));
}

TEST_F(LoggingTest, WithoutASinkTheDefaultOutputIsStandardError) {
  SetLogDefaultOutputSink(nullptr);
  ::testing::internal::CaptureStderr();
  LogEngine().Send("pass done");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Measuring Engine] pass done"), std::string::npos) << err;
  EXPECT_NO_THROW(LogEngine().Clear());
}

// spdlog's own default logger is the service's default logger: pointed at the destination, or disabled.
TEST_F(LoggingTest, TheServicesDefaultLoggerFollowsTheMode) {
  Switch(TLoggingMode::Viewer);
  spdlog::info("through the default logger");
  EXPECT_EQ(Viewer(), QStringList({"|through the default logger"}));
  Switch(TLoggingMode::Off);
  spdlog::info("dropped");
  Switch(TLoggingMode::Disk);
  spdlog::info("to the file");
  EXPECT_EQ(Viewer().size(), 1);
  EXPECT_EQ(FileLines("2024-06-13 14.05.txt"), QStringList({"2024-06-13 14:05:20.000 [] to the file"}));
}

TEST_F(LoggingTest, SwitchesWithinOneMinuteShareTheFileALaterMinuteStartsANewOne) {
  Switch(TLoggingMode::Disk);
  LogCommon().Send("one");
  clock_.Advance(30 * 1000);  // 14:05:50
  Switch(TLoggingMode::Viewer);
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
  EXPECT_TRUE(FileLines("2024-06-13 14.05.txt").isEmpty());
  EXPECT_EQ(Viewer(), QStringList({"Common|viewer only"}));
}

TEST_F(LoggingTest, DisabledCategorySendsNothing) {
  Switch(TLoggingMode::Viewer);
  LogMeasurement().SetEnabled(false);
  LogMainForm().SetEnabled(false);
  SendAll("x");
  EXPECT_EQ(Viewer(), QStringList({"Common|x"}));
  EXPECT_EQ(Default(), QStringList({"Measuring Engine|x"}));
  EXPECT_FALSE(LogMeasurement().Active());
}

TEST_F(LoggingTest, MethodMarkersAndClear) {
  LogMeasurement().EnterMethod("LoadNodes");
  LogMeasurement().ExitMethod("LoadNodes");
  const QStringList v = Default();
  ASSERT_EQ(v.size(), 2);
  EXPECT_TRUE(v[0].startsWith("Measurement class|") && v[0].contains("Enter") && v[0].contains("LoadNodes"));
  EXPECT_TRUE(v[1].startsWith("Measurement class|") && v[1].contains("Exit") && v[1].contains("LoadNodes"));

  // The default output's viewer is cleared in every mode; the destination's only while its viewer is on.
  LogEngine().Clear();
  LogMainForm().Clear();
  EXPECT_EQ(defaultClears_, 1);
  EXPECT_EQ(clears_, 0) << "no clear reaches a viewer that is off";
  Switch(TLoggingMode::Viewer);
  LogEngine().Clear();
  LogMainForm().Clear();
  EXPECT_EQ(defaultClears_, 2);
  EXPECT_EQ(clears_, 1);
  EXPECT_TRUE(Viewer().isEmpty());
}

TEST_F(LoggingTest, LinesFromSeveralThreadsArriveWhole) {
  Switch(TLoggingMode::Viewer);
  Switch(TLoggingMode::Disk);
  constexpr int kLines = 300;
  auto writer = [](TLogCategory* category, QString tag) {
    for (int i = 0; i < kLines; ++i) category->Send(QStringLiteral("%1 line %2 end").arg(tag).arg(i));
  };
  std::thread a(writer, &LogMainForm(), QString("main"));
  std::thread b(writer, &LogCommon(), QString("common"));
  std::thread c(writer, &LogEngine(), QString("engine"));
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(Viewer().size(), 2 * kLines);
  EXPECT_EQ(Default().size(), kLines);
  const QStringList f = FileLines("2024-06-13 14.05.txt");
  ASSERT_EQ(f.size(), 2 * kLines);
  const QRegularExpression whole(R"(^2024-06-13 14:05:20\.000 \[(Main form|Common)\] (main|common) line \d+ end$)");
  for (const QString& line : f) EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

// A node held back by its rules logs on every tick for days: the file rolls over into numbered parts and
// the folder keeps under its total, the oldest files removed first, with a line saying so.
TEST_F(LoggingTest, LogFilesRollOverAndKeepUnderTheirTotal) {
  const std::int64_t kFile = 400, kTotal = 1200;
  SetLogFileLimits(TLogFileLimits{kFile, kTotal});
  folder_.write("2024-06-12 09.00.txt", QByteArray(300, 'o'));  // an older run's log
  folder_.write("notes.txt", QByteArray(2000, 'n'));            // not a log file: never touched
  Switch(TLoggingMode::Disk);
  constexpr int kLines = 200;
  for (int i = 0; i < kLines; ++i) LogCommon().Send(QStringLiteral("held back by its rules, tick %1").arg(i, 4, 10, QChar('0')));

  QStringList logs;
  std::int64_t total = 0;
  QStringList all;
  for (const QFileInfo& info : QDir(folder_.path()).entryInfoList(QDir::Files, QDir::Name)) {
    if (!TRollingLogFile::IsLogFileName(info.fileName())) continue;
    logs << info.fileName();
    total += info.size();
    EXPECT_LE(info.size(), kFile) << info.fileName().toStdString();
    all += FileLines(info.fileName());
  }
  EXPECT_LE(total, kTotal);
  EXPECT_EQ(folder_.read("notes.txt").size(), 2000);
  EXPECT_FALSE(logs.contains("2024-06-12 09.00.txt")) << "the oldest goes first";
  EXPECT_FALSE(logs.contains("2024-06-13 14.05.txt"));
  EXPECT_TRUE(CurrentLogFile().startsWith(folder_.file("2024-06-13 14.05.")));
  EXPECT_TRUE(CurrentLogFile().endsWith(".txt"));
  EXPECT_TRUE(logs.contains(QFileInfo(CurrentLogFile()).fileName()));

  // Every line is whole, the newest is there, and each removal is said.
  const QRegularExpression whole(R"(^2024-06-13 14:05:20\.000 \[(Common\] held back by its rules, tick \d{4}|)"
                                 R"(Logging\] Removed the oldest log file [-0-9 .]+txt to keep the log files under 1200 bytes)$)");
  for (const QString& line : all) EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
  EXPECT_TRUE(FileLines(QFileInfo(CurrentLogFile()).fileName()).last().endsWith("tick 0199"));
  const QStringList notices = all.filter("Removed the oldest log file ");
  EXPECT_FALSE(notices.isEmpty());
  const QRegularExpression named("file (.+) to keep");
  for (const QString& notice : notices)
    EXPECT_FALSE(logs.contains(named.match(notice).captured(1))) << notice.toStdString();

  // Switching into Disk again within the minute carries on in the newest part.
  const QString part = CurrentLogFile();
  Switch(TLoggingMode::Off);
  Switch(TLoggingMode::Disk);
  EXPECT_EQ(CurrentLogFile(), part);
}

// Log files cleared away by hand while the program measures, the file written now with them, or the whole
// log folder: the lines that follow go into the file made again under its name, not into the removed one.
TEST_F(LoggingTest, RemovedLogFileOrFolderIsWrittenAnew) {
  const QString logs = folder_.file("Logs");
  ASSERT_TRUE(QDir().mkpath(logs));
  SetLogFolder(logs);
  Switch(TLoggingMode::Disk);
  const QString file = CurrentLogFile();
  ASSERT_EQ(logs + "/2024-06-13 14.05.txt", file);
  const auto lines = [&] {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringList();
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  };
  const QRegularExpression notice(R"(^2024-06-13 14:05:20\.000 \[Logging\] The log file was removed while it was )"
                                  R"(written; written anew from here$)");
  struct TCase {
    const char* what;
    std::function<bool()> remove;
  };
  const TCase cases[] = {
      {"the file", [&] { return QFile::remove(file); }},
      {"the folder", [&] { return QDir(logs).removeRecursively(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogCommon().Send("before");
    ASSERT_TRUE(c.remove());
    ASSERT_FALSE(QFileInfo::exists(file));
    LogCommon().Send(QStringLiteral("after removing ") + c.what);
    LogMainForm().Send("and on");
    const QStringList written = lines();
    ASSERT_EQ(3, written.size()) << written.join('\n').toStdString();
    EXPECT_TRUE(notice.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(QStringLiteral("[Common] after removing ") + c.what)) << written[1].toStdString();
    EXPECT_TRUE(written[2].endsWith("[Main form] and on")) << written[2].toStdString();
    EXPECT_EQ(file, CurrentLogFile());
  }
}

// The log folder gone with the data folder it stood in (a drive unmounted): nothing is made in its place,
// and once the data folder is back the log goes on under the same name.
TEST_F(LoggingTest, LogFolderGoneWithItsDataFolderIsNotMadeAgain) {
  const QString data = folder_.file("Data");
  ASSERT_TRUE(QDir().mkpath(data + "/Logs"));
  SetLogFolder(data + "/Logs");
  Switch(TLoggingMode::Disk);
  const QString file = CurrentLogFile();
  LogCommon().Send("before");
  ASSERT_TRUE(QDir(data).removeRecursively());
  EXPECT_NO_THROW(SendAll("nowhere"));
  EXPECT_NO_THROW(SendAll("still nowhere"));
  EXPECT_FALSE(QFileInfo::exists(data));

  ASSERT_TRUE(QDir().mkpath(data));
  LogCommon().Send("back");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  const QStringList written = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(2, written.size()) << written.join('\n').toStdString();
  EXPECT_TRUE(written[0].endsWith(
      "[Logging] The log file could not be written for a while; written again from here")) << written[0].toStdString();
  EXPECT_TRUE(written[1].endsWith("[Common] back")) << written[1].toStdString();
}

// A disk that fills up while the log is written: it takes the first bytes of a line and refuses the rest.
// The lines refused meanwhile neither count towards the part's size nor run into the next line, and once
// there is room again the gap is said before the log goes on in the same part.
TEST_F(LoggingTest, LinesAFullDiskRefusedLeaveANoticeAndNoBrokenLine) {
  SetLogFileLimits(TLogFileLimits{400, 100000});
  Switch(TLoggingMode::Disk);
  const QString file = CurrentLogFile();
  LogCommon().Send("before");
  const QByteArray before = folder_.read(QFileInfo(file).fileName());
  {
    test::TFileSizeLimit limit(rlim_t(before.size()) + 20);
    ASSERT_TRUE(limit.Set());
    for (int i = 0; i < 30; ++i) LogCommon().Send(QStringLiteral("refused by the full disk, tick %1").arg(i));
  }
  LogCommon().Send("back");

  EXPECT_EQ(CurrentLogFile(), file) << "no part rolled over for lines that never reached the disk";
  const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
  EXPECT_EQ(files.join(", ").toStdString(), QFileInfo(file).fileName().toStdString());
  const QStringList expected = {"2024-06-13 14:05:20.000 [Common] before",
                                "2024-06-13 14:05:20.",  // the part of a line the disk took
                                "2024-06-13 14:05:20.000 [Logging] The log file could not be written for a "
                                "while; written again from here",
                                "2024-06-13 14:05:20.000 [Common] back"};
  EXPECT_EQ(FileLines(QFileInfo(file).fileName()).join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(LoggingTest, UnwritableLogFolderGivesNoFileAndKeepsRunning) {
  folder_.write("notafolder", "x");
  SetLogFolder(folder_.file("notafolder"));
  Switch(TLoggingMode::Disk);
  EXPECT_TRUE(CurrentLogFile().isEmpty());
  EXPECT_NO_THROW(SendAll("nowhere"));
}

TEST_F(LoggingTest, CommonLogSwallowsAFailingViewer) {
  SetLogViewerSink([](const QString&, const QString&) { throw std::runtime_error("viewer gone"); });
  Switch(TLoggingMode::Viewer);
  EXPECT_NO_THROW(CommonLog("still fine"));
}

}  // namespace
}  // namespace tyrne
