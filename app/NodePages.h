#pragma once
// The controls of the node pages 1 to 9 of the Measurements tab's details page control, built onto the
// tab's own pages, with the object names the rest of the window and the tests find them by. The pages
// are a view: what fills them from a node and writes them back lives elsewhere.
#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace tyrne {

class TMeasurementsTab;
class TKvDoubleEdit;
class TKvIntegerEdit;

// The node type codes in the order of the type buttons (their ids in the button group).
int NodeTypeCount();
QString NodeTypeCode(int id);
int NodeTypeId(const QString& code);  // -1 for a code without a button
QString TypeButtonHint(int id);  // shown in MemoNodeQuickInfo while the mouse is over the button

class TNodePages : public QObject {
  Q_OBJECT
 public:
  explicit TNodePages(TMeasurementsTab& tab);

  // The checked button's code, empty when none; checking a code unchecks the others (empty: none).
  // Checking runs no click handler.
  QString CheckedTypeCode() const;
  void CheckTypeCode(const QString& code);
  // The same for the connection buttons ("Direct", "Manual", "Switch") and the action target items.
  QString CheckedConnection() const;
  void CheckConnection(const QString& connection);
  int ActionTargetIndex() const;  // 0 "Furnace", 1 "GPIB instrument", 2 "Mass flow controller", 3 "Broadcast to COM"; -1: none
  void SetActionTargetIndex(int index);

  // Called after a type button was clicked (its code is in LabelNodeType by then).
  std::function<void(const QString& code)> OnTypeClicked;

  // Page 1.
  QCheckBox* CheckBoxNodeIsActive = nullptr;
  QGroupBox* GroupBoxActivation = nullptr;
  QLineEdit* EditNodeStart = nullptr;
  QLineEdit* EditNodeStop = nullptr;
  QPushButton* ButtonNodeStartTry = nullptr;  // "Try"
  QPushButton* ButtonNodeStopTry = nullptr;
  QLabel* DzHTMLTextNodeVariables = nullptr;
  QLabel* LabelActivityHelp = nullptr;

  // Page 2.
  QGroupBox* GroupBoxNodeType = nullptr;
  QButtonGroup* RadioGroupNodeType = nullptr;  // ids: NodeTypeId
  QRadioButton* RadioButtonAU = nullptr;
  QRadioButton* RadioButtonET = nullptr;
  QRadioButton* RadioButtonFL = nullptr;
  QRadioButton* RadioButtonGF = nullptr;
  QRadioButton* RadioButtonIC = nullptr;
  QRadioButton* RadioButtonIS = nullptr;
  QRadioButton* RadioButtonM2 = nullptr;
  QRadioButton* RadioButtonM4 = nullptr;
  QRadioButton* RadioButtonMC = nullptr;
  QRadioButton* RadioButtonMV = nullptr;
  QRadioButton* RadioButtonOX = nullptr;
  QRadioButton* RadioButtonP1 = nullptr;
  QRadioButton* RadioButtonTI = nullptr;
  QLabel* LabelNodeType = nullptr;  // hidden
  QGroupBox* GroupBoxInstrumentToUse = nullptr;  // "Instrument to use (selection shown as highlighted)"
  QListWidget* ListBoxNodeDevice = nullptr;
  QGroupBox* GroupBoxNodeInformation = nullptr;
  QPlainTextEdit* MemoNodeQuickInfo = nullptr;
  QPushButton* ButtonCreateDefaultGraph = nullptr;

  // Page 3.
  QGroupBox* GroupBoxGPIBFree = nullptr;
  QCheckBox* CheckBoxFreeStyleRead = nullptr;
  QLineEdit* EditGFRegExp = nullptr;
  QGroupBox* GroupBoxGPIB1 = nullptr;
  QLineEdit* EditGPIBExpr1 = nullptr;
  TKvDoubleEdit* KvDoubleEditGPIBBound1 = nullptr;
  TKvIntegerEdit* KvIntegerEditGPIB1FormatA = nullptr;
  TKvIntegerEdit* KvIntegerEditGPIB1FormatB = nullptr;
  QLabel* Label147 = nullptr;  // format example
  QGroupBox* GroupBoxInstrumentCommands = nullptr;
  QPlainTextEdit* ACGPIB1 = nullptr;
  QPlainTextEdit* MemoGPIBDuring = nullptr;
  QPlainTextEdit* ACGPIB2 = nullptr;
  QPushButton* ButtonResetGPIB1 = nullptr;
  QPushButton* ButtonResetGPIB2 = nullptr;
  QGroupBox* GroupBoxGPIBDefaults = nullptr;
  QPushButton* ButtonGPIBDefaults1 = nullptr;
  QLabel* LabelCommandsNote = nullptr;

  // Page 4.
  QButtonGroup* RadioGroupConnection = nullptr;
  QRadioButton* RadioButtonConnectD = nullptr;
  QRadioButton* RadioButtonConnectM = nullptr;
  QRadioButton* RadioButtonConnectS = nullptr;
  QLabel* LabelSwitchingHelp = nullptr;

  // Page 5 (its instrument list is the tab's ListBoxSwitchingDevice).
  QGroupBox* GroupBoxSwitchingDevice = nullptr;
  QPlainTextEdit* MemoSwitchGPIB1 = nullptr;
  QPlainTextEdit* MemoSwitchGPIB2 = nullptr;
  QGroupBox* GroupBoxApplyDefaults = nullptr;  // "Apply defaults for external switching (also sample size)"
  QComboBox* ComboBoxDefaults = nullptr;
  QPushButton* ButtonDefaultsNodeApply = nullptr;
  QLabel* LabelExecutionOrder = nullptr;

  // Page 6.
  QGroupBox* GroupBoxTestSignal = nullptr;
  TKvDoubleEdit* KvDoubleEditACVoltage = nullptr;
  TKvDoubleEdit* KvDoubleEditSignalBias = nullptr;
  TKvDoubleEdit* KvDoubleEditBiasWait = nullptr;
  QGroupBox* GroupBoxSweep = nullptr;
  TKvDoubleEdit* KvDoubleEditSweepFrequencyStart = nullptr;
  TKvDoubleEdit* KvDoubleEditSweepFrequencyEnd = nullptr;
  TKvIntegerEdit* KvIntegerEditSweepPoints = nullptr;
  TKvDoubleEdit* KvDoubleEditSweepStep = nullptr;
  QGroupBox* GroupBoxICFrequency = nullptr;
  TKvDoubleEdit* KvDoubleEditACFrequency = nullptr;
  QGroupBox* GroupBoxMFIA = nullptr;
  TKvDoubleEdit* KvDoubleEditMFIAratio = nullptr;
  QGroupBox* GroupBoxISNodeInfo = nullptr;  // "IS node info and reset"
  QLabel* LabelSweepStatus = nullptr;
  QPushButton* ButtonResetISnode = nullptr;
  QLabel* LabelImpedanceHelp = nullptr;

  // Page 7.
  QGroupBox* GroupBoxSampleGeometry = nullptr;
  QCheckBox* CheckBoxICCorrectforGeometry = nullptr;
  TKvDoubleEdit* KvDoubleEditICSampleArea = nullptr;
  TKvDoubleEdit* KvDoubleEditICSampleThickness = nullptr;
  TKvDoubleEdit* KvDoubleEditACSampleDensity = nullptr;
  QGroupBox* GroupBoxGeometryTest = nullptr;
  TKvDoubleEdit* KvDoubleEditTestInput = nullptr;
  TKvDoubleEdit* KvDoubleEditTestOutput = nullptr;  // read-only
  QPushButton* ButtonTestGeometry = nullptr;
  QLabel* LabelGeometryHelp = nullptr;

  // Page 8.
  QGroupBox* RadioGroupActionTarget = nullptr;
  QButtonGroup* RadioGroupActionTargetItems = nullptr;  // ids 0..3
  QListWidget* ListBoxActionTargetInstrument = nullptr;
  QGroupBox* GroupBoxGPIBExpressions = nullptr;
  QLineEdit* EditAG1 = nullptr;
  QLineEdit* EditAG2 = nullptr;
  QLineEdit* EditAG3 = nullptr;
  TKvDoubleEdit* KvDoubleEditAG1Max = nullptr;
  TKvDoubleEdit* KvDoubleEditAG2Max = nullptr;
  TKvDoubleEdit* KvDoubleEditAG3Max = nullptr;
  QGroupBox* GroupBoxFormatRules = nullptr;
  QLineEdit* EditFormatRuleAG1 = nullptr;
  QLineEdit* EditFormatRuleAG2 = nullptr;
  QLineEdit* EditFormatRuleAG3 = nullptr;
  QPlainTextEdit* MemoAUGPIBCode = nullptr;
  QGroupBox* GroupBoxFurnaceExpressions = nullptr;
  QLineEdit* EditAF1Expression = nullptr;
  QLineEdit* EditAF2Expression = nullptr;
  TKvDoubleEdit* KvDoubleEditAF1Max = nullptr;
  TKvDoubleEdit* KvDoubleEditAF2Max = nullptr;
  QGroupBox* GroupBoxFlowExpression = nullptr;
  QLineEdit* EditAM1 = nullptr;
  TKvDoubleEdit* KvDoubleEditAM1Max = nullptr;
  QGroupBox* GroupBoxBroadcastToCOM = nullptr;
  QLineEdit* EditAUComName = nullptr;
  QLineEdit* EditAUBroadcastExpression = nullptr;
  QLineEdit* EditAUBroascastFormat = nullptr;
  QPlainTextEdit* MemoAUStaticBinary = nullptr;
  QLabel* LabelActionNote = nullptr;

  // Page 9.
  QGroupBox* GroupBoxSegmentProgram = nullptr;
  QPlainTextEdit* MemoTemperatureSegmentProgram = nullptr;
  TKvIntegerEdit* KvIntegerEditETTime = nullptr;
  TKvIntegerEdit* KvIntegerEditETSetPoint = nullptr;
  TKvIntegerEdit* KvIntegerEditETRampRate = nullptr;
  QPushButton* ButtonETTPAdd = nullptr;
  QPushButton* Button5 = nullptr;  // "Delete last segment"
  QPushButton* ButtonETResetFAM = nullptr;
  QLineEdit* EditETFAM = nullptr;
  QLineEdit* EditSegmentExecutedLineIndex = nullptr;
  QLabel* LabelFurnaceHelp = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActivityPage(QWidget* page);
  void BuildTypePage(QWidget* page);
  void BuildCommandsPage(QWidget* page);
  void BuildSwitchingPage(QWidget* page);
  void BuildExternalSwitchingPage(QWidget* page);
  void BuildImpedancePage(QWidget* page);
  void BuildGeometryPage(QWidget* page);
  void BuildActionPage(QWidget* page);
  void BuildFurnacePage(QWidget* page);
  void TypeButtonClicked(int id);

  TMeasurementsTab& tab_;
};

QPlainTextEdit* NewCommandMemo(const char* name, const QString& text = QString());
// A formatted help text that wraps.
QLabel* NewHelpText(const char* name, const QString& html);
// A page's layout with its margins.
QVBoxLayout* PageLayout(QWidget* page);

}  // namespace tyrne
