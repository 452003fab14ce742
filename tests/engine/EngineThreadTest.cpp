// The measuring thread for real: hand-offs run on the main thread while the worker waits, with the main
// thread in its event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/engine/RunControl.h"
#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

// Records, for every call, whether it came on the main thread.
class TThreadCheckingHost : public TRecordingHost {
 public:
  // Atomic because the calls it counts come from threads other than the main one.
  std::atomic<int> offMainThread{0};
  std::function<void()> OnMessage;
  void SetStatusText(const QString& text) override {
    Check();
    TRecordingHost::SetStatusText(text);
  }
  void AddLogLine(const QString& line) override {
    Check();
    TRecordingHost::AddLogLine(line);
  }
  void ShowMessage(const QString& text) override {
    Check();
    TRecordingHost::ShowMessage(text);
    // Runs before ShowMessage returns, so for the engine the message is still open while the
    // handler works.
    if (OnMessage) OnMessage();
  }

 private:
  void Check() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offMainThread;
  }
};

// Gives the tests a threaded environment whose host is the checking one. Engines are locals of the
// test bodies, so they are gone before the host and fixture they point to.
class EngineThreadTest : public ::testing::Test {
 protected:
  EngineThreadTest() {
    TEngineEnvironment env = f.Environment(true);
    env.Host = &host;
    environment = env;
    // The fixture prepared only its own host, so the replacement needs the same validation flag
    // and setup ID.
    host.Validated = true;
    host.SetupID = f.Host.SetupID;
  }
  TEngineFixture f;
  TThreadCheckingHost host;
  TEngineEnvironment environment;
};

// One pass over two nodes: the first routine covers the exception and both manual pauses, the
// second a live sweep.
TEST_F(EngineThreadTest, HandOffsRunOnTheMainThreadWhileTheWorkerWaits) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* manual = f.AddNode(m, "N1", "Manual");
  manual->Connection = "Manual";
  TMeasurementNode* sweep = f.AddNode(m, "N2", "Sweep", "IS");
  sweep->SweepPoints = 3;
  // Starts true and is only ever cleared, so by itself it would also pass if the routine never
  // ran. The stack size and the caught exception show that it did.
  std::atomic<bool> onWorker{true};
  std::atomic<unsigned> stackSize{0};
  std::atomic<bool> exceptionCrossed{false};
  f.Fakes.ByCaption["Manual"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) onWorker = false;
    stackSize = QThread::currentThread()->stackSize();
    try {
      // The lambda throws on the main thread, and the catch around the call runs on the worker.
      // The flag is set only if the exception is carried over with its type intact.
      e.RunOnMainThread([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error&) {
      exceptionCrossed = true;
    }
    // This pause and the one after the reading show one message each, which makes the two messages
    // expected below.
    e.ManualSwitchingPause(copy, TSwitchPhase::Before);
    copy.AddData(e.Now(), 1, 2, 3);
    e.ManualSwitchingPause(copy, TSwitchPhase::After);
  };
  f.Fakes.ByCaption["Sweep"] = [](TMeasuringEngine& e, TMeasurementNode& copy) {
    // With SweepPoints at 3 and no abort, k runs 0, 1, 2 and the node ends with three points.
    for (int k = 0; k < copy.SweepPoints && !e.SweepAborted(); ++k) {
      e.AddLivePoint(copy, TMeasurementResult{e.Now(), double(k), 0, 0});
      e.FlushFeedback();
    }
  };

  TMeasuringEngine engine(environment);
  engine.AddCopy(*manual, *m);
  engine.AddCopy(*sweep, *m);
  engine.Start();
  // The main thread has to stay in its event loop here, since the worker blocks in each hand-off
  // until it is served.
  ASSERT_TRUE(SpinUntil([&] { return engine.Finished(); }));
  EXPECT_TRUE(engine.WaitFor(5000));

  EXPECT_TRUE(onWorker);
  EXPECT_EQ(TMeasuringEngine::kStackSize, stackSize.load());
  EXPECT_TRUE(exceptionCrossed);
  EXPECT_EQ(0, host.offMainThread);
  EXPECT_EQ(2, host.Messages.size());
  EXPECT_EQ(1, manual->DataCount());
  EXPECT_EQ(3, sweep->DataCount());
  EXPECT_TRUE(sweep->SweepFinished);
  // Both nodes belong to measurement A, yet the pass updates its series once, not once per node.
  EXPECT_EQ(QStringList({"A"}), f.SeriesUpdates);
  EXPECT_FALSE(host.LogLines.isEmpty());
}

// The window closes while the manual switching message is open: the worker stops waiting for it and
// ends its pass, whose last hand-offs the main thread serves from inside the message's own event loop.
TEST_F(EngineThreadTest, CloseRequestEndsAManualPauseThatIsStillOpen) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Manual");
  std::atomic<bool> pauseResult{true};
  f.Fakes.ByCaption["Manual"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
    pauseResult = e.ManualSwitchingPause(copy, TSwitchPhase::Before);
    copy.AddData(e.Now(), 1, 2, 3);
  };
  TMeasuringEngine engine(environment);
  bool finishedWhileOpen = false;
  // Runs on the main thread inside the message. The nested SpinUntil is what serves the last
  // hand-offs; if the worker still waited for the message, it would time out and leave
  // finishedWhileOpen false.
  host.OnMessage = [&] {
    engine.Terminate();
    finishedWhileOpen = SpinUntil([&] { return engine.Finished(); });  // the message box's loop
  };
  engine.AddCopy(*n, *m);
  engine.Start();
  ASSERT_TRUE(SpinUntil([&] { return engine.Finished(); }));
  EXPECT_TRUE(finishedWhileOpen);
  EXPECT_FALSE(pauseResult);
  EXPECT_EQ(1, n->DataCount());
}

// Freeing an engine whose thread still runs asks it to stop and serves the hand-off it blocks in.
TEST_F(EngineThreadTest, FreeingARunningEngineDoesNotHang) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Busy");
  std::atomic<bool> started{false};
  f.Fakes.ByCaption["Busy"] = [&](TMeasuringEngine& e, TMeasurementNode&) {
    started = true;
    while (!e.CloseRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Sent only after the close request, when the main thread is already inside the engine's
    // destructor. That is the hand-off the destructor has to serve.
    e.ShowEngineStatus();
  };
  auto engine = std::make_unique<TMeasuringEngine>(environment);
  engine->AddCopy(*n, *m);
  engine->Start();
  // Without this wait the engine could be freed before the routine began, and the blocked hand-off
  // would not be tested.
  ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
  engine.reset();
  EXPECT_EQ(0, n->DataCount());
}

// The first tick creates and starts the engine, the second finds it finished and frees it. No
// routine is set for "Reading", so the default one stores the single point expected.
TEST_F(EngineThreadTest, RunControlStartsAThreadAndFreesItWhenFinished) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Reading");
  TRunControl rc(host, f.Clock, *f.Measurements, [&] { return std::make_unique<TMeasuringEngine>(environment); });
  rc.EngineTick();
  ASSERT_NE(nullptr, rc.Engine());
  ASSERT_TRUE(SpinUntil([&] { return rc.Engine()->Finished(); }));
  rc.EngineTick();
  EXPECT_EQ(nullptr, rc.Engine());
  EXPECT_EQ(1, n->DataCount());
  EXPECT_EQ(0, host.offMainThread);
}

}  // namespace
}  // namespace tyrne::test
