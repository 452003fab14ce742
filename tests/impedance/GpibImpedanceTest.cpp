// Impedance readings and sweeps of the GPIB analysers: simulated analysers behind the simulated
// controller on a pseudo-terminal, a real measuring thread, every wait in virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/FormatSettings.h"
#include "base/Logging.h"
#include "core/engine/InstrumentPath.h"
#include "core/engine/ProcessEnvironment.h"
#include "tests/engine/EngineFixture.h"
#include "tests/sim/SimImpedanceAnalyser.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPrologixPeer.h"

namespace tyrne::test {
namespace {

using M = sim::TSimImpedanceAnalyser::TModel;

// Runs readings and sweeps through the measuring engine against five simulated analysers that
// share one simulated controller, and checks the stored points, the commands sent and the log.
// SetUp attaches the analysers to their addresses and registers the measuring routines; Node then
// makes a node whose instrument text leads to one address, Pass runs copies of nodes through a new
// engine, and Point and Log show what came of it. The clock serves both the serial devices and the
// engine, so their waits count on one virtual time. Log lines and commands pile up over a test's
// passes.
class GpibImpedance : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // controller.
    ASSERT_TRUE(peer.Start());
    for (auto& [address, analyser] : analysers) peer.Controller().Attach(address, analyser);
    // The factory goes into env before the routines are registered with it; Pass gives the same
    // clock to the engine.
    env.Serial.DeviceFactory = clock.Factory();
    RegisterInstrumentPath(routines, env);
    m = f.AddMeasurement("M1", "Spectra");
    // In seconds; the tests of the time-out set their own value after SetUp.
    m->ImpTimeout = 30;
  }

  // Builds a node in m for the analyser at the given address, which must be one of those in the
  // analysers table. The count rises before use, so a test's nodes are named N1, N2 and so on in
  // the order of the calls, and some tests look for these names in the log.
  TMeasurementNode* Node(const QString& type, const QString& id, int address) {
    const QString number = QString::number(++count);
    TMeasurementNode* node = f.AddNode(m, "N" + number, "Node " + number, type);
    node->Instrument = "Imp.Spectrometer " + id + " " + peer.DevicePath() + " ADDR:" + QString::number(address) +
                       " EOS:0 GPIB";
    return node;
  }
  // One pass on the measuring thread; the copies stay for a look at their points.
  void Pass(const std::vector<TMeasurementNode*>& nodes) {
    // Replaces the engine of the pass before, so its copies and whatever Point returned from them
    // are out of reach afterwards. A failed ASSERT in here leaves only Pass; the calling test runs
    // on.
    TEngineEnvironment e = f.Environment(true);
    e.Clock = &clock;
    e.Routines = &routines;
    engine = std::make_unique<TMeasuringEngine>(e);
    for (TMeasurementNode* node : nodes) engine->AddCopy(*node, *m);
    engine->Start();
    // The main thread has to keep handling its events while it waits: the measurement given to
    // deleteLater in ClosingTheMeasurementStopsItsSweep is freed during this wait.
    ASSERT_TRUE(SpinUntil([this] { return engine->Finished(); }));
  }
  // Copies are numbered from 0 in the order in which Pass was given their nodes. Points of an IC
  // node are read here; those of an IS node are on the node itself.
  TMeasurementResult Point(int copy = 0, int index = 0) const { return engine->Copy(copy)->GetData(index); }
  // Holds the lines of the whole test, not just of the last pass, so a text found here may stem
  // from an earlier one.
  QString Log() const { return f.Host.LogLines.join('\n'); }

  sim::TSimImpedanceAnalyser hioki{M::Hioki}, solartron{M::Solartron1260}, potentiostat{M::Solartron1287},
      novo{M::Novocontrol}, hp{M::HP4192A};
  // The entry for address n stands at index n - 1; the test of the non-finite values looks its
  // analyser up that way.
  std::vector<std::pair<int, sim::TSimInstrument*>> analysers{
      {1, &hioki}, {2, &solartron}, {3, &potentiostat}, {4, &novo}, {5, &hp}};
  sim::TSimPrologixPeer peer;
  // Built on the peer, so it has to be declared after it.
  sim::TSimPacedClock clock{peer};
  TEngineFixture f;
  TProcessEnvironment env;
  TMeasureRoutines routines;
  // Not owned here, and no longer valid once a test has had the measurement deleted.
  TMeasurement* m = nullptr;
  // Declared after the clock, the routines and the engine fixture, so it is destroyed before them,
  // while what it was given still exists.
  std::unique_ptr<TMeasuringEngine> engine;
  int count = 0;
};

TEST_F(GpibImpedance, SweepHandsEveryPointToTheOriginWhileItRuns) {
  // A resistor and capacitor in series give a constant R and an X that grows as the frequency
  // falls, so a point stored at the wrong frequency shows up in X.
  solartron.SetSeriesRC(2000, 1e-9);
  TMeasurementNode* node = Node("IS", "Solartron1260", 2);
  node->SweepStartHz = 1000000;
  // The step is a factor: seven points from 1 MHz, each at a tenth of the one before, end at 1 Hz.
  node->SweepStep = 0.1;
  node->SweepPoints = 7;
  QList<int> pointsSeen;
  // Counts the points of the original node, not of the copy; 1 to 7 in turn means one update after
  // each new point.
  f.OnSweepUpdate = [&](TMeasurement&) { pointsSeen << node->DataCount(); };
  Pass({node});
  EXPECT_EQ(pointsSeen, QList<int>({1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(node->DataCount(), 7);
  // Hides the fixture's f from here on. Dividing by 10 follows the step of 0.1, with a relative
  // tolerance for the rounding that the two ways build up differently.
  double f = 1000000;
  for (int k = 0; k < 7; ++k, f /= 10) {
    const TMeasurementResult p = node->GetData(k);
    EXPECT_NEAR(p.Value3, f, f * 1e-9) << k;
    EXPECT_DOUBLE_EQ(p.Value1, 2000) << k;
    // X = -1 / (2 pi f C) runs from about -159 ohm at 1 MHz to about -1.59e8 ohm at 1 Hz, hence a
    // tolerance relative to the value.
    EXPECT_NEAR(p.Value2, -1 / (2 * M_PI * f * 1e-9), std::fabs(p.Value2) * 1e-5) << k;
  }
  EXPECT_EQ(solartron.Measured().size(), 7);
  EXPECT_EQ(engine->Copy(0)->DataCount(), 0);  // an IS copy keeps nothing back for the end of the pass
  EXPECT_TRUE(node->SweepFinished);
  EXPECT_TRUE(Log().contains(" *** At 1000000.000Hz"));
  EXPECT_TRUE(Log().contains(" *** At 1.000Hz"));
  EXPECT_EQ(solartron.DcBias(), 0);
}

// A sweep of ten points stopped after its second: its node's deactivation leaves the node at once (no
// "after" text), the close request still sends the texts that end the node's reading.
TEST_F(GpibImpedance, AStoppedSweepSendsItsAfterTextOnlyWhenTheProgramCloses) {
  for (const bool close : {false, true}) {  // the deactivation first: the logs below are its alone
    SCOPED_TRACE(close ? "close" : "deactivation");
    // The simulated analyser lives through both rounds, so the second one counts its measurements
    // from here.
    const qsizetype measuredBefore = hioki.Measured().size();
    TMeasurementNode* node = Node("IS", "Hioki_3522-50", 1);
    node->SweepStartHz = 1000;
    node->SweepStep = 2;
    node->SweepPoints = 10;
    node->GPIBAfterPoint = ":AFTER";
    // Captures this round's node and close by reference, so it has to be set anew in each round
    // before Pass.
    f.OnSweepUpdate = [&](TMeasurement&) {
      // Acts at exactly two points, so the stop is asked for once even if further updates arrive.
      if (node->DataCount() != 2) return;
      if (close) engine->Terminate();
      else node->Active = false;
    };
    Pass({node});
    EXPECT_TRUE(node->SweepFinished);  // still marked by the end of the pass
    if (close) {
      // Only a bound, unlike the exact two points after a deactivation: the check needs no more
      // than that the sweep ended early.
      EXPECT_LT(hioki.Measured().size() - measuredBefore, 10);
      EXPECT_TRUE(SpinUntil([this] { return hioki.Commands().contains(":AFTER"); }));  // on its own thread
      EXPECT_EQ(hioki.Commands().last(), ":AFTER");
      EXPECT_TRUE(Log().contains("Measuring loop ended"));
    } else {
      EXPECT_EQ(node->DataCount(), 2);
      // Compares the whole list, which works because this round is the first to use the analyser.
      EXPECT_EQ(hioki.Measured(), QList<double>({1000, 2000}));
      EXPECT_FALSE(hioki.Commands().contains(":AFTER"));
      EXPECT_FALSE(Log().contains("Measuring loop ended"));
    }
  }
}

// Closing the measurement leaves its sweep nothing to hand points to: it stops as after a deactivation.
TEST_F(GpibImpedance, ClosingTheMeasurementStopsItsSweep) {
  TMeasurementNode* node = Node("IS", "Hioki_3522-50", 1);
  node->SweepStartHz = 1000;
  node->SweepStep = 2;
  node->SweepPoints = 10;
  node->GPIBAfterPoint = ":AFTER";
  // Further updates must not ask for the deletion again.
  bool closed = false;
  f.OnSweepUpdate = [&](TMeasurement& measurement) {
    if (closed) return;
    closed = true;
    measurement.deleteLater();  // freed by the main thread's event loop, as the window frees it
  };
  Pass({node});
  // The deletion is only asked for at the first point, and the reading at 2000 Hz still takes
  // place before the sweep stops.
  EXPECT_EQ(hioki.Measured(), QList<double>({1000, 2000}));
  EXPECT_FALSE(hioki.Commands().contains(":AFTER"));
  // The measurement is gone by now, so the checks after Pass use the analyser and the list of
  // measurements but not m.
  EXPECT_EQ(f.Measurements->Count(), 0);
}

TEST_F(GpibImpedance, HiokiReadingStoresBothNumbersAndTheAskedFrequency) {
  hioki.SetImpedance(1234.5, -67.8);
  TMeasurementNode* node = Node("IC", "Hioki_3522-50", 1);
  node->Frequency = 5000;
  node->ACVoltage = 0.25;
  const double before = clock.Now();
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  const TMeasurementResult p = Point();
  EXPECT_DOUBLE_EQ(p.Value1, 1234.5);
  EXPECT_DOUBLE_EQ(p.Value2, -67.8);
  // The Hioki answer carries no frequency, so the one asked for is stored.
  EXPECT_DOUBLE_EQ(p.Value3, 5000);
  EXPECT_EQ(node->DataCount(), 1);  // written back at the end of the pass
  // The set-up runs up to "*TRG;:MEAS?", which triggers and asks for the result in one line. The
  // last five commands are the reset, which sets the level to zero in both modes, not just in the
  // one used.
  EXPECT_EQ(hioki.Commands(),
            QList<QByteArray>({"*CLS", "*CLS", "*CLS", ":LEV CV", ":LEV:CVOLT 2.5000000E-01", ":FREQ 5.0000000E+03",
                               "*TRG;:MEAS?", "*CLS", ":LEV CV", ":LEV:CVOLT 0.0000000E+00", ":LEV CC",
                               ":LEV:CCURR 0.0000000E+00"}));
  // Clock times are in days, so the factor turns them into milliseconds. 1250 is the least
  // settling wait of 1000 ms plus the Hioki's poll pause of 250 ms, with 1 ms of slack.
  EXPECT_GE((clock.Now() - before) * 86400000.0, 1250 - 1);  // settling wait and the pause before polling
  EXPECT_FALSE(hioki.Commands().contains("*RST"));
}

TEST_F(GpibImpedance, HP4192AConvertsConductanceAndDropsTheOverflowMark) {
  hp.SetImpedance(500, 500);
  // With this display the answer holds G and B: 500 + 500j ohm is sent as 1 mS and -1 mS and has
  // to be turned back into an impedance.
  hp.SetHPDisplay('G');
  TMeasurementNode* gb = Node("IC", "HP4192A", 5);
  gb->Frequency = 20000;
  // Made before the first pass but run in the second; as the second node it is the N2 of the log
  // text below.
  TMeasurementNode* overflow = Node("IC", "HP4192A", 5);
  overflow->Frequency = 20000;
  Pass({gb});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_NEAR(Point().Value1, 500, 1e-6);
  EXPECT_NEAR(Point().Value2, 500, 1e-6);
  EXPECT_DOUBLE_EQ(Point().Value3, 20000);
  // The HP4192A takes its frequency in kHz: 20000 Hz becomes 20.0000.
  EXPECT_TRUE(hp.Commands().contains("FR20.0000EN"));
  EXPECT_EQ(hp.Commands().last(), "OL0.000EN");

  hp.SetHPDisplay('R');
  // The pair 200 and -200 in an R and X answer is the overflow mark. The conversion turns it into
  // zeros, and the engine stores no point for them.
  hp.SetImpedance(200, -200);
  Pass({overflow});
  EXPECT_EQ(engine->Copy(0)->DataCount(), 0);
  EXPECT_TRUE(Log().contains("Measuring Impedance with HP4192A on node N2 failed, no proper result found."));
}

TEST_F(GpibImpedance, Solartron1287StoresOneHertz) {
  potentiostat.SetImpedance(12, 3);
  TMeasurementNode* node = Node("IC", "Solartron1287", 3);
  node->Frequency = 777;
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_EQ(Point().Value1, 12);
  // The node asks for 777 Hz, but a 1287 reading is always stored at 1 Hz.
  EXPECT_EQ(Point().Value3, 1);
  // Nothing follows "RU1" because the reset sequence of this analyser is empty.
  EXPECT_EQ(potentiostat.Commands(), QList<QByteArray>({"RU1"}));
}

TEST_F(GpibImpedance, NovocontrolNeedsTheFinishedStateAndSwitchesTheBiasOff) {
  novo.SetImpedance(1500, -250);
  TMeasurementNode* node = Node("IC", "NovocontrolAlphaAT", 4);
  node->Frequency = 100;
  node->DCBias = 2;
  node->DCBiasWait = 0.5;
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_EQ(Point().Value1, 1500);
  EXPECT_EQ(Point().Value3, 100);
  EXPECT_EQ(novo.DcBias(), 0);
  // Four parts in order: the set-up up to "MST", the query "ZRE?", the two commands that switch
  // the bias off after a result, and the reset, which switches it off once more.
  EXPECT_EQ(novo.Commands(), QList<QByteArray>({"ACV=0.1", "GFR=100", "DCE=1", "DCV=2", "MST", "ZRE?", "DCE=0",
                                                "DCV=0", "ACV=0", "GFR=100", "DCE=0", "DCV=0"}));

  // State 1 means not finished: the answer is well formed but yields no values, so the pass logs a
  // missing result and no exception.
  novo.SetNovocontrolState(1);
  Pass({node});
  EXPECT_EQ(engine->Copy(0)->DataCount(), 0);
  EXPECT_TRUE(Log().contains("failed, no proper result found."));
  // A state that is no whole number breaks the answer instead, which takes the exception path with
  // its reset of the instrument.
  novo.SetRawAnswer("ZRE=1,2,3,done");
  Pass({node});
  EXPECT_EQ(engine->Copy(0)->DataCount(), 0);
  EXPECT_TRUE(Log().contains("Measuring Impedance with NovocontrolAlphaAT on node N1 failed with exception."));
  EXPECT_TRUE(Log().contains(" -> Resetting instrument."));
}

// Answers longer than the controller link reads (84 bytes, cut off at 80). A cut within the fields read
// may leave a shorter number ("-5.6789E+03" becomes "-5.6789"); a cut in a later field loses nothing.
TEST_F(GpibImpedance, AnAnswerCutOffByTheReadIsUsedOnlyWhenItsFieldsAreWhole) {
  // These are 25 + 12 + 24 + 12 = 73 bytes. With the 11 of "-5.6789E+03" the answer has 84, and
  // the read keeps 7 of the last field, "-5.6789". Without the first 4 blanks it has exactly 80
  // and fits. The Hioki answer has 81, but only its third field, which is not used, loses its end.
  const QByteArray wide = QByteArray(25, ' ') + "+1.0000E+03," + QByteArray(24, ' ') + "+1.2345E+03,";
  struct TCase {
    const char* name;
    sim::TSimImpedanceAnalyser* analyser;
    QString id;
    int address;
    QByteArray answer;
    bool stored;
    TMeasurementResult point;  // R, X, F when stored
  } cases[] = {
      {"cut in X", &solartron, "Solartron1260", 2, wide + "-5.6789E+03", false, {}},
      {"whole, within the read", &solartron, "Solartron1260", 2, wide.mid(4) + "-5.6789E+03", true,
       {0, 1234.5, -5678.9, 1000}},
      {"cut in a field not read", &hioki, "Hioki_3522-50", 1, "+1.2345E+03,-6.789E+01," + QByteArray(50, ' ') + "+9.9E+00",
       true, {0, 1234.5, -67.89, 1000}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.answer.size(), 76);
    c.analyser->SetRawAnswer(c.answer);
    // A new node for each case gives its failure text a name of its own, so the check that the
    // text is absent cannot be upset by an earlier case.
    TMeasurementNode* node = Node("IC", c.id, c.address);
    node->Frequency = 1000;
    Pass({node});
    const QString failed = "Measuring Impedance with " + c.id + " on node " + node->Name() + " failed with exception.";
    if (!c.stored) {
      EXPECT_EQ(engine->Copy(0)->DataCount(), 0);
      EXPECT_TRUE(Log().contains(failed));
      EXPECT_TRUE(Log().contains("Read status : Response longer than 80 bytes, cut off"));
      // The bias still goes off after the failed read.
      const QList<QByteArray> commands = c.analyser->Commands();
      // From the last trigger on: "VB 0" is the command sent after a result, the long form belongs
      // to the reset.
      EXPECT_EQ(commands.mid(commands.lastIndexOf("SI")), QList<QByteArray>({"SI", "VB 0", "VB 0.0000000E+00"}));
      continue;
    }
    EXPECT_FALSE(Log().contains(failed));
    ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
    EXPECT_EQ(Point().Value1, c.point.Value1);
    EXPECT_EQ(Point().Value2, c.point.Value2);
    EXPECT_EQ(Point().Value3, c.point.Value3);
  }
}

// Under a locale whose separator is neither "," nor "." the analyser still gets "." in its numbers.
TEST_F(GpibImpedance, NovocontrolNumbersKeepThePointUnderTheArabicSeparator) {
  TScopedFormatSettings locale(QChar(0x066B));
  novo.SetImpedance(1500, -250);
  TMeasurementNode* node = Node("IC", "NovocontrolAlphaAT", 4);
  node->Frequency = 1234.5;
  node->ACVoltage = 0.25;
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  // The frequency comes back through the analyser's answer, so this also covers reading numbers
  // under this locale.
  EXPECT_EQ(Point().Value3, 1234.5);
  EXPECT_EQ(novo.Commands().mid(0, 3), QList<QByteArray>({"ACV=0.25", "GFR=1234.5", "MST"}));
}

TEST_F(GpibImpedance, NoResultBeforeTheDeadlineResetsTheAnalyserAndStoresMissingValues) {
  // The analyser takes its commands but gives no result, so the wait can end only by the time-out.
  hioki.SetSilent(true);
  m->ImpTimeout = 20;
  TMeasurementNode* node = Node("IC", "Hioki_3522-50", 1);
  node->Frequency = 0.5;  // one period (2 s) more
  const double before = clock.Now();
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_TRUE(std::isnan(Point().Value1));
  EXPECT_TRUE(std::isnan(Point().Value2));
  EXPECT_EQ(Point().Value3, 0.5);
  const double waited = (clock.Now() - before) * 86400.0;
  // 20 s of time-out and the 2 s period; the upper bound leaves room for the set-up, the reset and
  // the poll pauses.
  EXPECT_GE(waited, 22);
  EXPECT_LT(waited, 40);
  // The analyser's own set-up resets it through the controller.
  const QList<QByteArray> commands = hioki.Commands();
  const qsizetype reset = commands.indexOf("*RST");
  // Stops the test if there was no reset, since the -1 of a failed search is no position for mid
  // below.
  ASSERT_GE(reset, 0);
  // After the set-up that follows "*RST" comes the normal reset to zero levels, as at the end of a
  // good reading.
  EXPECT_EQ(commands.mid(reset), QList<QByteArray>({"*RST", ":PAR1 G;:PAR2 B;:PAR3 RS;:PAR4 X", ":MEAS:ITEM 0,18",
                                                    ":HEAD OFF", ":RANG:AUTO ON", ":TRIG EXT", "*CLS", ":LEV CV",
                                                    ":LEV:CVOLT 0.0000000E+00", ":LEV CC",
                                                    ":LEV:CCURR 0.0000000E+00"}));
  EXPECT_TRUE(peer.Controller().Lines().contains("++addr 1"));
  EXPECT_TRUE(Log().contains("Timeout or other failure while waiting for result at 0.5 Hz"));
  EXPECT_TRUE(Log().contains("Instrument was reset"));
}

// A time-out read as no number from a measurement file ends the wait at once instead of never.
TEST_F(GpibImpedance, ATimeOutThatIsNoNumberDoesNotWaitForever) {
  hioki.SetSilent(true);
  // Any comparison with NaN is false, so a loop that runs until the elapsed time exceeds the
  // time-out would never end.
  m->ImpTimeout = std::numeric_limits<double>::quiet_NaN();
  TMeasurementNode* node = Node("IC", "Hioki_3522-50", 1);
  node->Frequency = 1000;
  const double before = clock.Now();
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_TRUE(std::isnan(Point().Value1));
  // Far below the fixture's 30 s, yet with room for the settling wait and the reset.
  EXPECT_LT((clock.Now() - before) * 86400.0, 15);
  EXPECT_TRUE(Log().contains("Timeout or other failure while waiting for result at 1000 Hz"));
}

TEST_F(GpibImpedance, SampleCorrectionOnlyWithAUsableGeometry) {
  hioki.SetImpedance(100, -40);
  TMeasurementNode* node = Node("IC", "Hioki_3522-50", 1);
  node->SampleCorrect = true;
  node->SampleArea = 3;
  node->SampeThickness = 0.5;
  node->SampleDensity = 2;  // factor 3 / 0.5 / 2² = 1.5
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  // The factor applies to both parts: 100 * 1.5 = 150 and -40 * 1.5 = -60.
  EXPECT_DOUBLE_EQ(Point().Value1, 150);
  EXPECT_DOUBLE_EQ(Point().Value2, -60);
  // Either value is a divisor of the factor, so each pair makes one of them zero; the reading is
  // then stored uncorrected.
  for (const auto& [thickness, density] : {std::pair{0.0, 2.0}, std::pair{0.5, 0.0}}) {
    node->SampeThickness = thickness;
    node->SampleDensity = density;
    Pass({node});
    ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
    EXPECT_DOUBLE_EQ(Point().Value1, 100);
    EXPECT_DOUBLE_EQ(Point().Value2, -40);
  }
  EXPECT_TRUE(Log().contains("Sample correction skipped: thickness and density must be above 0"));
}

TEST_F(GpibImpedance, NoFrequencyAboveZeroGivesAMissingPointAndSendsNothingExceptToThePotentiostat) {
  TMeasurementNode* reading = Node("IC", "Hioki_3522-50", 1);
  reading->Frequency = 0;
  Pass({reading});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_TRUE(std::isnan(Point().Value1));
  EXPECT_EQ(Point().Value3, 0);
  // Not even the reset is sent when a reading is refused.
  EXPECT_TRUE(hioki.Commands().isEmpty());
  EXPECT_TRUE(Log().contains("No impedance reading at 0 Hz: the frequency must be above 0"));

  TMeasurementNode* sweep = Node("IS", "Hioki_3522-50", 1);
  sweep->SweepStartHz = 1000;
  // A factor of 0 gives 1000, 0 and 0 Hz: one real reading and two refused ones, which still fill
  // their places in the sweep.
  sweep->SweepStep = 0;
  sweep->SweepPoints = 3;
  Pass({sweep});
  ASSERT_EQ(sweep->DataCount(), 3);
  EXPECT_FALSE(std::isnan(sweep->GetData(0).Value1));
  EXPECT_TRUE(std::isnan(sweep->GetData(1).Value1));
  EXPECT_TRUE(std::isnan(sweep->GetData(2).Value1));
  EXPECT_EQ(hioki.Measured(), QList<double>({1000}));

  // The potentiostat takes no frequency: a node of it is read whatever its frequency says.
  for (const double f : {0.0, -5.0}) {
    TMeasurementNode* cell = Node("IC", "Solartron1287", 3);
    cell->Frequency = f;
    Pass({cell});
    ASSERT_EQ(engine->Copy(0)->DataCount(), 1) << f;
    EXPECT_FALSE(std::isnan(Point().Value1)) << f;
    EXPECT_EQ(Point().Value3, 1) << f;
  }
}

// A level, bias or wait that is no finite number (a measurement file may hold NAN or INF) is never set:
// the reading is refused as one at no frequency is, and nothing reaches the analyser.
TEST_F(GpibImpedance, ALevelBiasOrWaitThatIsNoFiniteNumberSendsNothing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* id;
    int address;
    bool constantCurrent;
    const char* field;
    double value;
    const char* why;
  } cases[] = {
      {"Hioki_3522-50", 1, false, "ACVoltage", kInf, "ACVoltage = INF"},
      {"Hioki_3522-50", 1, true, "ACCurrent", kNaN, "ACCurrent = NAN"},
      {"Hioki_3522-50", 1, false, "DCBiasWait", kInf, "DCBiasWait = INF"},
      {"Solartron1260", 2, false, "ACVoltage", kNaN, "ACVoltage = NAN"},
      {"Solartron1260", 2, false, "DCBias", kNaN, "DCBias = NAN"},
      {"Solartron1287", 3, false, "DCBiasWait", kNaN, "DCBiasWait = NAN"},
      {"NovocontrolAlphaAT", 4, false, "ACVoltage", -kInf, "ACVoltage = -INF"},
      {"NovocontrolAlphaAT", 4, false, "DCBias", kInf, "DCBias = INF"},
      {"HP4192A", 5, false, "ACVoltage", kNaN, "ACVoltage = NAN"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.why);
    sim::TSimInstrument* analyser = analysers[c.address - 1].second;
    // Commands of earlier cases stay in the analyser's list, so the check below looks only past
    // this position.
    const qsizetype sent = analyser->Commands().size();
    TMeasurementNode* node = Node("IC", c.id, c.address);
    node->Frequency = 1000;
    node->DCBias = 1;
    node->ConstantVoltage = !c.constantCurrent;
    node->ConstantCurrent = c.constantCurrent;
    // Sets the field by its property name and has to come after the assignments above, or they
    // would overwrite the bad DCBias. False would mean that the node has no such property.
    ASSERT_TRUE(node->setProperty(c.field, c.value));
    Pass({node});
    ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
    EXPECT_TRUE(std::isnan(Point().Value1));
    EXPECT_TRUE(std::isnan(Point().Value2));
    // The asked frequency is kept for the 1287 as well, although its real readings are stored at 1
    // Hz.
    EXPECT_EQ(Point().Value3, 1000);
    EXPECT_EQ(analyser->Commands().mid(sent).join('|').toStdString(), "");
    EXPECT_TRUE(Log().contains(QString("No impedance reading at 1000 Hz: ") + c.why + " is no finite number"));
  }
}

// The potentiostat reading of "P1" nodes waits on the same serial-poll loop.
TEST_F(GpibImpedance, PotentiostatReadingOnTheSameStatusWait) {
  // The first number stands in quotes and still has to be read as 1.5.
  potentiostat.SetRawAnswer("\"+1.5E+00\",-2.5E-03");
  TMeasurementNode* node = Node("P1", "Solartron1287", 3);
  Pass({node});
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_EQ(Point().Value1, 1.5);
  EXPECT_EQ(Point().Value2, -2.5e-3);
  EXPECT_TRUE(std::isnan(Point().Value3));

  potentiostat.SetSilent(true);
  const double before = clock.Now();
  Pass({node});
  EXPECT_TRUE(std::isnan(Point().Value1));
  // This wait has its own limit and does not follow the 30 s of ImpTimeout; the tolerance covers
  // the pauses around it.
  EXPECT_NEAR((clock.Now() - before) * 86400.0, 5.3, 1.5);  // the 5 s wait
  EXPECT_TRUE(Log().contains("Timeout or other failure."));
}

}  // namespace
}  // namespace tyrne::test
