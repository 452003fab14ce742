// The node pages' small computations, the command defaults and the furnace segment program.
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "app/NodeEditor.h"
#include "base/FormatPattern.h"
#include "base/Host.h"
#include "base/NumberText.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace {

// The largest set point or ramp rate the furnace routine sends: a 16-bit register reads it alike signed
// or unsigned.
constexpr int kSegmentValueMax = 32767;

const char* const kK2401Before[] = {
    ":SYST:BEEP:STAT OFF         // BEEP is OFF",
    ":SOUR:FUNC CURR             // Set sourcing mode to regulate current",
    ":SOUR:CURR:MODE FIXED       // Current value is fixed",
    ":SOUR:CURR:RANG 0.01        // Current readback measurement range (-1.05 to 1.05A)",
    ":SENS:VOLT:PROT 21          // Resulting voltage should be limited to max 40 VDC for user safety",
    ":SOUR:CURR:LEV 0.01         // Set Current (-1.05 to 1.05A)",
    ":SENS:FUNC:CONC ON          // Measure more than one property",
    ":SENS:FUNC 'VOLT', 'CURR'   // Measure both voltage and current",
    ":OUTP ON                    // Engage measurement circuit (Sourcing ON)",
    ":READ?                      // Trigger measurement and fetch result",
};

const char* const kResetFamLines[] = {
    "Resetting the .FAM (First Active Minutes ago) to -1 (=never) may have adverse effect on any and all "
    "expression logic relying on the .FAM of this node.",
    "",
    "This will also reset the \"Last executed line\" to 0, which has no consequences outside this node",
    "",
    "The purpose of this reset is to be able to re-use existing segment programs of old measurement- and "
    "template files.",
};

// A memo's lines: CR, LF or CR LF end a line; a last line end adds no line.
QStringList MemoLines(const QString& text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The memo text of lines: each ended by CR LF.
QString MemoTextOfLines(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + kCrLf;
  return text;
}

void ResetCommands(TMeasurementNode* node, const TNodeEditorContext& context, int field) {
  if (!node || !context.DefaultCommands) return;
  QString& target = field == 1 ? node->GPIBBeforePoint : node->GPIBAfterPoint;
  target = context.DefaultCommands(NodeDevice(*node), node->NodeType, field);
}

}  // namespace

TDevice NodeDevice(const TMeasurementNode& node) {
  try {
    return node.InstrumentData();
  } catch (const EDeviceTextError&) {
    return TDevice();
  }
}

double ClampToRange(double value, const TEditRange& range) {
  return range.Applies() ? std::clamp(value, range.MinValue, range.MaxValue) : value;
}

// The ratio of neighbouring frequencies of a geometric sweep; `unchanged` when it has none.
double SweepStep(double start, double end, int points, double unchanged) {
  if (start == 0 || end == 0 || points <= 1) return unchanged;
  return std::pow(end / start, 1.0 / double(points - 1));
}

void KvDoubleEditSweepFrequencyStartValueChanged(TNodePageState& page) {
  page.KvDoubleEditSweepStep = SweepStep(page.KvDoubleEditSweepFrequencyStart, page.KvDoubleEditSweepFrequencyEnd,
                                         page.KvIntegerEditSweepPoints, page.KvDoubleEditSweepStep);
}

void KvIntegerEditGPIB1FormatAClick(TNodePageState& page) {
  page.Label147 = "Example: " + FloatToStrF(0.12345678901234568, TFloatFormat::Exponent,
                                            page.KvIntegerEditGPIB1FormatA, page.KvIntegerEditGPIB1FormatB);
}

void KvDoubleEditAF2MaxExit(TNodePageState& page) {
  if (page.KvDoubleEditAF2Max < 1) page.KvDoubleEditAF2Max = 1;
}

void ButtonTestGeometryClick(TNodePageState& page) {
  const double density = page.KvDoubleEditACSampleDensity == 0 ? 1.0 : page.KvDoubleEditACSampleDensity;
  page.KvDoubleEditTestOutput = page.KvDoubleEditTestInput * page.KvDoubleEditICSampleArea /
                                page.KvDoubleEditICSampleThickness / (density * density);
}

void ButtonGPIBDefaults1Click(TNodePageState& page) {
  page.CheckBoxFreeStyleRead = true;
  page.EditGFRegExp = QStringLiteral("[+-]\\d\\.\\d{6}E[+-]\\d{2}");
  page.ACGPIB1.clear();
  for (const char* line : kK2401Before) page.ACGPIB1 += QString::fromLatin1(line) + kCrLf;
  page.MemoGPIBDuring.clear();
  page.ACGPIB2 = QStringLiteral(":OUTP OFF                   // Disconnect instrument (Sourcing OFF)") + kCrLf;
  page.KvIntegerEditGPIB1FormatA = 6;
  page.KvIntegerEditGPIB1FormatB = 2;
}

void ButtonResetGPIB1Click(TMeasurementNode* node, const TNodeEditorContext& context) {
  ResetCommands(node, context, 1);
}

void ButtonResetGPIB2Click(TMeasurementNode* node, const TNodeEditorContext& context) {
  ResetCommands(node, context, 3);
}

void ButtonETTPAddClick(TNodePageState& page) {
  QStringList lines = MemoLines(page.MemoTemperatureSegmentProgram);
  lines.append(QString::number(page.KvIntegerEditETTime) + " " + QString::number(page.KvIntegerEditETSetPoint) +
               " " + QString::number(page.KvIntegerEditETRampRate));
  page.MemoTemperatureSegmentProgram = MemoTextOfLines(lines);
}

void Button5Click(TNodePageState& page) {
  QStringList lines = MemoLines(page.MemoTemperatureSegmentProgram);
  if (lines.isEmpty()) return;
  lines.removeLast();
  page.MemoTemperatureSegmentProgram = MemoTextOfLines(lines);
}

bool ConfirmResetFAM(const TMeasurementNode* node, IHost& host) {
  QStringList text;
  for (const char* line : kResetFamLines) text.append(QString::fromLatin1(line));
  if (host.AskWarning(QStringLiteral("Reset the .FAM counter?"), text.join(kCrLf)) != IHost::TMsgResult::Yes)
    return false;
  if (!node) {
    host.ShowMessage(QStringLiteral("Can not apply, no node selected"));
    return false;
  }
  return true;
}

void ResetFAM(TMeasurementNode& node) {
  node.SetFAM(-1);
  node.SegmentLine = -1;
  // Nothing applied yet: a first line equal to the last one of the program's earlier run is sent again,
  // not passed over as a hold while the controller may hold another set point by now.
  node.SegmentSPPrev = -1;
  node.SegmentRRPrev = -1;
}

QString NodeVariablesText(const TMeasurementNode& node, const IClock& clock) {
  const int last = node.DataCount() - 1;
  const QString f = QStringLiteral("0.0");
  QString text = "Various node expressions evaluated" + kCrLf;
  text += ".LAM: " + FloatToStr(node.GetLAM(clock)) + kCrLf;
  text += ".FAM: " + FloatToStr(node.GetFAM(clock)) + kCrLf;
  text += " .TS: " + FormatFloat(f, node.TS(last)) + kCrLf;
  text += " .TM: " + FormatFloat(f, node.TM(last)) + kCrLf;
  text += " .TH: " + FormatFloat(f, node.TH(last)) + kCrLf;
  text += " .TD: " + FormatFloat(f, node.TD(last)) + kCrLf;
  text += "  $I: " + FormatFloat(QStringLiteral("0"), node.DataCount()) + kCrLf;
  return text;
}

// A segment is three whole numbers between blanks: the minutes, then a set point and a ramp rate the
// furnace routine sends (0 to 32767); one line end may close the program.
int BadSegmentProgramLine(const QString& program) {
  static const QRegularExpression segment(QStringLiteral("^[ \\t]*(\\d{1,9})[ \\t]+(\\d{1,5})[ \\t]+(\\d{1,5})[ \\t]*$"));
  const QStringList lines = MemoLines(program);
  for (int i = 0; i < lines.size(); ++i) {
    const QRegularExpressionMatch m = segment.match(lines[i]);
    bool good = m.hasMatch();
    for (int g = 2; good && g <= 3; ++g) good = m.captured(g).toInt() <= kSegmentValueMax;
    if (!good) return i + 1;
  }
  return 0;
}

}  // namespace tyrne
