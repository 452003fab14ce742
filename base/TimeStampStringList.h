#pragma once
// A string list that stamps every line added with the time of day: "hh:nn:ss:zzz" + " : " + the line
// (the measuring thread's feedback list). The time comes from the injectable clock.
#include <QString>
#include <QStringList>

#include "base/DateTime.h"

namespace tyrne {

class IClock;

// "hh:nn:ss:zzz" of a date-time, with colons whatever the locale's time separator.
QString TimeStampText(TDateTime value);
// What FormatDateTime gives for the pattern "hh:nn:ss:zzz", or "ss:zzz" without the hours: in the time
// separator of the format settings.
QString ClockText(TDateTime value, bool hours);

class TimeStamp_TStringList {
 public:
  // nullptr: the system clock.
  explicit TimeStamp_TStringList(IClock* clock = nullptr);
  virtual ~TimeStamp_TStringList();

  // Adds the stamped line and returns its index.
  virtual int Add(const QString& line);

  int Count() const { return int(lines_.size()); }
  const QString& operator[](int index) const { return lines_[index]; }
  const QStringList& Lines() const { return lines_; }
  // Every line followed by CR LF.
  QString Text() const;
  void Clear() { lines_.clear(); }
  void SetClock(IClock* clock) { clock_ = clock; }

 private:
  IClock* clock_;
  QStringList lines_;
};

}  // namespace tyrne
