// The device tree's item model stays consistent through every kind of change (Qt's model checker aborts
// on the first inconsistency) and shows the texts and nesting of the tree.
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "app/DeviceTreeItemModel.h"

namespace tyrne {
namespace {

TEST(DeviceTreeItemModelTest, FollowsEveryChange) {
  TDeviceTree tree;
  TDeviceTreeItemModel model(tree);
  // The tester hooks into the model's signals here, before the first node is added, so each later
  // change to the tree is checked as it happens.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  TDeviceTreeNode* com3 = tree.AddTreeNode(nullptr, "COM3");
  TDeviceTreeNode* prologix = tree.AddTreeNode(com3, "Prologix USB-GPIB device");
  tree.AddTreeNode(prologix, "Unidentified ? at ADDR:4 GPIB GPIB");
  TDeviceTreeNode* silent = tree.AddTreeNode(prologix, "Unidentified ? at ADDR:5 GPIB GPIB");
  // The first call makes the top-level COM1 and the second hangs a child under it; the single row
  // left after com3 goes shows that they share one parent.
  tree.AddTreeNodeUnder("COM1", "COM1");
  tree.AddTreeNodeUnder("COM1", "Unidentified Eurotherm at ADDR:1");

  // A plain QModelIndex isn't updated by the model. It can be reused below because its own row
  // stays 0 until com3 is deleted.
  const QModelIndex prologixIndex = model.index(0, 0, model.index(0, 0));
  EXPECT_EQ(prologixIndex.data().toString(), "Prologix USB-GPIB device");
  EXPECT_EQ(model.rowCount(prologixIndex), 2);
  EXPECT_EQ(model.parent(model.index(1, 0, prologixIndex)), prologixIndex);
  EXPECT_EQ(model.Node(model.index(1, 0, prologixIndex)), silent);
  EXPECT_EQ(model.IndexOf(silent).row(), 1);

  tree.SetText(tree.FindTreeNodeByText("Unidentified ? at ADDR:4 GPIB GPIB"),
               "Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY");
  EXPECT_EQ(model.index(0, 0, prologixIndex).data().toString(), "Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:KEITHLEY");
  tree.Delete(silent);
  EXPECT_EQ(model.rowCount(prologixIndex), 1);
  // Takes the whole COM3 subtree along, so prologixIndex must not be used from here on. COM1 moves
  // up to row 0.
  tree.Delete(com3);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 0).data().toString(), "COM1");

  TDeviceTree loaded;
  loaded.AddTreeNode(loaded.AddTreeNode(nullptr, "LAN"), "lab");
  // The taken items replace the old ones: one row remains, LAN, and not COM1 beside it.
  tree.TakeItems(loaded);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 0).data().toString(), "LAN");
  tree.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tyrne
