// The node half of "Apply changes to measurement or node": the node pages written into the node.
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "app/NodeEditor.h"
#include "base/NumberText.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

bool IsType(const QString& type, const char* code) { return type == QLatin1String(code); }

// r - 1 as the decimal subtraction gives it: rounded to the decimals r is written with, so 1.001 gives
// 0.001 and not 0.000999999999999889.
double RatioLessOne(double r) {
  const double raw = r - 1;
  if (!std::isfinite(r)) return raw;
  const QString text = QString::number(r, 'e', QLocale::FloatingPointShortest);
  const qsizetype e = text.indexOf(u'e');
  const qsizetype mantissaDigits = text.left(e).count(QRegularExpression(QStringLiteral("\\d")));
  const int exponent = text.mid(e + 1).toInt();
  const int decimals = int(mantissaDigits) - 1 - exponent;
  if (decimals <= 0 || decimals > 22) return raw;
  const double scale = std::pow(10.0, decimals);
  return std::round(raw * scale) / scale;
}

// The longest data count of the measurement's other active nodes that are not sweeps; 0 when none.
int LongestNonSweepCount(const TMeasurement* measurement, const TMeasurementNode& node) {
  if (!measurement) return 0;
  int longest = 0;
  for (int i = 0; i < measurement->NodeCount(); ++i) {
    const TMeasurementNode* other = measurement->Node(i);
    if (other == &node || !other->Active || IsType(other->NodeType, "IS")) continue;
    longest = std::max(longest, other->DataCount());
  }
  return longest;
}

// A page-6 value taken within the instrument's limits; a stored value that the limits change is named.
class TLimitedValues {
 public:
  double Take(const char* caption, double stored, double value, const TEditRange& range) {
    const double taken = ClampToRange(value, range);
    if (taken != stored && ClampToRange(stored, range) != stored && taken == ClampToRange(stored, range))
      warnings += QString::fromLatin1(caption) + ": the stored value " + FloatToStr(stored) +
                  " is outside the instrument's limit " + FloatToStr(taken) + "; " + FloatToStr(taken) +
                  " is stored." + kCrLf;
    return taken;
  }
  QString warnings;
};

QString TypeWarnings(const TMeasurementNode& node) {
  QString w;
  if (node.NodeType.isEmpty() && node.Active) w += "No node type defined." + kCrLf;
  if (IsType(node.NodeType, "TI") && !node.Active) w += "Timer type node not marked active." + kCrLf;
  if (!IsType(node.NodeType, "TI") && node.Instrument.isEmpty() && node.Active && !IsType(node.NodeType, "AU") &&
      node.AUType != QLatin1String("COM"))
    w += "No instrument defined." + kCrLf;
  if (!w.isEmpty()) w += kCrLf + "As result, node will not measure.";
  return w;
}

const QString* SelectedLine(const QStringList& lines, int row) {
  return row >= 0 && row < lines.size() ? &lines[row] : nullptr;
}

}  // namespace

QString TNodeApplyResult::Message() const {
  if (!Refusal.isEmpty()) return Refusal;
  if (Warnings.isEmpty()) return LimitWarnings;
  return LimitWarnings.isEmpty() ? Warnings : Warnings + kCrLf + kCrLf + LimitWarnings;
}

// The geometry edits show at most kGeometryEditMax: a larger stored value (from a default set or a file)
// that its edit still shows cut stays as it is.
double UntouchedGeometry(double stored, double shown) {
  return stored > kGeometryEditMax && shown == kGeometryEditMax ? stored : shown;
}

TNodeApplyResult ApplyNodeData(TMeasurementNode& node, TMeasurement* measurement, TNodePageState& page,
                               const TNodeEditorContext& context) {
  TNodeApplyResult result;
  const QString type = page.CheckedNodeType;
  // A furnace program with a line the furnace routine cannot read is refused before anything is written.
  if (IsType(type, "ET")) {
    if (const int bad = BadSegmentProgramLine(page.MemoTemperatureSegmentProgram)) {
      result.Refusal = "The temperature segment program cannot be applied: line " + QString::number(bad) +
                       " is not three whole numbers separated by blanks: the minutes, then a set point and a ramp "
                       "rate from 0 to 32767. Nothing was applied to the node.";
      return result;
    }
  }

  const double area = node.SampleArea, thickness = node.SampeThickness, density = node.SampleDensity;
  CopyPlainFieldsToNode(page, node);
  node.SampleArea = UntouchedGeometry(area, node.SampleArea);
  node.SampeThickness = UntouchedGeometry(thickness, node.SampeThickness);
  if (measurement) node.MeasurementCaption = measurement->Caption;
  node.NodeType = type;
  if (const QString* line = SelectedLine(page.ListBoxNodeDeviceItems, page.ListBoxNodeDeviceIndex))
    node.Instrument = *line;

  // Non-sweep nodes stay as long as the longest: missing readings, never invented ones.
  if (!type.isEmpty() && !IsType(type, "IS")) {
    const int longest = LongestNonSweepCount(measurement, node);
    if (longest > node.DataCount()) node.PadWithMissing(longest, *context.Clock);
  }

  if (const QString* line = SelectedLine(page.ListBoxSwitchingDeviceItems, page.ListBoxSwitchingDeviceIndex))
    node.Switch = *line;
  if (page.RadioButtonConnectD) node.Connection = QStringLiteral("Direct");
  if (page.RadioButtonConnectM) node.Connection = QStringLiteral("Manual");
  if (page.RadioButtonConnectS) node.Connection = QStringLiteral("Switch");

  ListBoxNodeDeviceExit(page, context);
  TLimitedValues limited;
  node.ACVoltage = limited.Take("AC voltage", node.ACVoltage, page.KvDoubleEditACVoltage,
                                page.KvDoubleEditACVoltageRange);
  node.SweepStartHz = limited.Take("Frequency start (Hz)", node.SweepStartHz, page.KvDoubleEditSweepFrequencyStart,
                                   page.KvDoubleEditSweepFrequencyStartRange);
  node.SweepEndHz = limited.Take("Frequency end (Hz)", node.SweepEndHz, page.KvDoubleEditSweepFrequencyEnd,
                                 page.KvDoubleEditSweepFrequencyEndRange);
  node.SweepStep = SweepStep(node.SweepStartHz, node.SweepEndHz, node.SweepPoints, page.KvDoubleEditSweepStep);
  page.KvDoubleEditSweepStep = node.SweepStep;
  node.Frequency = limited.Take("Frequency (Hz)", node.Frequency == 0 ? 10000.0 : node.Frequency,
                                page.KvDoubleEditACFrequency, page.KvDoubleEditACFrequencyRange);
  // An untouched ratio keeps the stored value exactly.
  if (page.KvDoubleEditMFIAratio != node.MFIARR + 1) node.MFIARR = RatioLessOne(page.KvDoubleEditMFIAratio);
  node.SampleDensity =
      page.KvDoubleEditACSampleDensity == 0 ? 1.0 : UntouchedGeometry(density, page.KvDoubleEditACSampleDensity);

  if (context.DefaultCommands) {
    const TDevice device = NodeDevice(node);
    if (!IsType(type, "FL") && !IsType(type, "ET")) {
      if (node.GPIBBeforePoint.isEmpty()) node.GPIBBeforePoint = context.DefaultCommands(device, type, 1);
      if (node.GPIBAfterPoint.isEmpty()) node.GPIBAfterPoint = context.DefaultCommands(device, type, 3);
    }
    node.GPIBDuring = context.DefaultCommands(device, type, 2);
  }

  page.GroupBoxInstrumentToUseVisible = !IsType(type, "AU");
  if (IsType(type, "AU"))
    if (const QString* line =
            SelectedLine(page.ListBoxActionTargetInstrumentItems, page.ListBoxActionTargetInstrumentIndex))
      node.Instrument = *line;

  // No target chosen keeps the node's own (also one the group has no item for).
  if (const QString target = ActionTargetType(page.RadioGroupActionTarget); !target.isEmpty())
    node.AUType = target;
  node.SegmentProgram = IsType(type, "ET") ? page.MemoTemperatureSegmentProgram : QString();

  result.Applied = true;
  result.Warnings = TypeWarnings(node);
  result.LimitWarnings = limited.warnings;
  return result;
}

}  // namespace tyrne
