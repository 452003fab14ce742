// The Prologix and GPIB routines against the simulated controller in virtual time.
#include <QRegularExpression>

#include "tests/search/SearchFixture.h"

namespace tyrne::test {
namespace {

constexpr char kK2000[] = "KEITHLEY INSTRUMENTS INC.,MODEL 2000,1234567,A01";

// Collects port numbers or bus addresses into a TPortSet. The set has no order of its own, so
// Ports({5, 3, 7}) and Ports({3, 5, 7}) are equal.
TPortSet Ports(std::initializer_list<int> numbers) {
  TPortSet set;
  for (int n : numbers) set.set(std::size_t(n));
  return set;
}

using GpibHelpers = SearchFixture;

TEST_F(GpibHelpers, ScanForPrologixTellsFoundAndSilentPorts) {
  PrologixOn("COM3");
  bench.Line("COM5");  // a port with nothing behind it
  TPortSet found;
  // The scan visits the set in ascending order, so the report runs COM3, COM5, COM7 although 5 is
  // listed first. COM7 gets no line on the bench, so its opening fails and gives the "port in use"
  // status, while COM5 opens and times out.
  helpers->ScanForPrologix(Ports({5, 3, 7}), memo, found);
  EXPECT_EQ(Ports({3}), found);
  EXPECT_EQ(QStringList({"", "  Scanning serial port COM3 for Prologix USB-GPIB converter",
                         "    Found Prologix USB-GPIB converter on port: COM3",
                         "      Version: Prologix GPIB-USB Controller version 6.107",
                         "", "  Scanning serial port COM5 for Prologix USB-GPIB converter",
                         "    No Prologix on this port", "      Port status: Timeout while waiting for response",
                         "      Port response: ",
                         "", "  Scanning serial port COM7 for Prologix USB-GPIB converter",
                         "    No Prologix on this port", "      Port status: Failed to setup Com port, port in use",
                         "      Port response: "}),
            memo.Lines);
  // The scan asks for the version alone. IsPrologixPort below sends ++mode 1 before it.
  EXPECT_EQ(QByteArray("++ver\r"), Written("COM3"));
}

TEST_F(GpibHelpers, IsPrologixPortSwitchesToControllerModeFirst) {
  sim::TSimPrologix& controller = PrologixOn("COM3");
  controller.SetVersion("prologix gpib-usb 6.0");
  PrologixOn("COM4").SetVersion("Other controller 1.0");
  EXPECT_TRUE(helpers->IsPrologixPort("COM3"));  // letter case ignored
  EXPECT_FALSE(helpers->IsPrologixPort("COM4"));
  EXPECT_EQ(QByteArray("++mode 1\r++ver\r"), Written("COM3"));
  // The version text reaches the common log for the rejected controller too, so a user can see
  // what answered.
  EXPECT_EQ(QStringList({"prologix gpib-usb 6.0", "Other controller 1.0"}), common);
}

// A silent line is replaced by the next line, also by the line of a responding address.
TEST_F(GpibHelpers, ScanGPIBAddressesFoldsSilentRunsIntoOneLine) {
  sim::TSimPrologix& controller = PrologixOn("COM3");
  InstrumentAt(controller, 2, kK2000);
  InstrumentAt(controller, 6, kK2000).SetReady(true);  // status 16
  TPortSet found;
  memo.AddLine("before");
  helpers->ScanGPIBAddresses(3, 0, 9, memo, found);
  // InstrumentAt leaves address 2 with status 0, and that still counts as a response: what matters
  // is that a number comes back, not its value.
  EXPECT_EQ(Ports({2, 6}), found);
  // Addresses 0 and 1 are silent, and the line for 2 takes their place. The run 3..5 is replaced
  // by the line for 6, and of 7..9 only the line for 9 stays. The heading and "before" must
  // survive, as only a silent line may be replaced.
  EXPECT_EQ(QStringList({"before", "", "Scanning port COM3 for GPIB devices, addresses 0..9",
                         "  Serial poll 2 responds: 0", "  Serial poll 6 responds: 16",
                         "  Serial poll 9 does not respond"}),
            memo.Lines);
  // The five set-up commands must come ahead of the first poll.
  EXPECT_TRUE(Written("COM3").startsWith("++eoi 1\r++eot_enable 0\r++auto 0\r++read_tmo_ms 2000\r++spoll 0\r"));
}

TEST_F(GpibHelpers, ScanGPIBAddressesWithAnEmptyRangePollsNothing) {
  PrologixOn("COM3");
  TPortSet found;
  // A bit left from earlier shows that the scan empties the result set even when there is nothing
  // to poll.
  found.set(4);
  helpers->ScanGPIBAddresses(3, 5, 4, memo, found);
  EXPECT_TRUE(found.none());
  EXPECT_EQ(QStringList({"", "Scanning port COM3 for GPIB devices, addresses 5..4"}), memo.Lines);
  EXPECT_FALSE(Written("COM3").contains("spoll"));
}

TEST_F(GpibHelpers, ScanGPIBAddressesStopsWhenCancelled) {
  PrologixOn("COM3");
  int polled = 0;
  env.Progress = [&] {
    // The third progress call raises the flag that env.Serial.Abort points to. The scan must then
    // end after 3 of its 31 addresses.
    if (++polled == 3) abort = true;
  };
  // The fixture's constructor built its helpers before Progress was set, so they are built again
  // from the changed environment.
  helpers = std::make_unique<TSearchHelpers>(env);
  TPortSet found;
  helpers->ScanGPIBAddresses(3, 0, 30, memo, found);
  EXPECT_EQ(3, polled);
  EXPECT_EQ(3, Written("COM3").count("++spoll"));
}

TEST_F(GpibHelpers, IdentifyGPIBDeviceTakesTheFirstCodeWithACleanStatus) {
  sim::TSimPrologix& controller = PrologixOn("COM3");
  InstrumentAt(controller, 4, kK2000);
  QString text;
  helpers->IdentifyGPIBDevice("COM3", 4, memo, text);
  EXPECT_EQ(QString("Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:") + kK2000, text);
  EXPECT_EQ(QStringList({"  " + text}), memo.Lines);
  // *CLS goes out before the identity query, so an old status cannot spoil the check that follows.
  // The closing ++spoll carries no address and polls the one chosen by ++addr 4. Code 0 succeeds
  // at once, so codes 1 to 3 are not tried.
  EXPECT_EQ(QByteArray("++eoi 1\r++eot_enable 0\r++auto 0\r++addr 4\r*CLS\r++eos 0\r*IDN?\r++read eoi\r++spoll\r"),
            Written("COM3"));
}

TEST_F(GpibHelpers, IdentifyGPIBDeviceGivesUpAfterFourCodes) {
  const struct {
    const char* what;
    int address;
    bool ready;
    QString identity, status;
  } cases[] = {{"nothing at the address", 9, false, "", ""},
               {"a status byte other than 0", 4, true, kK2000, "16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memo.Lines.clear();
    // Each case puts a new controller on COM3, so the instrument of the case before is not on the
    // bus any more.
    sim::TSimPrologix& controller = PrologixOn("COM3");
    // The instrument sits at address 4 in both cases; the first case asks address 9 and so finds
    // nobody. The second reads a good identity but is refused because the poll gives 16.
    InstrumentAt(controller, 4, kK2000).SetReady(c.ready);
    QString text;
    helpers->IdentifyGPIBDevice("COM3", c.address, memo, text);
    const QString where = "No-response Device COM3 ADDR:" + QString::number(c.address) + " EOS:";
    // The returned text describes the last attempt, hence EOS 3.
    EXPECT_EQ(where + "3 GPIB", text);
    ASSERT_EQ(12, memo.Lines.size());
    for (int e = 0; e < 4; ++e) {
      EXPECT_EQ("  " + where + QString::number(e) + " GPIB", memo.Lines[3 * e]);
      EXPECT_EQ("  *IDN?: " + c.identity, memo.Lines[3 * e + 1]);
      EXPECT_EQ("  ++spoll:" + c.status, memo.Lines[3 * e + 2]);
    }
  }
}

// An address no GPIB device can have (a device text without one gives -1) is not sent to the controller.
TEST_F(GpibHelpers, AddressOutsideTheBusIsNeverSent) {
  sim::TSimPrologix& controller = PrologixOn("COM3");
  InstrumentAt(controller, 4, kK2000);
  // Bus addresses run from 0 to 30, so -1 lies just below the range and 31 just above it.
  for (const int address : {-1, 31, 255}) {
    SCOPED_TRACE(address);
    memo.Lines.clear();
    common.clear();
    // The old text shows that a refused query empties the answer instead of leaving it as it was.
    QString answer = "old", text;
    helpers->QueryGPIBIdentity("COM3", address, 0, answer);
    EXPECT_TRUE(answer.isEmpty());
    ASSERT_EQ(1, common.size());
    EXPECT_TRUE(common[0].startsWith("*IDN? to:" + QString::number(address) + " not sent: ")) << common[0].toStdString();
    helpers->IdentifyGPIBDevice("COM3", address, memo, text);
    // The text has no EOS part because no code was tried, and the memo gets one line instead of
    // twelve.
    EXPECT_EQ("No-response Device COM3 ADDR:" + QString::number(address) + " GPIB", text);
    ASSERT_EQ(1, memo.Lines.size());
    EXPECT_TRUE(memo.Lines[0].contains(": nothing sent, ")) << memo.Lines[0].toStdString();
  }
  // Checked after the loop, this covers both routines and all three addresses: not even the set-up
  // commands went out.
  EXPECT_TRUE(Written("COM3").isEmpty());
}

TEST_F(GpibHelpers, QueryGPIBIdentityFallsBackToIDQuery) {
  sim::TSimPrologix& controller = PrologixOn("COM3");
  // The surrounding blanks must be gone from the answer.
  InstrumentAt(controller, 4, "  HEWLETT-PACKARD,34401A,0,11-5-2 ");
  sim::TSimInstrument& old = InstrumentAt(controller, 7, "");
  // This instrument has an empty *IDN? identity and answers ID? only, which leads the query into
  // its second attempt.
  old.SetAnswer("ID?", "HP4192A");
  QString answer;
  helpers->QueryGPIBIdentity("COM3", 4, 1, answer);
  EXPECT_EQ("HEWLETT-PACKARD,34401A,0,11-5-2", answer);
  // The exact bytes show that ID? is not sent once *IDN? has answered.
  EXPECT_EQ(QByteArray("++eos 1\r++addr 4\r*IDN?\r++read eoi\r"), Written("COM3"));
  helpers->QueryGPIBIdentity("COM3", 7, 0, answer);
  EXPECT_EQ("HP4192A", answer);
  EXPECT_TRUE(Written("COM3").endsWith("*IDN?\r++read eoi\rID?\r++read eoi\r"));
  // Each query logs two lines, labelled *IDN? even when the answer came from ID?. The empty first
  // answer of address 7 leaves no line.
  EXPECT_EQ(QStringList({"*IDN? to:4 responds:HEWLETT-PACKARD,34401A,0,11-5-2", "*IDN? to:4 status  :",
                         "*IDN? to:7 responds:HP4192A", "*IDN? to:7 status  :"}),
            common);
}

}  // namespace
}  // namespace tyrne::test
