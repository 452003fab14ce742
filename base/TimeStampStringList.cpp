#include "base/TimeStampStringList.h"

#include "base/Clock.h"

namespace tyrne {

// Written digit by digit: the measuring thread stamps every feedback line, and the general pattern
// formatter is built for patterns of any kind. The text is the one of the pattern "hh':'nn':'ss':'zzz".
QString TimeStampText(TDateTime value) {
  int year, month, day, hour, minute, second, ms;
  if (!DecodeDateTime(value, year, month, day, hour, minute, second, ms)) return QString();
  QChar text[12];
  auto two = [&text](int at, int n) {
    text[at] = QChar(u'0' + n / 10);
    text[at + 1] = QChar(u'0' + n % 10);
  };
  two(0, hour);
  text[2] = u':';
  two(3, minute);
  text[5] = u':';
  two(6, second);
  text[8] = u':';
  text[9] = QChar(u'0' + ms / 100);
  two(10, ms % 100);
  return QString(text, 12);
}

TimeStamp_TStringList::TimeStamp_TStringList(IClock* clock) : clock_(clock) {}

TimeStamp_TStringList::~TimeStamp_TStringList() = default;

int TimeStamp_TStringList::Add(const QString& line) {
  const IClock& clock = clock_ ? *clock_ : SystemClock();
  lines_.append(TimeStampText(clock.Now()) + " : " + line);
  return int(lines_.size()) - 1;
}

QString TimeStamp_TStringList::Text() const {
  QString text;
  for (const QString& line : lines_) text += line + "\r\n";
  return text;
}

}  // namespace tyrne
