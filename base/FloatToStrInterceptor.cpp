#include "base/FloatToStrInterceptor.h"

#include "base/NumberText.h"

namespace tyrne {

QString FloatToStrDot(double value) {
  // Written with "." directly (not the locale's separator replaced afterwards), so a locale whose
  // separator is neither "," nor "." cannot leak into an expression.
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  return FloatToStr(value, fs);
}

}  // namespace tyrne
