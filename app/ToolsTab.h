#pragma once
// The "Tools" tab: direct control of the configured instruments (GPIB commands, a serial terminal, the
// Eurotherm furnace controllers, the mass-flow controllers), the data tools (number formats, date-time
// numbers, the ramp program of action nodes, two data imports, the regular-expression designer) and the
// "About" page. Every instrument exchange runs on the window's thread with no measuring pass on the bus.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/RampProgram.h"
#include "instruments/serial/SerialLink.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QUrl;

namespace tyrne {

class IClock;
class IHost;
class TForm1Aliases;
class TMeasurementNode;
class TMeasurementsTab;
class TModbusPort;
struct TDevice;
class TKvDoubleEdit;
class TKvIntegerEdit;

// The numeric edits of the tab.
using TToolsIntegerEdit = TKvIntegerEdit;
using TToolsDoubleEdit = TKvDoubleEdit;

class TToolsTab : public QWidget {
  Q_OBJECT
 public:
  // Boxes, the timer and the validated flag go through `host`; measurements and their tree through `measurements`.
  TToolsTab(IHost& host, TMeasurementsTab& measurements, QWidget* parent = nullptr);
  ~TToolsTab() override;

  void SetClock(IClock& clock);
  // What the serial exchanges run on; its clock is replaced by the tab's clock.
  void SetSerialEnvironment(const TSerialEnvironment& environment) { serial_ = environment; }
  // The device lines of a role (the device tree's); the serial ports of the machine; the browser.
  std::function<QStringList(const QString& role)> ListDevices;
  std::function<QStringList()> ListComPorts;
  std::function<bool(const QUrl& url)> OpenUrl;
  QString ProgramFolder;  // the folder of the program file, with its trailing separator
  // The buttons that talk to the instruments; an exchange disables them, and so does a device scan.
  QList<QWidget*> InstrumentButtons() const;
  // The controls elsewhere in the window that start a use of the instruments (the device search and
  // validation); an exchange disables them too. Set by the window.
  std::function<QList<QWidget*>()> OtherBusControls;

  QTabWidget* PageControlTools = nullptr;
  QWidget* TabSheetToolsGPIB = nullptr;
  QWidget* TabSheetToolsCOM = nullptr;
  QWidget* TabSheetToolsFurnace = nullptr;
  QWidget* TabSheetToolsMassFlow = nullptr;
  QWidget* TabSheetToolsRamp = nullptr;
  QWidget* TabSheetToolsAbout = nullptr;

  // "GPIB"
  QListWidget* ListBoxGPIBDevices = nullptr;
  QLineEdit* EditGPIBSend = nullptr;
  QPushButton* ButtonGPIBSend = nullptr;
  QCheckBox* CheckBoxGPIBWait = nullptr;
  QListWidget* ListBoxGPIBList = nullptr;
  QPlainTextEdit* MemoGPIBResponse = nullptr;

  // "COM"
  QListWidget* ListBoxEditToolsCOMPorts = nullptr;
  QPushButton* ButtonEditToolsCOMListPorts = nullptr;
  QRadioButton* RadioButton1ToolsCOMASCII = nullptr;
  QRadioButton* RadioButton2ToolsCOMBINARY = nullptr;
  QLineEdit* EditToolsCOM = nullptr;
  QLineEdit* EditToolsCOMTerminator = nullptr;
  QLineEdit* Edit2ToolsCOM = nullptr;
  TToolsIntegerEdit* KvIntegerEditToolsCOMBaud = nullptr;
  QComboBox* ComboBoxToolsCOMStopBits = nullptr;
  QCheckBox* CheckBoxToolsCOMResult = nullptr;
  QPushButton* ButtonEditToolsCOMSend = nullptr;
  QListWidget* ListBoxEditToolsCOMHistory = nullptr;
  QPlainTextEdit* MemoEditToolsCOMLog = nullptr;

  // "Furnace tool"
  QListWidget* ListBoxToolsFurnaceSelect = nullptr;
  TToolsDoubleEdit* KvDoubleEditToolsFurnaceTemperature = nullptr;
  TToolsDoubleEdit* KvDoubleEditToolsFurnaceCurrentSetpoint = nullptr;
  TToolsDoubleEdit* KvDoubleEditToolsFurnaceTargetSetpoint = nullptr;
  TToolsDoubleEdit* KvDoubleEditToolsFurnaceRampRate = nullptr;
  TToolsDoubleEdit* KvDoubleEditSPLimit = nullptr;
  QPushButton* ButtonToolsFurnaceRead = nullptr;
  QPushButton* ButtonToolsFurnaceWrite = nullptr;
  QPushButton* Button8 = nullptr;  // "Map incompatible values"
  QPushButton* ButtonToolsFurnaceMapCancel = nullptr;  // shown while the map runs
  TToolsDoubleEdit* KvDoubleEditProportional = nullptr;
  TToolsDoubleEdit* KvDoubleEditIntegral = nullptr;
  TToolsDoubleEdit* KvDoubleEditDerivate = nullptr;
  QPushButton* ButtonToolsFurnacePIDRead = nullptr;
  QPushButton* ButtonToolsFurnacePIDWrite = nullptr;
  TToolsIntegerEdit* KvIntegerEditToolsFurnaceConfTimer = nullptr;
  TToolsIntegerEdit* KvIntegerEditToolsFurnaceConfRampUnit = nullptr;
  QPushButton* ButtonToolsFurnaceReadConfiguration = nullptr;
  QPushButton* ButtonToolsFurnaceWriteConfiguration = nullptr;

  // "Mass flow"
  QListWidget* ListBoxToolsMFC = nullptr;
  QLineEdit* EditMFCSerial = nullptr;
  QLineEdit* EditMFCGas = nullptr;
  QLineEdit* EditMFCUnit = nullptr;
  TToolsDoubleEdit* KvDoubleEditMFCRange = nullptr;
  TToolsDoubleEdit* KvDoubleEditMFCFlow = nullptr;
  TToolsDoubleEdit* KvDoubleEditMFCTotalizer = nullptr;
  TToolsDoubleEdit* KvDoubleEditMFCTarget = nullptr;
  QComboBox* ComboBoxActiveGasType = nullptr;  // the gas names, each with its type number as item data
  QPushButton* ButtonReadMFC = nullptr;
  QPushButton* ButtonWriteMFC = nullptr;
  QPlainTextEdit* MemoMFCAlarms = nullptr;
  QPushButton* ButtonMFCErr = nullptr;

  // "Number format tool"
  QPlainTextEdit* MemoFormatSource = nullptr;
  QLineEdit* EditFormatRule = nullptr;
  QPlainTextEdit* MemoFormatResults = nullptr;
  QListWidget* ListBoxExampleRules = nullptr;
  QPushButton* ButtonFormatDo = nullptr;

  // "Time tool"
  QDateEdit* DateTimePicker1 = nullptr;
  QTimeEdit* DateTimePicker2 = nullptr;
  QPushButton* DateTimeAdd = nullptr;
  QPlainTextEdit* Memo6 = nullptr;

  // "Ramp tool"
  QTableWidget* StringGridRampProgram = nullptr;  // row 0: the titles
  TToolsIntegerEdit* KvIntegerEditRampProgramTime = nullptr;
  TToolsDoubleEdit* KvDoubleEditRampProgramProcess = nullptr;
  TToolsDoubleEdit* KvDoubleEditRampDwell = nullptr;
  QPushButton* ButtonRampProgramAdd = nullptr;
  QPushButton* ButtonRampProgramDelete = nullptr;  // no action
  QButtonGroup* RadioGroupRampProgramTimeUnit = nullptr;  // ids: TRampUnit
  QLineEdit* EditRampFormAM1 = nullptr;
  QLineEdit* EditRampFormAF1 = nullptr;
  QLineEdit* EditRampFormAF2 = nullptr;
  TToolsDoubleEdit* KvDoubleEditMaxAF1 = nullptr;  // hidden
  TToolsDoubleEdit* KvDoubleEditMaxAF2 = nullptr;  // hidden
  TToolsIntegerEdit* KvIntegerEditRampNodeNumber = nullptr;  // hidden
  QListWidget* ListBoxRampNode = nullptr;
  QPushButton* ButtonApplyRampTo = nullptr;
  QPushButton* ButtonGetRamp = nullptr;

  // "Import data"
  QPlainTextEdit* Memo13 = nullptr;
  QPlainTextEdit* Memo14 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button6Cancel = nullptr;  // shown while "Add data" waits for a pass

  // "Regexp designer"
  QPlainTextEdit* MemoRGESource = nullptr;
  QLineEdit* EditRGE = nullptr;
  QPlainTextEdit* MemoRGEMatches = nullptr;
  TToolsDoubleEdit* KvDoubleEditRGE1 = nullptr;
  TToolsDoubleEdit* KvDoubleEditRGE2 = nullptr;
  TToolsDoubleEdit* KvDoubleEditRGE3 = nullptr;
  QPushButton* ButtonRGE = nullptr;

  // "Data import"
  QPlainTextEdit* MemoImport = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* Memo17 = nullptr;
  QPushButton* ButtonDataImportTest = nullptr;
  QPushButton* ButtonImport = nullptr;

  // "About"
  QLabel* LabelCheckVersion = nullptr;
  QLabel* LabelFileVersion = nullptr;
  QLabel* LabelDataSaveLocation = nullptr;
  QPushButton* ButtonResetDataLocation = nullptr;

  // The expression alias form: made here, shown by nothing.
  TForm1Aliases* Form1Aliases = nullptr;

  // The "Help" page of the main window: the manual link and its note.
  QWidget* NewHelpPage();
  QLabel* Label115 = nullptr;
  QLabel* Label117 = nullptr;

  void PageControlToolsChange();
  void TabSheetToolsFurnaceShow();

  void ButtonGPIBSendClick();
  void ListBoxGPIBListClick();
  void EditGPIBSendKeyUp();
  void ButtonEditToolsCOMListPortsClick();
  void ButtonEditToolsCOMSendClick();
  void ListBoxEditToolsCOMHistoryClick();

  void ButtonToolsFurnaceReadClick();
  void ButtonToolsFurnaceWriteClick();
  void Button8Click();
  void ButtonToolsFurnacePIDReadClick();
  void ButtonToolsFurnacePIDWriteClick();
  void ButtonToolsFurnaceReadConfigurationClick();
  void ButtonToolsFurnaceWriteConfigurationClick();

  void ListBoxToolsMFCClick();
  void ListBoxToolsMFCKeyUp();
  void ButtonReadMFCClick();
  void ButtonWriteMFCClick();
  void ButtonMFCErrClick();

  void ButtonFormatDoClick();
  void ListBoxExampleRulesClick();
  void DateTimeAddClick();
  void ButtonRampProgramAddClick();
  void RadioGroupRampProgramTimeUnitClick();
  void KvDoubleEditRampDwellKeyUp();
  void ListBoxRampNodeClick();
  void ListBoxRampNodeKeyUp();
  void ButtonApplyRampToClick();
  void ButtonGetRampClick();
  void Button6Click();
  void ButtonRGEClick();
  void ButtonDataImportTestClick();
  void Edit1KeyUp();
  void ButtonImportClick();

  void Label115Click();
  void LabelCheckVersionClick();

  // The ramp program rows of the grid (row 1 on), the chosen unit, and the rebuild of the expressions.
  QList<TRampRow> RampRows() const;
  TRampUnit RampUnit() const;
  void UpdateRampExpressionAM1();
  void UpdateRampExpressionAF1();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The shown page's device list is filled when the tab is shown, not only when its page changes.
  void showEvent(QShowEvent* event) override;

 private:
  static QPlainTextEdit* NewMemo(const char* name, const QString& text = QString(), bool readOnly = false);
  static QWidget* PageOf(QLayout* layout);
  QLabel* NewLinkLabel(const char* name, const char* text);  // hand cursor, clicks through eventFilter
  QWidget* BuildGpibPage();
  QWidget* BuildComPage();
  QWidget* BuildFurnacePage();
  QWidget* BuildMassFlowPage();
  QWidget* BuildNumberFormatPage();
  QWidget* BuildTimePage();
  QWidget* BuildRampPage();
  QWidget* BuildImportDataPage();
  QWidget* BuildRegexPage();
  QWidget* BuildDataImportPage();
  QWidget* BuildAboutPage();
  void Connect();

  // The serial environment with the tab's clock.
  TSerialEnvironment Serial() const;
  // Runs `work` with the run-control timer off, the instrument buttons disabled and no pass running.
  void RunOnBus(const std::function<void()>& work);
  // The selected furnace's line after the validated and selection checks; empty (after the message) when
  // a check fails.
  QString FurnaceLine(bool forWrite);
  // The same with the line's device; empty (after the message) when the line is no device text either.
  QString FurnaceDevice(bool forWrite, TDevice& device);
  // `work` on a link to the furnace with the bus guard; the failures it lists are shown in one message.
  void FurnaceExchange(const TDevice& device, bool writes,
                       const std::function<void(TModbusPort& link, QStringList& failures)>& work);
  void ZeroOperationalValues();
  void OpenAddress(const QUrl& url);
  // A pause of `ms` on the clock that keeps the window live; false once the map is cancelled.
  bool LivePause(int ms);
  void SetRampRows(const QList<TRampRow>& rows);
  // The rows into the grid with their expressions, unless these cannot run (then a message, nothing changed).
  bool TakeRampRows(const QList<TRampRow>& rows);
  void ShowRampExpressions(const TRampExpressions& expressions);
  void ChooseRampNode();
  // The Measurements tab fetches the node again when its pages show it, so that they do not keep the
  // values from before and write them back at the next Apply.
  void ShowChangedNode(const TMeasurementNode& node);
  void ClearMassFlowValues();

  IHost& host_;
  TMeasurementsTab& measurements_;
  IClock* clock_;
  TSerialEnvironment serial_;
  TRampExpressions ramp_;
  QList<QPointer<TMeasurementNode>> rampNodes_;  // the node of each line of ListBoxRampNode
  bool mapCancelled_ = false;
  bool addDataCancelled_ = false;
  QString importMatches_;  // the matches Memo17 shows, without the reason a failed test adds
  bool busy_ = false;  // an exchange runs: the instrument buttons do nothing meanwhile
};

}  // namespace tyrne
