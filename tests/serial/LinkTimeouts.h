#pragma once
// The time-outs a serial link gives its device.
#include "platform/serial/SerialDevice.h"

namespace tyrne::test {

inline constexpr TSerialTimeouts kLinkTimeouts{20, 10, 200, 10, 1000};

}  // namespace tyrne::test
