// Command texts carried out on the engine: the pauses they ask for, on a virtual clock.
#include "core/engine/CommandRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

// A virtual clock that calls `afterSleep` after each slice slept on it.
class THookedClock : public TVirtualClock {
 public:
  void Sleep(std::int64_t ms) override {
    TVirtualClock::Sleep(ms);
    if (afterSleep) afterSleep();
  }
  std::function<void()> afterSleep;
};

struct TRun {
  std::int64_t sleptMs = 0;
  std::string feedback;  // the lines the text added to Feedback, without their stamps, joined by " | "
  QStringList sent;
};

class CommandRunnerTest : public ::testing::Test {
 protected:
  // Carries out `text` in the pass of one node, on the calling thread.
  TRun Run(const QString& text) {
    TMeasurement* m = f.AddMeasurement("M" + QString::number(++runs), "Run");
    TMeasurementNode* n = f.AddNode(m, "N1", "Text");
    TRun run;
    f.Fakes.ByCaption["Text"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
      const int first = e.Feedback().Count();
      const std::int64_t before = clock.TotalSleptMs();
      RunCommandSteps(e, text, [&](const QString& line) { run.sent << line; });
      run.sleptMs = clock.TotalSleptMs() - before;
      QStringList lines;
      for (int i = first; i < e.Feedback().Count(); ++i) lines << e.Feedback()[i].mid(15);
      run.feedback = lines.join(" | ").toStdString();
      copy.AddData(e.Now(), 1, 1, 1);
    };
    TEngineEnvironment env = f.Environment();
    env.Clock = &clock;
    engine = std::make_unique<TMeasuringEngine>(env);
    engine->AddCopy(*n, *m);
    engine->Execute();
    return run;
  }

  TEngineFixture f;
  THookedClock clock;
  std::unique_ptr<TMeasuringEngine> engine;
  int runs = 0;
};

// A pause sleeps the whole time written, however long; a number that is no 32-bit whole number pauses 0 ms.
TEST_F(CommandRunnerTest, PausesSleepTheWrittenTime) {
  struct TCase {
    const char* text;
    std::int64_t sleptMs;
    const char* feedback;
  } cases[] = {
      {"#SLEEP 1800000", 1800000, "Sleeping for 1800000 ms"},  // a 30 min settling wait
      {"#SLEEP 600001", 600001, "Sleeping for 600001 ms"},
      {"*sleep 5", 5, "Sleeping for 5 ms"},
      {"#Sleep 250 // settle", 250, "Sleeping for 250 ms"},
      {"#SLEEP 12.5", 0, "Sleeping for 0 ms"},
      {"#SLEEP 3000000000", 0, "Sleeping for 0 ms"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(QString(c.text) + "\r\n:READ?");
    EXPECT_EQ(run.sleptMs, c.sleptMs) << c.text;
    EXPECT_EQ(run.feedback, c.feedback) << c.text;
    EXPECT_EQ(run.sent, QStringList({":READ?"})) << c.text;
  }
}

// The close request ends a long pause where it stands, and the rest of the text is dropped.
TEST_F(CommandRunnerTest, CloseEndsALongPause) {
  clock.afterSleep = [this] {
    if (clock.TotalSleptMs() >= 60000) engine->Terminate();
  };
  const TRun run = Run("#SLEEP 1800000\r\n:READ?");
  EXPECT_GE(run.sleptMs, 60000);
  EXPECT_LT(run.sleptMs, 61000);
  EXPECT_TRUE(run.sent.isEmpty());
  EXPECT_EQ(run.feedback, "Sleeping for 1800000 ms | Close requested: the rest of the command text is not sent");
}

}  // namespace
}  // namespace tyrne::test
