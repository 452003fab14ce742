#pragma once
// The "Measurement data" page of the Measurements tab: the data table of the selected measurement in a
// fixed-pitch list (MemoMeasurementData), made again each time the page is shown and let go when another
// page is.
#include <QObject>

class QTreeView;

namespace tyrne {

class TMeasurement;
class TMeasurementDataModel;
class TMeasurementsTab;

class TMeasurementDataPage : public QObject {
  Q_OBJECT
 public:
  explicit TMeasurementDataPage(TMeasurementsTab& tab);

  // The table of the measurement, when it is the selected item of the tree (nothing otherwise): the status
  // "Making list of measurement data raw data" and the hourglass meanwhile.
  void MakeMeasurementData(TMeasurement& measurement);

  TMeasurementDataModel* Model = nullptr;
  QTreeView* MemoMeasurementData = nullptr;

 private:
  TMeasurementsTab& tab_;
};

}  // namespace tyrne
