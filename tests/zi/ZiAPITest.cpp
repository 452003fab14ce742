// The wrapper against the stand-in library: state codes, calls refused while disconnected, events,
// typed values, node lists, texts of result codes, teardown.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"
#include "instruments/zi/ZiTree.h"
#include "tests/common/TestSupport.h"
#include "tests/zi/ZiSim.h"

namespace tyrne {
namespace {

using test::ZiTest;

class ZiAPITest : public ZiTest {
 protected:
  // Uses a non-fatal check because a fatal one cannot be used in a function that returns a value.
  // The caller therefore gets the wrapper even if the connection failed.
  std::unique_ptr<TziAPI> Connected() {
    auto api = std::make_unique<TziAPI>(true);
    EXPECT_EQ(api->ConnectEx("mf-dev1234", 8004, 6, "ziAPI_Core"), 0u);
    return api;
  }
};

// Walks one wrapper through its states, from not initialised to connected and back. A call that
// does not fit the state is refused with a wrapper code of its own and leaves the state as it was,
// which the next successful step relies on.
TEST_F(ZiAPITest, StateCodes) {
  TziAPI api(false);
  EXPECT_FALSE(api.Initialized());
  EXPECT_EQ(api.Deinit(), ZI_WRAP_NOT_INITIALIZED);
  EXPECT_EQ(api.Init(), 0u);
  EXPECT_EQ(api.Init(), ZI_WRAP_ALREADY_INITIALIZED);
  EXPECT_TRUE(api.Initialized());
  EXPECT_EQ(api.Disconnect(), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(api.Connect("localhost", 8004), 0u);
  EXPECT_EQ(api.Connect("localhost", 8004), ZI_WRAP_ALREADY_CONNECTED);
  // The two ways to connect share one connection state, so a connection made by Connect also
  // blocks ConnectEx.
  EXPECT_EQ(api.ConnectEx("localhost", 8004, 6, "ziAPI_Core"), ZI_WRAP_ALREADY_CONNECTED);
  EXPECT_EQ(api.ServerHost(), "") << "only a successful ConnectEx sets the host";
  EXPECT_EQ(api.Disconnect(), 0u);
  EXPECT_FALSE(api.Connected());
  EXPECT_EQ(api.Deinit(), 0u);
  EXPECT_FALSE(api.Initialized());
}

TEST_F(ZiAPITest, FailedLibraryCallsLeaveTheirFlagsAndRecordTheCode) {
  TziAPI api(true);
  // Without a count the forced code serves for one call: the same ConnectEx succeeds when repeated
  // below.
  sim.Force("ziAPIConnectEx", 0x800C);
  EXPECT_EQ(api.ConnectEx("mf-dev1234", 8004, 6, "ziAPI_Core"), 0x800Cu);
  EXPECT_FALSE(api.Connected());
  EXPECT_EQ(api.LastResultCode(), 0x800Cu);
  EXPECT_EQ(api.ConnectEx("mf-dev1234", 8004, 6, "ziAPI_Core"), 0u);
  EXPECT_EQ(api.ServerHost(), "mf-dev1234");
  sim.Force("ziAPIDisconnect", 0x8000);
  EXPECT_EQ(api.Disconnect(), 0x8000u);
  EXPECT_TRUE(api.Connected()) << "a failed disconnect leaves the connection";
  sim.Force("ziAPIDestroy", 0x8000);
  EXPECT_EQ(api.Deinit(), 0x8000u);
  // A failed destroy keeps the wrapper initialised, just as a failed disconnect keeps it
  // connected.
  EXPECT_TRUE(api.Initialized());
}

TEST_F(ZiAPITest, NoLibraryCallWhileDisconnected) {
  TziAPI api(true);
  // With buffer 0 present, the refusal of PollData(0, 0) can come from nothing but the missing
  // connection.
  api.EventAdd();
  sim.ClearCalls();
  // Taken ahead of the refused calls, so the comparison below covers the refusals that were
  // returned as well as the two SetValue calls.
  const ZIResult before = api.LastResultCode();
  EXPECT_EQ(api.Subscribe(""), ZI_WRAP_NOT_CONNECTED) << "the connection test comes first";
  EXPECT_EQ(api.Subscribe("/dev1234/imps/0/sample"), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(api.Unsubscribe("/dev1234/imps/0/sample"), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(api.PollData(0, 0), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(api.GetValueAsPollData("/dev1234/imps/0/sample"), ZI_WRAP_NOT_CONNECTED);
  api.SetValue<std::int32_t>("/dev1234/imps/0/enable", 1);
  api.SetValue<double>("/dev1234/imps/0/freq", 5.0);
  EXPECT_EQ(api.LastResultCode(), before) << "SetValue while disconnected records nothing";
  // The getters have no way to return a code; while disconnected they give the empty or zero value
  // of their type.
  EXPECT_EQ(api.GetValue<QString>("/dev1234/features/options"), "");
  EXPECT_EQ(api.GetValue<std::int64_t>("/dev1234/imps/0/enable"), 0);
  EXPECT_EQ(api.GetValue<double>("/dev1234/imps/0/freq"), 0.0);
  EXPECT_EQ(api.ListNodes("/", 0, false), "");
  EXPECT_EQ(api.LastError(), "");
  EXPECT_EQ(api.utlAPIServerVersionCheck(), ZI_WRAP_NOT_CONNECTED);
  TZITree tree;
  api.NodeToTreeView(&tree, "/", true);
  EXPECT_EQ(tree.TopCount(), 0);
  // Returns nothing, so its refusal is read from the last result code, which it does record,
  // unlike SetValue.
  api.Synchronize();
  EXPECT_EQ(api.LastResultCode(), ZI_WRAP_NOT_CONNECTED);
  EXPECT_EQ(sim.Calls(), QStringList());
}

// Together with the test before it, this fixes the order of the checks: first the connection, then
// the path or the buffer. With no buffer at all an index is "not allocated"; once one exists, an
// index outside the range is an index error.
TEST_F(ZiAPITest, PathsAndEventIndices) {
  auto api = Connected();
  sim.ClearCalls();
  EXPECT_EQ(api->Subscribe(""), ZI_WRAP_NO_PATH);
  EXPECT_EQ(api->Unsubscribe(""), ZI_WRAP_NO_PATH);
  EXPECT_EQ(api->PollData(0, 0), ZI_WRAP_EVENT_NOT_ALLOCATED);
  EXPECT_EQ(sim.Calls(), QStringList()) << "no library call for an empty path or a missing buffer";
  // Unlike Subscribe, this call lets an empty path through, and the code is the library's own
  // answer.
  EXPECT_EQ(api->GetValueAsPollData(""), 0x8010u) << "an empty path goes out as \"/\"";
  EXPECT_EQ(sim.Calls("ziAPIGetValueAsPollData"), QStringList{"ziAPIGetValueAsPollData /"});
  api->EventAdd();
  sim.ClearCalls();
  // One buffer exists, so 0 is the sole valid index.
  EXPECT_EQ(api->PollData(1, 0), ZI_WRAP_EVENT_INDEX);
  EXPECT_EQ(api->PollData(-1, 0), ZI_WRAP_EVENT_INDEX);
  EXPECT_EQ(sim.Calls(), QStringList());
  // These two have no result code to give back and throw for a bad index instead.
  EXPECT_THROW(api->GetEventPath(1), std::out_of_range);
  EXPECT_THROW(api->EventRemove(-1), std::out_of_range);
}

TEST_F(ZiAPITest, GetEventsCopiesOnlyAnExistingBuffer) {
  auto api = Connected();
  api->EventAdd();
  api->EventAdd();
  // On the heap because an event record takes more than 4 MB, too much to put on the stack.
  auto record = std::make_unique<TZIEvent>();
  // A marker that no buffer here holds, to tell an untouched record from a copied one.
  record->count = 77;
  // An index past the end is ignored without a word, whereas a negative one throws.
  api->GetEvents(5, *record);
  EXPECT_EQ(record->count, 77u);
  api->GetEvents(1, *record);
  EXPECT_EQ(record->count, 0u);
  EXPECT_THROW(api->GetEvents(-1, *record), std::out_of_range);
}

// One poll delivers at most one event here. The first gives s1, the second gives s2 queued under
// the upper-case path, and the third finds nothing.
TEST_F(ZiAPITest, PolledImpedanceEventsOfSubscribedNodes) {
  auto api = Connected();
  const int index = api->EventAdd();
  const TZIImpedanceSample s1{1, 100.0, -50.0, 1000.0, -0.46, 3, 0, 0, 0, 0.3, 0};
  const TZIImpedanceSample s2{2, 200.0, -25.0, 2000.0, -0.12, 0, 0, 0, 0, 0.3, 0};
  sim.QueueImpedance("/dev1234/imps/0/sample", s1);
  sim.QueueImpedance("/dev1234/demods/0/sample", s2);  // not subscribed: dropped
  sim.QueueImpedance("/DEV1234/IMPS/0/SAMPLE", s2);
  ASSERT_EQ(api->Subscribe("/DEV1234/imps/0/sample"), 0u);

  TZIImpedanceSample got{};
  ASSERT_EQ(api->PollData(index, 10), 0u);
  EXPECT_EQ(api->GetEventPath(index), "/dev1234/imps/0/sample");
  EXPECT_EQ(api->GetEventValueCount(index), 1);
  EXPECT_EQ(api->GetEventValueType(index), int(ZI_VALUE_TYPE_IMPEDANCE_SAMPLE));
  ASSERT_TRUE(EventToImpedanceSample(api->Event(index), got));
  EXPECT_EQ(got.realz, 100.0);
  EXPECT_EQ(got.flags, 3u);
  ASSERT_EQ(api->PollData(index, 10), 0u);
  ASSERT_TRUE(EventToImpedanceSample(api->Event(index), got));
  EXPECT_EQ(got.frequency, 2000.0);
  // An empty poll is a success; that nothing came shows in the value count alone. The dropped
  // demods sample holds the same numbers as the one delivered before, so it is this poll that
  // proves it was dropped.
  ASSERT_EQ(api->PollData(index, 10), 0u);
  EXPECT_EQ(api->GetEventValueCount(index), 0) << "nothing more came";
  // A marker to show that a failed conversion does not write to its output.
  got.realz = -1;
  EXPECT_FALSE(EventToImpedanceSample(api->Event(index), got));
  EXPECT_EQ(got.realz, -1);

  // The spelling differs in case from the one used to subscribe, and it must still end that
  // subscription.
  ASSERT_EQ(api->Unsubscribe("/dev1234/imps/0/sample"), 0u);
  sim.QueueImpedance("/dev1234/imps/0/sample", s1);
  ASSERT_EQ(api->PollData(index, 10), 0u);
  EXPECT_EQ(api->GetEventValueCount(index), 0);
}

TEST_F(ZiAPITest, TypedValues) {
  auto api = Connected();
  api->SetValue<std::int32_t>("/DEV1234/imps/0/mode", 3);
  EXPECT_EQ(api->GetValue<std::int64_t>("/dev1234/IMPS/0/MODE"), 3) << "paths are case-insensitive";
  // Needs more than 32 bits, so a value cut down to 32 on the way would come back as 0. The cast
  // comes before the shift because an int cannot be shifted that far.
  api->SetValue<std::int64_t>("/dev1234/imps/0/big", std::int64_t(1) << 40);
  EXPECT_EQ(api->GetValue<std::int64_t>("/dev1234/imps/0/big"), std::int64_t(1) << 40);
  api->SetValue<double>("/dev1234/imps/0/freq", 1234.5);
  EXPECT_EQ(api->GetValue<double>("/dev1234/imps/0/freq"), 1234.5);
  // A real node read as a complex number gets an imaginary part of 0.
  EXPECT_EQ(api->GetValue<std::complex<double>>("/dev1234/imps/0/freq"), std::complex<double>(1234.5, 0));
  // A missing node gives the default value of the type, so it looks like a real zero; the last
  // result code tells them apart.
  EXPECT_EQ(api->GetValue<std::complex<double>>("/dev1234/nothing"), std::complex<double>());
  EXPECT_EQ(api->LastResultCode(), 0x8010u);
  api->SetValue<std::string>("/dev1234/system/name", "ansi");
  EXPECT_EQ(api->GetValue<std::string>("/dev1234/system/name"), "ansi");
  EXPECT_EQ(api->GetValue<QByteArray>("/dev1234/system/name"), "ansi");
  // The last character lies outside the 16-bit range and takes two units in a QString, so it
  // checks that the conversion to and from the library's wide text keeps such pairs together.
  const QString wide = QString::fromUtf8("Ω 1 µA ✓ 𝜔");
  api->SetValue<QString>("/dev1234/system/label", wide);
  EXPECT_EQ(api->GetValue<QString>("/dev1234/system/label"), wide);
  EXPECT_EQ(api->GetValue<TZIAuxInSample>("/dev1234/auxins/0/sample").ch0, 0.25);
  EXPECT_EQ(api->GetValue<TZIDemodSample>("/dev1234/demods/0/sample").x, 1.5);
  EXPECT_EQ(api->GetValue<TZIDIOSample>("/dev1234/dios/0/input").bits, 0xA5u);
  EXPECT_EQ(api->GetValue<std::int64_t>("/dev1234/missing"), 0);
  EXPECT_EQ(api->LastResultCode(), 0x8010u);
}

TEST_F(ZiAPITest, WideTextBufferIsSizedInTheLibrarysUnit) {
  auto api = Connected();
  // Longer than the buffer: the library fills it to its size and no further.
  const QString text(600000, QChar(0x3A9));
  sim.SetNode("/dev1234/system/long", text);
  sim.ClearCalls();
  const QString got = api->GetValue<QString>("/dev1234/system/long");
  // The buffer has 524288 units and one of them goes to the terminating zero, which leaves 524287
  // characters. The call has to pass the size in units, not in bytes.
  EXPECT_EQ(got.size(), 524287);
  EXPECT_EQ(got, text.left(524287));
  EXPECT_EQ(sim.Calls("ziAPIGetValueStringUnicode"),
            QStringList{"ziAPIGetValueStringUnicode /dev1234/system/long 524288"});
}

// A line that already ends in CR LF is left alone, a bare line feed is completed, an unfinished
// last line gets its ending, and an empty text stays empty instead of becoming one blank line.
TEST_F(ZiAPITest, NodeListsEndEveryLineWithCrLf) {
  auto api = Connected();
  const QString list = api->ListNodes("/dev1234/imps/0/output", 0, false);
  // The names come back in upper case whatever the case of the question.
  EXPECT_EQ(list, "/DEV1234/IMPS/0/OUTPUT/ON\r\n");
  EXPECT_EQ(api->ListNodes("/zi/about/", 0, false),
            "/ZI/ABOUT/COPYRIGHT\r\n/ZI/ABOUT/DATASERVER\r\n/ZI/ABOUT/FWREVISION\r\n/ZI/ABOUT/REVISION\r\n"
            "/ZI/ABOUT/VERSION\r\n");
  EXPECT_EQ(ZILinesText("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(ZILinesText("a\r\nb\r\n"), "a\r\nb\r\n");
  EXPECT_EQ(ZILinesText(""), "");
  EXPECT_TRUE(api->ListNodes("/dev1234/imps/0/enable", 0, true).startsWith("{\r\n"));
}

TEST_F(ZiAPITest, NodeTreeOfTheDataServer) {
  auto api = Connected();
  TZITree tree;
  api->NodeToTreeView(&tree, "/dev1234/imps/0/output", false);
  // The path parts go to the top level before the root's own (empty) node, so the first of them takes
  // the root caption.
  EXPECT_EQ(tree.Dump(),
            "Data server\n"
            "  IMPS\n"
            "    0\n"
            "      OUTPUT\n"
            "        ON\n"
            "          Node: /DEV1234/IMPS/0/OUTPUT/ON\n"
            "          Description: Stand-in node\n"
            "          Properties: Read, Write\n"
            "          Type: Integer (64 bit)\n"
            "\n");
  // Fills the same tree a second time. The count of 1 shows that the earlier content was replaced
  // and not added to.
  api->NodeToTreeView(&tree, "/dev1234/imps/0/output", true);
  EXPECT_EQ(tree.TopCount(), 1) << "the extended form drops the empty top node";
}

TEST_F(ZiAPITest, ResultTexts) {
  auto api = Connected();
  struct TCase {
    ZIResult code;
    const char* lastResult;
  };
  // The four codes cover the four prefixes, from success through warning and error to a code
  // outside those groups.
  for (const TCase& c : {TCase{0, "INFO: Success (no error)"}, TCase{0x4001, "WARNING: Timeout during poll"},
                         TCase{0x800C, "ERROR: Connection invalid"}, TCase{0xC001, "OTHER: Unknown error"}}) {
    // Synchronize serves as the carrier here: the forced code becomes the last result, from which
    // LastResult makes its text.
    sim.Force("ziAPISync", c.code);
    api->Synchronize();
    EXPECT_EQ(api->LastResult(), c.lastResult);
  }
  EXPECT_EQ(api->GetError(0x8010), "Node not found");
  EXPECT_NO_THROW(api->utlCheckError(0));
  struct TThrow {
    ZIResult code;
    const char* text;
  };
  // The codes from 0xF001 to 0xF008 are the wrapper's own and have texts of their own. A code
  // without a text, such as 0xF009 or 0x9104, must still throw, with an empty message.
  for (const TThrow& c : {TThrow{0x800C, "Connection invalid"}, TThrow{0x9103, "Unknown error"},
                          TThrow{0xF001, "API is already initialized"}, TThrow{0xF002, "API is not initialized"},
                          TThrow{0xF003, "Event index is out of bounds"}, TThrow{0xF004, "Event is not allocated"},
                          TThrow{0xF005, "Data Server is already connected"},
                          TThrow{0xF006, "Data Server is not connected"},
                          TThrow{0xF007, "API and Data Server version mismatch"},
                          TThrow{0xF008, "Path is not specified"}, TThrow{0xF009, ""}, TThrow{0x9104, ""}}) {
    try {
      api->utlCheckError(c.code);
      // Reached when nothing was thrown. An exception of another kind is not caught below and
      // fails the test as well.
      ADD_FAILURE() << c.code;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text) << c.code;
    }
  }
  // Called for its failure: the error text read next names the path that was asked for.
  api->GetValue<std::int64_t>("/dev1234/missing");
  EXPECT_EQ(api->LastError(), "Node /dev1234/missing not found");
}

TEST_F(ZiAPITest, VersionsAndImplementations) {
  auto api = Connected();
  EXPECT_EQ(api->APIVersion(), "23.02");
  EXPECT_EQ(api->APIRevision(), "23.02.045678");
  EXPECT_EQ(api->ImplementationList(), (QStringList{"ziAPI_Core", "ziAPI_AsyncSocket", "ziAPI_ziServer1"}));
  EXPECT_EQ(api->utlAPIServerVersionCheck(), 0u);
  // Changes the version on the server's side alone, which makes it differ from the API's 23.02.
  sim.SetNode("/zi/about/version", "23.06");
  EXPECT_EQ(api->utlAPIServerVersionCheck(), ZI_WRAP_VERSION_MISMATCH);
  sim.ClearCalls();
  api->SetDebugLevel(TZIDebugLevel::debugLevelWarning);
  // The info message has level 2, below the warning level 4 just set, and still reaches the
  // library: the wrapper itself does not filter.
  api->WriteDebugLog("hello", TZIDebugLevel::debugLevelInfo);
  EXPECT_EQ(api->DebugLevel(), TZIDebugLevel::debugLevelWarning);
  EXPECT_EQ(sim.Calls(), (QStringList{"ziAPISetDebugLevel 4", "ziAPIWriteDebugLog 2 hello"}));
}

TEST_F(ZiAPITest, TeardownReleasesBuffersThenConnectionThenHandle) {
  {
    // Lives in a block of its own, so that its destructor has run and logged its calls before the
    // checks that follow.
    auto api = Connected();
    api->EventAdd();
    api->EventAdd();
    EXPECT_EQ(sim.LiveEvents(), 2);
    EXPECT_EQ(sim.OpenConnections(), 1);
    sim.ClearCalls();
  }
  // Both buffers go first, while the connection and the handle still exist, and the handle goes
  // last.
  EXPECT_EQ(sim.Calls(), (QStringList{"ziAPIDeallocateEventEx", "ziAPIDeallocateEventEx", "ziAPIDisconnect",
                                      "ziAPIDestroy"}));
  EXPECT_EQ(sim.LiveEvents(), 0);
  EXPECT_EQ(sim.OpenConnections(), 0);
}

TEST_F(ZiAPITest, EventDumps) {
  auto api = Connected();
  const int index = api->EventAdd();
  sim.QueueImpedance("/dev1234/imps/0/sample", TZIImpedanceSample{9, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0});
  api->Subscribe("/dev1234/imps/0/sample");
  // Puts a real event into the buffer, so the comparisons below do not run on an empty one.
  api->PollData(index, 0);
  test::TempFolder folder;
  struct TCase {
    TDumpType type;
    qint64 size;
    qint64 firstOffset;  // where the event's own first bytes went
  };
  // The header takes 272 bytes and the data 4194304, which add up to the 4194576 of the full dump.
  // In the data dump the -1 says that the file does not start with the event's first bytes but
  // with those at offset 272.
  for (const TCase& c : {TCase{TDumpType::dtHeader, 272, 0}, TCase{TDumpType::dtData, 4194304, -1},
                         TCase{TDumpType::dtAll, 4194576, 0}}) {
    // The same name in all three rows: a dump that appended instead of replacing the file would
    // fail the size check from the second row on.
    const QString file = folder.file("dump.bin");
    api->utlSaveEventToFile(index, file, c.type);
    const QByteArray bytes = folder.read("dump.bin");
    ASSERT_EQ(bytes.size(), c.size);
    // The dump is compared with the event as it lies in memory, so its layout is that of the
    // structure itself.
    const auto* event = reinterpret_cast<const char*>(&api->Event(index));
    if (c.firstOffset == 0) {
      EXPECT_EQ(bytes.left(272), QByteArray(event, 272));
    } else {
      EXPECT_EQ(bytes.left(80), QByteArray(event + 272, 80));
    }
  }
  // The folder does not exist, so the file cannot even be opened.
  EXPECT_THROW(api->utlSaveEventToFile(index, folder.file("no/such/folder/dump.bin"), TDumpType::dtAll),
               std::runtime_error);
  // A disk that takes none of it (/dev/full), also for the header alone, which fits the file's buffer.
  for (const TDumpType type : {TDumpType::dtHeader, TDumpType::dtAll})
    EXPECT_THROW(api->utlSaveEventToFile(index, "/dev/full", type), std::runtime_error) << int(type);
}

}  // namespace
}  // namespace tyrne
