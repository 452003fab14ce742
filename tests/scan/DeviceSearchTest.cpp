// The device search over the search helpers on simulated ports in virtual time: the golden log of two
// ports, each early stop, cancels at several steps, and the mended checks.
#include "tests/scan/ScanFixture.h"

namespace tyrne::test {
namespace {

constexpr char kSolartron[] = "1260 IMPEDANCE ANALYZER, SOLARTRON,0,1";

class DeviceSearch : public ScanFixture {
 protected:
  // COM3: a Prologix with two instruments and an address that answers the poll but not *IDN?;
  // COM4: Eurotherms at Modbus addresses 1 and 2.
  void TwoPorts() {
    Ports({"COM3", "COM4"});
    sim::TSimPrologix& controller = PrologixOn("COM3");
    InstrumentAt(controller, 1, kK2000);
    InstrumentAt(controller, 2, kSolartron);
    InstrumentAt(controller, 3, "").SetReady(true);  // polls, never identifies
    SlaveOn<sim::TSimModbusSlave>("COM4", 1).SetRegister(122, 0x2260);
    SlaveOn<sim::TSimModbusSlave>("COM4", 2).SetRegister(122, 0xE280);
  }
};

TEST_F(DeviceSearch, TwoPortsGoldenLogAndTree) {
  TwoPorts();
  EXPECT_EQ(TScanResult::Completed, scan->Search(3));
  EXPECT_EQ(QStringList({"COM3", "\tPrologix USB-GPIB device",
                         QString("\t\tMultimeter K2000 COM3 ADDR:1 EOS:0 GPIB IDN?:") + kK2000,
                         QString("\t\tImp.Spectrometer Solartron1260 COM3 ADDR:2 EOS:0 GPIB IDN?:") + kSolartron,
                         "COM4", "\tEurotherm 2216 COM4 ADDR:1", "\tEurotherm 3208 COM4 ADDR:2"}),
            Outline());
  ExpectGolden("search-two-ports.log", sink.Lines);
  // The set-up of every port, then of the instruments found.
  EXPECT_EQ(QStringList({"COM3 0 0 ", "COM4 0 0 ", "COM3 1 0 K2000", "COM3 2 0 Solartron1260"}), setups);
  EXPECT_EQ(Outline(), TreeOf(view.Trees.last()));  // the window saw the last tree
  EXPECT_EQ(view.Steps.last().first, view.Steps.last().second);
  for (int i = 1; i < view.Steps.size(); ++i) EXPECT_LE(view.Steps[i - 1].first, view.Steps[i].first);
  EXPECT_GT(view.Steps.size(), 8);  // ports, addresses and identifications each move it
}

TEST_F(DeviceSearch, AddressZeroOnlyPollsZero) {
  Ports({"COM3"});
  InstrumentAt(PrologixOn("COM3"), 0, kK2000);
  EXPECT_EQ(TScanResult::Completed, scan->Search(0));
  const QByteArray written = Written("COM3");
  EXPECT_EQ(1, written.count("++spoll 0\r"));
  EXPECT_FALSE(written.contains("++spoll 1"));
  EXPECT_EQ(3, Outline().size());
}

TEST_F(DeviceSearch, NoPortsNamesTheMapFile) {
  EXPECT_EQ(TScanResult::Failed, scan->Search(5));
  EXPECT_EQ("No Com ports found, cannot continue", sink.Lines.at(3));
  EXPECT_TRUE(sink.Lines.at(4).contains(scan->PortMapFile)) << sink.Lines.at(4).toStdString();
  EXPECT_EQ(5, sink.Lines.size());
}

TEST_F(DeviceSearch, ModelsThatAreNoControllerAreRemoved) {
  Ports({"COM4"});
  SlaveOn<sim::TSimModbusSlave>("COM4", 1).SetRegister(122, 0x2431);
  SlaveOn<sim::TSimModbusSlave>("COM4", 2).SetRegister(122, 0x1234);
  EXPECT_EQ(TScanResult::Completed, scan->Search(1));
  EXPECT_EQ(QStringList({"COM4"}), Outline());
  EXPECT_TRUE(sink.Lines.contains("    Controller not configured as PID"));
  EXPECT_TRUE(sink.Lines.contains("    Unknown model: 1234"));
}

// A port that echoes every frame answers at every address: the scan ends after the last Modbus address.
TEST_F(DeviceSearch, EurothermScanEndsAfterTheLastModbusAddress) {
  Ports({"COM4"});
  bench.Line("COM4").SetResponder([](const QByteArray& written) { return sim::TSimReplies{{1, written}}; });
  EXPECT_EQ(TScanResult::Completed, scan->Search(1));
  EXPECT_TRUE(sink.Lines.contains("  Scanning COM4 address 247"));
  EXPECT_FALSE(sink.Lines.contains("  Scanning COM4 address 248"));
  EXPECT_TRUE(sink.Lines.contains("    COM4 answered at every Modbus address up to 247 - Stopped looking from this port"));
}

TEST_F(DeviceSearch, CancelStopsAtEveryStep) {
  const char* const stops[] = {"Added ", "  Scanning serial port COM4", "Scanning port COM3 for GPIB",
                               "Identify device", "  Scanning COM4 address 2", "  Query model", "    Initializing"};
  for (const char* stop : stops) {
    SCOPED_TRACE(stop);
    Reset();
    TwoPorts();
    CancelAtLine(stop);
    EXPECT_EQ(TScanResult::Cancelled, scan->Search(3));
    EXPECT_FALSE(sink.Lines.last().startsWith("Note that"));
  }
}

}  // namespace
}  // namespace tyrne::test
