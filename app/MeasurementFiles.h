#pragma once
// The file commands of the Measurements tab: new, open, save as (with the hand-saved copy), save all, load
// all, close and save as template, the hourly autosave and the list of open measurement files. Each command
// that reads or writes files runs with the run-control timer off and, but for the autosave, the main page
// control hidden; both are restored as found on every path.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <functional>

namespace tyrne {

class TFormLoad;
class TMeasurement;
class TMeasurementsTab;

class TMeasurementFiles : public QObject {
  Q_OBJECT
 public:
  // The tab's buttons run the commands.
  explicit TMeasurementFiles(TMeasurementsTab& tab);

  // Called at the end of every autosave (the run control stamps its last-autosave time here).
  std::function<void()> AutosaveDone;

  void ButtonMeasurementNewClick();
  void ButtonMeasurementCloseClick();
  void ButtonMeasurementOpenClick();
  void ButtonMeasurementSaveClick();
  void ButtonSaveAllClick();
  void ButtonLoadAllClick();
  void ButtonTemplateClick();
  void Autosave();
  // Opens one measurement file beside the open ones and selects it; reports its own failures. With
  // `form`, that loading window is used and left open (Load all keeps one for all its files).
  bool LoadMeasurement(const QString& path, TFormLoad* form = nullptr);
  // Stops a running Load all before its next file.
  void CancelLoadAll() { cancelLoadAll_ = true; }

  // True when the measurement differs from what it was when last opened, saved or autosaved.
  bool ChangedSinceSave(const TMeasurement& measurement) const;

 private:
  void NoteSaved(const TMeasurement& measurement);
  void AfterTreeChange();
  QString MeasurementsFolder() const;

  TMeasurementsTab& tab_;
  QHash<const TMeasurement*, QByteArray> saved_;  // fingerprint at the last open, save or autosave
  bool cancelLoadAll_ = false;
};

}  // namespace tyrne
