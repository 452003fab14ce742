// The mass-flow tool of the Tools tab: a Vögtlin red-y on a pseudo-terminal in virtual time, and the
// FlowDDE path, which this platform has no server for.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cmath>

#include "app/FormMain.h"
#include "app/ToolsTab.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/ToolsFixture.h"
#include "tests/sim/SimModbusPeer.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimPacedClock.h"

namespace tyrne::test {
namespace {

// These tests click through the mass flow page and compare its edits, messages and memo with what
// a simulated Modbus controller holds and has been asked. The fixture lists two devices: row 0 is
// the simulated red-y, row 1 a flow server line. Reading also writes, because gas types are tried
// one after another and the active one is then restored, so several tests wait for a number of
// writes before they look at registers.
constexpr std::uint16_t kActiveType = 24575;
constexpr std::uint16_t kGasType = 16697;
constexpr std::uint16_t kGasName = 24642;

// A red-y whose gas name follows the active gas type.
class TGasRedy : public sim::TSimVoegtlin {
 public:
  // The 3 matches ADDR:3 in the device line that SetUp adds.
  TGasRedy() : sim::TSimVoegtlin(3) {}
  std::atomic<bool> FailActiveType{false};
  // Keys are gas type numbers and names are padded to eight characters; a type with no entry gives
  // eight blanks. Both type registers start at the active type, so a test can tell whether a read
  // put them back.
  void SetGases(const QMap<int, QByteArray>& gases, int active) {
    gases_ = gases;
    SetRegister(kActiveType, std::uint16_t(active));
    SetRegister(kGasType, std::uint16_t(active));
    SetText(kGasName, gases_.value(active, "        "));
  }

 protected:
  bool ReadRegister(std::uint16_t reg, std::uint16_t& value) const override {
    // Only this register fails, so the other values of the same read still arrive.
    if (reg == kActiveType && FailActiveType) return false;
    return sim::TSimVoegtlin::ReadRegister(reg, value);
  }
  bool WriteRegister(std::uint16_t reg, std::uint16_t value) override {
    const bool ok = sim::TSimVoegtlin::WriteRegister(reg, value);
    // Trying a gas type means writing it and reading its name back, so the name has to change with
    // this register. A write to kGasType alone leaves the name as it was.
    if (reg == kActiveType) SetText(kGasName, gases_.value(value, "        "));
    return ok;
  }

 private:
  QMap<int, QByteArray> gases_;
};

class MassFlowToolTest : public ToolsFixture {
 protected:
  // Devices are added before the page is shown, and the order of adding gives the row numbers that
  // the tests pass to Choose.
  void SetUp() override {
    ToolsFixture::SetUp();
    Pace(peer);
    redy.SetGases({{1, "N2      "}, {2, "Ar      "}, {3, "CO2     "}, {7, "H2      "}}, 3);
    AddDevice("MassFlowController GSC " + peer.DevicePath() + " ADDR:3");
    AddDevice("MassFlowController ELFLOW COM9 ADDR:4");
    ShowPage("Mass flow");
    Choose(tools_->ListBoxToolsMFC, 0);
  }
  QStringList Gases() const {
    QStringList names;
    for (int i = 0; i < tools_->ComboBoxActiveGasType->count(); ++i) names << tools_->ComboBoxActiveGasType->itemText(i);
    return names;
  }
  // Writes go without waiting for the reply: the controller may still be taking the last one.
  void WaitForWrites(int count) {
    // Gives up after about two seconds (400 waits of 5 ms) without failing, leaving that to the
    // expectations that follow. The count covers function 16 requests since the start of the test,
    // not since the last click.
    for (int i = 0; i < 400 && redy.Requests(16).size() < count; ++i) QTest::qWait(5);
  }

  // Declared before the peer, which refers to it, and so destroyed after it.
  TGasRedy redy;
  sim::TSimModbusPeer peer{redy};
};

TEST_F(MassFlowToolTest, ChoosingALineClearsTheValues) {
  tools_->EditMFCSerial->setText("1");
  tools_->KvDoubleEditMFCTarget->SetValue(3);
  Choose(tools_->ListBoxToolsMFC, 1);
  EXPECT_TRUE(tools_->EditMFCSerial->text().isEmpty());
  // NaN stands for an empty number edit; it is unequal even to itself, hence isnan instead of
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(tools_->KvDoubleEditMFCTarget->Value()));
  EXPECT_TRUE(std::isnan(tools_->KvDoubleEditMFCFlow->Value()));
  EXPECT_EQ(0, tools_->ComboBoxActiveGasType->count());
}

TEST_F(MassFlowToolTest, ReadShowsTheValuesAndTheGasTypesAndKeepsTheActiveOne) {
  Click(tools_->ButtonReadMFC);
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();
  EXPECT_EQ("3000123456", tools_->EditMFCSerial->text());
  EXPECT_EQ("CO2", tools_->EditMFCGas->text());
  EXPECT_EQ("ln/min", tools_->EditMFCUnit->text());
  EXPECT_EQ(10.0, tools_->KvDoubleEditMFCRange->Value());
  EXPECT_EQ(1234.5, tools_->KvDoubleEditMFCTotalizer->Value());
  EXPECT_EQ(1.25, tools_->KvDoubleEditMFCFlow->Value());
  EXPECT_EQ(2.0, tools_->KvDoubleEditMFCTarget->Value());
  // Blank names get no entry, so a position in the list is not a gas type number: H2 is at index 2
  // but has type 7.
  EXPECT_EQ((QStringList{"Ar", "CO2", "H2"}), Gases());
  EXPECT_EQ("CO2", tools_->ComboBoxActiveGasType->currentText());
  // Ten writes for the types tried plus two for the restore.
  WaitForWrites(12);
  EXPECT_EQ(3, redy.Register(kActiveType));
  EXPECT_EQ(3, redy.Register(kGasType));
  // The reads in their order, then ten gas types tried, then the restore.
  QList<int> registers;
  // Bytes 2 and 3 hold the register, high byte first. The casts stop a signed char from spoiling
  // the sum: 24575 is 0x5FFF, and its low byte would otherwise count as -1.
  for (const QByteArray& r : redy.Requests()) registers << ((std::uint8_t(r[2]) << 8) | std::uint8_t(r[3]));
  EXPECT_EQ((QList<int>{30, 24642, 24646, 24608, 4, 0, 6, 24575}), registers.mid(0, 8));
  EXPECT_EQ((QList<int>{kActiveType, kGasType}), registers.mid(registers.size() - 2));
  // Eight reads, a write and a read for each of ten types, and two restoring writes: 30 requests.
  EXPECT_EQ(8 + 20 + 2, registers.size());
}

// The controller's floats are shown in each edit's own format, not as the double a single turns into.
TEST_F(MassFlowToolTest, ReadValuesAreShownInTheirFormats) {
  struct TCase {
    std::uint16_t reg;
    float value;
    TKvDoubleEdit* TToolsTab::*edit;
    const char* shown;
  };
  const TCase cases[] = {
      {24608, 12.34f, &TToolsTab::KvDoubleEditMFCRange, "12.3"},
      {0, 12.3456f, &TToolsTab::KvDoubleEditMFCFlow, "12.35"},
      {4, 1234.567f, &TToolsTab::KvDoubleEditMFCTotalizer, "1234.57"},
      {6, 0.1234567f, &TToolsTab::KvDoubleEditMFCTarget, "0.123457"},
  };
  for (const TCase& c : cases) redy.SetFloat(c.reg, c.value);
  Click(tools_->ButtonReadMFC);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.reg);
    // The edit keeps the whole single, widened to double; only its text is rounded. Casting back
    // to float makes the comparison exact, since 12.34f widened is not the double 12.34.
    EXPECT_EQ(c.value, float((tools_->*c.edit)->Value()));
    EXPECT_EQ(c.shown, (tools_->*c.edit)->text());
  }
}

TEST_F(MassFlowToolTest, ASilentControllerSeesNoWrite) {
  redy.SetFault(sim::TSimModbusSlave::TFault::Silent);
  Click(tools_->ButtonReadMFC);
  EXPECT_EQ(QStringList{"Unable to communicate, device possibly busy"}, host_.Messages);
  EXPECT_TRUE(redy.Requests(16).isEmpty());
  EXPECT_EQ(0, tools_->ComboBoxActiveGasType->count());
}

// Trying gas types overwrites the active one, so without its value there would be nothing to
// restore. The tries are skipped, while the values that could be read are still shown.
TEST_F(MassFlowToolTest, NoGasTypeWriteWithoutTheActiveType) {
  redy.FailActiveType = true;
  Click(tools_->ButtonReadMFC);
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith("Some values could not be read:\r\nActive gas type: "))
      << host_.Messages[0].toStdString();
  EXPECT_TRUE(redy.Requests(16).isEmpty());
  EXPECT_EQ("3000123456", tools_->EditMFCSerial->text());
}

TEST_F(MassFlowToolTest, WriteRefusesAMissingTargetAndSendsTheChosenGas) {
  Click(tools_->ButtonReadMFC);
  // Lets the first read's restore to type 3 arrive, so that it can't be mistaken for the write
  // under test.
  WaitForWrites(12);
  tools_->KvDoubleEditMFCTarget->SetValue(NAN);
  tools_->ComboBoxActiveGasType->setCurrentIndex(2);  // H2, type 7
  host_.Messages.clear();
  Click(tools_->ButtonWriteMFC);
  EXPECT_EQ("Target flow is not a number; nothing sent.", host_.Messages.value(0));
  // The refusal concerns the target alone: the setpoint stays at 2 while the chosen gas type still
  // goes out.
  EXPECT_EQ(2.0f, redy.Setpoint());
  // Twelve writes from the first read and two for the new type. kGasType is checked because the
  // tries of the following read may still be changing kActiveType.
  WaitForWrites(14);
  EXPECT_EQ(7, redy.Register(kGasType));
  // The write reads the values again, with the new type active.
  EXPECT_EQ("H2", tools_->ComboBoxActiveGasType->currentText());

  host_.Messages.clear();
  tools_->KvDoubleEditMFCTarget->SetValue(5.5);
  Click(tools_->ButtonWriteMFC);
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();
  EXPECT_EQ(5.5f, redy.Setpoint());
  EXPECT_EQ(5.5, tools_->KvDoubleEditMFCTarget->Value());
}

TEST_F(MassFlowToolTest, AlarmBitsAndAFailedRead) {
  // 5 is 1 + 4, so bits 0 and 2 are set, and the memo lists alarms by bit number.
  redy.SetRegister(13, 5);
  Click(tools_->ButtonMFCErr);
  const QStringList lines = tools_->MemoMFCAlarms->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ("Error bitmask: 5", lines[0]);
  EXPECT_TRUE(lines[2].startsWith("0) Power-up alarm."));
  EXPECT_TRUE(lines[3].startsWith("2) Zero point or leakage alarm."));
  EXPECT_EQ("", lines[4]);
  EXPECT_EQ("Restart device to clear errors", lines[5]);

  redy.SetRegister(13, 0);
  Click(tools_->ButtonMFCErr);
  // Comparing the whole text also shows that each click replaces the earlier report.
  EXPECT_EQ("No errors found", tools_->MemoMFCAlarms->toPlainText());

  redy.SetFault(sim::TSimModbusSlave::TFault::Silent);
  Click(tools_->ButtonMFCErr);
  EXPECT_TRUE(tools_->MemoMFCAlarms->toPlainText().startsWith("Reading the alarms failed: "));
}

// Address 0 would set the flow (and the gas type) of every controller on the bus, and 300 goes out as 44:
// such red-y lines are refused before anything is sent. A flow server line's address is its channel.
TEST_F(MassFlowToolTest, AddressesNoModbusDeviceTakesAreRefused) {
  const QString prefix = "MassFlowController GSC " + peer.DevicePath() + " ";
  for (const auto& l : kRefusedModbusAddresses) AddDevice(prefix + l.address);
  AddDevice("MassFlowController ELFLOW COM9 ADDR:0");
  ShowPage("Mass flow");
  // Rows 0 and 1 come from SetUp, so the refused lines start at 2. The callback supplies a target,
  // because choosing a line empties it and a write would then be turned down for that reason
  // instead.
  ExpectRefusedModbusLines(tools_->ListBoxToolsMFC, 2, prefix,
                           {tools_->ButtonReadMFC, tools_->ButtonWriteMFC, tools_->ButtonMFCErr},
                           [this] { tools_->KvDoubleEditMFCTarget->SetValue(5); });
  EXPECT_TRUE(redy.Requests().isEmpty());
  EXPECT_TRUE(tools_->MemoMFCAlarms->toPlainText().isEmpty());

  // Row 5 is the flow server line after three refused addresses; it moves if
  // kRefusedModbusAddresses grows. Getting as far as the FlowDDE error shows that address 0 was
  // accepted here.
  Choose(tools_->ListBoxToolsMFC, 5);
  host_.Messages.clear();
  Click(tools_->ButtonReadMFC);
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith("Reading through FlowDDE failed:")) << host_.Messages[0].toStdString();
}

TEST_F(MassFlowToolTest, FlowDdeFailsCleanlyWithoutAServer) {
  Choose(tools_->ListBoxToolsMFC, 1);
  Click(tools_->ButtonReadMFC);
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith("Reading through FlowDDE failed:\r\nP(92): ")) << host_.Messages[0].toStdString();
  EXPECT_TRUE(std::isnan(tools_->KvDoubleEditMFCFlow->Value()));

  Click(tools_->ButtonWriteMFC);  // the target is not a number after the line was chosen
  // Messages pile up in this test, so the index is the number of the click. value() gives an empty
  // string for an absent message, which fails the expectation without a crash.
  EXPECT_EQ("Target flow is not a number; nothing sent.", host_.Messages.value(1));
  // A number is needed to get past the target check and reach the sending itself.
  tools_->KvDoubleEditMFCTarget->SetValue(3);
  Click(tools_->ButtonWriteMFC);
  EXPECT_TRUE(host_.Messages.value(2).startsWith("Sending new flow value failed: "));
  EXPECT_TRUE(redy.Requests().isEmpty());
}

}  // namespace
}  // namespace tyrne::test
