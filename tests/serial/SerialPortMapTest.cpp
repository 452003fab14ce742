// The map from port names in files to device paths.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>

#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

using Entries = QList<TSerialPortMap::TEntry>;

TEST(SerialPortMap, ParseTakesNameEqualsAbsolutePathLines) {
  const QByteArray text =
      "# a comment\r\n"
      "COM3=/dev/ttyUSB0\r\n"
      "\n"
      "  com4 =  /dev/serial/by-id/usb-FTDI_X-if00-port0  \n"
      "; another comment\n"
      "COM5\n"                 // no "="
      "=/dev/ttyS1\n"          // no name
      "COM6=ttyS2\n"           // relative path
      "COM7=\n"                // no path
      "Com3=/dev/ttyACM0\n";   // the same name again: the later line wins
  // Names match without regard to case, so Com3 changes the COM3 entry: it keeps the place and
  // spelling of its first line and takes the path of the last. Line ends and the spaces around
  // name and path are dropped, and com4 stays in lower case as written.
  EXPECT_EQ(TSerialPortMap::Parse(text),
            Entries({{"COM3", "/dev/ttyACM0"}, {"com4", "/dev/serial/by-id/usb-FTDI_X-if00-port0"}}));
}

TEST(SerialPortMap, ParseBoundsTheNumberOfEntries) {
  QByteArray text;
  // Every name differs, so merging of repeated names cannot account for the count; ten lines go
  // past the limit.
  for (int i = 0; i < TSerialPortMap::kMaxEntries + 10; ++i) text += "COM" + QByteArray::number(i) + "=/dev/x\n";
  EXPECT_EQ(TSerialPortMap::Parse(text).size(), TSerialPortMap::kMaxEntries);
}

TEST(SerialPortMap, ResolveMapsNamesAndKeepsPaths) {
  TempFolder folder;
  folder.write("ports.map", "COM3=/dev/ttyUSB0\n");
  const TSerialPortMap map(folder.file("ports.map"));
  EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(map.Resolve(" com3 "), "/dev/ttyUSB0");
  // An absolute path needs no entry and comes back unchanged, while an unmapped name gives an
  // empty string.
  EXPECT_EQ(map.Resolve("/dev/pts/5"), "/dev/pts/5");
  EXPECT_EQ(map.Resolve("COM9"), "");
  EXPECT_EQ(map.Resolve(""), "");
  EXPECT_EQ(map.Resolve("ttyUSB0"), "");  // not a path and not mapped
}

TEST(SerialPortMap, ReadsTheFileAgainAfterAnEdit) {
  TempFolder folder;
  const QString file = folder.file("ports.map");
  // One object lives through the whole test, so each Resolve has to notice by itself that the file
  // has appeared, changed or gone.
  TSerialPortMap map(file);
  EXPECT_EQ(map.Resolve("COM3"), "");  // no file yet
  folder.write("ports.map", "COM3=/dev/ttyUSB0\n");
  EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB0");
  // The file grows from 18 to 36 bytes, so this edit shows in the size even if both writes get the
  // same time stamp.
  folder.write("ports.map", "COM3=/dev/ttyUSB1\nCOM4=/dev/ttyUSB2\n");
  EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB1");
  // Removing the file must empty the map; the entries read last may not live on.
  QFile::remove(file);
  EXPECT_EQ(map.Resolve("COM3"), "");
}

// A copy that keeps the file times (cp -p, rsync -t) put in place by a rename: same size and same time,
// yet another file.
TEST(SerialPortMap, SeesAFileReplacedWithTheSameSizeAndTime) {
  TempFolder folder;
  const QString file = folder.file("ports.map");
  folder.write("ports.map", "COM3=/dev/ttyUSB0\n");
  TSerialPortMap map(file);
  // This call makes the map read the old file; without it the last check would be a first reading
  // and prove nothing about noticing the change.
  EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB0");
  struct stat before {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(file).constData(), &before));
  folder.write("ports.new", "COM3=/dev/ttyUSB9\n");
  const QByteArray replacement = QFile::encodeName(folder.file("ports.new"));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // Both texts are 18 bytes long, so with the times copied neither size nor modification time
  // tells the files apart. The assertion matters: with differing times the test would pass without
  // reaching its case.
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, replacement.constData(), times, 0));
  // Both files exist until the rename, so they cannot share an inode number, and that still
  // differs afterwards.
  ASSERT_EQ(0, ::rename(replacement.constData(), QFile::encodeName(file).constData()));
  EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB9");
}

TEST(SerialPortMap, SetEntrySavesAndKeepsTheOtherLines) {
  TempFolder folder;
  const QString file = folder.file("sub/ports.map");
  TSerialPortMap map(file);
  ASSERT_TRUE(map.SetEntry("COM3", "/dev/ttyUSB0"));
  ASSERT_TRUE(map.SetEntry("COM4", "/dev/ttyUSB1"));
  ASSERT_TRUE(map.SetEntry("com3", "/dev/ttyACM0"));
  EXPECT_EQ(folder.read("sub/ports.map"), "COM3=/dev/ttyACM0\nCOM4=/dev/ttyUSB1\n");
  // A new object reads from disk, so equality shows that the saved file and the entries in memory
  // agree.
  EXPECT_EQ(TSerialPortMap(file).Entries(), map.Entries());
}

// The map is the user's file too: a change by the program keeps the user's comments, blank lines and
// lines it does not read where they stand, and changes only the lines of the ports it maps.
TEST(SerialPortMap, ChangesKeepTheUsersOwnLines) {
  TempFolder folder;
  folder.write("ports.map",
               "# furnace rack\r\n"
               "COM3=/dev/ttyUSB0\r\n"
               "\n"
               "; spare adapter, do not use\n"
               "COM9=ttyS2\n"
               "COM4=/dev/ttyUSB1\n"
               "com3=/dev/ttyUSB7\n");
  TSerialPortMap map(folder.file("ports.map"));
  ASSERT_EQ(map.Resolve("COM3"), "/dev/ttyUSB7");
  ASSERT_TRUE(map.SetEntry("COM4", "/dev/ttyACM0"));
  ASSERT_TRUE(map.SetEntry("COM5", "/dev/ttyS0"));
  // Changing COM4 also folds the two COM3 lines into one, at the place of the first but with the
  // path in force, ttyUSB7. That rewritten line ends in a bare line feed, while the untouched
  // comment keeps its carriage return. COM5 had no line and goes to the end.
  EXPECT_EQ(folder.read("ports.map"),
            "# furnace rack\r\n"
            "COM3=/dev/ttyUSB7\n"
            "\n"
            "; spare adapter, do not use\n"
            "COM9=ttyS2\n"
            "COM4=/dev/ttyACM0\n"
            "COM5=/dev/ttyS0\n");
  // The list is the whole new set, so COM3 loses its line. COM5 is given first, yet both ports
  // keep the places their lines already have.
  ASSERT_TRUE(map.SetEntries({{"COM5", "/dev/ttyS0"}, {"COM4", "/dev/ttyACM0"}}));
  EXPECT_EQ(folder.read("ports.map"),
            "# furnace rack\r\n"
            "\n"
            "; spare adapter, do not use\n"
            "COM9=ttyS2\n"
            "COM4=/dev/ttyACM0\n"
            "COM5=/dev/ttyS0\n");
  EXPECT_EQ(TSerialPortMap(folder.file("ports.map")).Entries(), map.Entries());
}

TEST(SerialPortMap, SetEntryRefusesWhatCouldNotBeReadBack) {
  TempFolder folder;
  folder.write("ports.map", "COM3=/dev/ttyUSB0\n");
  TSerialPortMap map(folder.file("ports.map"));
  // Some would read back as something else: the path with a line break would become two entries,
  // COM1 and COM2. Others break the rule for names, which refuses the numbers 0 and 255, a leading
  // zero and any prefix other than COM.
  const std::pair<const char*, const char*> bad[] = {
      {"", "/dev/ttyS0"},     {"A=B", "/dev/ttyS0"},   {"#COM", "/dev/ttyS0"},  {"COM1", "ttyS0"},
      {"COM1", "/dev/x\nCOM2=/y"}, {"COMX", "/dev/ttyS0"}, {"COM0", "/dev/ttyS0"},  {"COM255", "/dev/ttyS0"},
      {"COM01", "/dev/ttyS0"}, {"COM1000", "/dev/ttyS0"}, {"LPT1", "/dev/ttyS0"}, {"COM=1", "/dev/ttyS0"}};
  for (const auto& [name, path] : bad) {
    QString error;
    EXPECT_FALSE(map.SetEntry(name, path, &error)) << name << " " << path;
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(folder.read("ports.map"), "COM3=/dev/ttyUSB0\n");
}

TEST(SerialPortMap, SetEntriesReplacesAllOrNothing) {
  TempFolder folder;
  folder.write("ports.map", "COM3=/dev/ttyUSB0\n");
  TSerialPortMap map(folder.file("ports.map"));
  // In both lists the first entry is good, so saving entry by entry would already have written
  // COM1 before the second one failed.
  const QList<TSerialPortMap::TEntry> bad[] = {{{"COM1", "/dev/ttyS0"}, {"com1", "/dev/ttyS1"}},  // a name twice
                                               {{"COM1", "/dev/ttyS0"}, {"COM2", "ttyS1"}}};
  for (const auto& entries : bad) {
    QString error;
    EXPECT_FALSE(map.SetEntries(entries, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(folder.read("ports.map"), "COM3=/dev/ttyUSB0\n");
  ASSERT_TRUE(map.SetEntries({{" COM5 ", "/dev/ttyACM0 "}, {"COM1", "/dev/ttyS0"}}));
  // Neither port had a line before, so here the lines follow the order of the list.
  EXPECT_EQ(folder.read("ports.map"), "COM5=/dev/ttyACM0\nCOM1=/dev/ttyS0\n");
  EXPECT_EQ(map.Resolve("COM3"), "");
}

// A disk that takes only the first bytes of the new map: the old map stays, on disk and in use, and the
// change says why it failed.
TEST(SerialPortMap, AChangeTheDiskCannotHoldKeepsTheOldMap) {
  TempFolder folder;
  const QByteArray old = "# rack\nCOM3=/dev/ttyUSB0\n";
  folder.write("ports.map", old);
  TSerialPortMap map(folder.file("ports.map"));
  const std::function<bool(QString*)> changes[] = {
      [&](QString* error) { return map.SetEntry("COM4", "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3D4-if00-port0", error); },
      [&](QString* error) {
        return map.SetEntries({{"COM3", "/dev/ttyACM0"}, {"COM7", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0"}},
                              error);
      }};
  for (const auto& change : changes) {
    QString error;
    // Starts as true so that the false expected below can only come from the change itself.
    bool changed = true;
    {
      // The old map has 25 bytes, so the limit is 29: the old text would fit, but both new ones
      // are longer and fail partway. The inner block ends the limit's lifetime before the checks.
      TFileSizeLimit limit(qsizetype(old.size()) + 4);
      ASSERT_TRUE(limit.Set());
      changed = change(&error);
    }
    EXPECT_FALSE(changed);
    EXPECT_TRUE(error.contains(folder.file("ports.map"))) << error.toStdString();
    EXPECT_EQ(folder.read("ports.map"), old);
    // Hidden files are listed too, so a partly written temporary file left behind would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ports.map"});
    EXPECT_EQ(map.Resolve("COM3"), "/dev/ttyUSB0");
    EXPECT_EQ(TSerialPortMap(folder.file("ports.map")).Entries(), map.Entries());
  }
}

TEST(SerialPortMap, DefaultFileLiesInTheConfigFolder) {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_EQ(TSerialPortMap::DefaultFile(), config + "/tyrne/serial-ports.map");
  TSerialPortMap map;
  EXPECT_EQ(map.FileName(), TSerialPortMap::DefaultFile());
  map.SetFileName("/tmp/elsewhere.map");
  // An empty name brings back the default file instead of leaving the map without one.
  map.SetFileName(QString());
  EXPECT_EQ(map.FileName(), TSerialPortMap::DefaultFile());
}

}  // namespace
}  // namespace tyrne::test
