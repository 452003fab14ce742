// The settings store that stands in for the registry: values by name, kept apart losslessly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/settings/SettingsStore.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Exercises the string store through its read, write and exists functions, against a real ini file
// in a temporary folder. The file path is shared by the whole process, so SetUp points it at a
// file that does not exist yet and TearDown takes it back before the next test. Most checks write
// a value and read it back by name; others look at the raw bytes or list the folder to see what a
// write left there. Failures are provoked with paths where no folder can be made and with a limit
// on file size.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSettingsFilePath(SettingsFile()); }
  void TearDown() override { SetSettingsFilePath(QString()); }
  QString SettingsFile() const { return temp_.file("config/HalvikAS/Tyrne.ini"); }

  test::TempFolder temp_;
};

TEST_F(SettingsStoreTest, MissingFileOrValueReadsEmpty) {
  // Qt compares a null and an empty QString as equal, so this accepts either one.
  EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), QString());
  EXPECT_FALSE(RegistryStringExists("Tyrne2At/opt/tyrne/"));
  EXPECT_FALSE(QFile::exists(SettingsFile())) << "reading must not create the file";

  // Now the file exists but lacks the value, which must read the same as having no file.
  ASSERT_TRUE(WriteRegistryString("Other", "x"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), QString());
  EXPECT_FALSE(RegistryStringExists("Tyrne2At/opt/tyrne/"));
}

TEST_F(SettingsStoreTest, WriteCreatesFolderAndReadsBack) {
  ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", "/home/lab/TyrneData"));
  EXPECT_TRUE(QFile::exists(SettingsFile()));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), "/home/lab/TyrneData");
  EXPECT_TRUE(RegistryStringExists("Tyrne2At/opt/tyrne/"));

  ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", "/srv/other"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), "/srv/other") << "a second write replaces the value";
}

TEST_F(SettingsStoreTest, EmptyValueDoesNotCountAsExisting) {
  ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", ""));
  // The write succeeds, yet a caller cannot tell a stored empty text from a missing value.
  EXPECT_FALSE(RegistryStringExists("Tyrne2At/opt/tyrne/"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), QString());
}

// Value names that a plain settings key would split, merge or mangle; each must keep its own value.
TEST_F(SettingsStoreTest, ValueNamesAreKeptApartLosslessly) {
  // The names differ by a trailing or doubled slash, the slash direction, letter case or
  // characters with a meaning in ini files. "Tyrne2At" is also the leading part of other names, so
  // it has to work as a value and as a prefix.
  const QStringList names = {
      "Tyrne2At/opt/a/",       "Tyrne2At/opt/a",         "Tyrne2At/opt/a/b/",    "Tyrne2At/opt//a/",
      "Tyrne2At\\opt\\a\\",     "Tyrne2At/OPT/a/",        "Tyrne2At/my lab/",     "Tyrne2At/a=b;c#d/",
      "Tyrne2At/[x]/%41/",     QString::fromUtf8("Tyrne2At/Måling/Ω/"), "Tyrne2At",          "tyrne2at",
  };
  // Everything is written before anything is read, so two names sharing one entry show up as a
  // wrong number: if case were ignored, "Tyrne2At" (index 10) would read "value 11".
  for (int i = 0; i < names.size(); ++i) ASSERT_TRUE(WriteRegistryString(names[i], "value " + QString::number(i)));
  for (int i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReadRegistryString(names[i]), "value " + QString::number(i)) << names[i].toStdString();
}

TEST_F(SettingsStoreTest, DataTextsRoundTrip) {
  // Texts that QSettings gives a meaning of its own in ini files: commas make lists, a leading @
  // marks encoded types, and quotes, outer spaces and line breaks need escaping.
  const QStringList values = {
      "/home/lab/Tyrne Data",  "C:\\Data\\Tyrne",        "a, b, c",              "\"quoted\"",
      "  padded  ",            "@Variant(\\0\\0)",       "@@at",                 "100%;#=[]",
      QString::fromUtf8("/data/Måling/€"), "line1\nline2",
  };
  for (const QString& value : values) {
    ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", value));
    EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), value) << value.toStdString();
  }
}

TEST_F(SettingsStoreTest, KeysAreSeparate) {
  ASSERT_TRUE(WriteRegistryString("Software\\HalvikAS\\Other\\", "Tyrne2At/x/", "other"));
  ASSERT_TRUE(WriteRegistryString("Tyrne2At/x/", "own"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/x/"), "own");
  // The short form without a key must reach the same entry as TyrneRegistryKey() given explicitly.
  EXPECT_EQ(ReadRegistryString(TyrneRegistryKey(), "Tyrne2At/x/"), "own");
  EXPECT_EQ(ReadRegistryString("Software\\HalvikAS\\Other\\", "Tyrne2At/x/"), "other");
  EXPECT_FALSE(RegistryStringExists("Software\\HalvikAS\\Missing\\", "Tyrne2At/x/"));
}

TEST_F(SettingsStoreTest, WritesKeepOtherValuesAndLeaveNoTemporaryFiles) {
  ASSERT_TRUE(WriteRegistryString("Tyrne2At/a/", "1"));
  ASSERT_TRUE(WriteRegistryString("Tyrne2At/b/", "2"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/a/"), "1");
  // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
  const QStringList files = QDir(temp_.file("config/HalvikAS")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files, QStringList{"Tyrne.ini"});
}

TEST_F(SettingsStoreTest, UnwritableLocationFailsAndReadsEmpty) {
  // A regular file stands where a parent folder is needed, so creating the path fails even for
  // root, whom permissions would not stop.
  temp_.write("plainfile", "x");
  SetSettingsFilePath(temp_.file("plainfile/sub/Tyrne.ini"));
  EXPECT_FALSE(WriteRegistryString("Tyrne2At/a/", "1"));
  EXPECT_EQ(ReadRegistryString("Tyrne2At/a/"), QString());
  EXPECT_FALSE(RegistryStringExists("Tyrne2At/a/"));
}

// A disk that takes only the first bytes of the new file: the write fails, and what was stored before (or
// nothing) reads back as it was, in this process and in a later one.
TEST_F(SettingsStoreTest, AWriteTheDiskCannotHoldKeepsWhatWasStored) {
  const QString dataFolder = "/srv/lab/" + QString(600, 'd');
  const QString other = "/home/lab/" + QString(600, 'o');
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "over a file" : "a first file");
    // Clears what the round before stored; the second round needs to start with no file.
    QFile::remove(SettingsFile());
    if (before) ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", dataFolder));
    const QByteArray old = temp_.read("config/HalvikAS/Tyrne.ini");
    bool written = true;
    {
      // Allows 400 bytes more than the old file, while the two new values alone need over 2600, so
      // the write cannot complete in either round. The limit is confined to this block because the
      // write at the end of the round has to succeed.
      test::TFileSizeLimit limit(rlim_t(old.size()) + 400);
      ASSERT_TRUE(limit.Set());
      written = WriteRegistryStrings(TyrneRegistryKey(), {{"Tyrne2At/opt/other/", other}, {"Colours", QString(2000, 'c')}});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(temp_.read("config/HalvikAS/Tyrne.ini"), old);
    // Checked apart from the content, since an empty file left by a failed first write would be
    // wrong too.
    EXPECT_EQ(QFileInfo::exists(SettingsFile()), before);
    EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), before ? dataFolder : QString());
    EXPECT_FALSE(RegistryStringExists("Tyrne2At/opt/other/"));
    const QStringList files = QDir(temp_.file("config/HalvikAS")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, before ? QStringList{"Tyrne.ini"} : QStringList{});

    // Shows that the failed attempt does not block later writes, and that the older value survives
    // this one as well.
    ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/other/", other)) << "once there is room again";
    EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/other/"), other);
    EXPECT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), before ? dataFolder : QString());
  }
}

// Writes in quick succession whose files have the same size (a folder path changed by one character):
// each one is read back from disk as written, never from what an earlier read-back kept, and each counts.
TEST_F(SettingsStoreTest, QuickWritesOfTheSameSizeEachCount) {
  // A memory file system makes the writes quick enough that several fall within one millisecond.
  QTemporaryDir quick(QDir("/dev/shm").exists() ? "/dev/shm/tyrne-settings-XXXXXX" : temp_.file("quick-XXXXXX"));
  ASSERT_TRUE(quick.isValid());
  SetSettingsFilePath(quick.filePath("Tyrne.ini"));
  for (int i = 0; i < 400; ++i) {
    // Both paths are 10 characters long, so from the second write on neither the file size nor a
    // coarse time stamp need reveal the change. Odd rounds store data1 and even ones data2, which
    // makes a stale read differ from the value expected.
    const QString value = i % 2 ? "/srv/data1" : "/srv/data2";
    ASSERT_TRUE(WriteRegistryString("Tyrne2At/opt/tyrne/", value)) << i;
    ASSERT_EQ(ReadRegistryString("Tyrne2At/opt/tyrne/"), value) << i;
  }
}

TEST_F(SettingsStoreTest, GarbageFileReadsEmpty) {
  QDir().mkpath(temp_.file("config/HalvikAS"));
  temp_.write("config/HalvikAS/Tyrne.ini", QByteArray("\x00\xff[[[=\n\\\\\\=@Variant(\x01", 24));
  EXPECT_FALSE(RegistryStringExists("Tyrne2At/a/"));
}

TEST_F(SettingsStoreTest, DefaultFileLiesInTheUserConfigFolder) {
  // Drops the path from SetUp so that the default one is used.
  SetSettingsFilePath(QString());
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_EQ(SettingsFilePath(), config + "/tyrne/Tyrne.ini");
  EXPECT_TRUE(SettingsFilePath().startsWith(QString::fromLocal8Bit(qgetenv("HOME"))))
      << "the test main keeps the default inside a temporary home";
}

TEST_F(SettingsStoreTest, SeveralValuesGoInOneReplaceOfTheFile) {
  ASSERT_TRUE(WriteRegistryString("Kept", "old"));
  const QString key = "Maker.Lib\\Section\\";
  // "1" is the beginning of "11", so the three reads below also show that names are matched whole.
  ASSERT_TRUE(WriteRegistryStrings(key, {{"0", "-1"}, {"1", "2"}, {"11", "$FF"}}));
  EXPECT_EQ(ReadRegistryString(key, "0"), "-1");
  EXPECT_EQ(ReadRegistryString(key, "1"), "2");
  EXPECT_EQ(ReadRegistryString(key, "11"), "$FF");
  EXPECT_EQ(ReadRegistryString("Kept"), "old") << "other values stay";

  // Folders cannot be created under /proc, even by root, so the write has to report failure.
  SetSettingsFilePath("/proc/tyrne-none/settings.ini");
  EXPECT_FALSE(WriteRegistryStrings(key, {{"0", "5"}}));
}

}  // namespace
}  // namespace tyrne
