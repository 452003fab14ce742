#pragma once
// The program's number and date format settings: taken from the system locale at start, injectable in tests.
// Nothing in the program relies on LC_NUMERIC, printf or std::locale for separators.
#include <QChar>
#include <QString>

namespace tyrne {

struct TFormatSettings {
  QChar DecimalSeparator = '.';
  QChar ThousandSeparator = ',';
  QChar DateSeparator = '-';
  QChar TimeSeparator = ':';
  QString ShortDateFormat = "yyyy-mm-dd";
  QString LongTimeFormat = "hh:nn:ss";
  QString TimeAMString = "AM";  // the 12-hour clock's texts ("ampm" in date-time patterns)
  QString TimePMString = "PM";

  // The settings of the system locale (QLocale::system()).
  static TFormatSettings FromSystemLocale();
  // "." as decimal separator and "," as thousands separator (the invariant form).
  static TFormatSettings Invariant();
};

// The program-wide settings. Set once at start (or by a test); read from any thread.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// Sets the program-wide settings for the lifetime of the object, then restores the previous ones (tests).
class TScopedFormatSettings {
 public:
  explicit TScopedFormatSettings(const TFormatSettings& settings);
  explicit TScopedFormatSettings(QChar decimalSeparator);
  ~TScopedFormatSettings();
  TScopedFormatSettings(const TScopedFormatSettings&) = delete;
  TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

 private:
  TFormatSettings previous_;
};

}  // namespace tyrne
