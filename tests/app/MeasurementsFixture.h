#pragma once
// The main window with its Measurements tab on a temporary data folder, scripted dialogs, a virtual clock
// and measurement files made by the model's own writer.
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "base/Clock.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

class QTreeWidgetItem;
class QWidget;

namespace tyrne {

class TFormMain;
class TMeasurement;
class TMeasurementFiles;
class TMeasurementsTab;

namespace test {

// The recording host that also lets a test look at the window while a message or question is up.
class TProbeHost : public TRecordingHost {
 public:
  std::function<void()> OnPrompt;
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  TMsgResult AskWarning(const QString& title, const QString& text) override;
};

struct TNodeRow {
  TNodeRow(const QString& caption, const QString& type = "M2", const QString& connection = "Direct",
            const QString& instrument = QString())
      : caption(caption), type(type), connection(connection), instrument(instrument) {}
  QString caption, type, connection, instrument;
};

class MeasurementsFixture : public ::testing::Test {
 protected:
  using Answer = IHost::TMsgResult;  // what host_ answers a question with

  void SetUp() override;
  void TearDown() override;

  // Runs the autosave and waits until it has written and reported everything.
  void Autosave();
  // A measurement in the open list and the tree (root at the end, not selected).
  TMeasurement& Add(const QString& caption, const QList<TNodeRow>& nodes = {});
  // A measurement file written by the model: `saveCount` is the count stored in it; `points` per node.
  QString WriteFile(const QString& relative, const QString& caption, int saveCount = 1, int nodes = 2,
                    int points = 3, bool active = false, const QString& name = QString());
  QString Data(const QString& relative) const;  // <data folder>/<relative>
  QStringList AutosaveFiles() const;            // names in the autosave folder, sorted
  TMeasurement* Open(int index) const;          // the index-th open measurement in list order
  int OpenCount() const;
  QTreeWidgetItem* Root(int index) const;
  void Select(QTreeWidgetItem* item);
  // The captions of the shown pages of the details page control, in order.
  QStringList ShownPages() const;
  // The window shown at 1200x800 on the Measurements tab (asserts that it is exposed).
  void ShowMeasurementsTab();
  // A visible loading window, if any.
  QWidget* VisibleLoadingForm() const;

  TempFolder temp_;
  TProbeHost host_;
  TVirtualClock clock_;
  std::unique_ptr<TFormMain> window_;
  TMeasurementsTab* tab_ = nullptr;
  TMeasurementFiles* files_ = nullptr;
};

}  // namespace test
}  // namespace tyrne
