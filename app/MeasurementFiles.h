#pragma once
// The file commands of the Measurements tab: new, open, save as (with the hand-saved copy), save all, load
// all, close and save as template, the hourly autosave and the list of open measurement files. Each command
// that reads or writes files runs with the run-control timer off and, but for the autosave, the main page
// control hidden; both are restored as found on every path. The autosave takes snapshots of the
// measurements (the timer off meanwhile) and writes them on a worker (TSaveRun); every command that saves,
// closes or loads measurements waits for a running autosave first.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace tyrne {

class TFormLoad;
class TSaveRun;
struct TSaveResult;
class TMeasurement;
class TMeasurementsTab;

class TMeasurementFiles : public QObject {
  Q_OBJECT
 public:
  // The tab's buttons run the commands.
  explicit TMeasurementFiles(TMeasurementsTab& tab);
  ~TMeasurementFiles() override;

  // Called at the end of every autosave (the run control stamps its last-autosave time here).
  std::function<void()> AutosaveDone;

  void ButtonMeasurementNewClick();
  void ButtonMeasurementCloseClick();
  void ButtonMeasurementOpenClick();
  void ButtonMeasurementSaveClick();
  void ButtonSaveAllClick();
  void ButtonLoadAllClick();
  void ButtonTemplateClick();
  // Starts the autosave on the worker unless one runs; its results and the end (AutosaveDone) come on
  // this thread as the worker reports them.
  void Autosave();
  bool AutosaveRunning() const;
  // Blocks until a running autosave has written everything and reported it.
  void WaitForAutosave();
  // While a file command runs (it runs window messages), a close of `window` waits for it: true when the
  // close is to be ignored now; the window is closed again once the command has ended, and Load all stops
  // before its next file.
  bool CloseWaitsForCommand(QWidget* window);
  TSaveRun& Saves() { return *saves_; }
  // Opens one measurement file beside the open ones and selects it; reports its own failures. With
  // `form`, that loading window is used and left open (Load all keeps one for all its files).
  bool LoadMeasurement(const QString& path, TFormLoad* form = nullptr);
  // Stops a running Load all before its next file.
  void CancelLoadAll() { cancelLoadAll_ = true; }

  // True when the measurement differs from what it was when last opened, saved or autosaved.
  bool ChangedSinceSave(const TMeasurement& measurement) const;

 private:
  struct TPlan;
  void NoteSaved(const TMeasurement& measurement);
  void NoteSaved(const TMeasurement& measurement, const QByteArray& fingerprint);
  void TakeOverFile(const TMeasurement& saved);
  void PlanSaveAll(TPlan& plan);
  void StepDone(TPlan& plan, int step, const TSaveResult& result);
  void TellAutosaveFailures(const QStringList& failures);
  void AfterTreeChange();
  QString MeasurementsFolder() const;

  TMeasurementsTab& tab_;
  QHash<const TMeasurement*, QByteArray> saved_;  // fingerprint at the last open, save or autosave
  bool cancelLoadAll_ = false;
  bool tellingFailures_ = false;  // an autosave's failures are being shown
  TSaveRun* saves_ = nullptr;
  std::unique_ptr<TPlan> autosave_;  // the running autosave's plan
};

}  // namespace tyrne
