// The MFIA driver against the stand-in library: connection with its retry and messages, the idle state
// written in order, the frequency limit, teardown.
#include <gtest/gtest.h>

#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

// Sent once per Connect, not once per attempt, and it quotes the serial that SetUp assigns, so the
// two must change together.
const QString kFirstMessage =
    "Message from API connect procedure. Serial used is: mf-dev1234\r\nCorrect format is mf-devXXXX";

// The host is declared before the driver that holds its address, so it is destroyed after it. The
// driver sits in a pointer so that a test can free it early and look at the calls its teardown
// makes.
class ZHInstTest : public test::ZiTest {
 protected:
  test::TRecordingHost host;
  std::unique_ptr<TZHInst> driver = std::make_unique<TZHInst>(&host);

  void SetUp() override {
    driver->Serial = "mf-dev1234";
    driver->Port = "8004";
    // This is the one initialisation the driver accepts; a failure here keeps the test body from
    // running.
    ASSERT_TRUE(driver->APIWorks());
  }
  // The driver connected, with the call log emptied.
  void ConnectDriver() {
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(driver->Connect());
    sim.ClearCalls();
  }
};

TEST_F(ZHInstTest, ConnectsWithTheSerialAsHostAndTakesTheDeviceID) {
  EXPECT_EQ(driver->MaxFrequency(), 500000);
  // SetUp has made the first call already.
  EXPECT_FALSE(driver->APIWorks()) << "a second initialisation is refused (0xF001)";
  sim.ClearCalls();
  ASSERT_TRUE(driver->Connect());
  EXPECT_EQ(driver->DeviceID, "/dev1234");
  EXPECT_EQ(host.Messages, QStringList{kFirstMessage});
  EXPECT_EQ(sim.Calls("ziAPIConnectEx"), QStringList{"ziAPIConnectEx mf-dev1234 8004 6 ziAPI_Core"});
  EXPECT_TRUE(driver->API->Connected());
}

// The serial is split at the hyphens and the second part is taken with its case kept: a third part
// is ignored, and a blank does not split, so "mf dev-1234" gives 1234.
TEST_F(ZHInstTest, DeviceIDIsTheSecondPartOfTheSerial) {
  struct TCase {
    const char* serial;
    const char* deviceID;
  };
  for (const TCase& c : {TCase{"mf-dev1234", "/dev1234"}, TCase{"mf-dev1234-x", "/dev1234"},
                         TCase{"MF-DEV4321", "/DEV4321"}, TCase{"mf dev-1234", "/1234"}}) {
    TZHInst d(&host);
    d.Serial = c.serial;
    d.Port = "8004";
    ASSERT_TRUE(d.APIWorks());
    ASSERT_TRUE(d.Connect()) << c.serial;
    EXPECT_EQ(d.DeviceID, c.deviceID) << c.serial;
  }
}

TEST_F(ZHInstTest, SecondAttemptAfterAFailedFirst) {
  // The last argument is the number of calls that get the forced code, so here the second attempt
  // goes through.
  sim.Force("ziAPIConnectEx", 0x800C, 1);
  ASSERT_TRUE(driver->Connect());
  EXPECT_EQ(driver->DeviceID, "/dev1234");
  EXPECT_EQ(host.Messages, QStringList{kFirstMessage}) << "only the first message";
  EXPECT_EQ(sim.Calls("ziAPIConnectEx").size(), 2);
}

TEST_F(ZHInstTest, BothAttemptsFailing) {
  // A value set beforehand shows that a failed connection leaves the device ID alone.
  driver->DeviceID = "/before";
  sim.Force("ziAPIConnectEx", 0x800C, 2);
  EXPECT_FALSE(driver->Connect());
  EXPECT_EQ(driver->DeviceID, "/before");
  ASSERT_EQ(host.Messages.size(), 2);
  // The same code in both notations: 0x800C is 32768 + 12 = 32780, with the hexadecimal form
  // padded to eight digits.
  EXPECT_EQ(host.Messages[1],
            "Message from API connect procedure. Failed to connect. Feedback code, write it down: \r\n"
            "Dec: 32780\r\nHex: 0000800C");
  EXPECT_FALSE(driver->API->Connected());
  EXPECT_EQ(sim.Calls("ziAPIConnectEx").size(), 2);
}

TEST_F(ZHInstTest, SerialOrPortThatCannotWorkIsRefusedBeforeConnecting) {
  // No hyphen, nothing after the hyphen, nothing at all: none of them yields a second part. These
  // are refused with a return value, while a bad port below throws.
  for (const char* serial : {"mfdev1234", "mf-", ""}) {
    driver->Serial = serial;
    host.Messages.clear();
    EXPECT_FALSE(driver->Connect()) << serial;
    EXPECT_EQ(host.Messages.size(), 1) << "the format message only";
  }
  driver->Serial = "mf-dev1234";
  // Not a number, empty, above 65535 and negative.
  for (const char* port : {"80x4", "", "70000", "-1"}) {
    driver->Port = port;
    EXPECT_THROW(driver->Connect(), EConvertError) << port;
  }
  // Covers all seven refusals above, as the log has not been cleared in between.
  EXPECT_EQ(sim.Calls("ziAPIConnectEx"), QStringList());
  EXPECT_FALSE(driver->API->Connected());
  EXPECT_EQ(driver->DeviceID, "");
}

TEST_F(ZHInstTest, InitMFIAWritesTheIdleStateInOrderThenReadsTheOptions) {
  ConnectDriver();
  driver->InitMFIA();
  // The whole call log is compared, so an added, dropped or reordered write fails the test. The
  // long decimals are 1.1 and 0.1 written with 17 significant digits. The options are read after
  // the last write.
  const QStringList expected = {
      "ziAPISetValueI /dev1234/imps/0/confidence/suppression/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/compensation/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/lowdut2t/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/opendetect/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/underflow/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/overflow/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/freqlimit/enable 0",
      "ziAPISetValueI /dev1234/imps/0/confidence/qfactor/enable 0",
      "ziAPISetValueI /dev1234/imps/0/auto/inputrange 1",
      "ziAPISetValueI /dev1234/imps/0/auto/output 0",
      "ziAPISetValueD /dev1234/imps/0/voltage/range 1.1000000000000001",
      "ziAPISetValueD /dev1234/imps/0/current/range 0.10000000000000001",
      "ziAPISetValueI /dev1234/imps/0/bias/enable 0",
      "ziAPISetValueD /dev1234/imps/0/bias/value 0",
      "ziAPISetValueI /dev1234/imps/0/mode 0",
      "ziAPISetValueI /dev1234/imps/0/output/amplitude 0",
      "ziAPISetValueI /dev1234/imps/0/output/on 0",
      "ziAPISetValueI /dev1234/imps/0/enable 0",
      "ziAPIGetValueStringUnicode /dev1234/features/options 524288",
  };
  EXPECT_EQ(sim.Calls(), expected);
  EXPECT_EQ(driver->MaxFrequency(), 500000) << "options \"MD\"";
}

TEST_F(ZHInstTest, FrequencyLimitFromTheOptions) {
  struct TCase {
    const char* options;
    int limit;
  };
  // The text F5M counts anywhere in the options, even inside F5MX or after a line break, but not
  // in lower case.
  for (const TCase& c : {TCase{"F5M MD", 5000000}, TCase{"MD F5MX", 5000000}, TCase{"f5m", 500000},
                         TCase{"", 500000}, TCase{"MD\nF5M", 5000000}}) {
    TZHInst d(&host);
    d.Serial = "mf-dev1234";
    d.Port = "8004";
    d.APIWorks();
    ASSERT_TRUE(d.Connect());
    // Has to be in place before InitMFIA, which is what reads the options and sets the limit.
    sim.SetNode("/dev1234/features/options", c.options);
    d.InitMFIA();
    EXPECT_EQ(d.MaxFrequency(), c.limit) << c.options;
  }
}

TEST_F(ZHInstTest, DisengageWritesOutputOffThenUnitOff) {
  ConnectDriver();
  driver->Disengage();
  EXPECT_EQ(sim.Calls(), (QStringList{"ziAPISetValueI /dev1234/imps/0/output/on 0",
                                      "ziAPISetValueI /dev1234/imps/0/enable 0"}));
}

TEST_F(ZHInstTest, UnconnectedDriverWritesNothing) {
  // With F5M in the options a read would lift the limit to 5000000, so the unchanged 500000 below
  // shows that nothing was read.
  sim.SetNode("/dev1234/features/options", "F5M");
  sim.ClearCalls();
  driver->InitMFIA();
  driver->Disengage();
  EXPECT_EQ(sim.Calls(), QStringList());
  EXPECT_EQ(driver->MaxFrequency(), 500000);
}

TEST_F(ZHInstTest, FreeingDisconnectsAndReleasesTheHandle) {
  ConnectDriver();
  // Gives the teardown a buffer to release.
  driver->API->EventAdd();
  sim.ClearCalls();
  driver.reset();
  // The driver disconnects first and the buffer goes after that; a wrapper freed on its own while
  // connected releases its buffers before it disconnects.
  EXPECT_EQ(sim.Calls(), (QStringList{"ziAPIDisconnect", "ziAPIDeallocateEventEx", "ziAPIDestroy"}));
  EXPECT_EQ(sim.OpenConnections(), 0);
  EXPECT_EQ(sim.LiveEvents(), 0);
}

// Runs without the fixture and without a host. The limit has its default before any library is
// loaded, and a library that cannot be loaded shows as an exception, not as a false result.
TEST(ZHInstLibrary, MissingLibrary) {
  test::TempFolder folder;
  TZIUtilities::SetLibraryPath(folder.file("none.so"));
  TZHInst d(nullptr);
  EXPECT_EQ(d.MaxFrequency(), 500000);
  EXPECT_THROW(d.APIWorks(), EZIAPIException);
  // The path belongs to the class and not to d, so it would carry over into later tests. The
  // checks above are non-fatal, which lets this line be reached when one of them fails.
  TZIUtilities::SetLibraryPath(QString());
}

}  // namespace
}  // namespace tyrne
