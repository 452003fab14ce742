// Waiting for and freeing the measuring thread when the program closes.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "core/startup/EngineShutdown.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"

namespace tyrne {

// Tests how a closing program gets rid of the engine in the global ActiveEngine, using a fake
// engine and a clock that reports slept time. WaitForActiveEngine comes first and runs its
// callback between sleeps until the pass ends, the engine disappears or the time limit passes.
// FreeActiveEngine follows and deletes the engine, unless the pass still runs or its thread does
// not return. Release of the shared ZHInstrument is tested on its own.
class TZHInst {};

namespace {

// An engine whose pass ends after `polls` rounds of event processing (negative: never).
class TFakeEngine : public TMeasuringEngineBase {
 public:
  TFakeEngine(int polls, bool* destroyed) : polls_(polls), destroyed_(destroyed) {}
  ~TFakeEngine() override {
    if (destroyed_) *destroyed_ = true;
  }
  bool Finished() const override { return polls_ == 0; }
  void Terminate() override { ++terminates; }
  bool WaitFor(std::int64_t) override { return joinable; }
  void Poll() {
    // Negative counts are left alone, so Start(-1) never reaches the 0 that Finished() looks for,
    // while Start(0) is finished from the beginning.
    if (polls_ > 0) --polls_;
  }

  int terminates = 0;
  bool joinable = true;

 private:
  int polls_;
  bool* destroyed_;
};

class EngineShutdownTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Set just by tests whose engine must survive; one already freed through ActiveEngine would be
    // deleted twice here.
    delete engine_;  // what the tests left running on purpose
    ActiveEngine = nullptr;
  }
  TFakeEngine* Start(int polls) {
    auto* engine = new TFakeEngine(polls, &destroyed_);
    ActiveEngine = engine;
    return engine;
  }

  TVirtualClock clock_;
  bool destroyed_ = false;
  TFakeEngine* engine_ = nullptr;
  int rounds_ = 0;
};

TEST_F(EngineShutdownTest, NoEngineReturnsAtOnce) {
  EXPECT_TRUE(WaitForActiveEngine(clock_, [&] { ++rounds_; }));
  EXPECT_EQ(clock_.TotalSleptMs(), 0);
  EXPECT_EQ(rounds_, 0);
  EXPECT_TRUE(FreeActiveEngine());
}

TEST_F(EngineShutdownTest, RunningPassIsAskedToStopAndWaitedFor) {
  TFakeEngine* engine = Start(3);
  EXPECT_TRUE(WaitForActiveEngine(clock_, [&] {
    ++rounds_;
    engine->Poll();
  }));
  EXPECT_EQ(rounds_, 3) << "events are processed while waiting: the pass hands its results over there";
  EXPECT_GE(engine->terminates, 1);
  // Three rounds use up the count of 3, at 100 ms slept per round.
  EXPECT_EQ(clock_.TotalSleptMs(), 300);
  EXPECT_TRUE(FreeActiveEngine());
  EXPECT_TRUE(destroyed_);
  EXPECT_EQ(ActiveEngine, nullptr);
}

TEST_F(EngineShutdownTest, EngineFreedByTheTimerDuringTheWait) {
  Start(-1);
  EXPECT_TRUE(WaitForActiveEngine(clock_, [&] {
    if (++rounds_ == 2) {
      // The wait must look at ActiveEngine afresh after the callback, since a pointer kept from
      // before now dangles.
      delete ActiveEngine;
      ActiveEngine = nullptr;
    }
  }));
  EXPECT_EQ(rounds_, 2);
  EXPECT_TRUE(destroyed_);
}

TEST_F(EngineShutdownTest, PassThatNeverEndsDoesNotHangTheClose) {
  engine_ = Start(-1);
  EXPECT_FALSE(WaitForActiveEngine(clock_, [&] { ++rounds_; }, 2000));
  EXPECT_GE(clock_.TotalSleptMs(), 2000);
  // One 100 ms step may run past the limit.
  EXPECT_LE(clock_.TotalSleptMs(), 2100);
  EXPECT_FALSE(FreeActiveEngine()) << "a running thread is not freed under its own feet";
  EXPECT_FALSE(destroyed_);
  EXPECT_EQ(ActiveEngine, nullptr);
}

TEST_F(EngineShutdownTest, FinishedPassWhoseThreadDoesNotReturnIsNotFreed) {
  engine_ = Start(0);
  engine_->joinable = false;
  EXPECT_TRUE(WaitForActiveEngine(clock_, nullptr));
  EXPECT_FALSE(FreeActiveEngine());
  EXPECT_FALSE(destroyed_);
}

TEST(ZHInstrumentRelease, FreedWhenTheLastReferenceGoes) {
  static int freed = 0;
  // Reset because a static keeps its count when the tests repeat in one process.
  freed = 0;
  ZHInstrument = std::shared_ptr<TZHInst>(new TZHInst, [](TZHInst* driver) {
    delete driver;
    ++freed;
  });
  FreeZHInstrument();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ZHInstrument, nullptr);
  FreeZHInstrument();
  EXPECT_EQ(freed, 1) << "nothing to free the second time";
}

}  // namespace
}  // namespace tyrne
