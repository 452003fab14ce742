// The Defaults tab on the offscreen platform over a sets file in a temporary data folder: the tree in
// reverse file order, showing, writing, deleting and deselecting a set, refusals, and a picture.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/DefaultSets.h"
#include "app/DefaultsTab.h"
#include "app/FormMain.h"
#include "base/Clock.h"
#include "base/Logging.h"
#include "core/startup/EmbeddedFiles.h"
#include "core/startup/Globals.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Stored bytes as the tab reads them: CRLF line ends, with the byte A7 parting the lines of a
// multi-line value. A has no density or switching-after key, and B and C hold only Info, so the
// tests can also see what missing keys give. A hex escape takes in every hex digit after it, so
// text put directly after \xA7 must not begin with 0-9 or a-f.
const QByteArray kThreeSets =
    "[A]\r\nDirectory=C:\\Samples\\A\r\nInfo=first\xA7second\xA7third\r\nCorrect for Geometry=1\r\n"
    "Sample Area=0.5\r\nSample Thickness=2\r\nSwitching Before=ARESET 1\xA7MC 1,1,1\r\n\r\n"
    "[B]\r\nInfo=b\r\n\r\n"
    "[C]\r\nInfo=c\r\n\r\n";

class DefaultsTabTest : public ::testing::Test {
 protected:
  // The paths are global, so they and the sets file are in place before the window is built;
  // nothing it looks up through them falls outside this test's temporary folder.
  void SetUp() override {
    SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
    QDir().mkpath(temp_.file("data/Defaults"));
    QDir().mkpath(temp_.file("prog"));
    ExeFolder = temp_.file("prog") + "/";
    DataFolder = temp_.file("data");
    SetLogFolder(temp_.file("data/Logs"));
    temp_.write("data/Defaults/DefaultSets.ini", kThreeSets);
    window_ = std::make_unique<TFormMain>();
    window_->SetDialogHost(&host_);
    window_->SetClock(clock_);
    tab_ = window_->DefaultsTab;
  }
  // The window goes first, while the host and clock it was given still exist. The log and settings
  // path are then reset because they are global and would otherwise carry over into the next test.
  void TearDown() override {
    window_.reset();
    SetLoggingMode(TLoggingMode::Off);
    ApplyLoggingSettings();
    SetSettingsFilePath(QString());
  }
  // Bringing the page to the front is what fills the tree, so a test must call this before Select.
  void Open() { window_->PageControlMain->setCurrentWidget(tab_); }
  QStringList TreeTexts() const {
    QStringList texts;
    for (int i = 0; i < tab_->TreeViewDefaults->topLevelItemCount(); ++i)
      texts << tab_->TreeViewDefaults->topLevelItem(i)->text(0);
    return texts;
  }
  // Making the item current also shows its set in the fields, overwriting whatever was typed
  // there. A failed assertion leaves only this helper; the calling test goes on.
  void Select(const QString& name) {
    const auto found = tab_->TreeViewDefaults->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    tab_->TreeViewDefaults->setCurrentItem(found[0]);
  }
  QByteArray FileBytes() const { return temp_.read("data/Defaults/DefaultSets.ini"); }

  test::TempFolder temp_;
  test::TRecordingHost host_;
  TVirtualClock clock_;
  std::unique_ptr<TFormMain> window_;
  // Owned by window_, so it is not valid after TearDown resets the window.
  TDefaultsTab* tab_ = nullptr;
};

TEST_F(DefaultsTabTest, ShownAsTheDefaultsPageAndListedInReverseFileOrder) {
  EXPECT_EQ(window_->PageControlMain->tabText(window_->PageControlMain->indexOf(tab_)), "Defaults");
  EXPECT_TRUE(TreeTexts().isEmpty());
  Open();
  EXPECT_EQ(TreeTexts(), (QStringList{"C", "B", "A"}));
  // Nothing may be current yet: making an already current item current again sends no change
  // signal, and choosing C would then show nothing.
  EXPECT_EQ(tab_->TreeViewDefaults->currentItem(), nullptr);
  Select("C");  // the first item, shown when chosen
  EXPECT_EQ(tab_->MemoDefaultInfo->toPlainText(), "c");
  temp_.write("data/Defaults/DefaultSets.ini", "[Only]\r\n");
  window_->UpdateDefaults();  // the shell's hook
  EXPECT_EQ(TreeTexts(), (QStringList{"Only"}));
}

TEST_F(DefaultsTabTest, SelectingASetShowsItAndAFailedReadShowsDefaults) {
  Open();
  Select("A");
  EXPECT_EQ(tab_->EditDefaultSetName->text(), "A");
  EXPECT_EQ(tab_->LabelDefaultDir->text(), "C:\\Samples\\A");
  // The two A7 bytes of the stored value come back as line breaks, giving three lines.
  EXPECT_EQ(tab_->MemoDefaultInfo->toPlainText(), "first\nsecond\nthird");
  EXPECT_TRUE(tab_->CheckBoxDefaultsCorrect->isChecked());
  EXPECT_EQ(tab_->KvDoubleEditSampleArea->Value(), 0.5);
  EXPECT_EQ(tab_->KvDoubleEditSampleThicknes->Value(), 2);
  EXPECT_EQ(tab_->KvDoubleEditSampleDensity->Value(), 1);  // no key
  EXPECT_EQ(tab_->MemoDefaultsSwitchBefore->toPlainText(), "ARESET 1\nMC 1,1,1");
  EXPECT_TRUE(tab_->MemoDefaultsSwitchAfter->toPlainText().isEmpty());

  QFile::remove(DefaultSetsFileName());
  // The tree was filled before the file was replaced, so B can still be chosen and only the
  // reading of its values fails.
  QDir().mkpath(DefaultSetsFileName());  // a folder in its place cannot be read
  Select("B");
  EXPECT_TRUE(tab_->EditDefaultSetName->text().isEmpty());
  EXPECT_TRUE(tab_->MemoDefaultInfo->toPlainText().isEmpty());
  EXPECT_TRUE(tab_->MemoDefaultsSwitchBefore->toPlainText().isEmpty());
  EXPECT_FALSE(tab_->CheckBoxDefaultsCorrect->isChecked());
  // A's 0.5 is still in the field before this selection, so 1 shows that a failed read resets the
  // values instead of leaving the previous set's.
  EXPECT_EQ(tab_->KvDoubleEditSampleArea->Value(), 1);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// After a write the first set of the tree is selected and shown, which need not be the one written.
TEST_F(DefaultsTabTest, ApplyWritesTheSetAndShowsTheFirstOne) {
  Open();
  Select("B");
  // The name field, not the selected item, decides which set is written: B stays as it is and its
  // shown values become the base of New.
  tab_->EditDefaultSetName->setText("New");
  tab_->MemoDefaultInfo->setPlainText("one\ntwo");
  tab_->KvDoubleEditSampleDensity->SetValue(0.25);
  QTest::mouseClick(tab_->ButtonDefaultsApply, Qt::LeftButton);
  EXPECT_TRUE(host_.Messages.isEmpty()) << host_.Messages.join("|").toStdString();
  // A new set is appended to the file, so it comes first in the reversed tree.
  EXPECT_EQ(TreeTexts(), (QStringList{"New", "C", "B", "A"}));
  EXPECT_EQ(tab_->TreeViewDefaults->currentItem()->text(0), "New");
  // Every key is written out, even those B lacked: area and thickness get the 1 shown for a
  // missing key, and the typed line break becomes the byte A7.
  EXPECT_TRUE(FileBytes().endsWith("[New]\r\nDirectory=\r\nInfo=one\xA7two\r\nCorrect for Geometry=0\r\n"
                                    "Sample Area=1\r\nSample Thickness=1\r\nSample Density=0.25\r\n"
                                    "Switching Before=\r\nSwitching After=\r\n\r\n"))
      << FileBytes().toStdString();

  Select("A");
  tab_->KvDoubleEditSampleArea->SetValue(9);
  QTest::mouseClick(tab_->ButtonDefaultsApply, Qt::LeftButton);
  EXPECT_EQ(tab_->EditDefaultSetName->text(), "New");  // the first set is shown, not A
  // Read back from the file, because the fields already show New again.
  EXPECT_EQ(ReadDefaultSet(DefaultSetsFileName(), "A").SampleArea, 9);
  EXPECT_EQ(ReadDefaultSet(DefaultSetsFileName(), "A").Directory, "C:\\Samples\\A");  // the shown folder kept
}

TEST_F(DefaultsTabTest, DirectoryIsTheLabelsTextWhenNoSetWasShown) {
  Open();
  EXPECT_EQ(tab_->LabelDefaultDir->text(), "Default folder");
  tab_->EditDefaultSetName->setText("Fresh");
  tab_->ButtonDefaultsApply->click();
  // With no set shown, the label's initial text is stored literally as the directory.
  EXPECT_TRUE(FileBytes().contains("[Fresh]\r\nDirectory=Default folder\r\n")) << FileBytes().toStdString();
}

TEST_F(DefaultsTabTest, DeleteRemovesTheNamedSetAndSelectsTheFirst) {
  Open();
  Select("C");
  // The typed name is lower case while the section is [C], so deletion matches names regardless of
  // case.
  tab_->EditDefaultSetName->setText("c");
  tab_->ButtonDefaultsDelete->click();
  EXPECT_EQ(TreeTexts(), (QStringList{"B", "A"}));
  EXPECT_EQ(tab_->EditDefaultSetName->text(), "B");
  const QByteArray kept = FileBytes();
  tab_->EditDefaultSetName->setText("No such set");
  tab_->ButtonDefaultsDelete->click();
  EXPECT_EQ(FileBytes(), kept);
  EXPECT_EQ(TreeTexts(), (QStringList{"B", "A"}));
}

// In the shown window the focus moves into the tree before the first set is chosen: it still ends selected,
// after either button and whatever was selected before.
TEST_F(DefaultsTabTest, ApplyAndDeleteSelectTheFirstSetInTheShownWindow) {
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  Open();
  // The steps share one file and run in order: the first set is C after both writes, since
  // rewriting an existing set keeps its place, and B once C is deleted.
  const std::function<void()> steps[] = {
      [&] { QTest::mouseClick(tab_->ButtonDefaultsApply, Qt::LeftButton); },
      [&] {
        // Selecting B replaces the A typed by the loop, so this step writes B.
        Select("B");
        QTest::mouseClick(tab_->ButtonDefaultsApply, Qt::LeftButton);
      },
      [&] {
        tab_->EditDefaultSetName->setText("C");
        QTest::mouseClick(tab_->ButtonDefaultsDelete, Qt::LeftButton);
      },
  };
  for (const auto& step : steps) {
    tab_->ButtonDefaultsDeselect->click();
    tab_->EditDefaultSetName->setText("A");
    step();
    QTreeWidgetItem* first = tab_->TreeViewDefaults->topLevelItem(0);
    EXPECT_EQ(tab_->TreeViewDefaults->currentItem(), first);
    // Qt keeps the current item and the selection separately, so both are checked.
    EXPECT_EQ(tab_->TreeViewDefaults->selectedItems(), QList<QTreeWidgetItem*>{first});
    EXPECT_EQ(tab_->EditDefaultSetName->text(), first->text(0));
    EXPECT_TRUE(tab_->TreeViewDefaults->hasFocus());
  }
}

TEST_F(DefaultsTabTest, DeselectClearsTheSelectionAndKeepsTheValues) {
  Open();
  Select("A");
  // Only the tree is cleared; the fields keep A's values, so they can still be edited and applied.
  tab_->ButtonDefaultsDeselect->click();
  EXPECT_EQ(tab_->TreeViewDefaults->currentItem(), nullptr);
  EXPECT_TRUE(tab_->TreeViewDefaults->selectedItems().isEmpty());
  EXPECT_EQ(tab_->EditDefaultSetName->text(), "A");
  EXPECT_EQ(tab_->MemoDefaultInfo->toPlainText(), "first\nsecond\nthird");
}

// A refusal says why; the file and what was typed stay.
TEST_F(DefaultsTabTest, RefusedAndFailedWritesAreMessages) {
  Open();
  Select("A");
  // The section sign is the separator in the file, so a typed one would be read back as a line
  // break; the write is refused instead.
  const QString typed = QString::fromUtf8("MC 1,1 § MC 1,2");
  tab_->MemoDefaultsSwitchAfter->setPlainText(typed);
  tab_->ButtonDefaultsApply->click();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].contains("Switching commands after measurement")) << host_.Messages[0].toStdString();
  EXPECT_EQ(tab_->MemoDefaultsSwitchAfter->toPlainText(), typed);
  EXPECT_EQ(FileBytes(), kThreeSets);

  // The first cause is removed, so the second refusal can come only from the name, whose brackets
  // are the file's own section marks.
  tab_->MemoDefaultsSwitchAfter->clear();
  tab_->EditDefaultSetName->setText("[x]");
  tab_->ButtonDefaultsApply->click();
  ASSERT_EQ(host_.Messages.size(), 2);
  EXPECT_EQ(tab_->EditDefaultSetName->text(), "[x]");

  // Name and commands are valid again, so this time the write itself fails, and the message has to
  // name the file.
  QFile::setPermissions(DefaultSetsFileName(), QFile::ReadOwner);
  tab_->EditDefaultSetName->setText("A");
  tab_->ButtonDefaultsApply->click();
  ASSERT_EQ(host_.Messages.size(), 3);
  EXPECT_TRUE(host_.Messages[2].contains(DefaultSetsFileName())) << host_.Messages[2].toStdString();
  // Write permission is given back so that the temporary folder can be removed, which some
  // platforms refuse for a read-only file.
  QFile::setPermissions(DefaultSetsFileName(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(FileBytes(), kThreeSets);
}

// A picture of the tab for the developers to look at: the template's sets, one shown.
TEST_F(DefaultsTabTest, PictureOfTheTab) {
  QByteArray bytes;
  ASSERT_TRUE(EmbeddedResource(DefaultSetsResourceName(), bytes));
  // Replaces the three sets before Open, which reads the file.
  temp_.write("data/Defaults/DefaultSets.ini", bytes);
  window_->resize(1200, 700);
  window_->show();
  Open();
  Select("EST - Spectrometer 1");
  QApplication::processEvents();
  const QImage image = window_->grab().toImage();
  EXPECT_FALSE(image.isNull());
  // Saved beside the test program, because the temporary folder does not outlive the test.
  const QString file = QCoreApplication::applicationDirPath() + "/defaults-tab.png";
  EXPECT_TRUE(image.save(file)) << file.toStdString();
}

}  // namespace
}  // namespace tyrne
