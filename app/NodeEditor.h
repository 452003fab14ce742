#pragma once
// The node editor's logic: filling the node pages from a node (fetch), what the pages show for a node,
// the change handlers of the pages and the node half of Apply. Every function works on a TNodePageState
// and a context; none touches a widget. The fetch and the change handlers live in NodeEditor.cpp, the
// apply in NodeApply.cpp, the page helpers (command defaults, small computations, segment program) in
// NodePageHelpers.cpp, the table of plainly copied fields in NodePageFields.cpp.
#include <QString>
#include <QStringList>
#include <functional>

#include "app/NodePageState.h"

namespace tyrne {

class IClock;
class IHost;
class TComponent;
class TMeasurement;
class TMeasurementNode;
class TZHInst;
struct TDevice;
struct TImpedanceLimits;

// The line end of the node texts and of the messages about them.
inline const QString kCrLf = QStringLiteral("\r\n");

// What the node pages draw on besides the node.
struct TNodeEditorContext {
  TNodeEditorContext();
  // The device tree's lines of a role filter (TDeviceTree::ListDevices); none when unset.
  std::function<QStringList(const QString& filter)> ListDevices;
  // The set names of the default sets file in file order; may raise (then the list stays as far as filled).
  std::function<QStringList()> DefaultSetNames;
  std::function<QString(const TDevice& device, const QString& nodeType, int field)> DefaultCommands;
  std::function<void(const QString& id, TImpedanceLimits& limits)> GetImpedanceLimits;
  const TZHInst* ZHInstrument = nullptr;  // the MFIA driver when one exists
  const IClock* Clock;                    // the system clock unless set
};

// The role filter of the device list: the click column (`clicked`) or the fetch column of the type's first
// letter; `listed` false when the list stays empty.
QString NodeDeviceFilter(const QString& nodeType, bool clicked, bool& listed);

// Fetch.
void MeasurementNodeDefaultPageValues(TNodePageState& page);
void FetchNodeData(const TMeasurementNode& node, TNodePageState& page, const TNodeEditorContext& context);
// Fetch again when `selected` is a node; false when it is not.
bool UpdateNodeData(const TComponent* selected, TNodePageState& page, const TNodeEditorContext& context);
void ShowNode(const TMeasurementNode& node, TNodePageState& page);

// Change handlers.
void RadioButtonChange(const QString& nodeType, TNodePageState& page, const TNodeEditorContext& context);
QString NodeTypeHint(const QString& nodeType);  // the type button's hint; empty for an unknown code
void RadioButtonICMouseMove(const QString& nodeType, TNodePageState& page);
void ListBoxNodeDeviceExit(TNodePageState& page, const TNodeEditorContext& context);
void RadioGroupActionTargetClick(TNodePageState& page, const TNodeEditorContext& context);
void ComboBoxDefaultsChange(TNodePageState& page);  // does nothing
// The AUType of an action target item ("Furnace", "GPIB", "Flow", "COM"); empty for none.
QString ActionTargetType(int item);

// Page helpers.
double SweepStep(double start, double end, int points, double unchanged);
void KvDoubleEditSweepFrequencyStartValueChanged(TNodePageState& page);  // also on start changes
void KvIntegerEditGPIB1FormatAClick(TNodePageState& page);              // the format example
void KvDoubleEditAF2MaxExit(TNodePageState& page);
void ButtonTestGeometryClick(TNodePageState& page);
void ButtonGPIBDefaults1Click(TNodePageState& page);  // "K2401: M2-UDC"
// "Restore to default": the node's before (field 1) or after (field 3) commands; nothing without a node.
void ButtonResetGPIB1Click(TMeasurementNode* node, const TNodeEditorContext& context);
void ButtonResetGPIB2Click(TMeasurementNode* node, const TNodeEditorContext& context);
void ButtonETTPAddClick(TNodePageState& page);  // "Add segment"
void Button5Click(TNodePageState& page);        // "Delete last segment"
// "Reset Linecounter and .FAM to zero" in two halves: the question (true on Yes with a node), and the reset
// of the node (then UpdateNodeData), which the page runs between passes.
bool ConfirmResetFAM(const TMeasurementNode* node, IHost& host);
void ResetFAM(TMeasurementNode& node);
QString NodeVariablesText(const TMeasurementNode& node, const IClock& clock);
// The number of the first bad line (1-based) of a segment program, 0 when every line is good.
int BadSegmentProgramLine(const QString& program);

// The node properties that page controls show as stored (captions, rules, scripts, expressions, formats,
// maxima, ...), copied one way or the other; the other controls have their own rules.
void CopyPlainFieldsToPage(const TMeasurementNode& node, TNodePageState& page);
void CopyPlainFieldsToNode(const TNodePageState& page, TMeasurementNode& node);

// The node's instrument text parsed; an empty device when the text cannot be parsed.
TDevice NodeDevice(const TMeasurementNode& node);
// A number put into an edit with the range: clamped to it when it applies.
double ClampToRange(double value, const TEditRange& range);

// The node half of Apply.
struct TNodeApplyResult {
  bool Applied = false;
  QString Refusal;        // why nothing was written
  QString Warnings;       // the type and instrument warnings, ended by "As result, node will not measure."
  QString LimitWarnings;  // values changed by the instrument's limits, one line each
  // What the user is told: the refusal, or the warnings and the limit warnings; empty for none.
  QString Message() const;
};
TNodeApplyResult ApplyNodeData(TMeasurementNode& node, TMeasurement* measurement, TNodePageState& page,
                               const TNodeEditorContext& context);

}  // namespace tyrne
