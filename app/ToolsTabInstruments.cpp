// The GPIB command tool and the serial terminal of the Tools tab.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include "app/ToolsTab.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/Device.h"
#include "instruments/serial/Prologix.h"
#include "instruments/serial/SerialPort.h"

namespace tyrne {
namespace {

// Item data slot of ListBoxGPIBList that keeps the wait setting beside each command;
// ButtonGPIBSendClick writes it and ListBoxGPIBListClick reads it back.
constexpr int kWaitRole = Qt::UserRole;

// Qt keeps the current item apart from the selection, so an item can stay current after its
// highlight is gone. Only an item that is both counts as chosen here.
QListWidgetItem* SelectedItem(const QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

void AddHistory(QListWidget* list, const QString& text) { list->addItem(text); }

// The terminal's link: trace on, six seconds for an answer.
void SetUpTerminal(TSerialPort& link, const TSerialEnvironment& environment, const QString& port) {
  link.SetEnvironment(environment);
  link.SetDebug(true);
  link.SetReadoutTimeoutMS(6000);
  link.SetPort(port);
}

// appendPlainText starts a new paragraph by itself, so one final line break is dropped: "OK\r\n"
// is added as "OK". Further trailing breaks stay as blank lines.
void AppendLines(QPlainTextEdit* memo, QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(u'\n')) text.chop(1);
  memo->appendPlainText(text);
}

// The words of a binary send as bytes, up to the first word that is not a whole number >= 0; false (with
// the reason) for a value that does not fit in a byte.
bool BinaryValues(const QString& text, QByteArray& bytes, QString& problem) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  bytes.clear();
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    // Stopping here is not an error: "65 66 x 67" yields the two bytes 65 and 66 and returns true.
    // Signs and decimal points also end the list.
    if (!digits.match(word).hasMatch()) break;
    // toInt returns 0 when the number overflows, so a long word such as 99999999999 would pass as
    // a zero byte. Words over three digits therefore become 256, which the next test refuses.
    const int value = word.size() > 3 ? 256 : word.toInt();
    if (value > 255) {
      problem = "Value " + word.left(20) + " does not fit in 8 bits (0-255): nothing sent";
      return false;
    }
    // Values from 128 to 255 keep their bit pattern in the cast, so 255 is stored as 0xFF.
    bytes.append(char(value));
  }
  return true;
}

}  // namespace

void TToolsTab::ButtonGPIBSendClick() {
  const QListWidgetItem* item = SelectedItem(ListBoxGPIBDevices);
  if (!item) {
    host_.ShowMessage("No instrument selected");
    return;
  }
  const QString line = item->text();
  if (line.contains(" LAN")) {
    host_.ShowMessage("Tool does not currently work with LAN type instruments");
    return;
  }
  TDevice device;
  try {
    device = GetInstrumentData2(line);
  } catch (const EDeviceTextError& e) {
    host_.ShowMessage("The instrument line cannot be read: " + e.Message());
    return;
  }
  // An empty text means the address is usable. The check comes before the history entry and the
  // bus work, so a refused address leaves no trace in either.
  if (const QString problem = GpibAddressProblem(device.Address); !problem.isEmpty()) {
    host_.ShowMessage("Nothing sent to '" + line + "': " + problem + ".");
    return;
  }
  const QString command = EditGPIBSend->text();
  const bool wait = CheckBoxGPIBWait->isChecked();
  // EditGPIBSendKeyUp drops the selection when the user types, so a command recalled from the list
  // and sent unchanged is not added twice. Passing the list to the constructor appends the entry
  // and gives the list ownership. The entry is made before sending, so a failed command can be
  // recalled too.
  if (!SelectedItem(ListBoxGPIBList)) {
    auto* entry = new QListWidgetItem(command, ListBoxGPIBList);
    entry->setData(kWaitRole, wait);
  }
  // The lambda captures locals by reference, so RunOnBus has to finish it before this method
  // returns.
  RunOnBus([&] {
    TPrologix link;
    link.SetEnvironment(Serial());
    link.SetPort(device.Port);
    link.SetWindowsReadLoopTimeoutMS(250);
    link.SetReadoutTimeoutMS(3000);
    // With auto read off the controller does not read the instrument after a command by itself; an
    // answer is fetched by the explicit read below.
    link.SetAutoRead(false);
    // The controller set-up: a step that fails is reported and nothing is sent to the instrument.
    TSerialResponse step = link.SetEOIonSend(true);
    if (step.Ok()) step = link.SetEOTEnabled(false);
    if (step.Ok()) step = link.SetAddress(std::uint32_t(device.Address));
    // A negative EOS means the device has no terminator of its own to set, and this step is
    // skipped.
    if (step.Ok() && device.EOS >= 0) step = link.SetTerminator(device.EOS);
    if (!step.Ok()) {
      MemoGPIBResponse->appendPlainText("Status   :Controller set-up failed: " + step.Status);
      return;
    }
    TSerialResponse answer;
    // Prologix takes lines starting with "++" as commands to the controller itself, so the wait
    // box plays no part. Trimming serves the test alone; the command goes out as typed.
    if (command.trimmed().startsWith(QLatin1String("++"))) {
      answer = link.GPIBSend2(command, true);
    } else {
      answer = link.GPIBSend2(command, false);
      // The read replaces the answer of the send, so the memo shows the last step that ran.
      // "++read eoi" reads until the instrument signals the end of its message.
      if (wait && answer.Ok()) answer = link.GPIBSend2("++read eoi", true);
    }
    MemoGPIBResponse->appendPlainText("Response :" + answer.ResponseText().trimmed());
    MemoGPIBResponse->appendPlainText("Status   :" + answer.Status);
  });
}

void TToolsTab::ListBoxGPIBListClick() {
  const QListWidgetItem* item = ListBoxGPIBList->currentItem();
  if (!item) return;
  EditGPIBSend->setText(item->text());
  CheckBoxGPIBWait->setChecked(item->data(kWaitRole).toBool());
}

// Without a selected item the next send stores the edited text as a new history entry.
void TToolsTab::EditGPIBSendKeyUp() {
  ListBoxGPIBList->clearSelection();
  ListBoxGPIBList->setCurrentRow(-1);
}

void TToolsTab::ButtonEditToolsCOMListPortsClick() {
  ListBoxEditToolsCOMPorts->clear();
  // The port lister may be unset; the list then just stays empty.
  if (ListComPorts) ListBoxEditToolsCOMPorts->addItems(ListComPorts());
}

void TToolsTab::ButtonEditToolsCOMSendClick() {
  const QListWidgetItem* item = SelectedItem(ListBoxEditToolsCOMPorts);
  if (!item) {
    MemoEditToolsCOMLog->appendPlainText("Select COM port to send data to");
    return;
  }
  const QString port = item->text();
  // A blank box means carriage return. Other text is passed on untrimmed, so spaces around it
  // count as part of the terminator.
  const QString terminator =
      EditToolsCOMTerminator->text().trimmed().isEmpty() ? QStringLiteral("\r") : EditToolsCOMTerminator->text();
  LogCommon().Send("SerialPort assign port");
  LogCommon().Send("SerialPort assign port: " + port);

  if (RadioButton1ToolsCOMASCII->isChecked()) {
    const QString command = EditToolsCOM->text();
    AddHistory(ListBoxEditToolsCOMHistory, command);
    RunOnBus([&] {
      TSerialPort link;
      SetUpTerminal(link, Serial(), port);
      // The terminator goes to the port but is left out of the history and of the "Sent:" line for
      // a success.
      const TSerialResponse r = link.Send2(command + terminator, CheckBoxToolsCOMResult->isChecked());
      if (!r.Ok()) {
        MemoEditToolsCOMLog->appendPlainText("Failed, status: " + r.Status);
        MemoEditToolsCOMLog->appendPlainText("Sent: " + QString::fromLocal8Bit(r.SentMessage));
      } else {
        MemoEditToolsCOMLog->appendPlainText("Sent: " + command + " to " + port);
        AppendLines(MemoEditToolsCOMLog, LogReceivedBytes(r));
      }
    });
    return;
  }

  // Binary mode has its own input field but shares the history with ASCII mode. The text is stored
  // before it is checked, so a refused line can be recalled and corrected.
  const QString text = Edit2ToolsCOM->text();
  AddHistory(ListBoxEditToolsCOMHistory, text);
  QByteArray bytes;
  QString problem;
  if (!BinaryValues(text, bytes, problem)) {
    MemoEditToolsCOMLog->appendPlainText(problem);
    return;
  }
  // Reached for blank input and for text whose first word is not a number, such as "x 65".
  if (bytes.isEmpty()) {
    MemoEditToolsCOMLog->appendPlainText("No values to send");
    return;
  }
  const int baud = KvIntegerEditToolsCOMBaud->Value();
  // "1" is one stop bit (the link's 0); "2" two; "0" as its index, one.
  const int stopBits = ComboBoxToolsCOMStopBits->currentText() == "2" ? 2 : 0;
  RunOnBus([&] {
    TSerialPort link;
    SetUpTerminal(link, Serial(), port);
    link.SetBaudRate(ClampToInt32(baud));
    link.SetStopBits(stopBits);
    link.SetParity(0);
    // The length is passed along, so a zero byte does not end the data: "65 0 66" sends three
    // bytes. No terminator is added in this mode.
    const TSerialResponse r = link.SendData(bytes.constData(), std::uint32_t(bytes.size()), true);
    if (!r.Status.isEmpty()) {
      MemoEditToolsCOMLog->appendPlainText("No result, response status: " + r.Status);
    } else {
      MemoEditToolsCOMLog->appendPlainText("    Sent: " + text + " (as binary values) to " + port);
      AppendLines(MemoEditToolsCOMLog, LogReceivedBytes(r));
    }
  });
}

// History entries do not record their mode, so both input fields are filled and the radio button
// decides which one is sent.
void TToolsTab::ListBoxEditToolsCOMHistoryClick() {
  const QListWidgetItem* item = ListBoxEditToolsCOMHistory->currentItem();
  if (!item) return;
  EditToolsCOM->setText(item->text());
  Edit2ToolsCOM->setText(item->text());
}

}  // namespace tyrne
