// LAN nodes through the simulated SCPI instrument on 127.0.0.1 and analyser texts through the stand-in
// library, on the measuring thread.
#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatSettings.h"
#include "core/engine/InstrumentPath.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/RunControl.h"
#include "core/engine/ZiCommandSender.h"
#include "core/startup/Globals.h"
#include "instruments/zi/ZHInst.h"
#include "tests/engine/PathFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"
#include "tests/zi/ZiSim.h"

namespace tyrne::test {
namespace {

using Lines = QList<QByteArray>;

class LanPath : public TPathFixture {
 protected:
  void SetUp() override {
    // The server has to listen before a test asks for a device text, because Text() puts its port
    // number in.
    ASSERT_TRUE(server.Start());
    TPathFixture::SetUp();
  }
  QString Text(const QString& id, const QString& port = QString()) const {
    // A null port means the server's own, while a given one goes in as it stands, so a test can
    // pass a faulty text such as "50x5".
    return "Multimeter " + id + " 127.0.0.1 " + (port.isNull() ? QString::number(server.Port()) : port) + " LAN";
  }

  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  // Holds a pointer to meter, so meter has to be declared first: it is then built before the
  // server and destroyed after it.
  sim::TSimScpiServer server{&meter};
};

// The run control's tick starts the pass; the query of the "before" text is answered on its own
// connection (the simulated instrument drops what a closed connection had not read).
TEST_F(LanPath, TheTickMeasuresAnM2NodeOverTCP) {
  meter.SetAnswer(":READ?", "+1.25E+02");
  TMeasurementNode* node = Node("M2", Text("DMM6500"));
  node->GPIBBeforePoint = ":CONF:RES $GPIB1 // range\r\n:READ?";
  // The expression becomes 100, within the bound of 1000, and reaches the command as 1.00000E+02.
  // The remark after // is not sent.
  node->AGPIB1Expression = "100";  // evaluated by the tick
  node->AGPIB1Bound = 1000;
  node->GPIBAfterPoint = "*CLS";
  TRunControl control(f.Host, f.Clock, *f.Measurements, [this] {
    TEngineEnvironment env = f.Environment(true);
    env.Routines = &routines;
    return std::make_unique<TMeasuringEngine>(env);
  });
  control.EngineTick();
  ASSERT_NE(control.Engine(), nullptr);
  EXPECT_TRUE(SpinUntil([&] { return control.Engine()->Finished(); }));
  control.EngineTick();
  ASSERT_EQ(node->DataCount(), 1);
  EXPECT_DOUBLE_EQ(node->Data()[0].Value1, 125);
  // The pass can end before the server has taken in "*CLS", so the test waits for the lines and
  // connections before comparing them.
  server.WaitForLines(3, 5000);
  server.WaitForConnections(2, 5000);
  EXPECT_EQ(server.Lines(), Lines({":CONF:RES 1.00000E+02", ":READ?", "*CLS"}));
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_TRUE(Log().contains("**Sending following commands through LAN"));
  EXPECT_TRUE(Log().contains(" TCPIP - result: +1.25E+02"));
  EXPECT_TRUE(Log().contains("Format results 1: 125"));
}

// Five nodes fail in different ways within one pass, and each must still yield a point, with a
// missing value.
TEST_F(LanPath, FailedReadingsGiveMissingPointsAndThePassGoesOn) {
  meter.SetAnswer(":READ?", "+9.9E+37");
  TMeasurementNode* overflow = Node("M2", Text("DMM6500"));
  overflow->GPIBBeforePoint = ":READ?";
  TMeasurementNode* noQuery = Node("MV", Text("2260B"));  // nothing asked: no answer within the time-out
  TMeasurementNode* badPort = Node("M2", Text("DMM6500", "50x5"));
  badPort->GPIBBeforePoint = ":READ?";
  TMeasurementNode* unknown = Node("M2", Text("Nameless"));
  unknown->GPIBBeforePoint = ":READ?";
  TMeasurementNode* last = Node("M2", Text("DMM6500"));
  // Neither a negative pause nor one too large for a 32-bit integer may stall the pass. The
  // reading is missing because the meter still answers +9.9E+37.
  last->GPIBBeforePoint = ":READ?\r\n#SLEEP -5\r\n#sleep 99999999999";
  const auto points = Pass({overflow, noQuery, badPort, unknown, last});
  ASSERT_EQ(points.size(), 5u);
  for (const TMeasurementResult& p : points) EXPECT_TRUE(std::isnan(p.Value1));
  EXPECT_TRUE(Log().contains("had a faulty port skipped: '50x5' is no port number"));
  EXPECT_TRUE(Log().contains("Measuring with 2260B on node N2 failed or timed out."));
  EXPECT_TRUE(Log().contains("Measuring with Nameless on node N4 failed or timed out."));
  EXPECT_TRUE(Log().contains("Sleeping for 0 ms"));
  server.WaitForLines(3, 5000);
  // The queries come from overflow, unknown and last. noQuery has no text to send, and badPort is
  // skipped before anything goes out.
  EXPECT_EQ(server.Lines().count(":READ?"), 3);
}

TEST_F(LanPath, AnUnreachableInstrumentIsReportedAndCostsNoReading) {
  // Built while the server still runs, so the text names a real port on which nothing listens
  // after Stop().
  const QString gone = Text("DMM6500");
  server.Stop();
  TMeasurementNode* node = Node("M2", gone);
  node->GPIBBeforePoint = ":READ?";
  const auto points = Pass({node});
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(std::isnan(points[0].Value1));
  EXPECT_EQ(Log().count("Failed to connect to 127.0.0.1:"), 2 + 1 + 2);  // before and after twice, the read
  EXPECT_TRUE(Log().contains(" TCPIP - unable to connect"));
}

TEST_F(LanPath, MissingValuesHoldCommandsBack) {
  TMeasurementNode* action = Node("AU", Text("2260B"));
  action->AUType = "GPIB";
  action->AGGPIBCode = ":SOUR:VOLT $AG1";
  // No tick evaluates the node here, so the evaluated text is set by hand; it is what gets sent,
  // not the code with $AG1.
  action->AGGPIBEvaluated = ":SOUR:VOLT 3";
  action->AG1Value = 3;
  // Only the line that uses the missing value is held back; the one after it still goes out.
  action->GPIBAfterPoint = ":SOUR:CURR $GPIB1\r\n:OUTP ON";
  action->AGPIB1 = std::nan("");
  action->AGPIB1S = "NAN";
  const auto points = Pass({action});
  EXPECT_EQ(points[0].Value1, 3);
  server.WaitForLines(2, 5000);
  EXPECT_EQ(server.Lines(), Lines({":SOUR:VOLT 3", ":OUTP ON"}));
  EXPECT_TRUE(Log().contains("Command held back, $GPIB1 has no value: :SOUR:CURR $GPIB1"));
}

// Connects a driver to the simulated analyser library and makes it the global ZHInstrument,
// through which the texts are sent. Apply then runs a text on the measuring thread, as a real pass
// would.
class AnalyserText : public ZiTest {
 protected:
  void SetUp() override {
    driver->Serial = "mf-dev1234";
    driver->Port = "8004";
    ASSERT_TRUE(driver->APIWorks());
    ASSERT_TRUE(driver->Connect());
    ZHInstrument = driver;
    // Drops the calls made while connecting, so that the tests see only those their own text
    // causes.
    sim.ClearCalls();
  }
  // The driver is a global, so it has to be released here or it would still be set for the next
  // test.
  void TearDown() override { ZHInstrument.reset(); }
  // One pass over a node whose routine applies its "before" text at the frequency.
  void Apply(const QString& text, double frequency) {
    // Counted up because a test may call Apply more than once on the same fixture, and each call
    // adds a measurement.
    TMeasurement* m = f.AddMeasurement("M" + QString::number(++applied), "Run");
    TMeasurementNode* n = f.AddNode(m, "N1", "Analyser", "IC");
    n->GPIBBeforePoint = text;
    // The frequency is captured by value, since the routine stays in ByCaption after Apply has
    // returned.
    f.Fakes.ByCaption["Analyser"] = [frequency](TMeasuringEngine& e, TMeasurementNode& copy) {
      ParseAndSendZIAPI(e, copy.GPIBBeforePoint, frequency);
    };
    auto engine = f.MakeEngine(true);
    engine->AddCopy(*n, *m);
    engine->Start();
    EXPECT_TRUE(SpinUntil([&] { return engine->Finished(); }));
  }
  QString Log() const { return f.Host.LogLines.join('\n'); }

  std::shared_ptr<TZHInst> driver = std::make_shared<TZHInst>(nullptr);
  TEngineFixture f;
  int applied = 0;
};

TEST_F(AnalyserText, LinesSetTheAnalyserNodesAndFaultyLinesAreSkipped) {
  // Type words count in either case, blanks around the fields are dropped, and a fourth field is
  // only a remark. _freq_ stands for the frequency passed in.
  Apply("/dev1234/imps/0/freq|<double>|_freq_|the reading's frequency\r\n"
        "/dev1234/imps/0/enable | <INTEGER> | 1\r\n"
        "/dev1234/imps/0/output|1\r\n"
        "/dev1234/imps/0/auto/output|<INTEGER>|one\r\n"
        "/dev1234/imps/0/output/range|<integer>|99999999999999999999\r\n"
        "#sleep 20\r\n"
        "/dev1234/sigouts/0/amplitudes/1|<DOUBLE>|2,5e-1\r\n"
        "/dev1234/demods/0/rate|<TEXT>|1000",
        1234.5);
  // 2,5e-1 arrives as 0.25, so a decimal comma in the text is accepted. Paths reach the library in
  // capitals.
  EXPECT_EQ(sim.Calls("ziAPISetValueD"),
            QStringList({"ziAPISetValueD /DEV1234/IMPS/0/FREQ 1234.5", "ziAPISetValueD /DEV1234/SIGOUTS/0/AMPLITUDES/1 0.25"}));
  EXPECT_EQ(sim.Calls("ziAPISetValueI"), QStringList({"ziAPISetValueI /DEV1234/IMPS/0/ENABLE 1"}));
  // The three are the line without a type, the word "one" as an integer, and the integer of twenty
  // digits, which exceeds 64 bits. The <TEXT> line is logged but not counted as faulty.
  EXPECT_EQ(Log().count("ZAPI commands before measurement point had a faulty line skipped: "), 3);
  EXPECT_TRUE(Log().contains("had a faulty line skipped: /dev1234/imps/0/output|1"));
  EXPECT_TRUE(Log().contains("ZAPI value is no whole number: ONE"));
  EXPECT_TRUE(Log().contains("Sleeping for 20 ms"));
  EXPECT_TRUE(Log().contains("ZAPI: /DEV1234/DEMODS/0/RATE|<TEXT>|1000"));
}

// The reading's frequency reaches the analyser under a decimal comma and under the Arabic separator alike.
TEST_F(AnalyserText, TheFrequencyIsSetWhateverTheLocaleSeparator) {
  for (QChar separator : {QChar(u','), QChar(0x066B)}) {
    SCOPED_TRACE(int(separator.unicode()));
    TScopedFormatSettings locale(separator);
    // Without this the second round would also see the call of the first, and the comparison with
    // a single call would fail.
    sim.ClearCalls();
    Apply("/dev1234/imps/0/freq|<double>|_FREQ_", 1234.5);
    EXPECT_EQ(sim.Calls("ziAPISetValueD"), QStringList({"ziAPISetValueD /DEV1234/IMPS/0/FREQ 1234.5"}));
  }
  // The log gathers the lines of both rounds, so one check after the loop covers both separators.
  EXPECT_FALSE(Log().contains("faulty line skipped"));
}

TEST_F(AnalyserText, WithoutAConnectedDriverNothingIsSet) {
  // Only the global is cleared; the fixture's own driver stays connected. Nothing being set shows
  // that the sender goes by the global.
  ZHInstrument.reset();
  Apply("/dev1234/imps/0/enable|<INTEGER>|1", 1000);
  EXPECT_TRUE(sim.Calls("ziAPISetValueI").isEmpty());
  EXPECT_TRUE(Log().contains("ZAPI: no analyser connected, not set: /DEV1234/IMPS/0/ENABLE"));
}

// A multimeter-type node on an analyser device: its texts are not sent anywhere and the reading times out.
TEST_F(AnalyserText, TheInstrumentPathSendsNoTextsToTheAnalyser) {
  // The real instrument path takes the place of the fixture's fakes. The environment keeps a
  // pointer to this object, so it is declared before the engine and outlives it.
  TMeasureRoutines routines;
  RegisterInstrumentPath(routines, TProcessEnvironment{});
  TMeasurement* m = f.AddMeasurement("M1", "Run");
  // A short time-out, because this node can only end by running into it.
  m->MultiTimeout = 2;
  TMeasurementNode* n = f.AddNode(m, "N1", "Node", "M2");
  n->Instrument = "Imp.Spectrometer mf-dev1234 localhost 8004 ZI";
  n->GPIBBeforePoint = "/dev1234/imps/0/enable|<INTEGER>|1";
  n->GPIBAfterPoint = "/dev1234/imps/0/enable|<INTEGER>|0";
  TEngineEnvironment env = f.Environment(true);
  env.Routines = &routines;
  TMeasuringEngine engine(env);
  engine.AddCopy(*n, *m);
  engine.Start();
  EXPECT_TRUE(SpinUntil([&] { return engine.Finished(); }));
  ASSERT_EQ(engine.Copy(0)->DataCount(), 1);
  EXPECT_TRUE(std::isnan(engine.Copy(0)->GetData(0).Value1));
  EXPECT_TRUE(sim.Calls("ziAPISetValueI").isEmpty());
  // The log names the device mf-dev, the second word of the device text without its digits.
  EXPECT_TRUE(Log().contains("Measuring with mf-dev on node N1 failed or timed out."));
}

}  // namespace
}  // namespace tyrne::test
