// The embedded default sets template and writing embedded files into the data folder.
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/IniDocument.h"
#include "core/startup/EmbeddedFiles.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Checks the embedded default sets template as raw bytes, as parsed sections and as a file read
// back through TIniDocument, then the two functions that put files on disk. The small parser here
// shares no code with TIniDocument, so a mistake in that reader cannot hide a wrong template. Its
// sections keep file order, but the values map sorts by key, so key order is checked only in the
// read-back test. The write tests pass in a recording host and a clock, from which they read the
// reported messages and the time slept.
struct TSection {
  QString name;
  QMap<QString, QString> values;
  QStringList freeLines;  // lines without "="
};

// A deliberately small reader: CR LF lines, "[name]" headers, "key=value", Windows-1252 text.
QList<TSection> ParseIni(const QByteArray& bytes, bool& onlyCrLf) {
  // Equal counts mean that each LF has a CR before it; a CR without an LF goes unnoticed. Text
  // with no LF at all passes.
  onlyCrLf = !bytes.contains("\n") || bytes.count('\n') == bytes.count("\r\n");
  QList<TSection> sections;
  for (const QByteArray& raw : bytes.split('\n')) {
    QString line = QString::fromLatin1(raw);  // Latin-1 and Windows-1252 agree on 0xA7
    if (line.endsWith('\r')) line.chop(1);
    // The CR LF at the end of the text leaves an empty last piece, which must not count as a free
    // line.
    if (line.isEmpty()) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      sections.append({line.mid(1, line.size() - 2), {}, {}});
    } else if (!sections.isEmpty()) {
      // Only the first "=" splits, so a value may hold more of them. "Switching After=" gives an
      // empty value, while a line without "=" goes to freeLines. Lines before the first header are
      // dropped.
      const int eq = line.indexOf('=');
      if (eq < 0)
        sections.last().freeLines.append(line);
      else
        sections.last().values.insert(line.left(eq), line.mid(eq + 1));
    }
  }
  return sections;
}

// Empty parts are kept: a value that ends with the section sign gives a last "" entry, and an
// empty value gives one "" entry rather than an empty list.
QStringList Lines(const QString& value) { return value.split(QChar(0xA7)); }

TEST(DefaultSetsTemplate, EncodingAndLineEnds) {
  QByteArray bytes;
  ASSERT_TRUE(EmbeddedResource(DefaultSetsResourceName(), bytes));
  EXPECT_TRUE(bytes.contains('\xA7')) << "the section sign is one Windows-1252 byte";
  EXPECT_FALSE(bytes.contains("\xC2\xA7")) << "not UTF-8";
  EXPECT_FALSE(bytes.contains('\0'));
  bool onlyCrLf = false;
  ParseIni(bytes, onlyCrLf);
  EXPECT_TRUE(onlyCrLf);
  EXPECT_TRUE(bytes.endsWith("Switching After=\r\n"));
}

TEST(DefaultSetsTemplate, FiveSetsWithTheirLines) {
  QByteArray bytes;
  ASSERT_TRUE(EmbeddedResource(DefaultSetsResourceName(), bytes));
  bool onlyCrLf = false;
  const QList<TSection> sections = ParseIni(bytes, onlyCrLf);

  const QString head = "EST External Switching Template";
  const QString spectrometer = "With setup and instrument described in the manual, this will connect impedance "
                               "spectrometer to channel X";
  const QString multimeter = "With setup and instrument described in the manual, this will connect multimeter to "
                             "channel X for ";
  // The "// Replace X" note is part of the stored text. The closing "" stands for a section sign
  // at the end of the value; voltageTail has none, so the first multimeter set adds it and the
  // second does not.
  const QStringList tail = {"ARESET 2", "Chan 2,1,X  // Replace X with the channel", "Chan 2,2,X", "ARESET 3",
                            "Chan 3,1,X", "Chan 3,2,X", ""};
  const QStringList voltageTail = {"ARESET 2", "ARESET 3", "Chan 3,1,X  // Replace X with the channel",
                                   "Chan 3,2,X"};
  struct TExpected {
    QString name;
    QStringList info;
    QStringList before;
  };
  // A semicolon does not split a line here: "MC 1,1,1;MC 1,2,2" is one entry, since Lines cuts at
  // section signs only.
  const QList<TExpected> expected = {
      {"EST - Spectrometer 1", {head, spectrometer},
       QStringList{"ARESET 1", "MC 1,1,1;MC 1,2,2", "MC 1,3,3;MC 1,4,4"} + tail},
      {"EST - Spectrometer 2 - VdP", {head, spectrometer + ", with rotated electrodes.", ""},
       QStringList{"ARESET 1", "MC 1,1,2;MC 1,2,3", "MC 1,3,4;MC 1,4,1"} + tail},
      {"EST - Multimeter 1 - Voltage", {head, multimeter + "voltage.", ""},
       QStringList{"ARESET 1", "MC 1,6,2;MC 1,8,4"} + voltageTail + QStringList{""}},
      {"EST - Multimeter 2 - Reversed Voltage", {head, multimeter + "reversed voltage.", ""},
       QStringList{"ARESET 1", "MC 1,6,4;MC 1,8,2"} + voltageTail},
      {"EST - Multimeter 3 - Four wire Resistance", {head, multimeter + "4-wire resistance.", ""},
       QStringList{"ARESET 1", "MC 1,5,1;MC 1,7,3", "MC 1,6,2;MC 1,8,4"} + tail},
  };
  // Must stop the test on a mismatch, because the loop indexes sections by the positions of
  // expected.
  ASSERT_EQ(sections.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    const TSection& s = sections[i];
    SCOPED_TRACE(s.name.toStdString());
    EXPECT_EQ(s.name, expected[i].name);
    EXPECT_EQ(Lines(s.values.value("Info")), expected[i].info);
    EXPECT_EQ(Lines(s.values.value("Switching Before")), expected[i].before);
    const QMap<QString, QString> fixed = {{"Directory", ""},      {"Correct for Geometry", "0"},
                                          {"Sample Area", "1"},   {"Sample Thickness", "1"},
                                          {"Sample Density", "1"}, {"Switching After", ""}};
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
      // A missing key would also read as an empty string and so match "Directory" or "Switching
      // After"; its presence has to be checked first.
      ASSERT_TRUE(s.values.contains(it.key())) << it.key().toStdString();
      EXPECT_EQ(s.values.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The six fixed keys plus "Info" and "Switching Before" make eight, so an extra key in the
    // template fails here.
    EXPECT_EQ(s.values.size(), 8);
    EXPECT_EQ(s.freeLines.size(), i == 0 ? 1 : 0) << "only the first set carries a free line";
  }
  EXPECT_TRUE(sections[0].freeLines.value(0).startsWith("With a device and setup described in the manual"));
}

// What the Defaults tab will see: the written file read by the program's own INI reader.
TEST(DefaultSetsTemplate, ReadBackByTheIniReader) {
  test::TempFolder temp;
  test::TRecordingHost host;
  TVirtualClock clock;
  ASSERT_TRUE(WriteResourceToFile(temp.path(), "DefaultSets.ini", DefaultSetsResourceName(), host, clock));
  TIniDocument ini;
  ini.LoadFromFile(temp.file("DefaultSets.ini"));
  ASSERT_EQ(ini.ReadSections().size(), 5);
  // List comparison depends on order, so this pins the order of the keys in the file. The first
  // set must match too, which means its free line may not show up as a key.
  const QStringList keyOrder = {"Directory",        "Info",           "Correct for Geometry",
                                "Sample Area",      "Sample Thickness", "Sample Density",
                                "Switching Before", "Switching After"};
  for (const QString& section : ini.ReadSections()) EXPECT_EQ(ini.ReadSection(section), keyOrder) << section.toStdString();
  const QString info = ini.ReadString("EST - Spectrometer 2 - VdP", "Info");
  // Two signs separate the heading, the description and an empty third line, which is why the text
  // also ends with the sign.
  EXPECT_EQ(info.count(QChar(0xA7)), 2) << "three lines, joined by the section sign";
  EXPECT_TRUE(info.endsWith(QString("with rotated electrodes.") + QChar(0xA7)));
  // The defaults passed here, true and below 0, are the opposite of what is expected, so a key
  // that was not found cannot pass as a value read from the file.
  EXPECT_FALSE(ini.ReadBool("EST - Multimeter 1 - Voltage", "Correct for Geometry", true));
  EXPECT_EQ(ini.ReadFloat("EST - Multimeter 1 - Voltage", "Sample Density", 0), 1.0);
}

// GoogleTest builds a new fixture object for each test, so messages and slept time start afresh
// and no test sees another's files.
class WriteResourceToFileTest : public ::testing::Test {
 protected:
  test::TempFolder temp_;
  test::TRecordingHost host_;
  TVirtualClock clock_;
};

TEST_F(WriteResourceToFileTest, CreatesTheMissingFolderAndWritesTheFile) {
  const QString folder = temp_.file("Defaults");
  ASSERT_TRUE(WriteResourceToFile(folder, "DefaultSets.ini", DefaultSetsResourceName(), host_, clock_));
  QByteArray expected;
  EmbeddedResource(DefaultSetsResourceName(), expected);
  // Compares whole contents, so a translation of line ends or a change of encoding while writing
  // would fail.
  EXPECT_EQ(temp_.read("Defaults/DefaultSets.ini"), expected);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

TEST_F(WriteResourceToFileTest, ExistingFileIsNeverOverwritten) {
  temp_.write("kept.ini", "mine");
  // True means that the file is there, not that it was written; the text "mine" shows that the
  // resource was not copied over it.
  EXPECT_TRUE(WriteResourceToFile(temp_.path(), "kept.ini", DefaultSetsResourceName(), host_, clock_));
  EXPECT_EQ(temp_.read("kept.ini"), QByteArray("mine"));
}

TEST_F(WriteResourceToFileTest, FolderThatCannotBeMadeGivesUpAfterABoundedWait) {
  // A regular file stands where the parent folder would have to be, so creating
  // "plainfile/Utility" fails on each attempt.
  temp_.write("plainfile", "x");
  EXPECT_FALSE(WriteResourceToFile(temp_.file("plainfile/Utility"), "FTDI.exe", DefaultSetsResourceName(), host_,
                                   clock_));
  // The lower bound proves that the full wait is used before giving up, the upper one that it
  // overshoots by at most 100 ms.
  EXPECT_GE(clock_.TotalSleptMs(), 5000);
  EXPECT_LE(clock_.TotalSleptMs(), 5100);
}

TEST_F(WriteResourceToFileTest, UnknownResourceIsReportedAndNothingWritten) {
  // The folder exists, so only the resource name can make this fail. The list comparison demands
  // exactly one message, and the last check rules out an empty file left behind.
  EXPECT_FALSE(WriteResourceToFile(temp_.path(), "FTDI.exe", "FTDIr", host_, clock_));
  EXPECT_EQ(host_.Messages, QStringList{"Required resource file could not be found. Source corrupted?"});
  EXPECT_FALSE(QFileInfo::exists(temp_.file("FTDI.exe")));
}

TEST(SaveFileAtomically, FailureKeepsTheOldFileAndSaysWhy) {
  test::TempFolder temp;
  temp.write("a.txt", "old");
  QString error;
  EXPECT_TRUE(SaveFileAtomically(temp.file("a.txt"), "new", &error));
  EXPECT_EQ(temp.read("a.txt"), QByteArray("new"));
  // a.txt is a file, so nothing can be created below it. The failed save must give a reason in
  // error and leave a.txt with the "new" text from the save before.
  EXPECT_FALSE(SaveFileAtomically(temp.file("a.txt/b.txt"), "x", &error));
  EXPECT_TRUE(error.startsWith("Cannot create file")) << error.toStdString();
  EXPECT_EQ(temp.read("a.txt"), QByteArray("new"));
}

}  // namespace
}  // namespace tyrne
