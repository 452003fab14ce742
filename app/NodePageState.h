#pragma once
// What the node pages of the Measurements tab show: one field per control, named after the control. The
// node editor's fetch and apply (app/NodeEditor.h) work on this struct only; the pages copy it to their
// widgets and back. Memo texts keep the node's CR LF line ends. Lists are their lines and the chosen row
// (-1: none); the type buttons are the code of the checked one (empty: none); radio groups the chosen item
// (-1: none). Visibility fields are what ShowNode and the change handlers decide.
#include <QString>
#include <QStringList>

namespace tyrne {

// The largest value the sample geometry edits of a node show.
constexpr double kGeometryEditMax = 1000;

// The range of a number edit; it applies when MinValue < MaxValue.
struct TEditRange {
  double MinValue = 0;
  double MaxValue = 0;
  bool Applies() const { return MinValue < MaxValue; }
  bool operator==(const TEditRange&) const = default;
};

struct TNodePageState {
  // Header.
  QString EditNodeCaption;
  QString EditNodeName;  // read-only: "$" + the node's name
  bool NodeEditsVisible = false;  // the node edits and their labels
  bool PanelMeasurementsDetailsVisible = false;

  // Page tabs (the Measurements tab shows them).
  bool TabSheetM3Visible = false;  // "Node data"
  bool TabSheetNodeActivityRulesVisible = false;
  bool TabSheetNodeTypeVisible = false;
  bool TabSheetCommandsVisible = false;
  bool TabSheetSwitchingVisible = false;
  bool TabSheetExternalSwitchingVisible = false;
  bool TabSheetlICandISVisible = false;
  bool TabSheetGeometryVisible = false;
  bool TabSheetActionNodeVisible = false;
  bool TabSheetFurnaceControlVisible = false;
  bool TabSheetM1Visible = true;  // "Measurement settings"
  bool TabSheetMeasurementDataVisible = false;

  // 1. Activity rules.
  bool CheckBoxNodeIsActive = false;
  QString EditNodeStart{QStringLiteral("1")};
  QString EditNodeStop{QStringLiteral("0")};
  QString DzHTMLTextNodeVariables;

  // 2. Node type and instrument to use.
  QString CheckedNodeType;  // the code of the checked RadioButtonXX, empty when none is checked
  QString LabelNodeType;    // the type chosen since the last fetch
  QString MemoNodeQuickInfo;
  QStringList ListBoxNodeDeviceItems;
  int ListBoxNodeDeviceIndex = -1;
  bool GroupBoxInstrumentToUseVisible = true;  // "Instrument to use (selection shown as highlighted)"
  bool ButtonCreateDefaultGraphVisible = true;

  // 3. Instrument commands.
  bool CheckBoxFreeStyleRead = false;
  QString EditGFRegExp;
  QString EditGPIBExpr1;
  double KvDoubleEditGPIBBound1 = 0;
  int KvIntegerEditGPIB1FormatA = 6;  // 0..15
  int KvIntegerEditGPIB1FormatB = 2;  // 0..4
  QString Label147;                   // the format example
  QString ACGPIB1;
  QString MemoGPIBDuring;
  QString ACGPIB2;

  // 4. Switching.
  bool RadioButtonConnectD = false;  // "Direct"
  bool RadioButtonConnectM = false;  // "Manual"
  bool RadioButtonConnectS = false;  // "Switch"

  // 5. External switching.
  QStringList ListBoxSwitchingDeviceItems;
  int ListBoxSwitchingDeviceIndex = -1;
  QString MemoSwitchGPIB1;
  QString MemoSwitchGPIB2;
  QStringList ComboBoxDefaultsItems;
  int ComboBoxDefaultsIndex = -1;
  bool GroupBoxApplyDefaultsVisible = true;  // "Apply defaults for external switching (also sample size)"

  // 6. IC and IS node parameters.
  double KvDoubleEditACVoltage = 0;
  TEditRange KvDoubleEditACVoltageRange;
  double KvDoubleEditSignalBias = 0;
  double KvDoubleEditBiasWait = 0;
  double KvDoubleEditSweepFrequencyStart = 1000000;
  TEditRange KvDoubleEditSweepFrequencyStartRange;
  double KvDoubleEditSweepFrequencyEnd = 1;
  TEditRange KvDoubleEditSweepFrequencyEndRange;
  int KvIntegerEditSweepPoints = 10;  // 2..1000
  double KvDoubleEditSweepStep = 0;
  double KvDoubleEditACFrequency = 10000;
  TEditRange KvDoubleEditACFrequencyRange;
  double KvDoubleEditMFIAratio = 0;

  // 7. Geometry.
  bool CheckBoxICCorrectforGeometry = false;
  double KvDoubleEditICSampleArea = 0;       // max 1000
  double KvDoubleEditICSampleThickness = 0;  // max 1000
  double KvDoubleEditACSampleDensity = 0;    // max 1000
  double KvDoubleEditTestInput = 0;          // group "Test ": the input of "Calculate"
  double KvDoubleEditTestOutput = 0;         // its result

  // 8. Action node settings.
  int RadioGroupActionTarget = -1;  // 0 "Furnace", 1 "GPIB instrument", 2 "Mass flow controller", 3 "Broadcast to COM"
  QStringList ListBoxActionTargetInstrumentItems;
  int ListBoxActionTargetInstrumentIndex = -1;
  bool GroupBoxFurnaceExpressionsVisible = false;
  bool GroupBoxGPIBExpressionsVisible = false;
  bool GroupBoxFlowExpressionVisible = false;
  bool GroupBoxBroadcastToCOMVisible = false;
  QString EditAG1;
  QString EditAG2;
  QString EditAG3;
  double KvDoubleEditAG1Max = 0;
  double KvDoubleEditAG2Max = 0;
  double KvDoubleEditAG3Max = 0;
  QString EditFormatRuleAG1{QStringLiteral("0.#")};
  QString EditFormatRuleAG2{QStringLiteral("0.#")};
  QString EditFormatRuleAG3{QStringLiteral("0.#")};
  QString MemoAUGPIBCode{QStringLiteral("// For example:\r\n// Voltage=$AG1\r\n")};
  QString EditAF1Expression;
  QString EditAF2Expression;
  double KvDoubleEditAF1Max = 0;
  double KvDoubleEditAF2Max = 0;
  QString EditAM1;
  double KvDoubleEditAM1Max = 0;
  QString EditAUComName;
  QString EditAUBroadcastExpression;
  QString EditAUBroascastFormat;
  QString MemoAUStaticBinary{QStringLiteral("// Comment line is ignored\r\n")};

  // 9. Furnace control.
  QString MemoTemperatureSegmentProgram;
  int KvIntegerEditETTime = 0;      // "Add segment": minutes since .FAM
  int KvIntegerEditETSetPoint = 0;  // set point
  int KvIntegerEditETRampRate = 0;  // ramp rate
  QString EditETFAM;                // read-only
  QString EditSegmentExecutedLineIndex;  // read-only

  bool operator==(const TNodePageState&) const = default;
};

}  // namespace tyrne
