// The start sequence: data folder from the settings store or from the user, layout, default sets file;
// and the data-folder reset.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

#include "base/Clock.h"
#include "base/Logging.h"
#include "core/startup/DataFolderLock.h"
#include "core/startup/EmbeddedFiles.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "platform/UserFolders.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
    temp_.write("plainfile", "not a folder");
    for (const char* folder : {"prog", "progB", "data1", "data2"}) QDir().mkpath(temp_.file(folder));
    ExeFolder.clear();
    DataFolder.clear();
  }
  void TearDown() override {
    ProgramDataFolderLock().Release();
    BlockProposedFolder(false);
    SetSettingsFilePath(QString());
    ExeFolder.clear();
    DataFolder.clear();
  }

  QString Path(const QString& name) const { return temp_.file(name); }
  // A folder that cannot be written: it lies under a regular file (the tests run as root).
  QString Unwritable() const { return temp_.file("plainfile/sub"); }
  QString Prog() const { return Path("prog") + "/"; }
  // The proposed data folder under the user's data folder, made unusable by a regular file in its place.
  static void BlockProposedFolder(bool block) {
    QDir(UserDataFolder()).removeRecursively();
    QFile::remove(UserDataFolder());
    if (!block) return;
    QDir().mkpath(QFileInfo(UserDataFolder()).path());
    QFile file(UserDataFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  bool Start(test::TRecordingHost& host, const QString& exeFolder) {
    return TStartup(host, clock_).Run(exeFolder);
  }
  QString Stored(const QString& exeFolder) const {
    return ReadRegistryString(TStartup::DataFolderValueName(exeFolder));
  }
  QString FirstStartMessage(const QString& exeFolder) const {
    return "Tyrne running at: " + exeFolder +
           " has no default location to save data. Select a folder to save the data to.";
  }
  static QString NotWritable(const QString& folder) {
    return "The directory " + folder + " is not writeable, please select some other folder.";
  }
  static void ExpectLayout(const QString& dataFolder) {
    for (const QString& folder : TStartup::LayoutFolders())
      EXPECT_TRUE(QFileInfo(dataFolder + "/" + folder).isDir()) << folder.toStdString();
  }

  test::TempFolder temp_;
  TVirtualClock clock_;
};

// First start: what the user answers in the folder dialogs and what follows.
TEST_F(StartupTest, FirstStartDialogs) {
  struct TCase {
    const char* name;
    bool proposedWritable;
    QList<std::optional<QString>> answers;  // nullopt cancels
    bool started;
    QString dataFolder;  // "" = the proposed folder
    int notWritableMessages;
  };
  const QString bad = Unwritable();
  const QString data1 = Path("data1");
  const QString proposed = UserDataFolder();
  const TCase cases[] = {
      {"choose a writeable folder", true, {data1}, true, data1, 0},
      {"cancel keeps the proposed folder", true, {std::nullopt}, true, "", 0},
      {"unwriteable, then writeable", true, {bad, data1}, true, data1, 1},
      {"unwriteable twice, then writeable", true, {bad, bad, data1}, true, data1, 2},
      {"unwriteable, then cancel: the user may leave", true, {bad, std::nullopt}, false, "", 1},
      {"unusable proposed folder, cancel twice: ends", false, {std::nullopt, std::nullopt}, false, "", 1},
      {"unusable proposed folder, cancel, then choose", false, {std::nullopt, data1}, true, data1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(SettingsFilePath());
    BlockProposedFolder(!c.proposedWritable);
    const QString exe = Prog();
    test::TRecordingHost host;
    for (const auto& answer : c.answers) host.QueueFolder(answer);

    EXPECT_EQ(Start(host, exe), c.started);

    ASSERT_FALSE(host.Messages.isEmpty());
    EXPECT_EQ(host.Messages.first(), FirstStartMessage(exe));
    EXPECT_EQ(host.Messages.count(NotWritable(bad)) + host.Messages.count(NotWritable(proposed)),
              c.notWritableMessages);
    EXPECT_EQ(host.FolderPrompts.size(), c.answers.size()) << "every scripted dialog was shown, no more";
    ASSERT_FALSE(host.FolderPrompts.isEmpty());
    EXPECT_EQ(host.FolderPrompts.first().initialFolder, proposed) << "the dialog opens on the user's data folder";
    EXPECT_FALSE(QFileInfo::exists(exe + "Measurements")) << "nothing in the program's folder";
    if (c.started) {
      const QString expected = c.dataFolder.isEmpty() ? proposed : c.dataFolder;
      EXPECT_EQ(DataFolder, expected);
      EXPECT_EQ(Stored(exe), expected);
      ExpectLayout(expected);
    } else {
      EXPECT_FALSE(RegistryStringExists(TStartup::DataFolderValueName(exe))) << "nothing stored when giving up";
    }
  }
}

// The proposed folder, made for the dialog to open on, does not stay behind when another is chosen.
TEST_F(StartupTest, FirstStartLeavesNoProposedFolderWhenAnotherIsChosen) {
  BlockProposedFolder(false);  // not there before
  test::TRecordingHost host;
  host.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(host, Prog()));
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_FALSE(QFileInfo::exists(UserDataFolder()));
}

// A first start whose choice the settings file cannot take still starts on it, and says so: logging is
// not on yet, and the next start asks again.
TEST_F(StartupTest, FirstStartSaysWhenTheChoiceCannotBeStored) {
  SetSettingsFilePath(temp_.file("plainfile/Tyrne.ini"));
  test::TRecordingHost host;
  host.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(host, Prog()));
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_EQ(host.Messages.value(1), "The data folder " + Path("data1") + " could not be stored in the settings file " +
                                        temp_.file("plainfile/Tyrne.ini") + "; the next start asks for it again.");
}

// With nobody to answer, a first start takes the proposed folder unasked and says so; it ends when that
// folder cannot be written. A later start uses what it stored, as after a chosen folder.
TEST_F(StartupTest, UnattendedFirstStartTakesTheProposedFolder) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "proposed folder writable" : "proposed folder blocked");
    QFile::remove(SettingsFilePath());
    BlockProposedFolder(!writable);
    test::TRecordingHost host;
    QStringList console;
    TStartup startup(host, clock_);
    startup.SetUnattended([&](const QString& line) { console << line; });
    EXPECT_EQ(startup.Run(Prog()), writable);
    EXPECT_TRUE(host.Messages.isEmpty());
    EXPECT_TRUE(host.FolderPrompts.isEmpty());
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].startsWith("tyrne: first start without anyone to answer: ")) << console[0].toStdString();
    EXPECT_TRUE(console[0].contains(UserDataFolder()));
    if (!writable) {
      EXPECT_TRUE(console[0].endsWith("cannot be written; ending"));
      EXPECT_FALSE(RegistryStringExists(TStartup::DataFolderValueName(Prog())));
      continue;
    }
    EXPECT_EQ(DataFolder, UserDataFolder());
    EXPECT_EQ(Stored(Prog()), UserDataFolder());
    ExpectLayout(UserDataFolder());
    ProgramDataFolderLock().Release();
    console.clear();
    EXPECT_TRUE(startup.Run(Prog()));
    EXPECT_TRUE(console.isEmpty()) << "no first start any more";
    ProgramDataFolderLock().Release();
  }
}

TEST_F(StartupTest, LayoutFoldersAsTheUserSeesThem) {
  test::TRecordingHost host;
  host.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(host, Prog()));
  const auto entries = [](const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  };
  EXPECT_EQ(entries(Path("data1")), (QStringList{"Defaults", "Device Setups", "Logs", "Measurements", "Saved data",
                                                 "Saved images", "Utility"}));
  EXPECT_EQ(entries(Path("data1/Measurements")), (QStringList{"Autosave", "Examples", "Templates"}));
  EXPECT_EQ(QDir(Path("data1")).entryList(QDir::Files), QStringList{}) << "no probe file left behind";
}

TEST_F(StartupTest, RepeatedDialogOpensOnTheRejectedFolder) {
  test::TRecordingHost host;
  host.QueueFolder(Unwritable());
  host.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(host, Prog()));
  ASSERT_EQ(host.FolderPrompts.size(), 2);
  EXPECT_EQ(host.FolderPrompts[1].initialFolder, Unwritable());
}

TEST_F(StartupTest, SecondStartReusesTheStoredFolder) {
  test::TRecordingHost first;
  first.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(first, Prog()));

  DataFolder.clear();
  test::TRecordingHost second;
  ASSERT_TRUE(Start(second, Prog()));
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_TRUE(second.Messages.isEmpty());
  EXPECT_TRUE(second.FolderPrompts.isEmpty());
  EXPECT_EQ(ExeFolder, Prog());
  EXPECT_EQ(LogFolder(), Path("data1") + "/Logs");
}

TEST_F(StartupTest, ProgramFolderGetsATrailingSlash) {
  test::TRecordingHost host;
  host.QueueFolder(Path("data1"));
  ASSERT_TRUE(Start(host, Path("prog")));
  EXPECT_EQ(ExeFolder, Prog());
  EXPECT_EQ(Stored(Prog()), Path("data1"));
}

TEST_F(StartupTest, TwoProgramFoldersKeepSeparateDataFolders) {
  const QString progB = Path("progB") + "/";
  test::TRecordingHost a, b;
  a.QueueFolder(Path("data1"));
  b.QueueFolder(Path("data2"));
  ASSERT_TRUE(Start(a, Prog()));
  ASSERT_TRUE(Start(b, progB));

  test::TRecordingHost again;
  ASSERT_TRUE(Start(again, Prog()));
  EXPECT_EQ(DataFolder, Path("data1"));
  ASSERT_TRUE(Start(again, progB));
  EXPECT_EQ(DataFolder, Path("data2"));
  EXPECT_TRUE(again.FolderPrompts.isEmpty());
}

// A stored folder removed since the last run is made again where its parent can be written.
TEST_F(StartupTest, RemovedStoredFolderIsMadeAgain) {
  ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), Path("gone")));
  test::TRecordingHost host;
  ASSERT_TRUE(Start(host, Prog()));
  EXPECT_TRUE(host.Messages.isEmpty());
  EXPECT_TRUE(host.FolderPrompts.isEmpty());
  EXPECT_EQ(DataFolder, Path("gone"));
  ExpectLayout(Path("gone"));
}

// With nobody to answer (a virtual display), a start that has to end says why on the console: a message
// box there would wait for ever.
TEST_F(StartupTest, UnattendedStartThatMustEndSaysWhyOnTheConsole) {
  struct TCase {
    const char* name;
    QString stored;
    bool folderInUse;
    bool defaultsBlocked;
    QString reason;
  };
  const TCase cases[] = {
      {"stored folder unusable", Unwritable(), false, false,
       "Cannot create required files and folders in " + Unwritable() + "."},
      {"folder in use by another instance", Path("data1"), true, false,
       "The data folder " + Path("data1") + " is in use by another running instance of Tyrne."},
      {"default sets file cannot be written", Path("data2"), false, true,
       "Cannot create file \"" + Path("data2/Defaults/DefaultSets.ini") + "\":"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), c.stored));
    TDataFolderLock other;
    if (c.folderInUse) { ASSERT_TRUE(other.Acquire(c.stored)); }
    if (c.defaultsBlocked) temp_.write("data2/Defaults", "a file where the folder should be");
    DataFolder.clear();
    test::TRecordingHost host;
    QStringList console;
    TStartup startup(host, clock_);
    startup.SetUnattended([&](const QString& line) { console << line; });

    EXPECT_FALSE(startup.Run(Prog()));
    EXPECT_TRUE(host.Messages.isEmpty()) << host.Messages.join(" | ").toStdString();
    EXPECT_TRUE(host.FolderPrompts.isEmpty());
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].startsWith("tyrne: " + c.reason)) << console[0].toStdString();
    EXPECT_TRUE(console[0].endsWith(" Ending.")) << console[0].toStdString();
    EXPECT_EQ(Stored(Prog()), c.stored) << "nothing stored";
    ProgramDataFolderLock().Release();
  }
}

// One that cannot be written (or made again) names itself and brings the folder dialog; only a cancel ends.
TEST_F(StartupTest, UnusableStoredFolderAsksForAnother) {
  struct TCase {
    const char* name;
    QList<std::optional<QString>> answers;  // nullopt cancels
    bool started;
  };
  const QString bad = Unwritable();
  const TCase cases[] = {
      {"choose another", {Path("data2")}, true},
      {"an unwriteable one, then another", {bad, Path("data2")}, true},
      {"cancel ends", {std::nullopt}, false},
      {"an unwriteable one, then cancel", {bad, std::nullopt}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), bad));
    DataFolder.clear();
    test::TRecordingHost host;
    for (const auto& answer : c.answers) host.QueueFolder(answer);
    EXPECT_EQ(Start(host, Prog()), c.started);
    ASSERT_FALSE(host.Messages.isEmpty());
    EXPECT_EQ(host.Messages.first(),
              "Cannot create required files and folders in " + bad + ". Select a folder to save the data to.");
    EXPECT_EQ(host.FolderPrompts.size(), c.answers.size());
    EXPECT_EQ(host.FolderPrompts.first().initialFolder, bad);
    if (c.started) {
      EXPECT_EQ(DataFolder, Path("data2"));
      EXPECT_EQ(Stored(Prog()), Path("data2"));
      ExpectLayout(Path("data2"));
    } else {
      EXPECT_TRUE(DataFolder.isEmpty());
      EXPECT_EQ(Stored(Prog()), bad);
    }
  }
}

// Two instances on one data folder would overwrite each other's autosaves and logs.
TEST_F(StartupTest, ASecondInstanceOnTheSameDataFolderEnds) {
  ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), Path("data1")));
  TDataFolderLock other;  // the lock of the instance that runs already (a lock of its own file handle)
  ASSERT_TRUE(other.Acquire(Path("data1")));
  test::TRecordingHost host;
  EXPECT_FALSE(Start(host, Prog()));
  EXPECT_EQ(host.Messages,
            QStringList{"The data folder " + Path("data1") + " is in use by another running instance of Tyrne."});
  EXPECT_TRUE(DataFolder.isEmpty());

  other.Release();
  ASSERT_TRUE(Start(host, Prog()));
  EXPECT_EQ(ProgramDataFolderLock().Folder(), Path("data1"));
  bool inUse = false;
  EXPECT_FALSE(other.Acquire(Path("data1"), &inUse)) << "held for the run";
  EXPECT_TRUE(inUse);
}

// A data folder shared by the users of a lab computer: the lock file is another user's, which this user
// may not write, and the folder must still count as in use.
TEST_F(StartupTest, AnotherUsersLockOnTheDataFolderIsSeen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as another user";
  const QString folder = Path("data1");
  ASSERT_EQ(::chmod(QFile::encodeName(temp_.path()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  TDataFolderLock other;  // the running instance of the other user
  ASSERT_TRUE(other.Acquire(folder));
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    TDataFolderLock mine;
    bool inUse = false;
    const bool taken = mine.Acquire(folder, &inUse);
    ::_exit(taken ? 1 : inUse ? 0 : 2);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken although held, 2: not seen as in use, 3: no other user";
}

TEST_F(StartupTest, ExistingDefaultSetsFileIsLeftUntouched) {
  QDir().mkpath(Path("data1/Defaults"));
  temp_.write("data1/Defaults/DefaultSets.ini", "[Mine]\r\nInfo=kept\r\n");
  ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), Path("data1")));
  test::TRecordingHost host;
  ASSERT_TRUE(Start(host, Prog()));
  EXPECT_EQ(temp_.read("data1/Defaults/DefaultSets.ini"), QByteArray("[Mine]\r\nInfo=kept\r\n"));
}

TEST_F(StartupTest, MissingDefaultSetsFileIsWrittenFromTheTemplate) {
  ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), Path("data1")));
  test::TRecordingHost host;
  ASSERT_TRUE(Start(host, Prog()));
  QByteArray expected;
  ASSERT_TRUE(EmbeddedResource(DefaultSetsResourceName(), expected));
  EXPECT_EQ(temp_.read("data1/Defaults/DefaultSets.ini"), expected);
  EXPECT_FALSE(QFileInfo::exists(Path("data1/Utility/FTDI.exe"))) << "no driver installer on Linux";
}

// A file that the start cannot write ends it with the reason and leaves no file behind, so that the next
// start writes the template again instead of taking a short file for the user's sets.
TEST_F(StartupTest, DefaultSetsFileThatCannotBeWrittenEndsTheStartWithTheReason) {
  struct TCase {
    const char* name;
    bool folderBlocked;  // a file where the Defaults folder should be
    rlim_t diskTakes;    // bytes the disk takes of a file (0: no limit)
    const char* reason;
  };
  const TCase cases[] = {{"no folder for it", true, 0, "Cannot create file"},
                         {"a disk that takes only its first bytes", false, 512, "Cannot write file"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(Path("data1")).removeRecursively();
    QDir().mkpath(Path("data1"));
    if (c.folderBlocked) temp_.write("data1/Defaults", "a file where the folder should be");
    ASSERT_TRUE(WriteRegistryString(TStartup::DataFolderValueName(Prog()), Path("data1")));
    test::TRecordingHost host;
    bool started = true;
    {
      std::optional<test::TFileSizeLimit> limit;
      if (c.diskTakes > 0) limit.emplace(c.diskTakes);
      started = Start(host, Prog());
    }
    ProgramDataFolderLock().Release();
    EXPECT_FALSE(started);
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages[0].startsWith(QString(c.reason) + " \"" + Path("data1/Defaults/DefaultSets.ini")))
        << host.Messages[0].toStdString();
    EXPECT_FALSE(QFileInfo(Path("data1/Defaults/DefaultSets.ini")).isFile());
  }
}

TEST_F(StartupTest, NothingIsCreatedInTheWorkingFolder) {
  const QString saved = QDir::currentPath();
  QDir().mkpath(Path("cwd"));
  QDir::setCurrent(Path("cwd"));
  test::TRecordingHost host;
  host.QueueFolder(Path("data1"));
  const bool started = Start(host, Prog());
  QDir::setCurrent(saved);
  ASSERT_TRUE(started);
  EXPECT_TRUE(QDir(Path("cwd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The data-folder reset of the main window.
class ResetDataLocationTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    test::TRecordingHost host;
    host.QueueFolder(Path("data1"));
    ASSERT_TRUE(Start(host, Prog()));
  }
};

TEST_F(ResetDataLocationTest, ChosenFolderBecomesTheDataFolderWithItsLayout) {
  test::TRecordingHost host;
  host.QueueFolder(Path("data2"));
  ASSERT_TRUE(TStartup(host, clock_).ResetDataLocation());
  ASSERT_EQ(host.Messages.size(), 1);
  EXPECT_TRUE(host.Messages[0].startsWith("Tyrne running at: " + Prog() + " has no default home-location"));
  EXPECT_EQ(host.FolderPrompts.first().initialFolder, Path("data1")) << "opens on the current data folder";
  EXPECT_EQ(DataFolder, Path("data2"));
  EXPECT_EQ(ProgramDataFolderLock().Folder(), Path("data2")) << "the lock moves with the data folder";
  EXPECT_EQ(Stored(Prog()), Path("data2"));
  ExpectLayout(Path("data2"));
  EXPECT_EQ(LogFolder(), Path("data1") + "/Logs") << "the log folder changes at the next start";
}

TEST_F(ResetDataLocationTest, GivingUpOnUnwritableFoldersChangesNothing) {
  test::TRecordingHost host;
  host.QueueFolder(Unwritable());
  host.QueueFolder(std::nullopt);
  EXPECT_FALSE(TStartup(host, clock_).ResetDataLocation());
  EXPECT_EQ(host.Messages.count(NotWritable(Unwritable())), 1);
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_EQ(Stored(Prog()), Path("data1"));
}

TEST_F(ResetDataLocationTest, CancelKeepsTheCurrentDataFolder) {
  test::TRecordingHost host;
  host.QueueFolder(std::nullopt);
  EXPECT_FALSE(TStartup(host, clock_).ResetDataLocation());
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_EQ(Stored(Prog()), Path("data1"));
  EXPECT_EQ(host.FolderPrompts.size(), 1);
}

TEST_F(ResetDataLocationTest, AFolderInUseByAnotherInstanceIsRefused) {
  TDataFolderLock other;
  ASSERT_TRUE(other.Acquire(Path("data2")));
  test::TRecordingHost host;
  host.QueueFolder(Path("data2"));
  EXPECT_FALSE(TStartup(host, clock_).ResetDataLocation());
  EXPECT_EQ(host.Messages.last(), "The data folder " + Path("data2") + " is in use by another running instance of Tyrne.");
  EXPECT_EQ(DataFolder, Path("data1"));
  EXPECT_EQ(ProgramDataFolderLock().Folder(), Path("data1"));
}

// The current data folder chosen again under another path (a link to it) is ours, not another instance's.
TEST_F(ResetDataLocationTest, TheCurrentFolderThroughALinkIsTakenAgain) {
  ASSERT_TRUE(QFile::link(Path("data1"), Path("link1")));
  test::TRecordingHost host;
  host.QueueFolder(Path("link1"));
  ASSERT_TRUE(TStartup(host, clock_).ResetDataLocation());
  EXPECT_EQ(host.Messages.size(), 1) << host.Messages.join('\n').toStdString();
  EXPECT_EQ(DataFolder, Path("link1"));
  EXPECT_EQ(Stored(Prog()), Path("link1"));
  EXPECT_EQ(ProgramDataFolderLock().Folder(), Path("link1"));
  TDataFolderLock other;
  bool inUse = false;
  EXPECT_FALSE(other.Acquire(Path("data1"), &inUse)) << "still held";
  EXPECT_TRUE(inUse);
}

TEST_F(ResetDataLocationTest, UnstorableChoiceStillLeavesAUsableDataFolder) {
  test::TRecordingHost host;
  host.QueueFolder(Path("data2"));
  SetSettingsFilePath(temp_.file("plainfile/Tyrne.ini"));
  ASSERT_TRUE(TStartup(host, clock_).ResetDataLocation());
  EXPECT_EQ(DataFolder, Path("data2")) << "never an empty data folder";
  EXPECT_EQ(host.Messages.value(1), "The data folder " + Path("data2") + " could not be stored in the settings file " +
                                        temp_.file("plainfile/Tyrne.ini") + "; the next start asks for it again.");
}

// A settings file on a disk that takes only part of its new form keeps the folder before: this run still
// goes on in the folder chosen, which holds the lock, and the user learns which folder the next start takes.
TEST_F(ResetDataLocationTest, AChoiceTheSettingsFileCannotTakeServesThisRunWithItsLock) {
  test::TRecordingHost host;
  host.QueueFolder(Path("data2"));
  bool reset = false;
  {
    test::TFileSizeLimit limit(rlim_t(temp_.read("config/Tyrne.ini").size()) / 2);
    ASSERT_TRUE(limit.Set());
    reset = TStartup(host, clock_).ResetDataLocation();
  }
  EXPECT_TRUE(reset);
  EXPECT_EQ(Stored(Prog()), Path("data1"));
  EXPECT_EQ(DataFolder, Path("data2"));
  EXPECT_EQ(ProgramDataFolderLock().Folder(), Path("data2")) << "the lock is on the folder in use";
  ExpectLayout(Path("data2"));
  EXPECT_EQ(host.Messages.value(1), "The data folder " + Path("data2") + " could not be stored in the settings file " +
                                        temp_.file("config/Tyrne.ini") + "; the next start uses " + Path("data1") +
                                        " again.");
}

}  // namespace
}  // namespace tyrne
