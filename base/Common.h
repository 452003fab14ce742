#pragma once
// Small shared helpers of the measurement core: sorted unique lists, random names, caption clean-up,
// blank filling, number texts with a fixed decimal separator, the folder test and the version text.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tyrne {

struct TFormatSettings;

// Sorts case-insensitively in the locale's order and drops case-insensitive duplicates (the first stays).
void SortUnique(QStringList& list);

// n capital letters A..Z drawn from one process-wide generator (thread-safe); empty for n < 1.
QString RandomName(int n);

// Removes the rich-caption style codes "\+", "\-", "\b", "\i", "\u", "\o" (in that order).
QString StripRichCodes(const QString& text);

// Exactly `width` characters: shorter texts padded with blanks, longer ones cut to width - 1 plus a blank.
QString FitToWidth(const QString& text, int width);

// A number's text in exactly `width` characters, at least one of them a blank after it: the value with
// as many of its 15 significant digits as leave room for the blank, so a column of numbers never runs
// into the next and never loses an exponent.
QString NumberToWidth(double value, int width, const TFormatSettings& fs);

// The number in text, written with `decimalSeparator`; 0 and a "Common" log line when it is none.
double NewStrToFloat(const QString& text, QChar decimalSeparator);

// The characters "0".."9" of text, in order.
QByteArray DigitsOnly(const QByteArray& text);

// The value formatted with `format`, with the decimal separator the format shows ("0,00" -> 1,50).
QString FormatFloatKeepSeparator(const QString& format, double value);

// "v<major>.<minor>.<release>" of the file's version; empty when the file has none. Only the program's
// own executable carries one (the build's version).
QString FileVersionText(const QString& fileName);
// "v%d.%d.%d" of a version resource: high and low word of the most significant number, high word of the
// least significant one.
QString VersionText(std::uint32_t versionMS, std::uint32_t versionLS);

// True when a new file can be created in the folder (created under a unique name and removed again).
bool FolderWritable(const QString& folder);

}  // namespace tyrne
