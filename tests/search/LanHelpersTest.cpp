// The helpers' LAN set-up and check reach the instrument on 127.0.0.1 through the instrument set-up.
#include <gtest/gtest.h>

#include "instruments/catalogue/Device.h"
#include "instruments/search/SearchHelpers.h"
#include "tests/search/SearchFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

TEST(LanHelpers, SetUpAndCheckGoThroughTheInstrumentSetUp) {
  sim::TSimInstrument instrument{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  sim::TSimScpiServer server{&instrument};
  ASSERT_TRUE(server.Start());
  TRecordingNotifier notifier;
  TSearchEnvironment env;
  env.Notifier = &notifier;
  TSearchHelpers helpers(env);
  TDevice device;
  // The interface type, address and port lead the helpers to the server. The port is read from the
  // server once it is running.
  device.InterfaceType = TDeviceInterfaceType::ditLAN;
  device.IDString = "DMM6500";
  device.IPAddress = "127.0.0.1";
  device.Port = QString::number(server.Port());

  helpers.InitializeLANInstrument(device);
  // The set-up returns nothing, so its effect is seen at the server: three lines must arrive
  // within 5 seconds of real time.
  EXPECT_TRUE(server.WaitForLines(3, 5000));
  QString log;
  EXPECT_TRUE(helpers.ValidateLANDevice(device, log));
  EXPECT_TRUE(log.contains("    Connected to DMM6500 @ 127.0.0.1:" + device.Port)) << log.toStdString();
  EXPECT_TRUE(log.contains("IDN?: KEITHLEY INSTRUMENTS,MODEL DMM6500")) << log.toStdString();
  // No box so far, so the single box expected at the end belongs to the failed check.
  EXPECT_TRUE(notifier.Boxes.isEmpty());

  server.Stop();
  // The log is emptied so that the prefix check below sees the second call's text alone. With the
  // server stopped, the failure shows in the result, the log and a box.
  log.clear();
  EXPECT_FALSE(helpers.ValidateLANDevice(device, log));
  EXPECT_TRUE(log.startsWith("Exception\r\n")) << log.toStdString();
  EXPECT_EQ(notifier.Boxes, QStringList({"Cannot connect. Bad IP or port?"}));
}

}  // namespace
}  // namespace tyrne::test
