// A first session through the main window: a LAN meter described on the Devices tab, a measurement with
// one node made on the Measurements tab, passes of the run control against a simulated meter on loopback
// TCP, the default graph, its picture and data, a save; then a new window (a restart) opens the file.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/GraphCommands.h"
#include "app/GraphDataExport.h"
#include "app/GraphsTab.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "app/NodePages.h"
#include "app/RunControlHost.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/engine/EngineFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

struct TWalkRow {
  const char* name;
  char16_t decimal;     // of the locale
  const char* file;     // the measurement's file name, without extension
  const char* answer;   // of the meter to ":READ?"
  double value;         // read from it
  bool loadAll;         // the file opens again by "Load all" (else by "Open measurement")
};

class NewUserWalkTest : public MeasurementsFixture, public ::testing::WithParamInterface<TWalkRow> {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    previousMap_ = SerialPortMap().FileName();
    SerialPortMap().SetFileName(temp_.file("config/serial-ports.map"));
    format_ = std::make_unique<TScopedFormatSettings>(QChar(GetParam().decimal));
    for (const char* folder : {"Device Setups", "Saved images", "Saved data"}) QDir().mkpath(Data(folder));
    meter_.SetAnswer(":READ?", GetParam().answer);
    ASSERT_TRUE(server_.Start());
    StartRunControl();
  }
  void TearDown() override {
    MeasurementsFixture::TearDown();
    server_.Stop();
    format_.reset();
    SerialPortMap().SetFileName(previousMap_);
  }
  void StartRunControl() {
    window_->Timer1->stop();  // the test ticks
    host_run_ = new TRunControlHost(*window_, &clock_);
    window_->resize(1200, 800);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void Restart() {
    ASSERT_TRUE(window_->close());
    window_.reset();
    ActiveEngine = nullptr;
    window_ = std::make_unique<TFormMain>();
    window_->SetDialogHost(&host_);
    window_->SetClock(clock_);
    tab_ = window_->MeasurementsTab;
    files_ = tab_->Files;
    StartRunControl();
  }
  void ShowPage(QWidget* page, const QString& picture) {
    window_->PageControlMain->setCurrentWidget(page);
    QCoreApplication::processEvents();
    SaveForInspection(window_->grab().toImage(), picture);
  }
  // A tick that starts a pass, the pass, and the tick that frees its engine.
  void Pass() {
    clock_.Advance(1000);
    window_->Timer1Timer();
    ASSERT_NE(ActiveEngine, nullptr);
    ASSERT_TRUE(SpinUntil([] { return ActiveEngine->Finished(); }));
    window_->Timer1Timer();
    ASSERT_EQ(ActiveEngine, nullptr);
  }
  static QString Picture(const char* name) { return QString("walk-%1-%2").arg(GetParam().name, name); }
  // A click on the box of a check box, as a user ticks it.
  static void Tick(QCheckBox* box) {
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
    if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString();
  }
  QString MeterLine() const { return "Multimeter K6500 127.0.0.1 " + QString::number(server_.Port()) + " LAN"; }

  sim::TSimInstrument meter_{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  sim::TSimScpiServer server_{&meter_};
  TRunControlHost* host_run_ = nullptr;
  std::unique_ptr<TScopedFormatSettings> format_;
  QString previousMap_;
};

TEST_P(NewUserWalkTest, MeasureGraphSaveAndOpenAfterARestart) {
  constexpr int kPasses = 100;
  const TWalkRow& row = GetParam();
  // Devices: the LAN meter is written into a configuration file by hand and loaded.
  const QString setup = Data("Device Setups/lab.tdc");
  {
    QFile file(setup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("LAN\r\n\tBench\r\n\t\t" + MeterLine() + "\r\n").toLatin1());
  }
  TDevicesTab* devices = window_->DevicesTab;
  host_.QueueFile(setup);
  QTest::mouseClick(devices->ButtonDevicesLoad, Qt::LeftButton);
  QTest::mouseClick(devices->ButtonDevicesValidate, Qt::LeftButton);
  devices->WaitForScan();
  ShowPage(devices, Picture("devices-validated"));
  // Saved as the set-up that the next start loads.
  host_.QueueFile(Data("Device Setups/default.tdc"));
  QTest::mouseClick(devices->ButtonDevicesSave, Qt::LeftButton);
  ASSERT_TRUE(devices->CheckBoxDevicesValidated->isChecked()) << host_.Messages.join('\n').toStdString();
  ShowPage(devices, Picture("devices"));

  // A new measurement, active, for this device setup.
  window_->PageControlMain->setCurrentWidget(tab_);
  QTest::mouseClick(tab_->BitBtn1, Qt::LeftButton);
  ASSERT_EQ(OpenCount(), 1);
  Select(Root(0));
  Tick(tab_->CheckBoxMeasurementSettings_Active);
  QTest::mouseClick(tab_->Button1, Qt::LeftButton);
  // A time-out typed in the locale's form.
  tab_->KvDoubleEditMultimeterTimeout->setFocus();
  tab_->KvDoubleEditMultimeterTimeout->selectAll();
  QTest::keyClicks(tab_->KvDoubleEditMultimeterTimeout, QString("2") + QChar(row.decimal) + "15");
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  ShowPage(tab_, Picture("measurement"));
  TMeasurement* m = Open(0);
  EXPECT_TRUE(m->Active);
  EXPECT_EQ(m->MultiTimeout, 2.15);
  EXPECT_EQ(m->DeviceSetup, window_->LabelDeviceSetupID->text());

  // One node reading the meter.
  QTest::mouseClick(tab_->ButtonAddNode, Qt::LeftButton);
  ASSERT_EQ(m->NodeCount(), 1);
  Select(Root(0)->child(0));
  TNodePages* pages = window_->NodePages;
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetNodeType);
  QCoreApplication::processEvents();
  pages->RadioButtonM2->click();
  QCoreApplication::processEvents();
  QListWidget* list = pages->ListBoxNodeDevice;
  const QList<QListWidgetItem*> found = list->findItems(MeterLine(), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << list->count();
  list->scrollToItem(found[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  SaveForInspection(window_->grab().toImage(), Picture("node-type"));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetCommands);
  QCoreApplication::processEvents();
  pages->ACGPIB1->setPlainText(":READ?");
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetNodeActivityRules);
  QCoreApplication::processEvents();
  Tick(pages->CheckBoxNodeIsActive);
  pages->EditNodeStart->setText("1");
  pages->EditNodeStop->setText("0");
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  SaveForInspection(window_->grab().toImage(), Picture("node-rules"));
  TMeasurementNode* node = m->Node(0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Instrument, MeterLine());
  EXPECT_EQ(node->NodeType, "M2");
  EXPECT_TRUE(node->Active);
  host_.Messages.clear();
  QTest::mouseClick(pages->ButtonCreateDefaultGraph, Qt::LeftButton);
  ASSERT_EQ(m->Graphs()->Count(), 1);

  // For some passes the meter answers what is no number: those points are missing values.
  const auto answered = [](int pass) { return pass < 40 || pass >= 50; };
  for (int i = 0; i < kPasses; ++i) {
    meter_.SetAnswer(":READ?", answered(i) ? row.answer : "ERR");
    ASSERT_NO_FATAL_FAILURE(Pass()) << i;
  }
  ASSERT_EQ(node->DataCount(), kPasses);
  for (int i = 0; i < kPasses; ++i) {
    if (answered(i)) ASSERT_DOUBLE_EQ(node->Data()[i].Value1, row.value) << i;
    else ASSERT_TRUE(std::isnan(node->Data()[i].Value1)) << i;
  }

  // The run's log and the node's points as the user looks at them.
  for (int i = 0; i < window_->PageControlMain->count(); ++i)
    if (window_->PageControlMain->tabText(i) == "Run info") ShowPage(window_->PageControlMain->widget(i), Picture("run-info"));
  window_->PageControlMain->setCurrentWidget(tab_);
  Select(Root(0)->child(0));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetM3);
  QCoreApplication::processEvents();
  SaveForInspection(window_->grab().toImage(), Picture("node-data"));
  // The live graph.
  auto* graph = qobject_cast<TKvGraph2D*>(m->Graphs()->Items(0));
  ShowPage(window_->GraphsTab, Picture("graphs"));
  window_->GraphsTab->SelectGraphItem(graph);
  QCoreApplication::processEvents();
  SaveForInspection(window_->grab().toImage(), Picture("graphs-selected"));
  const QList<TKvPointSeries*> series = GraphPointSeries(graph);
  ASSERT_FALSE(series.isEmpty());
  // A missing value adds no point to the series.
  const int points = kPasses - 10;
  ASSERT_EQ(series[0]->YData()->Count(), points);
  // A drag over the graph zooms in.
  {
    QWidget* view = graph->Widget();
    const double width = graph->PrimaryXAxis()->Stop() - graph->PrimaryXAxis()->Start();
    const QPoint from(view->width() / 3, view->height() / 3), to(2 * view->width() / 3, 2 * view->height() / 3);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(view, from + (to - from) * i / 4);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    EXPECT_LT(graph->PrimaryXAxis()->Stop() - graph->PrimaryXAxis()->Start(), width);
    SaveForInspection(window_->grab().toImage(), Picture("graphs-zoomed"));
  }

  // Its picture and data.
  const QString image = Data("Saved images/run");
  host_.QueueFile(image);
  ASSERT_TRUE(SaveGraphImage(*graph, host_)) << host_.Messages.join('\n').toStdString();
  for (const char* ext : {".bmp", ".jpg", ".png"}) EXPECT_TRUE(QFile::exists(image + ext)) << ext;
  QImage png(image + ".png");
  EXPECT_FALSE(png.isNull());
  const QString csv = Data("Saved data/run.csv");
  host_.QueueFile(csv);
  ASSERT_TRUE(SaveGraphData(*graph, host_)) << host_.Messages.join('\n').toStdString();
  QFile data(csv);
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  const QList<QByteArray> rows = data.readAll().split('\n');
  int dataRows = 0;
  for (const QByteArray& row : rows)
    if (row.startsWith(';') && row.size() > 1 && std::isdigit(static_cast<unsigned char>(row[1]))) ++dataRows;
  EXPECT_EQ(dataRows, kPasses);

  // Stopped and saved.
  window_->PageControlMain->setCurrentWidget(tab_);
  Select(Root(0));
  const QString file = Data(QString("Measurements/%1.mea").arg(QString::fromUtf8(row.file)));
  host_.QueueFile(file);
  QTest::mouseClick(tab_->BitBtn4, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(file));
  QTest::mouseClick(tab_->ButtonSaveAll, Qt::LeftButton);
  const QStringList graphCaptions = [&] {
    QStringList c;
    c << graph->CaptionAsString() << series[0]->XExpression() << series[0]->YExpression();
    return c;
  }();
  std::vector<double> y;
  for (int i = 0; i < points; ++i) y.push_back(series[0]->YData()->Value(i));

  // The program closes and starts again; the file opens with its points and its graph.
  ASSERT_NO_FATAL_FAILURE(Restart());
  host_.QueueAnswer(Answer::No);  // keep it active
  if (row.loadAll) {
    QTest::mouseClick(tab_->ButtonLoadAll, Qt::LeftButton);
  } else {
    host_.QueueFile(file);
    QTest::mouseClick(tab_->BitBtn3, Qt::LeftButton);
  }
  ASSERT_EQ(OpenCount(), 1) << host_.Messages.join('\n').toStdString();
  TMeasurement* again = Open(0);
  ASSERT_EQ(again->NodeCount(), 1);
  ASSERT_EQ(again->Node(0)->DataCount(), kPasses);
  EXPECT_EQ(again->Node(0)->Instrument, MeterLine());
  EXPECT_EQ(again->Caption, QString::fromUtf8(row.file));
  EXPECT_EQ(again->MultiTimeout, 2.15);
  EXPECT_EQ(tab_->TreeViewMeasurements->topLevelItem(0)->text(0), QString::fromUtf8(row.file));
  ASSERT_EQ(again->Graphs()->Count(), 1);
  auto* graph2 = qobject_cast<TKvGraph2D*>(again->Graphs()->Items(0));
  const QList<TKvPointSeries*> series2 = GraphPointSeries(graph2);
  ASSERT_EQ(series2.size(), series.size());
  EXPECT_EQ(graph2->CaptionAsString(), graphCaptions[0]);
  EXPECT_EQ(series2[0]->XExpression(), graphCaptions[1]);
  EXPECT_EQ(series2[0]->YExpression(), graphCaptions[2]);
  ASSERT_EQ(series2[0]->YData()->Count(), points);
  for (int i = 0; i < points; ++i) EXPECT_EQ(series2[0]->YData()->Value(i), y[i]) << i;
  for (int i = 0; i < kPasses; ++i) EXPECT_EQ(std::isnan(again->Node(0)->Data()[i].Value1), !answered(i)) << i;
  ShowPage(window_->GraphsTab, Picture("graphs-reopened"));
  // The picture of the opened graph has no transparent pixels (its data area is transparent on screen).
  host_.QueueFile(image + "-again");
  ASSERT_TRUE(SaveGraphImage(*graph2, host_)) << host_.Messages.join('\n').toStdString();
  const QImage again_png = QImage(image + "-again.png").convertToFormat(QImage::Format_ARGB32);
  SaveForInspection(again_png, Picture("image-reopened"));
  ASSERT_FALSE(again_png.isNull());
  int transparent = 0;
  for (int yy = 0; yy < again_png.height(); ++yy)
    for (int xx = 0; xx < again_png.width(); ++xx)
      if (qAlpha(again_png.pixel(xx, yy)) < 255) ++transparent;
  EXPECT_EQ(transparent, 0);
  // The start loaded the saved set-up: once validated, measuring goes on.
  EXPECT_EQ(window_->LabelDeviceSetupID->text(), again->DeviceSetup);
  QTest::mouseClick(window_->DevicesTab->ButtonDevicesValidate, Qt::LeftButton);
  window_->DevicesTab->WaitForScan();
  ASSERT_TRUE(window_->DevicesTab->CheckBoxDevicesValidated->isChecked());
  ASSERT_NO_FATAL_FAILURE(Pass());
  EXPECT_EQ(again->Node(0)->DataCount(), kPasses + 1);
  EXPECT_EQ(series2[0]->YData()->Count(), points + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, NewUserWalkTest,
    ::testing::Values(TWalkRow{"Point", u'.', "walk", "+2.5E+00", 2.5, false},
                      TWalkRow{"CommaAndNonAscii", u',', "Probe Ω µ 1", "-1.25E-03", -1.25e-3, true}),
    [](const ::testing::TestParamInfo<TWalkRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
