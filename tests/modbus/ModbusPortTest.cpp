// TModbusPort on the in-memory line, answered by a simulated Eurotherm controller (virtual time).
#include <gtest/gtest.h>

#include "instruments/modbus/ModbusFrame.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/ModbusRegisters.h"
#include "tests/modbus/SlaveFault.h"
#include "tests/serial/LinkFixture.h"
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {
namespace {

// Checks the bytes TModbusPort puts on the line and what it makes of the answers. A call writes a
// request, the responder hands it to the slave, and the reply comes back as a TSerialResponse or,
// for writes, as a bool with the reason in LastWriteStatus. The tests look at both ends: the
// writes recorded in the line's sessions and the parameters held by the slave. A fault has to be
// set before the call it is meant to spoil.
class ModbusPortTest : public LinkFixture {
 protected:
  void SetUp() override {
    Attach(port);
    line.SetResponder([this](const QByteArray& written) { return slave.Receive(written); });
  }
  // Answers as device 1 only, so a request to any other address runs into the time-out.
  sim::TSimEurotherm slave{1};
  TModbusPort port;
};

TEST_F(ModbusPortTest, QueryDReadsTheFloatArea) {
  const TSerialResponse r = port.QueryD(1, eurotherm::kProcessValue);
  EXPECT_EQ("", r.Status);
  EXPECT_EQ(850.25, r.rDouble);
  // Nine bytes: address, function, byte count, four for the float and two for the CRC.
  EXPECT_EQ(9, r.ResponseLength);
  ASSERT_EQ(1, line.Sessions().size());
  // Function 3 asks for two registers from 0x8002, where parameter 1 lies in the float area; 4C0B
  // is the CRC.
  EXPECT_EQ(QByteArray::fromHex("0103800200024C0B"), line.Sessions()[0].Writes.value(0));
  // The comma operator sets the parameter before the query runs. Both test values are exact in a
  // 32-bit float, so plain equality holds.
  EXPECT_EQ(-12.5, (slave.SetParameter(3, -12.5), port.QueryD(1, 3).rDouble));
  slave.SetParameter(3, 0);
  EXPECT_EQ(0.0, port.QueryD(1, 3).rDouble);
}

// Each broken answer is a status text and the value stays 0: no failed read passes as 0 °C.
TEST_F(ModbusPortTest, BrokenAnswersAreStatusTexts) {
  struct TCase {
    TFault fault;
    QString status;
  };
  // A short and a long answer both show up as a wrong byte count; only complete silence is a
  // time-out.
  const TCase cases[] = {
      {TFault::Exception, "Modbus exception 4: server device failure"},
      {TFault::BadCRC, kModbusBadCRC},
      {TFault::WrongAddress, kModbusWrongDevice},
      {TFault::WrongFunction, kModbusWrongFunction},
      {TFault::WrongByteCount, kModbusWrongByteCount},
      {TFault::Short, kModbusWrongByteCount},
      {TFault::Long, kModbusWrongByteCount},
      {TFault::Silent, kStatusTimeout},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.status.toStdString());
    slave.SetFault(c.fault, 1);
    const TSerialResponse d = port.QueryD(1, 1);
    EXPECT_EQ(c.status, d.Status);
    EXPECT_EQ(0.0, d.rDouble);
    // The count of 1 was used up by QueryD, so the fault is set again for QueryWords.
    slave.SetFault(c.fault, 1);
    const TSerialResponse w = port.QueryWords(1, 5, 1);
    EXPECT_EQ(c.status, w.Status);
    EXPECT_EQ(0, w.ValueOfFirstWord);
    EXPECT_EQ(0, w.WordArray[0]);
  }
  // An unknown register is the controller's own exception.
  EXPECT_EQ("Modbus exception 2: illegal data address", port.QueryD(1, 77).Status);
  // Another device address gets no answer at all.
  EXPECT_EQ(kStatusTimeout, port.QueryD(2, 1).Status);
}

TEST_F(ModbusPortTest, QueryWordsDecodesOnlyTheData) {
  const TSerialResponse one = port.QueryWords(1, eurotherm::kWorkingSetpoint, 1);
  EXPECT_EQ("", one.Status);
  EXPECT_EQ(880, one.ValueOfFirstWord);
  EXPECT_EQ(880, one.WordArray[0]);
  for (int j = 1; j < 16; ++j) EXPECT_EQ(0, one.WordArray[std::size_t(j)]) << j;  // not the CRC bytes
  // QueryWords leaves the raw answer out of its result even on success, whereas QueryD reports its
  // length.
  EXPECT_EQ(0, one.ResponseLength);
  EXPECT_TRUE(one.Response.isEmpty());

  // Two neighbouring registers in one request: the target set point is parameter 2, so the second
  // word is parameter 3.
  const TSerialResponse two = port.QueryWords(1, eurotherm::kTargetSetpoint, 2);
  EXPECT_EQ(900, two.WordArray[0]);
  EXPECT_EQ(43, two.WordArray[1]);  // parameter 3, 42.5 rounded
}

TEST(ModbusPortWords, ThirtyTwoAtMostAndSixteenDecoded) {
  TVirtualClock clock;
  sim::TSimSerialLine line(clock);
  sim::TSimModbusSlave slave(1);
  // Registers 100 to 139 hold 1000 to 1039, so each decoded word tells which register it came
  // from.
  for (int i = 0; i < 40; ++i) slave.SetRegister(std::uint16_t(100 + i), std::uint16_t(1000 + i));
  line.SetResponder([&](const QByteArray& w) { return slave.Receive(w); });
  TModbusPort port;
  TSerialEnvironment env;
  env.Clock = &clock;
  env.DeviceFactory = line.Factory();
  env.LogSink = [](const QString&) {};
  port.SetEnvironment(env);
  port.SetPort("COM2");

  // One word over the limit is refused before the port is opened, hence no session.
  const TSerialResponse over = port.QueryWords(1, 100, 33);
  EXPECT_EQ(kStatusWordCount, over.Status);
  EXPECT_TRUE(line.Sessions().isEmpty());

  const TSerialResponse all = port.QueryWords(1, 100, 32);
  EXPECT_EQ("", all.Status);
  ASSERT_EQ(1, slave.Requests().size());
  // 0x0064 is register 100 and 0x0020 is 32 words: all are requested, though only the first 16
  // values are compared below.
  EXPECT_EQ(QByteArray::fromHex("010300640020"), slave.Requests()[0].left(6));
  for (int j = 0; j < 16; ++j) EXPECT_EQ(1000 + j, all.WordArray[std::size_t(j)]) << j;
}

TEST_F(ModbusPortTest, DiagnosticTest) {
  EXPECT_TRUE(port.Test(1));
  EXPECT_TRUE(port.Debug());
  const QByteArray request = slave.Requests(8).value(0);
  // An assertion that stops the test, because bytes 4 and 5 are indexed next.
  ASSERT_EQ(8, request.size());
  // The number is picked by the port, so it is taken from the request, high byte first: 0x12 0x34
  // is 18 * 256 + 52 = 4660. Without the casts a byte from 0x80 up could count as negative.
  const int sent = std::uint8_t(request[4]) * 256 + std::uint8_t(request[5]);
  EXPECT_LT(sent, 65000);
  EXPECT_TRUE(trace.contains("Sent to diagnostic loop  : " + QString::number(sent)));
  EXPECT_TRUE(trace.contains("Response                 : " + QString::number(sent)));
  EXPECT_TRUE(trace.contains("Modbus in Hex            : " + ModbusHexText(request)));
  EXPECT_TRUE(trace.contains("Modbus in Int            : " + ModbusIntText(request)));

  slave.SetFault(TFault::Short, 1);  // a 6-byte answer
  EXPECT_FALSE(port.Test(1));
  slave.SetFault(TFault::Silent, 1);
  EXPECT_FALSE(port.Test(1));
  EXPECT_TRUE(trace.contains(kStatusTimeout));
  EXPECT_FALSE(port.Test(9));  // nobody there
}

TEST_F(ModbusPortTest, WriteWord) {
  EXPECT_TRUE(port.WriteWord(1, eurotherm::kTargetSetpoint, 950, false));
  EXPECT_EQ(950, slave.Parameter(2));
  // 950 is 0x03B6; left(6) cuts off the CRC.
  EXPECT_EQ(QByteArray::fromHex("0106000203B6"), line.Sessions().last().Writes.value(0).left(6));
  EXPECT_TRUE(port.WriteWord(1, eurotherm::kRampRate, 0, true));  // with the echo
  EXPECT_EQ(0, slave.Parameter(35));
  // A negative value goes as 16-bit two's complement.
  EXPECT_TRUE(port.WriteWord(1, eurotherm::kTargetSetpoint, -10, true));
  // 65536 - 10 = 65526, which is 0xFFF6.
  EXPECT_EQ(QByteArray::fromHex("01060002FFF6"), line.Sessions().last().Writes.value(0).left(6));
  EXPECT_EQ(-10, slave.Parameter(2));

  // The third argument is the exception code the slave answers with.
  slave.SetFault(TFault::Exception, 1, 3);
  EXPECT_FALSE(port.WriteWord(1, eurotherm::kTargetSetpoint, 20, true));
  EXPECT_EQ("Modbus exception 3: illegal data value", port.LastWriteStatus());
}

TEST_F(ModbusPortTest, WriteWordRefusesValuesNoRegisterHolds) {
  const int sessions = line.Sessions().size();
  // Just above the unsigned and just below the signed 16-bit range, then the largest 32-bit value.
  // Cut to 16 bits, 65536 would arrive as 0 and -32769 as 32767, a wrong set point that looks
  // valid.
  for (const std::int32_t value : {65536, -32769, 2147483647}) {
    EXPECT_FALSE(port.WriteWord(1, eurotherm::kTargetSetpoint, value, false)) << value;
    EXPECT_EQ(RegisterRangeStatus(value), port.LastWriteStatus());
  }
  EXPECT_EQ(sessions, line.Sessions().size());  // the port was not even opened
  EXPECT_EQ(900, slave.Parameter(2));
}

TEST_F(ModbusPortTest, PortProblemsKeepTheirStatus) {
  // Stays set for the whole test, so all three calls fail at opening.
  line.Faults.Open = true;
  EXPECT_EQ(kStatusPortInUse, port.QueryD(1, 1).Status);
  EXPECT_EQ(kStatusPortInUse, port.QueryWords(1, 1, 1).Status);
  EXPECT_FALSE(port.WriteWord(1, 2, 5, false));
  EXPECT_EQ(kStatusPortInUse, port.LastWriteStatus());
  EXPECT_TRUE(trace.contains(kStatusPortInUse));  // QueryWords logs its failure
}

}  // namespace
}  // namespace tyrne::test
