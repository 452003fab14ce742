// The run control on the main window (offscreen): Timer1's tick measures through a real thread, the Run
// info buttons steer it, and closing waits for the pass.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

#include "app/BusGuard.h"
#include "app/FormMain.h"
#include "app/RunControlHost.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/RunControl.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"
#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

class RunControlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
    QDir().mkpath(temp_.file("data"));
    DataFolder = temp_.file("data");
    window_ = std::make_unique<TFormMain>();
    window_->SetDialogHost(&dialogs_);
    window_->Timer1->stop();  // ticks are driven by the test
    host_ = new TRunControlHost(*window_);
    window_->CheckBoxDevicesValidated->setChecked(true);
  }
  void TearDown() override {
    window_.reset();
    SetSettingsFilePath(QString());
    ActiveEngine = nullptr;
  }

  TMeasurementNode* OpenMeasurementWithNode() {
    auto* m = new TMeasurement(window_->MeasurementsList);
    m->SetName("MA");
    m->Caption = "A";
    m->Active = true;
    m->DeviceSetup = window_->LabelDeviceSetupID->text();
    auto* n = new TMeasurementNode(m->Nodes());
    n->SetName("N1");
    n->Caption = "Reading";
    n->NodeType = "M2";
    n->Instrument = "Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB";
    n->Active = true;
    n->SetMeasurement(m);
    return n;
  }

  TempFolder temp_;
  TRecordingHost dialogs_;
  std::unique_ptr<TFormMain> window_;
  TRunControlHost* host_ = nullptr;
};

// While the window uses the instruments (a device scan, a tool exchange: a bus guard keeps the timer off),
// the "Running" switch cannot start passes; afterwards the timer is on again and the switch works.
TEST_F(RunControlWindowTest, RunSwitchWaitsWhileTheInstrumentsAreInUse) {
  window_->show();
  window_->Timer1->start();
  {
    TBusGuard guard(*window_, SystemClock(), {});
    EXPECT_FALSE(window_->Timer1->isActive());
    EXPECT_FALSE(host_->Button3->isEnabled());
    QTest::mouseClick(host_->Button3, Qt::LeftButton);
    EXPECT_FALSE(window_->Timer1->isActive());
    EXPECT_EQ(host_->Button3->text(), "Running");
  }
  EXPECT_TRUE(host_->Button3->isEnabled());
  EXPECT_TRUE(window_->Timer1->isActive());
  QTest::mouseClick(host_->Button3, Qt::LeftButton);
  EXPECT_FALSE(window_->Timer1->isActive());
  EXPECT_EQ(host_->Button3->text(), "Stopped");
}

// Guards overlap when one starts while another waits for the pass (a scan started while a reset waits) and
// end in either order: passes stay off, and the "Running" switch with them, until the last one has ended;
// each guard's own controls come back with it.
TEST_F(RunControlWindowTest, OverlappingGuardsKeepPassesOffUntilTheLastEnds) {
  window_->show();
  QPushButton reset("Reset");
  QPushButton search("Search");
  for (const bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
    window_->Timer1->start();
    auto first = std::make_unique<TBusGuard>(*window_, SystemClock(), QList<QWidget*>{&reset});
    auto second = std::make_unique<TBusGuard>(*window_, SystemClock(), QList<QWidget*>{&search});
    (firstEndsFirst ? first : second).reset();
    EXPECT_EQ(reset.isEnabled(), firstEndsFirst);
    EXPECT_EQ(search.isEnabled(), !firstEndsFirst);
    EXPECT_FALSE(window_->Timer1->isActive());
    EXPECT_FALSE(host_->Button3->isEnabled());
    QTest::mouseClick(host_->Button3, Qt::LeftButton);
    EXPECT_FALSE(window_->Timer1->isActive());
    first.reset();
    second.reset();
    EXPECT_TRUE(window_->Timer1->isActive());
    EXPECT_TRUE(host_->Button3->isEnabled());
    EXPECT_TRUE(reset.isEnabled());
    EXPECT_TRUE(search.isEnabled());
  }
}

TEST_F(RunControlWindowTest, TimerTickMeasuresOnTheThreadAndTheNextTickFreesIt) {
  TMeasurementNode* n = OpenMeasurementWithNode();
  host_->Routines().Register(TMeasureKind::InstrumentPath, [](TMeasuringEngine& e, TMeasurementNode& copy) {
    copy.AddData(e.Now(), 12.5, 0, 0);
  });
  QStringList updated;
  host_->UpdateSeries = [&](TMeasurement& m) { updated << m.Caption; };
  window_->Timer1Timer();
  ASSERT_NE(nullptr, ActiveEngine);
  ASSERT_TRUE(SpinUntil([] { return ActiveEngine->Finished(); }));
  window_->Timer1Timer();
  EXPECT_EQ(nullptr, ActiveEngine);
  EXPECT_EQ("Idle", window_->StatusPanel0->text());
  ASSERT_EQ(1, n->DataCount());
  EXPECT_EQ(12.5, n->Data()[0].Value1);
  EXPECT_EQ(QStringList({"A"}), updated);
}

// Without a replacement the hook runs the measurement's own series update.
TEST_F(RunControlWindowTest, APassPutsItsPointIntoTheMeasurementsGraphSeries) {
  TMeasurementNode* n = OpenMeasurementWithNode();
  host_->Routines().Register(TMeasureKind::InstrumentPath, [](TMeasuringEngine& e, TMeasurementNode& copy) {
    copy.AddData(e.Now(), 12.5, 0, 0);
  });
  TMeasurement* m = n->Measurement();
  auto* graph = new TKvGraph2D(m->Graphs());
  graph->TestPrimaryAxis();
  auto* series = new TKvPointSeries(graph);
  series->SetXData(new TKvDoubleVector(graph));
  series->SetYData(new TKvDoubleVector(graph));
  series->SetYAxis(graph->PrimaryYAxis());
  series->SetXExpression("$I");
  series->SetYExpression("$N1.V1*2");
  window_->Timer1Timer();
  ASSERT_NE(nullptr, ActiveEngine);
  ASSERT_TRUE(SpinUntil([] { return ActiveEngine->Finished(); }));
  window_->Timer1Timer();
  ASSERT_EQ(1, series->XData()->Count());
  ASSERT_EQ(1, series->YData()->Count());
  EXPECT_EQ(0, series->XData()->Value(0));
  EXPECT_EQ(25, series->YData()->Value(0));
}

TEST_F(RunControlWindowTest, RunningButtonStopsTheTimerAndSoThePasses) {
  window_->Timer1->start();
  host_->Button3->click();
  EXPECT_EQ("Stopped", host_->Button3->text());
  EXPECT_FALSE(window_->Timer1->isActive());
  TMeasurementNode* n = OpenMeasurementWithNode();
  QElapsedTimer waited;
  waited.start();
  SpinUntil([&] { return waited.elapsed() > 300; });  // three timer intervals
  EXPECT_EQ(0, n->DataCount());
  host_->Button3->click();
  EXPECT_EQ("Running", host_->Button3->text());
  EXPECT_TRUE(window_->Timer1->isActive());
}

TEST_F(RunControlWindowTest, DebugAndLogEventButtons) {
  EXPECT_EQ("Debug off", host_->ButtonDebug->text());
  host_->ButtonDebug->click();
  EXPECT_EQ("Debug off", host_->ButtonDebug->text());
  host_->ButtonDebug->click();
  EXPECT_EQ("Debug on", host_->ButtonDebug->text());
  EXPECT_EQ("Log event", host_->Button7->text());
  host_->Button7->click();
}

// Closing while a pass runs waits for it: the timer frees the finished engine during the wait.
TEST_F(RunControlWindowTest, ClosingWaitsForARunningPass) {
  OpenMeasurementWithNode();
  host_->Routines().Register(TMeasureKind::InstrumentPath, [](TMeasuringEngine& e, TMeasurementNode& copy) {
    while (!e.CloseRequested()) e.Sleep(5);
    copy.AddData(e.Now(), 1, 0, 0);
  });
  window_->Timer1Timer();
  ASSERT_NE(nullptr, ActiveEngine);
  window_->Timer1->start();
  window_->close();
  EXPECT_EQ(nullptr, ActiveEngine);
  EXPECT_EQ(nullptr, window_->MeasurementsList);
}

}  // namespace
}  // namespace tyrne::test
