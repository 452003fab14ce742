// The default sets file on temporary files: set order, line marks, defaults of missing keys, numbers in
// either form, encodings, overwriting and appending, deleting, and the writes it refuses.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/DefaultSets.h"
#include "base/FormatSettings.h"
#include "core/startup/EmbeddedFiles.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

class DefaultSetsTest : public ::testing::Test {
 protected:
  QString File() const { return temp_.file("DefaultSets.ini"); }
  void Write(const QByteArray& bytes) const { temp_.write("DefaultSets.ini", bytes); }
  QByteArray Bytes() const { return temp_.read("DefaultSets.ini"); }
  static TDefaultSet Set(const QString& name) {
    TDefaultSet set;
    set.Name = name;
    set.Info = "line 1\r\nline 2\r\nline 3";
    set.CorrectForGeometry = true;
    set.SampleArea = 0.785;
    set.SampleThickness = 0.12;
    set.SampleDensity = 0.9;
    set.SwitchingBefore = "ARESET 1\r\nMC 1,1,1";
    set.SwitchingAfter = "ARESET 1\r\n";
    return set;
  }
  test::TempFolder temp_;
};

TEST_F(DefaultSetsTest, NamesInFileOrderAndAMissingFileHasNone) {
  Write("[A]\r\nInfo=a\r\n[B]\r\n[C]\r\nDirectory=\r\n");
  EXPECT_EQ(ReadDefaultSetNames(File()), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(ReadDefaultSetNames(temp_.file("none.ini")).isEmpty());
  EXPECT_THROW(ReadDefaultSetNames(temp_.path()), EFileError);  // a folder cannot be read
}

TEST_F(DefaultSetsTest, LineMarksBecomeLineBreaksAndBack) {
  EXPECT_EQ(EncodeSetLines("a\r\nb\nc\rd"), QString::fromUtf8("a§b§c§d"));
  EXPECT_EQ(DecodeSetLines(QString::fromUtf8("a§§b§")), "a\r\n\r\nb\r\n");
  WriteDefaultSet(File(), Set("Three"));
  EXPECT_TRUE(Bytes().contains("Info=line 1\xA7line 2\xA7line 3\r\n")) << Bytes().toStdString();
  EXPECT_EQ(ReadDefaultSet(File(), "Three").Info, "line 1\r\nline 2\r\nline 3");
}

TEST_F(DefaultSetsTest, MissingKeysGiveTheDefaultsOrTheCallersValues) {
  Write("[Lean]\r\nSample Area=2\r\nfree text without a key\r\n");
  const TDefaultSet shown = ReadDefaultSet(File(), "Lean");
  EXPECT_EQ(shown.Name, "Lean");
  EXPECT_EQ(shown.SampleArea, 2);
  EXPECT_EQ(shown.SampleThickness, 1);
  EXPECT_EQ(shown.SampleDensity, 1);
  EXPECT_FALSE(shown.CorrectForGeometry);
  EXPECT_TRUE(shown.Info.isEmpty());
  EXPECT_TRUE(shown.SwitchingBefore.isEmpty());

  const TDefaultSet node = Set("node");  // a node keeps its own value of a missing key
  const TDefaultSet applied = ReadDefaultSet(File(), "Lean", node);
  EXPECT_EQ(applied.SampleArea, 2);
  EXPECT_EQ(applied.SampleDensity, node.SampleDensity);
  EXPECT_EQ(applied.SwitchingBefore, node.SwitchingBefore);
  EXPECT_EQ(applied.SwitchingAfter, node.SwitchingAfter);

  // ... exactly: not through the file's line marks, which would turn its line feeds into CR LF and a
  // "§" of its own into a line break.
  TDefaultSet own = node;
  own.Info = QString::fromUtf8("keep\nme");
  own.SwitchingBefore = QString::fromUtf8("X 1\nY \u00a7 2");
  own.SwitchingAfter = QString::fromUtf8("Z\r3");
  const TDefaultSet kept = ReadDefaultSet(File(), "Lean", own);
  EXPECT_EQ(kept.Info, own.Info);
  EXPECT_EQ(kept.SwitchingBefore, own.SwitchingBefore);
  EXPECT_EQ(kept.SwitchingAfter, own.SwitchingAfter);
}

// A file written under a comma locale reads the same under a point locale and the other way round;
// writes always use ".".
TEST_F(DefaultSetsTest, NumbersAreWrittenWithAPointAndReadInEitherForm) {
  Write("[Comma]\r\nSample Area=0,785\r\nSample Thickness=1.5\r\nSample Density=x\r\n");
  for (const QChar separator : {QChar('.'), QChar(',')}) {
    const TScopedFormatSettings locale(separator);
    const TDefaultSet set = ReadDefaultSet(File(), "Comma");
    EXPECT_DOUBLE_EQ(set.SampleArea, 0.785);
    EXPECT_DOUBLE_EQ(set.SampleThickness, 1.5);
    EXPECT_EQ(set.SampleDensity, 1);  // no number: the default
  }
  const TScopedFormatSettings comma(QChar(','));
  WriteDefaultSet(File(), Set("Comma"));
  EXPECT_TRUE(Bytes().contains("Sample Area=0.785\r\nSample Thickness=0.12\r\nSample Density=0.9\r\n"))
      << Bytes().toStdString();
}

// A text that is no finite number (hand-written, or too large for a double) is a failed read: the set shows
// the default and a node keeps its own value, so no NaN or infinity reaches a sample correction.
TEST_F(DefaultSetsTest, NumbersThatAreNotFiniteGiveTheDefaultOrTheCallersValue) {
  TDefaultSet node;
  node.SampleArea = 0.785;
  for (const char* text : {"NAN", "nan", "INF", "+INF", "-INF", "1e999", "-1E400", "2 cm", ""}) {
    Write(QByteArray("[S]\r\nSample Area=") + text + "\r\nSample Thickness=0.5\r\n");
    EXPECT_EQ(ReadDefaultSet(File(), "S").SampleArea, 1) << text;
    EXPECT_EQ(ReadDefaultSet(File(), "S", node).SampleArea, 0.785) << text;
    EXPECT_EQ(ReadDefaultSet(File(), "S").SampleThickness, 0.5) << text;
  }
}

TEST_F(DefaultSetsTest, EncodingsOfTheFile) {
  Write("[S]\r\nInfo=a\xA7" "b\r\n");  // Windows-1252
  EXPECT_EQ(ReadDefaultSet(File(), "S").Info, "a\r\nb");
  Write("\xEF\xBB\xBF[S]\r\nInfo=a\xC2\xA7" "b \xCE\xA9\r\n");  // UTF-8 with a byte-order mark
  EXPECT_EQ(ReadDefaultSet(File(), "S").Info, QString::fromUtf8("a\r\nb Ω"));

  Write("[S]\r\nInfo=s\r\n");
  TDefaultSet set = Set("Plain");
  set.Info = QString::fromUtf8("R = 5 \u00b0C");  // in Windows-1252
  WriteDefaultSet(File(), set);
  EXPECT_FALSE(Bytes().startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(Bytes().contains("5 \xB0" "C"));
  set.Info = QString::fromUtf8("R \u2264 5 \u03a9");  // not in Windows-1252
  WriteDefaultSet(File(), set);
  EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(ReadDefaultSet(File(), "Plain").Info, set.Info);
  EXPECT_EQ(ReadDefaultSet(File(), "S").Info, "s");  // the other set kept
}

TEST_F(DefaultSetsTest, AnExistingNameIsOverwrittenInPlaceANewOneAppended) {
  Write("[A]\r\nInfo=old\r\nSample Area=3\r\n\r\n[B]\r\nInfo=b\r\n\r\n");
  TDefaultSet a = Set(" a ");  // trimmed, letter case ignored
  a.SampleArea = 7;
  EXPECT_EQ(WriteDefaultSet(File(), a), "a");
  EXPECT_EQ(ReadDefaultSetNames(File()), (QStringList{"A", "B"}));
  EXPECT_EQ(ReadDefaultSet(File(), "A").SampleArea, 7);
  EXPECT_EQ(ReadDefaultSet(File(), "A").Info, a.Info);
  EXPECT_EQ(ReadDefaultSet(File(), "B").Info, "b");
  WriteDefaultSet(File(), Set("New set"));
  EXPECT_EQ(ReadDefaultSetNames(File()), (QStringList{"A", "B", "New set"}));
  const QByteArray bytes = Bytes();
  const QByteArray tail = bytes.mid(bytes.indexOf("[New set]"));
  EXPECT_EQ(tail.toStdString(),
            "[New set]\r\nDirectory=\r\nInfo=line 1\xA7line 2\xA7line 3\r\nCorrect for Geometry=1\r\n"
            "Sample Area=0.785\r\nSample Thickness=0.12\r\nSample Density=0.9\r\n"
            "Switching Before=ARESET 1\xA7MC 1,1,1\r\nSwitching After=ARESET 1\xA7\r\n\r\n");
}

// Writing one set of the template changes only that set's lines.
TEST_F(DefaultSetsTest, WritingOneSetIntoTheTemplateKeepsEveryOtherLine) {
  QByteArray original;
  ASSERT_TRUE(EmbeddedResource(DefaultSetsResourceName(), original));
  Write(original);
  TDefaultSet set = ReadDefaultSet(File(), "EST - Multimeter 1 - Voltage");
  set.SampleArea = 2.5;
  WriteDefaultSet(File(), set);
  QList<QByteArray> before = original.split('\n'), after = Bytes().split('\n');
  for (QList<QByteArray>* lines : {&before, &after}) {
    lines->removeAll(QByteArray("\r"));
    lines->removeAll(QByteArray());
  }
  ASSERT_EQ(after.size(), before.size());
  QList<int> changed;
  for (int i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed << i;
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(after[changed[0]], "Sample Area=2.5\r");
  EXPECT_EQ(before[changed[0] - 4], "[EST - Multimeter 1 - Voltage]\r");
}

TEST_F(DefaultSetsTest, DeleteErasesOneSectionAndIgnoresAMissingName) {
  Write("[A]\r\nInfo=a\r\n\r\n[B]\r\nInfo=b\r\n\r\n[C]\r\nInfo=c\r\n\r\n");
  DeleteDefaultSet(File(), "b ");
  EXPECT_EQ(ReadDefaultSetNames(File()), (QStringList{"A", "C"}));
  const QByteArray kept = Bytes();
  DeleteDefaultSet(File(), "Nothing");
  EXPECT_EQ(Bytes(), kept);
}

struct TRefusal {
  const char* what;
  TDefaultSet set;
};

// Every refusal names its reason and leaves the file's bytes as they were.
TEST_F(DefaultSetsTest, RefusedWritesLeaveTheFile) {
  Write("[A]\r\nInfo=a\r\n");
  const QString mark = QString::fromUtf8("§");
  auto with = [](auto change) {
    TDefaultSet set = Set("Fine");
    change(set);
    return set;
  };
  const TRefusal refusals[] = {
      {"empty", with([](TDefaultSet& s) { s.Name = "   "; })},
      {"opening bracket", with([](TDefaultSet& s) { s.Name = "a[b"; })},
      {"closing bracket", with([](TDefaultSet& s) { s.Name = "ab]"; })},
      {"line break", with([](TDefaultSet& s) { s.Name = "a\nb"; })},
      {"tab", with([](TDefaultSet& s) { s.Name = "a\tb"; })},
      {"control character", with([](TDefaultSet& s) { s.Name = QString("a") + QChar(1) + "b"; })},
      {"control character at the end", with([](TDefaultSet& s) { s.Name = QString("ab") + QChar(0x1F); })},
      {"delete", with([](TDefaultSet& s) { s.Name = QString("a") + QChar(0x7F); })},
      {"C1 control", with([](TDefaultSet& s) { s.Name = QString("a") + QChar(0x85) + "b"; })},
      {"mark in the details", with([&](TDefaultSet& s) { s.Info = "x" + mark; })},
      {"mark before", with([&](TDefaultSet& s) { s.SwitchingBefore = mark; })},
      {"mark after", with([&](TDefaultSet& s) { s.SwitchingAfter = "MC 1" + mark + "2"; })},
  };
  for (const TRefusal& r : refusals) {
    EXPECT_THROW(WriteDefaultSet(File(), r.set), EDefaultSetError) << r.what;
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nInfo=a\r\n")) << r.what;
  }
  try {
    WriteDefaultSet(File(), with([&](TDefaultSet& s) { s.SwitchingBefore = mark; }));
  } catch (const EDefaultSetError& e) {
    EXPECT_NE(QString::fromStdString(e.what()).indexOf("Switching commands before measurement"), -1) << e.what();
  }
}

TEST_F(DefaultSetsTest, AReadOnlyOrUnwritableFileIsNotChanged) {
  Write("[A]\r\nInfo=a\r\n");
  QFile::setPermissions(File(), QFile::ReadOwner | QFile::ReadGroup);
  for (int round = 0; round < 2; ++round) {
    try {
      if (round == 0)
        WriteDefaultSet(File(), Set("B"));
      else
        DeleteDefaultSet(File(), "A");
      ADD_FAILURE() << "no refusal in round " << round;
    } catch (const EDefaultSetError& e) {
      const QString text = QString::fromStdString(e.what());
      EXPECT_TRUE(text.contains(File()) && text.contains("read-only")) << e.what();
    }
  }
  QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nInfo=a\r\n"));

  // A folder that is gone: the save fails naming the file.
  const QString lost = temp_.file("gone/DefaultSets.ini");
  try {
    WriteDefaultSet(lost, Set("B"));
    ADD_FAILURE() << "no failure";
  } catch (const EDefaultSetError& e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).contains(lost)) << e.what();
  }
  EXPECT_FALSE(QFile::exists(lost));
  // A file that cannot be read is not replaced by one with only the new set.
  EXPECT_THROW(WriteDefaultSet(temp_.path(), Set("B")), EDefaultSetError);
}

}  // namespace
}  // namespace tyrne
