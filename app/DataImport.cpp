/*
 * Turns text into numbers in two ways: X and Y lines paired by index, all or nothing, and single
 * lines that keep a value and an error position.
 */
#include "app/DataImport.h"

#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "instruments/catalogue/RegexResults.h"

namespace tyrne {

QStringList TextLines(const QString& text) {
  QString plain = text;
  // CR LF goes first; replacing a lone CR before it would make two breaks of one.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (plain.isEmpty()) return {};
  if (plain.endsWith(u'\n')) plain.chop(1);
  return plain.split(u'\n');
}

bool ReadXYPoints(const QStringList& xLines, const QStringList& yLines, const TFormatSettings& fs,
                  QList<TXYPoint>& points, QString& message) {
  message.clear();
  QList<TXYPoint> read;
  read.reserve(xLines.size());
  // Runs over X alone, so surplus Y lines are ignored.
  for (qsizetype i = 0; i < xLines.size(); ++i) {
    if (i >= yLines.size()) {
      message = "Line " + QString::number(i + 1) + " of X has no Y value: Y has " + QString::number(yLines.size()) +
                " lines.";
      return false;
    }
    TXYPoint point;
    for (const auto& [text, value] : {std::pair{&xLines[i], &point.X}, std::pair{&yLines[i], &point.Y}}) {
      if (!TryStrToFloat(*text, *value, fs)) {
        message = "'" + text->left(60) + "' is not a valid floating point value (line " + QString::number(i + 1) +
                  ")";
        return false;
      }
    }
    read.append(point);
  }
  // Reached only when all pairs were read.
  points = read;
  return true;
}

TImportValue ReadImportValue(const QString& line) {
  TImportValue out;
  if (TryStrToFloat(line, out.Value, QLatin1Char('.'))) return out;
  out.Value = 0;
  qsizetype blanks = 0;
  while (blanks < line.size() && line[blanks] == u' ') ++blanks;
  // For "  12a", two blanks, a number length of 2 and 1 give 5, the place of the "a".
  out.ErrorPosition = int(blanks + LeadingNumberLength(line.mid(blanks)) + 1);
  return out;
}

}  // namespace tyrne
