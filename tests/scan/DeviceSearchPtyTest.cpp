// One search through pseudo-terminals in real time: a simulated Prologix controller with an instrument on
// one port, a Eurotherm Modbus slave on the other, the ports named in a map file; the default GPIB set-up.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "core/devices/DeviceScan.h"
#include "core/devices/DeviceSetupFile.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/SearchHelpers.h"
#include "platform/serial/PosixSerialDevice.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"
#include "tests/scan/ScanFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimModbusPeer.h"
#include "tests/sim/SimPrologixPeer.h"

namespace tyrne::test {
namespace {

class TNoKernelDevices : public ISerialPortEnumerator {
 public:
  QList<TSerialDeviceEntry> Devices() const override { return {}; }
};

TEST(DeviceSearchPty, FindsControllerInstrumentAndEurotherm) {
  sim::TSimPrologixPeer prologix;
  sim::TSimInstrument k2000("KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A01");
  k2000.SetReady(false);
  prologix.Controller().Attach(1, &k2000);
  sim::TSimEurotherm eurotherm(1);
  eurotherm.SetParameter(122, 0x2260);
  sim::TSimModbusPeer modbus(eurotherm);
  ASSERT_TRUE(prologix.Start());
  ASSERT_TRUE(modbus.Start());

  TempFolder tmp;
  TSerialPortMap map(tmp.file("serial-ports.map"));
  ASSERT_TRUE(map.SetEntry("COM3", prologix.DevicePath()));
  ASSERT_TRUE(map.SetEntry("COM4", modbus.DevicePath()));
  TNoKernelDevices kernel;
  TSearchEnvironment env;
  env.Serial.Clock = &SystemClock();
  env.Serial.DeviceFactory = [&map] { return std::make_unique<TPosixSerialDevice>(&map); };
  env.Serial.LogSink = [](const QString&) {};
  env.PortMap = &map;
  env.Enumerator = &kernel;
  env.CommonLog = [](const QString&) {};
  TSearchHelpers helpers(env);
  TStringListSink memo;
  TRecordingScanView view;
  TDeviceScan scan(helpers, memo, view, nullptr, nullptr);

  ASSERT_EQ(TScanResult::Completed, scan.Search(1));
  EXPECT_EQ("COM3\r\n\tPrologix USB-GPIB device\r\n\t\tMultimeter K2000 COM3 ADDR:1 EOS:0 GPIB "
            "IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A01\r\nCOM4\r\n\tEurotherm 2216 COM4 ADDR:1\r\n",
            DeviceSetupText(scan.Tree));
  EXPECT_TRUE(memo.Lines.contains("    COM4 address 2 did not respond - Stopped looking from this port"));
  // The set-up of the instrument found, after that of every port.
  EXPECT_TRUE(k2000.Commands().contains("*CLS"));
  EXPECT_TRUE(prologix.Controller().Lines().contains("++addr 1"));
}

}  // namespace
}  // namespace tyrne::test
