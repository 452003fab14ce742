// Search and validation from the Devices tab on a worker: the input, the guards while it runs, cancel
// mid-scan, the boxes the worker asks for, closing the window during a scan.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>

#include "app/MeasurementsTab.h"
#include "app/ToolsTab.h"
#include "core/devices/DeviceScan.h"
#include "core/devices/DeviceSetupFile.h"
#include "core/model/Measurement.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/SearchHelpers.h"
#include "tests/app/DevicesTabFixture.h"

namespace tyrne {
namespace {

constexpr char kK2000[] = "KEITHLEY INSTRUMENTS INC.,MODEL 2000";

// What the scans talk to: COM1 and COM3 exist, a controller on COM3 with a K2000 at address 16, a
// Wachendorf on COM1. The address scan can be held until released or cancelled.
struct TScript {
  std::atomic<int> lastAddress{-1};
  std::atomic<bool> hold{false};       // the address scan waits
  std::atomic<bool> holdPorts{false};  // the port list waits
  std::atomic<bool> holding{false};
  std::atomic<bool> release{false};
  std::atomic<bool> passIdleAtStart{false};
};

class TScriptedHelpers : public TSearchHelpers {
 public:
  TScriptedHelpers(const TSearchEnvironment& env, TScript& script) : TSearchHelpers(env), s_(script) {
    s_.passIdleAtStart = ActiveEngine == nullptr || ActiveEngine->Finished();
  }
  void ListExistingComPorts(TPortSet& ports) override {
    if (s_.holdPorts) Hold();
    ports.reset();
    ports.set(1);
    ports.set(3);
  }
  bool CanOpenPort(const QString&) override { return true; }
  void ScanForPrologix(const TPortSet&, ILineSink& memo, TPortSet& found) override {
    memo.AddLine("prologix scan");
    found.reset();
    found.set(3);
  }
  bool IsPrologixPort(const QString&) override { return true; }
  void ScanGPIBAddresses(std::uint8_t, std::uint8_t, std::uint8_t last, ILineSink& memo, TPortSet& found) override {
    s_.lastAddress = last;
    memo.AddLine("  Serial poll 0 does not respond");
    memo.ReplaceLastLine("  Serial poll 15 does not respond");
    if (s_.hold) Hold();
    found.reset();
    if (last >= 16) found.set(16);
  }
  void IdentifyGPIBDevice(const QString& port, std::int32_t address, ILineSink&, QString& text) override {
    text = QString("Multimeter K2000 ") + port + " ADDR:" + QString::number(address) + " EOS:1 GPIB IDN?:" + kK2000;
  }
  void QueryGPIBIdentity(const QString&, std::int32_t, std::int32_t, QString& answer) override { answer = kK2000; }
  bool TestModbusDevice(std::uint8_t, std::uint8_t) override { return false; }
  bool ValidateWachendorf(std::uint8_t) override {
    Notify("8218");
    return true;
  }
  void InitializeGPIBInstrument(const QString&, std::int32_t, std::int32_t, const QString&) override {}

 private:
  void Hold() {
    s_.holding = true;
    while (!s_.release && !Cancelled()) QThread::msleep(1);
  }
  TScript& s_;
};

class DeviceScanTab : public DevicesTabTest {
 protected:
  void MakeScanningWindow() {
    MakeWindow();
    tab_->MakeSearchHelpers = [this](const TSearchEnvironment& env) {
      return std::make_unique<TScriptedHelpers>(env, script_);
    };
    tab_->MakeMfiaDriver = [](IHost&, const std::atomic<bool>*) { return std::unique_ptr<IMfiaDriverSeam>(); };
  }
  void Search(const std::optional<QString>& answer) {
    host_.QueueInput(answer);
    Find<QPushButton>("ButtonDevicesSearch")->click();
  }
  void LoadSetup() {
    temp_.write("data/Device Setups/a.tdc", "COM1\r\n\tWachendorf x\r\n");
    host_.QueueFile(SetupFile("a.tdc"));
    tab_->ButtonDevicesLoadClick();
  }
  QStringList Log() const { return tab_->MemoDevices->toPlainText().split('\n'); }
  // The worker posts what it showed before it set the flag; one more pass delivers the last of it.
  void WaitUntil(const std::atomic<bool>& flag) {
    while (!flag) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
  }

  TScript script_;
};

// Only a whole number from 0 to 30 starts a search.
TEST_F(DeviceScanTab, SearchInput) {
  MakeScanningWindow();
  const struct {
    std::optional<QString> answer;
    int searched;  // -1: no search
  } cases[] = {{"31", -1}, {"x", -1}, {"", -1}, {std::nullopt, -1}, {"-1", -1}, {"2.5", -1},
               {"0", 0},   {"30", 30}, {" 7", 7}};
  for (const auto& c : cases) {
    script_.lastAddress = -1;
    host_.Inputs.clear();
    Search(c.answer);
    tab_->WaitForScan();
    ASSERT_EQ(host_.Inputs.size(), 1);
    EXPECT_EQ(host_.Inputs[0].title, "GPIB range");
    EXPECT_EQ(host_.Inputs[0].prompt, "Provide the last GPIB address to scan (1-30)");
    EXPECT_TRUE(host_.Inputs[0].initial.isEmpty());
    EXPECT_EQ(script_.lastAddress.load(), c.searched) << c.answer.value_or("-").toStdString();
  }
}

// While a scan runs the timer is off and the buttons are disabled, Cancel enabled; afterwards all is as
// it was, and the search's tree, identifier and flag are shown.
TEST_F(DeviceScanTab, SearchRunsGuardedOnAWorker) {
  MakeScanningWindow();
  for (const bool timerOn : {true, false}) {
    window_->SetTimerEnabled(timerOn);
    script_.hold = true;
    script_.release = false;
    script_.holding = false;
    Search(QString("20"));
    WaitUntil(script_.holding);
    EXPECT_TRUE(tab_->ScanRunning());
    EXPECT_FALSE(window_->Timer1->isActive());
    for (QWidget* button : tab_->Buttons()) EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(tab_->ButtonDevicesCancel->isEnabled());
    EXPECT_EQ(window_->StatusPanel0->text(), "Searching for instruments");
    script_.release = true;
    tab_->WaitForScan();
    EXPECT_FALSE(tab_->ScanRunning());
    EXPECT_EQ(window_->Timer1->isActive(), timerOn);
    for (QWidget* button : tab_->Buttons()) EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(tab_->ButtonDevicesCancel->isEnabled());
    EXPECT_TRUE(window_->StatusPanel0->text().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(DeviceSetupText(tab_->Tree),
              QString("COM1\r\nCOM3\r\n\tPrologix USB-GPIB device\r\n\t\tMultimeter K2000 COM3 ADDR:16 EOS:1 GPIB "
                      "IDN?:") + kK2000 + "\r\n");
    EXPECT_TRUE(tab_->CheckBoxDevicesValidated->isChecked());
    EXPECT_EQ(tab_->LabelDeviceSetupID->text(), tab_->Tree.SetupID());
    EXPECT_TRUE(Log().contains("  Serial poll 15 does not respond"));
    EXPECT_FALSE(Log().contains("  Serial poll 0 does not respond"));  // replaced
    EXPECT_EQ(Log().last().left(9), "Note that");
    EXPECT_EQ(tab_->ProgressBarDevices->value(), tab_->ProgressBarDevices->maximum());
  }
}

// A picture of the tab in the middle of a search, for the developers to look at.
TEST_F(DeviceScanTab, PictureDuringASearch) {
  MakeScanningWindow();
  script_.hold = true;
  Search(QString("20"));
  WaitUntil(script_.holding);
  QApplication::processEvents();
  window_->resize(1200, 700);
  window_->show();
  QApplication::processEvents();
  const QImage image = window_->grab().toImage();
  EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + "/devices-tab-search.png"));
  script_.release = true;
  tab_->WaitForScan();
}

TEST_F(DeviceScanTab, CancelledSearchKeepsTreeIdentifierAndFlag) {
  MakeScanningWindow();
  LoadSetup();
  tab_->ButtonFakeValidateClick();
  const QString tree = DeviceSetupText(tab_->Tree);
  const QString id = tab_->LabelDeviceSetupID->text();
  script_.hold = true;
  Search(QString("20"));
  WaitUntil(script_.holding);
  EXPECT_TRUE(tab_->Tree.FindTreeNodeByText("COM3"));  // the search's tree is shown meanwhile
  tab_->ButtonDevicesCancel->click();
  tab_->WaitForScan();
  EXPECT_EQ(DeviceSetupText(tab_->Tree), tree);
  EXPECT_EQ(tab_->LabelDeviceSetupID->text(), id);
  EXPECT_TRUE(tab_->CheckBoxDevicesValidated->isChecked());
  EXPECT_EQ(Log().last(), "Search cancelled; the previous device setup is kept");
  EXPECT_EQ(window_->Timer1->isActive(), true);
}

TEST_F(DeviceScanTab, ValidationShowsTheWorkersBoxesAndTicks) {
  MakeScanningWindow();
  LoadSetup();
  Find<QPushButton>("ButtonDevicesValidate")->click();
  EXPECT_FALSE(tab_->CheckBoxDevicesValidated->isChecked());
  tab_->WaitForScan();
  EXPECT_EQ(host_.Messages, QStringList{"8218"});
  EXPECT_TRUE(tab_->CheckBoxDevicesValidated->isChecked());
  EXPECT_EQ(Log().last(), "Validation finished.");
  EXPECT_TRUE(Log().contains("      Wachendorf validated"));
}

TEST_F(DeviceScanTab, CancelledValidationEndsUnvalidated) {
  MakeScanningWindow();
  LoadSetup();
  tab_->ButtonFakeValidateClick();
  script_.holdPorts = true;
  Find<QPushButton>("ButtonDevicesValidate")->click();
  WaitUntil(script_.holding);
  tab_->CancelScan();
  tab_->WaitForScan();
  EXPECT_FALSE(tab_->CheckBoxDevicesValidated->isChecked());
  EXPECT_EQ(Log().last(), "Validation cancelled; the devices are not validated");
}

TEST_F(DeviceScanTab, ScanWaitsForTheRunningPassWithoutStoppingIt) {
  MakeScanningWindow();
  TPassEngine engine;
  const std::int64_t start = clock_.TickMs();
  engine.finished = [&] { return clock_.TickMs() - start >= 700; };
  ActiveEngine = &engine;
  Find<QPushButton>("ButtonDevicesValidate")->click();
  EXPECT_FALSE(window_->Timer1->isActive());
  tab_->WaitForScan();
  EXPECT_TRUE(script_.passIdleAtStart.load());
  EXPECT_EQ(engine.terminates, 0);
  EXPECT_GE(clock_.TotalSleptMs(), 700);
  EXPECT_TRUE(window_->Timer1->isActive());
  ActiveEngine = nullptr;
}

// The window closed while a scan still waits for the running pass: the scan never starts, so nothing is
// sent to the instruments once the program has closed.
TEST_F(DeviceScanTab, ClosingTheWindowWhileTheScanWaitsForThePassStartsNoScan) {
  const std::function<void()> clicks[] = {
      [&] { Find<QPushButton>("ButtonDevicesValidate")->click(); },
      [&] { Search(QString("20")); },
  };
  for (const auto& click : clicks) {
    MakeScanningWindow();
    LoadSetup();
    const QString tree = DeviceSetupText(tab_->Tree);
    auto* engine = new TPassEngine;  // the close frees it
    const std::int64_t start = clock_.TickMs();
    engine->finished = [this, start] { return clock_.TickMs() - start >= 700; };
    ActiveEngine = engine;
    QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
    click();
    tab_->WaitForScan();
    EXPECT_EQ(ActiveEngine, nullptr);  // the close waited for the pass
    EXPECT_FALSE(tab_->ScanRunning());
    EXPECT_FALSE(Log().contains("Trying to validate the setup"));
    EXPECT_FALSE(Log().contains("prologix scan"));
    EXPECT_EQ(DeviceSetupText(tab_->Tree), tree);
  }
}

// A search started from the Devices tab while a measurement reset waits for the running pass: the reset
// ends first, and passes stay off until the search has ended, so none meets it on the ports.
TEST_F(DeviceScanTab, ASearchStartedWhileAResetWaitsKeepsPassesOffUntilItEnds) {
  MakeScanningWindow();
  window_->SetTimerEnabled(true);
  auto* measurement = new TMeasurement(window_->MeasurementsList);
  measurement->Active = true;
  TPassEngine engine;
  const std::int64_t start = clock_.TickMs();
  engine.finished = [&] { return clock_.TickMs() - start >= 700; };
  ActiveEngine = &engine;
  script_.hold = true;
  QTimer::singleShot(0, window_.get(), [this] { Search(QString("20")); });
  ASSERT_TRUE(window_->MeasurementsTab->ResetMeasurementGuarded(*measurement));
  EXPECT_FALSE(measurement->Active) << "reset";
  WaitUntil(script_.holding);
  EXPECT_TRUE(tab_->ScanRunning());
  EXPECT_FALSE(window_->Timer1->isActive());
  script_.release = true;
  tab_->WaitForScan();
  EXPECT_TRUE(window_->Timer1->isActive());
  ActiveEngine = nullptr;
}

// The scan's worker has the ports to itself: the instrument tools cannot be used while it runs (a tool
// exchange would meet it on the same controller), and they can again once it has ended.
TEST_F(DeviceScanTab, InstrumentToolsWaitForTheScan) {
  MakeScanningWindow();
  TToolsTab* tools = window_->ToolsTab;
  window_->resize(1200, 700);
  window_->show();
  window_->PageControlMain->setCurrentWidget(tools);
  tools->PageControlTools->setCurrentWidget(tools->TabSheetToolsGPIB);
  ASSERT_TRUE(tools->ButtonGPIBSend->isVisible());
  script_.hold = true;
  Search(QString("20"));
  WaitUntil(script_.holding);
  for (QWidget* button : tools->InstrumentButtons()) EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(tools->ButtonGPIBSend, Qt::LeftButton);
  EXPECT_TRUE(host_.Messages.isEmpty());
  script_.release = true;
  tab_->WaitForScan();
  for (QWidget* button : tools->InstrumentButtons()) EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(tools->ButtonGPIBSend, Qt::LeftButton);
  EXPECT_EQ(host_.Messages, QStringList{"No instrument selected"});
}

TEST_F(DeviceScanTab, ClosingTheWindowCancelsTheScanAndWaits) {
  MakeScanningWindow();
  LoadSetup();
  const QString tree = DeviceSetupText(tab_->Tree);
  script_.hold = true;
  Search(QString("20"));
  WaitUntil(script_.holding);
  window_->close();
  EXPECT_FALSE(tab_->ScanRunning());
  EXPECT_EQ(DeviceSetupText(tab_->Tree), tree);
}

}  // namespace
}  // namespace tyrne
