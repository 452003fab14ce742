// The run control's ticks with engines that measure on the calling thread, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Logging.h"
#include "core/engine/RunControl.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

class RunControlTest : public ::testing::Test {
 protected:
  RunControlTest()
      : rc(f.Host, f.Clock, *f.Measurements, [this] {
          ++enginesMade;
          return f.MakeEngine();
        }) {
    rc.Autosave = [this] { ++autosaves; };
  }

  // Two ticks: one that measures, one that frees the finished engine. Then 200 ms later.
  void Pass() {
    rc.EngineTick();
    rc.EngineTick();
    f.Clock.Advance(200);
  }

  TEngineFixture f;
  TRunControl rc;
  int enginesMade = 0;
  int autosaves = 0;
};

bool IsMissingPoint(const TMeasurementResult& p) {
  return std::isnan(p.Value1) && std::isnan(p.Value2) && std::isnan(p.Value3);
}

TEST_F(RunControlTest, StartAndStopRules) {
  struct TCase {
    const char* start;
    const char* stop;
    bool runs;
  };
  const TCase cases[] = {
      {"1", "0", true},
      {"0", "0", false},
      {"1", "1", false},
      {"0.00000000001", "0", false},  // rounds to 0
      {"0.00000000005", "0", false},  // a half rounds to the even 0
      {"0.00000000006", "0", true},
      {"1", "0.00000000001", true},
      {"1/0*0", "0", true},  // NaN start does not block
      {"1", "1/0*0", false},  // NaN stop blocks
      {"", "0", true},        // an empty rule is NaN
      {"1", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.stop);
    TEngineFixture fx;
    TRunControl control(fx.Host, fx.Clock, *fx.Measurements, [&] { return fx.MakeEngine(); });
    TMeasurement* m = fx.AddMeasurement("MA", "A");
    m->FrequencyLimit = 1;  // blocked nodes keep their missing point
    TMeasurementNode* n = fx.AddNode(m, "N1", "Reading");
    n->StartExpression = c.start;
    n->StopExpression = c.stop;
    control.EngineTick();
    ASSERT_EQ(1, n->DataCount());
    EXPECT_EQ(c.runs, !IsMissingPoint(n->Data()[0]));
    EXPECT_EQ(c.runs, control.Engine() != nullptr);
    EXPECT_EQ(c.runs, n->FAM != -1);
  }
}

// The rule lines in the "Common" log: a blocked node's name the index its rules saw, a passing node's
// have the six expression lines alone.
TEST_F(RunControlTest, RuleLinesOfBlockedAndPassingNodes) {
  TLogCapture log;
  TMeasurement* m = f.AddMeasurement("MA", "A");
  m->FrequencyLimit = 1;
  TMeasurementNode* blocked = f.AddNode(m, "N1", "Held");
  blocked->StartExpression = "0";
  TMeasurementNode* passing = f.AddNode(m, "N2", "Free");
  passing->StartExpression = "1";
  passing->StopExpression = "0";
  rc.EngineTick();
  const QStringList& lines = log.Lines();
  const auto after = [&](const QString& headline) {
    const qsizetype at = lines.indexOf(headline);
    return at < 1 ? QStringList() : lines.mid(at - 1, 9);
  };
  const QStringList held = after("Held start or end condition prevents this node !!!");
  ASSERT_EQ(held.size(), 9);
  EXPECT_EQ(held[0], "***");
  EXPECT_EQ(held[2], "Used index       : -1");
  EXPECT_EQ(held[3], "Start expression : 0");
  const QStringList free = after("Free passed start and end condition evaluation");
  ASSERT_EQ(free.size(), 9);
  EXPECT_EQ(free[0], "***");
  const QStringList expected = {"Start expression : 1", "Start evaluated  : 1", "Message          : ",
                                "Stop expression  : 0", "Stop  evaluated  : 0", "Message          : "};
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(free[2 + k].startsWith(expected[k])) << free[2 + k].toStdString();
  EXPECT_EQ(free[8], "  First ever node execution, time noted");
}

TEST_F(RunControlTest, BlockedNodesGetAMissingPointExceptSweeps) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  m->FrequencyLimit = 1;
  TMeasurementNode* m2 = f.AddNode(m, "N1", "Blocked M2");
  TMeasurementNode* is = f.AddNode(m, "N2", "Blocked IS", "IS");
  m2->StartExpression = is->StartExpression = "0";
  rc.EngineTick();
  ASSERT_EQ(1, m2->DataCount());
  EXPECT_TRUE(IsMissingPoint(m2->Data()[0]));
  EXPECT_EQ(f.Clock.Now(), m2->Data()[0].Time);
  EXPECT_EQ(0, is->DataCount());
  EXPECT_EQ(f.Clock.Now(), m->LastMeasured);
  EXPECT_EQ(0, enginesMade);

  // Not due again before the frequency limit has passed; then one point per due pass.
  for (int i = 0; i < 10; ++i) {
    f.Clock.Advance(100);
    rc.EngineTick();
  }
  EXPECT_EQ(1, m2->DataCount());
  f.Clock.Advance(60 * 1000);
  rc.EngineTick();
  EXPECT_EQ(2, m2->DataCount());
}

// Without a frequency limit, or with one shorter than a tick, a measurement is due on every tick: blocked
// nodes must not gain a point on each of them while nothing of the measurement runs.
TEST_F(RunControlTest, NoMissingPointsOnEveryTickWithoutFrequencyLimit) {
  for (const double limit : {0.0, 0.001 /* 60 ms */, -1.0, double(NAN) /* a hand-edited file */}) {
    SCOPED_TRACE(limit);
    TEngineFixture fx;
    TRunControl control(fx.Host, fx.Clock, *fx.Measurements, [&] { return fx.MakeEngine(); });
    TMeasurement* idle = fx.AddMeasurement("MA", "Idle");
    idle->FrequencyLimit = limit;
    TMeasurementNode* blocked = fx.AddNode(idle, "N1", "Blocked");
    blocked->StopExpression = "1";
    TMeasurement* busy = fx.AddMeasurement("MB", "Busy");
    busy->FrequencyLimit = limit;
    TMeasurementNode* busyBlocked = fx.AddNode(busy, "N1", "Blocked too");
    busyBlocked->StopExpression = "1";
    TMeasurementNode* runs = fx.AddNode(busy, "N2", "Runs");
    for (int i = 0; i < 5; ++i) {
      control.EngineTick();
      control.EngineTick();
      fx.Clock.Advance(200);
    }

    EXPECT_EQ(0, blocked->DataCount());
    EXPECT_EQ(0, idle->LastMeasured);
    // A sibling that runs keeps the one point per pass of the blocked node.
    EXPECT_EQ(5, runs->DataCount());
    ASSERT_EQ(5, busyBlocked->DataCount());
    EXPECT_TRUE(IsMissingPoint(busyBlocked->Data()[4]));
  }
  // A limit of a few ticks is asked for: the blocked node keeps its point per due pass.
  TMeasurement* slow = f.AddMeasurement("MA", "Slow");
  slow->FrequencyLimit = 0.0045;  // 270 ms
  TMeasurementNode* blocked = f.AddNode(slow, "N1", "Blocked");
  blocked->StopExpression = "1";
  for (int i = 0; i < 10; ++i) {
    rc.EngineTick();
    f.Clock.Advance(100);
  }
  EXPECT_EQ(4, blocked->DataCount());
}

// A new measurement whose rules read its own values: the empty node reads as zeros, so the first tick
// measures; later ticks follow the rules over the measured values.
TEST_F(RunControlTest, NewMeasurementTakesItsFirstReadingThenFollowsItsRules) {
  struct TCase {
    const char* start;
    const char* stop;
    double frequencyLimit;  // minutes
  };
  const TCase cases[] = {
      {"1", "$N1.V1 > 1000", 0},
      {"1", "$N1.V1 > 1000", 1},
      {"$N1.V1 < 1000", "0", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.stop + " / " + std::to_string(c.frequencyLimit));
    TEngineFixture fx;
    TRunControl control(fx.Host, fx.Clock, *fx.Measurements, [&] { return fx.MakeEngine(); });
    TMeasurement* m = fx.AddMeasurement("MA", "A");
    m->FrequencyLimit = c.frequencyLimit;
    TMeasurementNode* n = fx.AddNode(m, "N1", "Reading");
    n->StartExpression = c.start;
    n->StopExpression = c.stop;
    const double readings[] = {5, 2000};
    int taken = 0;
    fx.Fakes.ByCaption["Reading"] = [&](TMeasuringEngine& engine, TMeasurementNode& copy) {
      copy.AddData(engine.Now(), readings[std::min(taken++, 1)], 0, 0);
    };
    for (int pass = 0; pass < 4; ++pass) {
      control.EngineTick();
      control.EngineTick();
      fx.Clock.Advance(c.frequencyLimit * 60 * 1000 + 200);
    }
    EXPECT_EQ(2, taken);
    ASSERT_GE(n->DataCount(), 2);
    EXPECT_EQ(5, n->Data()[0].Value1);
    EXPECT_EQ(2000, n->Data()[1].Value1);
    for (int i = 2; i < n->DataCount(); ++i) EXPECT_TRUE(IsMissingPoint(n->Data()[size_t(i)])) << i;
  }
}

// A missing point given to a blocked node moves the newest index on for the nodes evaluated after it.
TEST_F(RunControlTest, RulesSeeTheIndexMovedByAnEarlierBlockedNode) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* blocked = f.AddNode(m, "N1", "a blocked");
  TMeasurementNode* later = f.AddNode(m, "N2", "b later");
  blocked->AddData(45000, 1, 1, 1);
  later->AddData(45000, 1, 1, 1);
  blocked->StartExpression = "0";
  later->StartExpression = "$I = 1";
  rc.EngineTick();
  EXPECT_EQ(2, blocked->DataCount());
  ASSERT_EQ(2, later->DataCount());
  EXPECT_FALSE(IsMissingPoint(later->Data()[1]));
}

// The first point of a fresh measurement, given to a blocked node, is where the elapsed time of the
// rules evaluated after it starts.
TEST_F(RunControlTest, RulesSeeTheStartTimeSetByAnEarlierBlockedNode) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* blocked = f.AddNode(m, "N1", "a blocked");
  TMeasurementNode* later = f.AddNode(m, "N2", "b later");
  blocked->StopExpression = "1";
  later->StartExpression = "EMin($N1.TI) < 1";
  rc.EngineTick();
  ASSERT_EQ(1, blocked->DataCount());
  ASSERT_EQ(1, later->DataCount());
  EXPECT_FALSE(IsMissingPoint(later->Data()[0]));
}

TEST_F(RunControlTest, DueMeasurementsShareOneEngineInCaptionOrder) {
  TMeasurement* zulu = f.AddMeasurement("MA", "Zulu");
  TMeasurement* alpha = f.AddMeasurement("MB", "alpha");
  f.AddNode(zulu, "N1", "Z first");
  f.AddNode(alpha, "N2", "b second");
  f.AddNode(alpha, "N1", "a first");
  f.Host.StatusTexts.clear();
  rc.EngineTick();
  ASSERT_EQ(1, enginesMade);
  EXPECT_EQ(QStringList({"alpha/N1", "alpha/N2", "Zulu/N1_2"}), f.Fakes.Measured);
  EXPECT_EQ(QStringList({"Engine started with 3 nodes."}), f.Host.StatusTexts.filter("Engine started"));
  EXPECT_EQ("Idle", f.Host.StatusTexts.last());
}

TEST_F(RunControlTest, FinishedEngineIsFreedOnTheNextTickBeforeAnyNewPass) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Reading");
  rc.EngineTick();
  ASSERT_NE(nullptr, rc.Engine());
  EXPECT_TRUE(rc.Engine()->Finished());
  EXPECT_EQ(1, n->DataCount());

  f.Host.StatusTexts.clear();
  rc.EngineTick();  // frees, and ends the tick
  EXPECT_EQ(nullptr, rc.Engine());
  EXPECT_EQ(QStringList({"Idle"}), f.Host.StatusTexts);
  EXPECT_EQ(1, n->DataCount());

  rc.EngineTick();
  EXPECT_EQ(2, n->DataCount());
  EXPECT_EQ(2, enginesMade);
}

// The program's ActiveEngine: set by the run control; whoever frees it (the window at close) clears it.
TEST_F(RunControlTest, EngineLivesInTheGivenSlot) {
  TMeasuringEngineBase* slot = nullptr;
  TRunControl control(f.Host, f.Clock, *f.Measurements, [&] { return f.MakeEngine(); }, &slot);
  TMeasurement* m = f.AddMeasurement("MA", "A");
  f.AddNode(m, "N1", "Reading");
  control.EngineTick();
  ASSERT_NE(nullptr, slot);
  EXPECT_EQ(slot, control.Engine());
  control.EngineTick();
  EXPECT_EQ(nullptr, slot);
  control.EngineTick();
  ASSERT_NE(nullptr, slot);
  delete slot;  // freed elsewhere: the run control goes on from an empty slot
  slot = nullptr;
  control.EngineTick();
  EXPECT_NE(nullptr, slot);
  delete slot;
}

TEST_F(RunControlTest, AFinishedEngineIsFreedEvenWithNoMeasurementOpen) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  f.AddNode(m, "N1", "Reading");
  rc.EngineTick();
  delete m;
  rc.EngineTick();
  EXPECT_EQ(nullptr, rc.Engine());
}

TEST_F(RunControlTest, NothingDueMakesNoEngine) {
  TMeasurement* inactive = f.AddMeasurement("MA", "A");
  inactive->Active = false;
  f.AddNode(inactive, "N1", "Reading");
  TMeasurement* noActiveNode = f.AddMeasurement("MB", "B");
  f.AddNode(noActiveNode, "N1", "Off")->Active = false;
  TMeasurementNode* finished = f.AddNode(noActiveNode, "N2", "Swept", "IS");
  finished->SweepFinished = true;
  rc.EngineTick();
  EXPECT_EQ(0, enginesMade);
  EXPECT_EQ(nullptr, rc.Engine());
  EXPECT_EQ("Idle", f.Host.StatusTexts.last());
}

TEST_F(RunControlTest, InvalidMeasurementIsReportedOnce) {
  struct TCase {
    const char* what;
    std::function<void(TEngineFixture&, TMeasurement&)> spoil;
  };
  const TCase cases[] = {
      {"inactive", [](TEngineFixture&, TMeasurement& m) { m.Active = false; }},
      {"other set-up", [](TEngineFixture&, TMeasurement& m) { m.DeviceSetup = "12"; }},
      {"not validated", [](TEngineFixture& fx, TMeasurement&) { fx.Host.Validated = false; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TEngineFixture fx;
    TRunControl control(fx.Host, fx.Clock, *fx.Measurements, [&] { return fx.MakeEngine(); });
    TMeasurement* m = fx.AddMeasurement("MA", "Sample 7");
    TMeasurementNode* n = fx.AddNode(m, "N1", "Reading");
    c.spoil(fx, *m);
    for (int i = 0; i < 5; ++i) control.EngineTick();
    EXPECT_EQ(QStringList({"Skipping measurement 'Sample 7' Check: Is it marked active, what is the frequency limit, "
                           "if device setup IDs match, are devices validated"}),
              fx.Host.LogLines);
    EXPECT_EQ(0, n->DataCount());
  }
}

TEST_F(RunControlTest, NodesWithoutTypeOrInstrumentAreSkipped) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* noType = f.AddNode(m, "N1", "No type", "");
  TMeasurementNode* noInstrument = f.AddNode(m, "N2", "No instrument");
  noInstrument->Instrument.clear();
  TMeasurementNode* timer = f.AddNode(m, "N3", "Timer", "TI");
  timer->Instrument.clear();
  TMeasurementNode* action = f.AddNode(m, "N4", "Action", "AU");
  action->Instrument.clear();
  action->AUType = "COM";
  TMeasurementNode* fine = f.AddNode(m, "N5", "Fine");
  rc.EngineTick();

  EXPECT_EQ(0, noType->DataCount());
  EXPECT_EQ(0, noInstrument->DataCount());
  EXPECT_NE(-1, noType->FAM);  // it passed its rules
  EXPECT_EQ(1, timer->DataCount());
  EXPECT_EQ(1, action->DataCount());  // no COM routine yet: a missing point
  EXPECT_EQ(1, fine->DataCount());
}

TEST_F(RunControlTest, FirstAndLatestRunAreStamped) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Reading");
  const double first = f.Clock.Now();
  Pass();
  const double second = f.Clock.Now();
  Pass();
  EXPECT_EQ(first, n->FAM);
  EXPECT_EQ(second, n->LAM);
}

TEST_F(RunControlTest, AutosaveOnTheFirstTickThenHourly) {
  rc.EngineTick();
  EXPECT_EQ(1, autosaves);
  EXPECT_EQ(f.Clock.Now(), rc.LastAutosave());
  f.Clock.Advance(std::int64_t(0.04167 * kMsPerDay) - 1000);
  rc.EngineTick();
  EXPECT_EQ(1, autosaves);
  f.Clock.Advance(2000);
  rc.EngineTick();
  EXPECT_EQ(2, autosaves);
}

// The clock set back (the end of daylight saving, a correction by hand) or forward while measuring: the
// passes of a 10-minute measurement and the hourly autosave go on, at most about one interval late,
// instead of waiting for the clock to come round to the last pass again.
TEST_F(RunControlTest, PassesAndAutosaveGoOnWhenTheClockIsSetBackOrForward) {
  struct TCase {
    const char* what;
    double shiftMinutes;
  };
  const TCase cases[] = {
      {"daylight saving ends", -60}, {"a few minutes back", -3},  {"a day back", -1440},
      {"a year back", -525600},      {"a day forward", 1440},
  };
  constexpr int kStepMs = 30 * 1000;  // real time between two looks
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TEngineFixture fx;
    TRunControl control(fx.Host, fx.Clock, *fx.Measurements, [&] { return fx.MakeEngine(); });
    TMeasurement* m = fx.AddMeasurement("MA", "A");
    m->FrequencyLimit = 10;
    TMeasurementNode* n = fx.AddNode(m, "N1", "Reading");
    int saves = 0;
    control.Autosave = [&] { ++saves; };

    // Real minutes at which a pass measured and an autosave ran, the first of each at 0.
    std::vector<double> passes, autosaves;
    double realMinutes = 0;
    auto look = [&] {
      const int points = n->DataCount(), savesBefore = saves;
      control.EngineTick();
      if (n->DataCount() > points) passes.push_back(realMinutes);
      if (saves > savesBefore) autosaves.push_back(realMinutes);
    };
    auto maxGap = [](const std::vector<double>& times, double end) {
      double gap = 0, last = 0;
      for (double t : times) gap = std::max(gap, t - last), last = t;
      return std::max(gap, end - last);
    };
    look();
    ASSERT_EQ(std::vector<double>{0}, passes);
    for (int k = 0; k < 3 * 120; ++k) {  // three hours
      fx.Clock.Advance(kStepMs);
      realMinutes += kStepMs / 60000.0;
      if (k == 10) fx.Clock.SetNow(fx.Clock.Now() + c.shiftMinutes / 1440.0);
      look();
    }
    const double step = kStepMs / 60000.0;
    EXPECT_LE(maxGap(passes, realMinutes), 2 * 10.0 + step);
    EXPECT_LE(maxGap(autosaves, realMinutes), 2 * TRunControl::kAutosaveIntervalDays * 1440 + step);
    EXPECT_GE(passes.size(), 9u);
  }
}

TEST_F(RunControlTest, AFailingAutosaveIsNotRetriedEveryTick) {
  rc.Autosave = [this] {
    ++autosaves;
    throw std::runtime_error("disk full");
  };
  for (int i = 0; i < 3; ++i) rc.EngineTick();
  EXPECT_EQ(1, autosaves);
  EXPECT_EQ(QStringList{"Autosave failed: disk full"}, f.Host.Messages) << "the user is told, once";
}

TEST_F(RunControlTest, LogIsClearedEveryTenThousandTicks) {
  for (int i = 0; i < 9999; ++i) rc.EngineTick();
  EXPECT_EQ(0, f.Host.LogClears);
  rc.EngineTick();
  EXPECT_EQ(1, f.Host.LogClears);
}

TEST_F(RunControlTest, RunInfoButtons) {
  EXPECT_EQ("Stopped", rc.Button3Click());
  EXPECT_FALSE(f.Host.Timer);
  EXPECT_EQ("Running", rc.Button3Click());
  EXPECT_TRUE(f.Host.Timer);

  EXPECT_EQ("Debug off", rc.ButtonDebugClick());
  EXPECT_TRUE(rc.DebugFlag());
  EXPECT_EQ("Debug on", rc.ButtonDebugClick());
  EXPECT_FALSE(rc.DebugFlag());
}

TEST_F(RunControlTest, LoggingModeFromTheRadioGroup) {
  const TLoggingMode before = LoggingMode();
  rc.RadioGroup1Click(0);
  EXPECT_EQ(TLoggingMode::Off, LoggingMode());
  rc.RadioGroup1Click(7);  // no such item: unchanged
  EXPECT_EQ(TLoggingMode::Off, LoggingMode());
  rc.RadioGroup1Click(1);
  EXPECT_EQ(TLoggingMode::Viewer, LoggingMode());
  rc.RadioGroup1Click(int(before));
}

}  // namespace
}  // namespace tyrne::test
