// Port names and numbers, the kernel's serial devices on a fixture folder, and the names they get in the
// serial port map.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "instruments/search/ComPortNames.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

TEST(ComPortNames, StringToPortNumber) {
  const struct {
    const char* name;
    int number;
  } cases[] = {{"", 0},        {"   ", 0},     {"COM1", 1},  {" COM3 ", 3}, {"COM254", 254}, {"COM255", 255},
               {"com3", 255},  {"COM03", 255}, {"COM0", 255}, {"COM", 255},  {"COM3a", 255},  {"LPT1", 255},
               {"COM1000", 255}, {"/dev/ttyUSB0", 255}};
  for (const auto& c : cases) EXPECT_EQ(c.number, StringToPortNumber(c.name)) << c.name;
}

TEST(ComPortNames, PortNumberToString) {
  EXPECT_EQ("", PortNumberToString(0));
  EXPECT_EQ("COM1", PortNumberToString(1));
  EXPECT_EQ("COM254", PortNumberToString(254));
  EXPECT_EQ("", PortNumberToString(255));
  for (int n = 1; n <= 254; ++n) EXPECT_EQ(n, StringToPortNumber(PortNumberToString(std::uint8_t(n))));
}

// A /sys and /dev in a temporary folder.
class FakeKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(tmp.path()).mkpath("sys/class/tty");
    QDir(tmp.path()).mkpath("dev/serial/by-id");
  }
  QString Sys() const { return tmp.file("sys"); }
  QString Dev() const { return tmp.file("dev"); }
  // A tty with a device behind it (or not), a port type when given, and its node under /dev.
  void AddTty(const QString& name, bool hasDevice, const char* type = nullptr, bool hasNode = true) {
    const QString dir = "sys/class/tty/" + name;
    QDir(tmp.path()).mkpath(hasDevice ? dir + "/device" : dir);
    if (type) tmp.write(dir + "/type", type);
    if (hasNode) tmp.write("dev/" + name, "");
  }
  void AddById(const QString& link, const QString& target) {
    QFile::link(Dev() + "/" + target, Dev() + "/serial/by-id/" + link);
  }
  TempFolder tmp;
};

TEST_F(FakeKernel, ListsTerminalsWithADeviceAndTheirStableLinks) {
  AddTty("tty0", false);          // a virtual console
  AddTty("ttyS0", true, "0\n");   // a UART slot with nothing fitted
  AddTty("ttyS1", true, "4\n");
  AddTty("ttyUSB0", true);
  AddTty("ttyACM0", true, nullptr, false);  // no device node
  AddById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB0");
  const QList<TSerialDeviceEntry> devices = TSysfsPortEnumerator(Sys(), Dev()).Devices();
  ASSERT_EQ(2, devices.size());
  EXPECT_EQ(Dev() + "/ttyS1", devices[0].DevicePath);
  EXPECT_EQ("", devices[0].StablePath);
  EXPECT_EQ(Dev() + "/ttyUSB0", devices[1].DevicePath);
  EXPECT_EQ(Dev() + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0", devices[1].StablePath);
}

class FixedDevices : public ISerialPortEnumerator {
 public:
  QList<TSerialDeviceEntry> Devices() const override { return List; }
  QList<TSerialDeviceEntry> List;
};

TEST_F(FakeKernel, NewDevicesGetTheLowestFreeNamesAndKeepThem) {
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyS4"}) tmp.write(QString("dev/") + name, "");
  tmp.write("dev/byid-a", "");
  TSerialPortMap map(tmp.file("ports.map"));
  ASSERT_TRUE(map.SetEntry("COM2", Dev() + "/ttyS4"));  // the user's own entry
  ASSERT_TRUE(map.SetEntry("COM9", Dev() + "/gone"));   // a device that is not there
  FixedDevices kernel;
  kernel.List = {{Dev() + "/ttyS4", ""}, {Dev() + "/ttyUSB0", Dev() + "/byid-a"}, {Dev() + "/ttyUSB1", ""}};

  TPortSet ports = ListExistingComPorts(map, kernel);
  EXPECT_EQ("COM1", map.Entries().at(2).first);
  EXPECT_EQ(Dev() + "/byid-a", map.Resolve("COM1"));  // named by its stable path
  EXPECT_EQ(Dev() + "/ttyUSB1", map.Resolve("COM3"));
  EXPECT_TRUE(ports.test(1) && ports.test(2) && ports.test(3));
  EXPECT_FALSE(ports.test(9));
  EXPECT_EQ(3u, ports.count());

  // After a restart the adapter came up as ttyUSB1 and the other one is unplugged: it keeps COM1.
  kernel.List = {{Dev() + "/ttyUSB1", Dev() + "/byid-a"}};
  TSerialPortMap reread(tmp.file("ports.map"));
  ports = ListExistingComPorts(reread, kernel);
  EXPECT_EQ(4, reread.Entries().size());
  EXPECT_EQ(Dev() + "/byid-a", reread.Resolve("COM1"));
  EXPECT_TRUE(ports.test(1));
}

// The user's own entries name their devices by other paths than the kernel lists: a by-path link, a
// doubled slash. Those devices keep their one name; the map gains no second one.
TEST_F(FakeKernel, ADeviceTheUserNamedByAnotherPathGetsNoSecondName) {
  tmp.write("dev/ttyUSB0", "");
  tmp.write("dev/ttyUSB1", "");
  QDir(tmp.path()).mkpath("dev/serial/by-path");
  ASSERT_TRUE(QFile::link(Dev() + "/ttyUSB0", Dev() + "/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"));
  AddById("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB0");
  tmp.write("ports.map", ("# written by hand\n"
                          "COM5=" + Dev() + "/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
                          "COM6=" + Dev() + "//ttyUSB1\n").toUtf8());
  TSerialPortMap map(tmp.file("ports.map"));
  FixedDevices kernel;
  kernel.List = {{Dev() + "/ttyUSB0", Dev() + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"}, {Dev() + "/ttyUSB1", ""}};

  const TPortSet ports = ListExistingComPorts(map, kernel);
  EXPECT_EQ(2, map.Entries().size());
  EXPECT_TRUE(ports.test(5) && ports.test(6));
  EXPECT_EQ(2u, ports.count());
}

TEST_F(FakeKernel, AMapThatCannotBeWrittenNamesTheProblem) {
  tmp.write("dev/ttyUSB0", "");
  QDir(tmp.path()).mkpath("ports.map");  // a folder where the file should be
  TSerialPortMap map(tmp.file("ports.map"));
  FixedDevices kernel;
  kernel.List = {{Dev() + "/ttyUSB0", ""}};
  QStringList problems;
  const TPortSet ports = ListExistingComPorts(map, kernel, &problems);
  EXPECT_EQ(1, problems.size());
  EXPECT_EQ(0u, ports.count());
}

}  // namespace
}  // namespace tyrne::test
