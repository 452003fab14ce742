#pragma once
// The "Measurements" tab: the tree of open measurements and their nodes on the left, the details of the
// selected item on the right (the settings page of a measurement, the node pages of a node), the
// measurement half of Apply, "Update to current" and the reset. The file commands are TMeasurementFiles.
#include <QWidget>
#include <functional>
#include <memory>

#include "app/ObjectTreeItem.h"
#include "app/PageTabs.h"
#include "base/Host.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tyrne {

class IClock;
class TComponent;
class TComponentObjectList;
class TMeasurement;
class TMeasurementFiles;
class TMeasurementNode;
class TKvDoubleEdit;

// The number edits of the settings page.
using TMeasurementNumberEdit = TKvDoubleEdit;

// The first item in display order (children before the next sibling) that has a parent and whose text is
// `text`, letter case ignored; nullptr when none. `visible`: its parents expanded and scrolled to.
QTreeWidgetItem* GetNodeByText(QTreeWidget* tree, const QString& text, bool visible);

class TMeasurementsTab : public QWidget {
  Q_OBJECT
 public:
  // Dialogs, status, the set-up identifier, the validated flag and the timer go through `host`.
  explicit TMeasurementsTab(IHost& host, QWidget* parent = nullptr);
  ~TMeasurementsTab() override;

  // Set by the window before use: the open measurements, its main page control, its device lines.
  void SetMeasurements(TComponentObjectList* measurements) { measurements_ = measurements; }
  TComponentObjectList* Measurements() const { return measurements_; }
  QTabWidget* PageControlMain = nullptr;
  std::function<QStringList(const QString& filter)> ListDevices;
  void SetClock(IClock& clock);
  IClock& Clock() const { return *clock_; }
  IHost& Host() const { return host_; }

  TMeasurementFiles* Files = nullptr;

  QWidget* PanelMeasurementsOpen = nullptr;
  QTreeWidget* TreeViewMeasurements = nullptr;
  QPushButton* ButtonLoadAll = nullptr;
  QPushButton* ButtonSaveAll = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "New measurement"
  QPushButton* BitBtn2 = nullptr;  // "Close measurement"
  QPushButton* BitBtn3 = nullptr;  // "Open measurement"
  QPushButton* BitBtn4 = nullptr;  // "Save (selected) as"

  QWidget* PanelMeasurementsDetails = nullptr;
  QLabel* LabelMeasurementCaption = nullptr;
  QLabel* LabelMeasurementName = nullptr;
  QLabel* LabelNodeCaption = nullptr;
  QLabel* LabelNodeName = nullptr;
  QLineEdit* EditMeasurementCaption = nullptr;
  QLineEdit* EditMeasurementName = nullptr;
  QLineEdit* EditNodeCaption = nullptr;
  QLineEdit* EditNodeName = nullptr;
  QScrollArea* ScrollBoxMeasurementDetails = nullptr;  // holds the details page control
  QTabWidget* PageControlMeasurementDetails = nullptr;
  QWidget* TabSheetM1 = nullptr;
  QWidget* TabSheetMeasurementData = nullptr;
  QWidget* TabSheetM3 = nullptr;
  QWidget* TabSheetNodeActivityRules = nullptr;
  QWidget* TabSheetNodeType = nullptr;
  QWidget* TabSheetCommands = nullptr;
  QWidget* TabSheetSwitching = nullptr;
  QWidget* TabSheetExternalSwitching = nullptr;
  QWidget* TabSheetlICandIS = nullptr;
  QWidget* TabSheetGeometry = nullptr;
  QWidget* TabSheetActionNode = nullptr;
  QWidget* TabSheetFurnaceControl = nullptr;
  QListWidget* ListBoxSwitchingDevice = nullptr;
  QPushButton* ButtonAddNode = nullptr;
  QPushButton* ButtonDeleteNode = nullptr;
  QPushButton* ButtonNodeApply = nullptr;

  // The "Measurement settings" page.
  QCheckBox* CheckBoxMeasurementSettings_Active = nullptr;
  QLabel* MeasurementDeviceSetupCode = nullptr;
  QLabel* LabelRequiredDeviceID = nullptr;
  QCheckBox* CheckBoxMDevicesValidated = nullptr;
  QPushButton* Button1 = nullptr;  // "Update to current"
  TMeasurementNumberEdit* KvIntegerEditFrequencyLimit = nullptr;
  TMeasurementNumberEdit* KvDoubleEditImpTimeout = nullptr;
  TMeasurementNumberEdit* KvDoubleEditMultimeterTimeout = nullptr;
  // The sample geometry of the selected measurement: the edits of the Defaults tab's group "Sample
  // geometry", shared with it (a shown default set overwrites them); set by the window.
  TMeasurementNumberEdit* KvDoubleEditSampleArea = nullptr;
  TMeasurementNumberEdit* KvDoubleEditSampleThicknes = nullptr;
  TMeasurementNumberEdit* KvDoubleEditSampleDensity = nullptr;
  QLabel* LabelFilePath = nullptr;
  QPushButton* ButtonResetMeasurement = nullptr;
  QPushButton* ButtonTemplate = nullptr;

  // The node editor, the data table and the tools plug in here.
  std::function<void(QTreeWidgetItem& item)> FetchNodeData;
  std::function<void(TMeasurementNode& node)> ShowNode;
  // The node's running figures and data list brought up to date, what was typed kept (without it,
  // FetchNodeData); see RefreshNode.
  std::function<void(QTreeWidgetItem& item)> RefreshNodeData;
  // The node caption as typed on the node pages (without it, the text of EditNodeCaption).
  std::function<QString()> TypedNodeCaption;
  // The node half of Apply; false when it refused the pages (then the apply ends and the pages stay).
  std::function<bool(TMeasurementNode& node)> ApplyNode;
  std::function<void(TMeasurement& measurement)> MakeMeasurementData;
  std::function<void()> PageControlToolsChange;

  // The object of the selected item, the measurement of the selection.
  TComponent* SelectedObject() const;
  TMeasurement* SelectedMeasurement() const;
  // A root item for the measurement with one child per node (in list order), at the end of the tree.
  QTreeWidgetItem* AddMeasurementItem(TMeasurement& measurement);
  QTreeWidgetItem* MeasurementItem(const TMeasurement* measurement) const;
  // A child item for the node at the end of the root's children.
  QTreeWidgetItem* AddNodeItem(QTreeWidgetItem* root, TMeasurementNode& node);
  void SortTree();  // roots and children, letter case ignored

  void TreeViewMeasurementsChange();
  void TreeViewMeasurementsClick();
  void FetchMeasurementData(TMeasurement& me);
  void HideNode();
  void ButtonNodeApplyClick();
  void Button1Click();
  void ButtonResetMeasurementClick();
  void ResetMeasurement(TMeasurement* me);
  // The reset with no pass running: false (nothing reset) when a pass still runs after the wait or the
  // measurement was freed during it.
  bool ResetMeasurementGuarded(TMeasurement& me);
  void PageControlMeasurementDetailsChange();
  // After a page change or a change of the node's running figures (the FAM reset): the node of the item
  // shown again without losing what was typed on its pages.
  void RefreshNode(QTreeWidgetItem& item);
  void CloseNodes();
  // A page of the details page control in or out of its tab bar; Pages() lists them all in their order.
  void SetTabShown(QWidget* page, bool shown);
  bool TabShown(const QWidget* page) const;
  const TPageTabs& DetailPages() const { return *detailPages_; }

 private:
  void BuildControls();
  QWidget* BuildSettingsPage();
  void ShowNodePages(TMeasurementNode& node);

  IHost& host_;
  IClock* clock_;
  TComponentObjectList* measurements_ = nullptr;
  std::unique_ptr<TPageTabs> detailPages_;
};

}  // namespace tyrne
