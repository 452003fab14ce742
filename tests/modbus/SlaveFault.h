#pragma once
// The faults a simulated Modbus slave can be given.
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {

using TFault = sim::TSimModbusSlave::TFault;

}  // namespace tyrne::test
