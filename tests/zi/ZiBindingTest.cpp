// The binding against the stand-in library: loading, the bound entries (complete and partial), the
// library path, the helpers and the event conversion.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiSession.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/TestSupport.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

using test::TZiSim;

TEST(ZiBinding, CompleteLibraryBindsEveryEntry) {
  TZiSim sim;
  TZIUtilities::LoadAPI();
  EXPECT_TRUE(LibraryLoaded());
  EXPECT_TRUE(AllFunctionsBound());
  EXPECT_EQ(BoundFunctionCount(), 80);
  for (int i = 0; i < kZIEntryCount; ++i) EXPECT_NE(ZIEntryAddress(TZIEntry(i)), nullptr) << ZIEntryName(TZIEntry(i));
  EXPECT_STREQ(ZIEntryName(TZIEntry::Init), "ziAPIInit");
  EXPECT_STREQ(ZIEntryName(TZIEntry::ReadMEMFile), "ReadMEMFile");
  EXPECT_STREQ(ZIEntryName(TZIEntry::DiscoveryGetValueS), "ziAPIDiscoveryGetValueS");
  TZIUtilities::UnloadAPI();
}

TEST(ZiBinding, LibraryWithoutAnEntryStopsThereAndIsNeverCalledThroughIt) {
  {
    // A complete load first, so later entries would be left over from it if they were not cleared.
    TZiSim full;
    TZIUtilities::LoadAPI();
    TZIUtilities::UnloadAPI();
  }
  TZiSim sim(TYRNE_SIM_ZIAPI_PARTIAL);
  TZIUtilities::LoadAPI();
  EXPECT_TRUE(LibraryLoaded());
  EXPECT_FALSE(AllFunctionsBound());
  EXPECT_EQ(BoundFunctionCount(), 47);
  EXPECT_EQ(int(TZIEntry::ModCreate), 47);
  EXPECT_NE(ZIEntryAddress(TZIEntry::ReadMEMFile), nullptr);
  for (int i = int(TZIEntry::ModCreate); i < kZIEntryCount; ++i)
    EXPECT_EQ(ZIEntryAddress(TZIEntry(i)), nullptr) << ZIEntryName(TZIEntry(i));
  EXPECT_THROW(ZIFunction<ZIConnBufferFn>(TZIEntry::DiscoveryFindAll), EZIAPIException);
  TZIUtilities::UnloadAPI();
}

TEST(ZiBinding, MissingLibraryLoadsNothingAndRaisesOnlyWhereTheLibraryIsNeeded) {
  test::TempFolder folder;
  TZIUtilities::SetLibraryPath(folder.file("Utility/none.so"));
  EXPECT_FALSE(TZIUtilities::DLLAvailable());
  EXPECT_NO_THROW(TZIUtilities::LoadAPI());
  EXPECT_FALSE(LibraryLoaded());
  EXPECT_FALSE(APILoaded());
  try {
    TziAPI api(true);
    ADD_FAILURE() << "no exception";
  } catch (const EZIAPIException& e) {
    EXPECT_STREQ(e.what(), "Utility\\ziAPI-win32.dll is unavailable");
  }
  TziAPI api(false);
  EXPECT_THROW(api.Init(), EZIAPIException);
  EXPECT_FALSE(api.Initialized());
  TZIUtilities::SetLibraryPath(QString());
}

// An instance whose load failed (a library that would not load then, mended meanwhile) holds no load:
// freeing it leaves the loads of the instances that have one. It released one of theirs, so the library
// could be unloaded under a live driver (the stand-in never is: it binds the C++ library's unique
// symbols, so the count tells).
TEST(ZiBinding, AnInstanceReleasesOnlyALoadItGot) {
  test::TempFolder folder;
  TZIUtilities::SetLibraryPath(folder.file("Utility/none.so"));
  auto unloaded = std::make_unique<TziAPI>(false);
  EXPECT_THROW(TziAPI(true), EZIAPIException);
  EXPECT_THROW(TSession(nullptr, "s"), EZIAPIException);
  TZIUtilities::SetLibraryPath(QString::fromLocal8Bit(TYRNE_SIM_ZIAPI_FULL));
  auto api = std::make_unique<TziAPI>(true);
  auto session = std::make_unique<TSession>(nullptr, "s");
  EXPECT_EQ(LibraryLoads(), 2);
  unloaded.reset();
  EXPECT_EQ(LibraryLoads(), 2);
  session.reset();
  EXPECT_EQ(LibraryLoads(), 1);
  EXPECT_EQ(api->Deinit(), ZI_SUCCESS);
  api.reset();
  EXPECT_EQ(LibraryLoads(), 0);
  TZIUtilities::SetLibraryPath(QString());
}

TEST(ZiBinding, LibraryPathIsAlwaysAbsolute) {
  test::TempFolder folder;
  SetSettingsFilePath(folder.file("settings.ini"));
  TZIUtilities::SetProgramFolder(folder.path());
  EXPECT_EQ(TZIUtilities::LibraryPath(), folder.path() + "/Utility/libziAPI-linux64.so");
  EXPECT_FALSE(TZIUtilities::DLLAvailable());
  QDir(folder.path()).mkdir("Utility");
  folder.write("Utility/libziAPI-linux64.so", "not a library");
  EXPECT_TRUE(TZIUtilities::DLLAvailable());
  TZIUtilities::LoadAPI();  // a file that is no library: not loaded, no exception
  EXPECT_FALSE(LibraryLoaded());

  // A setting overrides the place; a bare name is taken in the current folder, never searched for.
  ASSERT_TRUE(WriteRegistryString("ZIAPILibrary", "libc.so.6"));
  EXPECT_EQ(TZIUtilities::LibraryPath(), QDir::current().absoluteFilePath("libc.so.6"));
  TZIUtilities::LoadAPI();
  EXPECT_FALSE(LibraryLoaded()) << "the system's libc was found through the search path";
  ASSERT_TRUE(WriteRegistryString("ZIAPILibrary", TYRNE_SIM_ZIAPI_FULL));
  TZIUtilities::LoadAPI();
  EXPECT_TRUE(AllFunctionsBound());
  TZIUtilities::UnloadAPI();
  SetSettingsFilePath(QString());
  TZIUtilities::SetProgramFolder(QString());
}

TEST(ZiHelpers, Texts) {
  struct TCase {
    QByteArray bytes;
    bool separate;
    const char* hex;
  };
  for (const TCase& c : {TCase{QByteArray("\x0A\xFF", 2), true, "0A FF"}, TCase{QByteArray("\x0A\xFF", 2), false, "0AFF"},
                         TCase{QByteArray(), true, ""}, TCase{QByteArray("\x00\x7F", 2), true, "00 7F"}})
    EXPECT_EQ(TZIUtilities::ByteArrayToHexString(c.bytes, c.separate), QString(c.hex));
  EXPECT_EQ(TZIUtilities::ByteArrayAsString(QByteArray("AB\0C", 4)), "AB");
  EXPECT_EQ(TZIUtilities::ByteArrayAsString(QByteArray("\xB5V", 2)), QString::fromUtf8("µV"));
  EXPECT_EQ(TZIUtilities::StringArrayToString({"a", "b"}, ";"), ";a;b");
  EXPECT_EQ(TZIUtilities::StringArrayToString({"a", "b"}, ", "), ", a, b");
  EXPECT_EQ(TZIUtilities::StringArrayToString({"a", "b"}, " "), "a b");
  EXPECT_EQ(TZIIntegerHelper::ToHex(61445), "0000F005");
  EXPECT_EQ(TZIIntegerHelper::ToHex(-1), "FFFFFFFF");
  EXPECT_EQ(TZIIntegerHelper::ToHex(0), "00000000");
  EXPECT_EQ(TZIIntegerHelper::ToString(-32780), "-32780");
}

TEST(ZiHelpers, StackOfTheCallingThread) {
  const std::uint32_t size = TZIUtilities::MaximumStackUsage();
  const std::uint32_t used = TZIUtilities::CurrentStackUsage();
  EXPECT_GT(size, 0u);
  EXPECT_GT(used, 0u);
  EXPECT_LT(used, size);
  EXPECT_TRUE(TZIUtilities::IsApp64Bit() == (sizeof(void*) == 8));
}

// The sample is the first 80 bytes of the data area whenever the event has a value pointer, whatever
// its count and value type say.
TEST(ZiEvents, ImpedanceSampleFromAnyEventWithAValuePointer) {
  auto event = std::make_unique<TZIEvent>();
  const TZIImpedanceSample written{42, 1.5, -2.5, 1000, 0.25, 7, 0, 0, 0, 0.1, 0};
  std::memcpy(event->data, &written, sizeof written);
  struct TCase {
    const char* name;
    bool value;
    std::uint32_t count;
    std::uint32_t type;
    bool converted;
  };
  for (const TCase& c : {TCase{"impedance event", true, 1, ZI_VALUE_TYPE_IMPEDANCE_SAMPLE, true},
                         TCase{"no value pointer", false, 1, ZI_VALUE_TYPE_IMPEDANCE_SAMPLE, false},
                         TCase{"no value pointer, count 0", false, 0, 0, false},
                         TCase{"count 0", true, 0, ZI_VALUE_TYPE_IMPEDANCE_SAMPLE, true},
                         TCase{"other value type", true, 1, 0x0010, true},
                         TCase{"value type 0", true, 1, 0, true}}) {
    event->value = c.value ? event->data : nullptr;
    event->count = c.count;
    event->valueType = c.type;
    TZIImpedanceSample sample{};
    sample.realz = -99;
    EXPECT_EQ(EventToImpedanceSample(*event, sample), c.converted) << c.name;
    if (c.converted) {
      EXPECT_EQ(sample.timeStamp, 42u);
      EXPECT_EQ(sample.realz, 1.5);
      EXPECT_EQ(sample.imagz, -2.5);
      EXPECT_EQ(sample.frequency, 1000);
      EXPECT_EQ(sample.phase, 0.25);
      EXPECT_EQ(sample.flags, 7u);
      EXPECT_EQ(sample.drive, 0.1);
    } else {
      EXPECT_EQ(sample.realz, -99) << c.name << ": the destination must stay as it was";
    }
  }
}

}  // namespace
}  // namespace tyrne
