/*
 * Holds one program-wide settings object that readers get by reference, so a later replacement
 * shows through references already held.
 */
#include "base/FormatSettings.h"

#include <QLocale>

namespace tyrne {
namespace {
// Starts as the invariant form until SetFormatSettings or a scoped object replaces it.
TFormatSettings& current() {
  static TFormatSettings s = TFormatSettings::Invariant();
  return s;
}
}  // namespace

TFormatSettings TFormatSettings::FromSystemLocale() {
  const QLocale loc = QLocale::system();
  TFormatSettings s;
  s.DecimalSeparator = loc.decimalPoint().isEmpty() ? QChar('.') : loc.decimalPoint().at(0);
  s.ThousandSeparator = loc.groupSeparator().isEmpty() ? QChar(',') : loc.groupSeparator().at(0);
  if (!loc.amText().isEmpty()) s.TimeAMString = loc.amText();
  if (!loc.pmText().isEmpty()) s.TimePMString = loc.pmText();
  // Equal separators would make grouped numbers ambiguous, so the thousands separator gives way.
  if (s.ThousandSeparator == s.DecimalSeparator) s.ThousandSeparator = s.DecimalSeparator == '.' ? ',' : '.';
  return s;
}

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings{}; }

const TFormatSettings& FormatSettings() { return current(); }
void SetFormatSettings(const TFormatSettings& settings) { current() = settings; }

// previous_ is copied before the overwrite. Nested objects must end in reverse order, or an older
// state is restored too late.
TScopedFormatSettings::TScopedFormatSettings(const TFormatSettings& settings) : previous_(current()) {
  current() = settings;
}

TScopedFormatSettings::TScopedFormatSettings(QChar decimalSeparator) : previous_(current()) {
  TFormatSettings s = previous_;
  s.DecimalSeparator = decimalSeparator;
  s.ThousandSeparator = decimalSeparator == ',' ? QChar('.') : QChar(',');
  current() = s;
}

TScopedFormatSettings::~TScopedFormatSettings() { current() = previous_; }

}  // namespace tyrne
