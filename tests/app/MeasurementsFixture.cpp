/*
 * Builds a real main window for each test on a temporary data folder, so that a test can drive the
 * Measurements tab as a user would. SetUp points the global paths at that folder, creates the
 * window, gives it the recording host and the virtual clock, and keeps pointers to the tab and its
 * file handling. Measurements enter either straight into the open list and the tree, or as files
 * saved from a short-lived model object. The other helpers read the state back from the window's
 * widgets, the list and the disk.
 */
#include "tests/app/MeasurementsFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/FormMain.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "platform/settings/SettingsStore.h"

namespace tyrne::test {

void TProbeHost::ShowMessage(const QString& text) {
  // The hook runs before the text is recorded, so from inside it Messages does not yet hold this
  // prompt.
  if (OnPrompt) OnPrompt();
  TRecordingHost::ShowMessage(text);
}

IHost::TMsgResult TProbeHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  if (OnPrompt) OnPrompt();
  return TRecordingHost::AskQuestion(text, buttons);
}

IHost::TMsgResult TProbeHost::AskWarning(const QString& title, const QString& text) {
  if (OnPrompt) OnPrompt();
  return TRecordingHost::AskWarning(title, text);
}

void MeasurementsFixture::SetUp() {
  // All paths are in place before the window is constructed, so that what it reads or writes at
  // start stays in the temporary folder.
  SetSettingsFilePath(temp_.file("config/Tyrne.ini"));
  for (const char* folder : {"prog", "data/Measurements/Autosave", "data/Measurements/Templates", "data/Utility"})
    QDir().mkpath(temp_.file(folder));
  // ExeFolder carries its trailing slash while DataFolder does not, which is why Data() adds the
  // separator itself.
  ExeFolder = temp_.file("prog") + "/";
  DataFolder = temp_.file("data");
  SetLogFolder(temp_.file("data/Logs"));
  window_ = std::make_unique<TFormMain>();
  window_->SetDialogHost(&host_);
  window_->SetClock(clock_);
  tab_ = window_->MeasurementsTab;
  files_ = tab_->Files;
}

void MeasurementsFixture::TearDown() {
  host_.OnPrompt = nullptr;  // it may refer to what the test body held
  // The window goes first, while the settings path and the log folder still point into the
  // temporary folder.
  window_.reset();
  SetLoggingMode(TLoggingMode::Off);
  ApplyLoggingSettings();
  SetSettingsFilePath(QString());
  ActiveEngine = nullptr;
}

void MeasurementsFixture::Autosave() {
  files_->Autosave();
  files_->WaitForAutosave();
}

TMeasurement& MeasurementsFixture::Add(const QString& caption, const QList<TNodeRow>& nodes) {
  auto* m = new TMeasurement(window_->MeasurementsList);
  m->SetName(RandomComponentName(20));
  m->Caption = caption;
  int i = 0;
  for (const TNodeRow& row : nodes) {
    auto* node = new TMeasurementNode(m->Nodes());
    // Names count from 1, so a test can write $N1 in a series expression for the first node.
    node->SetName(QString("N%1").arg(++i));
    node->Caption = row.caption;
    node->NodeType = row.type;
    node->Connection = row.connection;
    node->Instrument = row.instrument;
    node->SetMeasurement(m);
  }
  tab_->AddMeasurementItem(*m);
  return *m;
}

QString MeasurementsFixture::WriteFile(const QString& relative, const QString& caption, int saveCount, int nodes,
                                       int points, bool active, const QString& name) {
  TMeasurement m;
  m.SetName(name.isEmpty() ? RandomName(20) : name);
  m.Caption = caption;
  m.Active = active;
  // Saving raises the count by one, so starting one below stores the requested value: 1 starts at
  // 0 and is written as 1.
  m.SaveCount = saveCount - 1;
  for (int n = 0; n < nodes; ++n) {
    auto* node = new TMeasurementNode(m.Nodes());
    node->SetName(QString("N%1").arg(n + 1));
    node->Caption = QString("A%1 Undefined node").arg(10 * (n + 1));
    // Point p is (45000 + p, p, 2p, 3p); the third one is (45002, 2, 4, 6).
    for (int p = 0; p < points; ++p) node->AddData(45000 + p, p, 2 * p, 3 * p);
  }
  const QString path = Data(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // A host of its own keeps messages of this save out of host_.Messages, which tests compare
  // exactly.
  TRecordingHost quiet;
  EXPECT_TRUE(m.Save(path, &quiet)) << quiet.Messages.join("\n").toStdString();
  return path;
}

void MeasurementsFixture::ShowMeasurementsTab() {
  window_->resize(1200, 800);
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

QString MeasurementsFixture::Data(const QString& relative) const { return DataFolder + "/" + relative; }

QStringList MeasurementsFixture::AutosaveFiles() const {
  QStringList names = QDir(Data("Measurements/Autosave")).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

TMeasurement* MeasurementsFixture::Open(int index) const {
  return qobject_cast<TMeasurement*>(window_->MeasurementsList->Items(index));
}

int MeasurementsFixture::OpenCount() const { return window_->MeasurementsList->Count(); }

QTreeWidgetItem* MeasurementsFixture::Root(int index) const {
  return tab_->TreeViewMeasurements->topLevelItem(index);
}

void MeasurementsFixture::Select(QTreeWidgetItem* item) { tab_->TreeViewMeasurements->setCurrentItem(item); }

QStringList MeasurementsFixture::ShownPages() const {
  QStringList shown;
  QTabWidget* pages = tab_->PageControlMeasurementDetails;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) shown << pages->tabText(i);
  return shown;
}

QWidget* MeasurementsFixture::VisibleLoadingForm() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FormLoad" && w->isVisible()) return w;
  return nullptr;
}

}  // namespace tyrne::test
