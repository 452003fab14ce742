#pragma once
// The fixed texts of the Tools tab and the help pages: the furnace note, the alarm bits of the mass-flow
// controllers, the example rules and numbers, the parameter help, and the addresses of the manual and of
// the version page.
#include <QString>
#include <QStringList>

class QUrl;

namespace tyrne {

QString FurnaceNoteText();
// The report of "Read and clear" for an alarm register value: "No errors found" for 0 or less, else the
// bit mask, the line of every set bit 0 to 11 and the advice to restart.
QStringList AlarmReport(int value);

QStringList ExampleFormatRules();
QStringList DefaultFormatSourceNumbers();
QString DefaultRegexSource();
QString DefaultRegexPattern();

// The "Help: Parameters" text: a tab-separated header, the node parameters in groups, then the series part.
QString ParameterHelpText();

// The addresses from the settings store ("ManualAddress", "VersionAddress"), the maker's pages by default.
QString ManualAddress();
QString VersionAddress();
// The version page asked about a file version and a program folder (both encoded as query values).
QUrl UpdateCheckUrl(const QString& versionPage, const QString& fileVersion, const QString& programFolder);

}  // namespace tyrne
