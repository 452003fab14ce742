// The device tree model: identifier, item lookup, text cleaning, changes, ListDevices and the device of
// an item.
#include <gtest/gtest.h>

#include "core/devices/DeviceFromTreeNode.h"
#include "core/devices/DeviceTree.h"
#include "tests/devices/DeviceTreeOutline.h"

namespace tyrne {
namespace {

using test::Outline;

// A tree from "level:text" lines, each level at most one deeper than the line before.
void Build(TDeviceTree& tree, const QStringList& outline) {
  // The item added last; the parent of the next one is this item or one of its ancestors.
  TDeviceTreeNode* previous = nullptr;
  for (const QString& line : outline) {
    const int level = line.section(':', 0, 0).toInt();
    // Climbs from the last item to the nearest one with a smaller level. After "1:P", "2:A" the
    // line "2:B" passes A (2 >= 2) and stops at P (1 < 2). A level 0 line climbs past the root to
    // null and becomes a root itself.
    TDeviceTreeNode* parent = previous;
    while (parent && parent->Level() >= level) parent = parent->Parent();
    // Splits at the first colon only, so the colon in "ADDR:12" stays in the text.
    previous = tree.AddTreeNode(parent, line.section(':', 1));
  }
}

TEST(DeviceTreeTest, IdentifierHashesTheJoinedTextsOnly) {
  struct Case {
    QStringList outline;
    QString id;
  };
  // The values can be worked out by hand. Starting from 0, h = h * 16 + character code gives 67,
  // 1151, 18493 and 295937 for "COM1". For "COM1COM3" the top four bits of the 32-bit value also
  // come into play: shifted right by 24 they are XORed in and then cleared, which ends at
  // 67471491.
  const Case cases[] = {
      {{}, "0"},
      {{"0:COM1"}, "295937"},
      {{"0:COM1", "0:COM3"}, "67471491"},
      {{"0:COM1", "1:COM3"}, "67471491"},  // nesting does not count
      {{"0:COM", "1:1COM3"}, "67471491"},  // nor where one text ends
  };
  for (const Case& c : cases) {
    TDeviceTree tree;
    Build(tree, c.outline);
    EXPECT_EQ(tree.SetupID(), c.id) << c.outline.join('|').toStdString();
  }
}

TEST(DeviceTreeTest, FindAndAddUnder) {
  TDeviceTree tree;
  Build(tree, {"0:COM1", "1:Prologix USB-GPIB device", "0:com3", "0:COM3"});
  // Both "com3" and "COM3" are in the tree, and the blanks around the search text must not matter.
  TDeviceTreeNode* com3 = tree.FindTreeNodeByText("  COM3 ");
  ASSERT_NE(com3, nullptr);
  EXPECT_EQ(com3->Text(), "com3") << "the first in index order, case ignored";
  EXPECT_EQ(tree.FindTreeNodeByText("COM4"), nullptr);
  EXPECT_EQ(tree.FindTreeNodeByText("prologix usb-gpib device")->Level(), 1);

  // The parent is looked up by text, again ignoring case. When no item matches, as with "COM9"
  // below, the new item becomes a root instead of being dropped.
  TDeviceTreeNode* found = tree.AddTreeNodeUnder("PROLOGIX USB-GPIB DEVICE", "Unidentified ? at ADDR:5 GPIB GPIB");
  EXPECT_EQ(found->Level(), 2);
  EXPECT_EQ(found->Parent()->Text(), "Prologix USB-GPIB device");
  TDeviceTreeNode* missing = tree.AddTreeNodeUnder("COM9", "Eurotherm 2216 COM9 ADDR:1");
  EXPECT_EQ(missing->Level(), 0);
  EXPECT_EQ(missing->Parent(), nullptr);
  // Index order visits an item's children before its next sibling, so the new child appears
  // directly after its parent although it was added late.
  EXPECT_EQ(Outline(tree), (QStringList{"0:COM1", "1:Prologix USB-GPIB device", "2:Unidentified ? at ADDR:5 GPIB GPIB",
                                        "0:com3", "0:COM3", "0:Eurotherm 2216 COM9 ADDR:1"}));
  EXPECT_EQ(tree.Count(), 6);
}

// Instrument answers may hold line breaks, tabs and other controls; a text starting with a blank or tab
// would read back one level deeper.
TEST(DeviceTreeTest, AddedAndChangedTextsAreCleaned) {
  struct Case {
    QString raw, clean;
  };
  // Control characters turn into blanks, and blanks at both ends are cut. In the third case the
  // zero character becomes the blank between X and Y, while character 127 becomes a trailing blank
  // and goes. A text made only of such characters ends up empty, and the item is still added.
  const Case cases[] = {
      {"Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY\r\n", "Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY"},
      {"\t  U-role A\nB\x01" "C ", "U-role A B C"},
      {QString("X") + QChar(0) + "Y" + QChar(127), "X Y"},
      {"\r\n\t ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanItemText(c.raw), c.clean);
    TDeviceTree tree;
    TDeviceTreeNode* node = tree.AddTreeNode(nullptr, c.raw);
    EXPECT_EQ(node->Text(), c.clean);
    // A different text in between makes sure that SetText cleans by itself, instead of the node
    // still showing what AddTreeNode stored.
    tree.SetText(node, "old");
    tree.SetText(node, c.raw);
    EXPECT_EQ(node->Text(), c.clean);
  }
  TDeviceTree tree;
  EXPECT_EQ(tree.AddLoadedNode(nullptr, "A\tB ")->Text(), "A\tB ") << "file texts stay as written";
}

TEST(DeviceTreeTest, DeleteClearAndTakeItems) {
  TDeviceTree tree;
  Build(tree, {"0:COM1", "1:P", "2:A", "2:B", "0:COM2", "1:E"});
  // Deleting P takes its children A and B along: six items less three leaves three.
  tree.Delete(tree.FindTreeNodeByText("P"));
  EXPECT_EQ(Outline(tree), (QStringList{"0:COM1", "0:COM2", "1:E"}));
  EXPECT_EQ(tree.Count(), 3);
  // Index() counts among siblings, not over the whole tree: E is the first child of COM2, and COM2
  // is now the second root.
  EXPECT_EQ(tree.FindTreeNodeByText("E")->Index(), 0);
  EXPECT_EQ(tree.Root(1)->Index(), 1);

  TDeviceTree other;
  Build(other, {"0:LAN", "1:x", "2:Multimeter DMM6500 10.0.0.2 5025 LAN"});
  // The items move over and replace the present ones; the source is left empty.
  tree.TakeItems(other);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(Outline(tree), (QStringList{"0:LAN", "1:x", "2:Multimeter DMM6500 10.0.0.2 5025 LAN"}));
  EXPECT_EQ(tree.Root(0)->Parent(), nullptr);
  EXPECT_EQ(tree.Root(0)->Index(), 0);
  // Adding after the move shows that the taken root is counted: the new one gets index 1.
  tree.AddTreeNode(nullptr, "COM5");
  EXPECT_EQ(tree.Root(1)->Index(), 1);

  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.SetupID(), "0");
}

TEST(DeviceTreeTest, ObserversHearEveryChangeBeforeAndAfter) {
  // Writes each call down as a short text, so that one list comparison checks both the order and
  // the arguments.
  struct Recorder : IDeviceTreeObserver {
    QStringList events;
    void NodeAboutToBeAdded(TDeviceTreeNode* parent, int index) override {
      // "-" stands for no parent, that is a new root; the index is the place the item is about to
      // take.
      events << "add " + (parent ? parent->Text() : "-") + " " + QString::number(index);
    }
    void NodeAdded() override { events << "added"; }
    // Called before the deletion, so the node's text can still be read; NodeDeleted gets no node.
    void NodeAboutToBeDeleted(TDeviceTreeNode* node) override { events << "delete " + node->Text(); }
    void NodeDeleted() override { events << "deleted"; }
    void NodeTextChanged(TDeviceTreeNode* node) override { events << "text " + node->Text(); }
    void TreeAboutToBeReset() override { events << "reset"; }
    void TreeReset() override { events << "was reset"; }
  } recorder;
  TDeviceTree tree;
  tree.AddObserver(&recorder);
  TDeviceTreeNode* root = tree.AddTreeNode(nullptr, "COM1");
  tree.AddTreeNode(root, "A");
  tree.SetText(root, "COM2");
  // The child A goes with its root, but only the root is reported: one "delete" and one "deleted".
  tree.Delete(root);
  // The tree is already empty here, and the reset pair is still expected.
  tree.Clear();
  tree.RemoveObserver(&recorder);
  tree.AddTreeNode(nullptr, "unheard");
  EXPECT_EQ(recorder.events, (QStringList{"add - 0", "added", "add COM1 0", "added", "text COM2", "delete COM2",
                                          "deleted", "reset", "was reset"}));
}

TEST(DeviceTreeTest, ListDevicesByRole) {
  TDeviceTree tree;
  Build(tree, {"0:COM3", "1:Prologix USB-GPIB device", "2:Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY",
               "2:U-role SOMETHING_ELSE COM3 ADDR:7 EOS:1 GPIB IDN?:SOMETHING ELSE",
               "2:Imp.Spectrometer Solartron1260 COM3 ADDR:5 EOS:0 GPIB IDN?:1260 IMPEDANCE ANALYZER",
               "2:Unidentified ? at ADDR:9 GPIB GPIB", "0:COM1", "1:Eurotherm 2216 COM1 ADDR:1",
               "1:MassFlowController GSC COM1 ADDR:3", "0:LAN", "1:lab", "2:PotGal DMM6500 10.0.0.2 5025 LAN"});
  const QString k2000 = "Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY";
  const QString urole = "U-role SOMETHING_ELSE COM3 ADDR:7 EOS:1 GPIB IDN?:SOMETHING ELSE";
  const QString solartron = "Imp.Spectrometer Solartron1260 COM3 ADDR:5 EOS:0 GPIB IDN?:1260 IMPEDANCE ANALYZER";
  const QString unidentified = "Unidentified ? at ADDR:9 GPIB GPIB";
  const QString eurotherm = "Eurotherm 2216 COM1 ADDR:1";
  const QString flow = "MassFlowController GSC COM1 ADDR:3";
  const QString potgal = "PotGal DMM6500 10.0.0.2 5025 LAN";
  struct Case {
    QString filter;
    QStringList lines;
  };
  // The filter is more than a text search. "Multimeter" also brings the U-role line, and GPIBFree
  // brings the items below the GPIB converter, even the unidentified one. The empty filter leaves
  // out that unidentified item and the flow controller, which is found under "FlowController"
  // although its text starts with "MassFlowController". Case does not matter, and the lines come
  // in index order.
  const Case cases[] = {
      {"Multimeter", {k2000, urole}},
      {"MULTIMETER", {k2000, urole}},
      {"U-role", {urole}},
      {"GPIBFree", {k2000, urole, solartron, unidentified}},
      {"gpibfree", {k2000, urole, solartron, unidentified}},
      {"Imp.Spectrometer", {solartron}},
      {"eurotherm", {eurotherm}},
      {"FlowController", {flow}},
      {"PotGal", {potgal}},
      {"OXIVAN", {}},
      {"", {k2000, urole, solartron, eurotherm, potgal}},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.ListDevices(c.filter), c.lines) << c.filter.toStdString();
}

TEST(DeviceTreeTest, DeviceFromTreeNode) {
  TDeviceTree tree;
  // The same kind of text stands under different roots on purpose, because the place in the tree
  // helps to decide the interface type.
  Build(tree, {"0:COM1", "1:Eurotherm 2216 COM1 ADDR:12", "1:eurotherm 2216 COM1 ADDR:13", "1:Eurotherm 2216 COM1 ADDR:x",
               "1:Eurotherm", "0:FLOWDDE", "1:MassFlowController ELFLOW any ADDR:3", "0:COM3",
               "1:Prologix USB-GPIB device", "2:Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY",
               "2:too short", "2:Eurotherm 2216 COM3 ADDR:2", "0:LAN", "1:lab",
               "2:Multimeter DMM6500 10.0.0.2 5025 LAN", "2:Multimeter DMM6500 10.0.0.3 5025 lan", "0:API",
               "1:ZHINST", "2:Imp.Spectrometer mf-dev1234 x 8004 y"});
  struct Case {
    QString text;
    TDeviceInterfaceType type;
    QString role, id, port, ip;
    int address, eos;
  };
  using T = TDeviceInterfaceType;
  // A Eurotherm line under COM1 is a Modbus device with EOS -1; under the GPIB converter it keeps
  // its role, port and address but has an undefined type and EOS 0. The ELFLOW line takes its port
  // from the root FLOWDDE and not from the "any" in its text. An address that is no number gives
  // -1. On LAN lines the third word is the IP address and the fourth the port.
  const Case cases[] = {
      {"Eurotherm 2216 COM1 ADDR:12", T::ditModbus, "Eurotherm", "2216", "COM1", "", 12, -1},
      {"eurotherm 2216 COM1 ADDR:13", T::ditUndefined, "", "", "", "", -1, -1},  // case counts here
      {"Eurotherm 2216 COM1 ADDR:x", T::ditModbus, "Eurotherm", "2216", "COM1", "", -1, -1},
      {"Eurotherm", T::ditModbus, "Eurotherm", "", "", "", -1, -1},
      {"MassFlowController ELFLOW any ADDR:3", T::ditModbus, "MassFlowController", "ELFLOW", "FLOWDDE", "", 3, -1},
      {"Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY", T::ditGPIB, "Multimeter", "K2000", "COM3", "", 16, 1},
      {"too short", T::ditUndefined, "", "", "", "", -1, -1},
      {"Eurotherm 2216 COM3 ADDR:2", T::ditUndefined, "Eurotherm", "2216", "COM3", "", 2, 0},  // parsed as a line
      {"Multimeter DMM6500 10.0.0.2 5025 LAN", T::ditLAN, "Multimeter", "DMM6500", "5025", "10.0.0.2", 0, 0},
      {"Multimeter DMM6500 10.0.0.3 5025 lan", T::ditUndefined, "", "", "", "", -1, -1},
      {"COM1", T::ditUndefined, "", "", "", "", -1, -1},
      {"Prologix USB-GPIB device", T::ditUndefined, "", "", "", "", -1, -1},
      {"Imp.Spectrometer mf-dev1234 x 8004 y", T::ditUndefined, "", "", "", "", -1, -1},
  };
  for (const Case& c : cases) {
    // The search ignores case and returns the first match, so two lines must differ in more than
    // case to be told apart here. That is why the lower-case Eurotherm line has address 13 instead
    // of 12.
    const TDeviceTreeNode* node = tree.FindTreeNodeByText(c.text);
    ASSERT_NE(node, nullptr) << c.text.toStdString();
    const TDevice d = DeviceFromTreeNode(*node);
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(d.InterfaceType, c.type);
    EXPECT_EQ(d.Role, c.role);
    EXPECT_EQ(d.IDString, c.id);
    EXPECT_EQ(d.Port, c.port);
    EXPECT_EQ(d.IPAddress, c.ip);
    EXPECT_EQ(d.Address, c.address);
    EXPECT_EQ(d.EOS, c.eos);
    // Extra stays empty in each case, even for the GPIB line that carries an IDN answer.
    EXPECT_TRUE(d.Extra.isEmpty());
  }
}

}  // namespace
}  // namespace tyrne
