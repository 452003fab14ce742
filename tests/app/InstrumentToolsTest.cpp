// The GPIB, COM and furnace tools of the Tools tab through the real links, with simulated peers on
// pseudo-terminals in virtual time, driven through the widgets.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/ToolsTab.h"
#include "base/FormatSettings.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/search/ComPortNames.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/app/ToolsFixture.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimModbusPeer.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimOxygenAnalyser.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPrologixPeer.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::test {
namespace {

// Split into lines so that a test can ask for a whole line. A search in the full text would also
// accept a line with something before or after the expected words.
QStringList MemoLines(const QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }

// One simulated controller with a multimeter at address 7. The device tree has two more lines, a
// spectrometer at address 9 that nothing answers for and a LAN device, which the tests of order
// and refusal use.
class GpibToolTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    peer.Controller().Attach(7, &dmm);
    Pace(peer);
    AddDevice("Multimeter K2000 " + peer.DevicePath() + " ADDR:7 EOS:0 GPIB");
    AddDevice("Imp.Spectrometer SI1260 " + peer.DevicePath() + " ADDR:9 EOS:0 GPIB");
    AddDevice("PotGal DMM6500 10.0.0.2 5025 LAN");
    ShowPage("GPIB");
  }
  // The command is set without key events. That matters for the history: a key typed into this
  // edit drops the chosen history line, while setting the text this way types none.
  void Send(const QString& command, bool wait) {
    tools_->EditGPIBSend->setText(command);
    tools_->CheckBoxGPIBWait->setChecked(wait);
    Click(tools_->ButtonGPIBSend);
  }

  sim::TSimPrologixPeer peer;
  sim::TSimInstrument dmm{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A"};
};

TEST_F(GpibToolTest, ListsMultimetersThenSpectrometersThenPotentiostats) {
  ASSERT_EQ(3, tools_->ListBoxGPIBDevices->count());
  EXPECT_TRUE(tools_->ListBoxGPIBDevices->item(0)->text().startsWith("Multimeter"));
  EXPECT_TRUE(tools_->ListBoxGPIBDevices->item(1)->text().startsWith("Imp.Spectrometer"));
  // The LAN instrument is listed with the others although this tool cannot talk to it. The refusal
  // comes on sending.
  EXPECT_TRUE(tools_->ListBoxGPIBDevices->item(2)->text().startsWith("PotGal"));
}

// Commands that begin with "++" are for the Prologix controller itself, which answers them
// directly. A "++read eoi" here would address the instrument and wait for data it has no reason to
// send.
TEST_F(GpibToolTest, ControllerCommandIsAnsweredWithoutARead) {
  Choose(tools_->ListBoxGPIBDevices, 0);
  Send("++ver", false);
  EXPECT_TRUE(MemoLines(tools_->MemoGPIBResponse).contains("Response :Prologix GPIB-USB Controller version 6.107"));
  EXPECT_FALSE(peer.Controller().Lines().contains("++read eoi"));
  // The controller was set to the address from the chosen line, ADDR:7, even though the command
  // was not meant for the instrument.
  EXPECT_EQ(7, peer.Controller().Address());
}

// An instrument talks on the bus only when it is told to, so the controller needs "++read eoi"
// straight after the query. The two ASSERTs make sure that both lines exist before the list is
// indexed.
TEST_F(GpibToolTest, InstrumentCommandWithWaitIsFollowedByARead) {
  Choose(tools_->ListBoxGPIBDevices, 0);
  Send("*IDN?", true);
  const QList<QByteArray> lines = peer.Controller().Lines();
  const qsizetype idn = lines.indexOf("*IDN?");
  ASSERT_GE(idn, 0);
  ASSERT_LT(idn + 1, lines.size());
  EXPECT_EQ("++read eoi", lines[idn + 1]);
  EXPECT_TRUE(MemoLines(tools_->MemoGPIBResponse).contains("Response :KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A"));
  EXPECT_TRUE(MemoLines(tools_->MemoGPIBResponse).contains("Status   :"));

  // The read of the first command is still in the record and would fail the check that "*RST"
  // causes none.
  peer.Controller().ClearLines();
  Send("*RST", false);  // no wait: no read
  // Without the wait state Send can return before the peer has taken the command, so the test
  // polls for up to 400 * 5 ms = 2 seconds.
  for (int i = 0; i < 400 && !peer.Controller().Lines().contains("*RST"); ++i) QTest::qWait(5);
  EXPECT_TRUE(peer.Controller().Lines().contains("*RST"));
  EXPECT_FALSE(peer.Controller().Lines().contains("++read eoi"));
}

TEST_F(GpibToolTest, HistoryKeepsTheWaitStateAndATypedKeyStartsANewLine) {
  Choose(tools_->ListBoxGPIBDevices, 0);
  Send("++ver", false);
  Send("*IDN?", true);
  ASSERT_EQ(2, tools_->ListBoxGPIBList->count());
  // Choosing a history line brings back both parts of the command, its text and whether it waited.
  // "++ver" was sent without waiting and "*IDN?" with it, so the check box has to change between
  // the two.
  Choose(tools_->ListBoxGPIBList, 0);
  EXPECT_EQ("++ver", tools_->EditGPIBSend->text());
  EXPECT_FALSE(tools_->CheckBoxGPIBWait->isChecked());
  Choose(tools_->ListBoxGPIBList, 1);
  EXPECT_TRUE(tools_->CheckBoxGPIBWait->isChecked());
  Click(tools_->ButtonGPIBSend);  // a history line chosen: sent again, not added
  EXPECT_EQ(2, tools_->ListBoxGPIBList->count());
  // The End key changes no text, yet it counts as typing: the history line is no longer chosen,
  // and the next send adds a third line although the command is the same as before.
  QTest::keyClick(tools_->EditGPIBSend, Qt::Key_End);
  EXPECT_TRUE(tools_->ListBoxGPIBList->selectedItems().isEmpty());
  Click(tools_->ButtonGPIBSend);
  EXPECT_EQ(3, tools_->ListBoxGPIBList->count());
}

TEST_F(GpibToolTest, RefusalsAndASilentController) {
  Send("*IDN?", true);
  EXPECT_EQ(QStringList{"No instrument selected"}, host_.Messages);
  Choose(tools_->ListBoxGPIBDevices, 2);
  Send("*IDN?", true);
  // value(1) gives an empty string if there is no second message, so a missing one fails the
  // comparison and does not stop the program.
  EXPECT_EQ("Tool does not currently work with LAN type instruments", host_.Messages.value(1));

  // The controller is set up before the command goes out. If it does not answer that, the exchange
  // must end there, and the instrument command must not appear among the lines received.
  peer.Controller().SetSilent(true);
  Choose(tools_->ListBoxGPIBDevices, 0);
  Send("*IDN?", true);
  const QString memo = tools_->MemoGPIBResponse->toPlainText();
  EXPECT_TRUE(memo.contains("Controller set-up failed")) << memo.toStdString();
  EXPECT_FALSE(peer.Controller().Lines().contains("*IDN?"));
}

// The controller is not given an address no GPIB instrument has; the command is not kept as sent.
TEST_F(GpibToolTest, AddressesNoGpibInstrumentHasAreRefused) {
  // The two cases fail for different reasons: 31 is read as a number and found out of range, while
  // "-1" is not taken as an address at all.
  const struct {
    const char* address;
    const char* problem;
  } cases[] = {{"ADDR:31", "GPIB address 31 is outside 0..30"},
               {"ADDR:-1", "the device text has no GPIB address (0..30)"}};
  for (const auto& c : cases) AddDevice("Multimeter K2010 " + peer.DevicePath() + " " + c.address + " EOS:0 GPIB");
  ShowPage("GPIB");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].address);
    const QString line = "Multimeter K2010 " + peer.DevicePath() + " " + cases[i].address + " EOS:0 GPIB";
    // The new lines stand at rows 1 and 2, behind the K2000 of the fixture and ahead of the
    // spectrometer, because multimeters are listed first. The ASSERT confirms the row before it is
    // chosen.
    ASSERT_EQ(line, tools_->ListBoxGPIBDevices->item(1 + i)->text());
    Choose(tools_->ListBoxGPIBDevices, 1 + i);
    host_.Messages.clear();
    Send("*IDN?", true);
    EXPECT_EQ(("Nothing sent to '" + line + "': " + cases[i].problem + ".").toStdString(),
                host_.Messages.join(" | ").toStdString());
  }
  // Not even the set-up commands may have been sent, and the history and the response memo stay
  // empty.
  EXPECT_TRUE(peer.Controller().Lines().isEmpty());
  EXPECT_EQ(0, tools_->ListBoxGPIBList->count());
  EXPECT_TRUE(tools_->MemoGPIBResponse->toPlainText().isEmpty());
}

// A paced clock that looks at the window whenever the link waits.
class TProbeClock : public sim::TSimPacedClock {
 public:
  using sim::TSimPacedClock::TSimPacedClock;
  // Called before a wait of the link, while the exchange is still going on. Without it the clock
  // behaves like the plain paced one.
  std::function<void()> Probe;
  void Sleep(std::int64_t ms) override {
    if (Probe) Probe();
    sim::TSimPacedClock::Sleep(ms);
  }
};

TEST_F(GpibToolTest, ExchangeRunsWithTheTimerOffAndTheButtonsDisabled) {
  TProbeClock probe(peer);
  UseClock(probe);
  QList<bool> timer, button;
  probe.Probe = [&] {
    timer << window_->Timer1->isActive();
    button << tools_->ButtonReadMFC->isEnabled();
  };
  // The timer is started first, so that finding it stopped during the exchange, and running again
  // afterwards, can be put down to the exchange.
  window_->Timer1->start();
  Choose(tools_->ListBoxGPIBDevices, 0);
  Send("*IDN?", true);
  // An empty list contains no true either, so without this check the next two would pass even if
  // the link had not waited once.
  ASSERT_FALSE(timer.isEmpty());
  EXPECT_FALSE(timer.contains(true));
  EXPECT_FALSE(button.contains(true));
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_TRUE(tools_->ButtonReadMFC->isEnabled());
  // The probe clock ends with this test body while the tool lives on until the fixture is taken
  // down, so the tool gets the fixture's clock back.
  UseClock(*paced_);
}

// The device lists of the shown page follow the device tree each time the user comes back to the tab,
// the first time included.
class ToolsTabShowTest : public ToolsFixture {
 protected:
  // A real click on the middle of the tab, so the page changes by the same path as for the user.
  void ClickMainTab(QWidget* page) {
    QTabBar* bar = window_->PageControlMain->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window_->PageControlMain->indexOf(page)).center());
  }
};

TEST_F(ToolsTabShowTest, DeviceListsAreFilledWhenTheTabIsShown) {
  struct TCase {
    const char* page;
    const char* line;
    // A pointer to member names the list of the page, so one loop body serves both pages.
    QListWidget* TToolsTab::*list;
  };
  const TCase cases[] = {
      {"GPIB", "Multimeter K2000 COM1 ADDR:7 EOS:0 GPIB", &TToolsTab::ListBoxGPIBDevices},
      {"Mass flow", "MassFlowController GSC COM2 ADDR:3", &TToolsTab::ListBoxToolsMFC},
  };
  for (const TCase& c : cases) {
    if (QString(c.page) != "GPIB") ShowPage(c.page);  // GPIB is the page the tab opens with
    ClickMainTab(window_->DevicesTab);
    AddDevice(c.line);
    ClickMainTab(tools_);
    QListWidget* list = tools_->*c.list;
    ASSERT_EQ(1, list->count()) << c.page;
    EXPECT_EQ(c.line, list->item(0)->text());
    // Chosen, away and back with another device added: still chosen.
    Choose(list, 0);
    ClickMainTab(window_->DevicesTab);
    // Replacing "COM" with "COM1" turns COM1 into COM11 and COM2 into COM12, which gives a second
    // line that differs from the first in its port.
    AddDevice(QString(c.line).replace("COM", "COM1"));
    ClickMainTab(tools_);
    ASSERT_EQ(2, list->count()) << c.page;
    ASSERT_NE(nullptr, list->currentItem());
    // In a QListWidget the current row and the selected row are separate. A refilled list could
    // keep one and lose the other, so both are checked.
    EXPECT_TRUE(list->currentItem()->isSelected());
    EXPECT_EQ(c.line, list->currentItem()->text());
  }
}

class ComToolTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    ShowPage("COM");
  }
};

TEST_F(ComToolTest, PortListComesFromTheSerialPortMap) {
  sim::TSimPtyPeer device;
  ASSERT_TRUE(device.Start());
  // An enumerator that reports a single device, the pseudo-terminal, so the result does not depend
  // on the ports of the machine that runs the test.
  class TOneDevice : public ISerialPortEnumerator {
   public:
    explicit TOneDevice(const QString& path) : path_(path) {}
    QList<TSerialDeviceEntry> Devices() const override { return {{path_, QString()}}; }

   private:
    QString path_;
  };
  // The map starts from a file in the test's temporary folder, so no earlier numbering is present
  // and the one device gets COM1.
  TSerialPortMap map(temp_.file("ports.map"));
  tools_->ListComPorts = [&] {
    QStringList names;
    const TPortSet ports = ListExistingComPorts(map, TOneDevice(device.DevicePath()));
    // The set is turned into names by port number. The loop runs from 1 to 254, which fits the
    // 8-bit number that PortNumberToString is given.
    for (int i = 1; i < 255; ++i)
      if (ports.test(i)) names << PortNumberToString(std::uint8_t(i));
    return names;
  };
  Click(tools_->ButtonEditToolsCOMListPorts);
  ASSERT_EQ(1, tools_->ListBoxEditToolsCOMPorts->count());
  EXPECT_EQ("COM1", tools_->ListBoxEditToolsCOMPorts->item(0)->text());
}

TEST_F(ComToolTest, AsciiCommandWithItsTerminatorAndTheAnswerLogged) {
  sim::TSimPtyPeer peer;
  // The peer answers a line at once with "ECHO " and the line itself, so the log can be checked
  // for the sent text and for the answer separately.
  peer.SetLineResponder([](const QByteArray& line) { return sim::TSimReplies{{0, "ECHO " + line + "\r\n"}}; });
  ASSERT_TRUE(peer.Start());
  sim::TSimPacedClock clock(peer);
  UseClock(clock);
  tools_->ListComPorts = [&] { return QStringList{peer.DevicePath()}; };
  Click(tools_->ButtonEditToolsCOMListPorts);

  // Sent before a port is chosen: the log must hold the hint and nothing else, so the whole text
  // is compared.
  Click(tools_->ButtonEditToolsCOMSend);
  EXPECT_EQ("Select COM port to send data to", tools_->MemoEditToolsCOMLog->toPlainText());

  Choose(tools_->ListBoxEditToolsCOMPorts, 0);
  tools_->EditToolsCOM->setText("MEAS?");
  tools_->CheckBoxToolsCOMResult->setChecked(true);
  Click(tools_->ButtonEditToolsCOMSend);
  // The terminator has not been set yet, so this is the default: one carriage return after the
  // command.
  EXPECT_EQ(QByteArray("MEAS?\r"), peer.Received());
  const QString log = tools_->MemoEditToolsCOMLog->toPlainText();
  EXPECT_TRUE(log.contains("Sent: MEAS? to " + peer.DevicePath())) << log.toStdString();
  EXPECT_TRUE(log.contains("ECHO MEAS?")) << log.toStdString();

  tools_->EditToolsCOMTerminator->setText("\n");  // blanks only: CR
  tools_->EditToolsCOM->setText("A");
  tools_->CheckBoxToolsCOMResult->setChecked(false);
  Click(tools_->ButtonEditToolsCOMSend);
  tools_->EditToolsCOMTerminator->setText("#");
  tools_->EditToolsCOM->setText("B");
  Click(tools_->ButtonEditToolsCOMSend);
  // The last two commands were sent without waiting and may still be on their way. "MEAS?\r" has 6
  // bytes, "A\r" and "B#" have 2 each, which makes the 10 to wait for.
  ASSERT_TRUE(peer.WaitForReceived(10, 2000));
  EXPECT_EQ(QByteArray("MEAS?\rA\rB#"), peer.Received());
  // Sent without waiting is no failure.
  EXPECT_FALSE(tools_->MemoEditToolsCOMLog->toPlainText().contains("Failed"));

  ASSERT_EQ(3, tools_->ListBoxEditToolsCOMHistory->count());
  Choose(tools_->ListBoxEditToolsCOMHistory, 0);
  EXPECT_EQ("MEAS?", tools_->EditToolsCOM->text());
  // The text goes into the edits of both modes, so the history line is there whichever mode is in
  // use.
  EXPECT_EQ("MEAS?", tools_->Edit2ToolsCOM->text());
}

TEST_F(ComToolTest, BinaryValuesUpToTheFirstNonNumberAndNoneAbove255) {
  sim::TSimSerialRecorder recorder;
  ASSERT_TRUE(recorder.Start());
  sim::TSimPacedClock clock(recorder);
  UseClock(clock);
  tools_->ListComPorts = [&] { return QStringList{recorder.DevicePath()}; };
  Click(tools_->ButtonEditToolsCOMListPorts);
  Choose(tools_->ListBoxEditToolsCOMPorts, 0);
  QRadioButton* binary = tools_->RadioButton2ToolsCOMBINARY;
  QTest::mouseClick(binary, Qt::LeftButton, {}, QPoint(8, binary->height() / 2));  // on its circle
  ASSERT_TRUE(binary->isChecked());

  struct TCase {
    const char* text;
    QByteArray sent;
    const char* logged;
  };
  // Reading stops at the first word that is not a number, so "1 2 3 x 4" sends 01 02 03. A value
  // above 255 before that point holds back the whole command, including the valid 1 and 2, and "x
  // 1" leaves nothing to send. The recorder does not answer, so the commands that are sent end
  // with a timeout in the log.
  const TCase cases[] = {
      {"1 2 3 x 4", QByteArray::fromHex("010203"), "No result, response status: Timeout while waiting for response"},
      {"1 2 300 x 4", QByteArray(), "Value 300 does not fit in 8 bits (0-255): nothing sent"},
      {"x 1", QByteArray(), "No values to send"},
      {"0 255", QByteArray::fromHex("00ff"), "No result, response status"},
  };
  // Collects what the rows should have sent, 01 02 03 and then 00 ff, 5 bytes in all. The two
  // refused rows add nothing, so a byte sent by one of them would stand ahead of 00 ff and fail
  // the comparison.
  QByteArray all;
  for (const TCase& c : cases) {
    tools_->MemoEditToolsCOMLog->clear();
    tools_->Edit2ToolsCOM->setText(c.text);
    Click(tools_->ButtonEditToolsCOMSend);
    all += c.sent;
    EXPECT_TRUE(tools_->MemoEditToolsCOMLog->toPlainText().contains(c.logged))
        << c.text << ": " << tools_->MemoEditToolsCOMLog->toPlainText().toStdString();
  }
  ASSERT_TRUE(recorder.WaitForReceived(int(all.size()), 2000));
  EXPECT_EQ(all, recorder.Received());
}

// A Eurotherm on a pseudo-terminal, its line in the device tree and chosen on the furnace page.
class FurnaceToolTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    Pace(peer);
    AddDevice("Eurotherm 2216 " + peer.DevicePath() + " ADDR:1");
    // The registers get values that differ from one another, so an edit filled from the wrong
    // register shows up in the tests.
    for (const auto& [p, v] : {std::pair{1, 851}, {2, 900}, {5, 870}, {35, 50}, {111, 1200}, {6, 12}, {8, 240},
                               {9, 40}, {320, 0}, {531, 2}})
      furnace.SetParameter(std::uint16_t(p), v);
    ShowPage("Furnace tool");
    // Furnace commands are refused as long as the devices are not validated, so the fixture marks
    // them validated for the tests that follow.
    Validated(true);
    Choose(tools_->ListBoxToolsFurnaceSelect, 0);
  }
  // Writes go without waiting for the echo: the controller may still be taking the last one.
  void WaitForWrites(int count) {
    // Counts the requests of Modbus function 6, which writes one register, for up to 2 seconds. It
    // does not fail when the time runs out; the checks after it do. The count runs from the start
    // of the test, not from the last click.
    for (int i = 0; i < 400 && furnace.Requests(6).size() < count; ++i) QTest::qWait(5);
  }
  // The order is that of the page and not of the registers: temperature (1), current set point
  // (5), target set point (2), ramp rate (35) and set point limit (111). Comparisons with this
  // list must keep to it.
  QList<double> Operational() const {
    return {tools_->KvDoubleEditToolsFurnaceTemperature->Value(), tools_->KvDoubleEditToolsFurnaceCurrentSetpoint->Value(),
            tools_->KvDoubleEditToolsFurnaceTargetSetpoint->Value(), tools_->KvDoubleEditToolsFurnaceRampRate->Value(),
            tools_->KvDoubleEditSPLimit->Value()};
  }

  sim::TSimEurotherm furnace{1};
  sim::TSimModbusPeer peer{furnace};
};

TEST_F(FurnaceToolTest, ShowingThePageListsTheFurnacesAndClearsTheValues) {
  AddDevice("Eurotherm 3216 COM7 ADDR:2");
  tools_->KvDoubleEditToolsFurnaceRampRate->SetValue(9);
  // Leaving the tab and coming back is what fills the list again, so the second furnace appears.
  // The same step clears the edits: the 9 set above must be 0.
  window_->PageControlMain->setCurrentIndex(0);
  window_->PageControlMain->setCurrentWidget(tools_);
  ASSERT_EQ(2, tools_->ListBoxToolsFurnaceSelect->count());
  EXPECT_EQ("Eurotherm 3216 COM7 ADDR:2", tools_->ListBoxToolsFurnaceSelect->item(1)->text());
  EXPECT_EQ(0, tools_->KvDoubleEditToolsFurnaceRampRate->Value());
}

TEST_F(FurnaceToolTest, ReadButtonsFillTheirEditsFromTheirOwnRegisters) {
  Click(tools_->ButtonToolsFurnaceRead);
  EXPECT_EQ((QList<double>{851, 870, 900, 50, 1200}), Operational());
  Click(tools_->ButtonToolsFurnacePIDRead);
  EXPECT_EQ(12, tools_->KvDoubleEditProportional->Value());
  EXPECT_EQ(240, tools_->KvDoubleEditIntegral->Value());
  EXPECT_EQ(40, tools_->KvDoubleEditDerivate->Value());
  // Reading one group clears the edits of the other, so values from an earlier read, possibly of
  // another furnace, do not stand beside fresh ones.
  EXPECT_EQ((QList<double>{0, 0, 0, 0, 0}), Operational());
  Click(tools_->ButtonToolsFurnaceReadConfiguration);
  EXPECT_EQ(0, tools_->KvIntegerEditToolsFurnaceConfTimer->Value());
  EXPECT_EQ(2, tools_->KvIntegerEditToolsFurnaceConfRampUnit->Value());
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();

  // The requests, in order: registers and word counts of function 3.
  QList<QPair<int, int>> reads;
  // After the device address and the function code, bytes 2 and 3 hold the register and bytes 4
  // and 5 the word count, high byte first: 00 6F is register 111. The casts to unsigned keep a
  // byte above 127 from turning negative.
  for (const QByteArray& r : furnace.Requests(3))
    reads.append({(std::uint8_t(r[2]) << 8) | std::uint8_t(r[3]), (std::uint8_t(r[4]) << 8) | std::uint8_t(r[5])});
  // The temperature and both set points lie within registers 1 to 5 and come from one request. The
  // other values are read one by one, in this order.
  EXPECT_EQ((QList<QPair<int, int>>{{1, 5}, {35, 2}, {111, 2}, {6, 2}, {8, 2}, {9, 2}, {320, 1}, {531, 1}}), reads);
}

TEST_F(FurnaceToolTest, FailedReadsAreReportedAndEachEditKeepsItsDefault) {
  // One request goes unanswered. The timer type keeps its default of 128, and the ramp unit, read
  // next, still arrives as 2: a failed read does not stop the ones after it.
  furnace.SetFault(sim::TSimModbusSlave::TFault::Silent, 1);  // the timer type read fails
  Click(tools_->ButtonToolsFurnaceReadConfiguration);
  EXPECT_EQ(128, tools_->KvIntegerEditToolsFurnaceConfTimer->Value());
  EXPECT_EQ(2, tools_->KvIntegerEditToolsFurnaceConfRampUnit->Value());
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith("Reading the furnace failed:\r\nRegister 320: ")) << host_.Messages[0].toStdString();

  // The damaged answer is the one to the joint request for registers 1 to 5, so three edits stay
  // at 0 together, while the ramp rate and the limit come from later requests and are filled.
  furnace.SetFault(sim::TSimModbusSlave::TFault::BadCRC, 1);
  Click(tools_->ButtonToolsFurnaceRead);
  EXPECT_EQ((QList<double>{0, 0, 0, 50, 1200}), Operational());
  EXPECT_TRUE(host_.Messages.value(1).contains("Registers 1 to 5: "));
}

TEST_F(FurnaceToolTest, GuardMessagesAndNothingSent) {
  struct TCase {
    bool validated;
    bool selected;
    // A pointer to member, so a row can name its button before the page object is known.
    QPushButton* TToolsTab::*button;
    const char* message;
  };
  const TCase cases[] = {
      {false, true, &TToolsTab::ButtonToolsFurnaceRead, "Devices not validated, cannot comply."},
      {false, true, &TToolsTab::ButtonToolsFurnaceWriteConfiguration, "Devices not validated, cannot comply."},
      {true, false, &TToolsTab::ButtonToolsFurnaceRead, "No furnace selected, cannot read"},
      {true, false, &TToolsTab::ButtonToolsFurnacePIDRead, "No furnace selected, cannot read"},
      {true, false, &TToolsTab::ButtonToolsFurnaceReadConfiguration, "No furnace selected, cannot read"},
      {true, false, &TToolsTab::ButtonToolsFurnaceWrite, "No furnace selected, cannot write"},
      {true, false, &TToolsTab::ButtonToolsFurnacePIDWrite, "No furnace selected, cannot write"},
      {true, false, &TToolsTab::Button8, "No furnace selected, cannot write"},
  };
  // A value that must not survive: a refused read leaves 0 in the edit, so that an old temperature
  // is not taken for a fresh one.
  tools_->KvDoubleEditToolsFurnaceTemperature->SetValue(5);
  for (const TCase& c : cases) {
    host_.Messages.clear();
    Validated(c.validated);
    if (c.selected)
      tools_->ListBoxToolsFurnaceSelect->setCurrentRow(0);
    else
      tools_->ListBoxToolsFurnaceSelect->clearSelection();
    Click(tools_->*c.button);
    EXPECT_EQ(QStringList{c.message}, host_.Messages) << c.message;
  }
  EXPECT_EQ(0, tools_->KvDoubleEditToolsFurnaceTemperature->Value());
  EXPECT_TRUE(furnace.Requests().isEmpty());
}

TEST_F(FurnaceToolTest, WritesAskFirstAndNoSendsNothing) {
  tools_->KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(650.4);
  tools_->KvDoubleEditToolsFurnaceRampRate->SetValue(49.5);
  // The answer has to be queued before the click, because the click runs through the question and
  // returns when the command has ended.
  host_.QueueAnswer(IHost::TMsgResult::No);
  Click(tools_->ButtonToolsFurnaceWrite);
  ASSERT_EQ(1, host_.Warnings.size());
  EXPECT_EQ("Confirm action", host_.Warnings[0].title);
  EXPECT_TRUE(host_.Warnings[0].text.startsWith("Are you sure to apply?\r\n\r\nFurnace: Eurotherm 2216 "));
  // The question shows the rounded values, as they would be written: 650.4 becomes 650 and 49.5
  // becomes 50. The user confirms what the furnace gets, not what was typed.
  EXPECT_TRUE(host_.Warnings[0].text.contains("\r\nTarget temperature: 650\r\nRamp rate: 50\r\n\r\nConfirm what unit"));
  EXPECT_TRUE(furnace.Requests().isEmpty());

  host_.QueueAnswer(IHost::TMsgResult::Yes);
  Click(tools_->ButtonToolsFurnaceWrite);
  WaitForWrites(2);
  EXPECT_EQ(650, furnace.Parameter(2));
  EXPECT_EQ(50, furnace.Parameter(35));

  tools_->KvDoubleEditProportional->SetValue(20);
  tools_->KvDoubleEditIntegral->SetValue(300);
  tools_->KvDoubleEditDerivate->SetValue(50);
  // No answer is queued here: the three PID values are written without a question.
  Click(tools_->ButtonToolsFurnacePIDWrite);
  // The count includes the two writes of the set point and the ramp rate, so 2 + 3 = 5. The two
  // configuration writes further down bring it to 7, as the declined attempt adds none.
  WaitForWrites(5);
  EXPECT_EQ(20, furnace.Parameter(6));
  EXPECT_EQ(300, furnace.Parameter(8));
  EXPECT_EQ(50, furnace.Parameter(9));

  tools_->KvIntegerEditToolsFurnaceConfTimer->SetValue(1);
  tools_->KvIntegerEditToolsFurnaceConfRampUnit->SetValue(0);
  host_.QueueAnswer(IHost::TMsgResult::No);
  Click(tools_->ButtonToolsFurnaceWriteConfiguration);
  EXPECT_EQ(0, furnace.Parameter(320));
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  Click(tools_->ButtonToolsFurnaceWriteConfiguration);
  WaitForWrites(7);
  EXPECT_EQ(1, furnace.Parameter(320));
  EXPECT_EQ(0, furnace.Parameter(531));
  EXPECT_EQ("Are you sure to apply?", host_.Warnings.last().text);
}

// The set point and ramp rate edits show a typed value as the whole number that will be written.
TEST_F(FurnaceToolTest, TypedValuesShowWhatIsWritten) {
  window_->show();
  window_->activateWindow();
  // Keyboard focus belongs to the active window, and the edits react to gaining and losing it, so
  // the test cannot go on without it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // Taken from the settings in use, so the typed number is valid where the decimal separator is a
  // comma too.
  const QString point(FormatSettings().DecimalSeparator);
  // Selects the old text before typing, so the new number replaces it and is not added to it.
  const auto type = [](TKvDoubleEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  };
  type(tools_->KvDoubleEditToolsFurnaceTargetSetpoint, "650" + point + "6");
  type(tools_->KvDoubleEditToolsFurnaceRampRate, "49" + point + "5");
  tools_->KvDoubleEditProportional->setFocus();  // leaving the edit shows its value as the page does
  EXPECT_EQ("651", tools_->KvDoubleEditToolsFurnaceTargetSetpoint->text());
  EXPECT_EQ("50", tools_->KvDoubleEditToolsFurnaceRampRate->text());
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  Click(tools_->ButtonToolsFurnaceWrite);
  WaitForWrites(2);
  EXPECT_EQ(651, furnace.Parameter(2));
  EXPECT_EQ(50, furnace.Parameter(35));
}

// A Modbus register has 16 bits: 70000 is above the largest unsigned value, 65535, and -40000
// below the smallest signed one, -32768. NaN has no whole number at all. The refusal comes before
// the question, so no warning is shown and nothing is queued for one.
TEST_F(FurnaceToolTest, ValuesNoRegisterTakesAreRefused) {
  tools_->KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(NAN);
  Click(tools_->ButtonToolsFurnaceWrite);
  tools_->KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(70000);
  Click(tools_->ButtonToolsFurnaceWrite);
  tools_->KvDoubleEditDerivate->SetValue(-40000);
  Click(tools_->ButtonToolsFurnacePIDWrite);
  ASSERT_EQ(3, host_.Messages.size());
  for (const QString& message : host_.Messages) EXPECT_TRUE(message.contains("nothing sent")) << message.toStdString();
  EXPECT_TRUE(host_.Warnings.isEmpty());
  EXPECT_TRUE(furnace.Requests().isEmpty());
}

// Address 0 is the broadcast every controller on the bus obeys, and a frame has one byte for it: such a
// line is refused before anything is asked or sent.
TEST_F(FurnaceToolTest, AddressesNoModbusDeviceTakesAreRefused) {
  const QString prefix = "Eurotherm 2216 " + peer.DevicePath() + " ";
  for (const auto& l : kRefusedModbusAddresses) AddDevice(prefix + l.address);
  window_->PageControlMain->setCurrentIndex(0);
  window_->PageControlMain->setCurrentWidget(tools_);  // the page shown again lists them
  tools_->KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(650);
  // Row 0 is the valid furnace from SetUp, so the refused lines start at row 1. All seven furnace
  // buttons are passed in, since reads and writes alike must turn such a line down.
  ExpectRefusedModbusLines(tools_->ListBoxToolsFurnaceSelect, 1, prefix,
                           {tools_->ButtonToolsFurnaceRead, tools_->ButtonToolsFurnaceWrite,
                            tools_->ButtonToolsFurnacePIDRead, tools_->ButtonToolsFurnacePIDWrite,
                            tools_->ButtonToolsFurnaceReadConfiguration,
                            tools_->ButtonToolsFurnaceWriteConfiguration, tools_->Button8});
  EXPECT_TRUE(host_.Warnings.isEmpty());
  EXPECT_TRUE(furnace.Requests().isEmpty());
}

// The sweep of 1001 set points on an in-memory line in virtual time (the real Modbus link; the controller
// answers each frame at once).
class FurnaceMapTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    // The furnace answers within the call that writes the frame. No second thread or real port is
    // involved, which makes the number of requests in a sweep exact.
    line.SetResponder([this](const QByteArray& written) { return furnace.Receive(written); });
    // Waits move this clock on and take no real time, so a sweep that lasts minutes on a real
    // furnace can run in a test.
    tools_->SetClock(clock);
    TSerialEnvironment environment;
    // With this factory the link opens the simulated line, so COM5 in the device text need not
    // exist on the machine.
    environment.DeviceFactory = line.Factory();
    environment.LogSink = [](const QString&) {};
    tools_->SetSerialEnvironment(environment);
    AddDevice("Eurotherm 2216 COM5 ADDR:1");
    ShowPage("Furnace tool");
    Choose(tools_->ListBoxToolsFurnaceSelect, 0);
  }
  // The line keeps using the clock it is given, so the clock is declared first and destroyed last.
  TVirtualClock clock;
  sim::TSimSerialLine line{clock};
  sim::TSimEurotherm furnace{1};
};

TEST_F(FurnaceMapTest, AsksFirstAndCanBeCancelled) {
  TLogCapture log;
  host_.QueueAnswer(IHost::TMsgResult::No);
  Click(tools_->Button8);
  EXPECT_TRUE(furnace.Requests().isEmpty());
  EXPECT_EQ("Confirm action", host_.Warnings.value(0).title);

  host_.QueueAnswer(IHost::TMsgResult::Yes);
  // Cancelled from the window while the sweep runs, after three read-backs.
  QTimer watcher;
  // A timer of 0 ms fires when the event loop gets its turn. The click on Button8 does not return
  // until the sweep has ended, so this works because the sweep lets events through, as it must for
  // the Cancel button to be usable.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (furnace.Requests(3).size() >= 3 && !tools_->ButtonToolsFurnaceMapCancel->isHidden())
      Click(tools_->ButtonToolsFurnaceMapCancel);
  });
  watcher.start(0);
  Click(tools_->Button8);
  watcher.stop();
  EXPECT_TRUE(tools_->ButtonToolsFurnaceMapCancel->isHidden());
  EXPECT_TRUE(tools_->Button8->isEnabled());
  EXPECT_EQ(1, furnace.Parameter(35));
  // The ramp rate, the set points of the sweep so far, then the 0 the confirmation promised.
  const QList<QByteArray> writes = furnace.Requests(6);
  // One ramp rate, at least three set points for the three read-backs, and the closing 0 make 5.
  // The upper bound leaves room for a few more steps before the cancel takes effect, but not for a
  // sweep that runs on.
  EXPECT_GE(writes.size(), 5);
  EXPECT_LT(writes.size(), 11);
  ASSERT_FALSE(writes.isEmpty());
  // Four bytes from position 2 of the request are the register and the value: register 2, the
  // target set point, gets 0. It is the last write, so the furnace is not left heating towards a
  // value of the sweep.
  EXPECT_EQ(QByteArray::fromHex("0002") + QByteArray::fromHex("0000"), writes.last().mid(2, 4));
  EXPECT_EQ(0, furnace.Parameter(2));
  EXPECT_TRUE(log.Has("Furnace write test"));
  EXPECT_TRUE(log.Has("Loop and written SP:1000 - read SP:1000"));
  EXPECT_TRUE(log.Has("Furnace write test cancelled"));
  EXPECT_TRUE(log.Has("Cancelled and written SP:0"));
}

// The sweep keeps the window live for minutes; a device search or validation started meanwhile would
// scan the furnace's port under it, so their buttons wait for the sweep to end.
TEST_F(FurnaceMapTest, DeviceScansWaitForTheSweep) {
  TDevicesTab* devices = window_->DevicesTab;
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  QList<bool> enabledDuringSweep;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // The buttons are looked at once, after two read-backs and with Cancel on show, which means
    // the sweep is well under way. The filled list keeps later ticks from doing it again.
    if (!enabledDuringSweep.isEmpty() || furnace.Requests(3).size() < 2 ||
        tools_->ButtonToolsFurnaceMapCancel->isHidden())
      return;
    enabledDuringSweep = {devices->ButtonDevicesSearch->isEnabled(), devices->ButtonDevicesValidate->isEnabled()};
    // A click on a disabled button does nothing in Qt. If the button were enabled, the search
    // would ask for its input, and the entry in host_.Inputs would show it.
    devices->ButtonDevicesSearch->click();
    devices->ButtonDevicesValidate->click();
    Click(tools_->ButtonToolsFurnaceMapCancel);
  });
  watcher.start(0);
  Click(tools_->Button8);
  watcher.stop();
  EXPECT_EQ(enabledDuringSweep, (QList<bool>{false, false}));
  EXPECT_TRUE(host_.Inputs.isEmpty()) << "no search was asked for";
  EXPECT_FALSE(devices->ScanRunning());
  EXPECT_TRUE(devices->ButtonDevicesSearch->isEnabled());
  EXPECT_TRUE(devices->ButtonDevicesValidate->isEnabled());
}

TEST_F(FurnaceMapTest, ClosingTheWindowEndsTheSweep) {
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // The timer goes on firing while the sweep winds down; the check for a visible window keeps it
    // from closing the window twice.
    if (furnace.Requests(3).size() >= 2 && window_->isVisible()) window_->close();
  });
  watcher.start(0);
  Click(tools_->Button8);
  watcher.stop();
  // Far fewer writes than the 1002 of a full sweep, so closing has stopped it early. As with
  // Cancel, the set point must end at 0.
  EXPECT_LT(furnace.Requests(6).size(), 10);
  EXPECT_EQ(0, furnace.Parameter(2)) << "the set point is not left high";
}

TEST_F(FurnaceMapTest, RunsDownToZeroAndLogsWhatTheControllerKeeps) {
  TLogCapture log;
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  furnace.SetParameter(2, 900);
  furnace.IgnoreWritesTo(2);  // a controller that keeps its set point
  const std::int64_t start = clock.TickMs();
  Click(tools_->Button8);
  // One write for the ramp rate and one for each set point from 1000 down to 0 make 1 + 1001 =
  // 1002. Each set point is read back once, hence 1001 reads.
  EXPECT_EQ(1002, furnace.Requests(6).size());
  EXPECT_EQ(1001, furnace.Requests(3).size());
  // The log takes the second number from the read-back and not from what was written, so a
  // controller that kept its 900 is seen as such.
  EXPECT_TRUE(log.Has("Loop and written SP:0 - read SP:900"));
  // 200000 ms over 1001 steps is about 200 ms a step: the furnace gets time between a write and
  // its read-back.
  EXPECT_GE(clock.TickMs() - start, 200000);
  furnace.IgnoreWritesTo(2, false);
  // The second sweep runs against a controller that takes its writes again, and must leave the set
  // point at 0.
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  Click(tools_->Button8);
  EXPECT_EQ(0, furnace.Parameter(2));
}

TEST_F(FurnaceToolTest, PagesLookRight) {
  Render("Furnace tool", "furnace");
  Render("GPIB", "gpib");
  Render("COM", "com");
  Render("Mass flow", "massflow");
}

}  // namespace
}  // namespace tyrne::test
