/*
 * Turns the LAST calls inside an expression text into literal results, so that what remains holds
 * plain numbers or an error text in their place. ReplaceLastCalls finds the calls from left to
 * right and passes each to LAST, which parses the arguments, looks up the node and tests its
 * points from the newest backwards. The measurement is only read; the text is edited in place.
 */
#include "core/model/LastFunction.h"

#include <QRegularExpression>
#include <cmath>

#include "core/model/ExpressionVariables.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {

const QString kLastErrorText = QStringLiteral("## Error in LAST-function ##");

namespace {

// Trims blanks and control characters at both ends.
QStringView TrimControls(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

// The first match of `re` anywhere in `part`; empty when there is none.
QString FirstMatch(const QRegularExpression& re, const QString& part) {
  // The match is not anchored, so text around it is ignored: " N12 " gives "N12".
  const QRegularExpressionMatch m = re.match(part);
  return m.hasMatch() ? m.captured(0) : QString();
}

}  // namespace

bool ParseLastArguments(const QString& callText, TLastArguments& args) {
  static const QRegularExpression kComparison(QStringLiteral("[GgLl][Tt]"));
  static const QRegularExpression kNode(QStringLiteral("[Nn]\\d+"));
  static const QRegularExpression kDigits(QStringLiteral("\\d+"));
  static const QRegularExpression kNumber(QStringLiteral("[-+]?[0-9]*\\.?[0-9]+"));

  const qsizetype open = callText.indexOf('(');
  const qsizetype close = callText.lastIndexOf(')');
  if (open < 0 || close <= open) return false;
  const QString inner = TrimControls(QStringView(callText).mid(open + 1, close - open - 1)).toString();
  const QStringList parts = inner.split(',');
  // Exactly four commas are required, so a decimal comma in the threshold makes the call
  // malformed.
  if (parts.size() != 5) return false;

  const QString comparison = FirstMatch(kComparison, parts[0]).toUpper();
  if (comparison.isEmpty()) return false;
  const QString node = FirstMatch(kNode, parts[1]);
  if (node.isEmpty()) return false;

  const QString valueDigits = FirstMatch(kDigits, parts[2]);
  if (valueDigits.isEmpty()) return false;
  bool ok = false;
  const qlonglong valueNumber = valueDigits.toLongLong(&ok);  // fails on overflow
  // Checked before the narrowing to int, and it keeps the selection among Value1 to Value3 in
  // range.
  if (!ok || valueNumber < 1 || valueNumber > 3) return false;

  QString minuteDigits = FirstMatch(kDigits, parts[3]);
  if (minuteDigits.isEmpty()) return false;
  // Leading zeros go first so that the length test below counts significant digits only. The last
  // digit always stays: "000" becomes "0", "010" becomes "10".
  qsizetype zeros = 0;
  while (zeros + 1 < minuteDigits.size() && minuteDigits[zeros] == '0') ++zeros;
  minuteDigits.remove(0, zeros);
  // Digits only, so any length reads; beyond the double range the window is everything.
  const double minutes = minuteDigits.size() > 300 ? INFINITY : minuteDigits.toDouble(&ok);
  if (minuteDigits.size() <= 300 && !ok) return false;

  const QString thresholdText = FirstMatch(kNumber, parts[4]);
  if (thresholdText.isEmpty()) return false;
  const double threshold = thresholdText.toDouble(&ok);  // "." as decimal separator
  if (!ok) return false;

  // Filled only after every part has been read, so a failed parse leaves args as it was.
  args.Greater = comparison == QLatin1String("GT");
  args.NodeName = node;
  args.ValueNumber = int(valueNumber);
  args.Minutes = minutes;
  args.Threshold = threshold;
  return true;
}

bool LastWindowPasses(const TMeasurementResult* points, int count, const TLastArguments& args) {
  if (!points || count <= 0) return false;
  const double newest = points[count - 1].Time;
  // Times are in days, 1440 minutes each: 10 minutes reach back about 0.00694. The window hangs on
  // the newest point, not on the clock, and infinite minutes take in all points with a valid time.
  const double earliest = newest - args.Minutes / 1440.0;
  int counted = 0;
  for (int i = count - 1; i >= 0; --i) {
    const TMeasurementResult& p = points[i];
    // Points run oldest first, so the first one before the window ends the scan. Written negated
    // so that a NaN time ends it too.
    if (!(p.Time >= earliest)) break;
    const double v = args.ValueNumber == 1 ? p.Value1 : args.ValueNumber == 2 ? p.Value2 : p.Value3;
    if (std::isnan(v)) continue;  // a missing value breaks nothing, but proves nothing either
    ++counted;
    // A value equal to the threshold passes both ways: with GT and 0.5, a value of 0.5 holds and
    // 0.4 fails.
    if (args.Greater ? args.Threshold > v : args.Threshold < v) return false;
  }
  // A window of missing values only (a dead sensor) does not pass.
  return counted > 0;
}

bool LAST(const TMeasurement& measurement, const QString& callText, QString& replacement) {
  // Set before any check, so the replacement is defined on failure too; ReplaceLastCalls then
  // overwrites it with the error text.
  replacement = QStringLiteral(" 0 ");
  TLastArguments args;
  if (!ParseLastArguments(callText, args)) return false;
  const TMeasurementNode* node = FindMeasurementNode(measurement, args.NodeName);
  if (!node) return false;
  const std::vector<TMeasurementResult>& data = node->Data();
  if (LastWindowPasses(data.data(), int(data.size()), args)) replacement = QStringLiteral(" 1 ");
  return true;
}

void ReplaceLastCalls(const TMeasurement& measurement, QString& text) {
  // The lazy match stops at the first ")", which keeps two calls in one text apart.
  static const QRegularExpression kCall(QStringLiteral("[Ll][Aa][Ss][Tt]\\(.+?\\)"));
  if (!text.contains(QLatin1String("last("), Qt::CaseInsensitive)) return;
  // A replacement never holds "LAST(" nor a ")", so no match can start before the one just replaced.
  qsizetype from = 0;
  for (;;) {
    const QRegularExpressionMatch m = kCall.match(text, from);
    if (!m.hasMatch()) break;
    QString replacement;
    if (!LAST(measurement, m.captured(0), replacement)) replacement = kLastErrorText;
    text.replace(m.capturedStart(), m.capturedLength(), replacement);
    from = m.capturedStart();
  }
}

}  // namespace tyrne
