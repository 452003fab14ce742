// The bounds of the autosave folder over files with set times and sizes: the newest of a measurement
// stay, the folder's size is kept, the newest file of each measurement always stays, foreign files and
// links are never touched, and each removal is a log line.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/model/AutosavePruning.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

class AutosavePruningTest : public ::testing::Test {
 protected:
  // A file of `bytes` bytes modified `hour` hours after a fixed start.
  void Put(const QString& name, int hour, int bytes = 10) { Put(name, hour, QByteArray(bytes, 'x')); }
  void Put(const QString& name, int hour, const QByteArray& content) {
    temp_.write(name, content);
    QFile file(temp_.file(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * hour),
                                 QFileDevice::FileModificationTime));
  }
  QStringList Left() const {
    QStringList names = QDir(temp_.path()).entryList(QDir::Files | QDir::System);
    names.sort();
    return names;
  }
  QStringList Names(const QStringList& paths) const {
    QStringList names;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    names.sort();
    return names;
  }

  test::TempFolder temp_;
};

TEST_F(AutosavePruningTest, NewestOfEachMeasurementStay) {
  for (int i = 0; i < 5; ++i) Put(QString("Oven-save_%1.mea").arg(i), i);
  Put("Oven-save_4_2.mea", 5);                  // a name made free is newer still
  Put("Oven-save_9_handsaved.mea", 0);          // hand-saved copies count apart
  Put("Oven-save_3_handsaved.mea", 1);
  Put("Oven-save_2_handsaved.mea", 2);
  Put("Oven-save_1-save_7.mea", 0);             // caption "Oven-save_1": a measurement of its own
  Put("Tube-save_0.mea", 0);
  Put("Tube-save_2.mea", 0);                    // same times: the higher counts are newer
  Put("Tube-save_1.mea", 0);
  TAutosaveLimits limits;
  limits.KeepPerMeasurement = 2;
  const QStringList removed = PruneAutosaveFolder(temp_.path(), limits);
  EXPECT_EQ(Names(removed), (QStringList{"Oven-save_0.mea", "Oven-save_1.mea", "Oven-save_2.mea", "Oven-save_3.mea",
                                         "Oven-save_9_handsaved.mea", "Tube-save_0.mea"}));
  EXPECT_EQ(Left(), (QStringList{"Oven-save_1-save_7.mea", "Oven-save_2_handsaved.mea", "Oven-save_3_handsaved.mea",
                                 "Oven-save_4.mea", "Oven-save_4_2.mea", "Tube-save_1.mea", "Tube-save_2.mea"}));
  EXPECT_TRUE(PruneAutosaveFolder(temp_.path(), limits).isEmpty()) << "within bounds nothing more goes";
}

// A count read from a file can be any 32-bit number: autosaves named after a ten-digit or a negative count
// are the autosave's too, and are pruned like the others.
TEST_F(AutosavePruningTest, AnyCountTheAutosaveWritesIsPruned) {
  for (const qint64 first : {qint64(1), qint64(999999998), qint64(2147483645), qint64(-3), qint64(-2147483648)}) {
    SCOPED_TRACE(first);
    QDir(temp_.path()).removeRecursively();
    QDir().mkpath(temp_.path());
    for (int i = 0; i < 3; ++i) Put(QString("Oven-save_%1.mea").arg(first + i), i);
    Put(QString("Oven-save_%1_handsaved.mea").arg(first), 0);
    Put(QString("Oven-save_%1_handsaved_2.mea").arg(first), 1);
    TAutosaveLimits limits;
    limits.KeepPerMeasurement = 1;
    PruneAutosaveFolder(temp_.path(), limits);
    QStringList kept{QString("Oven-save_%1.mea").arg(first + 2), QString("Oven-save_%1_handsaved_2.mea").arg(first)};
    kept.sort();
    EXPECT_EQ(Left(), kept);
  }
}

// Captions repeat ("New measurement 1" of another day): the measurements the files hold are told apart by
// their component names, and the newest autosave of each stays, also of one that was never saved by hand.
TEST_F(AutosavePruningTest, MeasurementsOfOneCaptionAreKeptApart) {
  const auto measurement = [](const char* name) { return QByteArray("object ") + name + ": TMeasurement\r\nend\r\n"; };
  Put("New measurement 1-save_0.mea", 0, measurement("MONDAYMONDAYMONDAYMO"));
  for (int i = 1; i <= 4; ++i)
    Put(QString("New measurement 1-save_%1.mea").arg(i), i, measurement("TUESDAYTUESDAYTUESDA"));
  TAutosaveLimits limits;
  limits.KeepPerMeasurement = 2;
  limits.TotalBytes = 0;
  PruneAutosaveFolder(temp_.path(), limits);
  EXPECT_EQ(Left(), (QStringList{"New measurement 1-save_0.mea", "New measurement 1-save_4.mea"}));
}

// Files stamped ahead of the clock were written before it was set back: the autosaves written since are
// newer, also for the folder's size, and must not be the ones removed.
TEST_F(AutosavePruningTest, FilesStampedAheadOfTheClockCountAsOlder) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const auto put = [&](const QString& name, const QDateTime& time) {
    temp_.write(name, QByteArray(10, 'x'));
    QFile file(temp_.file(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  };
  for (int i = 0; i < 3; ++i) put(QString("Oven-save_%1.mea").arg(i), now.addDays(1).addSecs(3600 * i));
  put("Oven-save_3.mea", now.addSecs(-7200));
  put("Oven-save_4.mea", now.addSecs(-60));
  put("Oven-save_5.mea", now.addSecs(1800));  // a little ahead (a file server's clock): as stamped
  TAutosaveLimits limits;
  limits.KeepPerMeasurement = 3;
  PruneAutosaveFolder(temp_.path(), limits);
  EXPECT_EQ(Left(), (QStringList{"Oven-save_3.mea", "Oven-save_4.mea", "Oven-save_5.mea"}));

  limits.TotalBytes = 20;
  PruneAutosaveFolder(temp_.path(), limits);
  EXPECT_EQ(Left(), (QStringList{"Oven-save_4.mea", "Oven-save_5.mea"}));

  // The files an autosave has just written stay whatever their times say (a file server's clock far ahead).
  put("Oven-save_6.mea", now.addDays(1));
  limits.KeepPerMeasurement = 1;
  limits.TotalBytes = 0;
  PruneAutosaveFolder(temp_.path(), limits, {temp_.file("Oven-save_6.mea")});
  EXPECT_EQ(Left(), QStringList{"Oven-save_6.mea"});
}

TEST_F(AutosavePruningTest, FolderSizeIsKeptOldestFirstButNeverTheNewest) {
  struct Case {
    qint64 cap;
    QStringList left;
  };
  const Case cases[] = {
      {1000, {"A-save_0.mea", "A-save_1.mea", "A-save_2.mea", "B-save_0.mea", "B-save_1.mea"}},
      {250, {"A-save_2.mea", "B-save_0.mea", "B-save_1.mea"}},  // 100 + 50 + 50: A-save_1 (h 4) goes before B-save_0 (h 5)
      {10, {"A-save_2.mea", "B-save_1.mea"}},                  // the newest of each stay above the cap
  };
  for (const Case& c : cases) {
    for (const QString& name : Left()) QFile::remove(temp_.file(name));
    Put("A-save_0.mea", 0, 100);
    Put("A-save_1.mea", 4, 100);
    Put("A-save_2.mea", 8, 100);
    Put("B-save_0.mea", 5, 50);
    Put("B-save_1.mea", 6, 50);
    TAutosaveLimits limits;
    limits.TotalBytes = c.cap;
    PruneAutosaveFolder(temp_.path(), limits);
    EXPECT_EQ(Left(), c.left) << c.cap;
  }
}

TEST_F(AutosavePruningTest, OnlyAutosaveNamesAreTouchedAndEachRemovalIsLogged) {
  Put("Oven-save_0.mea", 0);
  Put("Oven-save_1.mea", 1);
  Put("Oven-save_2.mea", 2);
  Put("notes.txt", 0);
  Put("Oven-save_x.mea", 0);
  Put("Oven.mea", 0);
  Put("Oven-save_0.mea.tmp", 0);
  QDir().mkpath(temp_.file("Oven-save_00.mea"));  // a folder of that name
  ASSERT_TRUE(QFile::link(temp_.file("notes.txt"), temp_.file("Oven-save_-1.mea")));
  ASSERT_TRUE(QFile::link(temp_.file("Oven-save_0.mea"), temp_.file("Link-save_0_handsaved.mea")));
  const test::TLogCapture log;
  TAutosaveLimits limits;
  limits.KeepPerMeasurement = 1;
  limits.TotalBytes = 0;
  const QStringList removed = PruneAutosaveFolder(temp_.path(), limits);
  EXPECT_EQ(Names(removed), (QStringList{"Oven-save_0.mea", "Oven-save_1.mea"}));
  EXPECT_TRUE(QFileInfo(temp_.file("Oven-save_00.mea")).isDir());
  EXPECT_TRUE(QFileInfo(temp_.file("Link-save_0_handsaved.mea")).isSymLink());
  EXPECT_EQ(log.Count("Autosave folder: removed "), 2);
  EXPECT_TRUE(log.Has("Autosave folder: removed " + temp_.file("Oven-save_0.mea") +
                      ", 10 bytes (more than the newest 1 of its measurement)"));
  EXPECT_TRUE(PruneAutosaveFolder(temp_.file("no such folder")).isEmpty());
}

}  // namespace
}  // namespace tyrne
