// Sessions, their collection and device discovery against the stand-in library.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiDevices.h"
#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiSession.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

// Adds only a suite name to the base fixture; sim, which the tests script and inspect, is
// inherited from it.
class ZiSessionTest : public test::ZiTest {};

TEST_F(ZiSessionTest, CollectionByName) {
  TSessions sessions;
  TSession* one = sessions.Add("one");
  EXPECT_TRUE(one->Initialized());
  EXPECT_EQ(sessions.GetSession("one"), one);
  EXPECT_THROW(sessions.Add("one"), std::invalid_argument);
  // GetSession and Remove must fail alike on an unknown name, so both go through one check of the
  // exception type and its exact text.
  for (const auto& call : {std::function<void()>([&] { sessions.GetSession("two"); }),
                           std::function<void()>([&] { sessions.Remove("two"); })}) {
    try {
      call();
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Session two does not exist.");
    }
  }
  // One connection is counted although Connect was never called, so the count follows the
  // initialised session. It also shows that the refused second "one" left nothing open.
  EXPECT_EQ(sim.OpenConnections(), 1);
  sessions.Remove("one");
  EXPECT_EQ(sessions.Count(), 0);
  EXPECT_EQ(sim.OpenConnections(), 0);
}

TEST_F(ZiSessionTest, StateRules) {
  TSession s(nullptr, "s");
  // Without a connection the failure takes three forms: most of these calls return a code,
  // DiscoverAllDevices returns an empty text, and DeviceConnect throws. The throwing call still
  // records its code, so LastResult can be read after the catch.
  EXPECT_EQ(s.DeviceDisconnect("dev1234"), 0x800Cu);
  EXPECT_EQ(s.DeviceEcho("dev1234"), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(s.Subscribe("/a"), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(s.Disconnect(), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(s.DiscoverAllDevices(), "");
  EXPECT_THROW(s.DeviceConnect("dev1234", "1GbE", ""), EziNotConnected);
  EXPECT_EQ(s.LastResult(), ZI_WRAP_NOT_CONNECTED);
  ASSERT_EQ(s.Connect("localhost", 8004), 0u);
  // The address read back is the resolved one, not the "localhost" passed to Connect.
  EXPECT_EQ(s.ServerAddress(), "127.0.0.1");
  EXPECT_EQ(s.ServerPort(), 8004);
  try {
    s.Connect("localhost", 8004);
    ADD_FAILURE();
  } catch (const EziAlreadyConnected& e) {
    EXPECT_STREQ(e.what(), "Connection already established.");
  }
  EXPECT_EQ(s.LastResult(), ZI_WRAP_ALREADY_CONNECTED);
  // Drops what Connect logged; the comparison below is against the whole log and would fail on
  // earlier entries.
  sim.ClearCalls();
  EXPECT_EQ(s.Subscribe(""), 0u) << "a session subscribes \"/\" for an empty path";
  EXPECT_EQ(s.DeviceConnect("dev1234", "1GbE", ""), 0u);
  // A log line is the function name and its arguments joined by spaces, so the blank at the end of
  // the second entry is the empty third argument of DeviceConnect.
  EXPECT_EQ(sim.Calls(), (QStringList{"ziAPISubscribe /", "ziAPIConnectDevice dev1234 1GbE "}));
  EXPECT_EQ(s.DiscoverAllDevices(), "dev1234\r\ndev5678\r\n");
  EXPECT_EQ(s.DiscoverDevice("mf-dev1234"), "DEV1234");
}

TEST_F(ZiSessionTest, PollsIntoNamedEvents) {
  TZIEventRegistry events;
  TSession s(&events, "s");
  ASSERT_EQ(s.Connect("localhost", 8004), 0u);
  // Before a buffer is stored for "imps" the poll answers with a code; further down, the unknown
  // name "other" raises an exception instead.
  EXPECT_EQ(s.PollData("imps", 0), ZI_WRAP_EVENT_NOT_ALLOCATED);
  TziAPI owner(true);  // allocates the buffer through the library
  owner.EventAdd();
  // The registry entry gets a raw pointer to a buffer that owner allocated, so owner must stay
  // alive while polls write through it. The cast is needed because Event(0) gives read-only
  // access.
  events["imps"].Event = const_cast<TZIEvent*>(&owner.Event(0));
  try {
    s.PollData("other", 0);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Event other does not exist.");
  }
  s.Subscribe("/dev1234/imps/0/sample");
  // The leading fields are timestamp 1, real part 5, imaginary part 6, frequency 7 and phase 8, so
  // the 6 checked below shows that the queued sample reached the named buffer.
  sim.QueueImpedance("/dev1234/imps/0/sample", TZIImpedanceSample{1, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(s.PollData("imps", 0), 0u);
  EXPECT_FALSE(events["imps"].Failed);
  TZIImpedanceSample got{};
  ASSERT_TRUE(EventToImpedanceSample(*events["imps"].Event, got));
  EXPECT_EQ(got.imagz, 6);
  // A code forced on the library function must come back unchanged from PollData and also set
  // Failed on the entry, which the successful poll had left false.
  sim.Force("ziAPIPollDataEx", 0x8000);
  EXPECT_EQ(s.PollData("imps", 0), 0x8000u);
  EXPECT_TRUE(events["imps"].Failed);
}

TEST_F(ZiSessionTest, ServerProperties) {
  TSession s(nullptr, "main");
  EXPECT_EQ(s.Properties().SessionID, "") << "nothing filled in while not connected";
  ASSERT_EQ(s.Connect("localhost", 8004), 0u);
  const TziSessionProperties p = s.Properties();
  // The ID is the name given to the constructor.
  EXPECT_EQ(p.SessionID, "main");
  EXPECT_TRUE(p.AvailableOutside);
  EXPECT_EQ(p.ServerPort, 8004);
  EXPECT_EQ(p.ServerVersion, "23.02");
  EXPECT_EQ(p.ServerRevision, "2302045678");
  EXPECT_EQ(p.APILevel, 6);
  EXPECT_EQ(p.DebugLevel, TZIDebugLevel::debugLevelStatus);
  EXPECT_EQ(p.ServerFallbackClockBase, 60e6);
  EXPECT_GT(p.TimeStamp, 0);
}

TEST_F(ZiSessionTest, DiscoveredDevices) {
  TSession s(nullptr, "s");
  s.Devices()->Discover();
  EXPECT_EQ(s.Devices()->Count(), 0) << "not connected";
  ASSERT_EQ(s.Connect("localhost", 8004), 0u);
  s.Devices()->Discover();
  // The list is keyed by the lower-case names, while a device's own ID is upper case; GetDevice is
  // asked with the key form.
  EXPECT_EQ(s.Devices()->Keys(), (QStringList{"dev1234", "dev5678"}));
  TziDevice* d = s.Devices()->GetDevice("dev1234");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ID(), "DEV1234");
  const TziDeviceProperties& p = d->LastProperties();
  EXPECT_EQ(p.DeviceID, "DEV1234");
  EXPECT_EQ(p.DeviceType, "MFIA");
  EXPECT_EQ(p.ServerAddress, "127.0.0.1");
  EXPECT_EQ(p.ServerPort, 8004);
  EXPECT_EQ(p.CommInterfaces, (QStringList{"1GbE", "USB"}));
  EXPECT_TRUE(p.Discoverable);
  EXPECT_EQ(p.FirmwareRev, 65000u);
  // An unknown key gives a null pointer here, unlike GetSession, which throws.
  EXPECT_EQ(s.Devices()->GetDevice("dev9"), nullptr);

  TziAPI api(true);
  EXPECT_THROW(api.Devices()->Discover(), std::bad_cast) << "the wrapper's list has no session";
}

// Discovery answers come from devices on the network: a number field that its type cannot hold is an
// error, never a value cut to fit (or, from a fraction too large, undefined).
TEST_F(ZiSessionTest, DiscoveredNumbersOutsideTheirFieldAreRefused) {
  TSession s(nullptr, "s");
  ASSERT_EQ(s.Connect("localhost", 8004), 0u);
  TziDevices& devices = *s.Devices();
  struct TCase {
    const char* key;
    const char* value;
    bool refused;
  };
  // The rows sit on both sides of each limit. A port of 65535 fits and 70000 does not; 8004.0
  // passes because it is whole, 8004.5 does not. For apilevel -2147483648 is the lowest 32-bit
  // signed value, and for firmwarerev 4294967295 is the highest unsigned one.
  const TCase cases[] = {
      {"serverport", "70000", true},        {"serverport", "-1", true},
      {"serverport", "8004.5", true},       {"serverport", "1e20", true},
      {"serverport", "65535", false},       {"serverport", "8004.0", false},
      {"apilevel", "4294967296", true},     {"apilevel", "-2147483648", false},
      {"apilevel", "1e300", true},          {"minclientrev", "-1", true},
      {"firmwarerev", "1e10", true},        {"firmwarerev", "4294967295", false},
      {"minserverrev", "18446744073709551615", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    // Reset has to come before the field is set, so that each case changes one field of the
    // default answer and carries nothing over from the row before.
    sim.Reset();
    sim.SetDiscoveryField(c.key, c.value);
    if (c.refused) {
      EXPECT_ANY_THROW(devices.Discover());
    } else {
      ASSERT_NO_THROW(devices.Discover());
      const TziDeviceProperties p = devices.GetDevice("dev1234")->Properties();
      const std::string key = c.key;
      // The last branch stands for firmwarerev alone: the minclientrev and minserverrev rows are
      // refused and never get here. An accepted row with another key needs its own branch.
      const double read = key == "serverport" ? double(p.ServerPort)
                          : key == "apilevel" ? double(p.APILevel)
                                              : double(p.FirmwareRev);
      // Comparing doubles for equality is exact here, since a double holds every 32-bit integer
      // without rounding.
      EXPECT_EQ(read, std::stod(c.value));
    }
  }
}

}  // namespace
}  // namespace tyrne
