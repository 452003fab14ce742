#pragma once
// The "Devices" tab: the device tree, its configuration files, the set-up identifier, the validated flag
// and the log of search and validation.
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "base/Host.h"
#include "core/devices/DeviceTree.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace tyrne {

class IClock;
class IMfiaDriverSeam;
class TBusGuard;
class TBusyGuard;
class TDeviceScanRun;
class TDeviceTreeItemModel;
class TSearchHelpers;
struct TSearchEnvironment;
enum class TScanResult;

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
  QPushButton* ButtonDevicesCancel = nullptr;
  QPushButton* ButtonSerialPorts = nullptr;
  QProgressBar* ProgressBarDevices = nullptr;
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

  // What the scans talk to; empty: the machine's ports and the program's MFIA driver. Each scan runs on a
  // worker with the run-control timer off, the buttons disabled and no pass running.
  std::function<std::unique_ptr<TSearchHelpers>(const TSearchEnvironment&)> MakeSearchHelpers;
  std::function<std::unique_ptr<IMfiaDriverSeam>(IHost&, const std::atomic<bool>*)> MakeMfiaDriver;
  bool ScanRunning() const { return scanning_; }
  // Stops the scan at its next step, and waits for it with the window live.
  void CancelScan();
  void WaitForScan();

  void SetClock(IClock& clock) { clock_ = &clock; }

  // The folder of the configuration files under the data folder.
  static QString DeviceSetupsFolder();

  QString DeviceTreeText() const { return Tree.DeviceTreeText(); }
  // Recomputes the identifier into LabelDeviceSetupID and LabelRequiredDeviceID.
  void UpdateDeviceSetupID();
  void AddLogLine(const QString& line);
  void ReplaceLastLogLine(const QString& line);
  // The start-up's device set-up: loads the file when it exists (a bad file is named in the log and leaves
  // the tree empty), expands the tree, clears the validated flag, adds the validation note and the identifier.
  void LoadStartupSetup(const QString& fileName);
  // The controls a scan or another use of the instruments disables.
  QList<QWidget*> Buttons() const;
  // The controls elsewhere in the window that talk to the instruments (the instrument tools); a scan
  // disables them too, so that nothing else uses the ports while its worker does. Set by the window.
  std::function<QList<QWidget*>()> OtherBusControls;

  void ButtonDevicesSaveClick();
  void ButtonDevicesLoadClick();
  void ButtonDevicesSearchClick();
  void ButtonDevicesValidateClick();
  void ButtonFakeValidateClick();
  // Shows the serial port map and saves what the user changed.
  void ButtonSerialPortsClick();
  void TreeViewDevicesChange();
  void TreeViewDevicesExit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  IHost::TFileDialogOptions DialogOptions(const QString& title) const;
  void StartScan(bool search, int lastAddress);
  void ScanTreeChanged(const QString& setupText);
  void ScanFinished(bool search, TScanResult result, const QString& setupText);

  IHost& host_;
  IClock* clock_;
  TDeviceTreeItemModel* model_ = nullptr;
  std::unique_ptr<TDeviceScanRun> run_;
  std::unique_ptr<TBusGuard> bus_;
  std::unique_ptr<TBusyGuard> busy_;
  bool scanning_ = false;
  bool cancelled_ = false;  // a cancel came while the scan waited for the running pass
  QString previousTree_;  // what a search that does not complete gives back
  bool previousValidated_ = false;
};

}  // namespace tyrne
