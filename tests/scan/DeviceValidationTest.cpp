// The device validation over the search helpers on simulated ports in virtual time: the log of a good
// set-up, each failure line, the mended checks and cancels.
#include "tests/scan/ScanFixture.h"

namespace tyrne::test {
namespace {

// Address 4 must stay the one at which Hardware() attaches the K2000, or the good set-ups no
// longer validate.
const QString kK2000Line = QString("Multimeter K2000 COM3 ADDR:4 EOS:0 GPIB IDN?:") + kK2000;

class DeviceValidation : public ScanFixture {
 protected:
  // A controller with a K2000 on COM3, a Eurotherm on COM4.
  void Hardware() {
    Ports({"COM3", "COM4"});
    InstrumentAt(PrologixOn("COM3"), 4, kK2000);
    SlaveOn<sim::TSimEurotherm>("COM4", 1);
  }
  // Takes the tree as the lines of a set-up file, with a leading tab for each level, and validates
  // what was read from them.
  TScanResult Run(const QStringList& tree) {
    Load(tree);
    return scan->Validate();
  }
  // Matches a whole log line, leading blanks included, and not a part of one.
  bool Logged(const QString& line) const { return sink.Lines.contains(line); }
};

// One tree with each kind of root: serial ports, flow server, API and LAN. Besides the log it
// checks what reached each fake: "ADDR:4 EOS:0" comes back as the set-up "COM3 4 0 K2000", and
// "ADDR:3" under FLOWDDE as a request on channel C(3).
TEST_F(DeviceValidation, AGoodSetupIsValidated) {
  Hardware();
  flow.Answer = "DMFC";
  EXPECT_EQ(TScanResult::Completed,
            Run({"COM3", "\tPrologix USB-GPIB device", "\t\t" + kK2000Line, "COM4", "\tEurotherm 2216 COM4 ADDR:1",
                 "FLOWDDE", "\tMassFlowController ELFLOW x ADDR:3", "API", "\tZHINST",
                 "\t\tImp.Spectrometer mf-dev6049 192.168.1.10 8004 ZI", "LAN", "\tMultimeters",
                 "\t\tMultimeter DMM6500 10.0.0.5 5025 LAN"}));
  ExpectGolden("validation-good.log", sink.Lines);
  EXPECT_EQ(QStringList({"Entry: Validate devices"}), view.MainForm);
  EXPECT_EQ(QStringList({"create mf-dev6049 8004", "connect", "init"}), mfia.Calls);
  EXPECT_EQ(QStringList({"COM3 4 0 K2000", "LAN 10.0.0.5:5025"}), setups);
  EXPECT_EQ(QStringList({"FLOWDDE C(3) P(90)"}), flow.Exchanges);  // the flow-server channel only
  EXPECT_EQ("Validation finished.", sink.Lines.last());
}

// Each tree has one fault, and the validation must end with the line that names it. Most cases
// rest on what Hardware() provides: COM4 has a Eurotherm at address 1 and no adapter, COM3 a K2000
// at address 4 and nothing at 9, and COM250 is never set up.
TEST_F(DeviceValidation, EachFailureEndsItWithItsLine) {
  const struct {
    const char* what;
    QStringList tree;
    QString last;
  } cases[] = {
      {"API last", {"COM3", "API"}, "    API defined but lacks two child elements - validation failed"},
      {"other API", {"API", "\tNIDAQ", "\t\tx"}, "    Unknown API defined: NIDAQ - validation failed"},
      {"LAN short", {"COM3", "LAN", "\tx"}, "    LAN definition lacks details - validation failed"},
      {"port missing", {"COM250"}, "    The port COM250 does not exist - Validation failed"},
      {"port in use", {"COM9"}, "    The port COM9 could not be opened - Port in use by something else. Validation failed"},
      {"no adapter", {"COM4", "\tPrologix USB-GPIB device"}, "      Could not find Prologix USB-GPIB adapter - Validation failed"},
      {"wrong instrument", {"COM3", "\tPrologix USB-GPIB device", "\t\tMultimeter K6500 COM3 ADDR:4 EOS:0 GPIB IDN?:x"},
       "      Validation failed"},
      {"silent instrument", {"COM3", "\tPrologix USB-GPIB device", "\t\tU-role x COM3 ADDR:9 EOS:0 GPIB IDN?:x"},
       "      Validation failed"},
      {"no Eurotherm", {"COM4", "\tEurotherm 2216 COM4 ADDR:2"}, "      Validation failed"},
      {"Eurotherm without address", {"COM4", "\tEurotherm 2216 COM4"},
       "      Validation failed: the device text has no Modbus address (1..247)"},
      {"Eurotherm at the broadcast address", {"COM4", "\tEurotherm 2216 COM4 ADDR:0"},
       "      Validation failed: Modbus address 0 is outside 1..247"},
      {"no Wachendorf", {"COM4", "\tWachendorf 1"}, "      Wachendorf failed"},
      {"mass flow", {"COM4", "\tMassFlowController GSC COM4 ADDR:7"},
       "      Validation failed:Communication failed, feedbback: No result to read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Hardware();
    Ports({"COM9"});
    // COM9 is in the port map but fails to open, which sets "port in use" apart from "port
    // missing".
    bench.Line("COM9").Faults.Open = true;
    EXPECT_EQ(TScanResult::Failed, Run(c.tree));
    EXPECT_EQ(c.last, sink.Lines.last());
    // None of these trees gets as far as a Zurich Instruments device, so the fake must not have
    // been called.
    EXPECT_TRUE(mfia.Calls.isEmpty());
  }
}

// A root the interface step took for "API" or "LAN" by its trimmed text (a blank left after the word in a
// hand-written file) is no serial port for the port step either.
TEST_F(DeviceValidation, RootsTakenForApiOrLanAreNoPorts) {
  Hardware();
  EXPECT_EQ(TScanResult::Completed,
            Run({"COM3", "API ", "\tZHINST", "\t\tImp.Spectrometer mf-dev6049 192.168.1.10 8004 ZI", "LAN\t",
                 "\tMultimeters", "\t\tMultimeter DMM6500 10.0.0.5 5025 LAN"}));
  EXPECT_TRUE(Logged("    Connected to instrument: mf-dev6049 at port: 8004"));
  // The tree has seven lines, and two of them are instruments, the one under ZHINST and the LAN
  // multimeter.
  EXPECT_TRUE(Logged("  Instruments validatded: 2/7"));
  // Just the two lines for COM3 may appear; a third would mean that "API " or "LAN\t" had been
  // checked as a port.
  EXPECT_EQ(QStringList({"    The port COM3 exists", "    The port COM3 can be used"}),
            sink.Lines.filter(QStringLiteral("    The port ")));
}

// The other fixed item texts of a hand-written file with a blank or tab left after them: each is still the
// item it names, in every step of the validation.
TEST_F(DeviceValidation, FixedItemTextsAreKnownByTheirTrimmedText) {
  // The log repeats the root as it was written, with its blank ("on:FLOWDDE "), while the request
  // to the flow server must use the trimmed "FLOWDDE".
  const struct {
    const char* what;
    QStringList tree;
    QString logged;           // a line the check of that item writes
    QStringList flowRequests;  // what the flow server was asked
  } cases[] = {
      {"flow server root", {"FLOWDDE ", "\tMassFlowController ELFLOW x ADDR:3"},
       "    Validating FlowDDE MFC ELFLOW @:3 on:FLOWDDE ", {"FLOWDDE C(3) P(90)"}},
      {"library item", {"API", "\tZHINST\t", "\t\tImp.Spectrometer mf-dev6049 x 8004 ZI"},
       "    Connected to instrument: mf-dev6049 at port: 8004", {}},
      {"controller item", {"COM3", "\tPrologix USB-GPIB device ", "\t\t" + kK2000Line},
       "    Validating GPIB adapter on port COM3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Hardware();
    // Set in each turn because the request for the channel is expected to find a mass flow
    // controller.
    flow.Answer = "DMFC";
    EXPECT_EQ(TScanResult::Completed, Run(c.tree)) << sink.Lines.last().toStdString();
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(c.flowRequests, flow.Exchanges);
  }
}

TEST_F(DeviceValidation, ZiApiLines) {
  Hardware();
  // The two blanks before 8004 enclose an empty word, so the line counts four words, the third of
  // them empty, where the good line below has five.
  const QStringList fourWords = {"API", "\tZHINST", "\t\tImp.Spectrometer mf-dev6049  8004"};
  EXPECT_EQ(TScanResult::Failed, Run(fourWords));
  EXPECT_EQ(QStringList({"    ZHInst definition problem: Imp.Spectrometer mf-dev6049  8004 - validation failed",
                         "      SL count:4", "      SL :\"Imp.Spectrometer\"", "      SL :\"mf-dev6049\"",
                         "      SL :\"\"", "      SL :\"8004\""}),
            sink.Lines.mid(sink.Lines.size() - 6));
  const QStringList good = {"API", "\tZHINST", "\t\tImp.Spectrometer mf-dev6049 x 8004 ZI"};
  // The flags follow the order of the checks: library file, working API, connection. Each case
  // clears one flag, so the steps before it pass and the last line belongs to that step.
  const struct {
    bool library, works, connects;
    QString last;
  } cases[] = {
      {false, true, true, "    ZHInst API .dll file not found: /opt/tyrne/Utility/libziAPI-linux64.so"},
      {true, false, true, "    ZHInst API presence could not be confirmed - validation failed"},
      {true, true, false, "    Could not connect to instrument: mf-dev6049 at port: 8004"},
  };
  for (const auto& c : cases) {
    Reset();
    // Has to come after Reset(), which puts a new fake with its default flags in place.
    mfia.Library = c.library;
    mfia.Works = c.works;
    mfia.Connects = c.connects;
    EXPECT_EQ(TScanResult::Failed, Run(good));
    EXPECT_EQ(c.last, sink.Lines.last());
  }
}

// "****" as the fifth word: an instrument that cannot be asked for its identity. The words are those the
// device text is read with, whatever blanks or tabs a hand-written line has between them.
TEST_F(DeviceValidation, StarredInstrumentsAreNotAsked) {
  // Split at every blank, the second line would have "****" as its sixth word and an empty one
  // before it; it must still count as the fifth.
  for (const char* line : {"Multimeter HP4192A COM3 ADDR:9 ****", "Multimeter  HP4192A COM3 ADDR:9 ****",
                           "Multimeter HP4192A COM3 ADDR:9\t****"}) {
    SCOPED_TRACE(line);
    Reset();
    Hardware();
    EXPECT_EQ(TScanResult::Completed, Run({"COM3", "\tPrologix USB-GPIB device", QString("\t\t") + line}));
    // Nothing is attached at address 9, so a query there could not be answered; the missing
    // "++addr 9" shows that the device passed without being addressed.
    EXPECT_FALSE(Written("COM3").contains("++addr 9"));
    EXPECT_TRUE(Logged("      Device validated"));
  }
}

TEST_F(DeviceValidation, FailedLanCheckGivesItsFeedback) {
  Hardware();
  lanWorks = false;
  EXPECT_EQ(TScanResult::Failed, Run({"LAN", "\tx", "\t\tMultimeter DMM6500 10.0.0.5 5025 LAN"}));
  // The text after "Failed" is the feedback the fixture's LAN check wrote, passed on with its line
  // end.
  EXPECT_EQ("    -> Failed\r\n    Could not connect to DMM6500 @ 10.0.0.5:5025\r\n", sink.Lines.last());
  // Reset() also makes the LAN check succeed again, so the next failure comes from the missing
  // address and port words.
  Reset();
  EXPECT_EQ(TScanResult::Failed, Run({"LAN", "\tx", "\t\tMultimeter DMM6500"}));  // lacks words
  EXPECT_TRUE(sink.Lines.last().startsWith("    -> Failed\r\n"));
}

// Cancels at one step after another on a set-up that would otherwise validate. Wherever it stops,
// the result is Cancelled and the log ends with the same single line, without a second one from an
// outer step.
TEST_F(DeviceValidation, CancelEndsUnvalidatedWithOneLine) {
  const char* const stops[] = {"Looking for 3rd", "  Validating serial ports", "  Validating GPIB adapters",
                               "  Validating 3rd level", "  Validating 2nd level", "  Validating Wachendorfs",
                               "Initializing possible"};
  for (const char* stop : stops) {
    SCOPED_TRACE(stop);
    Reset();
    Hardware();
    // Must follow Reset(), which clears the cancel text and the abort flag.
    CancelAtLine(stop);
    EXPECT_EQ(TScanResult::Cancelled,
              Run({"COM3", "\tPrologix USB-GPIB device", "\t\t" + kK2000Line, "COM4", "\tEurotherm 2216 COM4 ADDR:1"}));
    EXPECT_EQ("Validation cancelled; the devices are not validated", sink.Lines.last());
    EXPECT_EQ(1, sink.Lines.filter("cancelled").size());
  }
}

}  // namespace
}  // namespace tyrne::test
