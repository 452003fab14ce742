#pragma once
// The raw data export of one node: the program's raw data file (".tyr") and, for frequency sweeps (IS),
// the old and new ZView files (".z") and the equivalent-circuit list (".eqc"). Texts have CR LF line ends;
// numbers are always written with "." whatever the locale, captions as they are.
#include <QString>

namespace tyrne {

class TMeasurement;
class TMeasurementNode;

// The layouts in the order of the save dialog's filter entries.
enum class TRawDataLayout { Raw = 1, ZViewOld = 2, ZViewNew = 3, EquivalentCircuit = 4 };

// The save dialog's filter for a node type: the raw data file, for "IS" also the other three layouts.
QString RawDataFilter(const QString& nodeType);
// The layout of filter entry `index` (from 1); the raw data file for anything out of range.
TRawDataLayout RawDataLayoutOfFilter(int index);

// "yyyy-mm-dd hh:mm:ss:zzz" and "YYYY-MM-DD HH:MM" (minutes after the hour) of a date-time, by its
// fields whatever the locale's separators; empty when the date-time is no date (NaN, out of range).
QString RawDataTimeText(double time);
QString RawDataMinuteText(double time);

// The file text of the node in the layout; `measurement` gives the caption and start time (none: empty).
QString RawDataText(const TMeasurement* measurement, const TMeasurementNode& node, TRawDataLayout layout);

// Writes the text (Windows-1252; UTF-8 with a byte-order mark when a caption has characters that code page
// lacks) to a temporary file in the folder and renames it over `fileName`; raises EFileError with the
// system's reason, the old file left as it was.
void SaveRawDataFile(const QString& fileName, const QString& text);

// The name a save dialog proposes from captions: one line, with "_" for the folder separators "/" and "\",
// so that the file lands in the dialog's folder, and cut to a length the dialog takes.
QString FileNameProposal(const QString& captions);

}  // namespace tyrne
