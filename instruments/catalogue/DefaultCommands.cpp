/*
 * Builds the default command script of an instrument from flat tables of rows. The field number
 * picks a table, one pass over its rows gathers the lines whose block names the instrument and
 * whose node type fits, and the result is joined under a header remark. The meaning of a row
 * depends on the rows above it, so the order within a table matters. The tables are constant and
 * nothing is kept between calls.
 */
#include "instruments/catalogue/DefaultCommands.h"

#include <QStringList>

#include <iterator>

#include "instruments/catalogue/DefaultScriptRows.h"
#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace default_scripts {
namespace {

// A line belongs to the nearest block row above it. This table has no node type rows, so its
// blocks serve every node type. Placeholders such as XXX, YYY and X are copied into the script as
// they stand.
const TScriptRow kDuringPoint[] = {
    {rkBlock, "Hioki_3522-50"},
    {rkLine, "*CLS"},
    {rkLine, ":LEV CV"},
    {rkLine, ":LEV:CVOLT XXX "},
    {rkLine, ":FREQ YYY"},
    {rkLine, "*TRG"},
    {rkLine, "MEAS?"},
    {rkBlock, "Solartron1260"},
    {rkLine, "*CLS                              // Clear instrument"},
    {rkLine, "GT 0                              // Use voltage"},
    {rkLine, "VA X                              // Voltage amplitude = X"},
    {rkLine, "FR X                              // Frequency = X"},
    {rkLine, "VB X                              // Voltage bias = X, used only if X other than 0 "},
    {rkLine, "// Wait for X seconds"},
    {rkLine, "SI                                // Take single measurement"},
    {rkBlock, "NovocontrolAlphaAT"},
    {rkLine, "ACV=X                              // Set AC voltage"},
    {rkLine, "GFR=X                              // Set AC frequency"},
    {rkLine, "DEC=1                              // Enable bias (if required)"},
    {rkLine, "DCV=X                              // Set bias (if required)"},
    {rkLine, "MST                                // Measure"},
};

// Blocks may hold blank lines and lines that are remarks as a whole; these reach the script text
// too, and TCommandText::Parse drops them when it splits the text into steps. The "mf-dev" block
// matches because TDevice stores that bare identifier for such instruments and keeps the device
// number in ZNodePath.
const TScriptRow kAfterPoint[] = {
    {rkBlock, "B2901BL(SMU)"},
    {rkAlso, "B2910BL(SMU)"},
    {rkLine, ":OUTP OFF                         // Disconnect the circuit, just in case this device was left engaged"},
    {rkBlock, "mf-dev"},
    {rkLine, "// If no other instruments are on the measurement circuit, comment these out to keep MFIA always connected to the sample"},
    {rkNodePathLine, "/imps/0/output/on       |<Integer>| 0     | Toggle circuit connection off. Only applied when measurement enable is toggled"},
    {rkNodePathLine, "/imps/0/enable          |<Integer>| 0     | Toggle measurement off"},
    {rkBlock, "K6514(Electrometer)"},
    {rkLine, "*RST                              // Reset to defaults"},
    {rkBlock, "KSB2985B(Electrometer)"},
    {rkLine, ""},
    {rkLine, "// Common commands:"},
    {rkLine, ":OUTP OFF                       // Voltage source off"},
    {rkLine, ":INP OFF                        // Ammeter off"},
    {rkLine, "// End of common commands:"},
    {rkBlock, "K2000"},
    {rkAlso, "K6500"},
    {rkAlso, "DMM6500"},
    {rkLine, "//:ROUT:OPEN:ALL                  // Open possibly closed channels (needed when using scanner card)"},
    {rkBlock, "2260B"},
    {rkLine, "// 2260B is a power supply and as such, it may destroy other"},
    {rkLine, "// instruments if left connected to the circuit beyond this point"},
    {rkLine, "// OUT:STAT OFF // uncomment this line to disengage the power supply"},
    {rkBlock, "K2400"},
    {rkLine, "//:OUTP OFF                // Disconnect circuit"},
    {rkBlock, "K6430(MeasureOnly)"},
    {rkLine, ":OUTPut OFF                          // Open/disconnect circuit"},
    {rkBlock, "NovocontrolAlphaAT"},
    {rkLine, "//IAC=0 1             // Decouple V1 and AC with this command after measurement"},
    {rkBlock, "K2000-20-5"},
    {rkLine, "// Perhaps it is good idea to open circuit here, depends on what Tyrne is set to do next."},
    {rkLine, ":OUTPUT:STATE 0                   // Turn off, aka. open circuit"},
};

}  // namespace

// The count is taken from the array, so rows can be added or removed without further changes.
TScriptTable DuringPointRows() { return {kDuringPoint, int(std::size(kDuringPoint))}; }
TScriptTable AfterPointRows() { return {kAfterPoint, int(std::size(kAfterPoint))}; }

}  // namespace default_scripts

namespace {

using namespace default_scripts;

// Being a remark itself, this line yields no step in TCommandText::Parse.
const char kHeader[] =
    "// This line is a comment line. Nothing after // on any line will get sent to the instrument.";

// The lines of the table's blocks that apply to the identifier and node type.
QStringList CollectLines(TScriptTable table, const TDevice& device, const QString& nodeType) {
  QStringList lines;
  // False until a block matches, so rows ahead of the first block row would be ignored.
  bool blockApplies = false;
  const char* lineType = nullptr;  // nullptr: every node type
  for (int i = 0; i < table.Count; ++i) {
    const TScriptRow& row = table.Rows[i];
    switch (row.Kind) {
      case rkBlock:
        // Assigned, not or-ed: a new block forgets the match and the node type of the one before.
        // The scan goes on after a match, so a second block with the same identifier would add its
        // lines as well.
        blockApplies = device.IDString == QLatin1String(row.Text);
        lineType = nullptr;
        break;
      case rkAlso:
        // Keeps an earlier match: for "B2901BL(SMU)" the block row already set true, and the row
        // for "B2910BL(SMU)" must not undo it.
        blockApplies = blockApplies || device.IDString == QLatin1String(row.Text);
        break;
      case rkType:
        lineType = row.Text;
        break;
      case rkAll:
        lineType = nullptr;
        break;
      case rkLine:
      case rkNodePathLine:
        // This break leaves the switch only, and the loop goes on with the next row.
        if (!blockApplies || (lineType && nodeType != QLatin1String(lineType))) break;
        // With the node path "/DEV1234" the row "/imps/0/enable ..." becomes
        // "/DEV1234/imps/0/enable ...".
        lines << (row.Kind == rkNodePathLine ? device.ZNodePath : QString()) + QLatin1String(row.Text);
        break;
    }
  }
  return lines;
}

}  // namespace

QString DefaultCommands(const TDevice& aDevice, const QString& aNodeType, int aField) {
  TScriptTable table{nullptr, 0};
  switch (aField) {
    case 1: table = BeforePointRows(); break;
    case 2: table = DuringPointRows(); break;
    case 3: table = AfterPointRows(); break;
    default: return {};
  }
  const QStringList lines = CollectLines(table, aDevice, aNodeType);
  // Without this test an unknown instrument would get a script made of the header alone. A block
  // of nothing but remarks, such as "K2400" after the point, still counts as a script.
  if (lines.isEmpty()) return {};
  QString text = QLatin1String(kHeader) + QLatin1String("\r\n");
  for (const QString& line : lines) text += line + QLatin1String("\r\n");
  return text;
}

}  // namespace tyrne
