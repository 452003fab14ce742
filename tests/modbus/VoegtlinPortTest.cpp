// TVoegtlinPort and TComPortModbus on the in-memory line, answered by a simulated Vögtlin controller.
#include <gtest/gtest.h>

#include <cmath>

#include "instruments/modbus/ComPortModbus.h"
#include "instruments/modbus/ModbusFrame.h"
#include "instruments/modbus/ModbusRegisters.h"
#include "instruments/modbus/VoegtlinPort.h"
#include "tests/modbus/SlaveFault.h"
#include "tests/serial/LinkFixture.h"
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {
namespace {

// Runs two Modbus clients against the same kind of simulated device at address 3. TVoegtlinPort
// returns a value as float, integer or text together with the raw answer in hex and decimal, while
// TComPortModbus can also be held open over several calls. In both, a reply is judged by its
// length before its contents, and a failed float read gives NaN. Writes are checked by reading the
// slave's registers, not by the returned status alone.
class VoegtlinPortTest : public LinkFixture {
 protected:
  void SetUp() override {
    Attach(port);
    line.SetResponder([this](const QByteArray& written) { return slave.Receive(written); });
  }
  sim::TSimVoegtlin slave{3};
  TVoegtlinPort port;
};

TEST_F(VoegtlinPortTest, Reads) {
  const TSerialResponse flow = port.ReadF32(3, voegtlin::kMeasuredFlow);
  EXPECT_EQ("", flow.Status);
  EXPECT_EQ(1.25f, flow.AsFloat);
  EXPECT_EQ(ModbusHexText(flow.Response), flow.AsHex);
  // Address, function and byte count come first, then 1.25 as 0x3FA00000, high byte first. The CRC
  // follows, so only the start is compared.
  EXPECT_TRUE(flow.AsHex.startsWith("03 03 04 3F A0 00 00 "));
  EXPECT_TRUE(flow.AsInt.startsWith("3 3 4 63 160 0 0 "));

  const TSerialResponse serial = port.ReadU32(3, voegtlin::kSerialNumber);
  // The serial number is above 2147483647, so the signed field holds the same 32 bits as
  // -1294843840. AsFloat is converted from the unsigned number and rounds to 3000123392.
  EXPECT_EQ(std::int32_t(3000123456u), serial.AsInteger);
  EXPECT_EQ(float(3000123456u), serial.AsFloat);

  slave.SetRegister(voegtlin::kGasNumber, 0xABCD);
  // 0xABCD has its top bit set and must come back as 43981, not negative. ReadU8 returns the whole
  // register too, not just 0xCD.
  for (const TSerialResponse& r : {port.ReadU16(3, voegtlin::kGasNumber), port.ReadU8(3, voegtlin::kGasNumber)}) {
    EXPECT_EQ(0xABCD, r.AsInteger);
    EXPECT_EQ(float(0xABCD), r.AsFloat);
  }
  EXPECT_EQ("ln/min  ", port.ReadS8(3, voegtlin::kUnit).AsString);
  // The explicit length of 8 keeps the zero byte. Reading drops it along with the hyphen and the
  // question mark, while letters, digits and the blank stay.
  slave.SetText(voegtlin::kGasName, QByteArray("A-12 b?\0", 8));
  EXPECT_EQ("A12 b", port.ReadS8(3, voegtlin::kGasName).AsString);
}

TEST_F(VoegtlinPortTest, FailedReads) {
  struct TCase {
    TFault fault;
    QString status;
  };
  // An exception is shorter than a float answer, so it is reported as a wrong amount and its code
  // is not shown, unlike with TModbusPort. Address, function and CRC faults keep the right length
  // and get their own status.
  const TCase cases[] = {
      {TFault::Silent, kStatusNoResult},
      {TFault::Exception, kStatusWrongAmount},  // five bytes
      {TFault::Short, kStatusWrongAmount},
      {TFault::Long, kStatusWrongAmount},
      {TFault::BadCRC, kModbusBadCRC},
      {TFault::WrongAddress, kModbusWrongDevice},
      {TFault::WrongFunction, kModbusWrongFunction},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.status.toStdString());
    slave.SetFault(c.fault, 1);
    const TSerialResponse r = port.ReadF32(3, voegtlin::kMeasuredFlow);
    EXPECT_EQ(c.status, r.Status);
    // NaN keeps a failed read from passing as a flow of 0.
    EXPECT_TRUE(std::isnan(r.AsFloat));
    EXPECT_TRUE(r.AsHex.isEmpty());
  }
  // A 7-byte answer to a float read (one register where two were asked).
  line.SetResponder([](const QByteArray&) {
    // Address, function and CRC are all right here; only the length, 7 bytes instead of 9, gives
    // the answer away.
    return sim::TSimReplies{{0, sim::TSimModbusSlave::WithCrc(QByteArray::fromHex("03030200 01"))}};
  });
  const TSerialResponse seven = port.ReadF32(3, 0);
  EXPECT_EQ(kStatusWrongAmount, seven.Status);
  EXPECT_TRUE(std::isnan(seven.AsFloat));
  line.Faults.Open = true;
  EXPECT_EQ(kStatusNoResult, port.ReadU16(3, 13).Status);  // replaces the failed exchange's status
}

TEST_F(VoegtlinPortTest, Writes) {
  const TSerialResponse r = port.WriteF32(3, voegtlin::kSetpoint, 4.5f);
  EXPECT_EQ("", r.Status);
  EXPECT_EQ(4.5f, slave.Setpoint());
  // Function 0x10 writes two registers from 6 with four data bytes; 0x40900000 is 4.5.
  EXPECT_EQ(sim::TSimModbusSlave::WithCrc(QByteArray::fromHex("0310 0006 0002 04 40900000")),
            line.Sessions().last().Writes.value(0));
  EXPECT_EQ(10, clock.TotalSleptMs());  // the pause after the write; no wait for the reply

  // Only the low 16 bits are sent and the status stays empty, where TModbusPort::WriteWord refuses
  // such a value.
  EXPECT_EQ("", port.WriteU16(3, voegtlin::kGasNumber, 0x12345).Status);
  EXPECT_EQ(0x2345, slave.Register(voegtlin::kGasNumber));

  const int sessions = line.Sessions().size();
  for (const float v : {std::nanf(""), INFINITY, -INFINITY})
    EXPECT_EQ(kStatusNotANumber, port.WriteF32(3, voegtlin::kSetpoint, v).Status) << v;
  // NaN and the infinities are refused before the port is opened.
  EXPECT_EQ(sessions, line.Sessions().size());
  EXPECT_EQ(4.5f, slave.Setpoint());
  line.Faults.Write = true;
  EXPECT_EQ(kStatusWriteFailed, port.WriteF32(3, voegtlin::kSetpoint, 1.0f).Status);
}

// The port can be opened by the test and held, or left closed so that each call opens it for
// itself; the number of sessions shows which happened.
class ComPortModbusTest : public LinkFixture {
 protected:
  void SetUp() override {
    port.SetEnvironment(Environment());
    port.SetPort("COM9");
    line.SetResponder([this](const QByteArray& written) { return slave.Receive(written); });
  }
  sim::TSimVoegtlin slave{3};
  TComPortModbus port;
};

TEST_F(ComPortModbusTest, OperationsOnAHeldPort) {
  ASSERT_TRUE(port.Open());
  EXPECT_EQ("", port.WriteF32(3, voegtlin::kSetpoint, 7.5f).Status);
  // The reply to the write is still waiting; the read drops it and takes only its own answer.
  const TComPortResponse sp = port.ReadF32(3, voegtlin::kSetpoint);
  EXPECT_EQ("", sp.Status);
  EXPECT_EQ(7.5, sp.FloatValue);
  EXPECT_EQ(std::int32_t(3000123456u), port.ReadU32(3, voegtlin::kSerialNumber).IntValue);
  const std::int64_t before = clock.TotalSleptMs();
  EXPECT_EQ(1, port.ReadU16(3, voegtlin::kGasNumber).IntValue);
  // A read sleeps a full second, which costs no real time on the virtual clock.
  EXPECT_EQ(1000, clock.TotalSleptMs() - before);
  slave.SetText(voegtlin::kGasName, QByteArray("A-12 b?\0", 8));
  // The eight bytes come back unfiltered, unlike the text from TVoegtlinPort::ReadS8.
  EXPECT_EQ(QByteArray("A-12 b?\0", 8), port.ReadS8(3, voegtlin::kGasName).StringValue);
  EXPECT_EQ(1, line.Sessions().size());  // one opening for all of it
  // The port is open here, so it is the value that gets refused, and the slave keeps 7.5.
  for (const float v : {std::nanf(""), INFINITY, -INFINITY}) {
    EXPECT_EQ(kStatusNotANumber, port.WriteF32(3, voegtlin::kSetpoint, v).Status) << v;
    EXPECT_EQ(7.5f, slave.Setpoint()) << v;
  }
  port.Close();
}

TEST_F(ComPortModbusTest, FailuresAndAClosedPort) {
  slave.SetFault(TFault::Silent, 1);
  const TComPortResponse none = port.ReadF32(3, 0);
  EXPECT_EQ(kStatusNoResult, none.Status);
  EXPECT_TRUE(std::isnan(none.FloatValue));
  slave.SetFault(TFault::Exception, 1);
  EXPECT_EQ(kStatusWrongAmount, port.ReadF32(3, 0).Status);
  slave.SetFault(TFault::BadCRC, 1);
  EXPECT_EQ(kModbusBadCRC, port.ReadU32(3, 30).Status);
  EXPECT_FALSE(port.Connected());  // each call opened and closed the port
  // Three reads made three sessions, as failed answers also end with the port closed.
  EXPECT_EQ(3, line.Sessions().size());
  line.Faults.Open = true;
  EXPECT_FALSE(port.ReadF32(3, 0).Status.isEmpty());
}

}  // namespace
}  // namespace tyrne::test
