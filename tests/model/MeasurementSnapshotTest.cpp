// Snapshots of a measurement for a save on another thread: the bytes of the save they were taken for,
// whatever happens to the measurement afterwards, and the nodes' shared points behind them.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <functional>
#include <thread>

#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementFingerprint.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementSnapshot.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"
#include "tests/model/ModelTestSupport.h"

namespace tyrne {
namespace {

// The filled measurement with a second graph and a node of points enough for several buffers of the writer.
std::unique_ptr<TMeasurement> BigMeasurement() {
  auto m = test::MakeFilledMeasurement();
  GraphStore().ReadGraph("[GraphSettings]\r\nName=B\r\n", m->Graphs());
  TMeasurementNode* node = m->Node(1);
  for (int i = 0; i < 6000; ++i) node->AddData(45000 + i / 8.0, i % 13 ? -i / 1024.0 : NAN, i, i * 1e6);
  return m;
}

class MeasurementSnapshotTest : public ::testing::Test {
 protected:
  QByteArray Read(const QString& name) const { return folder_.read(name); }
  test::TempFolder folder_;
};

// Taking a snapshot does what a save does before it writes; the snapshot then writes what the live
// measurement would write at that moment, to the byte.
TEST_F(MeasurementSnapshotTest, WritesTheBytesOfTheSaveItWasTakenFor) {
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    TScopedFormatSettings fs{QChar(separator)};
    auto live = BigMeasurement();
    live->SaveCount = 7;
    const QString listName = live->GraphsListName;
    auto snapshot = TMeasurementSnapshot::Take(*live);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(live->SaveCount, 8);
    EXPECT_EQ(live->AmountOfData, 6006);
    EXPECT_NE(live->GraphsListName, listName);
    EXPECT_EQ(live->Graphs()->Name(), live->GraphsListName);
    EXPECT_EQ(snapshot->Caption(), live->Caption);
    EXPECT_EQ(snapshot->Fingerprint(), MeasurementFingerprint(*live));

    live->WriteFile(folder_.file("live.mea"));
    snapshot->Write(folder_.file("snapshot.mea"));
    ASSERT_FALSE(Read("live.mea").isEmpty());
    EXPECT_EQ(Read("snapshot.mea"), Read("live.mea"));
  }
}

// Whatever changes in the measurement after the snapshot, the snapshot writes the state it was taken in.
TEST_F(MeasurementSnapshotTest, LaterChangesDoNotReachIt) {
  struct Change {
    const char* what;
    std::function<void(TMeasurement&)> apply;
  };
  const Change changes[] = {
      {"point added", [](TMeasurement& m) { m.Node(1)->AddData(46000, 1, 2, 3); }},
      {"point replaced", [](TMeasurement& m) { m.Node(0)->SetData(0, {46000, 9, 9, 9}); }},
      {"points cleared", [](TMeasurement& m) { m.Node(1)->ClearData(); }},
      {"points read from a text", [](TMeasurement& m) { m.Node(0)->SetDataString(QString()); }},
      {"points resized", [](TMeasurement& m) { m.Node(0)->DataSize(1); }},
      {"points padded", [](TMeasurement& m) { m.Node(0)->PadWithMissing(10); }},
      {"node setting", [](TMeasurement& m) { m.Node(0)->Caption = "renamed"; }},
      {"node freed", [](TMeasurement& m) { delete m.Node(0); }},
      {"measurement setting", [](TMeasurement& m) { m.Caption = "Other"; m.SampleArea = 3; }},
      {"taken again", [](TMeasurement& m) { m.BeginSave(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    auto live = BigMeasurement();
    auto snapshot = TMeasurementSnapshot::Take(*live);
    const QByteArray fingerprint = MeasurementFingerprint(*live);
    live->WriteFile(folder_.file("before.mea"));
    change.apply(*live);
    snapshot->Write(folder_.file("snapshot.mea"));
    EXPECT_EQ(Read("snapshot.mea"), Read("before.mea"));
    EXPECT_EQ(snapshot->Fingerprint(), fingerprint);
  }
}

// The live measurement keeps its changes: the shared points were copied before they changed.
TEST_F(MeasurementSnapshotTest, TheMeasurementKeepsItsOwnChanges) {
  auto live = BigMeasurement();
  auto snapshot = TMeasurementSnapshot::Take(*live);
  live->Node(1)->AddData(46000, 1, 2, 3);
  live->Node(0)->SetData(2, {46001, 4, 5, 6});
  EXPECT_EQ(live->Node(1)->DataCount(), 6004);
  EXPECT_EQ(live->Node(1)->Data().back().Value3, 3);
  EXPECT_EQ(live->Node(0)->Data()[2].Value1, 4);
  EXPECT_NE(snapshot->Fingerprint(), MeasurementFingerprint(*live));
}

// The write runs on another thread while the owner goes on adding points to the measurement.
TEST_F(MeasurementSnapshotTest, WrittenOnAnotherThreadWhileTheMeasurementChanges) {
  auto live = BigMeasurement();
  auto snapshot = TMeasurementSnapshot::Take(*live);
  live->WriteFile(folder_.file("before.mea"));
  std::thread writer([&] { snapshot->Write(folder_.file("snapshot.mea")); });
  for (int i = 0; i < 20000; ++i) live->Node(i % 2)->AddData(47000 + i, i, i, i);
  writer.join();
  EXPECT_EQ(Read("snapshot.mea"), Read("before.mea"));
}

TEST_F(MeasurementSnapshotTest, NothingWithoutAComponentName) {
  TMeasurement m;
  EXPECT_FALSE(TMeasurementSnapshot::Take(m));
  EXPECT_EQ(m.SaveCount, 0) << "as Save, which writes nothing then";
}

TEST_F(MeasurementSnapshotTest, AFailedWriteRaisesAndKeepsThePreviousFile) {
  auto live = BigMeasurement();
  folder_.write("plain.txt", "a regular file");
  auto snapshot = TMeasurementSnapshot::Take(*live);
  EXPECT_THROW(snapshot->Write(folder_.file("plain.txt/oven.mea")), EFileError);
  EXPECT_EQ(Read("plain.txt"), "a regular file");
}

}  // namespace
}  // namespace tyrne
