// The Modbus links through a real pseudo-terminal against the simulated slave (real time, short pauses):
// requests in pieces, replies after a delay, faults as they come off a line.
#include <gtest/gtest.h>

#include "instruments/modbus/ModbusFrame.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/VoegtlinPort.h"
#include "tests/modbus/QuickLink.h"
#include "tests/modbus/SlaveFault.h"
#include "tests/sim/SimModbusPeer.h"

namespace tyrne::test {
namespace {

class ModbusPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    MakeQuickLink(modbus, peer.DevicePath());
    MakeQuickLink(voegtlin, peer.DevicePath());
  }
  sim::TSimEurotherm eurotherm{1};
  sim::TSimModbusPeer peer{eurotherm};
  TModbusPort modbus;
  TVoegtlinPort voegtlin;
};

TEST_F(ModbusPty, ReadsWritesAndFaults) {
  eurotherm.SetReplyDelayMs(3);
  EXPECT_EQ(850.25, modbus.QueryD(1, 1).rDouble);
  EXPECT_EQ(880, modbus.QueryWords(1, 5, 1).ValueOfFirstWord);
  EXPECT_TRUE(modbus.WriteWord(1, 2, 1010, true));
  EXPECT_EQ(1010, eurotherm.Parameter(2));
  EXPECT_TRUE(modbus.Test(1));

  eurotherm.SetFault(TFault::Exception, 1, 6);
  EXPECT_EQ("Modbus exception 6: server device busy", modbus.QueryD(1, 1).Status);
  eurotherm.SetFault(TFault::BadCRC, 1);
  EXPECT_EQ(kModbusBadCRC, modbus.QueryWords(1, 5, 1).Status);
  eurotherm.SetFault(TFault::Short, 1);
  EXPECT_EQ(kStatusWrongAmount, voegtlin.ReadF32(1, 0x8002).Status);
  EXPECT_EQ(850.25f, voegtlin.ReadF32(1, 0x8002).AsFloat);  // the float area read the Vögtlin way
}

TEST_F(ModbusPty, SilenceIsATimeOut) {
  eurotherm.SetFault(TFault::Silent);
  modbus.SetReadoutTimeoutMS(50);
  voegtlin.SetReadoutTimeoutMS(50);
  const TSerialResponse r = modbus.QueryD(1, 1);
  EXPECT_EQ(kStatusTimeout, r.Status);
  EXPECT_EQ(0.0, r.rDouble);
  EXPECT_EQ(kStatusNoResult, voegtlin.ReadU16(1, 2).Status);
}

}  // namespace
}  // namespace tyrne::test
