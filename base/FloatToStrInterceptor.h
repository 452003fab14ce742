#pragma once
// The number text put into expression texts: the general 15-digit text with "." as decimal separator.
#include <QString>

namespace tyrne {

// NaN gives "NAN", infinities "INF" and "-INF".
QString FloatToStrDot(double value);

}  // namespace tyrne
