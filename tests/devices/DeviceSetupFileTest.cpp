// Device configuration files on temporary files: levels, line breaks, encodings, errors and round trips.
#include <gtest/gtest.h>

#include "core/devices/DeviceSetupFile.h"
#include "core/devices/DeviceTree.h"
#include "tests/devices/DeviceTreeOutline.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

using test::Outline;

// A tree the search could have made, with the lines written by hand.
void Fixture(TDeviceTree& tree) {
  // The order of the calls matters: kFixtureBytes below lists the same items in index order, so a
  // change here needs the same change there.
  TDeviceTreeNode* com3 = tree.AddTreeNode(nullptr, "COM3");
  TDeviceTreeNode* prologix = tree.AddTreeNode(com3, "Prologix USB-GPIB device");
  tree.AddTreeNode(prologix, "Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000");
  tree.AddTreeNode(prologix, "Imp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260 IMPEDANCE ANALYZER");
  TDeviceTreeNode* com1 = tree.AddTreeNode(nullptr, "COM1");
  tree.AddTreeNode(com1, "Eurotherm 2216 COM1 ADDR:1");
  TDeviceTreeNode* api = tree.AddTreeNode(nullptr, "API");
  tree.AddTreeNode(tree.AddTreeNode(api, "ZHINST"), "Imp.Spectrometer mf-dev4711 x 8004 y");
}

// One tab for each level and CR LF after each line, the last one included. "COM3" has no tab, its
// converter one, and the instruments behind the converter two.
const QByteArray kFixtureBytes =
    "COM3\r\n"
    "\tPrologix USB-GPIB device\r\n"
    "\t\tMultimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000\r\n"
    "\t\tImp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260 IMPEDANCE ANALYZER\r\n"
    "COM1\r\n"
    "\tEurotherm 2216 COM1 ADDR:1\r\n"
    "API\r\n"
    "\tZHINST\r\n"
    "\t\tImp.Spectrometer mf-dev4711 x 8004 y\r\n";

class DeviceSetupFileTest : public ::testing::Test {
 protected:
  test::TempFolder temp_;
};

TEST_F(DeviceSetupFileTest, SaveWritesTabsAndCrLfAndLoadGivesTheTreeBack) {
  TDeviceTree tree;
  Fixture(tree);
  SaveDeviceSetup(tree, temp_.file("setup.tdc"));
  EXPECT_EQ(temp_.read("setup.tdc"), kFixtureBytes);

  TDeviceTree loaded;
  LoadDeviceSetup(temp_.file("setup.tdc"), loaded);
  EXPECT_EQ(Outline(loaded), Outline(tree));
  EXPECT_EQ(loaded.SetupID(), tree.SetupID());
  // "0" is the identifier of an empty tree, so this rules out that the two identifiers agree
  // merely because nothing was there.
  EXPECT_NE(loaded.SetupID(), "0");
}

TEST_F(DeviceSetupFileTest, ReadTable) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList outline;
  };
  // Levels are relative to earlier lines. In "\t\tA\n\tB\nC" the first line becomes a root
  // whatever its indentation, and the shallower B and C have no ancestor to go under, so they are
  // roots too. One blank or one tab counts as one level, so " \tX" is at level 2. The UTF-16 bytes
  // need an explicit length: a mark of 2 and four characters of 2 make 10, and the zeros among
  // them would otherwise end the string early.
  const Case cases[] = {
      {"empty", "", {}},
      {"LF only, no final break", "COM1\n\tEurotherm 2216 COM1 ADDR:1\nCOM2", {"0:COM1", "1:Eurotherm 2216 COM1 ADDR:1", "0:COM2"}},
      {"lone CR", "A\r\tB\r", {"0:A", "1:B"}},
      {"blanks count as levels", "COM1\n Prologix USB-GPIB device\n  Unidentified ? at ADDR:5 GPIB GPIB\n \tX\n",
       {"0:COM1", "1:Prologix USB-GPIB device", "2:Unidentified ? at ADDR:5 GPIB GPIB", "2:X"}},
      {"shallower lines go on under their ancestor", "A\n\tB\n\t\tC\n\tD\nE\n\tF\n\t\tG\nH",
       {"0:A", "1:B", "2:C", "1:D", "0:E", "1:F", "2:G", "0:H"}},
      {"indented first line starts the tree", "\t\tA\n\tB\nC", {"0:A", "0:B", "0:C"}},
      // Levels count from the line before, not from the first line's indentation.
      {"lines as indented as the first are siblings", " COM1\n COM3\n", {"0:COM1", "0:COM3"}},
      {"every line indented alike", "\tCOM1\n\t\tEurotherm 2216 COM1 ADDR:1\n\tCOM2\n\t\tPrologix USB-GPIB device\n",
       {"0:COM1", "1:Eurotherm 2216 COM1 ADDR:1", "0:COM2", "1:Prologix USB-GPIB device"}},
      {"empty lines are items", "A\r\n\r\n\tB\r\n", {"0:A", "0:", "1:B"}},
      {"texts kept as written", "A \tB  \n", {"0:A \tB  "}},
      {"Windows-1252", "V\xF6gtlin \x80\r\n\t\xC5\r\n", {"0:V\u00F6gtlin \u20AC", "1:\u00C5"}},
      {"UTF-8 with mark", "\xEF\xBB\xBFV\xC3\xB6gtlin\r\n\t\xCE\xA9\r\n", {"0:V\u00F6gtlin", "1:\u03A9"}},
      {"UTF-16 LE with mark", QByteArray("\xFF\xFE" "A\0\n\0\t\0B\0", 10), {"0:A", "1:B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_.write("in.tdc", c.bytes);
    TDeviceTree tree;
    // The old item must be gone after loading, even when the file is empty.
    tree.AddTreeNode(nullptr, "previous");
    LoadDeviceSetup(temp_.file("in.tdc"), tree);
    EXPECT_EQ(Outline(tree), c.outline);
  }
}

// A failed load leaves the tree (and so the identifier) as it was, and says where the file went wrong.
TEST_F(DeviceSetupFileTest, BadFilesKeepTheTreeAndNameFileAndLine) {
  QByteArray deep;
  // Each line goes one level deeper than the one before, so only the last breaks a rule, the depth
  // limit. The levels run from 0 to kMaxDeviceTreeLevel + 1, which puts the faulty line at number
  // kMaxDeviceTreeLevel + 2, counted from 1.
  for (int level = 0; level <= kMaxDeviceTreeLevel + 1; ++level) deep += QByteArray(level, '\t') + "x\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"three tabs after a root", "COM1\r\n\t\t\tMultimeter\r\n", 2, "Invalid level (3) for item \"Multimeter\""},
      {"two levels down later", "A\n\tB\n\t\tC\nD\n\t\tE\n", 5, "Invalid level (2) for item \"E\""},
      {"too deep", deep, kMaxDeviceTreeLevel + 2, "Invalid level (256)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_.write("bad.tdc", c.bytes);
    TDeviceTree tree;
    // Two levels, so that a partly replaced tree would show in the outline.
    tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM7"), "Eurotherm 2216 COM7 ADDR:1");
    const QString id = tree.SetupID();
    try {
      LoadDeviceSetup(temp_.file("bad.tdc"), tree);
      // Reached only when the load did not throw; the failure is recorded and the checks on the
      // tree still run.
      ADD_FAILURE() << "loaded";
    } catch (const EDeviceSetupError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_TRUE(e.Message().contains(temp_.file("bad.tdc"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString("line %1").arg(c.line))) << e.what();
      EXPECT_TRUE(e.Message().contains(c.says)) << e.what();
    }
    EXPECT_EQ(Outline(tree), (QStringList{"0:COM7", "1:Eurotherm 2216 COM7 ADDR:1"}));
    EXPECT_EQ(tree.SetupID(), id);
  }
}

TEST_F(DeviceSetupFileTest, UnreadableAndUnwritableFiles) {
  TDeviceTree tree;
  tree.AddTreeNode(nullptr, "COM1");
  try {
    LoadDeviceSetup(temp_.file("missing.tdc"), tree);
    ADD_FAILURE() << "loaded";
  } catch (const EDeviceSetupError& e) {
    EXPECT_EQ(e.Line(), 0);
    EXPECT_TRUE(e.Message().contains(temp_.file("missing.tdc"))) << e.what();
  }
  EXPECT_EQ(Outline(tree), QStringList{"0:COM1"});
  // Saving does not create missing folders; it throws the same error type as loading.
  EXPECT_THROW(SaveDeviceSetup(tree, temp_.file("no/such/folder/x.tdc")), EDeviceSetupError);

}

// Windows-1252 where it holds every character; otherwise UTF-8 with a mark, so that no text (and no
// identifier) changes on reloading.
TEST_F(DeviceSetupFileTest, EncodingFollowsTheTexts) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  // The euro sign has a place in Windows-1252 (0x80), so the first text needs no mark. Omega and
  // the emoji have none and turn the whole file into UTF-8. The last text would fit Windows-1252,
  // but its first three characters would become EF BB BF there, the same bytes as the UTF-8 mark,
  // and would vanish on loading. It is therefore written as UTF-8 behind a real mark.
  const Case cases[] = {
      {"Validating V\u00F6gtlin \u20AC", "Validating V\xF6gtlin \x80\r\n"},
      {"U-role \u03A9_METER", "\xEF\xBB\xBFU-role \xCE\xA9_METER\r\n"},
      {"U-role \U0001F600", "\xEF\xBB\xBFU-role \xF0\x9F\x98\x80\r\n"},
      {"\u00EF\u00BB\u00BFA", "\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF" "A\r\n"},  // would read as a mark
  };
  for (const Case& c : cases) {
    TDeviceTree tree;
    tree.AddTreeNode(nullptr, c.text);
    SaveDeviceSetup(tree, temp_.file("enc.tdc"));
    EXPECT_EQ(temp_.read("enc.tdc"), c.bytes);
    TDeviceTree loaded;
    LoadDeviceSetup(temp_.file("enc.tdc"), loaded);
    EXPECT_EQ(Outline(loaded), QStringList{"0:" + c.text});
    EXPECT_EQ(loaded.SetupID(), tree.SetupID());
  }
}

TEST_F(DeviceSetupFileTest, TextFormWithoutAFile) {
  TDeviceTree tree;
  Fixture(tree);
  // The fixture is pure ASCII, so Latin-1 gives the same bytes as the file; the text form uses CR
  // LF as well.
  EXPECT_EQ(DeviceSetupText(tree).toLatin1(), kFixtureBytes);
  TDeviceTree read;
  ReadDeviceSetupText(DeviceSetupText(tree), read);
  EXPECT_EQ(Outline(read), Outline(tree));
  try {
    ReadDeviceSetupText(u"A\n\t\tB", read);
    ADD_FAILURE() << "read";
  } catch (const EDeviceSetupError& e) {
    // With no file to name, the message starts with a general term, but the line number and the
    // reason keep the form used for files.
    EXPECT_EQ(e.Message(), "Device configuration, line 2: Invalid level (2) for item \"B\"");
  }
}

}  // namespace
}  // namespace tyrne
