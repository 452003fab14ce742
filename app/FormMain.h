#pragma once
// The main window: its tabs, the run-control timer, the log, the status bar, and the start-up and closing
// steps of the window. Tabs not built yet are empty pages.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "base/Host.h"

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;
class QWidget;

namespace tyrne {

class IClock;
class TComponent;
class TComponentObjectList;
class TDefaultsTab;
class TDevicesTab;
class TGraphCommands;
class TGraphPanelHost;
class TGraphsTab;
class TMeasurementsTab;
class TNodeCommands;
class TNodeDataPage;
class TMeasurementDataPage;
class TNodeEditorSession;
class TNodePages;
class TToolsTab;

class TFormMain : public QMainWindow, public IHost {
  Q_OBJECT
 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;

  // The open measurements: component "MCOL", list type "TMeasurement", owned by the window's component.
  TComponentObjectList* MeasurementsList = nullptr;

  QTabWidget* PageControlMain = nullptr;
  QTimer* Timer1 = nullptr;
  QPlainTextEdit* MemoLog = nullptr;        // Run info: the run control's and the measuring thread's lines
  QPlainTextEdit* MemoLogViewer = nullptr;  // Run info: the live log viewer (logging mode Viewer)
  QGroupBox* RadioGroup1 = nullptr;         // logging mode: "Off", "Viewer", "Disk"
  QButtonGroup* RadioGroup1Items = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* LabelLoadingProgress = nullptr;
  QWidget* PanelGraphs = nullptr;
  std::unique_ptr<TGraphPanelHost> GraphPanel;  // the graphs read from files go onto PanelGraphs
  TGraphCommands* GraphCommands = nullptr;      // the graphs' mouse handlers and menu
  QTabWidget* PageControlGraph = nullptr;
  TGraphsTab* GraphsTab = nullptr;  // the "Graphs" page; PanelGraphs and PageControlGraph are its controls
  TMeasurementsTab* MeasurementsTab = nullptr;  // the "Measurements" page; the three below are its controls
  std::shared_ptr<TNodeEditorSession> NodeEditor;  // the node pages' state, held by the tab's node hooks
  QTabWidget* PageControlMeasurementDetails = nullptr;
  QWidget* TabSheetM1 = nullptr;
  QWidget* TabSheetMeasurementData = nullptr;
  TNodePages* NodePages = nullptr;  // the node pages of the Measurements tab
  TNodeDataPage* NodeDataPage = nullptr;  // the "Node data" page
  TMeasurementDataPage* MeasurementDataPage = nullptr;  // the "Measurement data" page
  TNodeCommands* NodeCommands = nullptr;  // add, clone, delete, tries, resets and point deletion of nodes
  TDevicesTab* DevicesTab = nullptr;  // the "Devices" page; the four below are its controls
  QTreeView* TreeViewDevices = nullptr;
  QCheckBox* CheckBoxDevicesValidated = nullptr;
  QPlainTextEdit* MemoDevices = nullptr;
  TDefaultsTab* DefaultsTab = nullptr;  // the "Defaults" page
  TToolsTab* ToolsTab = nullptr;        // the "Tools" page; the About labels below are its controls
  QPlainTextEdit* MemoFunctions = nullptr;
  QPlainTextEdit* Memo9 = nullptr;  // "Help: Parameters"
  QLabel* LabelDeviceSetupID = nullptr;
  QLabel* LabelRequiredDeviceID = nullptr;
  QLabel* LabelFileVersion = nullptr;
  QLabel* LabelDataSaveLocation = nullptr;
  QPushButton* ButtonResetDataLocation = nullptr;

  // The window's component (name "FormMain", owned by the application's component).
  TComponent* Component() const { return component_; }

  // Called on every tick of Timer1 (the run control plugs in here). Exceptions are caught and logged.
  std::function<void()> EngineTick;
  // Called when the "Defaults" and "Graphs" pages become active (the tabs plug in here).
  std::function<void()> OnUpdateDefaults;
  std::function<void()> OnUpdateTreeViewGraphs;

  // The clock of the close wait (tests give a virtual one).
  void SetClock(IClock& clock);

  // The texts of all device tree items in tree order, joined without separator.
  QString DeviceTreeText() const;
  // The device tree lines of a role, in tree order (match rules at TDeviceTree::ListDevices).
  QStringList ListDevices(const QString& filter) const;
  // Recomputes the device set-up identifier of the tree into LabelDeviceSetupID and LabelRequiredDeviceID.
  void UpdateDeviceSetupID();

  void ButtonResetDataLocationClick();
  void PageControlMainChange(int index);
  void RadioGroup1Click();
  void Timer1Timer();
  void UpdateDefaults();
  void UpdateTreeViewGraphs();
  // The hourly autosave of the open measurements (the run control calls it).
  void Autosave();

  // IHost
  void SetStatusText(const QString& text) override;
  void AddLogLine(const QString& line) override;
  void ClearLog() override;
  void SetLoadingProgress(const QString& text) override;
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  QString DeviceSetupID() const override;
  bool DevicesValidated() const override;
  void SetTimerEnabled(bool enabled) override;
  bool TimerEnabled() const override;
  bool OpenFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) override;
  bool InputQuery(const QString& title, const QString& prompt, QString& value) override;
  TMsgResult AskWarning(const QString& title, const QString& text) override;

  // The host that message boxes, questions and dialogs go to; the window itself by default (tests give a fake).
  void SetDialogHost(IHost* host) { dialogs_ = host; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void FormCreate();
  void FormCloseQuery();
  void FormClose();

  TComponent* component_ = nullptr;
  IClock* clock_ = nullptr;
  IHost* dialogs_ = nullptr;
  bool closing_ = false;
  bool closed_ = false;
};

// The one main window; set when it is made, before its creation steps run.
extern TFormMain* FormMain;

}  // namespace tyrne
