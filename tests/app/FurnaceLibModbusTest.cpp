// The furnace tool's frames against libmodbus as an independent RTU server over pseudo-terminals (real
// time): what the tool reads and writes is what another implementation of the protocol makes of it.
#include <QListWidget>
#include <QPushButton>

#include "app/ToolsTab.h"
#include "base/Clock.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/ToolsFixture.h"
#include "tests/modbus/LibModbusServer.h"

namespace tyrne::test {
namespace {

class FurnaceLibModbusTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    // The server comes first because the device entry below needs its path. A failure here ends
    // SetUp, and the test body is then not run.
    ASSERT_TRUE(server.Start());
    tools_->SetClock(SystemClock());
    TSerialEnvironment environment;
    // Swallows the serial log lines.
    environment.LogSink = [](const QString&) {};
    tools_->SetSerialEnvironment(environment);
    AddDevice("Eurotherm 2216 " + server.DevicePath() + " ADDR:1");
    ShowPage("Furnace tool");
    Validated(true);
    // Possible only after the device has been added and the page shown, as the list is empty
    // before.
    Choose(tools_->ListBoxToolsFurnaceSelect, 0);
  }
  TLibModbusServer server{1, 600};
};

TEST_F(FurnaceLibModbusTest, ReadAndWriteTheRegisters) {
  // Every register gets a different value, so a field filled from the wrong one shows up: 851 from
  // register 1 must appear as the temperature, 870 from register 5 as the current setpoint.
  for (const auto& [reg, value] : {std::pair{1, 851}, {2, 900}, {5, 870}, {35, 50}, {111, 1200}, {320, 0}, {531, 2}})
    server.SetRegister(reg, std::uint16_t(value));
  Click(tools_->ButtonToolsFurnaceRead);
  EXPECT_EQ(851, tools_->KvDoubleEditToolsFurnaceTemperature->Value());
  EXPECT_EQ(870, tools_->KvDoubleEditToolsFurnaceCurrentSetpoint->Value());
  EXPECT_EQ(900, tools_->KvDoubleEditToolsFurnaceTargetSetpoint->Value());
  EXPECT_EQ(50, tools_->KvDoubleEditToolsFurnaceRampRate->Value());
  EXPECT_EQ(1200, tools_->KvDoubleEditSPLimit->Value());
  Click(tools_->ButtonToolsFurnaceReadConfiguration);
  EXPECT_EQ(0, tools_->KvIntegerEditToolsFurnaceConfTimer->Value());
  EXPECT_EQ(2, tools_->KvIntegerEditToolsFurnaceConfRampUnit->Value());
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();

  tools_->KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(650);
  tools_->KvDoubleEditToolsFurnaceRampRate->SetValue(30);
  // Writing asks for confirmation, so the Yes has to be queued before the click.
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  Click(tools_->ButtonToolsFurnaceWrite);
  // The server handles frames in its own time, so the check waits up to three seconds.
  EXPECT_TRUE(server.WaitForRegister(2, 650, 3000));
  EXPECT_TRUE(server.WaitForRegister(35, 30, 3000));
  tools_->KvDoubleEditProportional->SetValue(20);
  tools_->KvDoubleEditIntegral->SetValue(300);
  tools_->KvDoubleEditDerivate->SetValue(50);
  Click(tools_->ButtonToolsFurnacePIDWrite);
  // Only register 9 is waited for; reading 6 and 8 straight afterwards relies on 9 being written
  // last.
  EXPECT_TRUE(server.WaitForRegister(9, 50, 3000));
  EXPECT_EQ(20, server.Register(6));
  EXPECT_EQ(300, server.Register(8));
}

}  // namespace
}  // namespace tyrne::test
