#pragma once
// The "Node data" page of the Measurements tab: the node's points in a fixed-pitch list (newest first),
// the group "Delete points" and "Save raw data". The list is rebuilt only while the page is the shown one.
// A selection of rows in the list puts their row numbers into From and To.
#include <QObject>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace tyrne {

class IHost;
class TMeasurementNode;
class TMeasurementsTab;
class TNodeDataModel;
class TKvIntegerEdit;

class TNodeDataPage : public QObject {
  Q_OBJECT
 public:
  explicit TNodeDataPage(TMeasurementsTab& tab);

  // The list of the node, made only while the page is shown: the window disabled, the status
  // "Making list of node raw data" and the hourglass meanwhile. False when the page is not shown.
  bool FetchNodeList(const TMeasurementNode& node);
  void MakeNodeList(const TMeasurementNode& node);  // whether shown or not, without the busy state
  // The list's selection as From and To (MemoNodeDataKeyUp, MemoNodeDataMouseUp); nothing without one.
  void MemoNodeDataSelectionChanged();
  // The wait text shown over the list while a deletion waits for a pass, with its Cancel button; an
  // empty text takes it away.
  void ShowWaitText(const QString& text);
  QString WaitText() const;

  // "Save raw data": the node of the selected tree item into the file and layout the save dialog gives;
  // a file that cannot be written is reported with the system's reason. Nothing without a node.
  void SaveRawData();

  TNodeDataModel* Model = nullptr;
  QTreeView* MemoNodeData = nullptr;
  QLabel* LabelNodeDataWait = nullptr;
  QPushButton* ButtonDeleteWaitCancel = nullptr;
  QGroupBox* GroupBoxDeletePoints = nullptr;
  TKvIntegerEdit* KvIntegerEditDeleteFrom = nullptr;
  TKvIntegerEdit* KvIntegerEditDeleteTo = nullptr;
  QCheckBox* CheckBoxKeepEvery2nd = nullptr;
  QPushButton* DeleteData = nullptr;
  QLabel* LabelFieldVariables = nullptr;
  QPushButton* ButtonSaveRawData = nullptr;

 private:
  TMeasurementsTab& tab_;
};

}  // namespace tyrne
