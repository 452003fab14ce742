// TPrologix on the in-memory line with the simulated controller: settings, address set-up, sends.
#include <gtest/gtest.h>

#include "instruments/serial/Prologix.h"
#include "tests/serial/LinkFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPrologix.h"

namespace tyrne::test {
namespace {

// Runs the tests of TPrologix against a simulated controller instead of a real port. What the link
// writes to the in-memory line goes to the controller's Feed, and the replies Feed returns are
// what the link can read back. Tests then compare three records: the lines the controller
// received, the controller's own state, and the virtual time that passed. Settings are tested
// first, then plain sends and reads, then the address set-up with its retry loop and its failures.
class PrologixLogic : public LinkFixture {
 protected:
  PrologixLogic() {
    Attach(link);
    // Short pauses and a short read-out time keep the number of address rounds high and the time
    // bounds below narrow.
    link.SetWindowsReadLoopTimeoutMS(10);
    link.SetReadoutTimeoutMS(300);
    controller.Attach(5, &meter);
    // The responder reaches the controller through this. The line belongs to the base class and
    // outlives the controller, so nothing may be written to it while the fixture is being
    // destroyed.
    line.SetResponder([this](const QByteArray& written) { return controller.Feed(written); });
  }
  QList<QByteArray> Lines() const { return controller.Lines(); }

  // Declared before the controller, which is given its address: members are destroyed in reverse
  // order, so the pointer stays valid as long as the controller exists.
  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A01"};
  sim::TSimPrologix controller;
  TPrologix link;
};

TEST_F(PrologixLogic, FreshLinkStartsAtZeroAndSendsNothing) {
  EXPECT_EQ(link.Address(), 0u);
  EXPECT_EQ(link.Terminator(), 0);
  EXPECT_FALSE(link.EOIonSend());
  EXPECT_FALSE(link.EOTEnabled());
  EXPECT_FALSE(link.AutoRead());
  // Unlike the setters tested below, this one changes the property without opening the port, as
  // the empty session list shows.
  link.SetAutoRead(true);
  EXPECT_TRUE(link.AutoRead());
  EXPECT_TRUE(line.Sessions().isEmpty());
}

// The controller keeps what the previous link set. The end-of-string code differs between the devices on
// one controller, so a fresh link sends its first one even when it equals the initial value; EOI and EOT,
// which every link sets alike, go only when they differ from it. After that a repeat sends nothing and
// a change is sent.
struct SettingCase {
  const char* name;
  // Takes an int for all three setters, so that one test body can drive them; the on/off setters
  // treat 0 as off.
  std::function<TSerialResponse(TPrologix&, int)> set;
  int first, second;
  QByteArray firstLine, secondLine;  // firstLine empty: the first set sends nothing
  std::int64_t pauseMs;              // slept per send
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base next to the one from LinkFixture.
class PrologixSettings : public PrologixLogic, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(PrologixSettings, FreshLinkThenOnlyChanges) {
  const SettingCase& c = GetParam();
  const QList<QByteArray> first = c.firstLine.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{c.firstLine};
  // The status tells whether a line went out: empty when nothing was sent, kStatusNoWait after a
  // send.
  EXPECT_EQ(c.set(link, c.first).Status, c.firstLine.isEmpty() ? QString() : kStatusNoWait);
  EXPECT_EQ(Lines(), first);
  // Checked before the later calls, because the change further down sleeps again and adds to the
  // total.
  EXPECT_EQ(clock.TotalSleptMs(), first.isEmpty() ? 0 : c.pauseMs);

  const TSerialResponse repeat = c.set(link, c.first);
  EXPECT_TRUE(repeat.Status.isEmpty());
  EXPECT_EQ(Lines(), first);

  EXPECT_EQ(c.set(link, c.second).Status, kStatusNoWait);
  EXPECT_EQ(Lines(), first + QList<QByteArray>{c.secondLine});
  // Written() covers the whole test, so a repeat that was sent would show here. TerminatorOther
  // gives "++eos 3\r++eos 0\r", EOIonSendInitial just "++eoi 1\r".
  EXPECT_EQ(line.Written(), (c.firstLine.isEmpty() ? QByteArray() : c.firstLine + '\r') + c.secondLine + '\r');
}

const auto kSetTerminator = [](TPrologix& p, int v) { return p.SetTerminator(v); };
const auto kSetEOIonSend = [](TPrologix& p, int v) { return p.SetEOIonSend(v != 0); };
const auto kSetEOTEnabled = [](TPrologix& p, int v) { return p.SetEOTEnabled(v != 0); };

// The two kinds of setter differ at the value 0: TerminatorInitial expects "++eos 0" at once,
// while EOIonSendInitial and EOTEnabledInitial expect no line until the change to 1.
INSTANTIATE_TEST_SUITE_P(
    Setters, PrologixSettings,
    ::testing::Values(SettingCase{"TerminatorInitial", kSetTerminator, 0, 2, "++eos 0", "++eos 2", 0},
                      SettingCase{"TerminatorOther", kSetTerminator, 3, 0, "++eos 3", "++eos 0", 0},
                      SettingCase{"EOIonSendOn", kSetEOIonSend, 1, 0, "++eoi 1", "++eoi 0", 100},
                      SettingCase{"EOIonSendInitial", kSetEOIonSend, 0, 1, "", "++eoi 1", 100},
                      SettingCase{"EOTEnabledInitial", kSetEOTEnabled, 0, 1, "", "++eot 1", 100},
                      SettingCase{"EOTEnabledOn", kSetEOTEnabled, 1, 0, "++eot 1", "++eot 0", 100}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

TEST_F(PrologixLogic, SettingsTakeTheValueAndReachTheController) {
  link.SetTerminator(3);
  // Switched on first so that switching off is a change and gets sent. Setting false on a fresh
  // link would send nothing, and the controller check would prove little.
  link.SetEOIonSend(true);
  link.SetEOIonSend(false);
  link.SetEOTEnabled(true);
  EXPECT_EQ(link.Terminator(), 3);
  EXPECT_FALSE(link.EOIonSend());
  EXPECT_TRUE(link.EOTEnabled());
  EXPECT_EQ(controller.Eos(), 3);
  EXPECT_FALSE(controller.Eoi());
  EXPECT_TRUE(controller.EotEnabled());
}

// A value whose send failed must not count as the last one sent, or the same call after the port
// is back would be taken for a repeat and skipped.
TEST_F(PrologixLogic, FailedSettingIsReportedAndSentAgainNextTime) {
  line.Faults.Open = true;
  EXPECT_EQ(link.SetTerminator(1).Status, kStatusPortInUse);
  EXPECT_EQ(link.SetEOIonSend(true).Status, kStatusPortInUse);
  EXPECT_EQ(link.SetEOTEnabled(true).Status, kStatusPortInUse);
  line.Faults.Open = false;
  EXPECT_EQ(link.SetTerminator(1).Status, kStatusNoWait);
  EXPECT_EQ(link.SetEOIonSend(true).Status, kStatusNoWait);
  // Back to the initial value after a failed change: the controller's state is unknown, so it is sent.
  EXPECT_EQ(link.SetEOTEnabled(false).Status, kStatusNoWait);
  // The three refused attempts left no line at the controller; these come from the calls after the
  // fault was cleared.
  EXPECT_EQ(Lines(), QList<QByteArray>({"++eos 1", "++eoi 1", "++eot 0"}));
}

// Blanks and control characters go from both ends, then one carriage return is added, so a message
// that already has a line end does not get two.
TEST_F(PrologixLogic, GPIBSendTrimsAndEndsWithCarriageReturn) {
  const TSerialResponse r = link.GPIBSend2(QString("  *IDN?\t \r\n"), false);
  EXPECT_EQ(r.SentMessage, "*IDN?\r");
  EXPECT_EQ(line.Written(), "*IDN?\r");
  link.GPIBSend2(QByteArray(" ++read eoi "), true);
  EXPECT_EQ(Lines(), QList<QByteArray>({"*IDN?", "++read eoi"}));
}

TEST_F(PrologixLogic, GPIBSendPassesBackTheStatusAlsoWithoutWaiting) {
  EXPECT_EQ(link.GPIBSend2("*RST", false).Status, kStatusNoWait);
  line.Faults.Open = true;
  const TSerialResponse r = link.GPIBSend2("*RST", false);
  EXPECT_EQ(r.Status, kStatusPortInUse);
  // kStatusNoWait counts as success, a refused port does not, so a caller that does not wait can
  // still detect the failure.
  EXPECT_FALSE(r.Ok());
}

// A query takes three exchanges: select address 5, where the meter is attached, send the query
// without waiting, then fetch the answer with a separate read command.
TEST_F(PrologixLogic, InstrumentAnswerIsReadWithReadEoi) {
  link.GPIBSend2("++addr 5", false);
  link.GPIBSend2("*IDN?", false);
  const TSerialResponse r = link.GPIBSend2("++read eoi", true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, "KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A01");
}

TEST_F(PrologixLogic, WaitTimeOverrideHoldsForOneCall) {
  controller.SetAnswerDelayMs(3000);
  link.SetReadoutTimeoutMS(1000);
  // The answer takes 3000 ms, more than the configured 1000, so it can arrive only if the third
  // argument replaces the configured time.
  TSerialResponse r = link.GPIBSend2("++ver", true, 5000);
  EXPECT_EQ(r.Status, "");
  EXPECT_TRUE(r.Response.contains("Prologix"));
  EXPECT_EQ(link.ReadoutTimeoutMS(), 1000u);

  const std::int64_t start = Now();
  // With 0 the call must end by about the configured 1000 ms, long before the 3000 ms answer; the
  // 5000 of the previous call has no effect any more.
  r = link.GPIBSend2("++ver", true, 0);
  EXPECT_EQ(r.Status, kStatusTimeout);
  EXPECT_LT(Now() - start, 1100);

  // The configured time must also be back after a call that timed out, not just after one that was
  // answered.
  controller.SetSilent(true);
  const std::int64_t silentStart = Now();
  link.GPIBSend2("++ver", true, 5000);
  EXPECT_GE(Now() - silentStart, 5000);
  EXPECT_EQ(link.ReadoutTimeoutMS(), 1000u);
}

TEST_F(PrologixLogic, SetAddressStopsWhenTheControllerReportsIt) {
  const TSerialResponse r = link.SetAddress(5);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(link.Address(), 5u);
  EXPECT_EQ(controller.Address(), 5);
  // Setting and asking are separate lines: "++addr 5" sets the address, the bare "++addr" asks for
  // it, and the reply decides whether the loop ends. One round is enough here.
  EXPECT_EQ(Lines(), QList<QByteArray>({"++addr 5", "++addr"}));
  EXPECT_GE(Now(), 100);  // two pauses of 50 ms and the wait
  EXPECT_LT(Now(), 200);
}

TEST_F(PrologixLogic, SetAddressOnAControllerThatKeepsAnotherAddressFails) {
  // Gives the link a known old address, so that 5 (old), 9 (wanted) and 7 (reported) can be told
  // apart at the end.
  link.SetAddress(5);
  controller.SetReportedAddress(7);
  const std::int64_t start = Now();
  const TSerialResponse r = link.SetAddress(9);
  EXPECT_EQ(r.Status, "Prologix controller reports address 7 instead of 9");
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(link.Address(), 7u);  // what the controller reported
  EXPECT_GE(Now() - start, 1000);
  EXPECT_LT(Now() - start, 1200);
  // The address is written again in each round, not just asked for again, until the deadline of
  // about one second.
  EXPECT_GT(Lines().count("++addr 9"), 5);
}

struct AddressFailureCase {
  const char* name;
  std::function<void(sim::TSimPrologix&, sim::TSimSerialLine&)> arrange;
  // A QString because the garbage case holds characters that a plain literal could not carry.
  QString status;
};

class PrologixAddressFailures : public PrologixLogic, public ::testing::WithParamInterface<AddressFailureCase> {};

TEST_P(PrologixAddressFailures, ReportsThroughTheStatusAndKeepsTheAddress) {
  // Must succeed before the fault is arranged, since the test is about keeping this address.
  link.SetAddress(5);
  GetParam().arrange(controller, line);
  const std::int64_t start = Now();
  const TSerialResponse r = link.SetAddress(8);
  EXPECT_EQ(r.Status, GetParam().status);
  // A readable but different address is taken over, as in the test above; with no readable address
  // the old one stays.
  EXPECT_EQ(link.Address(), 5u);
  EXPECT_GE(Now() - start, 1000);  // the loop runs until its deadline
  // A round begun just before the deadline may still wait out its 300 ms read-out time, hence the
  // wide bound.
  EXPECT_LT(Now() - start, 1500);
}

// The garbage status quotes the reply. Its characters are added as QChar because a lone 0xfe byte
// in a literal is not valid UTF-8 and would be replaced on conversion.
INSTANTIATE_TEST_SUITE_P(
    Controllers, PrologixAddressFailures,
    ::testing::Values(
        AddressFailureCase{"Silent", [](auto& c, auto&) { c.SetSilent(true); }, kStatusTimeout},
        AddressFailureCase{"Garbage", [](auto& c, auto&) { c.SetGarbage(true); },
                           QString("Prologix controller gave no address: '") + QChar(0x7f) + "#" + QChar(0xfe) +
                               "?garbage'"},
        AddressFailureCase{"MissingPort", [](auto&, auto& l) { l.Faults.Open = true; }, kStatusPortInUse}),
    [](const ::testing::TestParamInfo<AddressFailureCase>& info) { return std::string(info.param.name); });

// The flag is already set, so the loop must give up before its first write, and the address keeps
// its initial 0.
TEST_F(PrologixLogic, SetAddressGivesUpWhenAborted) {
  std::atomic<bool> abort{true};
  link.SetAbortFlag(&abort);
  const TSerialResponse r = link.SetAddress(5);
  EXPECT_EQ(r.Status, kStatusAborted);
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_EQ(link.Address(), 0u);
}

// Code 3 is a value SetTerminator takes, yet its name is as empty as those of the unknown codes 7
// and -1, so an empty name does not mean an invalid code.
TEST(PrologixText, TerminatorNames) {
  const std::pair<int, const char*> cases[] = {{0, "CR+LF"}, {1, "CR"}, {2, "LF"}, {3, ""}, {7, ""}, {-1, ""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(TerminatorName(code), name) << code;
}

}  // namespace
}  // namespace tyrne::test
