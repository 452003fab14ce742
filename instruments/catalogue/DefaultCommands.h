#pragma once
// The default command scripts a node editor puts into a node's command fields: one script per
// instrument identifier, node type and field.
#include <QString>

namespace tyrne {

struct TDevice;

// The default script of command field aField (1 before the point, 2 during, 3 after) for the instrument
// aDevice.IDString and the node type aNodeType ("M2", "M4", "MV", "MC" ...): a header comment line and
// the script's lines, each ended by CR LF. Identifier and node type match exactly. The analyser's lines
// start with aDevice.ZNodePath. Empty when there is no script.
QString DefaultCommands(const TDevice& aDevice, const QString& aNodeType, int aField);

}  // namespace tyrne
