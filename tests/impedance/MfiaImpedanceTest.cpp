// MFIA readings through the stand-in analyser library: samples arrive while the reading polls, the
// repeatability and flag tests, time-outs, the drain, the reset, all in virtual time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "core/engine/InstrumentPath.h"
#include "core/engine/MfiaReading.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/startup/Globals.h"
#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiAPI.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/EngineFixture.h"
#include "tests/zi/ZiSim.h"

namespace tyrne::test {
namespace {

const char* const kSample = "/DEV1234/IMPS/0/SAMPLE";

TZIImpedanceSample Sample(double r, double x, double f = 1000, std::uint32_t flags = 0) {
  TZIImpedanceSample s{};
  s.realz = r;
  s.imagz = x;
  s.frequency = f;
  s.phase = std::atan2(x, r);
  s.flags = flags;
  return s;
}

class MfiaImpedance : public ZiTest {
 protected:
  void SetUp() override {
    auto driver = std::make_shared<TZHInst>(nullptr);
    driver->Serial = "mf-dev1234";
    driver->Port = "8004";
    ASSERT_TRUE(driver->APIWorks());
    ASSERT_TRUE(driver->Connect());
    ZHInstrument = driver;
    RegisterInstrumentPath(routines, TProcessEnvironment{});
    m = f.AddMeasurement("M1", "Spectra");
    m->ImpTimeout = 60;
    node = f.AddNode(m, "N1", "Cell", "IC");
    node->Instrument = "Imp.Spectrometer mf-dev1234 x 8004 ziAPI";
    node->Frequency = 1000;
    sim.ClearCalls();
  }
  void TearDown() override {
    ZHInstrument.reset();
  }
  // One pass on the calling thread; the copy's point. With closeAfterMs of 0 or more, another thread asks
  // the engine to close that long (in real time) after the start, as the window's close does.
  TMeasurementResult Pass(int closeAfterMs = -1) {
    TEngineEnvironment e = f.Environment(false);
    e.Routines = &routines;
    engine = std::make_unique<TMeasuringEngine>(e);
    engine->AddCopy(*node, *m);
    std::thread closer;
    if (closeAfterMs >= 0)
      closer = std::thread([this, closeAfterMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(closeAfterMs));
        engine->Terminate();
      });
    engine->Start();
    if (closer.joinable()) closer.join();
    EXPECT_EQ(engine->Copy(0)->DataCount(), 1);
    return engine->Copy(0)->DataCount() ? engine->Copy(0)->GetData(0) : TMeasurementResult{};
  }
  // One pass of the node as a sweep of 1000, 100 and 10 Hz; its points reach the node as they come.
  void SweepPass() {
    node->NodeType = "IS";
    node->MFIARR = 0;
    node->SweepStartHz = 1000;
    node->SweepStep = 0.1;
    node->SweepPoints = 3;
    TEngineEnvironment e = f.Environment(false);
    e.Routines = &routines;
    engine = std::make_unique<TMeasuringEngine>(e);
    engine->AddCopy(*node, *m);
    engine->Start();
  }
  int Cycles() const { return int(engineLog.Lines().filter("Start of loop: ").size()); }
  QString EngineLog() const { return engineLog.Text(); }

  TEngineFixture f;
  TMeasureRoutines routines;
  TMeasurement* m = nullptr;
  TMeasurementNode* node = nullptr;
  std::unique_ptr<TMeasuringEngine> engine;
  test::TCategoryLogCapture engineLog{"Measuring Engine"};
};

TEST_F(MfiaImpedance, RepeatedSamplesWithinTheRatioGiveTheirMean) {
  node->MFIARR = 0.001;
  sim.QueueImpedance(kSample, Sample(1, 1));  // old samples, drained
  sim.QueueImpedance(kSample, Sample(2, 2));
  sim.QueueArrival(kSample, Sample(1000, -500));
  sim.QueueArrival(kSample, Sample(999, -700));  // dropped by the drain between the two
  sim.QueueArrival(kSample, Sample(1000.5, -400));  // real parts 0.9995 apart: passes on R alone
  const double before = f.Clock.Now();
  const TMeasurementResult p = Pass();
  EXPECT_DOUBLE_EQ(p.Value1, 1000.25);
  EXPECT_DOUBLE_EQ(p.Value2, -450);
  EXPECT_EQ(p.Value3, 1000);
  EXPECT_EQ(Cycles(), 1);
  EXPECT_GE((f.Clock.Now() - before) * 86400000.0, 5001 - 1);  // one poll time: 1000 / f + 5000 ms
  EXPECT_TRUE(EngineLog().contains(" -> Ratio satisfied"));
  EXPECT_TRUE(f.Host.LogLines.join('\n').contains("Subscribe  : /DEV1234/IMPS/0/SAMPLE 00000000"));
  EXPECT_EQ(sim.LiveEvents(), 0);
  EXPECT_EQ(sim.Calls("ziAPIUnSubscribe"), QStringList({"ziAPIUnSubscribe /DEV1234/IMPS/0/SAMPLE"}));
}

TEST_F(MfiaImpedance, RatioBoundsAreStrict) {
  struct TCase {
    double second;  // real part of the second sample (the first is 1000), imaginary parts far apart
    bool accepted;
  };
  for (const TCase c : {TCase{1000.0 / 0.9985, false}, TCase{1000.0 / 1.0015, false}, TCase{1000.0 / 0.9995, true},
                        TCase{1000.0 / 1.0005, true}}) {
    sim.Reset();
    engineLog.Clear();
    node->MFIARR = 0.001;
    m->ImpTimeout = 1;  // one cycle
    sim.QueueArrival(kSample, Sample(1000, -100));
    sim.QueueArrival(kSample, Sample(1, 1));  // taken and dropped before the second sample
    sim.QueueArrival(kSample, Sample(c.second, -300));
    const TMeasurementResult p = Pass();
    EXPECT_EQ(!std::isnan(p.Value1), c.accepted) << c.second;
    EXPECT_EQ(EngineLog().contains(" ** Ratio failed"), !c.accepted) << c.second;
  }
}

TEST_F(MfiaImpedance, FlagBitsThreeToSixAreNeverAccepted) {
  node->MFIARR = 0;
  m->ImpTimeout = 12;
  for (const std::uint32_t flags : {0x08u, 0x10u, 0x20u, 0x40u}) {
    sim.Reset();
    engineLog.Clear();
    const TZIImpedanceSample bad = Sample(1000, -500, 1000, flags | 0x01);
    sim.SetStream(kSample, &bad);
    const TMeasurementResult p = Pass();
    EXPECT_TRUE(std::isnan(p.Value1)) << flags;
    EXPECT_TRUE(std::isnan(p.Value2)) << flags;
    EXPECT_EQ(Cycles(), 3) << flags;  // 5 s, 10 s, 15 s > 12 s
    EXPECT_TRUE(EngineLog().contains("FlagsOK    : False"));
    EXPECT_TRUE(EngineLog().contains("Flags mask : 120 $00000078"));
    EXPECT_TRUE(EngineLog().contains("Timeout took place"));
  }
  sim.Reset();
  const TZIImpedanceSample fine = Sample(1000, -500, 1000, 0x87);  // bits 0-2 and 7 do not count
  sim.SetStream(kSample, &fine);
  EXPECT_EQ(Pass().Value1, 1000);
}

// A ratio of 0 or less, or one read as no number from a measurement file, turns the repeatability test
// off: the first sample with good flags is taken in the first cycle.
TEST_F(MfiaImpedance, RatioThatIsNotAboveZeroTurnsTheTestOff) {
  m->ImpTimeout = 30;
  for (const double rr : {0.0, -0.5, std::nan("")}) {
    sim.Reset();
    engineLog.Clear();
    node->MFIARR = rr;
    sim.QueueArrival(kSample, Sample(220, -15));
    const TMeasurementResult p = Pass();
    EXPECT_EQ(p.Value1, 220) << rr;
    EXPECT_EQ(p.Value2, -15) << rr;
    EXPECT_EQ(Cycles(), 1) << rr;
    EXPECT_TRUE(EngineLog().contains("RRtesting is OFF")) << rr;
    EXPECT_FALSE(EngineLog().contains("acquiring second result")) << rr;
  }
}

TEST_F(MfiaImpedance, CycleWithoutASampleIsNoZeroOhmReading) {
  node->MFIARR = 0;  // the ratio test cannot catch it
  m->ImpTimeout = 8;
  const TMeasurementResult p = Pass();
  EXPECT_TRUE(std::isnan(p.Value1));
  EXPECT_TRUE(std::isnan(p.Value2));
  EXPECT_EQ(Cycles(), 2);
  EXPECT_TRUE(EngineLog().contains("No sample in this cycle"));
  EXPECT_FALSE(EngineLog().contains("Accept result"));
}

TEST_F(MfiaImpedance, TimeOutShorterThanOneCycle) {
  node->MFIARR = 0;
  m->ImpTimeout = 1;
  EXPECT_TRUE(std::isnan(Pass().Value1));
  EXPECT_EQ(Cycles(), 1);

  engineLog.Clear();
  sim.QueueArrival(kSample, Sample(50, 5, 1000));
  EXPECT_EQ(Pass().Value1, 50);
  EXPECT_EQ(Cycles(), 1);
  EXPECT_TRUE(EngineLog().contains("Timeout took place"));
  EXPECT_TRUE(EngineLog().contains("However, a valid result was obtained, using it"));
}

// The local time goes back an hour (the end of daylight saving) while a reading waits for samples that
// never come: the wait still ends after the time-out, not an hour later.
TEST_F(MfiaImpedance, TheTimeOutOutlastsNoChangeOfTheLocalTime) {
  class TSummerTimeEnds : public TVirtualClock {
   public:
    using TVirtualClock::TVirtualClock;
    void Sleep(std::int64_t ms) override {
      TVirtualClock::Sleep(ms);
      if (!jumped && waiting()) {
        jumped = true;
        SetNow(Now() - 1.0 / 24);
      }
    }
    std::function<bool()> waiting;
    bool jumped = false;
  } clock{45000.5};
  clock.waiting = [this] { return Cycles() > 0; };
  node->MFIARR = 0;
  m->ImpTimeout = 20;
  TEngineEnvironment e = f.Environment(false);
  e.Routines = &routines;
  e.Clock = &clock;
  engine = std::make_unique<TMeasuringEngine>(e);
  engine->AddCopy(*node, *m);
  engine->Start();
  ASSERT_EQ(engine->Copy(0)->DataCount(), 1);
  EXPECT_TRUE(clock.jumped);
  EXPECT_TRUE(std::isnan(engine->Copy(0)->GetData(0).Value1));
  EXPECT_TRUE(EngineLog().contains("Timeout took place")) << EngineLog().toStdString();
  EXPECT_LT(clock.TotalSleptMs(), 60 * 1000);
  EXPECT_LT(Cycles(), 10) << EngineLog().toStdString();
}

// A time-out read as no number from a measurement file ends the reading after its first cycle.
TEST_F(MfiaImpedance, ATimeOutThatIsNoNumberEndsAfterOneCycle) {
  node->MFIARR = 0;
  m->ImpTimeout = std::nan("");
  EXPECT_TRUE(std::isnan(Pass().Value1));
  EXPECT_EQ(Cycles(), 1);
  EXPECT_TRUE(EngineLog().contains("Timeout took place"));
}

TEST_F(MfiaImpedance, EndlessQueueStillEndsTheDrain) {
  node->MFIARR = 0.01;
  const TZIImpedanceSample s = Sample(321, -12);
  sim.SetStream(kSample, &s);
  const TMeasurementResult p = Pass();
  EXPECT_EQ(p.Value1, 321);
  EXPECT_EQ(p.Value2, -12);
  EXPECT_TRUE(EngineLog().contains("Drain stopped after " + QString::number(kMfiaMaxDrainEvents) + " events"));
}

// The library's polls sleep while nothing comes. A close request ends whichever wait of the cycle it falls
// into within one poll slice, although the poll time is 15 s: the reading has no result (the lone first
// sample passes no ratio test) and the analyser is reset. Without the close the same cycle hands the
// library the same time-outs in all and gives the same point as ever.
TEST_F(MfiaImpedance, CloseEndsTheWaitsWithinAPollSlice) {
  const double nan = std::nan("");
  const TZIImpedanceSample first = Sample(470, -33, 0.1);
  struct TCase {
    const char* wait;  // the one the close falls into
    double rr;
    std::vector<TZIImpedanceSample> arrivals;
    int pollTimes;  // the time-outs of the polls that found nothing, without a close, in poll times
    double kept;    // R without a close
  };
  const TCase cases[] = {
      {"first sample", 0, {}, 1, nan},
      {"first sample before the ratio test", 0.001, {}, 3, nan},
      {"poll before the drain", 0.001, {first}, 2, 470},
      {"second sample", 0.001, {first, Sample(1, 1, 0.1)}, 1, 470},
  };
  const QStringList reset{"ziAPISetValueI /dev1234/imps/0/bias/enable 0", "ziAPISetValueI /dev1234/imps/0/output/on 0",
                          "ziAPISetValueI /dev1234/imps/0/enable 0"};
  node->Frequency = 0.1;
  const std::int64_t pollMs = 15000;  // 1000 / f + 5000
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.wait);
    node->MFIARR = c.rr;

    sim.Reset();
    engineLog.Clear();
    m->ImpTimeout = 1;  // one cycle
    for (const TZIImpedanceSample& a : c.arrivals) sim.QueueArrival(kSample, a);
    EXPECT_THAT(Pass().Value1, testing::NanSensitiveDoubleEq(c.kept));
    EXPECT_EQ(sim.PollWaitedMs(), c.pollTimes * pollMs);

    sim.Reset();
    engineLog.Clear();
    m->ImpTimeout = 600;
    sim.SetPollsWait(true);
    for (const TZIImpedanceSample& a : c.arrivals) sim.QueueArrival(kSample, a);
    QElapsedTimer took;
    took.start();
    const TMeasurementResult p = Pass(300);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_TRUE(std::isnan(p.Value1));
    EXPECT_TRUE(std::isnan(p.Value2));
    EXPECT_EQ(Cycles(), 1);
    EXPECT_EQ(sim.Calls().filter(QRegularExpression("^ziAPISet")), reset);
    EXPECT_EQ(sim.Calls("ziAPIUnSubscribe"), QStringList({"ziAPIUnSubscribe /DEV1234/IMPS/0/SAMPLE"}));
    EXPECT_EQ(sim.LiveEvents(), 0);
  }
}

TEST_F(MfiaImpedance, BeforeTextAndResetReachTheAnalyser) {
  node->MFIARR = 0;
  node->GPIBBeforePoint = "/dev1234/imps/0/freq|<double>|_freq_\r\n/dev1234/imps/0/enable|<integer>|1|on";
  node->Frequency = 2500;
  sim.QueueArrival(kSample, Sample(10, 1, 2500));
  EXPECT_EQ(Pass().Value3, 2500);
  EXPECT_EQ(sim.Calls("ziAPISetValueD"), QStringList({"ziAPISetValueD /DEV1234/IMPS/0/FREQ 2500"}));
  EXPECT_EQ(sim.Calls("ziAPISetValueI"),
            QStringList({"ziAPISetValueI /DEV1234/IMPS/0/ENABLE 1", "ziAPISetValueI /dev1234/imps/0/bias/enable 0",
                         "ziAPISetValueI /dev1234/imps/0/output/on 0", "ziAPISetValueI /dev1234/imps/0/enable 0"}));
}

// Each reading asks for the node's current sample, which is the one of the point before, measured at the
// sweep's previous frequency: it comes with the first polls and is drained, never stored.
TEST_F(MfiaImpedance, SweepPointsAreNotTheCurrentSampleOfThePointBefore) {
  sim.QueueArrival(kSample, Sample(100, -10, 1000));
  sim.QueueArrival(kSample, Sample(200, -20, 100));
  sim.QueueArrival(kSample, Sample(300, -30, 10));
  SweepPass();
  ASSERT_EQ(node->DataCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(node->GetData(k).Value1, 100 * (k + 1)) << k;
    EXPECT_EQ(node->GetData(k).Value2, -10 * (k + 1)) << k;
    EXPECT_EQ(node->GetData(k).Value3, 1000 / std::pow(10, k)) << k;
  }
  EXPECT_EQ(Cycles(), 3);
  EXPECT_EQ(f.Host.LogLines.filter("GetValue   : 00000000").size(), 3);
}

// A frequency that never brought a sample keeps its place in the spectrum: its missing point is stored at
// the frequency asked for, not at the 0 Hz of a sample that never came.
TEST_F(MfiaImpedance, SweepPointsWithoutASampleKeepTheirFrequency) {
  m->ImpTimeout = 1;
  sim.QueueArrival(kSample, Sample(100, -10, 1000));
  SweepPass();
  ASSERT_EQ(node->DataCount(), 3);
  EXPECT_EQ(node->GetData(0).Value1, 100);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(node->GetData(k).Value3, 1000 / std::pow(10, k)) << k;
    if (k > 0) EXPECT_TRUE(std::isnan(node->GetData(k).Value1)) << k;
  }
}

TEST_F(MfiaImpedance, FailedUnsubscribeIsLogged) {
  node->MFIARR = 0;
  sim.QueueArrival(kSample, Sample(10, 1));
  sim.Force("ziAPIUnSubscribe", 0x8003);
  EXPECT_EQ(Pass().Value1, 10);
  EXPECT_TRUE(EngineLog().contains("Unsubscribe /DEV1234/IMPS/0/SAMPLE failed: 00008003")) << EngineLog().toStdString();
  EXPECT_EQ(sim.LiveEvents(), 0);  // the buffers are still released
}

TEST_F(MfiaImpedance, NoFrequencyNoPoll) {
  node->Frequency = 0;
  const TMeasurementResult p = Pass();
  EXPECT_TRUE(std::isnan(p.Value1));
  EXPECT_EQ(Cycles(), 0);
  EXPECT_TRUE(sim.Calls("ziAPISubscribe").isEmpty());
}

// The reading holds the 4 MiB event record nowhere on its stack: a thread with 512 KiB of stack does it.
TEST_F(MfiaImpedance, ReadingFitsASmallStack) {
  node->MFIARR = 0.01;
  for (int i = 0; i < 3; ++i) sim.QueueArrival(kSample, Sample(77, 7));
  double value = 0;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    TEngineEnvironment e = f.Environment(false);
    e.Host = nullptr;
    e.Routines = &routines;
    TMeasuringEngine local(e);
    local.AddCopy(*node, *m);
    local.Start();
    if (local.Copy(0)->DataCount() == 1) value = local.Copy(0)->GetData(0).Value1;
  }));
  thread->setStackSize(512 * 1024);
  thread->start();
  ASSERT_TRUE(thread->wait(20000));
  EXPECT_EQ(value, 77);
}

}  // namespace
}  // namespace tyrne::test
