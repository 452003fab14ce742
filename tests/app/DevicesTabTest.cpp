// The Devices tab on the offscreen platform: controls, Load and Save through scripted dialogs, the
// start-up set-up, the search input, the guards around scans, and a picture of the tab.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/DevicesTab.h"
#include "app/DialogHost.h"
#include "app/FormMain.h"
#include "base/Clock.h"
#include "base/Logging.h"
#include "core/devices/DeviceSetupFile.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"
#include "tests/app/DevicesTabFixture.h"
#include "tests/devices/DeviceTreeOutline.h"

namespace tyrne {
namespace {

// The number of leading tabs is the level of a line. The save test compares its output with these
// bytes, so the tabs, the CRLF line ends and the final line end must stay exactly as the tab
// writes them.
const QByteArray kSetup =
    "COM3\r\n"
    "\tPrologix USB-GPIB device\r\n"
    "\t\tMultimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000\r\n"
    "COM1\r\n"
    "\tEurotherm 2216 COM1 ADDR:1\r\n";

using test::Outline;

// The same set-up as "level:text" entries in reading order: the Multimeter line has two tabs in
// kSetup and so becomes "2:Multimeter ...".
const QStringList kSetupOutline{"0:COM3", "1:Prologix USB-GPIB device",
                                "2:Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000",
                                "0:COM1", "1:Eurotherm 2216 COM1 ADDR:1"};

// True when every item with children is expanded in the view.
bool AllExpanded(QTreeView* view) {
  QAbstractItemModel* model = view->model();
  // The walk is a named std::function because it calls itself through the reference capture. It
  // goes depth first and stops at the first collapsed parent.
  std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
      const QModelIndex index = model->index(row, 0, parent);
      // Items without children are passed over, since a leaf has nothing to expand. An empty tree
      // therefore counts as expanded, which is why the callers compare the outline as well.
      if (model->rowCount(index) > 0 && (!view->isExpanded(index) || !walk(index))) return false;
    }
    return true;
  };
  return walk(QModelIndex());
}

TEST_F(DevicesTabTest, ControlsAndCaptions) {
  MakeWindow();
  const std::pair<const char*, const char*> buttons[] = {{"ButtonDevicesSave", "Save"},
                                                         {"ButtonDevicesLoad", "Load"},
                                                         {"ButtonDevicesSearch", "Search"},
                                                         {"ButtonDevicesValidate", "Validate"},
                                                         {"ButtonFakeValidate", "Fake validate"}};
  for (const auto& [name, caption] : buttons) {
    QPushButton* button = Find<QPushButton>(name);
    // Find only records a failure for a missing child and still returns null, so the test has to
    // stop here before it uses the button.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(button->isEnabled());
  }
  // The box is disabled, so a user can't tick it by hand; the tests set it from code to stand for
  // a validated set-up.
  QCheckBox* validated = Find<QCheckBox>("CheckBoxDevicesValidated");
  EXPECT_EQ(validated, window_->CheckBoxDevicesValidated);
  EXPECT_EQ(validated->text(), "Devices are validated");
  EXPECT_FALSE(validated->isEnabled());
  EXPECT_EQ(validated->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Find<QTreeView>("TreeViewDevices"), window_->TreeViewDevices);
  EXPECT_EQ(Find<QPlainTextEdit>("MemoDevices"), window_->MemoDevices);
  EXPECT_EQ(Find<QLabel>("LabelDeviceSetupID"), window_->LabelDeviceSetupID);
  for (const char* name : {"LabelDevicePort", "LabelDeviceAddress", "LabelDeviceType", "LabelDeviceID",
                           "LabelDeviceTerminator"})
    EXPECT_EQ(Find<QLabel>(name)->text(), "Unknown");
  // These captions are looked up by text among all labels of the tab, so their object names don't
  // matter here.
  QStringList captions;
  for (const QLabel* label : tab_->findChildren<QLabel*>()) captions << label->text();
  for (const char* caption : {"Devices configuration", "Device setup ID:", "Log", "Port:", "Address:", "Type:", "ID:",
                              "Terminator:"})
    EXPECT_TRUE(captions.contains(caption)) << caption;
  EXPECT_EQ(tab_->findChild<QGroupBox*>()->title(), "Info on selected device");

  // Read-only: no edit trigger, no editable item.
  tab_->Tree.AddTreeNode(nullptr, "COM1");
  EXPECT_EQ(window_->TreeViewDevices->editTriggers(), QAbstractItemView::NoEditTriggers);
  const QModelIndex first = window_->TreeViewDevices->model()->index(0, 0);
  EXPECT_EQ(first.data().toString(), "COM1");
  // The flags are checked as well as the triggers, because an editable item could still be edited
  // by a call from code.
  EXPECT_FALSE(first.flags() & Qt::ItemIsEditable);
}

TEST_F(DevicesTabTest, StartupLoadsTheDefaultSetupUnvalidated) {
  // The file has to be there before MakeWindow, since the start-up load happens while the window
  // is made. The fixture has already pointed DataFolder to the temporary folder.
  temp_.write("data/Device Setups/default.tdc", kSetup);
  MakeWindow();
  EXPECT_EQ(Outline(tab_->Tree), kSetupOutline);
  EXPECT_TRUE(AllExpanded(window_->TreeViewDevices));
  EXPECT_FALSE(window_->CheckBoxDevicesValidated->isChecked());
  // The identifier is derived from the tree, so the window, its label and the tree must agree. "0"
  // is what an empty tree gives, as the next test shows, so anything else proves that a set-up was
  // taken in.
  EXPECT_EQ(window_->DeviceSetupID(), tab_->Tree.SetupID());
  EXPECT_EQ(window_->LabelRequiredDeviceID->text(), tab_->Tree.SetupID());
  EXPECT_NE(window_->DeviceSetupID(), "0");
  EXPECT_TRUE(window_->MemoDevices->toPlainText().endsWith(
      "Note that any loaded setup (including default.tdc) requires validation before the devices can be used."));
}

TEST_F(DevicesTabTest, StartupWithABadDefaultSetupNamesItAndStartsEmpty) {
  // The second line has three tabs after a line with none, so the level jumps from 0 to 3 and the
  // whole file is refused. COM1, although well formed, isn't kept either.
  temp_.write("data/Device Setups/default.tdc", "COM1\r\n\t\t\tX\r\n");
  MakeWindow();
  EXPECT_TRUE(tab_->Tree.IsEmpty());
  EXPECT_EQ(window_->DeviceSetupID(), "0");
  const QString log = window_->MemoDevices->toPlainText();
  // The log must give the full path and the line, counted from 1, so that the user can find the
  // bad entry.
  EXPECT_TRUE(log.contains(SetupFile("default.tdc") + "\", line 2")) << log.toStdString();
  EXPECT_TRUE(host_.Messages.isEmpty()) << "no box while the window is made";
}

TEST_F(DevicesTabTest, LoadReplacesTheTreeAndAlwaysUnvalidates) {
  MakeWindow();
  temp_.write("data/Device Setups/lab.tdc", kSetup);
  // Ticked first, so that the cleared box further down can only come from the load.
  window_->CheckBoxDevicesValidated->setChecked(true);
  host_.QueueFile(SetupFile("lab.tdc"));
  window_->TreeViewDevices->collapseAll();
  Find<QPushButton>("ButtonDevicesLoad")->click();

  // The helper expects exactly one recorded dialog, so it has to run before Load is clicked again
  // below.
  ExpectSetupDialog(false, "Load Tyrne Device Configuration", "");

  EXPECT_EQ(Outline(tab_->Tree), kSetupOutline);
  EXPECT_TRUE(AllExpanded(window_->TreeViewDevices));
  EXPECT_FALSE(window_->CheckBoxDevicesValidated->isChecked());
  EXPECT_EQ(window_->DeviceSetupID(), tab_->Tree.SetupID());
  EXPECT_EQ(window_->LabelRequiredDeviceID->text(), tab_->Tree.SetupID());

  // Cancelled: the tree stays, the flag is still cleared.
  window_->CheckBoxDevicesValidated->setChecked(true);
  // Collapsing first makes the expansion visible as an effect of the click, even of a cancelled
  // one. The only queued file was used up by the first click, so the host cancels this dialog.
  window_->TreeViewDevices->collapseAll();
  Find<QPushButton>("ButtonDevicesLoad")->click();
  EXPECT_EQ(Outline(tab_->Tree), kSetupOutline);
  EXPECT_FALSE(window_->CheckBoxDevicesValidated->isChecked());
  EXPECT_TRUE(AllExpanded(window_->TreeViewDevices));
}

TEST_F(DevicesTabTest, FailedLoadKeepsTreeAndIdentifier) {
  MakeWindow();
  temp_.write("data/Device Setups/lab.tdc", kSetup);
  host_.QueueFile(SetupFile("lab.tdc"));
  tab_->ButtonDevicesLoadClick();
  // Kept from the good set-up, so that each failed load can be shown to leave the identifier alone
  // as well as the tree.
  const QString id = window_->DeviceSetupID();
  temp_.write("data/Device Setups/bad.tdc", "LAN\r\n\tlab\r\n\t\t\t\tMultimeter DMM6500 10.0.0.2 5025 LAN\r\n");
  struct Case {
    QString file, says;
  };
  // One file exists but can't be parsed, the other doesn't exist. For the missing one only the
  // name is expected, as no wording of the reason is fixed here.
  const Case cases[] = {{SetupFile("bad.tdc"), "line 3: Invalid level (4)"}, {SetupFile("gone.tdc"), "gone.tdc"}};
  for (const Case& c : cases) {
    // Cleared in each round, so that the count of one below means one message for each failure.
    host_.Messages.clear();
    window_->CheckBoxDevicesValidated->setChecked(true);
    host_.QueueFile(c.file);
    tab_->ButtonDevicesLoadClick();
    EXPECT_EQ(Outline(tab_->Tree), kSetupOutline);
    EXPECT_EQ(window_->DeviceSetupID(), id);
    EXPECT_FALSE(window_->CheckBoxDevicesValidated->isChecked());
    ASSERT_EQ(host_.Messages.size(), 1);
    EXPECT_TRUE(host_.Messages[0].contains(c.file)) << host_.Messages[0].toStdString();
    EXPECT_TRUE(host_.Messages[0].contains(c.says)) << host_.Messages[0].toStdString();
  }
}

TEST_F(DevicesTabTest, SaveProposesTheIdentifierAndWritesTheTree) {
  // Loading a set-up at start gives the window a real identifier, which the save dialog must then
  // propose as the file name.
  temp_.write("data/Device Setups/default.tdc", kSetup);
  MakeWindow();
  host_.QueueFile(SetupFile("copy.tdc"));
  Find<QPushButton>("ButtonDevicesSave")->click();
  ExpectSetupDialog(true, "Save Tyrne Device Configuration", window_->DeviceSetupID());
  // Load followed by Save gives back the same bytes, so tabs, order and line ends all survive the
  // way through the tree.
  EXPECT_EQ(temp_.read("data/Device Setups/copy.tdc"), kSetup);

  // The folder doesn't exist, so the write fails. The failure must reach the user as one message
  // with the full path.
  host_.QueueFile(temp_.file("no/folder/x.tdc"));
  tab_->ButtonDevicesSaveClick();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].contains(temp_.file("no/folder/x.tdc"))) << host_.Messages[0].toStdString();

  tab_->ButtonDevicesSaveClick();  // cancelled: nothing written, nothing said
  EXPECT_EQ(host_.Messages.size(), 1);
}

TEST_F(DevicesTabTest, LeavingTheTreeEmptiesTheInfoLabels) {
  MakeWindow();
  // The window isn't shown and has no real focus to lose, so the event is sent straight to the
  // view. The labels start as "Unknown", so empty texts prove that the event was handled.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(window_->TreeViewDevices, &out);
  for (QLabel* label : {tab_->LabelDevicePort, tab_->LabelDeviceAddress, tab_->LabelDeviceType, tab_->LabelDeviceID,
                        tab_->LabelDeviceTerminator})
    EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
}

TEST_F(DevicesTabTest, FakeValidateWarnsTicksAndLogs) {
  MakeWindow();
  // Each log line is one text block, so the growth by exactly one below shows that a single line
  // was added.
  const int lines = window_->MemoDevices->document()->blockCount();
  Find<QPushButton>("ButtonFakeValidate")->click();
  EXPECT_EQ(host_.Messages, QStringList{"This button marks any instrument configuration as validated, even if such "
                                        "instruments are not present. Do not use this button!"});
  EXPECT_TRUE(window_->CheckBoxDevicesValidated->isChecked());
  EXPECT_TRUE(window_->DevicesValidated());
  EXPECT_EQ(window_->MemoDevices->document()->blockCount(), lines + 1);
  EXPECT_TRUE(window_->MemoDevices->toPlainText().endsWith("Devices marked as validated by \"Fake validate\"; no "
                                                           "instrument was checked"));
}

TEST_F(DevicesTabTest, GuardsRestoreOnEveryPath) {
  MakeWindow();
  // One button is disabled beforehand, because the guard has to restore the earlier state of each
  // button and not simply enable them all.
  QPushButton* already = tab_->ButtonFakeValidate;
  already->setEnabled(false);  // disabled before: stays disabled
  // The timer has to be running first, or neither its stop nor its restart could be seen.
  window_->SetTimerEnabled(true);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The guards live inside the try block, so unwinding destroys them, the bus guard first, before
  // the handler runs. The checks after the handler thus see what the destructors restored on the
  // error path.
  try {
    TBusyGuard busy(*window_, "Searching for instruments");
    TBusGuard bus(*window_, clock_, tab_->Buttons());
    EXPECT_EQ(window_->StatusPanel0->text(), "Searching for instruments");
    // A fatal check, since the next line dereferences the cursor. Leaving the test here would
    // still run both destructors.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(window_->Timer1->isActive());
    EXPECT_FALSE(tab_->ButtonDevicesSave->isEnabled());
    throw std::runtime_error("scan failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(window_->StatusPanel0->text().isEmpty());
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_TRUE(tab_->ButtonDevicesSave->isEnabled());
  EXPECT_FALSE(already->isEnabled());
}

TEST_F(DevicesTabTest, WindowHandsDialogsToItsDialogHost) {
  MakeWindow();
  // The calls go through the IHost interface, as other code would make them, so it is the window's
  // forwarding that is tested and not the recording host on its own.
  IHost& window = *window_;
  // Queued answers are used up in order: the open dialog takes /a.tdc and the save dialog /b.tdc,
  // which leaves none for the third dialog.
  host_.QueueFile(QString("/a.tdc"));
  host_.QueueFile(QString("/b.tdc"));
  host_.QueueInput(QString("12"));
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  // The starting "5" must reach the host as the proposed input; it is checked against the recorded
  // input near the end.
  QString file, value = "5";
  EXPECT_TRUE(window.OpenFileDialog({"Open", "A|*.a", "a", "/x", ""}, file));
  EXPECT_EQ(file, "/a.tdc");
  EXPECT_TRUE(window.SaveFileDialog({"Save", "A|*.a", "a", "/x", "proposed"}, file));
  EXPECT_EQ(file, "/b.tdc");
  EXPECT_FALSE(window.OpenFileDialog({}, file)) << "an exhausted script cancels";
  EXPECT_EQ(file, "/b.tdc");
  EXPECT_TRUE(window.InputQuery("T", "P", value));
  EXPECT_EQ(value, "12");
  EXPECT_FALSE(window.InputQuery("T", "P", value));
  EXPECT_EQ(value, "12") << "a cancelled input keeps the value";
  // Only one Yes was queued, so the same question asked a second time falls back to No.
  EXPECT_EQ(window.AskWarning("Reset", "Sure?"), IHost::TMsgResult::Yes);
  EXPECT_EQ(window.AskWarning("Reset", "Sure?"), IHost::TMsgResult::No) << "No is the default";
  // The cancelled dialog is recorded too, hence three. The save dialog is the second of them, at
  // index 1.
  ASSERT_EQ(host_.FileDialogs.size(), 3);
  EXPECT_EQ(host_.FileDialogs[1].options.FileName, "proposed");
  EXPECT_TRUE(host_.FileDialogs[1].save);
  EXPECT_EQ(host_.Inputs[0].initial, "5");
  ASSERT_EQ(host_.Warnings.size(), 2);
  EXPECT_EQ(host_.Warnings[0].title, "Reset");
  EXPECT_EQ(host_.Warnings[0].text, "Sure?");
}

TEST(DialogHostTest, FileDialogFilterAndSuffix) {
  // The filter text alternates label and patterns, parted by "|". Patterns parted by ";" come out
  // parted by spaces, as Qt's name filters want them: "Images|*.png;*.bmp" becomes "Images (*.png
  // *.bmp)".
  EXPECT_EQ(FileDialogNameFilters("Tyrne Device configuration|*.tdc"), QStringList{"Tyrne Device configuration (*.tdc)"});
  EXPECT_EQ(FileDialogNameFilters("Images|*.png;*.bmp|All|*.*"), (QStringList{"Images (*.png *.bmp)", "All (*.*)"}));
  EXPECT_TRUE(FileDialogNameFilters("").isEmpty());
  // The suffix comes out without its star and dot, whichever of them the given text has, and a
  // bare "tyr" passes unchanged.
  EXPECT_EQ(FileDialogDefaultSuffix("*.tdc"), "tdc");
  EXPECT_EQ(FileDialogDefaultSuffix(".mea"), "mea");
  EXPECT_EQ(FileDialogDefaultSuffix("tyr"), "tyr");
  EXPECT_EQ(FileDialogDefaultSuffix(""), "");
}

// A picture of the tab with a tree of every kind of line and a log, for the developers to look at.
TEST_F(DevicesTabTest, PictureOfTheTab) {
  temp_.write("data/Device Setups/default.tdc",
              "COM3\r\n"
              "\tPrologix USB-GPIB device\r\n"
              "\t\tMultimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000\r\n"
              "\t\tImp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260 IMPEDANCE ANALYZER\r\n"
              "COM1\r\n"
              "\tEurotherm 2216 COM1 ADDR:1\r\n"
              "\tEurotherm 3208 COM1 ADDR:2\r\n"
              "API\r\n"
              "\tZHINST\r\n"
              "\t\tImp.Spectrometer mf-dev4711 x 8004 y\r\n"
              "LAN\r\n"
              "\tlab\r\n"
              "\t\tMultimeter DMM6500 192.168.1.20 5025 LAN\r\n");
  MakeWindow();
  // The leading spaces belong to the log texts and show how indented lines look in the picture.
  for (const char* line : {"", "Trying to validate the setup", "Count amount of non-empty lines and then items to validate",
                           "", "Looking for 3rd party APIs and LAN instruments", "  API found", "    ZHInst API"})
    tab_->AddLogLine(line);
  window_->resize(1200, 700);
  window_->show();
  // Handles the pending show, resize and layout events, so that the grab gets the tab at its final
  // size.
  QApplication::processEvents();
  const QImage image = window_->grab().toImage();
  EXPECT_FALSE(image.isNull());
  // Saved beside the test program and not in the temporary folder, so that it can still be looked
  // at after the run.
  const QString file = QCoreApplication::applicationDirPath() + "/devices-tab.png";
  EXPECT_TRUE(image.save(file)) << file.toStdString();
}

}  // namespace
}  // namespace tyrne
