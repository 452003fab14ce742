// The Modbus, Eurotherm, Wachendorf, mass-flow and flow-server routines in virtual time.
#include "instruments/catalogue/BusAddress.h"
#include "tests/search/SearchFixture.h"

namespace tyrne::test {
namespace {

using ModbusHelpers = SearchFixture;
using TFault = sim::TSimModbusSlave::TFault;

TEST_F(ModbusHelpers, TestModbusDeviceEchoesOnlyAtItsAddress) {
  SlaveOn<sim::TSimEurotherm>("COM1", 1);
  SlaveOn<sim::TSimEurotherm>("COM1", 2);
  EXPECT_TRUE(helpers->TestModbusDevice(1, 1));
  EXPECT_TRUE(helpers->TestModbusDevice(1, 2));
  EXPECT_FALSE(helpers->TestModbusDevice(1, 3));
  // A missing port is an ordinary false, not an exception.
  EXPECT_FALSE(helpers->TestModbusDevice(2, 1));  // no such port
  // The broadcast and the reserved addresses go to no device.
  const QByteArray before = Written("COM1");
  // Device addresses run from 1 to 247, so 0 and everything from 248 up must be refused before a
  // line is opened for writing.
  for (const std::uint8_t address : {0, 248, 255}) EXPECT_FALSE(helpers->TestModbusDevice(1, address)) << int(address);
  // The calls above already wrote to COM1, so the bytes are compared with a snapshot and not with
  // an empty array.
  EXPECT_EQ(Written("COM1"), before);
}

TEST_F(ModbusHelpers, ReadEurothermModelDecodesRegister122) {
  sim::TSimModbusSlave& slave = SlaveOn<sim::TSimModbusSlave>("COM1", 5);
  // The high byte gives the first two digits of the model (0x22 "22", 0x24 and 0xE4 "24", 0xE2
  // "32") and the next hex digit the last two (3 "32", 6 "16", 8 "08"), so 0xE280 reads "3208". A
  // last hex digit other than 0 means no PID controller. An unknown high byte wins over that:
  // 0x1234 ends in 4 but is reported as unknown, with four hex digits.
  const struct {
    std::uint16_t code;
    const char* model;
  } cases[] = {{0x2430, "2432"},
               {0x2431, "Controller not configured as PID"},
               {0x2280, "2208"},
               {0xE280, "3208"},
               {0xE480, "2408"},
               {0x2416, "Controller not configured as PID"},
               {0x2260, "2216"},
               {0x2500, ""},
               {0x2900, ""},  // neither prefix nor suffix
               {0x1234, "Unknown model: 1234"},
               {0x00AB, "Unknown model: 00AB"}};
  for (const auto& c : cases) {
    slave.SetRegister(122, c.code);
    QString model;
    helpers->ReadEurothermModel("COM1", 5, model);
    EXPECT_EQ(c.model, model) << std::hex << c.code;
  }
}

// A failed read is not the word 0 ("Unknown model: 0000").
TEST_F(ModbusHelpers, ReadEurothermModelSaysWhenTheReadFailed) {
  sim::TSimModbusSlave& slave = SlaveOn<sim::TSimModbusSlave>("COM1", 5);
  // The register holds a good code, so a read that got through would give "2432" and the case
  // would fail.
  slave.SetRegister(122, 0x2430);
  const struct {
    TFault fault;
    const char* status;
  } cases[] = {{TFault::Silent, "Timeout while waiting for response"},
               {TFault::Exception, "Modbus exception 4: server device failure"}};
  for (const auto& c : cases) {
    slave.SetFault(c.fault, 1);
    QString model;
    helpers->ReadEurothermModel("COM1", 5, model);
    EXPECT_EQ(QString(kEurothermReadFailed) + c.status, model);
  }
}

TEST_F(ModbusHelpers, ValidateWachendorfShowsTheWordAndWantsItsIdentity) {
  // ValidateWachendorf takes a port only; it asks address 254 itself and reads register 1.
  sim::TSimModbusSlave& slave = SlaveOn<sim::TSimModbusSlave>("COM2", 254);
  slave.SetRegister(1, 8218);
  EXPECT_TRUE(helpers->ValidateWachendorf(2));
  slave.SetRegister(1, 8217);
  EXPECT_FALSE(helpers->ValidateWachendorf(2));
  // The word is shown in a box whether it is accepted or not.
  EXPECT_EQ(QStringList({"8218", "8217"}), notifier.Boxes);
  // The caller gives no speed, so the routine itself must open the line at 19200 baud.
  EXPECT_EQ(19200, bench.Line("COM2").Sessions().last().Config.BaudRate);
}

TEST_F(ModbusHelpers, ValidateMassFlowControllerReadsTheSerialNumber) {
  sim::TSimVoegtlin& mfc = SlaveOn<sim::TSimVoegtlin>("COM4", 3);
  QString text;
  EXPECT_TRUE(helpers->ValidateMassFlowController("COM4", 3, text));
  // 3000123456 is above 2147483647, the largest signed 32-bit value, so a signed reading of the
  // number would show here.
  EXPECT_EQ("Communication works, serial number: 3000123456", text);
  mfc.SetFault(TFault::Silent);
  EXPECT_FALSE(helpers->ValidateMassFlowController("COM4", 3, text));
  EXPECT_EQ("Communication failed, feedbback: No result to read", text);
}

// A device text without an address (-1), the broadcast address 0 and the reserved ones reach no line.
TEST_F(ModbusHelpers, AddressOutsideTheBusIsNeverSent) {
  // The slave makes COM4 a working line, so an empty record at the end means a refusal and not a
  // missing port.
  SlaveOn<sim::TSimVoegtlin>("COM4", 3);
  for (const int address : {-1, 0, 248}) {
    SCOPED_TRACE(address);
    QString text, model;
    EXPECT_FALSE(helpers->ValidateMassFlowController("COM4", address, text));
    EXPECT_TRUE(text.startsWith("Communication not tried: ")) << text.toStdString();
    helpers->ReadEurothermModel("COM4", address, model);
    EXPECT_TRUE(model.endsWith(ModbusAddressProblem(address))) << model.toStdString();
  }
  EXPECT_TRUE(Written("COM4").isEmpty());
}

TEST_F(ModbusHelpers, ValidateFlowDDEWantsExactlyDMFC) {
  const struct {
    const char* answer;
    bool available, throws, valid;
    QStringList boxes;
  } cases[] = {{"DMFC", true, false, true, {}},
               {"DMFC ", true, false, false, {"DMFC "}},
               {"dmfc", true, false, false, {"dmfc"}},
               {"DMFC", false, false, false, {"Exception"}},
               {"DMFC", true, true, false, {"Exception"}}};
  for (const auto& c : cases) {
    notifier.Boxes.clear();
    // The helpers hold a pointer to this server, so changing its fields is enough and nothing is
    // built again for a case.
    flow.Answer = c.answer;
    flow.Available = c.available;
    flow.Throws = c.throws;
    const std::int64_t before = clock.TickMs();
    // The answer is compared exactly: a trailing blank or lower case fails and is shown in the
    // box. A server that is unavailable and one that throws both end as false with the box
    // "Exception".
    EXPECT_EQ(c.valid, helpers->ValidateFlowDDE("FLOWDDE", 3)) << c.answer;
    EXPECT_EQ(c.boxes, notifier.Boxes);
    // The routine takes 500 ms of virtual time in every case, also when the request throws.
    EXPECT_EQ(500, clock.TickMs() - before);
  }
  // The channel 3 goes into the topic as C(3), while the item P(90) does not depend on the
  // arguments.
  EXPECT_EQ("FLOWDDE C(3) P(90)", flow.Exchanges.first());
}

}  // namespace
}  // namespace tyrne::test
