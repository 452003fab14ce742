#include "base/TimeStampStringList.h"

#include "base/Clock.h"
#include "base/FormatPattern.h"

namespace tyrne {

QString TimeStampText(TDateTime value) { return FormatDateTime(QStringLiteral("hh':'nn':'ss':'zzz"), value); }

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
