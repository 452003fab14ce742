/*
 * Formats times of day and keeps a list of lines, each stamped when it is added. Both text
 * functions share one digit writer and differ in the separator; a stamp is fixed at Add, so
 * changing the clock later affects new lines only.
 */
#include "base/TimeStampStringList.h"

#include "base/Clock.h"
#include "base/FormatSettings.h"

namespace tyrne {

namespace {

// Written digit by digit: the measuring thread stamps every feedback line, and the general pattern
// formatter is built for patterns of any kind.
QString ClockTextWith(TDateTime value, QChar separator, bool hours) {
  int year, month, day, hour, minute, second, ms;
  // A date-time that cannot be decoded gives an empty text.
  if (!DecodeDateTime(value, year, month, day, hour, minute, second, ms)) return QString();
  // Exactly the longest form: three pairs with a separator each, then three digits of
  // milliseconds.
  QChar text[12];
  int at = 0;
  auto two = [&](int n) {
    text[at++] = QChar(u'0' + n / 10);
    text[at++] = QChar(u'0' + n % 10);
    text[at++] = separator;
  };
  if (hours) {
    two(hour);
    two(minute);
  }
  two(second);
  // Padded with zeros: 7 ms is written as 007.
  text[at++] = QChar(u'0' + ms / 100);
  text[at++] = QChar(u'0' + ms / 10 % 10);
  text[at++] = QChar(u'0' + ms % 10);
  return QString(text, at);
}

}  // namespace

QString TimeStampText(TDateTime value) { return ClockTextWith(value, u':', true); }

QString ClockText(TDateTime value, bool hours) { return ClockTextWith(value, FormatSettings().TimeSeparator, hours); }

TimeStamp_TStringList::TimeStamp_TStringList(IClock* clock) : clock_(clock) {}

TimeStamp_TStringList::~TimeStamp_TStringList() = default;

int TimeStamp_TStringList::Add(const QString& line) {
  // The clock is chosen anew at each call, so SetClock takes effect from the next line.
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
