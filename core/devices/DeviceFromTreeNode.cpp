#include "core/devices/DeviceFromTreeNode.h"

#include <QStringList>

#include "base/DelimitedText.h"
#include "base/TextUtil.h"
#include "core/devices/DeviceTree.h"

namespace tyrne {
namespace {

// A level-1 controller line "Eurotherm 2216 COM1 ADDR:12": its port is the parent's (the root's) text,
// the address the characters from position 6 of word 3 (up to three). Filled in order until one is missing.
void FillController(const TDeviceTreeNode& node, const QString& role, TDevice& d) {
  d.InterfaceType = TDeviceInterfaceType::ditModbus;
  d.Role = role;
  const QStringList words = SplitDelimitedText(node.Text());
  if (words.size() < 2) return;
  d.IDString = words[1];
  d.Port = node.Parent()->Text();
  int address = 0;
  if (words.size() >= 4 && TryStrToInt(words[3].mid(5, 3), address)) d.Address = address;
}

TDevice Parsed(const QString& text, const TDevice& empty) {
  try {
    return TDevice::Create(text);
  } catch (const EDeviceTextError&) {
    return empty;
  }
}

}  // namespace

TDevice DeviceFromTreeNode(const TDeviceTreeNode& node) {
  TDevice d;
  d.Address = -1;
  d.EOS = -1;
  const QString& text = node.Text();
  if (node.Level() == 1 && text.contains(QLatin1String("Eurotherm"))) {
    FillController(node, QStringLiteral("Eurotherm"), d);
  } else if (node.Level() == 1 && text.contains(QLatin1String("MassFlowController"))) {
    FillController(node, QStringLiteral("MassFlowController"), d);
  } else if (node.Level() >= 2 && (node.Parent()->Text().contains(QLatin1String("Prologix")) ||
                                   text.contains(QLatin1String(" LAN")))) {
    d = Parsed(text, d);
  }
  return d;
}

}  // namespace tyrne
