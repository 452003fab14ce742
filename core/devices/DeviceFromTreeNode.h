#pragma once
// The device of a device tree item.
#include "instruments/catalogue/Device.h"

namespace tyrne {

class TDeviceTreeNode;

// The device an item stands for: a Modbus controller at level 1, or the instrument line of a GPIB item
// under a Prologix controller or of a LAN item. Any other item gives the empty device (texts empty,
// address and end-of-string code -1); a text that does not convert leaves the fields filled so far.
TDevice DeviceFromTreeNode(const TDeviceTreeNode& node);

}  // namespace tyrne
