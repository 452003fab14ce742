// Our Modbus links against libmodbus as an independent RTU server over pseudo-terminals (real time):
// frame or CRC mistakes our own simulator might share show here.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/VoegtlinPort.h"
#include "tests/modbus/QuickLink.h"
#include "tests/modbus/LibModbusServer.h"

namespace tyrne::test {
namespace {

constexpr int kRegisters = 0x8100;

class LibModbusCross : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    MakeQuickLink(modbus, server.DevicePath());
    MakeQuickLink(voegtlin, server.DevicePath());
  }
  TLibModbusServer server{1, kRegisters};
  TModbusPort modbus;
  TVoegtlinPort voegtlin;
};

TEST_F(LibModbusCross, EurothermOperations) {
  server.SetFloat(0x8002, 850.25f);  // parameter 1 in the float area
  const TSerialResponse pv = modbus.QueryD(1, 1);
  EXPECT_EQ("", pv.Status);
  EXPECT_EQ(850.25, pv.rDouble);

  for (int i = 0; i < 20; ++i) server.SetRegister(100 + i, std::uint16_t(40000 + i));
  const TSerialResponse words = modbus.QueryWords(1, 100, 20);
  EXPECT_EQ("", words.Status);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(40000 + j, words.WordArray[std::size_t(j)]) << j;

  EXPECT_TRUE(modbus.WriteWord(1, 2, 950, true));
  EXPECT_EQ(950, server.Register(2));
  EXPECT_TRUE(modbus.WriteWord(1, 35, -2, true));
  EXPECT_EQ(0xFFFE, server.Register(35));
}

TEST_F(LibModbusCross, ExceptionsOfTheServer) {
  // Outside the served registers: libmodbus answers "illegal data address".
  const TSerialResponse outside = modbus.QueryD(1, 0x90);  // register 0x8120
  EXPECT_EQ("Modbus exception 2: illegal data address", outside.Status);
  EXPECT_EQ(0.0, outside.rDouble);
  EXPECT_EQ("Modbus exception 2: illegal data address", modbus.QueryWords(1, kRegisters - 1, 2).Status);
  EXPECT_EQ(kStatusWrongAmount, voegtlin.ReadF32(1, kRegisters - 1).Status);  // the exception's 5 bytes
  // libmodbus serves no diagnostics and drops the frame: the echo test fails, it never passes on a wrong
  // echo. Last, as the server keeps the frame's rest.
  modbus.SetReadoutTimeoutMS(300);
  EXPECT_FALSE(modbus.Test(1));
}

TEST_F(LibModbusCross, VoegtlinOperations) {
  server.SetFloat(0, 1.25f);
  server.SetRegister(30, 0xB2D0);
  server.SetRegister(31, 0x5E40);
  const char name[] = "N2 Air  ";
  for (int i = 0; i < 4; ++i) server.SetRegister(0x6042 + i, std::uint16_t(name[2 * i] * 256 + name[2 * i + 1]));
  EXPECT_EQ(1.25f, voegtlin.ReadF32(1, 0).AsFloat);
  EXPECT_EQ(std::int32_t(0xB2D05E40u), voegtlin.ReadU32(1, 30).AsInteger);
  EXPECT_EQ("N2 Air  ", voegtlin.ReadS8(1, 0x6042).AsString);

  EXPECT_EQ("", voegtlin.WriteF32(1, 6, 3.5f).Status);
  ASSERT_TRUE(server.WaitForRegister(7, 0, 5000));
  ASSERT_TRUE(server.WaitForRegister(6, 0x4060, 5000));
  EXPECT_EQ(3.5f, server.Float(6));
  EXPECT_EQ("", voegtlin.WriteU16(1, 0x5FFF, 7).Status);
  EXPECT_TRUE(server.WaitForRegister(0x5FFF, 7, 5000));
  // Writes do not wait for their answer; one still on its way would be the read's answer (real time).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(3.5f, voegtlin.ReadF32(1, 6).AsFloat);
}

}  // namespace
}  // namespace tyrne::test
