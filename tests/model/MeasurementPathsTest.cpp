// File names of the window's measurement commands, the list of open measurement files, and the
// fingerprint that tells a changed measurement from a saved one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>

#include "base/ComponentObjectList.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementFingerprint.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementPaths.h"
#include "platform/TextFile.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Trailing dots and spaces go first, which is why ".." ends up empty and becomes "Measurement"
// rather than "__". Leading dots then turn into "_", while inner ones stay: "../../etc/passwd"
// gives "___.._etc_passwd".
TEST(MeasurementPaths, SafeFileNameKeepsNamesInTheirFolder) {
  struct Case {
    QString caption, name;
  };
  const Case cases[] = {
      {"Oven 3 \u00B0C", "Oven 3 \u00B0C"},
      {"a/b", "a_b"},
      {"../../etc/passwd", "___.._etc_passwd"},
      {"..", "Measurement"},
      {".hidden", "_hidden"},
      {"", "Measurement"},
      {"   ", "Measurement"},
      {"C:\\x", "C__x"},
      {"<a>|\"b\"?*", "_a___b___"},
      {QString("tab\there\nnew") + QChar(0x7F), "tab_here_new_"},
      {"ends with dots. . ", "ends with dots"},
      {" leading stays", " leading stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.caption), c.name) << c.caption.toStdString();

  // Overlong names are cut on a character, never inside a surrogate pair, within the bytes a name may have.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // four UTF-8 bytes, two UTF-16 units
  // The limit is in UTF-8 bytes, not characters: 180 bytes hold 180 "x" but only 45 of the emoji.
  // The lower bound of 170 catches a cut that takes away too much.
  for (const QString& unit : {QString("x"), emoji, QString("\u00E9")}) {
    const QString name = SafeFileName(unit.repeated(400));
    EXPECT_LE(name.toUtf8().size(), 180);
    EXPECT_GE(name.toUtf8().size(), 170);
    // Half a surrogate pair cannot be written as UTF-8 and would come back as another character,
    // so an unchanged round trip proves the cut fell between characters.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no half of a pair left";
  }
}

// The caption is cleaned before it becomes part of the path, so "../x" cannot lead out of the
// autosave folder. A slash at the end of the data folder is not doubled.
TEST(MeasurementPaths, AutosaveAndTemplateNames) {
  EXPECT_EQ(AutosaveFileName("/d", "Oven", 7, false), "/d/Measurements/Autosave/Oven-save_7.mea");
  EXPECT_EQ(AutosaveFileName("/d/", "Oven", 0, true), "/d/Measurements/Autosave/Oven-save_0_handsaved.mea");
  EXPECT_EQ(AutosaveFileName("/d", "../x", 1, false), "/d/Measurements/Autosave/___x-save_1.mea");
  EXPECT_EQ(TemplateFileName("/d", "a/b."), "/d/Measurements/Templates/a_b.meat");
  EXPECT_EQ(OpenMeasurementsListFile("/d"), "/d/Utility/MeasurementsOpen.txt");
}

// The counter starts at 2 and goes before the extension. A number already in the name is not
// counted up: "Oven-save_3" becomes "Oven-save_3_2", not "Oven-save_4", which would look like
// another save.
TEST(MeasurementPaths, FreeFileNameNeverNamesAnExistingFile) {
  test::TempFolder temp;
  const QString file = temp.file("Oven-save_3.mea");
  EXPECT_EQ(FreeFileName(file), file);
  temp.write("Oven-save_3.mea", "a");
  EXPECT_EQ(FreeFileName(file), temp.file("Oven-save_3_2.mea"));
  temp.write("Oven-save_3_2.mea", "b");
  EXPECT_EQ(FreeFileName(file), temp.file("Oven-save_3_3.mea"));
  temp.write("plain", "c");
  EXPECT_EQ(FreeFileName(temp.file("plain")), temp.file("plain_2"));
}

// A whole folder name in the path must be "autosave", in any case and at any depth. A longer name
// such as "Autosaves2024" or a file called "Autosave.mea" does not count, and the folder need not
// lie under the given data folder.
TEST(MeasurementPaths, OnlyFilesOfTheAutosaveFolderAreAutosaves) {
  struct Case {
    QString file;
    bool autosave;
  };
  const Case cases[] = {
      {"/data/Measurements/Autosave/a.mea", true},
      {"/data/measurements/AUTOSAVE/a.mea", true},
      {"/data/Measurements/Autosave/../Autosave/a.mea", true},
      {"/data/Measurements/Autosaves2024/a.mea", false},
      {"/data/Measurements/autosave-copy.mea", false},
      {"/data/Measurements/Autosave/old/a.mea", true},
      {"/other/Measurements/Autosave/a.mea", true},
      {"/backup/autosave/a.mea", true},
      {"/data/Measurements/Autosave.mea", false},
      {"/data/Measurements/NoAutosave/a.mea", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInAutosaveFolder(c.file, "/data"), c.autosave) << c.file.toStdString();
}

// A data folder reached through a link holds the same autosave folder, whatever name the file is given by.
TEST(MeasurementPaths, AutosaveFolderThroughALink) {
  test::TempFolder temp;
  ASSERT_TRUE(QDir().mkpath(temp.file("real/Measurements/Autosave")));
  temp.write("real/Measurements/Autosave/a.mea", "x");
  temp.write("real/Measurements/b.mea", "x");
  // The path "saves/a.mea" does not contain the folder's name, so only following the link can give
  // the right answer.
  ASSERT_TRUE(QFile::link(temp.file("real/Measurements/Autosave"), temp.file("saves")));
  ASSERT_TRUE(QFile::link(temp.file("real"), temp.file("data")));
  EXPECT_TRUE(IsInAutosaveFolder(temp.file("saves/a.mea"), temp.file("data")));
  EXPECT_TRUE(IsInAutosaveFolder(temp.file("saves/a.mea"), temp.file("real")));
  EXPECT_FALSE(IsInAutosaveFolder(temp.file("data/Measurements/b.mea"), temp.file("real")));
  // Links help only for a file that exists: the missing one gives false although its folder leads
  // to the autosaves.
  EXPECT_FALSE(IsInAutosaveFolder(temp.file("saves/missing.mea"), temp.file("data")));
}

TEST(MeasurementPaths, OpenListRewriteRuleAndEncoding) {
  test::TempFolder temp;
  const QString list = temp.file("MeasurementsOpen.txt");
  temp.write("MeasurementsOpen.txt", "/old.mea\r\n");
  // The first path decides: empty (or blank) leaves the file as it was.
  EXPECT_FALSE(WriteOpenMeasurementsList(list, {}));
  // A blank first entry refuses the whole list, even with a usable path behind it, and the old
  // list stays on disk.
  EXPECT_FALSE(WriteOpenMeasurementsList(list, {"  ", "/b.mea"}));
  EXPECT_EQ(temp.read("MeasurementsOpen.txt"), "/old.mea\r\n");

  EXPECT_TRUE(WriteOpenMeasurementsList(list, {"/a \u00B0C.mea", "/b.mea"}));
  // The literal is split after \xB0 because the C that follows is a hexadecimal digit and would be
  // read as part of the escape.
  EXPECT_EQ(temp.read("MeasurementsOpen.txt"), "/a \xB0" "C.mea\r\n/b.mea\r\n") << "Windows-1252 when it fits";
  EXPECT_EQ(ReadOpenMeasurementsList(list), (QStringList{"/a \u00B0C.mea", "/b.mea"}));

  // Omega has no place in Windows-1252, so one such path switches the whole file to UTF-8. The
  // mark at its start lets the reader tell the two encodings apart.
  const QString greek = "/\u03A9 oven.mea";
  EXPECT_TRUE(WriteOpenMeasurementsList(list, {"/a.mea", greek}));
  EXPECT_TRUE(temp.read("MeasurementsOpen.txt").startsWith("\xEF\xBB\xBF")) << "UTF-8 with its mark otherwise";
  EXPECT_EQ(ReadOpenMeasurementsList(list), (QStringList{"/a.mea", greek}));

  temp.write("MeasurementsOpen.txt", "/a.mea\r\n\r\n   \r\n/b.mea\n");
  EXPECT_EQ(ReadOpenMeasurementsList(list), (QStringList{"/a.mea", "/b.mea"})) << "blank lines left out";
  EXPECT_THROW(ReadOpenMeasurementsList(temp.file("none.txt")), EFileError);
  // A missing folder is not created; the write throws instead of returning false, which is kept
  // for a refused list.
  EXPECT_THROW(WriteOpenMeasurementsList(temp.file("no/folder/list.txt"), {"/a.mea"}), EFileError);
}

// One node with a point and one graph.
void FillSmall(TMeasurement& m) {
  m.SetName("ABCDEFGHIJKLMNOPQRST");
  m.Caption = "Oven";
  // The node joins the list it is given, where Node(0) finds it later, so it is not deleted here.
  auto* node = new TMeasurementNode(m.Nodes());
  node->SetName("N1");
  node->AddData(45000.5, 1, 2, 3);
  GraphStore().ReadGraph("[GraphSettings]\r\nName=G\r\n", m.Graphs());
}

TEST(MeasurementFingerprint, ChangesWithContentNotWithSaving) {
  test::TempFolder temp;
  test::TRecordingHost host;
  TMeasurement m;
  FillSmall(m);
  // Taken before the first save, so that anything a save or Initialize alters in the measurement
  // would show in the later comparison.
  const QByteArray before = MeasurementFingerprint(m);
  ASSERT_TRUE(m.Save(temp.file("a.mea"), &host));
  ASSERT_TRUE(m.Save(temp.file("b.mea"), &host));
  m.Initialize();
  EXPECT_EQ(MeasurementFingerprint(m), before) << "saves renew counts and list names only";

  // Each change is the smallest of its kind. nextafter moves 3.0 by one step in its last bit,
  // which a fingerprint made from rounded numbers would miss; the last entry adds a node with no
  // content at all.
  const std::function<void(TMeasurement&)> changes[] = {
      [](TMeasurement& x) { x.Caption = "Oven 2"; },
      [](TMeasurement& x) { x.Active = true; },
      [](TMeasurement& x) { x.SampleDensity = 2; },
      [](TMeasurement& x) { x.Node(0)->AddData(45000.6, 1, 2, 3); },
      [](TMeasurement& x) { x.Node(0)->SetData(0, {45000.5, 1, 2, std::nextafter(3.0, 4.0)}); },
      [](TMeasurement& x) { GraphStore().ReadGraph("[GraphSettings]\r\nName=H\r\n", x.Graphs()); },
      [](TMeasurement& x) { x.Node(0)->Caption = "B"; },
      [](TMeasurement& x) { new TMeasurementNode(x.Nodes()); },
  };
  for (const auto& change : changes) {
    TMeasurement copy;
    FillSmall(copy);
    // Two measurements filled alike must agree first. Otherwise the inequality below could come
    // from the new object and not from the change.
    EXPECT_EQ(MeasurementFingerprint(copy), before);
    change(copy);
    EXPECT_NE(MeasurementFingerprint(copy), before);
  }
}

}  // namespace
}  // namespace tyrne
