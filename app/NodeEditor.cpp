/*
 * Fills a page state from a measurement node and keeps the dependent page fields in step when a
 * type, instrument or action target is chosen. Small tables turn type codes into device filters
 * and hints, and action targets into device roles. A fetch clears the page, copies the plain
 * fields, then fills each list before it looks up a row in it, and sets the instrument limits
 * before the values clamped to them, so the order of its steps matters. The node is only read
 * here; device lines, set names, limits and the clock come through the context.
 */
#include "app/NodeEditor.h"

#include <algorithm>
#include <iterator>

#include "base/FormatPattern.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/DefaultCommands.h"
#include "instruments/catalogue/Device.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/zi/ZHInst.h"

namespace tyrne {
namespace {

// One row per first letter of a type code. The two columns may differ: for 'G' a click on the type
// button leaves the device list empty, while a fetch lists "GPIBFree".
struct TDeviceFilter {
  char letter;
  const char* clicked;  // nullptr: the list stays empty
  const char* fetched;
};

// The first row with the letter wins, so a letter belongs here once; 'M' serves M2, M4, MC and MV
// alike. An empty string is still a filter and gets listed, unlike nullptr.
const TDeviceFilter kDeviceFilters[] = {
    {'I', "Imp.Spectrometer", "Imp.Spectrometer"},
    {'M', "Multimeter", "Multimeter"},
    {'E', "Eurotherm", "Eurotherm"},
    {'F', "FlowController", "FlowController"},
    {'P', "PotGal", "PotGal"},
    {'O', "OXIVAN", "OXIVAN"},
    {'A', "", nullptr},  // every switching, measuring or furnace instrument; page 8 has its own list
    {'G', nullptr, "GPIBFree"},
    {'T', nullptr, nullptr},
};

struct TNodeTypeHint {
  const char* code;
  const char* hint;
};

// Codes are matched exactly. The table also decides which types a fetch treats as known: without a
// hint here, FetchNodeData leaves the type button unchecked.
const TNodeTypeHint kTypeHints[] = {
    {"AU", "Node to perform tasks but not to measure. Control GPIB instruments, Furnaces and Mass flow "
           "controllers."},
    {"ET", "Single temperature read from furnace controller."},
    {"FL", "Read mass flow controller process value."},
    {"GF", "Free style GPIB node"},
    {"IC", "Single impedance reading"},
    {"IS", "Uninterruptable full impedance sweep"},
    {"M2", "Single two wire resistance reading"},
    {"M4", "Single four wire resistance reading"},
    {"MC", "Single current reading. If using switching of any type, no current should be in the circuit "
           "outside the current measurement"},
    {"MV", "Single voltage reading"},
    {"OX", "Oxygen partial pressure read from Oxivan"},
    {"P1", "Singlevoltage or current reading. Each time node gets focus, voltage or current is applied to the "
           "circuit and single measurement is taken. Applied voltage or current is then cancelled before node "
           "loses focus. Use this in conjunction with switching of any kind."},
    {"TI", "Node that does nothing other than measures time. Can be used to identify events, and as a timer "
           "from such events."},
};

// The action target items: the stored AUType and the device roles of the list.
struct TActionTarget {
  const char* auType;
  // Shorter rows leave the remaining entries null, and the loop over the roles skips those.
  const char* roles[4];
};

// The position in this table is the item number of the radio group, and
// RadioGroupActionTargetClick ties items 0 to 3 to their group boxes by number, so reordering the
// rows means changing it too.
const TActionTarget kActionTargets[] = {
    {"Furnace", {"Eurotherm"}},
    {"GPIB", {"Imp.Spectrometer", "PotGal", "Multimeter", "U-role"}},
    {"Flow", {"MassFlowController"}},
    {"COM", {"MassFlowController"}},
};

// The row of the line equal to `text`, letter case ignored; -1 when none.
int RowOf(const QStringList& lines, const QString& text) {
  // With duplicate lines the first one is chosen.
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Calling an unset std::function would throw, so a context without a device tree gives an empty
// list instead.
QStringList Lines(const TNodeEditorContext& context, const QString& filter) {
  return context.ListDevices ? context.ListDevices(filter) : QStringList();
}

void FillNodeDeviceList(TNodePageState& page, const TNodeEditorContext& context, const QString& type,
                        bool clicked) {
  // The filter text alone cannot tell "list with an empty filter" (type AU) from "list nothing"
  // (type TI), as both come back empty; `listed` tells them apart.
  bool listed = false;
  const QString filter = NodeDeviceFilter(type, clicked, listed);
  page.ListBoxNodeDeviceItems = listed ? Lines(context, filter) : QStringList();
  // An old row number would point into the replaced list, so callers choose a row only after this
  // call.
  page.ListBoxNodeDeviceIndex = -1;
}

// Step 11 of the fetch: the set names last to first, the node's set chosen; a failed read keeps the names
// read so far (none).
void FillDefaultSets(TNodePageState& page, const TMeasurementNode& node, const TNodeEditorContext& context) {
  page.ComboBoxDefaultsItems.clear();
  page.ComboBoxDefaultsIndex = -1;
  if (!context.DefaultSetNames) return;
  try {
    // Read into a local first: when the read throws, the page keeps the list cleared above and no
    // chosen row.
    const QStringList names = context.DefaultSetNames();
    std::reverse_copy(names.begin(), names.end(), std::back_inserter(page.ComboBoxDefaultsItems));
  } catch (const std::exception&) {
    return;
  }
  // Looked up in the reversed list, since the index must fit what the page shows: file order a, b,
  // c puts a at row 2. Letter case counts here, unlike in RowOf; an unknown set gives -1.
  page.ComboBoxDefaultsIndex = int(page.ComboBoxDefaultsItems.indexOf(node.Defaults));
}

// A stored FAM of -1 marks a node that has not run yet and is shown as a sentence; other values go
// through GetFAM with the given clock.
QString FamText(const TMeasurementNode& node, const IClock& clock) {
  if (node.FAM == -1) return QStringLiteral("Never executed, will start from 0 when is executed");
  return FloatToStr(node.GetFAM(clock));
}

}  // namespace

// The qualified names are needed because the members of the same name hide the free functions
// here. ListDevices and DefaultSetNames stay unset, which their users check for.
TNodeEditorContext::TNodeEditorContext()
    : DefaultCommands(&tyrne::DefaultCommands), GetImpedanceLimits(&tyrne::GetImpedanceLimits),
      Clock(&SystemClock()) {}

QString NodeDeviceFilter(const QString& nodeType, bool clicked, bool& listed) {
  listed = false;
  if (nodeType.isEmpty()) return {};
  // Only the first letter counts, in either case: "m4" finds the 'M' row. A character outside
  // Latin-1 becomes 0 and matches no row.
  const char letter = char(nodeType.at(0).toUpper().toLatin1());
  for (const TDeviceFilter& f : kDeviceFilters) {
    if (f.letter != letter) continue;
    const char* filter = clicked ? f.clicked : f.fetched;
    listed = filter != nullptr;
    return listed ? QString::fromLatin1(filter) : QString();
  }
  return {};
}

// Everything a node sets is cleared, so nothing of the node shown before stays on the pages: every type
// button, the action target and the instrument limits of the page-6 edits as well.
void MeasurementNodeDefaultPageValues(TNodePageState& page) {
  page.EditNodeName.clear();
  page.ListBoxNodeDeviceItems.clear();
  page.ListBoxNodeDeviceIndex = -1;
  page.CheckBoxNodeIsActive = false;
  page.CheckedNodeType.clear();
  page.LabelNodeType.clear();
  page.RadioButtonConnectD = page.RadioButtonConnectM = page.RadioButtonConnectS = false;
  page.RadioGroupActionTarget = -1;
  page.ListBoxActionTargetInstrumentItems.clear();
  page.ListBoxActionTargetInstrumentIndex = -1;
  // What a type button hides: shown for a node without a type.
  page.ButtonCreateDefaultGraphVisible = true;
  page.GroupBoxApplyDefaultsVisible = true;
  // ListBoxNodeDeviceExit leaves the ranges alone for other instruments, so without this reset the
  // limits of the previous node's spectrometer would clamp the next node's values.
  for (TEditRange* r : {&page.KvDoubleEditACVoltageRange, &page.KvDoubleEditACFrequencyRange,
                        &page.KvDoubleEditSweepFrequencyStartRange, &page.KvDoubleEditSweepFrequencyEndRange})
    *r = TEditRange();
}

// Overwrites the whole page state step by step, including anything typed but not applied. The
// context's Clock is dereferenced unchecked and must be set.
void FetchNodeData(const TMeasurementNode& node, TNodePageState& page, const TNodeEditorContext& context) {
  static const QString method = QStringLiteral("FetchNodeData");
  LogMainForm().EnterMethod(method);
  MeasurementNodeDefaultPageValues(page);
  CopyPlainFieldsToPage(node, page);
  // Shown in the form in which expressions refer to the node: N3 appears as $N3.
  page.EditNodeName = "$" + node.Name();
  // An unknown type keeps the cleared state, with no button checked. For a known one this also
  // fills the device list from the click column, which the fetch column replaces just below.
  if (!NodeTypeHint(node.NodeType).isEmpty()) RadioButtonChange(node.NodeType, page, context);
  // As Apply leaves it for the node's type.
  page.GroupBoxInstrumentToUseVisible = node.NodeType != QLatin1String("AU");

  FillNodeDeviceList(page, context, node.NodeType, false);
  page.ListBoxNodeDeviceIndex = RowOf(page.ListBoxNodeDeviceItems, node.Instrument);
  // Any other stored text leaves all three buttons off.
  page.RadioButtonConnectD = node.Connection == QLatin1String("Direct");
  page.RadioButtonConnectM = node.Connection == QLatin1String("Manual");
  page.RadioButtonConnectS = node.Connection == QLatin1String("Switch");

  // Needs the row chosen above, because it takes the limits from the selected line, and must
  // precede the clamping below, which uses the ranges it sets.
  ListBoxNodeDeviceExit(page, context);
  page.KvDoubleEditACVoltage = ClampToRange(node.ACVoltage, page.KvDoubleEditACVoltageRange);
  page.KvDoubleEditSweepFrequencyStart =
      ClampToRange(node.SweepStartHz, page.KvDoubleEditSweepFrequencyStartRange);
  page.KvDoubleEditSweepFrequencyEnd = ClampToRange(node.SweepEndHz, page.KvDoubleEditSweepFrequencyEndRange);
  page.KvDoubleEditSweepStep = node.SweepStep;
  // A stored frequency of 0 is shown as 10000, which is then still subject to the instrument's
  // range.
  page.KvDoubleEditACFrequency =
      ClampToRange(node.Frequency == 0 ? 10000.0 : node.Frequency, page.KvDoubleEditACFrequencyRange);
  // The page shows one more than the node stores: 0 appears as 1.
  page.KvDoubleEditMFIAratio = node.MFIARR + 1;
  page.KvDoubleEditACSampleDensity = node.SampleDensity;
  page.ListBoxSwitchingDeviceItems = Lines(context, QStringLiteral("U-role"));
  page.ListBoxSwitchingDeviceIndex = RowOf(page.ListBoxSwitchingDeviceItems, node.Switch);

  // When no AUType matches, the item stays at the -1 set by the clearing, and the click handler
  // then leaves the instrument list empty.
  for (int i = 0; i < int(std::size(kActionTargets)); ++i)
    if (node.AUType == QLatin1String(kActionTargets[i].auType)) page.RadioGroupActionTarget = i;
  RadioGroupActionTargetClick(page, context);
  // An AU node's Instrument is looked up in the action target list too, which the click handler
  // has just filled after resetting its row.
  if (node.NodeType == QLatin1String("AU"))
    page.ListBoxActionTargetInstrumentIndex = RowOf(page.ListBoxActionTargetInstrumentItems, node.Instrument);

  // Works on the page alone, so it has to wait until the sweep values are in place.
  KvDoubleEditSweepFrequencyStartValueChanged(page);
  page.MemoGPIBDuring = node.GPIBDuring;
  KvIntegerEditGPIB1FormatAClick(page);

  page.EditETFAM = FamText(node, *context.Clock);
  // In double: the largest int that a file may hold does not overflow.
  page.EditSegmentExecutedLineIndex = FormatFloat(QStringLiteral("0"), double(node.SegmentLine) + 1);
  page.DzHTMLTextNodeVariables = NodeVariablesText(node, *context.Clock);
  page.MemoTemperatureSegmentProgram = node.SegmentProgram;

  FillDefaultSets(page, node, context);
  LogMainForm().ExitMethod(method);
}

// The cast gives null for no selection as well as for another kind of component; the page is then
// left untouched.
bool UpdateNodeData(const TComponent* selected, TNodePageState& page, const TNodeEditorContext& context) {
  const auto* node = qobject_cast<const TMeasurementNode*>(selected);
  if (!node) return false;
  FetchNodeData(*node, page, context);
  return true;
}

// Sets visibility and the free style check box from the node's stored type and connection, not
// from what is typed on the page, and fills in no node values.
void ShowNode(const TMeasurementNode& node, TNodePageState& page) {
  const QString& type = node.NodeType;
  page.NodeEditsVisible = true;
  page.TabSheetM3Visible = page.TabSheetNodeActivityRulesVisible = page.TabSheetNodeTypeVisible = true;
  page.TabSheetCommandsVisible = page.TabSheetSwitchingVisible = page.TabSheetGeometryVisible = true;
  page.TabSheetM1Visible = page.TabSheetMeasurementDataVisible = false;
  page.TabSheetlICandISVisible = type == QLatin1String("IC") || type == QLatin1String("IS");
  page.TabSheetActionNodeVisible = type == QLatin1String("AU");
  page.TabSheetFurnaceControlVisible = type == QLatin1String("ET");
  page.TabSheetExternalSwitchingVisible = node.Connection == QLatin1String("Switch");
  page.PanelMeasurementsDetailsVisible = true;
  page.CheckBoxFreeStyleRead = type == QLatin1String("GF");
}

// Serves both a click and the fetch. It changes the page only, and refilling the device list drops
// the chosen instrument.
void RadioButtonChange(const QString& nodeType, TNodePageState& page, const TNodeEditorContext& context) {
  page.CheckedNodeType = nodeType;
  page.LabelNodeType = nodeType;
  FillNodeDeviceList(page, context, nodeType, true);
  page.ButtonCreateDefaultGraphVisible = nodeType != QLatin1String("AU");
  page.GroupBoxApplyDefaultsVisible = nodeType != QLatin1String("FL") && nodeType != QLatin1String("ET") &&
                                      nodeType != QLatin1String("AU");
}

// The empty result doubles as the "unknown type" test of the fetch. Case matters: "ic" has no
// hint, though NodeDeviceFilter accepts it.
QString NodeTypeHint(const QString& nodeType) {
  for (const TNodeTypeHint& h : kTypeHints)
    if (nodeType == QLatin1String(h.code)) return QString::fromLatin1(h.hint);
  return {};
}

void RadioButtonICMouseMove(const QString& nodeType, TNodePageState& page) {
  page.MemoNodeQuickInfo = NodeTypeHint(nodeType);
}

// The limits of the selected impedance instrument onto the page-6 edits; the edits' values follow them
// as an edit's value follows its range. Other instruments leave the limits as they are.
void ListBoxNodeDeviceExit(TNodePageState& page, const TNodeEditorContext& context) {
  const int row = page.ListBoxNodeDeviceIndex;
  // Covers both no selection (-1) and a row beyond the end of the list.
  if (row < 0 || row >= page.ListBoxNodeDeviceItems.size()) return;
  TDevice device;
  try {
    device = TDevice::Create(page.ListBoxNodeDeviceItems[row]);
  } catch (const EDeviceTextError&) {
    return;
  }
  if (device.Role != QLatin1String("Imp.Spectrometer")) return;
  TImpedanceLimits limits;
  if (context.GetImpedanceLimits) context.GetImpedanceLimits(device.IDString, limits);
  // For "mf-dev" the driver's own maximum, when there is a driver, replaces the one from the
  // limits.
  double maxFrequency = limits.FrequencyMax;
  if (context.ZHInstrument && device.IDString == QLatin1String("mf-dev"))
    maxFrequency = context.ZHInstrument->MaxFrequency();
  page.KvDoubleEditACVoltageRange = {limits.ACVoltageMin, limits.ACVoltageMax};
  page.KvDoubleEditACFrequencyRange = {limits.FrequencyMin, maxFrequency};
  page.KvDoubleEditSweepFrequencyStartRange = {limits.FrequencyMin, maxFrequency};
  page.KvDoubleEditSweepFrequencyEndRange = {limits.FrequencyMin, maxFrequency};
  // Values already on the page are pulled into the new limits: with a range of 0.1 to 1, a voltage
  // of 2.5 becomes 1.
  page.KvDoubleEditACVoltage = ClampToRange(page.KvDoubleEditACVoltage, page.KvDoubleEditACVoltageRange);
  page.KvDoubleEditACFrequency = ClampToRange(page.KvDoubleEditACFrequency, page.KvDoubleEditACFrequencyRange);
  page.KvDoubleEditSweepFrequencyStart =
      ClampToRange(page.KvDoubleEditSweepFrequencyStart, page.KvDoubleEditSweepFrequencyStartRange);
  page.KvDoubleEditSweepFrequencyEnd =
      ClampToRange(page.KvDoubleEditSweepFrequencyEnd, page.KvDoubleEditSweepFrequencyEndRange);
}

void RadioGroupActionTargetClick(TNodePageState& page, const TNodeEditorContext& context) {
  page.ListBoxActionTargetInstrumentItems.clear();
  page.ListBoxActionTargetInstrumentIndex = -1;
  const int item = page.RadioGroupActionTarget;
  // Without a valid item the list stays empty and the four group boxes below keep their
  // visibility.
  if (item < 0 || item >= int(std::size(kActionTargets))) return;
  // The lines are joined in role order, so for "GPIB" the impedance spectrometers come first.
  for (const char* role : kActionTargets[item].roles)
    if (role) page.ListBoxActionTargetInstrumentItems += Lines(context, QString::fromLatin1(role));
  page.GroupBoxFurnaceExpressionsVisible = item == 0;
  page.GroupBoxGPIBExpressionsVisible = item == 1;
  page.GroupBoxFlowExpressionVisible = item == 2;
  page.GroupBoxBroadcastToCOMVisible = item == 3;
}

void ComboBoxDefaultsChange(TNodePageState&) {}

// The reverse of the lookup in FetchNodeData: 2 gives "Flow", -1 gives an empty text.
QString ActionTargetType(int item) {
  return item >= 0 && item < int(std::size(kActionTargets)) ? QString::fromLatin1(kActionTargets[item].auType)
                                                             : QString();
}

}  // namespace tyrne
