#include "instruments/catalogue/CommandText.h"

#include <QRegularExpression>
#include <cmath>

#include "base/TextUtil.h"

namespace tyrne {
namespace {

bool IsTrimmed(QChar c) { return c.unicode() <= 32; }

QString TrimControl(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// The milliseconds of a pause line: a whole number with blanks or tabs around it, else 0. Every character
// counts, so a NUL or other control character inside the number makes it no number.
std::int64_t PauseMilliseconds(const QString& rest) {
  qsizetype begin = 0;
  qsizetype end = rest.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (begin < end && blank(rest[begin])) ++begin;
  while (end > begin && blank(rest[end - 1])) --end;
  int ms = 0;
  return TryStrToInt(rest.mid(begin, end - begin), ms) && ms > 0 ? ms : 0;
}

QStringList SplitLines(const QString& text) {
  static const QRegularExpression kLineEnd("\r\n|\r|\n");
  return text.split(kLineEnd);
}

}  // namespace

QList<TCommandStep> TCommandText::Parse(const QString& text) {
  QList<TCommandStep> steps;
  for (QString line : SplitLines(text)) {
    const qsizetype remark = line.indexOf("//");
    if (remark >= 0) line = TrimControl(line.left(remark));
    const QString head = line.left(7).toUpper();
    if (head == u"#SLEEP " || head == u"*SLEEP ") {
      TCommandStep step;
      step.Kind = TCommandStep::TKind::Pause;
      step.Line = line;
      step.PauseMs = PauseMilliseconds(line.mid(7));
      steps << step;
      continue;
    }
    if (line.isEmpty()) continue;
    TCommandStep step;
    step.Line = line;
    steps << step;
  }
  return steps;
}

QString TCommandText::ReplaceGPIB1(const QString& line, const QString& value) {
  QString result = line;
  return result.replace("$GPIB1", value, Qt::CaseSensitive);
}

TZiCommandLine TZiCommandLine::Parse(const QString& line, const QString& frequencyText) {
  TZiCommandLine r;
  r.Upper = line.toUpper();
  const QStringList fields = r.Upper.split('|');
  if (fields.size() < 3 || fields.size() > 4) return r;
  r.Valid = true;
  r.Path = TrimControl(fields[0]);
  r.TypeText = TrimControl(fields[1]);
  r.Value = TrimControl(fields[2]).replace(',', '.');
  if (r.Value == u"_FREQ_") r.Value = QString(frequencyText).replace(',', '.');
  if (r.TypeText == u"<INTEGER>") {
    r.Type = TType::Integer;
    r.IntValue = r.Value.toLongLong(&r.NumberOk);
  } else if (r.TypeText == u"<DOUBLE>") {
    r.Type = TType::Double;
    r.DoubleValue = r.Value.toDouble(&r.NumberOk);  // "." as separator, any exponent case
    // "NAN" and "INF" read as numbers here; no analyser setting takes them.
    if (!std::isfinite(r.DoubleValue)) r.NumberOk = false;
  }
  return r;
}

}  // namespace tyrne
