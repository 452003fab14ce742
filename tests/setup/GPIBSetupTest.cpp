// The set-up of GPIB instruments through a simulated Prologix controller on a pseudo-terminal, in
// virtual time; the command sequences come from the controller's log.
#include <gtest/gtest.h>

#include <atomic>

#include "base/Clock.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/setup/InstrumentSetup.h"
#include "tests/setup/SetupLines.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimPrologixPeer.h"

namespace tyrne::test {
namespace {

// What every set-up sends before the instrument's own lines (address 7, EOS 2).
const Lines kControllerLines = {"++eoi 1", "++eot_enable 0", "++auto 0", "++read_tmo_ms 2000", "++addr 7", "++eos 2"};

// The fixture puts one simulated instrument at address 7 of a simulated controller and hands the
// set-up an environment that points at the virtual clock and writes its trace into log. The
// instrument is declared before the peer, so it is constructed first and destroyed last: the
// controller is given a pointer to it.
class GPIBSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Start());
    peer.Controller().Attach(7, &instrument);
    env.Clock = &clock;
    env.LogSink = [this](const QString& line) { log << line; };
  }
  // Runs the set-up and returns the controller's lines once `expected` of them arrived.
  Lines Run(const QString& id, int expected, std::int32_t eos = 2) {
    // The peer takes the lines on its own thread, so the set-up may return before the last one is
    // recorded. A wait that runs out is not reported here; the caller sees the missing lines when
    // it compares the result.
    InitializeGPIBInstrument(peer.DevicePath(), 7, eos, id, env);
    peer.Controller().WaitForLines(expected, 5000);
    return peer.Controller().Lines();
  }

  sim::TSimInstrument instrument;
  sim::TSimPrologixPeer peer;
  TVirtualClock clock;
  TSerialEnvironment env;
  QStringList log;
};

struct TSetupCase {
  const char* Id;
  Lines Commands;
  std::int64_t PausesMs;
  int Waits = 0;  // lines sent with waiting: each may wait its whole time-out
};

// Blanks at the end of a command, as in ":SYST:BEEP " and "TRIG:SOUR IMM ", are part of the
// expected bytes. A row with no commands expects the controller lines alone.
const TSetupCase kCases[] = {
    {"", {}, 0},
    {"Unknown", {}, 0},
    {"k2000", {}, 0},  // identifiers compare exactly
    {"B2901BL(SMU)",
     {"*RST", ":SYST:BEEP:STAT OFF", ":DISP:ENAB ON", ":SOUR:VOLT:RANG:AUTO ON", ":SOUR:CURR:RANG:AUTO ON"},
     2000},
    {"HP4339B",
     {"*RST", "INIT:CONT OFF", "ABOR", "TRIG:SOUR BUS", "ARM:DEL 2 S", "FORM ASC", "STAT:OPER:ENAB 16", "*SRE 128",
      ":SOUR:VOLT:LEV 6", ":SYST:BEEP ", ":SYST:BEEP:STAT OFF"},
     2000},
    {"K6514(Electrometer)", {"*RST"}, 0},
    {"KSB2985B(Electrometer)", {"*RST"}, 0},
    {"K6430(MeasureOnly)", {"*RST", ":SYST:BEEP:STAT OFF"}, 0},
    {"K6500", {"*CLS"}, 0},
    {"K2000", {"*CLS"}, 0},
    {"Hioki_3522-50",
     {"*RST", ":PAR1 G;:PAR2 B;:PAR3 RS;:PAR4 X", ":MEAS:ITEM 0,18", ":HEAD OFF", ":RANG:AUTO ON", ":TRIG EXT"},
     0},
    {"Solartron1260",
     {"BK", "RM", "*CLS", "TT 2", "BP 0", "*ESE254", "*SRE18", "SO 1,3", "CZ 0", "OP 2,1"},
     2500},
    {"Solartron1287",
     {"BK4", "CE", "EB1", "SV0", "OT3", "RS0", "SE0", "GP2", "IC0", "RP0", "PC0", "PV0", "PX3", "PY5", "BY1"},
     0},
    {"NovocontrolAlphaAT", {"MBK", "MODE=IMP", "FRS=4"}, 0},
    {"34970A", {"*RST", "*SRE 16", "TRIG:SOUR IMM "}, 0},
    {"34420A", {"*RST", "*SRE 16", "TRIG:SOUR IMM "}, 0},
    {"34401A", {"*RST", "*CLS", "*SRE 0", "TRIG:SOUR IMM "}, 0},
    {"HP4192A", {"++read eoi", "FFR", "T3", "A2", "F1", "D1"}, 0, 1},
    {"PowersupplyE3642A", {"SYST:REM", "*RST;*CLS"}, 0, 1},
    {"K2000-20-5", {"*RST", ":VOLT:PROT:STAT 0", ":SOUR:CURR:LEVEL 0", ":SOUR:VOLT:LEVEL 20"}, 0},
    {"K2000-30-5", {"*RST", ":VOLT:PROT:STAT 0", ":SOUR:CURR:LEVEL 0", ":SOUR:VOLT:LEVEL 30"}, 0},
    {"K2401", {"*RST", ":SYST:BEEP:STAT OFF"}, 500},
    {"K2440", {"*RST", ":SYST:BEEP:STAT OFF"}, 500},
};

// For K2401 the list has 6 + 2 = 8 lines, and the clock must advance by at least 2200 + 500 = 2700
// ms and by less than 3700 ms.
TEST_F(GPIBSetup, EachIdentifierSendsItsCommandsAfterTheControllerSetUp) {
  for (const TSetupCase& c : kCases) {
    SCOPED_TRACE(c.Id);
    // One peer and one clock serve all rows, so the lines are cleared and the time is taken afresh
    // for each.
    peer.Controller().ClearLines();
    const std::int64_t before = clock.TickMs();
    const Lines expected = kControllerLines + c.Commands;
    EXPECT_EQ(Run(c.Id, int(expected.size())), expected);
    // The drain (200 ms) and the unanswered address (2000 ms) wait their time-outs, plus the pauses.
    EXPECT_GE(clock.TickMs() - before, 2200 + c.PausesMs);
    // A waiting line adds up to 2000 ms, and 1000 ms are left as slack: HP4192A, with one such
    // line, must stay below 2200 + 0 + 2000 + 1000 = 5200 ms.
    EXPECT_LT(clock.TickMs() - before, 2200 + c.PausesMs + 2000 * c.Waits + 1000);
  }
}

// The bytes on the wire: every line ends with one carriage return, the blank before it kept.
TEST_F(GPIBSetup, LinesEndWithACarriageReturn) {
  Run("K2000-20-5", 10);
  EXPECT_TRUE(peer.Received().endsWith(":SOUR:CURR:LEVEL 0\r:SOUR:VOLT:LEVEL 20\r"));
  peer.Controller().ClearLines();
  Run("34401A", 10);
  EXPECT_TRUE(peer.Received().endsWith("*SRE 0\rTRIG:SOUR IMM \r"));
}

// The drain before the controller set-up writes nothing; without an identifier nothing follows "++eos".
TEST_F(GPIBSetup, AnEmptyIdentifierSendsOnlyTheControllerLines) {
  const QByteArray expected = "++eoi 1\r++eot_enable 0\r++auto 0\r++read_tmo_ms 2000\r++addr 7\r++eos 0\r";
  Run("", 6, 0);
  // Asks for one byte more than expected, so a stray byte gets 200 ms to show up before the exact
  // comparison.
  peer.WaitForReceived(int(expected.size()) + 1, 200);
  EXPECT_EQ(peer.Received(), expected);
}

TEST_F(GPIBSetup, EveryExchangeIsTraced) {
  Run("K6514(Electrometer)", 7);
  const QString all = log.join('\n');
  EXPECT_TRUE(all.contains("As string                : *RST"));
  EXPECT_TRUE(all.contains("As string                : ++addr 7"));
  EXPECT_TRUE(all.contains("Timeout 2s"));
}

TEST_F(GPIBSetup, WithoutAnEosWordTheControllerKeepsItsSetting) {
  // An EOS of -1 drops the "++eos" line, which leaves five controller lines and one command.
  const Lines lines = Run("K6500", 6, -1);
  EXPECT_EQ(lines, Lines({"++eoi 1", "++eot_enable 0", "++auto 0", "++read_tmo_ms 2000", "++addr 7", "*CLS"}));
  EXPECT_TRUE(log.join('\n').contains("No EOS for K6500 at address 7: the controller keeps its end-of-string setting"));
}

TEST_F(GPIBSetup, TheAbortFlagEndsTheSetUpAtItsNextStep) {
  std::atomic<bool> abort{false};
  env.Abort = &abort;
  // This sink replaces the fixture's, so log stays empty here. It raises the flag from inside the
  // set-up, at the moment "*RST" is traced.
  env.LogSink = [&](const QString& line) {
    if (line.contains(": *RST")) abort = true;
  };
  const Lines lines = Run("B2901BL(SMU)", 7);
  peer.Controller().WaitForLines(8, 200);  // nothing more comes
  EXPECT_EQ(peer.Controller().Lines(), kControllerLines + Lines({"*RST"}));
  // The drain, the address wait and the whole pause would add up to at least 4200 ms.
  EXPECT_LT(clock.TickMs(), 3700);  // the 2000 ms pause was cut short
}

TEST_F(GPIBSetup, AMissingControllerFailsEveryStepAndReturns) {
  // K2401 has two commands, and the log must name both: a failed step does not keep the next one
  // from being tried.
  InitializeGPIBInstrument("/dev/tyrne-no-such-port", 7, 2, "K2401", env);
  const QString all = log.join('\n');
  EXPECT_TRUE(all.contains("Set-up of K2401 on /dev/tyrne-no-such-port: '*RST' Failed to setup Com port, port in use"));
  EXPECT_TRUE(all.contains("':SYST:BEEP:STAT OFF' Failed to setup Com port"));
  EXPECT_TRUE(all.contains("Cannot open /dev/tyrne-no-such-port: "));  // the device's own reason
  EXPECT_TRUE(peer.Controller().Lines().isEmpty());
}

TEST_F(GPIBSetup, AnAddressOutsideTheBusIsNotSent) {
  // The bus takes 0 to 30, so these are the nearest values outside it on either side.
  for (const int address : {-1, 31}) {
    log.clear();
    InitializeGPIBInstrument(peer.DevicePath(), address, 2, "K2000", env);
    EXPECT_TRUE(log.join('\n').contains("Set-up of K2000 on " + peer.DevicePath() + " not run: " +
                                        GpibAddressProblem(address)));
  }
  EXPECT_FALSE(peer.Controller().WaitForLines(1, 200));
}

TEST_F(GPIBSetup, APortNameTheMapDoesNotKnowIsSaidSo) {
  InitializeGPIBInstrument("COM77", 7, 2, "K2000", env);
  const QString all = log.join('\n');
  EXPECT_TRUE(all.contains("Set-up of K2000 on COM77 not run: No device is mapped to COM77")) << all.toStdString();
  // An unmapped name must be kept apart from a port that could not be opened, whose message says
  // "port in use".
  EXPECT_FALSE(all.contains("port in use"));
}

}  // namespace
}  // namespace tyrne::test
