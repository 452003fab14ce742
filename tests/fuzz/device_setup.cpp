// Device configuration files over arbitrary bytes: a bad file raises only the reader's error and leaves
// the tree alone; a good one keeps its levels and texts through a save and a reload.
#include <cstdint>
#include <cstdlib>

#include "core/devices/DeviceSetupFile.h"
#include "core/devices/DeviceTree.h"
#include "tests/devices/DeviceTreeOutline.h"
#include "platform/TextFile.h"

namespace {

constexpr size_t kMaxInput = 256 * 1024;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const QString text = tyrne::DecodeText(QByteArrayView(data, qsizetype(size)));
  tyrne::TDeviceTree tree;
  tree.AddTreeNode(nullptr, "kept");
  try {
    tyrne::ReadDeviceSetupText(text, tree);
  } catch (const tyrne::EDeviceSetupError& e) {
    Check(e.Line() >= 2 && !e.Message().isEmpty());
    Check(tyrne::test::Outline(tree) == QStringList{"0:kept"});
    return 0;
  }
  Check(tree.Count() == int(tree.Nodes().size()));
  for (const tyrne::TDeviceTreeNode* node : tree.Nodes()) {
    const QString& t = node->Text();
    Check(node->Level() <= tyrne::kMaxDeviceTreeLevel);
    Check(!t.contains(u'\r') && !t.contains(u'\n') && !t.startsWith(u'\t') && !t.startsWith(u' '));
  }
  // A lone surrogate (from a broken UTF-16 file) has no UTF-8 form; everything else comes back.
  if (!text.isValidUtf16()) return 0;
  tyrne::TDeviceTree again;
  tyrne::ReadDeviceSetupText(tyrne::DecodeText(tyrne::DeviceSetupBytes(tree)), again);
  Check(tyrne::test::Outline(again) == tyrne::test::Outline(tree));
  Check(again.SetupID() == tree.SetupID());
  tree.ListDevices(QString());
  tree.ListDevices(QStringLiteral("GPIBFree"));
  return 0;
}
