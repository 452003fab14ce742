#pragma once
// A device tree as one "level:text" line per item in index order, for comparing trees in tests.
#include <QStringList>

#include "core/devices/DeviceTree.h"

namespace tyrne::test {

inline QStringList Outline(const TDeviceTree& tree) {
  QStringList lines;
  for (const TDeviceTreeNode* node : tree.Nodes()) lines << QString::number(node->Level()) + ":" + node->Text();
  return lines;
}

}  // namespace tyrne::test
