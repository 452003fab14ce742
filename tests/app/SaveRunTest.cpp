// The save run's worker: results handed over one at a time and in order, never inside the handling of an
// earlier one, the end once after the last; a failed step is told and the next ones still run.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <future>
#include <gtest/gtest.h>
#include <vector>

#include "app/SaveRun.h"
#include "core/model/Measurement.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

std::vector<TSaveRun::TStep> ListSteps(const QStringList& files) {
  std::vector<TSaveRun::TStep> steps;
  for (const QString& file : files) {
    TSaveRun::TStep step;
    step.fileName = file;
    step.listPaths = {"/data/" + file.section('/', -1) + ".mea"};
    steps.push_back(std::move(step));
  }
  return steps;
}

void RunEvents(const TSaveRun& run) {
  while (run.Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A handler that runs a nested event loop (as a message box does) and waits for the worker there gets
// no later result inside it.
TEST(SaveRun, ResultsComeInOrderAndNeverNested) {
  test::TempFolder folder;
  TSaveRun run;
  std::promise<void> later;
  std::shared_future<void> laterOpen = later.get_future().share();
  run.BeforeStep = [laterOpen](int step) {
    if (step > 0) laterOpen.wait();
  };
  QStringList handled;
  QStringList seenInsideTheFirst;
  run.Start(
      ListSteps({folder.file("a.txt"), folder.file("b.txt"), folder.file("c.txt")}),
      [&](int step, const TSaveResult& result) {
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        if (step == 0) {
          later.set_value();
          run.Wait();
          QCoreApplication::processEvents();
          seenInsideTheFirst = handled;
        }
        handled << QString::number(step);
      },
      [&] { handled << "end"; });
  EXPECT_TRUE(run.Running());
  RunEvents(run);
  EXPECT_TRUE(seenInsideTheFirst.isEmpty());
  EXPECT_EQ(handled, (QStringList{"0", "1", "2", "end"}));
  EXPECT_EQ(folder.read("c.txt"), "/data/c.txt.mea\r\n");
}

// The pruning after the autosaves never removes what they have just written, also where the folder holds
// more files of the measurement that are stamped later (a clock set back by half an hour).
TEST(SaveRun, ThePruningKeepsTheAutosavesJustWritten) {
  test::TempFolder folder;
  const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(1800);
  for (int i = 0; i < 30; ++i) {
    const QString name = QString("Oven-save_%1.mea").arg(i);
    folder.write(name, "object OVEN: TMeasurement\r\nend\r\n");
    QFile file(folder.file(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(later.addSecs(i), QFileDevice::FileModificationTime));
  }
  TMeasurement oven;
  oven.SetName("OVEN");
  oven.Caption = "Oven";
  std::vector<TSaveRun::TStep> steps(2);
  steps[0].snapshot = TMeasurementSnapshot::Take(oven);
  steps[0].fileName = folder.file("Oven-save_5.mea");
  steps[0].freeName = true;
  steps[1].fileName = folder.path();
  steps[1].pruneAutosaves = true;
  std::vector<TSaveResult> results;
  TSaveRun::RunHere(steps, [&](int, const TSaveResult& result) { results.push_back(result); });
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
  EXPECT_EQ(results[0].fileName, folder.file("Oven-save_5_2.mea"));
  EXPECT_TRUE(QFile::exists(results[0].fileName));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 24);
}

TEST(SaveRun, AFailedStepIsToldAndTheNextOnesRun) {
  test::TempFolder folder;
  folder.write("plain", "a file in the way");
  TSaveRun run;
  std::vector<TSaveResult> results;
  int ends = 0;
  run.Start(ListSteps({folder.file("plain/list.txt"), folder.file("list.txt")}),
            [&](int, const TSaveResult& result) { results.push_back(result); }, [&] { ++ends; });
  run.Wait();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_FALSE(results[0].error.isEmpty());
  EXPECT_EQ(results[0].fileName, folder.file("plain/list.txt"));
  EXPECT_TRUE(results[1].ok);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(run.Running());
  run.Wait();  // nothing runs: nothing happens
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace tyrne
