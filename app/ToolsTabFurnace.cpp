// The furnace tool (Eurotherm registers through the Modbus link) and the mass-flow tool (Vögtlin red-y
// registers, or the FlowDDE server for "ELFLOW" controllers) of the Tools tab.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cfloat>
#include <cmath>

#include "app/ToolsTab.h"
#include "app/ToolsTexts.h"
#include "base/Clock.h"
#include "base/Common.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/Device.h"
#include "instruments/dde/DdeClient.h"
#include "instruments/dde/FlowDde.h"
#include "instruments/modbus/ModbusPort.h"
#include "instruments/modbus/VoegtlinPort.h"

namespace tyrne {
namespace {

constexpr char kConfirmTitle[] = "Confirm action";
// Opens the questions of the set-point write and of the sweep, and is the whole question for the
// configuration write.
constexpr char kSure[] = "Are you sure to apply?";

// In a list widget the current line need not be selected, for instance after its selection was
// taken back. Asking for both keeps a command from going to a device that is not highlighted.
QListWidgetItem* SelectedListItem(const QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

// The device of a list line; false (after the message) when the line is no device text.
bool LineDevice(IHost& host, const QString& line, TDevice& device) {
  // The assignment happens only after the text was read, so a failure leaves the caller's device
  // as it was. Other exceptions than the device-text error pass on to the caller.
  try {
    device = GetInstrumentData2(line);
    return true;
  } catch (const EDeviceTextError& e) {
    host.ShowMessage("The device line cannot be read: " + e.Message());
    return false;
  }
}

// The value an edit holds as a register value; false (after the message) when no register can take it.
template <typename TEdit>
bool RegisterValue(IHost& host, const TEdit* edit, const QString& caption, std::int32_t& value) {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The limits cover both
  // readings of a 16-bit register, signed from -32768 and unsigned up to 65535, so -1 and 65535
  // both pass while 65536 is refused before anything is sent.
  const std::int64_t rounded = RoundHalfEven(double(edit->Value()));
  if (rounded == kInvalidInt64 || rounded < -32768 || rounded > 65535) {
    host.ShowMessage(caption + " (" + edit->text() + ") is not a value a furnace register can take; nothing sent.");
    return false;
  }
  value = std::int32_t(rounded);
  return true;
}

// False (after the message) when the device's address cannot go into a Modbus frame: 0 is the broadcast
// every device on the bus obeys, and the frame has one byte for it.
bool ModbusAddressUsable(IHost& host, const QString& line, const TDevice& device) {
  const QString problem = ModbusAddressProblem(device.Address);
  if (problem.isEmpty()) return true;
  host.ShowMessage("Nothing sent to '" + line + "': " + problem + ".");
  return false;
}

// Failures are gathered during an exchange and shown in one box at its end; with an empty list no
// box appears.
void Report(IHost& host, const QString& what, const QStringList& failures) {
  if (!failures.isEmpty()) host.ShowMessage(what + "\r\n" + failures.join("\r\n"));
}

}  // namespace

// Clears the readings before a new read, so that those of an earlier furnace do not remain if it
// fails. Two of these edits, the target set point and the ramp rate, are also what
// ButtonToolsFurnaceWriteClick sends.
void TToolsTab::ZeroOperationalValues() {
  for (TToolsDoubleEdit* edit : {KvDoubleEditToolsFurnaceTemperature, KvDoubleEditToolsFurnaceCurrentSetpoint,
                                 KvDoubleEditToolsFurnaceTargetSetpoint, KvDoubleEditToolsFurnaceRampRate,
                                 KvDoubleEditSPLimit})
    edit->SetValue(0);
}

// The steps run in this order and stop at the first that fails, each having told the user why. An
// empty result thus means that the caller should simply return; the device may be used only when a
// line comes back.
QString TToolsTab::FurnaceDevice(bool forWrite, TDevice& device) {
  const QString line = FurnaceLine(forWrite);
  if (line.isEmpty() || !LineDevice(host_, line, device) || !ModbusAddressUsable(host_, line, device)) return QString();
  return line;
}

// The validation of the devices is asked before the selection. The flag changes nothing but the
// wording of the message.
QString TToolsTab::FurnaceLine(bool forWrite) {
  if (!host_.DevicesValidated()) {
    host_.ShowMessage("Devices not validated, cannot comply.");
    return QString();
  }
  const QListWidgetItem* item = SelectedListItem(ListBoxToolsFurnaceSelect);
  if (!item) {
    host_.ShowMessage(forWrite ? "No furnace selected, cannot write" : "No furnace selected, cannot read");
    return QString();
  }
  return item->text();
}

namespace {

// The port and the timeout of 2000 ms must be set before the first transfer, so each new link
// passes through here.
void SetUpFurnaceLink(TModbusPort& link, const TSerialEnvironment& environment, const TDevice& device) {
  link.SetEnvironment(environment);
  link.SetPort(device.Port);
  link.SetReadoutTimeoutMS(2000);
}

}  // namespace

// One link serves the whole exchange and is gone when it ends. The work adds its failures to the
// list and carries on, and they are reported together afterwards. The callers' lambdas hold
// references to their own locals, so the work has to be finished when this returns.
void TToolsTab::FurnaceExchange(const TDevice& device, bool writes,
                                const std::function<void(TModbusPort& link, QStringList& failures)>& work) {
  RunOnBus([&] {
    TModbusPort link;
    SetUpFurnaceLink(link, Serial(), device);
    QStringList failures;
    work(link, failures);
    Report(host_, writes ? "Writing the furnace failed:" : "Reading the furnace failed:", failures);
  });
}

namespace {

// Each edit gets the first word of its own register's read; the failed reads are listed.
template <typename TEdit>
void ReadIntoEdits(TModbusPort& link, const TDevice& device, std::uint32_t words,
                   const QList<QPair<int, TEdit*>>& reads, QStringList& failures) {
  // Each register is asked for in its own query, and a failed one does not stop the rest; its edit
  // keeps the value it had. With 2 words and register 35 the query covers 35 and 36, and the value
  // of 35 is shown.
  for (const auto& [reg, edit] : reads) {
    const TSerialResponse r = link.QueryWords(device.Address, std::uint32_t(reg), words);
    if (r.Status.isEmpty())
      edit->SetValue(r.WordArray[0]);
    else
      failures << "Register " + QString::number(reg) + ": " + r.Status;
  }
}

// The registers written in order without waiting for the echo, `pauseMs` apart; the failed writes listed.
void WriteRegisters(TModbusPort& link, const TDevice& device, IClock& clock, int pauseMs,
                    const QList<QPair<int, std::int32_t>>& writes, QStringList& failures) {
  // The pause lies between two writes, neither before the first nor after the last: three writes
  // 250 ms apart take two pauses, 500 ms in all. A failed write is noted and the next one still
  // goes out.
  for (qsizetype n = 0; n < writes.size(); ++n) {
    if (n > 0 && pauseMs > 0) clock.Sleep(pauseMs);
    if (!link.WriteWord(device.Address, std::uint32_t(writes[n].first), writes[n].second, false))
      failures << "Register " + QString::number(writes[n].first) + ": " + link.LastWriteStatus();
  }
}

}  // namespace

// The edits are zeroed even before the selection is checked, so a click without a furnace clears
// them as well.
void TToolsTab::ButtonToolsFurnaceReadClick() {
  ZeroOperationalValues();
  TDevice device;
  if (FurnaceDevice(false, device).isEmpty()) return;
  FurnaceExchange(device, false, [&](TModbusPort& link, QStringList& failures) {
    // One query fetches registers 1 to 5, so index k of the answer is register k + 1: index 0 is
    // the temperature, 1 the target set point in register 2, and 4 the current set point in
    // register 5. The array is read only when the status is empty.
    const TSerialResponse values = link.QueryWords(device.Address, 1, 5);
    if (values.Status.isEmpty()) {
      KvDoubleEditToolsFurnaceTemperature->SetValue(values.WordArray[0]);
      KvDoubleEditToolsFurnaceCurrentSetpoint->SetValue(values.WordArray[4]);
      KvDoubleEditToolsFurnaceTargetSetpoint->SetValue(values.WordArray[1]);
    } else {
      failures << "Registers 1 to 5: " + values.Status;
    }
    // Runs even if the first query failed, and adds its own failures to the same list. The edit
    // type is spelled out because the compiler cannot deduce it from the nested braces.
    ReadIntoEdits<TKvDoubleEdit>(link, device, 2, {{35, KvDoubleEditToolsFurnaceRampRate}, {111, KvDoubleEditSPLimit}}, failures);
  });
}

void TToolsTab::ButtonToolsFurnaceWriteClick() {
  TDevice device;
  const QString line = FurnaceDevice(true, device);
  if (line.isEmpty()) return;
  std::int32_t target = 0, rate = 0;
  // Both values are rounded and checked before the question, so the user confirms the very
  // integers that are sent. The first bad one ends the click, and nothing goes out.
  if (!RegisterValue(host_, KvDoubleEditToolsFurnaceTargetSetpoint, "Target setpoint", target) ||
      !RegisterValue(host_, KvDoubleEditToolsFurnaceRampRate, "Ramp rate", rate))
    return;
  const QString question = QString(kSure) + "\r\n\r\nFurnace: " + line + "\r\nTarget temperature: " +
                           QString::number(target) + "\r\nRamp rate: " + QString::number(rate) +
                           "\r\n\r\nConfirm what unit the furnace uses for ramp rate. It may be degrees or fractions "
                           "of degree per second, per minute or per hour, depending of the furnace model and settings";
  // Any answer other than Yes leaves the furnace alone.
  if (host_.AskWarning(kConfirmTitle, question) != IHost::TMsgResult::Yes) return;
  FurnaceExchange(device, true, [&](TModbusPort& link, QStringList& failures) {
    // Register 2 is the one the read shows as target and 35 the ramp rate. The target goes first
    // and the rate follows 500 ms later.
    WriteRegisters(link, device, *clock_, 500, {{2, target}, {35, rate}}, failures);
  });
}

// The operational readings are zeroed here too, while the three PID edits are not: after a failed
// query such an edit still shows what it held before.
void TToolsTab::ButtonToolsFurnacePIDReadClick() {
  ZeroOperationalValues();
  TDevice device;
  if (FurnaceDevice(false, device).isEmpty()) return;
  FurnaceExchange(device, false, [&](TModbusPort& link, QStringList& failures) {
    ReadIntoEdits<TKvDoubleEdit>(link, device, 2, {{6, KvDoubleEditProportional}, {8, KvDoubleEditIntegral}, {9, KvDoubleEditDerivate}},
                  failures);
  });
}

void TToolsTab::ButtonToolsFurnacePIDWriteClick() {
  TDevice device;
  const QString line = FurnaceDevice(true, device);
  if (line.isEmpty()) return;
  std::int32_t p = 0, i = 0, d = 0;
  if (!RegisterValue(host_, KvDoubleEditProportional, "Proportional P", p) ||
      !RegisterValue(host_, KvDoubleEditIntegral, "Integral I", i) ||
      !RegisterValue(host_, KvDoubleEditDerivate, "Derivate D", d))
    return;
  FurnaceExchange(device, true, [&](TModbusPort& link, QStringList& failures) {
    WriteRegisters(link, device, *clock_, 250, {{6, p}, {8, i}, {9, d}}, failures);
  });
}

void TToolsTab::ButtonToolsFurnaceReadConfigurationClick() {
  TDevice device;
  if (FurnaceDevice(false, device).isEmpty()) return;
  // After a failed query the edit shows this preset and not the setting of a furnace read earlier.
  // It is set once the device is known, so a click without a furnace changes nothing.
  KvIntegerEditToolsFurnaceConfTimer->SetValue(128);
  KvIntegerEditToolsFurnaceConfRampUnit->SetValue(128);
  FurnaceExchange(device, false, [&](TModbusPort& link, QStringList& failures) {
    ReadIntoEdits<TKvIntegerEdit>(link, device, 1,
                  {{320, KvIntegerEditToolsFurnaceConfTimer}, {531, KvIntegerEditToolsFurnaceConfRampUnit}}, failures);
  });
}

void TToolsTab::ButtonToolsFurnaceWriteConfigurationClick() {
  TDevice device;
  const QString line = FurnaceDevice(true, device);
  if (line.isEmpty()) return;
  std::int32_t timer = 0, unit = 0;
  // Both values are checked before the question is asked, so a confirmed write has two values that
  // fit their registers.
  if (!RegisterValue(host_, KvIntegerEditToolsFurnaceConfTimer, "Timer type", timer) ||
      !RegisterValue(host_, KvIntegerEditToolsFurnaceConfRampUnit, "Ramp unit", unit))
    return;
  if (host_.AskWarning(kConfirmTitle, kSure) != IHost::TMsgResult::Yes) return;
  FurnaceExchange(device, true, [&](TModbusPort& link, QStringList& failures) {
    WriteRegisters(link, device, *clock_, 0, {{320, timer}, {531, unit}}, failures);
    // The two writes follow each other without a pause. This wait comes before the exchange ends,
    // so the link and the bus are held for another half second before other traffic can follow.
    clock_->Sleep(500);
  });
}

// Waits in slices of at most 25 ms and handles window events after each, so that a cancel is
// noticed soon: 60 ms is slept as 25, 25 and 10. Event handling comes on top, so the pause can be
// longer than asked. The result is false once the sweep is cancelled.
bool TToolsTab::LivePause(int ms) {
  for (int left = ms; left > 0; left -= 25) {
    clock_->Sleep(std::min(left, 25));
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (mapCancelled_) return false;
  }
  return !mapCancelled_;
}

// A sweep of the target set point from 1000 down to 0 that logs what the controller holds after each write.
void TToolsTab::Button8Click() {
  const QListWidgetItem* item = SelectedListItem(ListBoxToolsFurnaceSelect);
  if (!item) {
    host_.ShowMessage("No furnace selected, cannot write");
    return;
  }
  TDevice device;
  if (!LineDevice(host_, item->text(), device) || !ModbusAddressUsable(host_, item->text(), device)) return;
  // The stated time comes from the loop below: 1001 set points with two pauses of 100 ms each make
  // about 200 s, and the transfers add to that.
  const QString question = QString(kSure) + "\r\n\r\nFurnace: " + item->text() +
                           "\r\n\r\nThe ramp rate is set to 1, then the target set point is written from 1000 down "
                           "to 0 and read back (at least 200 s). The set point stays at 0.";
  if (host_.AskWarning(kConfirmTitle, question) != IHost::TMsgResult::Yes) return;
  // Cleared before the cancel button is shown, or a cancel from an earlier sweep would stop this
  // one before its first write.
  mapCancelled_ = false;
  window()->installEventFilter(this);  // a close of the window ends the sweep
  ButtonToolsFurnaceMapCancel->show();
  RunOnBus([&] {
    TModbusPort link;
    SetUpFurnaceLink(link, Serial(), device);
    LogCommon().Send("Furnace write test");
    // A failure here is logged and the sweep still runs. Unlike the writes of the other furnace
    // buttons, those of the sweep wait for the controller's echo.
    if (!link.WriteWord(device.Address, 35, 1, true))
      LogCommon().Send("Ramp rate write failed: " + link.LastWriteStatus());
    // Both ends are included: i = 0 writes 1000 and i = 1000 writes 0.
    for (int i = 0; i <= 1000 && !mapCancelled_; ++i) {
      const int value = 1000 - i;
      if (!link.WriteWord(device.Address, 2, value, true))
        LogCommon().Send("Loop and written SP:" + QString::number(value) + " - write failed: " + link.LastWriteStatus());
      // Gives the controller time before the set point is read back, and lets a cancel through.
      // Leaving the loop here skips the read and goes on to the closing write of 0.
      if (!LivePause(100)) break;
      // The set point is read back even if the write failed, so the log shows what the controller
      // holds in that case too.
      const TSerialResponse r = link.QueryWords(device.Address, 2, 1);
      LogCommon().Send("Loop and written SP:" + QString::number(value) + " - read SP:" +
                       (r.Status.isEmpty() ? QString::number(r.WordArray[0]) : "failed: " + r.Status));
      if (!LivePause(100)) break;
    }
    if (mapCancelled_) {
      LogCommon().Send("Furnace write test cancelled");
      // The set point ends at 0 as after the whole sweep, not at the last value written.
      if (link.WriteWord(device.Address, 2, 0, true))
        LogCommon().Send("Cancelled and written SP:0");
      else
        LogCommon().Send("Cancelled and written SP:0 - write failed: " + link.LastWriteStatus());
    }
  });
  ButtonToolsFurnaceMapCancel->hide();
}

// NaN stands for a value not read. It also makes ButtonWriteMFCClick refuse the target flow, and
// the empty gas list keeps it from writing a gas type, so values of the controller selected before
// do not go to the new one.
void TToolsTab::ClearMassFlowValues() {
  EditMFCSerial->clear();
  EditMFCGas->clear();
  EditMFCUnit->clear();
  for (TToolsDoubleEdit* edit : {KvDoubleEditMFCRange, KvDoubleEditMFCTotalizer, KvDoubleEditMFCFlow, KvDoubleEditMFCTarget})
    edit->SetValue(NAN);
  ComboBoxActiveGasType->clear();
}

void TToolsTab::ListBoxToolsMFCClick() { ClearMassFlowValues(); }

void TToolsTab::ListBoxToolsMFCKeyUp() { ClearMassFlowValues(); }

namespace {

// The timeouts are far shorter than those of the furnace link, and like the port they must be set
// before the first transfer.
void SetUpRedyLink(TVoegtlinPort& link, const TSerialEnvironment& environment, const TDevice& device) {
  link.SetEnvironment(environment);
  link.SetPort(device.Port);
  link.SetWindowsReadLoopTimeoutMS(10);
  link.SetReadoutTimeoutMS(50);
}

}  // namespace

void TToolsTab::ButtonReadMFCClick() {
  const QListWidgetItem* item = SelectedListItem(ListBoxToolsMFC);
  TDevice device;
  if (!item || !LineDevice(host_, item->text(), device)) return;
  // The identifier picks the way to the controller: over Modbus for \"GSC\", through the flow
  // server for \"ELFLOW\". Only the first needs an address that fits a Modbus frame.
  if (device.IDString == "GSC") {
    if (!ModbusAddressUsable(host_, item->text(), device)) return;
    const std::uint32_t a = std::uint32_t(device.Address);
    RunOnBus([&] {
      TVoegtlinPort link;
      SetUpRedyLink(link, Serial(), device);
      // The argument is evaluated before the body runs, so the transfer comes first and the 20 ms
      // pause after it, ahead of the next one.
      const auto paced = [&](TSerialResponse r) {
        clock_->Sleep(20);
        return r;
      };
      const TSerialResponse serial = paced(link.ReadU32(a, 30));
      // The gas name must be read before the walk through the gas types below, which makes other
      // types active and would change what this register returns.
      const TSerialResponse gas = paced(link.ReadS8(a, 24642));
      const TSerialResponse unit = paced(link.ReadS8(a, 24646));
      const TSerialResponse range = paced(link.ReadF32(a, 24608));
      const TSerialResponse totalizer = paced(link.ReadF32(a, 4));
      const TSerialResponse flow = paced(link.ReadF32(a, 0));
      const TSerialResponse target = paced(link.ReadF32(a, 6));
      const TSerialResponse active = paced(link.ReadU16(a, 24575));
      // The serial number decides whether the controller answers at all. Without it the values in
      // the edits stay as they are and no gas type is touched.
      if (!serial.Status.isEmpty()) {
        host_.ShowMessage("Unable to communicate, device possibly busy");
        return;
      }
      QStringList failures;
      ComboBoxActiveGasType->clear();
      // The walk changes the active type in the device itself, so it starts only when the present
      // type is known and can be put back.
      if (active.Status.isEmpty()) {
        // The gas types: each number in turn made active and its gas name read; then the saved type back.
        QList<QPair<int, QString>> gases;
        for (int n = 2; n <= 11; ++n) {
          const TSerialResponse written = paced(link.WriteU16(a, 24575, std::uint32_t(n)));
          // After a failed write the former type is still active, and its name would be listed
          // under the wrong number. The walk stops here, but the restoring below still runs.
          if (!written.Ok()) {
            failures << "Gas type " + QString::number(n) + ": " + written.Status;
            break;
          }
          const TSerialResponse name = paced(link.ReadS8(a, 24642));
          const QString text = QString::fromLatin1(name.AsString).trimmed();
          if (name.Status.isEmpty() && !text.isEmpty()) gases.append({n, text});
        }
        const std::uint32_t saved = std::uint32_t(active.AsInteger);
        // The saved type goes into both registers, the same pair that ButtonWriteMFCClick sets.
        // The second is written even if the first fails, and each failure is listed.
        for (const std::uint32_t reg : {24575u, 16697u}) {
          const TSerialResponse restored = paced(link.WriteU16(a, reg, saved));
          if (!restored.Ok()) failures << "Restoring gas type " + QString::number(saved) + ": " + restored.Status;
        }
        // Types without a name are left out, so the place in the list is not the gas number. If
        // type 2 has no name, type 3 stands first and carries 3 as its data.
        for (const auto& [number, name] : gases) ComboBoxActiveGasType->addItem(name, number);
        // If the saved type is not in the list, the search gives -1 and nothing is selected; a
        // later write then leaves the gas type alone.
        ComboBoxActiveGasType->setCurrentIndex(ComboBoxActiveGasType->findData(int(saved)));
      } else {
        failures << "Active gas type: " + active.Status;
      }
      // The cast shows the number as unsigned: a reading held as -1 appears as 4294967295 and not
      // with a minus sign.
      EditMFCSerial->setText(QString::number(std::uint32_t(serial.AsInteger)));
      const auto text = [&](const TSerialResponse& r, QLineEdit* edit, const char* what) {
        edit->setText(r.Status.isEmpty() ? QString::fromLatin1(r.AsString).trimmed() : QString());
        if (!r.Status.isEmpty()) failures << QString(what) + ": " + r.Status;
      };
      text(gas, EditMFCGas, "Gas");
      text(unit, EditMFCUnit, "Unit");
      // A value that failed is set to NaN, so an old number cannot pass for a new reading, and its
      // name and status join the failures.
      for (const auto& [r, edit, what] : {std::tuple{&range, KvDoubleEditMFCRange, "Range"},
                                          std::tuple{&totalizer, KvDoubleEditMFCTotalizer, "Totalizer"},
                                          std::tuple{&flow, KvDoubleEditMFCFlow, "Flow"},
                                          std::tuple{&target, KvDoubleEditMFCTarget, "Target flow"}}) {
        edit->SetValue(r->Status.isEmpty() ? double(r->AsFloat) : NAN);
        if (!r->Status.isEmpty()) failures << QString(what) + ": " + r->Status;
      }
      Report(host_, "Some values could not be read:", failures);
    });
  } else if (device.IDString == "ELFLOW") {
    RunOnBus([&] {
      TFlowDde dde(DdeClient(), &host_, *clock_);
      const int channel = device.Address;
      QString text;
      QStringList failures;
      // An edit is filled only when its request succeeds; otherwise it keeps its text and the
      // server's error is listed. The text buffer is shared, so each result is used before the
      // next request.
      const auto request = [&](int parameter, const std::function<void(const QString&)>& show) {
        if (dde.Request(channel, parameter, text))
          show(text);
        else
          failures << FlowDdeItem(parameter) + ": " + dde.LastError();
      };
      request(flowdde::kSerialNumber, [&](const QString& t) { EditMFCSerial->setText(t.trimmed()); });
      request(flowdde::kGas, [&](const QString& t) { EditMFCGas->setText(t.trimmed()); });
      request(flowdde::kUnit, [&](const QString& t) { EditMFCUnit->setText(t.trimmed()); });
      request(flowdde::kRange, [&](const QString& t) { KvDoubleEditMFCRange->SetValue(NewStrToFloat(t, u',')); });
      // No totalizer is requested on this path, so the edit is set to 0. The target flow is not
      // read here either and keeps what it held.
      KvDoubleEditMFCTotalizer->SetValue(0);
      double flow = NAN;
      if (dde.ReadFlow(channel, flow))
        KvDoubleEditMFCFlow->SetValue(flow);
      else
        failures << FlowDdeItem(flowdde::kMeasured) + ": " + dde.LastError();
      Report(host_, "Reading through FlowDDE failed:", failures);
    });
  } else {
    host_.ShowMessage("Unknown mass flow controller: " + device.IDString);
  }
}

void TToolsTab::ButtonWriteMFCClick() {
  const QListWidgetItem* item = SelectedListItem(ListBoxToolsMFC);
  TDevice device;
  if (!item || !LineDevice(host_, item->text(), device)) return;
  const double target = KvDoubleEditMFCTarget->Value();
  // The flow is sent as a 32-bit float. 1e39 is a finite double but lies above the float limit of
  // about 3.4e38, so it is refused just like NaN.
  const bool sendable = std::isfinite(target) && std::abs(target) <= FLT_MAX;
  if (device.IDString == "GSC") {
    if (!ModbusAddressUsable(host_, item->text(), device)) return;
    const std::uint32_t a = std::uint32_t(device.Address);
    bool written = false;
    RunOnBus([&] {
      TVoegtlinPort link;
      SetUpRedyLink(link, Serial(), device);
      // A target that cannot be sent skips only the flow. The gas type below is still written, so
      // the gas can be changed on its own.
      if (!sendable) {
        host_.ShowMessage("Target flow is not a number; nothing sent.");
      } else {
        const TSerialResponse r = link.WriteF32(a, 6, float(target));
        clock_->Sleep(20);
        if (!r.Ok())
          host_.ShowMessage("Sending new flow value failed, plese retry. If MFM then no problem, it has not setpoint to set");
      }
      const int index = ComboBoxActiveGasType->currentIndex();
      if (index >= 0) {
        const std::uint32_t gas = ComboBoxActiveGasType->itemData(index).toUInt();
        bool ok = true;
        for (const std::uint32_t reg : {24575u, 16697u}) {
          // The write stands before the && so that it runs even when the first register failed;
          // the other way round, a failure would skip the second one.
          ok = link.WriteU16(a, reg, gas).Ok() && ok;
          clock_->Sleep(20);
        }
        if (!ok) host_.ShowMessage("Changing gas calibration failed, please reset in Red-Y software.");
      }
      written = true;
    });
    // The controller is read again once the bus is given back, as the read makes its own exchange.
    // The flag is set at the end of the work, after failed writes too, and stays false if the work
    // did not run.
    if (written) ButtonReadMFCClick();
  } else if (device.IDString == "ELFLOW") {
    // There is no gas type to send on this path, so a bad target ends the click before the bus is
    // taken.
    if (!sendable) {
      host_.ShowMessage("Target flow is not a number; nothing sent.");
      return;
    }
    RunOnBus([&] {
      TFlowDde dde(DdeClient(), &host_, *clock_);
      if (!dde.WriteSetpoint(device.Address, target))
        host_.ShowMessage("Sending new flow value failed: " + dde.LastError());
    });
  }
}

void TToolsTab::ButtonMFCErrClick() {
  const QListWidgetItem* item = SelectedListItem(ListBoxToolsMFC);
  TDevice device;
  if (!item || !LineDevice(host_, item->text(), device)) return;
  // An ELFLOW line's address is a channel of the flow server: it is not held to the Modbus range.
  if (device.IDString != "ELFLOW" && !ModbusAddressUsable(host_, item->text(), device)) return;
  RunOnBus([&] {
    TVoegtlinPort link;
    SetUpRedyLink(link, Serial(), device);
    // The address of an \"ELFLOW\" line was not checked above, and a negative one would turn into
    // a huge unsigned number; it is raised to 0.
    const TSerialResponse r = link.ReadU16(std::uint32_t(std::max(0, device.Address)), 13);
    clock_->Sleep(20);
    // The memo is cleared after the read, so the earlier alarms stay visible until there is an
    // answer or an error to put in their place.
    MemoMFCAlarms->clear();
    if (!r.Status.isEmpty()) {
      MemoMFCAlarms->appendPlainText("Reading the alarms failed: " + r.Status);
      return;
    }
    MemoMFCAlarms->appendPlainText(AlarmReport(r.AsInteger).join(u'\n'));
  });
}

}  // namespace tyrne
