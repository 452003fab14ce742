// Frames, CRC and the check of answers against their requests.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "instruments/modbus/ModbusCRC.h"
#include "instruments/modbus/ModbusFrame.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/ModbusRegisters.h"
#include "instruments/modbus/VoegtlinPort.h"
#include "tests/sim/SimModbusSlave.h"

namespace tyrne::test {
namespace {

// Blanks between the digits are skipped.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

TEST(ModbusCRC, KnownFramesAndTheSimulatorsBitwiseCRC) {
  const QByteArray frame = Hex("010300000001");
  // The frame asks device 1 for one register at address 0. Its CRC 0x0A84 goes on the wire as 84
  // 0A, which the next check expects.
  EXPECT_EQ(0x0A84, ModbusCRC16(kModbusCRCInitial, frame.constData(), 6));
  QByteArray withCrc = frame;
  AppendModbusCRC(withCrc);
  EXPECT_EQ(Hex("010300000001 840A"), withCrc);  // low byte first
  // The table against the bit-by-bit routine over frames of every length up to 40.
  QRandomGenerator random(17);
  // Length 0 is included, where no byte is processed; the fixed seed gives the same bytes in each
  // run.
  for (int length = 0; length <= 40; ++length) {
    QByteArray bytes;
    for (int i = 0; i < length; ++i) bytes.append(char(random.bounded(256)));
    EXPECT_EQ(sim::TSimModbusSlave::Crc(bytes), ModbusCRC16(kModbusCRCInitial, bytes.constData(), bytes.size()))
        << length;
  }
  // Continuing from a partial CRC gives the CRC of the whole.
  const QByteArray all = Hex("0110000600020400000000");
  // The 11 bytes are split after 4; the CRC of the first part takes the place of the initial value
  // for the other 7.
  const std::uint16_t head = ModbusCRC16(kModbusCRCInitial, all.constData(), 4);
  EXPECT_EQ(ModbusCRC16(kModbusCRCInitial, all.constData(), all.size()), ModbusCRC16(head, all.constData() + 4, all.size() - 4));
}

TEST(ModbusFrames, Requests) {
  struct TCase {
    const char* what;
    QByteArray frame;
    const char* hex;
  };
  // FloatRegister(1) gives 0x8002, two registers per parameter from 0x8000. Device 0x101 is sent
  // as 01 and register 0x10023 as 0023; 900 is 0x0384. The multiple write carries the register
  // count 0002, the byte count 04 and then 1.0 as 3F800000.
  const TCase cases[] = {
      {"QueryD(1,1): two registers at 0x8002", ModbusReadRequest(1, TModbusPort::FloatRegister(1), 2), "01038002000 24C0B"},
      {"read one word", ModbusReadRequest(1, 0, 1), "0103000000018 40A"},
      {"only the low bits of device and register", ModbusReadRequest(0x101, 0x10023, 1), "01030023000 1"},
      {"write 900 to parameter 2", ModbusWriteSingleRequest(1, 2, 900), "010600020384"},
      {"diagnostic echo of 0xBEEF", ModbusDiagnosticRequest(7, 0xBEEF), "07080000BEEF"},
      {"write a float of 1.0 to register 6", ModbusWriteMultipleRequest(3, 6, FloatBytesMSBFirst(1.0f)),
       "0310000600020 43F800000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray expected = Hex(c.hex);
    ASSERT_GE(c.frame.size(), expected.size());
    // Some of the hex texts stop before the CRC, so only their length is compared; the next check
    // recomputes the CRC with the simulator's routine and so covers those frames too.
    EXPECT_EQ(expected.toHex(), c.frame.left(expected.size()).toHex());
    EXPECT_EQ(sim::TSimModbusSlave::WithCrc(c.frame.left(c.frame.size() - 2)).toHex(), c.frame.toHex());
  }
}

TEST(ModbusFrames, FloatsAndBitOrder) {
  EXPECT_EQ(0x80000000u, ReverseBits32(1));
  EXPECT_EQ(0x0000000Fu, ReverseBits32(0xF0000000u));
  EXPECT_EQ(0x80, ReverseByteBits(1));
  // 0xAC is 10101100, which read backwards is 00110101, or 0x35.
  EXPECT_EQ(0x35, ReverseByteBits(0xAC));
  struct TCase {
    float value;
    const char* hex;
  };
  for (const TCase& c : {TCase{1.0f, "3f800000"}, TCase{-2.5f, "c0200000"}, TCase{0.0f, "00000000"},
                         TCase{850.25f, "44549000"}}) {
    EXPECT_EQ(QByteArray(c.hex), FloatBytesMSBFirst(c.value).toHex()) << c.value;
    // The answer is device 1, function 3, byte count 4, the four data bytes and the CRC, so
    // BytesToFloat has to find the data behind a head of 3 bytes.
    const QByteArray answer = sim::TSimModbusSlave::WithCrc(Hex("010304") + Hex(c.hex));
    // Widening a float to double is exact, so no tolerance is needed.
    EXPECT_EQ(double(c.value), TModbusPort::BytesToFloat(answer));
  }
  // With no data after the head the result is 0.0.
  EXPECT_EQ(0.0, TModbusPort::BytesToFloat(Hex("010304")));
}

TEST(ModbusFrames, AnswerStatus) {
  const QByteArray read = ModbusReadRequest(1, 0x8002, 2);
  const QByteArray write = ModbusWriteSingleRequest(1, 2, 900);
  const QByteArray multi = ModbusWriteMultipleRequest(3, 6, FloatBytesMSBFirst(2.0f));
  auto frame = [](const char* hex) { return sim::TSimModbusSlave::WithCrc(Hex(hex)); };
  QByteArray badCrc = frame("01030444549000");
  // Flipping one bit of the last byte spoils only the CRC; the data stays that of the valid read.
  badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
  struct TCase {
    const char* what;
    QByteArray request;
    QByteArray answer;
    QString status;
  };
  // An empty status means a valid answer. The read asks for two registers, so 4 data bytes are
  // due. An exception carries the function with its high bit set, 03 as 83 and 06 as 86, then the
  // code; with its CRC that makes 5 bytes, and the 6-byte frame is reported as a wrong function
  // instead. The answers made by frame() have a matching CRC, so they get past that check to the
  // one they are meant for.
  const TCase cases[] = {
      {"valid read", read, frame("01030444549000"), ""},
      {"valid write echo", write, write, ""},
      {"valid write multiple", multi, frame("031000060002"), ""},
      {"empty", read, QByteArray(), kModbusTooShort},
      {"four bytes", read, Hex("01830201"), kModbusTooShort},
      {"bad CRC", read, badCrc, kModbusBadCRC},
      {"another device", read, frame("02030444549000"), kModbusWrongDevice},
      {"another function", read, frame("01040444549000"), kModbusWrongFunction},
      {"exception", read, frame("018302"), "Modbus exception 2: illegal data address"},
      {"exception to a write", write, frame("018604"), "Modbus exception 4: server device failure"},
      {"an exception frame of the wrong length", read, frame("01830200"), kModbusWrongFunction},
      {"byte count too big", read, frame("01030644549000"), kModbusWrongByteCount},
      {"fewer data than asked", read, frame("0103024454"), kModbusWrongByteCount},
      {"more data than the byte count", read, frame("010304445490000000"), kModbusWrongByteCount},
      {"write echo changed", write, frame("010600020385"), kModbusNoEcho},
      {"write multiple of another count", multi, frame("031000060001"), kModbusNoEcho},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.status, ModbusAnswerStatus(c.request, c.answer)) << c.what;
}

TEST(ModbusFrames, ExceptionTexts) {
  // Code 7 has no text of its own and falls back to the unknown exception, with the number kept in
  // the status.
  const std::pair<int, const char*> cases[] = {
      {1, "Modbus exception 1: illegal function"},
      {2, "Modbus exception 2: illegal data address"},
      {3, "Modbus exception 3: illegal data value"},
      {4, "Modbus exception 4: server device failure"},
      {5, "Modbus exception 5: acknowledge"},
      {6, "Modbus exception 6: server device busy"},
      {8, "Modbus exception 8: memory parity error"},
      {10, "Modbus exception 10: gateway path unavailable"},
      {11, "Modbus exception 11: gateway target device failed to respond"},
      {7, "Modbus exception 7: unknown exception"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(QString(text), ModbusExceptionStatus(code));
}

TEST(ModbusRegisters, TheEurothermRow) {
  // An ASSERT, because the next line takes element 0.
  ASSERT_EQ(1, ControllerAddresses().size());
  const TControllerAddresses& e = ControllerAddresses()[0];
  EXPECT_EQ("Eurotherm 2400 serie", e.Model);
  EXPECT_EQ(1u, e.Temperature);
  EXPECT_EQ(3u, e.WorkingOutput);
  EXPECT_EQ(15u, e.SPSelected);
  EXPECT_EQ(12990u, e.ThermocoupleType);
  EXPECT_EQ(122u, e.ModelAddr);
  // FloatRegister doubles the parameter number and adds 0x8000, so an offset of 70 means parameter
  // 35.
  EXPECT_EQ(0x8000u + 70u, TModbusPort::FloatRegister(eurotherm::kRampRate));
}

}  // namespace
}  // namespace tyrne::test
