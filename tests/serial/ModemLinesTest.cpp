// The modem lines and CTS flow control of the termios device on a pseudo-terminal, which has no modem
// lines: they answer false, and flow control is still taken as a line setting.
#include <gtest/gtest.h>

#include "platform/serial/PosixSerialDevice.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {
namespace {

TEST(ModemLines, PseudoTerminalHasNone) {
  sim::TSimPtyPeer peer;
  ASSERT_TRUE(peer.Start());
  TPosixSerialDevice device;
  bool cts = true;
  EXPECT_FALSE(device.GetCTS(cts));  // closed
  EXPECT_FALSE(device.SetDTR(true));
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  TSerialConfig config;
  config.CtsFlowControl = true;
  EXPECT_TRUE(device.Configure(config));
  EXPECT_FALSE(device.GetCTS(cts));
  EXPECT_FALSE(device.SetRTS(false));
  EXPECT_FALSE(device.LastError().isEmpty());
  EXPECT_EQ(3, device.Write("abc", 3));
  EXPECT_TRUE(peer.WaitForReceived(3, 5000));
}

}  // namespace
}  // namespace tyrne::test
