/*
 * Supplies fixed help texts, sample inputs and web addresses as ready-made strings. Two constant
 * tables of parameters are turned into one tab-separated help text, and a third table is indexed
 * by bit number to explain an alarm value. The addresses come from the settings store, with a
 * built-in value when nothing is stored, and the update check address is assembled from a page and
 * two encoded query values. The functions change no shared state and can be called in any order.
 */
#include "app/ToolsTexts.h"

#include <QUrl>
#include <QUrlQuery>

#include "platform/settings/SettingsStore.h"

namespace tyrne {
namespace {

// The index is the bit number, so each text must stay at the position it starts with. The empty
// entries hold the places of bits 6, 8 and 9. Adjacent literals join until the next comma, so a
// lost comma would merge two alarms and shift all later ones. AlarmReport reads the texts as
// Latin-1; keep them plain ASCII.
const char* const kAlarmBits[12] = {
    "0) Power-up alarm. If the instrument is switched off with activated Power-up alarm and switched on again, "
    "then the active setpoint will be the readjusted power-up setpoint. (see parameter power-up alarm setpoint). "
    "This status will only be checked at power-up.",
    "1) Alarm analog setpoint. Raised if the analog setpoint is outside the valid range (21.6mA, 10.8V). This "
    "alarm is only active if the instrument is a flow controller.",
    "2) Zero point or leakage alarm. Raised If at a valve control signal of 0% (Valve electrically closed) a flow "
    "is meas- ured. Possible causes are: An incompletely closed valve, internal leakage or a zero drift. This "
    "alarm is only active if the instrument is a flow controller.",
    "3) No gas / jammed valve alarm. Raised if at a valve control signal of 100% (valve electrically fully open) "
    "no gas flow is measured. This alarm is only active if the instrument is a flow controller.",
    "4) No reaction. Raised if the valve control signal is raised or lowered and no variation of the gas flow is "
    "measured. Possible causes are: Jammed valve, changed pressure conditions or valve too  small (after a change "
    "of gas). This alarm is only active if the in strument is a flow controller.",
    "5) Sensor communication error. Raised if a communication problem occurs between the sensor and the "
    "electronic module. In this case the measurements are probably wrong.",
    "",
    "7) EEPROM access check. Raised if access errors to the EEPROM are detected. In this case the correct "
    "function of the instrument is no longer guaranteed.",
    "",
    "",
    "10) Current input overload. Raised if current at analog input exceeds 25mA.",
    "11) The sensor serial number does not match the loaded gas data. The valve is closed, the actual value is "
    "set to 0.",
};

// Parameter, node types, description; an empty parameter separates groups.
struct TParameterLine {
  // Null marks a separator row; the other two fields are then not read.
  const char* parameter;
  // Empty for series parameters, which leaves the middle column blank.
  const char* types;
  // Encoded as UTF-8, since Line decodes it that way.
  const char* description;
};

// The rows appear in the help in this order, and a null row becomes a blank line between groups.
// The impedance rows build on one another: RS 3 and X 4 give Z 5, Y 0.2, G 0.12 and an RP of about
// 8.33.
const TParameterLine kNodeParameters[] = {
    {".DF1 or .V1", "All", "Whatever is in the Data Field 1"},
    {".DF2 or .V2", "All", "Whatever is in the Data Field 2"},
    {".DF3 or .V3", "All", "Whatever is in the Data Field 3"},
    {".FAM", "All", "Minutes since the node was first active, independent of its data"},
    {".LAM", "All", "Minutes since the node was last active, independent of its data"},
    {".TI", "All", "Time elapsed since the first data, as a date-time number. Not good for automation and file reuse."},
    {".TS", "All", "Seconds elapsed since the first data. Not good for automation and file reuse."},
    {".TM", "All", "Minutes elapsed since the first data. Not good for automation and file reuse."},
    {".TH", "All", "Hours elapsed since the first data. Not good for automation and file reuse."},
    {".TD", "All", "Days elapsed since the first data. Not good for automation and file reuse."},
    {".MIN1", "All", "Smallest value of Data Field 1"},
    {".MIN2", "All", "Smallest value of Data Field 2"},
    {".MIN3", "All", "Smallest value of Data Field 3"},
    {".MAX1", "All", "Largest value of Data Field 1"},
    {".MAX2", "All", "Largest value of Data Field 2"},
    {".MAX3", "All", "Largest value of Data Field 3"},
    {".ISNAN1", "All", "1 when Data Field 1 is not a number, else 0"},
    {nullptr, nullptr, nullptr},
    {".AF1", "AU", "New furnace setpoint"},
    {".AF2", "AU", "New furnace ramp rate"},
    {".AG1", "AU", "New value 1"},
    {".AG2", "AU", "New value 2"},
    {".AG3", "AU", "New value 3"},
    {".AM1", "AU", "New flow setpoint"},
    {nullptr, nullptr, nullptr},
    {".ET", "ET", "Measured temperature"},
    {".WSP", "ET", "Working setpoint"},
    {".OP", "ET", "Output %"},
    {nullptr, nullptr, nullptr},
    {".FL", "FL", "Measured flow"},
    {".FLS", "FL", "Flow setpoint"},
    {nullptr, nullptr, nullptr},
    {".RS", "IS, IC", "Resistance serial"},
    {".X", "IS, IC", "Reactance"},
    {".F", "IS, IC", "Frequency"},
    {".P", "IS, IC", "Phase angle, arctan(X/RS)"},
    {".Z", "IS, IC", "Impedance, sqrt(RS*RS+X*X)"},
    {".Y", "IS, IC", "Admittance, 1 / Z"},
    {".G", "IS, IC", "Conductance, Y*cos(-P)"},
    {".B", "IS, IC", "Susceptance, Y*sin(-P)"},
    {".RS", "IS, IC", "Resistance serial"},
    {".RP", "IS, IC", "Resistance parallel, 1 / G"},
    {".LS", "IS, IC", "Inductance serial, X / (F*Pi*2)"},
    {".LP", "IS, IC", "Inductance parallel, 1 / (B*F*Pi*2)"},
    {".CS", "IS, IC", "Capacitance serial, 1 / (X*F*Pi*2)"},
    {".CP", "IS, IC", "Capacitance parallel, B / (F*Pi*2)"},
    {".SF", "IS", "Sweep is finished"},
    {nullptr, nullptr, nullptr},
    {".M2", "M2", "2-wire DC resistance"},
    {".M4", "M4", "4-wire DC resistance"},
    {".MV", "MV", "DC voltage"},
    {".MC", "MC", "DC Current"},
    {".PV", "P1", "Potentiostat voltage"},
    {".PC", "P1", "Potentiostat current"},
    {".OX", "OX", "Oxygen partial pressure"},
};

// Do not put null separator rows here: ParameterHelpText hands each of these rows to Line without
// testing it. The escaped bytes in the .LRI row are the UTF-8 form of a superscript two.
const TParameterLine kSeriesParameters[] = {
    {".C", "", "Number of points of the series"},
    {".XS", "", "Sum of the X values"},
    {".XAV", "", "Average of the X values"},
    {".XMA", "", "Largest X value"},
    {".XMI", "", "Smallest X value"},
    {".YS", "", "Sum of the Y values"},
    {".YAV", "", "Average of the Y values"},
    {".YMA", "", "Largest Y value"},
    {".YMI", "", "Smallest Y value"},
    {".Y", "", "Latest Y value"},
    {".YP", "", ""},
    {".LRR", "", "The coefficient range of the linear regression"},
    {".LRA", "", "Offset of calculated line: Y = .LRA + .LRB * X"},
    {".LRB", "", "Slope of calculated line: Y = .LRA + .LRB * X"},
    {".LRC", "", "The statistical uncertainty of .LRA"},
    {".LRD", "", "The statistical uncertainty of .LRB"},
    {".LRE", "", "Average of X in the coefficient range"},
    {".LRF", "", "Average of Y in the coefficient range"},
    {".LRG", "", "Variance of X in the coefficient range"},
    {".LRH", "", "Variance of Y in the coefficient range"},
    {".LRI", "", "The probability (r\xc2\xb2) the linear model fits to the empirical data points"},
    {".LRJ", "", "The correlation (R) of the linear regression"},
    {".LRK", "", "The sum of the squared residuals"},
    {".LRMA", "", "Maximum Y value within the coefficient range"},
    {".LRMI", "", "Minimum Y value within the coefficient range"},
};

// Tabs separate the three columns, so commas inside a field, as in "IS, IC", do no harm, but a tab
// inside one would shift the columns.
QString Line(const TParameterLine& line) {
  return QString::fromUtf8(line.parameter) + '\t' + QString::fromUtf8(line.types) + '\t' +
         QString::fromUtf8(line.description);
}

}  // namespace

// The note is a single paragraph without line breaks, so wrapping is left to whatever displays it.
QString FurnaceNoteText() {
  return QStringLiteral(
      "These properties depend on the Eurotherm and have nothing to do with Tyrne. This tool is for user "
      "convenience, but bear in mind Tyrne support does not extend to the furnace unless purchased from HALVIK. "
      "However, some common remarks that may be helpful: Ramp rate is given in decidegrees per unit of time where "
      "the unit of time is in modbuss address 531. 0=minutes, 1=hours, 2=seconds. So for ramp rate of 5 degrees "
      "per minute the 531 should have value of 0 and the ramp rate value of 50. Some Eurotherms have the ramp rate "
      "in full integers tho. The Timer type selects between different modes of operation for the Eurotherm PID "
      "controller, 0=off, which is best for using the furnace from software. Take note of configuration values "
      "before changing them.");
}

// Takes the alarm value as a bitmask. For 5, bits 0 and 2 are set, so the report holds the number,
// a blank line, the texts of alarms 0 and 2, another blank line and the restart advice.
QStringList AlarmReport(int value) {
  // Zero means no bit is set. Negative values end here as well, so they are not taken apart into
  // bits.
  if (value <= 0) return {QStringLiteral("No errors found")};
  QStringList lines{"Error bitmask: " + QString::number(value), QString()};
  // The bound must match the size of kAlarmBits. Higher bits get no text of their own: 4096 shows
  // up in the bitmask line alone. A set bit with an empty entry, such as 64 for bit 6, adds a
  // blank line.
  for (int bit = 0; bit < 12; ++bit)
    if (value & (1 << bit)) lines << QString::fromLatin1(kAlarmBits[bit]);
  lines << QString() << QStringLiteral("Restart device to clear errors");
  return lines;
}

// The rules come with a decimal point and with a decimal comma, so both ways of writing can be
// tried.
QStringList ExampleFormatRules() {
  return {"0", "0.0", "0.#####", "0.0E+", "0.0E+0000", "0,0", "0,#####", "0,0E+", "0,0E+0000"};
}

// The samples cover zero, whole numbers, long fractions, small values in plain and exponent form,
// both signs and both cases of the exponent letter. The last two have 20 significant digits, more
// than a double can hold, so rounding becomes visible. They are kept as strings so that no digit
// is lost beforehand.
QStringList DefaultFormatSourceNumbers() {
  return {"0",
          "1",
          "1.1",
          "1.0123456789",
          "0.0000123456789",
          "-9.0987654321E-5",
          "-9.0987654321e-5",
          "9.0987654321E-5",
          "9.0987654321e-5",
          "1234567890.0987654321",
          "1234567890.0123456789"};
}

// Five readings in one fixed form, chosen to fit DefaultRegexPattern, which finds each of them;
// change the two together.
QString DefaultRegexSource() {
  return QStringLiteral("+1.000206E+00, +1.000000E-04, +1.000236E+04, +7.282600E+01, +4.813200E+04");
}

// Matches a sign, one digit, a point, six digits, E, a sign and two digits, as in "+1.000206E+00".
// The sign is required, so "1.000206E+00" is not found. There are no anchors, so several numbers
// in one line can be found.
QString DefaultRegexPattern() { return QStringLiteral("[+-]\\d\\.\\d{6}E[+-]\\d{2}"); }

QString ParameterHelpText() {
  QStringList lines{QStringLiteral("Parameter\tNodetypes\tDescription")};
  // The test on parameter must come before Line, because a separator row has no text to decode.
  for (const TParameterLine& line : kNodeParameters) lines << (line.parameter ? Line(line) : QString());
  lines << QString() << QStringLiteral("Parameter\tThese parameters can be used to evaluate existing plots/series");
  for (const TParameterLine& line : kSeriesParameters) lines << Line(line);
  // The line breaks stand between the lines only, so the text does not end with one.
  return lines.join(QStringLiteral("\r\n"));
}

// A stored value takes precedence over the built-in address, and an empty stored value counts as
// none. The setting is asked for on each call and is returned without a check of its form.
QString ManualAddress() {
  const QString stored = ReadRegistryString(QStringLiteral("ManualAddress"));
  return stored.isEmpty() ? QStringLiteral("https://www.halvik.no/tyrne/manual/") : stored;
}

// Follows the same rule as ManualAddress, with its own setting and fallback.
QString VersionAddress() {
  const QString stored = ReadRegistryString(QStringLiteral("VersionAddress"));
  return stored.isEmpty() ? QStringLiteral("https://www.halvik.no/tyrneversion.php") : stored;
}

QUrl UpdateCheckUrl(const QString& versionPage, const QString& fileVersion, const QString& programFolder) {
  QUrl url(versionPage);
  QUrlQuery query;
  // Fully encoded, so "&", "#", "+" and blanks in the folder reach the page as they are.
  const auto encoded = [](const QString& value) {
    // The value is encoded as UTF-8 and then percent-escaped, so "C:\My Tools" becomes
    // "C%3A%5CMy%20Tools". The result is pure ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
  };
  // QUrlQuery expects values that are already encoded. A raw "&" would start a new item, and a raw
  // "+" would be left alone and read as a blank by many servers.
  query.addQueryItem(QStringLiteral("cur"), encoded(fileVersion));
  query.addQueryItem(QStringLiteral("loc"), encoded(programFolder));
  // This replaces any query already present in versionPage, so parameters stored there do not
  // survive.
  url.setQuery(query);
  return url;
}

}  // namespace tyrne
