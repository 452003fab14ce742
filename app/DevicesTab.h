#pragma once
// The "Devices" tab: the device tree, its configuration files, the set-up identifier, the validated flag
// and the log of search and validation.
#include <QWidget>
#include <functional>

#include "core/base/Host.h"
#include "core/devices/DeviceTree.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace tyrne {

class IClock;
class TDeviceTreeItemModel;

class TDevicesTab : public QWidget {
  Q_OBJECT
 public:
  // Dialogs, status and the run-control timer go through `host` (the main window).
  explicit TDevicesTab(IHost& host, QWidget* parent = nullptr);
  ~TDevicesTab() override;

  // The device configuration the tree view shows.
  TDeviceTree Tree;

  QTreeView* TreeViewDevices = nullptr;
  QPushButton* ButtonDevicesSave = nullptr;
  QPushButton* ButtonDevicesLoad = nullptr;
  QPushButton* ButtonDevicesSearch = nullptr;
  QPushButton* ButtonDevicesValidate = nullptr;
  QPushButton* ButtonFakeValidate = nullptr;
  QCheckBox* CheckBoxDevicesValidated = nullptr;
  QLabel* LabelDeviceSetupID = nullptr;
  QPlainTextEdit* MemoDevices = nullptr;
  QLabel* LabelDevicePort = nullptr;
  QLabel* LabelDeviceAddress = nullptr;
  QLabel* LabelDeviceType = nullptr;
  QLabel* LabelDeviceID = nullptr;
  QLabel* LabelDeviceTerminator = nullptr;
  // The measurement page's copy of the identifier; set by the window.
  QLabel* LabelRequiredDeviceID = nullptr;

  // The scans plug in here; each runs with the run-control timer off, the buttons disabled and no pass
  // running. SearchDevices gets the last GPIB address to poll (0 to 30).
  std::function<void(int lastAddress)> SearchDevices;
  std::function<void()> ValidateDevices;

  void SetClock(IClock& clock) { clock_ = &clock; }

  // The folder of the configuration files under the data folder.
  static QString DeviceSetupsFolder();

  QString DeviceTreeText() const { return Tree.DeviceTreeText(); }
  // Recomputes the identifier into LabelDeviceSetupID and LabelRequiredDeviceID.
  void UpdateDeviceSetupID();
  void AddLogLine(const QString& line);
  // The start-up's device set-up: loads the file when it exists (a bad file is named in the log and leaves
  // the tree empty), expands the tree, clears the validated flag, adds the validation note and the identifier.
  void LoadStartupSetup(const QString& fileName);
  // The controls a scan or another use of the instruments disables.
  QList<QWidget*> Buttons() const;

  void ButtonDevicesSaveClick();
  void ButtonDevicesLoadClick();
  void ButtonDevicesSearchClick();
  void ButtonDevicesValidateClick();
  void ButtonFakeValidateClick();
  void TreeViewDevicesChange();
  void TreeViewDevicesExit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  IHost::TFileDialogOptions DialogOptions(const QString& title) const;
  void RunGuarded(const std::function<void()>& scan);

  IHost& host_;
  IClock* clock_;
  TDeviceTreeItemModel* model_ = nullptr;
};

}  // namespace tyrne
