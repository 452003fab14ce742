#pragma once
// The two data imports of the Tools tab, without widgets: X and Y lines read as points, and the matches of
// a regular expression read as values with the position where their reading stopped.
#include <QList>
#include <QString>
#include <QStringList>

namespace tyrne {

struct TFormatSettings;

// The lines of a memo's text; a last empty line after the final line end is no line.
QStringList TextLines(const QString& text);

struct TXYPoint {
  double X = 0;
  double Y = 0;
};
// Every X line with the Y line of its index, numbers in the settings' format. False, with the reason in
// `message` and `points` untouched, when a line is no number or Y has fewer lines than X.
bool ReadXYPoints(const QStringList& xLines, const QStringList& yLines, const TFormatSettings& fs,
                  QList<TXYPoint>& points, QString& message);

// A matched line read as a number with "." as decimal separator: its value (0 when it is none) and the
// 1-based position of the first character that could not be read (0 when the whole line is a number).
struct TImportValue {
  double Value = 0;
  int ErrorPosition = 0;
};
TImportValue ReadImportValue(const QString& line);

}  // namespace tyrne
