/*
 * Drives the Tools tab of the main window with real mouse clicks while its time and serial devices
 * come from a simulation. SetUp fetches the tab from the window, and the other helpers rely on
 * that pointer. Pace starts a peer, keeps a clock for it and hands that to UseClock, which gives
 * the tab both the clock and the devices made by it. The refusal check combines Choose and Click
 * and reads the outcome from the host's recorded messages.
 */
#include "tests/app/ToolsFixture.h"

#include "tests/graph_drawing/DrawingTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/ToolsTab.h"
#include "tests/sim/SimPacedClock.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {

// Defined here because the header only declares the clock type, and the unique_ptr member needs it
// complete to destroy it.
ToolsFixture::ToolsFixture() = default;
ToolsFixture::~ToolsFixture() = default;

void ToolsFixture::SetUp() {
  MeasurementsFixture::SetUp();
  tools_ = window_->ToolsTab;
  window_->resize(1100, 720);
  window_->PageControlMain->setCurrentWidget(tools_);
  window_->show();
}

void ToolsFixture::UseClock(sim::TSimPacedClock& clock) {
  tools_->SetClock(clock);
  TSerialEnvironment environment;
  environment.DeviceFactory = clock.Factory();
  environment.LogSink = [](const QString&) {};
  tools_->SetSerialEnvironment(environment);
}

void ToolsFixture::Pace(sim::TSimPtyPeer& peer) {
  ASSERT_TRUE(peer.Start());
  paced_ = std::make_unique<sim::TSimPacedClock>(peer);
  UseClock(*paced_);
}

void ToolsFixture::TearDown() {
  paced_.reset();
  MeasurementsFixture::TearDown();
}

void ToolsFixture::AddDevice(const QString& line) {
  TDeviceTree& tree = window_->DevicesTab->Tree;
  tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM1"), line);
}

void ToolsFixture::Validated(bool on) { window_->CheckBoxDevicesValidated->setChecked(on); }

void ToolsFixture::ShowPage(const QString& caption) {
  QTabWidget* pages = tools_->PageControlTools;
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->tabText(i) != caption) continue;
    // Setting the index a tab widget already has emits no signal, so the page change is run by
    // hand in that case.
    if (pages->currentIndex() == i) tools_->PageControlToolsChange();
    pages->setCurrentIndex(i);
    return;
  }
  ADD_FAILURE() << "no page " << caption.toStdString();
}

void ToolsFixture::Choose(QListWidget* list, int row) {
  list->setCurrentRow(row);
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(nullptr, item);
  // The item's rectangle is in viewport coordinates, so the click must go to the viewport, not to
  // the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void ToolsFixture::Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void ToolsFixture::ExpectRefusedModbusLines(QListWidget* list, int firstRow, const QString& prefix,
                                            std::initializer_list<QAbstractButton*> buttons,
                                            const std::function<void()>& before) {
  int row = firstRow;
  for (const TRefusedAddress& refused : kRefusedModbusAddresses) {
    const QString line = prefix + refused.address;
    ASSERT_EQ(line, list->item(row)->text());
    for (QAbstractButton* button : buttons) {
      SCOPED_TRACE((QString(refused.address) + " " + button->text()).toStdString());
      Choose(list, row);
      if (before) before();
      // Cleared before each click, and all messages are joined below, so a second message fails
      // the comparison too. With the prefix `X ` the first line must give `Nothing sent to 'X
      // ADDR:0': Modbus address 0 is outside 1..247.`
      host_.Messages.clear();
      Click(button);
      EXPECT_EQ(("Nothing sent to '" + line + "': " + refused.problem + ".").toStdString(),
                host_.Messages.join(" | ").toStdString());
    }
    ++row;
  }
}

void ToolsFixture::Render(const QString& caption, const QString& name) {
  window_->PageControlMain->setCurrentWidget(tools_);
  ShowPage(caption);
  window_->show();
  QTest::qWait(20);
  const QImage picture = window_->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  SaveForInspection(picture, "tools-" + name);
}

}  // namespace tyrne::test
