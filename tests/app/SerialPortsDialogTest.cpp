// The serial port map as the Devices tab shows it: rows from the file, edits saved on OK, a refused
// edit named and the dialog kept open.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/SerialPortsDialog.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/app/DevicesTabFixture.h"

namespace tyrne {
namespace {

TEST(SerialPortsDialog, ShowsEditsAndSavesTheMap) {
  test::TempFolder tmp;
  tmp.write("ttyUSB0", "");
  TSerialPortMap map(tmp.file("ports.map"));
  ASSERT_TRUE(map.SetEntries({{"COM3", tmp.file("ttyUSB0")}, {"COM4", "/dev/gone"}}));
  test::TRecordingHost host;
  TSerialPortsDialog dialog(map, host);
  QTableWidget* table = dialog.TablePorts;
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 0)->text(), "COM3");
  EXPECT_EQ(table->item(0, 2)->text(), "yes");
  EXPECT_EQ(table->item(1, 2)->text(), "no");
  dialog.show();
  EXPECT_TRUE(dialog.grab().save(QCoreApplication::applicationDirPath() + "/serial-ports-dialog.png"));

  table->item(1, 1)->setText("relative/path");
  dialog.accept();
  EXPECT_EQ(host.Messages.size(), 1);
  EXPECT_EQ(map.Resolve("COM4"), "/dev/gone");  // nothing saved

  table->item(1, 0)->setText("COM7");
  table->item(1, 1)->setText("/dev/ttyACM0");
  dialog.findChild<QPushButton*>("ButtonAddPort")->click();  // an empty row is dropped
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(map.Entries(), (QList<TSerialPortMap::TEntry>{{"COM3", tmp.file("ttyUSB0")}, {"COM7", "/dev/ttyACM0"}}));
}

// A row typed with a name that is no port ("COMX") is refused on OK with a message naming it; the map and
// the dialog stay as they were until it is mended.
TEST(SerialPortsDialog, NamesOtherThanCom1ToCom254AreRefused) {
  test::TempFolder tmp;
  TSerialPortMap map(tmp.file("ports.map"));
  ASSERT_TRUE(map.SetEntries({{"COM3", "/dev/ttyUSB0"}}));
  const QByteArray before = tmp.read("ports.map");
  test::TRecordingHost host;
  TSerialPortsDialog dialog(map, host);
  dialog.show();
  QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonAddPort"), Qt::LeftButton);
  QTableWidget* table = dialog.TablePorts;
  ASSERT_EQ(table->rowCount(), 2);
  table->item(1, 1)->setText("/dev/ttyUSB1");
  QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  for (const char* name : {"COMX", "COM0", "COM255", "COM07", "LPT1", "COM 4"}) {
    host.Messages.clear();
    table->item(1, 0)->setText(name);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(host.Messages.size(), 1) << name;
    EXPECT_EQ(host.Messages[0], QString("Invalid port name: ") + name + " (a port is named COM1 to COM254)");
    EXPECT_TRUE(dialog.isVisible()) << name;
    EXPECT_EQ(tmp.read("ports.map"), before) << name;
  }
  table->item(1, 0)->setText("COM254");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(map.Resolve("COM254"), "/dev/ttyUSB1");
}

TEST_F(DevicesTabTest, SerialPortsButtonOpensTheMap) {
  MakeWindow();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = tab_->findChild<TSerialPortsDialog*>("FormSerialPorts");
    shown = dialog != nullptr;
    if (dialog) dialog->reject();
  });
  Find<QPushButton>("ButtonSerialPorts")->click();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tyrne
